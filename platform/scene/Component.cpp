/*
 * Connects a component to its game object and engine. Transform, scene, timers and coroutines are
 * forwarded there, so those calls need an attached object, while the enabled flag and the table of
 * named operations are kept in the component. Operations are found by a linear search on the name,
 * and callOperation() runs the one bound last under that name.
 */
#include "platform/scene/Component.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
Engine& Component::engine() const { return gameObject_->engine(); }
Scene& Component::scene() const { return gameObject_->scene(); }

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // A component not yet attached just stores the flag, as there is no engine to tell.
    if (gameObject_) engine().componentActivityChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

bool Component::requiredReferencesSet() const {
    // Asked every frame by some components: the list goes into a buffer kept
    // per thread (engines of a test or a simulation may run side by side), so
    // that it allocates only while it grows. A requiredReferences() that asks
    // another component the same finds the buffer taken and uses its own.
    thread_local std::vector<RequiredReference> shared;
    thread_local bool sharedTaken = false;
    struct Lease {
        // Read before the constructor body sets the flag, so only the outermost lease gets true; a
        // nested one gets false and must not release the buffer.
        bool held = !sharedTaken;
        Lease() { sharedTaken = true; }
        ~Lease() {
            if (held) sharedTaken = false;
        }
    } lease;
    std::vector<RequiredReference> own;
    std::vector<RequiredReference>& refs = lease.held ? shared : own;
    refs.clear();
    requiredReferences(refs);
    // An empty list passes, and an unset reference fails only when it is needed.
    return std::all_of(refs.begin(), refs.end(), [](const RequiredReference& r) { return r.set || !r.needed; });
}

void Component::bindOperation(std::string name, std::function<void()> op) {
    for (auto& [n, o] : operations_) {
        if (n == name) {
            // Rebinding replaces the whole entry, clearing the other kind of callback, so one name
            // never holds both.
            o = Operation{std::move(op), {}};
            return;
        }
    }
    operations_.emplace_back(std::move(name), Operation{std::move(op), {}});
}

void Component::bindOperation(std::string name, std::function<void(const OperationArg&)> op) {
    for (auto& [n, o] : operations_) {
        if (n == name) {
            o = Operation{{}, std::move(op)};
            return;
        }
    }
    operations_.emplace_back(std::move(name), Operation{{}, std::move(op)});
}

bool Component::hasOperation(std::string_view name) const {
    return std::any_of(operations_.begin(), operations_.end(), [&](const auto& p) { return p.first == name; });
}

bool Component::callOperation(std::string_view name, const OperationArg& arg) {
    for (auto& [n, o] : operations_) {
        if (n != name) continue;
        // A plain operation ignores arg. The result tells that the name is bound, even if its
        // function is empty.
        if (o.plain) o.plain();
        else if (o.withArg) o.withArg(arg);
        return true;
    }
    return false;
}

// The one-shot calls pass -1 where InvokeRepeating() passes its rate; the last argument is false
// only for the realtime variant.
void Component::Invoke(const std::string& name, double delay) { engine().schedule(*this, name, delay, -1, true); }
void Component::InvokeRepeating(const std::string& name, double delay, double rate) {
    engine().schedule(*this, name, delay, rate, true);
}
void Component::InvokeRealtime(const std::string& name, double delay) { engine().schedule(*this, name, delay, -1, false); }
void Component::CancelInvoke(const std::string& name) { engine().cancelScheduled(*this, &name); }
void Component::CancelInvoke() { engine().cancelScheduled(*this, nullptr); }
bool Component::IsInvoking(const std::string& name) const { return engine().isScheduled(*this, &name); }
bool Component::IsInvoking() const { return engine().isScheduled(*this, nullptr); }

RoutineId Component::StartCoroutine(Routine routine) { return engine().startRoutine(*this, std::move(routine)); }
void Component::StopCoroutine(RoutineId id) { engine().stopRoutine(id); }
void Component::StopAllCoroutines() { engine().stopRoutines(*this); }
bool Component::isRoutineRunning(RoutineId id) const { return engine().routineRunning(id); }

}  // namespace engine
