#pragma once
// A loaded scene: its root objects and the look-ups by name, path and tag.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/GameObject.h"

namespace engine {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return *engine_; }

    /// Creates a root object.
    GameObject& createObject(std::string name);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    /// An active object by name anywhere in the scene, or by a path from a root
    /// ("Canvas/MissionCompPanel"); nullptr when none.
    GameObject* find(std::string_view nameOrPath) const;
    /// As find, inactive objects included.
    GameObject* findIncludingInactive(std::string_view nameOrPath) const;
    /// The first active object with the tag.
    GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    /// Every reference a component of the scene (inactive ones included)
    /// declares it needs and that is unset, as "object path: field".
    std::vector<std::string> unsetReferences() const;

    template <typename T>
    T* findComponent(bool includeInactive = false) const {
        for (auto& r : roots_)
            if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void findComponents(std::vector<T*>& out, bool includeInactive = false) const {
        for (auto& r : roots_) r->getComponentsInChildren<T>(out, includeInactive);
    }

    bool unloadPending() const { return unloadPending_; }
    /// The engine's scene of objects kept across loads (Engine::dontDestroyOnLoad).
    bool persistent() const { return persistent_; }

private:
    friend class Engine;
    friend class GameObject;
    GameObject* findImpl(std::string_view nameOrPath, bool includeInactive) const;

    Engine* engine_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    bool unloadPending_ = false;
    bool persistent_ = false;
};

}  // namespace engine
