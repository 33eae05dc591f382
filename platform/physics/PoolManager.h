#pragma once
// Finds spawn pools by name. Add one to the engine (addSubsystem); every
// SpawnPool registers with it when it wakes and leaves when destroyed. It also
// tells the pools when an object they hold is freed by someone else.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Subsystem.h"

namespace engine {

class Engine;
class SpawnPool;

class PoolManager : public Subsystem {
public:
    static PoolManager* of(const Engine& engine);
    /// The pool called `name` in the engine's manager; nullptr when none.
    static SpawnPool* find(const Engine& engine, std::string_view name);
    /// A new root object called `name` holding a pool of that name.
    static SpawnPool& create(Scene& scene, std::string name);

    SpawnPool* pool(std::string_view name) const;
    size_t poolCount() const { return pools_.size(); }

    void objectDestroyed(GameObject& object) override;

private:
    friend class SpawnPool;
    bool add(SpawnPool& pool);
    void remove(SpawnPool& pool);

    std::vector<SpawnPool*> pools_;
};

}  // namespace engine
