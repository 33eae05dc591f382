/*
 * Plays the states of an animator controller, layer by layer, and reports the clip events that
 * each step passes. For each layer Update chooses transitions from the times the last step left,
 * moves the playing slots while recording the stretch covered as windows, and then fires the
 * events inside those windows. A layer has a current slot and, during a cross-fade, a next one;
 * Play and the transitions replace them. Parameters live in `values_`, in the order of the
 * controller's list, and the setters change them between or during updates. A layer's `generation`
 * tells a running event walk that a callback has switched the state.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"

namespace engine {

namespace {

// A single step may pass many loops of a short clip (a frame after a long
// stall); events fire for the last this many loops only, which bounds the work.
constexpr double kMaxLoopPassesPerUpdate = 64.0;

// Names a parameter type for the warnings; a value outside the enumeration gives "?".
const char* typeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
    }
    return "?";
}

}  // namespace

Animator::Animator(std::shared_ptr<AnimatorController> controller) { SetController(std::move(controller)); }

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    // Update holds references into the layers and the controller's states, which a swap would pull
    // away from under it.
    if (updating_) {
        LOG_ERROR("Animator.SetController: called during Update; ignored");
        return;
    }
    controller_ = std::move(controller);
    Rebind();
}

// Returns everything to the controller's starting values: parameters, weights and default states.
// Running fades and waiting triggers are dropped too. Without a controller both lists are left
// empty.
void Animator::Rebind() {
    if (!controller_) {
        values_.clear();
        layers_.clear();
        return;
    }
    const AnimatorControllerData& d = controller_->data();
    values_.assign(d.parameters.size(), ParameterValue{});
    for (size_t i = 0; i < d.parameters.size(); ++i) {
        const AnimatorParameter& p = d.parameters[i];
        // A trigger starts unset whatever its default says; only a Bool takes the default.
        values_[i].b = p.type == AnimatorParameterType::Bool && p.defaultBool;
        values_[i].f = p.defaultFloat;
        values_[i].i = p.defaultInt;
    }
    layers_.assign(d.layers.size(), LayerRuntime{});
    for (size_t i = 0; i < d.layers.size(); ++i) {
        layers_[i].weight = d.layers[i].weight;
        layers_[i].current.state = d.layers[i].defaultStateIndex;
    }
}

void Animator::SetEventCallback(EventCallback callback) {
    if (updating_) {
        // The running callback may be the one being replaced; swap after the update.
        pendingCallback_ = std::move(callback);
        hasPendingCallback_ = true;
        return;
    }
    callback_ = std::move(callback);
}

// The range test for the public layer calls: null means no controller or no such layer, and
// anything else makes the same index valid in `layers_`.
const AnimatorLayer* Animator::layerData(int layer) const {
    if (!controller_ || layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return nullptr;
    return &controller_->layers()[static_cast<size_t>(layer)];
}

// ---- Update ----------------------------------------------------------------

void Animator::Update(double dt) {
    if (!controller_) return;
    if (updating_) {
        LOG_ERROR("Animator.Update: called from an animation event; ignored");
        return;
    }
    if (!(dt > 0.0)) dt = 0.0;  // also catches NaN
    // Callbacks run inside this stretch; the flag makes a nested Update or SetController return
    // early and a new callback wait.
    updating_ = true;
    // One layer finishes before the next begins. A trigger set by an event of layer 0 can
    // therefore start a transition of layer 1 in this same update, while layer 0 itself sees it in
    // the next one.
    for (int layer = 0; layer < static_cast<int>(layers_.size()); ++layer) {
        // Transitions are tested before the step, so the state entered here is already moved by
        // `dt` and its events can fire in this update.
        checkTransitions(layer);
        advance(layer, dt);
        fireEvents(layer);
    }
    updating_ = false;
    if (hasPendingCallback_) {
        callback_ = std::move(pendingCallback_);
        pendingCallback_ = nullptr;
        hasPendingCallback_ = false;
    }
}

// All conditions must hold; a transition with none passes at once.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    const std::vector<AnimatorParameter>& params = controller_->parameters();
    for (const AnimatorCondition& c : t.conditions) {
        const ParameterValue& v = values_[static_cast<size_t>(c.parameterIndex)];
        const bool isFloat = params[static_cast<size_t>(c.parameterIndex)].type == AnimatorParameterType::Float;
        // Both numeric kinds are compared as double, which holds every int exactly.
        const double value = isFloat ? static_cast<double>(v.f) : static_cast<double>(v.i);
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = v.b; break;
            case AnimatorConditionMode::IfNot: holds = !v.b; break;
            case AnimatorConditionMode::Greater: holds = value > c.threshold; break;
            case AnimatorConditionMode::Less: holds = value < c.threshold; break;
            // The threshold is cut to a whole number, so 2.7 equals an integer parameter of 2.
            case AnimatorConditionMode::Equals: holds = v.i == static_cast<int>(c.threshold); break;
            case AnimatorConditionMode::NotEqual: holds = v.i != static_cast<int>(c.threshold); break;
        }
        if (!holds) return false;
    }
    return true;
}

// Tells whether the source has played far enough for this transition. Times count whole loops:
// 1.75 is three quarters through the second.
bool Animator::exitTimeReached(const AnimatorTransition& t, const AnimatorState& source, const Slot& slot) const {
    if (!t.hasExitTime) return true;
    const double e = t.exitTime;
    // A clip that does not loop passes the exit time once, and the answer stays true as time runs
    // on, so the conditions may become true later.
    if (!source.loop) return slot.time >= e;
    // A looping source passes the exit time at e, e + 1, e + 2, ...: the
    // transition may fire only in the update after the step that passed one.
    if (slot.entered) return false;
    // Finds the first pass at or after the start of the last step. With e = 0.75 and a step from
    // 1.6 to 1.8, k is 1 and 1.75 lies inside, so it fires; from 1.8 to 2.1, k is 2 and 2.75 is
    // still ahead. An exit time beyond the start gives k = 0, the first pass.
    double k = std::max(0.0, std::ceil(slot.stepFrom - e));
    // A pass exactly at the start belonged to the step before: from 1.75, k moves on from 1 to 2
    // and the next pass is 2.75.
    if (!slot.stepInclusive && e + k <= slot.stepFrom) k += 1.0;
    return e + k <= slot.time;
}

// Uses up the triggers this transition asked for, so that one setting starts one transition; other
// triggers stay set.
void Animator::startTransition(LayerRuntime& rt, const AnimatorTransition& t) {
    const std::vector<AnimatorParameter>& params = controller_->parameters();
    for (const AnimatorCondition& c : t.conditions)
        if (params[static_cast<size_t>(c.parameterIndex)].type == AnimatorParameterType::Trigger)
            values_[static_cast<size_t>(c.parameterIndex)].b = false;

    Slot fresh;
    fresh.state = t.destinationIndex;
    fresh.time = fresh.stepFrom = t.offset;
    // Without a duration the destination replaces the current state at once and there is no fade
    // to track.
    if (t.duration <= 0.0f) {
        rt.current = fresh;
        rt.next = Slot{};
        ++rt.generation;
    } else {
        // The source keeps playing in `current` until advance() finds the fade complete.
        rt.next = fresh;
        rt.fadeElapsed = 0.0;
        rt.fadeDuration = t.duration;
    }
}

void Animator::checkTransitions(int layer) {
    LayerRuntime& rt = layers_[static_cast<size_t>(layer)];
    if (rt.next.state >= 0) return;  // a running cross-fade is not interrupted
    const AnimatorLayer& data = controller_->layers()[static_cast<size_t>(layer)];
    // Any-state transitions go before the state's own and look at their conditions alone. In both
    // lists the first match wins, so list order is priority.
    for (const AnimatorTransition& t : data.anyStateTransitions) {
        // Without this test a Bool that stays true would restart the state on update after update.
        if (t.destinationIndex == rt.current.state && !t.canTransitionToSelf) continue;
        if (conditionsHold(t)) {
            startTransition(rt, t);
            return;
        }
    }
    const AnimatorState& state = data.states[static_cast<size_t>(rt.current.state)];
    for (const AnimatorTransition& t : state.transitions) {
        if (exitTimeReached(t, state, rt.current) && conditionsHold(t)) {
            startTransition(rt, t);
            return;
        }
    }
}

// Moves the current slot and, in a cross-fade, the next one, leaving one or two windows for
// fireEvents.
void Animator::advance(int layer, double dt) {
    LayerRuntime& rt = layers_[static_cast<size_t>(layer)];
    const AnimatorLayer& data = controller_->layers()[static_cast<size_t>(layer)];
    rt.windowCount = 0;
    auto step = [&](Slot& slot) {
        const AnimatorState& s = data.states[static_cast<size_t>(slot.state)];
        slot.stepFrom = slot.time;
        // The first step counts its own starting point, so an event exactly there can fire. Later
        // steps leave it out, because the step before ended on it.
        slot.stepInclusive = slot.entered;
        slot.entered = false;
        // Time is in clip lengths and is not wrapped: 0.1 seconds at speed 2 in a clip of 0.5
        // seconds adds 0.4.
        slot.time += dt * s.speed / s.length;
        rt.windows[rt.windowCount++] = Window{slot.state, slot.stepFrom, slot.time, slot.stepInclusive};
    };
    step(rt.current);
    if (rt.next.state < 0) return;
    step(rt.next);
    rt.fadeElapsed += dt;
    // Done after both slots have moved, so the new current state keeps its time. The windows hold
    // state numbers and times of their own, so the outgoing state's last events still fire.
    if (rt.fadeElapsed >= rt.fadeDuration) {
        rt.current = rt.next;
        rt.next = Slot{};
        rt.fadeElapsed = rt.fadeDuration = 0.0;
    }
}

void Animator::fireEvents(int layer) {
    LayerRuntime& rt = layers_[static_cast<size_t>(layer)];
    // A layer of weight 0 still plays and changes state; it just reports no events.
    if (!callback_ || rt.weight <= 0.0f) return;
    const AnimatorLayer& data = controller_->layers()[static_cast<size_t>(layer)];
    // Remembered so the walk can tell when a callback has called Play. The remaining events belong
    // to a state that has been left, and are dropped.
    const uint32_t generation = rt.generation;
    // Clip edits made by the callbacks wait until the walk is over.
    controller_->beginFiring();
    for (int i = 0; i < rt.windowCount && rt.generation == generation; ++i) {
        const Window& w = rt.windows[i];
        fireWindow(rt, generation, w, data.states[static_cast<size_t>(w.state)]);
    }
    controller_->endFiring();
}

// Fires the events of one state that lie inside one window, in list order and, for a looping clip,
// loop by loop.
void Animator::fireWindow(LayerRuntime& rt, uint32_t generation, const Window& w, const AnimatorState& state) {
    const std::vector<AnimationEvent>& events = state.events;
    if (events.empty()) return;
    double from = w.from;
    bool inclusive = w.inclusive;
    // The end is always part of the window, the start only when inclusive, so steps that meet at
    // an event fire it once. Both values are captured by reference, so the shortening below takes
    // effect here.
    auto inWindow = [&](double t) { return (inclusive ? t >= from : t > from) && t <= w.to; };
    // Event times of a clip that does not loop are compared directly; time running on past the end
    // reaches none of them again.
    if (!state.loop) {
        for (const AnimationEvent& e : events) {
            if (inWindow(e.normalizedTime)) {
                callback_(e);
                if (rt.generation != generation) return;
            }
        }
        return;
    }
    // A step from 0 to 100 loops is shortened to start at 36. That start is left out, which keeps
    // the stretch at exactly 64 loops.
    if (w.to - from > kMaxLoopPassesPerUpdate) {
        from = w.to - kMaxLoopPassesPerUpdate;
        inclusive = false;
    }
    // An event at time t of loop k sits at k + t; t may be 1, so start one loop back.
    const double kFirst = std::max(0.0, std::floor(from) - 1.0);
    const double kLast = std::floor(w.to);
    // For a window from 1.9 to 2.3, k runs from 0 to 2. An event at 0.2 is tried at 0.2, 1.2 and
    // 2.2, and just the last fires; an event at 1 fires through k = 1, at 2.0.
    for (double k = kFirst; k <= kLast; k += 1.0) {
        for (const AnimationEvent& e : events) {
            if (inWindow(k + e.normalizedTime)) {
                callback_(e);
                if (rt.generation != generation) return;
            }
        }
    }
}

// ---- Play --------------------------------------------------------------------

void Animator::playIndex(int layer, int state, float normalizedTime) {
    // The callers have checked both the layer and the state number.
    LayerRuntime& rt = layers_[static_cast<size_t>(layer)];
    Slot fresh;
    fresh.state = state;
    // A negative or NaN start becomes 0; a start above 1 is kept and counts as loops already
    // played.
    fresh.time = fresh.stepFrom = (normalizedTime > 0.0f) ? normalizedTime : 0.0f;
    rt.current = fresh;
    // Playing a state cancels a running cross-fade.
    rt.next = Slot{};
    rt.fadeElapsed = rt.fadeDuration = 0.0;
    // Makes an event walk in progress on this layer stop after the current callback.
    ++rt.generation;
}

// Starts the state anew even if it is already playing. An unknown layer or state is logged and
// leaves the layer as it was; without a controller the call is silently ignored.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!controller_) return;
    if (!layerData(layer)) {
        LOG_WARN("Animator.Play: no layer ", layer, " for state \"", stateName, "\"");
        return;
    }
    const int state = controller_->stateIndex(layer, stateName);
    if (state < 0) {
        LOG_WARN("Animator.Play: no state \"", stateName, "\" in layer \"", layerData(layer)->name, "\"");
        return;
    }
    playIndex(layer, state, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!controller_) return;
    if (!layerData(layer)) {
        LOG_WARN("Animator.Play: no layer ", layer, " for state id ", stateHash);
        return;
    }
    const int state = controller_->stateIndexByHash(layer, stateHash);
    if (state < 0) {
        LOG_WARN("Animator.Play: no state with id ", stateHash, " in layer \"", layerData(layer)->name, "\"");
        return;
    }
    playIndex(layer, state, normalizedTime);
}

// ---- Parameters ----------------------------------------------------------------

bool Animator::typeFits(int index, AnimatorParameterType type, bool orTrigger) const {
    // `orTrigger` lets a reader of Bools accept a trigger too, as both keep their value in `b`.
    const AnimatorParameterType actual = controller_->parameters()[static_cast<size_t>(index)].type;
    return actual == type || (orTrigger && actual == AnimatorParameterType::Trigger);
}

// Gives the place in `values_`, or -1 when the name is unknown or the type does not fit, with a
// warning that names `op`. A missing controller gives -1 without a warning.
int Animator::paramIndex(std::string_view name, AnimatorParameterType type, bool orTrigger, const char* op) const {
    if (!controller_) return -1;
    const int index = controller_->parameterIndex(name);
    if (index < 0) {
        LOG_WARN("Animator.", op, ": no parameter \"", name, "\"");
        return -1;
    }
    if (!typeFits(index, type, orTrigger)) {
        LOG_WARN("Animator.", op, ": \"", name, "\" is a ",
                 typeName(controller_->parameters()[static_cast<size_t>(index)].type), " parameter");
        return -1;
    }
    return index;
}

int Animator::paramIndex(int id, AnimatorParameterType type, bool orTrigger, const char* op) const {
    if (!controller_) return -1;
    const int index = controller_->parameterIndexByHash(id);
    if (index < 0) {
        LOG_WARN("Animator.", op, ": no parameter with id ", id);
        return -1;
    }
    if (!typeFits(index, type, orTrigger)) {
        const AnimatorParameter& p = controller_->parameters()[static_cast<size_t>(index)];
        LOG_WARN("Animator.", op, ": \"", p.name, "\" is a ", typeName(p.type), " parameter");
        return -1;
    }
    return index;
}

// Turns the -1 of paramIndex into null, so each accessor needs one test. The pointer is for
// immediate use: Rebind refills the list.
Animator::ParameterValue* Animator::valueAt(int index) {
    return index >= 0 ? &values_[static_cast<size_t>(index)] : nullptr;
}

const Animator::ParameterValue* Animator::valueAt(int index) const {
    return index >= 0 ? &values_[static_cast<size_t>(index)] : nullptr;
}

using Type = AnimatorParameterType;

// The trigger stays set until a transition that asks for it starts, or until ResetTrigger.
void Animator::SetTrigger(std::string_view name) {
    if (ParameterValue* v = valueAt(paramIndex(name, Type::Trigger, false, "SetTrigger"))) v->b = true;
}
void Animator::SetTrigger(int id) {
    if (ParameterValue* v = valueAt(paramIndex(id, Type::Trigger, false, "SetTrigger"))) v->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (ParameterValue* v = valueAt(paramIndex(name, Type::Trigger, false, "ResetTrigger"))) v->b = false;
}
void Animator::ResetTrigger(int id) {
    if (ParameterValue* v = valueAt(paramIndex(id, Type::Trigger, false, "ResetTrigger"))) v->b = false;
}

// For a trigger this tells whether it is still waiting to be used; SetBool, in contrast, refuses
// triggers.
bool Animator::GetBool(std::string_view name) const {
    const ParameterValue* v = valueAt(paramIndex(name, Type::Bool, true, "GetBool"));
    return v && v->b;
}
bool Animator::GetBool(int id) const {
    const ParameterValue* v = valueAt(paramIndex(id, Type::Bool, true, "GetBool"));
    return v && v->b;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (ParameterValue* v = valueAt(paramIndex(name, Type::Bool, false, "SetBool"))) v->b = value;
}
void Animator::SetBool(int id, bool value) {
    if (ParameterValue* v = valueAt(paramIndex(id, Type::Bool, false, "SetBool"))) v->b = value;
}

// No conversion is made: asking for an Int parameter warns and gives 0, the same answer as a
// parameter that holds 0.
float Animator::GetFloat(std::string_view name) const {
    const ParameterValue* v = valueAt(paramIndex(name, Type::Float, false, "GetFloat"));
    return v ? v->f : 0.0f;
}
float Animator::GetFloat(int id) const {
    const ParameterValue* v = valueAt(paramIndex(id, Type::Float, false, "GetFloat"));
    return v ? v->f : 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (ParameterValue* v = valueAt(paramIndex(name, Type::Float, false, "SetFloat"))) v->f = value;
}
void Animator::SetFloat(int id, float value) {
    if (ParameterValue* v = valueAt(paramIndex(id, Type::Float, false, "SetFloat"))) v->f = value;
}

int Animator::GetInteger(std::string_view name) const {
    const ParameterValue* v = valueAt(paramIndex(name, Type::Int, false, "GetInteger"));
    return v ? v->i : 0;
}
int Animator::GetInteger(int id) const {
    const ParameterValue* v = valueAt(paramIndex(id, Type::Int, false, "GetInteger"));
    return v ? v->i : 0;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (ParameterValue* v = valueAt(paramIndex(name, Type::Int, false, "SetInteger"))) v->i = value;
}
void Animator::SetInteger(int id, int value) {
    if (ParameterValue* v = valueAt(paramIndex(id, Type::Int, false, "SetInteger"))) v->i = value;
}

// ---- Layers and queries ----------------------------------------------------------

int Animator::GetLayerIndex(std::string_view name) const { return controller_ ? controller_->layerIndex(name) : -1; }

void Animator::SetLayerWeight(int layer, float weight) {
    if (!layerData(layer)) {
        LOG_WARN("Animator.SetLayerWeight: no layer ", layer);
        return;
    }
    if (!(weight > 0.0f)) weight = 0.0f;  // also catches NaN
    // Weights are held between 0 and 1, so 1.7 is stored as 1.
    layers_[static_cast<size_t>(layer)].weight = std::min(weight, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
    return layerData(layer) ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

AnimatorStateInfo Animator::infoOf(int layer, const Slot& slot) const {
    AnimatorStateInfo info;
    const AnimatorLayer* data = layerData(layer);
    // An unknown layer or an empty slot gives the default info, which is how the queries below
    // answer without a fade or a controller.
    if (!data || slot.state < 0) return info;
    const AnimatorState& s = data->states[static_cast<size_t>(slot.state)];
    info.stateIndex = slot.state;
    info.nameHash = s.nameHash;
    info.name = s.name;
    info.clip = s.clip;
    // Whole loops are included, so a looping state can report 2.25.
    info.normalizedTime = static_cast<float>(slot.time);
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

// During a cross-fade this is still the state being left; GetNextStateInfo gives the one being
// entered.
AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    return layerData(layer) ? infoOf(layer, layers_[static_cast<size_t>(layer)].current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
    return layerData(layer) ? infoOf(layer, layers_[static_cast<size_t>(layer)].next) : AnimatorStateInfo{};
}

std::string_view Animator::GetCurrentStateName(int layer) const { return GetCurrentStateInfo(layer).name; }
std::string_view Animator::GetCurrentClipName(int layer) const { return GetCurrentStateInfo(layer).clip; }
float Animator::GetNormalizedTime(int layer) const { return GetCurrentStateInfo(layer).normalizedTime; }

bool Animator::IsInTransition(int layer) const {
    return layerData(layer) && layers_[static_cast<size_t>(layer)].next.state >= 0;
}

float Animator::GetTransitionProgress(int layer) const {
    if (!IsInTransition(layer)) return 0.0f;
    const LayerRuntime& rt = layers_[static_cast<size_t>(layer)];
    // Only a duration above 0 starts a fade, so the divisor is not 0; 0.1 of 0.4 seconds gives
    // 0.25.
    return static_cast<float>(std::min(1.0, rt.fadeElapsed / rt.fadeDuration));
}

// A looping state does not count as finished, however long it has played, and during a fade the
// answer concerns the state being left.
bool Animator::IsCurrentStateFinished(int layer) const {
    const AnimatorStateInfo info = GetCurrentStateInfo(layer);
    return info.stateIndex >= 0 && !info.loop && info.normalizedTime >= 1.0f;
}

}  // namespace engine
