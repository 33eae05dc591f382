#pragma once
// A named pool of reusable objects made from templates.
//
// A spawned object is active, parented and placed as asked. A despawned one is
// stopped (velocities and pending forces cleared), leaves the physics world
// without exit events, and waits inactive under the pool's object until it is
// spawned again, when its body is reused. Once a pool has made as many objects
// as the scene needs at once, spawning and despawning allocate nothing.
//
// Templates are scene objects to copy (every component Cloneable; the
// template itself may be inactive) or builder functions that add the
// components to a fresh object. Objects made from a builder are awoken at the
// engine's next pass after they were made; copies at once.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {

class GameObject;
class Rigidbody;

class SpawnPool : public Component {
public:
    using Builder = std::function<void(GameObject&)>;

    explicit SpawnPool(std::string poolName);
    ~SpawnPool() override;

    const std::string& poolName() const { return poolName_; }

    /// Registers a template to copy, known by the original's name.
    void addTemplate(const GameObject& original);
    /// Registers a template made by `builder` on a fresh object called `name`.
    void addTemplate(std::string name, Builder builder);
    bool hasTemplate(std::string_view name) const;

    /// Makes objects until `count` of the template wait in the pool.
    void Prewarm(std::string_view templateName, size_t count);
    void Prewarm(const GameObject& original, size_t count);

    /// A waiting object of the template (or a new one), under `parent` (the
    /// pool's object when nullptr), at a world pose, at the template's scale
    /// or `scale` (local). nullptr for an unknown template name.
    GameObject* Spawn(std::string_view templateName, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    GameObject* Spawn(std::string_view templateName, Vec3 position, Quat rotation, Vec3 scale,
                      GameObject* parent = nullptr);
    /// The same for a template object; registers it on first use.
    GameObject& Spawn(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    GameObject& Spawn(const GameObject& original, Vec3 position, Quat rotation, Vec3 scale,
                      GameObject* parent = nullptr);

    /// Returns a spawned object to the pool; false (with a warning) when this
    /// pool did not spawn it or it was already returned.
    bool Despawn(GameObject& object);
    void DespawnAll();
    bool IsSpawned(const GameObject& object) const;

    size_t spawnedCount() const;
    size_t availableCount() const;
    size_t spawnedCount(std::string_view templateName) const;
    size_t availableCount(std::string_view templateName) const;

    void Awake() override;
    void OnDestroy() override;

private:
    friend class PoolManager;

    struct Entry {
        std::string name;
        const GameObject* original = nullptr;
        Builder builder;
        Vec3 scale{1, 1, 1};
        std::vector<GameObject*> available;
        std::vector<GameObject*> spawned;
    };

    Entry* entryNamed(std::string_view name) const;
    Entry& entryOf(const GameObject& original);
    GameObject& storage();
    GameObject* make(Entry& e);
    GameObject* take(Entry& e, Vec3 position, Quat rotation, Vec3 scale, GameObject* parent);
    /// The object is being freed (from PoolManager): drop every reference to it.
    void forget(const GameObject& object);

    std::string poolName_;
    std::vector<std::unique_ptr<Entry>> entries_;
    GameObject* storage_ = nullptr;
    std::vector<Rigidbody*> bodies_;  // scratch for Despawn
    bool registered_ = false;
};

}  // namespace engine
