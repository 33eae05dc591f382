#pragma once
// A service that takes part in the frame: physics, tweens, interface input,
// audio, drawing. The engine owns its subsystems and calls them in the order
// they were added, at the points of the frame documented in Engine.h.

namespace engine {

class Engine;
class GameObject;
class Scene;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// After the components' FixedUpdate, once per physics step (scaled dt).
    virtual void fixedStep(Engine&, double /*dt*/) {}
    /// After the frame's input edges are known, before Update.
    virtual void input(Engine&) {}
    /// After scheduled calls and routines, before LateUpdate.
    virtual void tweens(Engine&) {}
    /// After LateUpdate: drawing or whatever consumes the frame's final state.
    virtual void render(Engine&) {}
    /// An object is about to be freed (its components already got OnDestroy).
    virtual void objectDestroyed(GameObject&) {}
    /// A scene is about to be freed.
    virtual void sceneUnloaded(Scene&) {}
    /// The application was paused or resumed.
    virtual void applicationPause(Engine&, bool /*paused*/) {}
    /// Memory is short: let go of loaded resources that nothing uses.
    virtual void releaseUnused(Engine&) {}
};

}  // namespace engine
