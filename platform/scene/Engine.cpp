/*
 * Drives every scene, component, scheduled call and routine from frame(), which runs a fixed order
 * of phases and frees destroyed things last. components_ and passes_ are parallel vectors: a
 * component's registryIndex_ finds both its pointer and the bits of the passes it still takes part
 * in. Work asked for mid-frame is queued (loads, initialization, destruction, unloads) and carried
 * out at set points of the frame. Lists that callbacks may grow are walked by index up to a size
 * taken beforehand, and removed entries stay as holes or cancelled marks until freeDestroyed()
 * compacts them.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/Logger.h"

namespace engine {
namespace {
// The engine that was constructed, or began a frame, most recently. The free functions in detail
// read the time through it and return zero when there is none.
Engine* gCurrent = nullptr;
}

namespace detail {
double currentScaledTime() { return gCurrent ? gCurrent->time().time : 0.0; }
double currentUnscaledTime() { return gCurrent ? gCurrent->time().unscaledTime : 0.0; }
uint64_t currentFrame() { return gCurrent ? gCurrent->time().frameCount : 0; }
}  // namespace detail

// An exception that leaves a routine's body ends the program here; it does not reach the code that
// resumed the routine.
void Routine::promise_type::unhandled_exception() noexcept {
    LOG_ERROR("a routine threw an exception");
    std::abort();
}

Engine::Engine() {
    gCurrent = this;
    // Sized once so that steady frames do not grow them.
    scheduled_.reserve(64);
    routines_.reserve(64);
    runningRoutines_.reserve(16);
    components_.reserve(256);
    passes_.reserve(256);
}

// Tears down in dependency order: objects first, so their OnDisable and OnDestroy still find the
// subsystems, then leftover routine frames, then the subsystems, last added first.
Engine::~Engine() {
    gCurrent = this;
    while (!scenes_.empty()) {
        Scene& s = *scenes_.back();
        std::vector<GameObject*> roots;
        // The roots are copied to a separate list because destroyObjectNow erases each one from
        // roots_, which would upset a loop over roots_ itself.
        for (auto& r : s.roots_) roots.push_back(r.get());
        for (GameObject* r : roots) destroyObjectNow(*r);
        for (auto& sub : subsystems_) sub->sceneUnloaded(s);
        scenes_.pop_back();
    }
    for (auto it = routines_.rbegin(); it != routines_.rend(); ++it)
        if (it->handle) it->handle.destroy();
    routines_.clear();
    while (!subsystems_.empty()) subsystems_.pop_back();
    if (gCurrent == this) gCurrent = nullptr;
}

Engine* Engine::current() { return gCurrent; }

// ---------------------------------------------------------------- frame

namespace {

// Bits of Engine::passes_.
constexpr uint8_t kPassStart = 1;
constexpr uint8_t kPassFixedUpdate = 2;
constexpr uint8_t kPassUpdate = 4;
constexpr uint8_t kPassLateUpdate = 8;
// A component waits for its start; once started it takes part in the
// frame's passes until it runs an empty one.
constexpr uint8_t kPassesOfStarted = kPassFixedUpdate | kPassUpdate | kPassLateUpdate;

// Reads the component's object, so it must only be given a component that is attached to one.
bool takesPart(const Component& c) {
    return c.enabled() && !c.destroyed() && c.gameObject().activeInHierarchy();
}

// The next index from `i` on whose byte has a bit of `pass`, or `n`. Most
// components take part in few passes: eight bytes are tested at a time.
size_t nextInPass(const std::vector<uint8_t>& passes, size_t i, size_t n, uint8_t pass) {
    // Multiplying copies the pass bit into all eight bytes: for kPassUpdate (4) the mask is
    // 0x0404040404040404, and a non-zero AND means at least one of the eight components wants the
    // pass. The byte loop below then finds which one, and also handles the last n % 8 entries.
    const uint64_t lanes = 0x0101010101010101ull * pass;
    while (i + 8 <= n) {
        uint64_t word;
        std::memcpy(&word, passes.data() + i, sizeof word);
        if (word & lanes) break;
        i += 8;
    }
    while (i < n && !(passes[i] & pass)) ++i;
    return i;
}

}  // namespace

// Calls f on the started, enabled and active components whose byte has the pass bit, in registry
// order. The pointer is read again at every index, so a component detached by an earlier callback
// in the same pass is seen as null and skipped.
template <typename F>
void Engine::forEachComponent(uint8_t pass, F&& f) {
    // Snapshot the count: components added during the pass wait for the next one.
    const size_t n = components_.size();
    for (size_t i = nextInPass(passes_, 0, n, pass); i < n; i = nextInPass(passes_, i + 1, n, pass)) {
        Component* c = components_[i];
        if (!c) passes_[i] = 0;  // freed: out of every pass until the registry is compacted
        else if (c->started_ && takesPart(*c)) f(*c);
    }
}

// Clears one pass bit for good: the bits are set when the component starts, and enabling it again
// does not restore them. The identity check ignores a component whose slot has already been
// emptied by detachComponent.
void Engine::skipPass(const Component& c, uint8_t pass) {
    if (c.registryIndex_ < components_.size() && components_[c.registryIndex_] == &c)
        passes_[c.registryIndex_] &= static_cast<uint8_t>(~pass);
}

// Reached only when a class does not override the method, or when an override calls it. One empty
// call is enough to drop the component from this pass, which spares later frames the virtual call.
void Component::FixedUpdate() {
    if (gameObject_) engine().skipPass(*this, kPassFixedUpdate);
}

void Component::Update() {
    if (gameObject_) engine().skipPass(*this, kPassUpdate);
}

void Component::LateUpdate() {
    if (gameObject_) engine().skipPass(*this, kPassLateUpdate);
}

void Engine::frame(double unscaledDt) {
    gCurrent = this;
    if (unscaledDt < 0) unscaledDt = 0;
    // 1. Time and input.
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDt;
    // Only scaled time is clamped. With a maximum of 0.1 and a timeScale of 0.5, a 2 s hitch adds
    // 2 to unscaledTime but 0.05 to time.
    time_.deltaTime = std::min(unscaledDt, time_.maximumDeltaTime) * time_.timeScale;
    time_.unscaledTime += unscaledDt;
    time_.time += time_.deltaTime;
    if (steppedClock_) steppedClock_->advance(unscaledDt);
    input_.beginFrame();

    // 2. Scenes.
    processLoads();
    // Repeated before each later phase so that components added by the previous one are awake by
    // then. Being awake is not enough for Update: a component added after the start pass gets
    // Start, and so its first Update, in the next frame.
    initializePending();

    // 3. Start.
    runStartPass();

    // 4. Physics steps.
    runFixedSteps();

    // 5. Interface input.
    initializePending();
    for (auto& s : subsystems_) s->input(*this);

    // 6. Update.
    initializePending();
    forEachComponent(kPassUpdate, [](Component& c) { c.Update(); });

    // 7. Scheduled calls and routines.
    initializePending();
    runScheduled();
    runRoutines(false);

    // 8. Tweens.
    for (auto& s : subsystems_) s->tweens(*this);

    // 9. LateUpdate.
    initializePending();
    forEachComponent(kPassLateUpdate, [](Component& c) { c.LateUpdate(); });

    // 10. Drawing and end of frame.
    for (auto& s : subsystems_) s->render(*this);
    // Resumes just the routines waiting for the end of the frame; the earlier call with false
    // handles the other kinds of wait.
    runRoutines(true);

    // 11. Free what was destroyed.
    freeDestroyed();
}

// Starts components that are awake, enabled and active. The count is fixed at entry, so one added
// by a Start waits for the next frame.
void Engine::runStartPass() {
    const size_t n = components_.size();
    for (size_t i = nextInPass(passes_, 0, n, kPassStart); i < n; i = nextInPass(passes_, i + 1, n, kPassStart)) {
        Component* c = components_[i];
        if (!c) {
            passes_[i] = 0;
        } else if (!c->started_ && c->awoken_ && takesPart(*c)) {
            // Both marks are set before the call, so an activity change reported from inside Start
            // finds started_ true and awaitStart does not queue the component a second time.
            c->started_ = true;
            passes_[i] = kPassesOfStarted;
            c->Start();
        } else {
            // Waits (inactive, disabled or not yet awake) until awaitStart
            // marks it again; or started already.
            passes_[i] &= static_cast<uint8_t>(~kPassStart);
        }
    }
}

void Engine::runFixedSteps() {
    accumulator_ += time_.deltaTime;
    const double step = time_.fixedDeltaTime;
    int steps = 0;
    // The small tolerance keeps sums of 1/60 s from missing a step by rounding.
    while (accumulator_ >= step - 1e-9) {
        if (steps >= time_.maxPhysicsStepsPerFrame) {
            // Reached only if a further full step is still due after the allowed number has run.
            // The time dropped is lost to fixedTime, which then lags behind time.
            accumulator_ = 0;  // drop the backlog instead of snowballing
            break;
        }
        accumulator_ -= step;
        ++steps;
        ++time_.physicsStepCount;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        initializePending();
        forEachComponent(kPassFixedUpdate, [](Component& c) { c.FixedUpdate(); });
        for (auto& s : subsystems_) s->fixedStep(*this, step);
        time_.inFixedStep = false;
    }
    // The tolerance can let a step run slightly early and leave a tiny negative remainder, which
    // is cleared here.
    if (accumulator_ < 0) accumulator_ = 0;
}

// ---------------------------------------------------------------- components

void Engine::registerComponent(Component& c) {
    // The two vectors must grow together, since one index serves both. A new component has just
    // the start bit; the others are set when it starts.
    c.registryIndex_ = components_.size();
    components_.push_back(&c);
    passes_.push_back(kPassStart);
    pendingInit_.push_back(&c);
}

// Wakes queued components in the order they were added. It does nothing while a scene or a copied
// hierarchy is under construction, so that Awake sees the finished hierarchy.
void Engine::initializePending() {
    if (pendingInit_.empty() || buildingDepth_ > 0) return;
    // Initialization may add components; they are picked up by the loop.
    for (size_t i = 0; i < pendingInit_.size(); ++i) {
        Component* c = pendingInit_[i];
        if (!c->destroyed_ && c->gameObject().activeInHierarchy()) initializeComponent(*c);
        // Inactive ones are initialized when their object becomes active.
    }
    // Inactive components are dropped from the list as well. componentActivityChanged later takes
    // a component that is not awake and not listed as one to initialize directly.
    pendingInit_.clear();
}

// Sets the start bit again for a component that has not started, because the start pass clears it
// on those it finds inactive, disabled or not yet awake.
void Engine::awaitStart(const Component& c) {
    if (!c.started_ && !c.destroyed_ && c.registryIndex_ < components_.size() && components_[c.registryIndex_] == &c)
        passes_[c.registryIndex_] |= kPassStart;
}

// Runs Awake at most once, then OnEnable if the component is still enabled and active; an Awake
// that disables its own component therefore gets no OnEnable.
void Engine::initializeComponent(Component& c) {
    awaitStart(c);
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (!c.enabledNotified_ && c.isActiveAndEnabled()) {
        // Set before the call, so that an OnEnable which disables the component is answered by a
        // matching OnDisable.
        c.enabledNotified_ = true;
        c.OnEnable();
    }
}

// Brings the callbacks in line with the present state. enabledNotified_ remembers which of the two
// was called last, so repeated reports of the same state call nothing and OnEnable and OnDisable
// strictly alternate.
void Engine::componentActivityChanged(Component& c) {
    if (c.destroyed_) return;
    awaitStart(c);
    if (!c.awoken_) {
        // Still being built, or waiting in the pending list: the pending pass
        // will initialize it. A deferred inactive one is initialized now.
        if (buildingDepth_ > 0) return;
        if (std::find(pendingInit_.begin(), pendingInit_.end(), &c) != pendingInit_.end()) return;
        if (c.gameObject().activeInHierarchy()) initializeComponent(c);
        return;
    }
    bool want = c.isActiveAndEnabled();
    if (want && !c.enabledNotified_) {
        c.enabledNotified_ = true;
        c.OnEnable();
    } else if (!want && c.enabledNotified_) {
        c.enabledNotified_ = false;
        c.OnDisable();
    }
}

// Takes a component out of the engine without freeing it; the caller owns that step. A second call
// returns at once, and OnDestroy is sent only to a component that had its Awake.
void Engine::detachComponent(Component& c) {
    if (c.destroyed_) return;
    if (c.enabledNotified_) {
        c.enabledNotified_ = false;
        c.OnDisable();
    }
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
    // Comes after OnDestroy so that calls which OnDestroy itself schedules are cancelled too. A
    // routine started there is refused, because destroyed_ is already set.
    stopRoutines(c);
    cancelScheduled(c, nullptr);
    if (c.registryIndex_ < components_.size() && components_[c.registryIndex_] == &c) {
        // The slot is emptied, not erased, so that a pass walking the registry keeps its place and
        // the other components keep their indices.
        components_[c.registryIndex_] = nullptr;
        componentsHaveHoles_ = true;
    }
    auto it = std::find(pendingInit_.begin(), pendingInit_.end(), &c);
    if (it != pendingInit_.end()) *it = pendingInit_.back(), pendingInit_.pop_back();
}

// Closes the holes left by detachComponent, keeping the order. Each survivor moves with its pass
// bits and gets its new registryIndex_, without which skipPass and awaitStart would no longer
// recognize it.
void Engine::compactComponents() {
    if (!componentsHaveHoles_) return;
    size_t w = 0;
    for (size_t r = 0; r < components_.size(); ++r) {
        if (!components_[r]) continue;
        components_[w] = components_[r];
        passes_[w] = passes_[r];
        components_[w]->registryIndex_ = w;
        ++w;
    }
    components_.resize(w);
    passes_.resize(w);
    componentsHaveHoles_ = false;
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool Engine::hasScene(std::string_view name) const { return builders_.find(name) != builders_.end(); }

// Only queues the request; the scene is built near the start of the next frame. An operation
// object is made even though nobody receives it, so that processLoads can mark every entry the
// same way.
void Engine::loadScene(const std::string& name, LoadSceneMode mode) {
    pendingLoads_.push_back({name, mode, std::make_shared<SceneLoadOperation>(SceneLoadOperation{name}), {}});
}

std::shared_ptr<SceneLoadOperation> Engine::loadSceneAsync(const std::string& name, LoadSceneMode mode,
                                                           std::function<void()> onLoaded) {
    auto op = std::make_shared<SceneLoadOperation>(SceneLoadOperation{name});
    pendingLoads_.push_back({name, mode, op, std::move(onLoaded)});
    return op;
}

void Engine::unloadScene(const std::string& name) { pendingUnloads_.push_back(name); }

Scene* Engine::sceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name && !s->unloadPending_) return s.get();
    return nullptr;
}

void Engine::processLoads() {
    if (pendingLoads_.empty()) return;
    std::vector<PendingLoad> loads;
    // Swapped out first, so a load requested by a builder, an Awake or an onLoaded callback waits
    // for the next frame and cannot extend this loop.
    loads.swap(pendingLoads_);
    for (auto& l : loads) {
        buildScene(l.name, l.mode);
        l.op->isDone = true;
        l.op->progress = 1;
        // By now the operation reads as done and the builder has returned. Start has not run yet:
        // it follows in the start pass of the same frame.
        if (l.onLoaded) l.onLoaded();
    }
}

Scene& Engine::loadSceneNow(const std::string& name, LoadSceneMode mode) { return buildScene(name, mode); }

// Shared by queued and immediate loads. A name without a registered builder aborts the program.
// Single first destroys every scene but the persistent one, walking backwards so that erasing a
// scene does not shift those still to be visited.
Scene& Engine::buildScene(const std::string& name, LoadSceneMode mode) {
    auto it = builders_.find(name);
    if (it == builders_.end()) {
        LOG_ERROR("no scene named ", name, " is registered");
        std::abort();
    }
    if (mode == LoadSceneMode::Single) {
        // Last loaded first; the persistent scene stays.
        for (size_t i = scenes_.size(); i-- > 0;) {
            Scene& s = *scenes_[i];
            if (s.persistent_) continue;
            std::vector<GameObject*> roots;
            for (auto& r : s.roots_) roots.push_back(r.get());
            for (GameObject* r : roots) destroyObjectNow(*r);
            for (auto& sub : subsystems_) sub->sceneUnloaded(s);
            scenes_.erase(scenes_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        activeScene_ = nullptr;
        compactComponents();
    }
    scenes_.push_back(std::make_unique<Scene>(*this, name));
    Scene& scene = *scenes_.back();
    // An additive load leaves the active scene alone unless there is none.
    if (!activeScene_ || mode == LoadSceneMode::Single) activeScene_ = &scene;
    LOG_DEBUG("building scene ", name);
    // A counter and not a flag, because a builder may instantiate objects, which raises it again;
    // initialization resumes only when the outermost construction has finished.
    ++buildingDepth_;
    it->second(scene);
    --buildingDepth_;
    // Awake and OnEnable over the whole scene before anything starts.
    initializePending();
    return scene;
}

// Moves a root object and its whole subtree into the persistent scene, which is created on first
// use. A child object is refused with an error, and a root already there is left as it is.
void Engine::dontDestroyOnLoad(GameObject& root) {
    if (root.parent()) {
        LOG_ERROR("dontDestroyOnLoad: ", root.path(), " is not a root object");
        return;
    }
    Scene* keep = nullptr;
    for (auto& s : scenes_)
        if (s->persistent_) keep = s.get();
    if (!keep) {
        // First in the list, so looking up the active scene's objects finds theirs first.
        scenes_.insert(scenes_.begin(), std::make_unique<Scene>(*this, kPersistentSceneName));
        keep = scenes_.front().get();
        keep->persistent_ = true;
    }
    if (&root.scene() == keep) return;
    auto& from = root.scene().roots_;
    auto it = std::find_if(from.begin(), from.end(), [&root](auto& p) { return p.get() == &root; });
    if (it == from.end()) return;
    // Ownership is taken out of the list before the erase; erasing the entry while it still owned
    // the object would free it. Every object of the subtree then needs its scene_ changed, not
    // just the root.
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    std::vector<GameObject*> all;
    root.collectSubtree(all);
    for (GameObject* o : all) o->scene_ = keep;
    keep->roots_.push_back(std::move(self));
}

// ---------------------------------------------------------------- objects

GameObject* Engine::find(std::string_view nameOrPath) const {
    for (auto& s : scenes_)
        if (GameObject* o = s->find(nameOrPath)) return o;
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (auto& s : scenes_)
        if (GameObject* o = s->findWithTag(tag)) return o;
    return nullptr;
}

// Copies a hierarchy in stages: create the objects and clone their components, redirect
// references, set activity, and only then run Awake and OnEnable. Without a parent the copy goes
// to the active scene, or to the original's scene if none is active.
GameObject& Engine::instantiate(const GameObject& original, GameObject* parent) {
    Scene& target = parent ? parent->scene() : (activeScene_ ? *activeScene_ : original.scene());
    std::vector<std::pair<const GameObject*, GameObject*>> map;
    ++buildingDepth_;
    std::function<GameObject&(const GameObject&, GameObject*)> copy = [&](const GameObject& src,
                                                                          GameObject* under) -> GameObject& {
        GameObject& dst = under ? under->createChild(src.name()) : target.createObject(src.name());
        dst.tag_ = src.tag_;
        dst.transform_.setLocalPosition(src.transform_.localPosition());
        dst.transform_.setLocalRotation(src.transform_.localRotation());
        dst.transform_.setLocalScale(src.transform_.localScale());
        // A parent is recorded before its children, an order the activity loop at the end relies
        // on.
        map.emplace_back(&src, &dst);
        for (auto& c : src.components_) {
            if (c->destroyed()) continue;
            std::unique_ptr<Component> cc = c->clone();
            if (!cc) {
                LOG_ERROR("cannot copy ", src.path(), ": one of its components is not copyable");
                std::abort();
            }
            dst.attach(std::move(cc));
        }
        for (auto& ch : src.children_)
            if (!ch->destroyPending_) copy(*ch, &dst);
        return dst;
    };
    GameObject& root = copy(original, parent);
    // An object outside the template is returned unchanged, so a reference to something elsewhere
    // in the scene stays shared between the original and its copies.
    auto lookup = [&](GameObject* o) -> GameObject* {
        for (auto& [s, d] : map)
            if (s == o) return d;
        return o;
    };
    for (auto& [s, d] : map) {
        for (auto& c : d->components_) c->remapReferences(lookup);
        // Activity last, so that inactive parts stay uninitialized.
        d->activeSelf_ = s->activeSelf_;
    }
    root.refreshActiveInHierarchy(root.parent_ ? root.parent_->activeInHierarchy_ : true);
    // Each parent's final value is ready before its children read it. A copy made from an inactive
    // template stays inactive here, and its Awake waits until it is activated.
    for (auto& [s, d] : map) d->activeInHierarchy_ = d->activeSelf_ && (!d->parent_ || d->parent_->activeInHierarchy_);
    --buildingDepth_;
    initializePending();
    return root;
}

// Marks the whole subtree and stops its routines at once, but leaves the objects allocated until
// freeDestroyed, so pointers to them hold for the rest of the frame. Asking again for a marked
// object has no effect.
void Engine::destroy(GameObject& object) {
    if (object.destroyPending_) return;
    std::vector<GameObject*> all;
    object.collectSubtree(all);
    // Inactive for the rest of the frame; callbacks run when it is freed.
    for (GameObject* o : all) {
        o->destroyPending_ = true;
        for (auto& c : o->components_) stopRoutines(*c);
    }
    pendingDestroy_.push_back(&object);
}

// Only queues the component, once. Nothing on it changes until freeDestroyed, so it goes on
// receiving callbacks for the rest of the frame.
void Engine::destroy(Component& component) {
    if (std::find(pendingComponentDestroy_.begin(), pendingComponentDestroy_.end(), &component) ==
        pendingComponentDestroy_.end())
        pendingComponentDestroy_.push_back(&component);
}

void Engine::destroyImmediate(GameObject& object) {
    // Removed from the queue first, or freeDestroyed would later reach a freed object.
    auto it = std::find(pendingDestroy_.begin(), pendingDestroy_.end(), &object);
    if (it != pendingDestroy_.end()) pendingDestroy_.erase(it);
    destroyObjectNow(object);
}

// Detaches the components of the whole subtree, then tells the subsystems, and frees memory last,
// so every callback can still reach any object of the subtree.
void Engine::destroyObjectNow(GameObject& o) {
    std::vector<GameObject*> all;
    o.collectSubtree(all);
    for (GameObject* x : all) {
        x->destroyPending_ = true;
        // Walked by index because OnDisable or OnDestroy may add a component to the same object
        // and reallocate the list.
        for (size_t i = 0; i < x->components_.size(); ++i) detachComponent(*x->components_[i]);
    }
    for (GameObject* x : all)
        for (auto& s : subsystems_) s->objectDestroyed(*x);
    // Pending destroys of objects inside this subtree are now moot.
    std::erase_if(pendingDestroy_, [&](GameObject* p) { return std::find(all.begin(), all.end(), p) != all.end(); });
    // Must run before the subtree is freed, since it reads each queued component's object.
    std::erase_if(pendingComponentDestroy_, [&](Component* c) {
        return std::find(all.begin(), all.end(), &c->gameObject()) != all.end();
    });
    auto& owner = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
    auto it = std::find_if(owner.begin(), owner.end(), [&](auto& p) { return p.get() == &o; });
    if (it != owner.end()) owner.erase(it);  // frees the subtree
}

// Frees components, then objects, then scenes, and compacts the lists last. Each entry is popped
// before it is handled, so what OnDestroy queues for destruction during the first two loops is
// handled in them too, most recent first.
void Engine::freeDestroyed() {
    while (!pendingComponentDestroy_.empty()) {
        Component* c = pendingComponentDestroy_.back();
        pendingComponentDestroy_.pop_back();
        GameObject& o = c->gameObject();
        detachComponent(*c);
        auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == c; });
        if (it != o.components_.end()) o.components_.erase(it);
    }
    while (!pendingDestroy_.empty()) {
        GameObject* o = pendingDestroy_.back();
        pendingDestroy_.pop_back();
        destroyObjectNow(*o);
    }
    if (!pendingUnloads_.empty()) {
        std::vector<std::string> names;
        // Unloads requested by callbacks during this loop are kept for the next frame. A name that
        // matches no scene is skipped.
        names.swap(pendingUnloads_);
        for (auto& n : names) {
            auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s->name() == n; });
            if (it == scenes_.end()) continue;
            Scene& s = **it;
            std::vector<GameObject*> roots;
            for (auto& r : s.roots_) roots.push_back(r.get());
            for (GameObject* r : roots) destroyObjectNow(*r);
            for (auto& sub : subsystems_) sub->sceneUnloaded(s);
            if (activeScene_ == &s) activeScene_ = nullptr;
            // Searched for again, because the callbacks above may have changed scenes_ and
            // invalidated the earlier iterator.
            scenes_.erase(std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == &s; }));
            if (!activeScene_)
                for (auto& left : scenes_)
                    if (!left->persistent_ && !activeScene_) activeScene_ = left.get();
        }
    }
    // Done only now, when no pass, scheduled call or routine of the frame is still walking these
    // lists by index.
    compactComponents();
    if (routinesHaveHoles_) {
        std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
        routinesHaveHoles_ = false;
    }
    std::erase_if(scheduled_, [](const Scheduled& s) { return s.cancelled; });
}

// ---------------------------------------------------------------- application events

void Engine::applicationPause(bool paused) {
    paused_ = paused;
    // The size is read again each round because a handler may add components. Components hear
    // first, then subsystems, then the registered listeners.
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->awoken_) c->OnApplicationPause(paused);
    for (auto& s : subsystems_) s->applicationPause(*this, paused);
    for (auto& l : pauseListeners_) l(paused);
}

void Engine::applicationFocus(bool focused) {
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->awoken_) c->OnApplicationFocus(focused);
}

void Engine::quit() {
    quitRequested_ = true;
    if (quitDone_) return;
    // Set before the listeners run, so a listener that calls quit() again does not restart the
    // loop. Repeated calls only renew the request.
    quitDone_ = true;
    for (auto& l : quitListeners_) l();
}

// ---------------------------------------------------------------- scheduled calls

void Engine::schedule(Component& owner, const std::string& name, double delay, double repeat, bool scaled) {
    // The due time belongs to the clock chosen here, and runScheduled compares it with the same
    // one. A negative delay counts as zero, and a repeat of zero or less means a single call.
    double now = scaled ? time_.time : time_.unscaledTime;
    scheduled_.push_back({&owner, name, {}, now + std::max(0.0, delay), repeat, scaled, scheduleSeq_++, false});
}

// The owner may be null, in which case the call runs unconditionally and no component's
// destruction cancels it.
void Engine::scheduleCall(Component* owner, double delay, bool scaled, std::function<void()> fn) {
    double now = scaled ? time_.time : time_.unscaledTime;
    scheduled_.push_back({owner, {}, std::move(fn), now + std::max(0.0, delay), -1, scaled, scheduleSeq_++, false});
}

// A null name matches every call of the owner. Entries are only marked, because runScheduled may
// be in the middle of the list.
void Engine::cancelScheduled(const Component& owner, const std::string* name) {
    for (auto& s : scheduled_)
        if (s.owner == &owner && (!name || s.name == *name)) s.cancelled = true;
}

bool Engine::isScheduled(const Component& owner, const std::string* name) const {
    return std::any_of(scheduled_.begin(), scheduled_.end(), [&](const Scheduled& s) {
        return !s.cancelled && s.owner == &owner && (!name || s.name == *name);
    });
}

// Picks the earliest due entry anew each round, so a call can cancel one that is due later in the
// same run. Entries added meanwhile lie beyond n and wait for the next frame, even with no delay.
void Engine::runScheduled() {
    const size_t n = scheduled_.size();
    for (;;) {
        // Earliest due first; equal times in the order they were scheduled.
        size_t best = n;
        for (size_t i = 0; i < n; ++i) {
            const Scheduled& s = scheduled_[i];
            if (s.cancelled) continue;
            double now = s.scaled ? time_.time : time_.unscaledTime;
            if (s.due > now + 1e-9) continue;
            if (best == n || s.due < scheduled_[best].due ||
                (s.due == scheduled_[best].due && s.seq < scheduled_[best].seq))
                best = i;
        }
        if (best == n) break;
        Scheduled& s = scheduled_[best];
        Component* owner = s.owner;
        if (s.repeat > 0) {
            // Counted from the due time, not from now, so the rhythm does not drift and missed
            // calls are made up. Due at 1.0 with a rate of 0.5 and the clock at 2.2, it runs for
            // 1.0, 1.5 and 2.0, and is left due at 2.5.
            s.due += s.repeat;
        } else {
            s.cancelled = true;
        }
        // Move out what the call needs: the call may schedule more and grow the list.
        if (!s.name.empty()) {
            // A repeating entry keeps its name for the next round. After the call s may refer to
            // memory the list has given up, so only local copies are used from here on.
            std::string name = s.repeat > 0 ? s.name : std::move(s.name);
            if (owner && !owner->destroyed_ && !owner->callOperation(name))
                LOG_WARN("scheduled call ", name, " has no operation on ", owner->gameObject().path());
        } else if (s.fn) {
            std::function<void()> fn = std::move(s.fn);
            if (!owner || !owner->destroyed_) fn();
        }
    }
}

// ---------------------------------------------------------------- routines

RoutineId Engine::startRoutine(Component& owner, Routine routine) {
    // The engine owns the coroutine frame from here and must destroy it if the start is refused.
    // An accepted routine runs to its first suspension before this returns, so it may already be
    // finished when the caller gets its id; 0 means that nothing was started.
    Routine::Handle h = routine.release();
    if (!h) return 0;
    if (owner.destroyed_ || !owner.gameObject().activeInHierarchy()) {
        LOG_WARN("routine not started: ", owner.gameObject().path(), " is inactive");
        h.destroy();
        return 0;
    }
    RoutineId id = nextRoutineId_++;
    routines_.push_back({id, &owner, h});
    resumeRoutine(routines_.size() - 1);
    return id;
}

void Engine::resumeRoutine(size_t index) {
    Routine::Handle h = routines_[index].handle;
    RoutineId id = routines_[index].id;
    // Clears the previous wait, so the routine is next judged by what it awaits in this run.
    h.promise().wait = RoutineWait{};
    // Acts as a stack, since a running routine may start another. stopRoutine looks here to learn
    // which frames are executing and must not be destroyed yet.
    runningRoutines_.push_back(id);
    h.resume();
    runningRoutines_.pop_back();
    // The list may have grown during the resume; find the entry again by index.
    RunningRoutine& r = routines_[index];
    if (r.id == id && (h.done() || r.stopRequested)) {
        h.destroy();
        r.handle = {};
        routinesHaveHoles_ = true;
    }
}

// Destroys a suspended routine at once. One that is running, perhaps stopping itself, is only
// marked, and resumeRoutine frees it when control comes back. An unknown or finished id does
// nothing.
void Engine::stopRoutine(RoutineId id) {
    for (auto& r : routines_) {
        if (r.id != id || !r.handle) continue;
        if (std::find(runningRoutines_.begin(), runningRoutines_.end(), id) != runningRoutines_.end()) {
            r.stopRequested = true;  // freed once it suspends
        } else {
            r.handle.destroy();
            r.handle = {};
            routinesHaveHoles_ = true;
        }
    }
}

void Engine::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && r.handle) stopRoutine(r.id);
}

// A routine marked to stop already counts as not running, although its frame may still be
// executing.
bool Engine::routineRunning(RoutineId id) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const RunningRoutine& r) { return r.id == id && r.handle && !r.stopRequested; });
}

size_t Engine::routineCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [](const RunningRoutine& r) { return r.handle && !r.stopRequested; }));
}

// Resumes each ready routine at most once per call. Those started during the loop have already run
// their first part in startRoutine and are not visited until a later call.
void Engine::runRoutines(bool endOfFrame) {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RunningRoutine& r = routines_[i];
        if (!r.handle || r.stopRequested) continue;
        RoutineWait& w = r.handle.promise().wait;
        bool go = false;
        switch (w.kind) {
            case RoutineWait::Kind::None: go = !endOfFrame; break;
            case RoutineWait::Kind::ScaledSeconds: go = !endOfFrame && time_.time + 1e-9 >= w.until; break;
            case RoutineWait::Kind::UnscaledSeconds: go = !endOfFrame && time_.unscaledTime + 1e-9 >= w.until; break;
            // The comparison is strict: a wait with an afterFrame of 10 resumes once frameCount
            // reaches 11, never within frame 10.
            case RoutineWait::Kind::NextFrame: go = !endOfFrame && time_.frameCount > w.afterFrame; break;
            case RoutineWait::Kind::EndOfFrame: go = endOfFrame; break;
            // The condition is evaluated once per frame, and a wait without one is over
            // immediately.
            case RoutineWait::Kind::Until: go = !endOfFrame && (!w.condition || w.condition()); break;
        }
        // The references r and w may be invalid after this, because the routine can start others
        // and grow the list.
        if (go) resumeRoutine(i);
    }
}

}  // namespace engine
