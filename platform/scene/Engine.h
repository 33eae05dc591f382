#pragma once
// The engine: scenes, the component passes of a frame, time, scheduled calls,
// routines, input and the subsystems.
//
// One frame (`frame(dt)`), in this order:
//   1. Time advances (dt capped at maximumDeltaTime; scaled by timeScale); the
//      input edges fed since the last frame become this frame's.
//   2. Pending scene loads and unloads are carried out. A loaded scene is built
//      by its builder, then every component of it gets Awake (and OnEnable),
//      in creation order, before any Start.
//   3. Start pass: components that have not started, in creation order.
//   4. Physics: scaled time feeds an accumulator; for each whole fixed step
//      (at most maxPhysicsStepsPerFrame; the excess is dropped) every
//      component's FixedUpdate, then every subsystem's fixedStep.
//   5. Subsystem input (interface hit-testing and clicks).
//   6. Update pass.
//   7. Scheduled calls that are due (in due order), then routines that may go
//      on (in start order).
//   8. Subsystem tweens.
//   9. LateUpdate pass.
//  10. Subsystem render, then routines waiting for the end of the frame.
//  11. Objects destroyed during the frame are freed.
// Inside each pass components run in creation order. Components, calls and
// routines created during a pass take part from the next pass; a component
// added at runtime is initialized (Awake, OnEnable) before the next pass.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Device.h"
#include "platform/scene/Input.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Subsystem.h"
#include "platform/scene/Time.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

/// A background load: done after the frame in which the scene was built.
struct SceneLoadOperation {
    std::string sceneName;
    bool isDone = false;
    float progress = 0;
};

