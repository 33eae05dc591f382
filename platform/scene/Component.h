#pragma once
// Base class of every behaviour attached to a scene object.
//
// Lifecycle, as the engine calls it (see Engine.h for the order inside a frame):
//   Awake      once, when the component is first initialized: for a scene, over
//              every component of the scene (in creation order) right after its
//              builder returns and before any Start; at runtime, before the next
//              pass after it was added; deferred while its object is inactive.
//   OnEnable   after Awake and whenever it becomes active and enabled again.
//   Start      once, before its first Update, in the frame's start pass.
//   FixedUpdate every physics step (0.02 s of scaled time).
//   Update / LateUpdate every frame while active and enabled.
//   OnDisable  when it stops being active and enabled.
//   OnDestroy  when it or its object is destroyed (after OnDisable).
//   OnApplicationPause / OnApplicationFocus when the application is paused,
//              resumed, loses or gains focus (sent to every awake component).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/scene/Routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Scene;

/// Argument of a named operation called by an animation event or a message.
struct OperationArg {
    std::string text;
    float number = 0;
    int integer = 0;
};

class Component {
public:
    Component() = default;
    virtual ~Component();

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Engine& engine() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The engine stops calling these three on a component once it has run
    // the empty ones below: an override must not call them.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}

    /// A copy for Instantiate; components that can be copied derive from
    /// Cloneable<T>. The copy carries fields but no engine state.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }
    /// After a hierarchy was copied: `map` turns an object of the template into
    /// its copy, so references into the template can follow.
    virtual void remapReferences(const std::function<GameObject*(GameObject*)>& /*map*/) {}

    /// A reference the scene builder must set.
    struct RequiredReference {
        const char* name;
        bool set;
        /// False for one the component runs without (a sound, a decoration it
        /// checks itself): the scene check still names it when unset, but
        /// requiredReferencesSet() does not wait for it.
        bool needed = true;
    };
    /// The references this component relies on, each with whether it is set;
    /// a scene check names every one left unset.
    virtual void requiredReferences(std::vector<RequiredReference>& /*out*/) const {}
    /// True when every needed entry of requiredReferences() is set: the one
    /// test a component makes before it runs. Allocates nothing once its
    /// per-thread buffer has grown to the longest list.
    bool requiredReferencesSet() const;

    // Named operations: the names by which scheduled calls, animation events and
    // messages reach this component.
    void bindOperation(std::string name, std::function<void()> op);
    void bindOperation(std::string name, std::function<void(const OperationArg&)> op);
    bool hasOperation(std::string_view name) const;
    /// Calls the named operation; false when this component has none by that name.
    bool callOperation(std::string_view name, const OperationArg& arg = {});

    // Scheduled calls by name.
    /// Calls the named operation after `delay` seconds of scaled time.
    void Invoke(const std::string& name, double delay);
    /// Calls it after `delay`, then every `rate` seconds, until cancelled.
    void InvokeRepeating(const std::string& name, double delay, double rate);
    /// As Invoke, on unscaled time.
    void InvokeRealtime(const std::string& name, double delay);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    // Routines.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    bool isRoutineRunning(RoutineId id) const;

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool destroyed() const { return destroyed_; }

protected:
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class Engine;

    struct Operation {
        std::function<void()> plain;
        std::function<void(const OperationArg&)> withArg;
    };

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool enabledNotified_ = false;  // OnEnable was the last of OnEnable/OnDisable called
    size_t registryIndex_ = 0;
    std::vector<std::pair<std::string, Operation>> operations_;
};

/// Base for components that Instantiate can copy: the copy constructor of T
/// decides what is copied.
template <typename T>
class Cloneable : public Component {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }

protected:
    Cloneable() = default;
    Cloneable(const Cloneable& o) : Component(o) {}
};

}  // namespace engine

/// One entry of requiredReferences(): the field's name and whether it is set.
#define REQUIRED_REF(field) ::engine::Component::RequiredReference{#field, (field) != nullptr}
/// An entry the scene check names when unset, but without which the component
/// still runs (requiredReferencesSet() skips it).
#define OPTIONAL_REF(field) ::engine::Component::RequiredReference{#field, (field) != nullptr, false}