enum class LoadSceneMode { Single, Additive };

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine whose frame is running (or the last one made); for the
    /// routine awaitables and for code outside any component.
    static Engine* current();

    // --- frames ---
    /// Runs one frame of `unscaledDt` real seconds.
    void frame(double unscaledDt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Device& device() { return device_; }

    /// Screen size in pixels, used by the interface and the cameras.
    void setScreenSize(int width, int height) { screenWidth_ = width; screenHeight_ = height; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }

    /// When set, the clock is advanced by each frame's unscaled time (headless runs).
    void setSteppedClock(SimulatedClock* clock) { steppedClock_ = clock; }

    // --- scenes ---
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    /// Loads at the start of the next frame; Single unloads every other scene.
    void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    /// As loadScene; `onLoaded` runs once the scene is built and initialized.
    std::shared_ptr<SceneLoadOperation> loadSceneAsync(const std::string& name, LoadSceneMode mode,
                                                       std::function<void()> onLoaded = {});
    /// Unloads at the end of this frame.
    void unloadScene(const std::string& name);
    /// Builds a scene now, outside the frame (tests and start-up).
    Scene& loadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* activeScene() const { return activeScene_; }
    void setActiveScene(Scene& s) { activeScene_ = &s; }
    Scene* sceneByName(std::string_view name) const;
    /// Name of the scene that keeps objects across Single loads.
    static constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";
    /// Moves the root object `root` (with its subtree) into the persistent
    /// scene, which no Single load unloads; it lives until destroyed or the
    /// engine ends. Not for an object under a parent.
    void dontDestroyOnLoad(GameObject& root);
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }

    // --- objects ---
    /// An active object by name or path in any loaded scene.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    template <typename T>
    T* findComponent(bool includeInactive = false) const {
        for (auto& s : scenes_)
            if (T* t = s->findComponent<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Copies `original` (components must be Cloneable) under `parent`, or at
    /// the root of the parent's / original's scene; the copy is initialized at once.
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
    /// Frees the object at the end of the frame; it is inactive from now on.
    void destroy(GameObject& object);
    /// Frees the object now (not from inside its own callbacks).
    void destroyImmediate(GameObject& object);
    /// Destroys a component at the end of the frame.
    void destroy(Component& component);

    // --- application events ---
    void applicationPause(bool paused);
    void applicationFocus(bool focused);
    bool applicationPaused() const { return paused_; }
    /// Listeners run after the components were told (the store flushes here).
    void onApplicationPause(std::function<void(bool)> listener) { pauseListeners_.push_back(std::move(listener)); }
    /// The application is quitting: listeners run once (flush the store).
    void quit();
    void onQuit(std::function<void()> listener) { quitListeners_.push_back(std::move(listener)); }
    bool quitRequested() const { return quitRequested_; }

    // --- subsystems ---
    /// Asks every subsystem to let go of loaded resources that nothing uses.
    void releaseUnusedResources() {
        for (auto& s : subsystems_) s->releaseUnused(*this);
    }
    template <typename T, typename... Args>
    T& addSubsystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        subsystems_.push_back(std::move(s));
        return ref;
    }
    template <typename T>
    T* subsystem() const {
        for (auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // --- scheduled calls (used through Component) ---
    void schedule(Component& owner, const std::string& name, double delay, double repeat, bool scaled);
    void cancelScheduled(const Component& owner, const std::string* name);
    bool isScheduled(const Component& owner, const std::string* name) const;
    /// A call of a function after a delay, owned by a component (cancelled with it).
    void scheduleCall(Component* owner, double delay, bool scaled, std::function<void()> fn);

    // --- routines (used through Component) ---
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutines(const Component& owner);
    bool routineRunning(RoutineId id) const;
    size_t routineCount() const;

    /// Components known to the engine (for the benchmarks and diagnostics).
    size_t componentCount() const { return components_.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Scene;

    struct Scheduled {
        Component* owner;
        std::string name;
        std::function<void()> fn;
        double due;
        double repeat;
        bool scaled;
        uint64_t seq;
        bool cancelled;
    };
    struct RunningRoutine {
        RoutineId id;
        Component* owner;
        Routine::Handle handle;
        bool stopRequested = false;
    };
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<SceneLoadOperation> op;
        std::function<void()> onLoaded;
    };

    void registerComponent(Component& c);
    void initializePending();
    void initializeComponent(Component& c);
    void componentActivityChanged(Component& c);
    void processLoads();
    Scene& buildScene(const std::string& name, LoadSceneMode mode);
    void runStartPass();
    void runFixedSteps();
    void runScheduled();
    void runRoutines(bool endOfFrame);
    void resumeRoutine(size_t index);
    void freeDestroyed();
    void destroyObjectNow(GameObject& o);
    void detachComponent(Component& c);
    void compactComponents();
    /// Calls `f` on every started, active and enabled component whose bit
    /// `pass` is still set.
    template <typename F>
    void forEachComponent(uint8_t pass, F&& f);
    /// The component's own `pass` is the empty one: the passes skip it from now on.
    void skipPass(const Component& c, uint8_t pass);
    /// A component that has not started may now: the start pass looks at it
    /// again (it forgets those that cannot start until one of them may).
    void awaitStart(const Component& c);

    Time time_;
    Input input_;
    Device device_;
    SimulatedClock* steppedClock_ = nullptr;
    int screenWidth_ = 720, screenHeight_ = 1280;
    double accumulator_ = 0;

    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::string> pendingUnloads_;
    int buildingDepth_ = 0;

    std::vector<Component*> components_;    // creation order; nullptr once freed
    // Beside components_, one byte a component of the passes it takes part
    // in (kPass...), so that a pass walks bytes instead of components: the
    // start pass while it may start, the frame's passes once it has started.
    std::vector<uint8_t> passes_;
    std::vector<Component*> pendingInit_;
    bool componentsHaveHoles_ = false;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;

    std::vector<Scheduled> scheduled_;
    uint64_t scheduleSeq_ = 0;
    std::vector<RunningRoutine> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<RoutineId> runningRoutines_;  // routines inside resume(), innermost last
    bool routinesHaveHoles_ = false;

    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::vector<std::function<void(bool)>> pauseListeners_;
    std::vector<std::function<void()>> quitListeners_;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};

}  // namespace engine
