/*
 * Turns controller data into a checked, index-linked form and answers name and hash lookups on it.
 * create works in three passes, parameters, then layers with their states, then transitions and
 * events, because later passes resolve names through tables that earlier ones built and sorted.
 * The first error stops it with a null result and a message giving the path of the bad field.
 * After that, the code here changes only the event lists of states, either at once or, while
 * firingDepth_ is above 0, through the queue pending_, which endFiring applies when the depth is
 * back at 0.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"

namespace engine {

namespace {

const char* typeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Trigger: return "trigger";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
    }
    return "?";
}

const char* modeName(AnimatorConditionMode mode) {
    switch (mode) {
        case AnimatorConditionMode::If: return "if";
        case AnimatorConditionMode::IfNot: return "ifNot";
        case AnimatorConditionMode::Greater: return "greater";
        case AnimatorConditionMode::Less: return "less";
        case AnimatorConditionMode::Equals: return "equals";
        case AnimatorConditionMode::NotEqual: return "notEqual";
    }
    return "?";
}

// Decides which comparisons a parameter type allows: a trigger can only be tested as set, and a
// float has no equality test. create refuses a condition that fails here, so a finished controller
// holds no other pairs.
bool modeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    switch (type) {
        case AnimatorParameterType::Trigger: return mode == AnimatorConditionMode::If;
        case AnimatorParameterType::Bool:
            return mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot;
        case AnimatorParameterType::Float:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less;
        case AnimatorParameterType::Int:
            return mode == AnimatorConditionMode::Greater || mode == AnimatorConditionMode::Less ||
                   mode == AnimatorConditionMode::Equals || mode == AnimatorConditionMode::NotEqual;
    }
    return false;
}

std::string quoted(std::string_view s) { return detail::concat('"', s, '"'); }

// Fills the resolved fields of an event for one state; false when it does not fit.
bool placeEvent(AnimationEvent& e, const AnimatorState& s) {
    // The limit is in the event's own unit and both ends are allowed: in a 2 s state an event at
    // 2.0 seconds passes and becomes 1.0, one at 0.5 seconds becomes 0.25. The division below
    // relies on a length above 0, which create checks before it places any event.
    const float limit = e.timeInSeconds ? s.length : 1.0f;
    // Comparisons with NaN are false, so the two range tests alone would let a NaN time through.
    if (!std::isfinite(e.time) || e.time < 0.0f || e.time > limit) return false;
    e.normalizedTime = e.timeInSeconds ? e.time / s.length : e.time;
    e.functionHash = AnimatorController::hashName(e.functionName);
    return true;
}

}  // namespace

// Binary search, so the table must already be sorted by hash. The result is the position in the
// declared list, not in the table, or -1. create refuses two names on one hash, so the first slot
// not below the hash is the only candidate.
int AnimatorController::find(const std::vector<NameSlot>& table, int hash) {
    auto it = std::lower_bound(table.begin(), table.end(), hash,
                               [](const NameSlot& s, int h) { return s.hash < h; });
    return (it != table.end() && it->hash == hash) ? it->index : -1;
}

int AnimatorController::parameterIndexByHash(int hash) const { return find(parameterTable_, hash); }

// Compares the name after the hash lookup, because an undeclared name can share its hash with a
// declared parameter. parameterIndexByHash has only the number and cannot tell the two apart.
int AnimatorController::parameterIndex(std::string_view name) const {
    const int i = find(parameterTable_, hashName(name));
    return (i >= 0 && data_.parameters[static_cast<size_t>(i)].name == name) ? i : -1;
}

// A plain scan, as layers have no hash table. create keeps their names unique, so the first match
// is the only one.
int AnimatorController::layerIndex(std::string_view name) const {
    for (size_t i = 0; i < data_.layers.size(); ++i)
        if (data_.layers[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndexByHash(int layer, int hash) const {
    if (layer < 0 || static_cast<size_t>(layer) >= stateTables_.size()) return -1;
    return find(stateTables_[static_cast<size_t>(layer)], hash);
}

int AnimatorController::stateIndex(int layer, std::string_view name) const {
    const int i = stateIndexByHash(layer, hashName(name));
    // A layer out of range has already given -1 here, which keeps the indexing below within
    // bounds.
    if (i < 0) return -1;
    return data_.layers[static_cast<size_t>(layer)].states[static_cast<size_t>(i)].name == name ? i : -1;
}

std::shared_ptr<AnimatorController> AnimatorController::create(AnimatorControllerData data, std::string& error) {
    error.clear();
    // Sets the message and returns a null pointer, so a failed check ends create in one statement;
    // the half-built controller is freed when c goes out of scope.
    auto fail = [&error](std::string message) {
        error = std::move(message);
        return std::shared_ptr<AnimatorController>();
    };

    std::shared_ptr<AnimatorController> c(new AnimatorController());
    c->data_ = std::move(data);
    // The argument has been moved from, so everything below reads and writes through d. Resolved
    // indices and hashes therefore land in the controller itself.
    AnimatorControllerData& d = c->data_;

    // 1. Parameters: named, unique, no two names on one hash.
    for (size_t i = 0; i < d.parameters.size(); ++i) {
        const AnimatorParameter& p = d.parameters[i];
        const std::string at = detail::concat("parameters[", i, "]");
        if (p.name.empty()) return fail(at + ".name: empty");
        const int h = hashName(p.name);
        // The table is still in declaration order here, hence the scan. Names are compared before
        // hashes because equal names also have equal hashes and would otherwise be reported as a
        // collision.
        for (const NameSlot& s : c->parameterTable_) {
            const std::string& other = d.parameters[static_cast<size_t>(s.index)].name;
            if (other == p.name) return fail(detail::concat(at, ".name: parameter ", quoted(p.name), " is declared twice"));
            if (s.hash == h)
                return fail(detail::concat(at, ".name: ", quoted(p.name), " has the same hash as ", quoted(other),
                                           "; rename one"));
        }
        c->parameterTable_.push_back({h, static_cast<int>(i)});
    }
    // parameterIndex depends on this order, and the third pass uses it to resolve conditions.
    std::sort(c->parameterTable_.begin(), c->parameterTable_.end(),
              [](const NameSlot& a, const NameSlot& b) { return a.hash < b.hash; });

    if (d.layers.empty()) return fail("layers: a controller needs at least one layer");

    // 2. Layers and their state tables, before any transition refers to a state.
    c->stateTables_.resize(d.layers.size());
    for (size_t li = 0; li < d.layers.size(); ++li) {
        AnimatorLayer& layer = d.layers[li];
        const std::string at = detail::concat("layers[", li, "]");
        if (layer.name.empty()) return fail(at + ".name: empty");
        for (size_t lj = 0; lj < li; ++lj)
            if (d.layers[lj].name == layer.name)
                return fail(detail::concat(at, ".name: layer ", quoted(layer.name), " is declared twice"));
        if (!std::isfinite(layer.weight) || layer.weight < 0.0f || layer.weight > 1.0f)
            return fail(detail::concat(at, ".weight: ", layer.weight, " is outside [0, 1]"));
        if (layer.states.empty()) return fail(detail::concat(at, ".states: layer ", quoted(layer.name), " has no state"));

        std::vector<NameSlot>& table = c->stateTables_[li];
        for (size_t si = 0; si < layer.states.size(); ++si) {
            AnimatorState& s = layer.states[si];
            const std::string sat = detail::concat(at, ".states[", si, "]");
            if (s.name.empty()) return fail(sat + ".name: empty");
            s.nameHash = hashName(s.name);
            for (const NameSlot& slot : table) {
                const std::string& other = layer.states[static_cast<size_t>(slot.index)].name;
                if (other == s.name)
                    return fail(detail::concat(sat, ".name: state ", quoted(s.name), " is declared twice in layer ",
                                               quoted(layer.name)));
                if (slot.hash == s.nameHash)
                    return fail(detail::concat(sat, ".name: ", quoted(s.name), " has the same hash as ", quoted(other),
                                               "; rename one"));
            }
            table.push_back({s.nameHash, static_cast<int>(si)});
            // Clip events are matched by clip name, so a state that gives no clip can still be
            // reached by addClipEvent under its own name.
            if (s.clip.empty()) s.clip = s.name;
            // The length is a divisor, both in placeEvent and when a state's time advances, so 0
            // is refused. A speed of 0 is accepted below and holds the state still.
            if (!std::isfinite(s.length) || s.length <= 0.0f)
                return fail(detail::concat(sat, ".length: ", s.length, " s; a clip needs a length above 0"));
            if (!std::isfinite(s.speed) || s.speed < 0.0f)
                return fail(detail::concat(sat, ".speed: ", s.speed, "; the speed must be 0 or more"));
        }
        // This has to happen inside the layer loop, since the default state just below is already
        // looked up in this table by binary search.
        std::sort(table.begin(), table.end(), [](const NameSlot& a, const NameSlot& b) { return a.hash < b.hash; });

        if (layer.defaultState.empty()) {
            // Index 0 exists because a layer without states was refused above.
            layer.defaultStateIndex = 0;
        } else {
            layer.defaultStateIndex = c->stateIndex(static_cast<int>(li), layer.defaultState);
            if (layer.defaultStateIndex < 0)
                return fail(detail::concat(at, ".defaultState: no state ", quoted(layer.defaultState), " in layer ",
                                           quoted(layer.name)));
        }
    }

    // 3. Transitions and events, now that every name can be found.
    auto checkTransition = [&](AnimatorTransition& t, int li, const std::string& at, bool anyState) -> bool {
        const AnimatorLayer& layer = d.layers[static_cast<size_t>(li)];
        // The destination is searched in the transition's own layer only; a state of that name in
        // another layer does not count. The index is stored in the transition, which is why t is
        // not const.
        t.destinationIndex = c->stateIndex(li, t.destination);
        if (t.destinationIndex < 0) {
            error = detail::concat(at, ".to: no state ", quoted(t.destination), " in layer ", quoted(layer.name));
            return false;
        }
        if (anyState && t.hasExitTime) {
            error = at + ".exitTime: an any-state transition has no source to take an exit time from";
            return false;
        }
        // Any-state transitions with an exit time were refused just above, so for them this check
        // makes at least one condition mandatory.
        if (t.conditions.empty() && !t.hasExitTime) {
            error = at + ": a transition needs a condition or an exit time";
            return false;
        }
        // There is no upper bound, so an exit time of 2.5 is accepted. The value is checked only
        // when hasExitTime is set.
        if (t.hasExitTime && (!std::isfinite(t.exitTime) || t.exitTime < 0.0f)) {
            error = detail::concat(at, ".exitTime: ", t.exitTime, "; the exit time must be 0 or more");
            return false;
        }
        if (!std::isfinite(t.duration) || t.duration < 0.0f) {
            error = detail::concat(at, ".duration: ", t.duration, " s; the duration must be 0 or more");
            return false;
        }
        if (!std::isfinite(t.offset) || t.offset < 0.0f || t.offset > 1.0f) {
            error = detail::concat(at, ".offset: ", t.offset, " is outside [0, 1]");
            return false;
        }
        for (size_t ci = 0; ci < t.conditions.size(); ++ci) {
            AnimatorCondition& cond = t.conditions[ci];
            const std::string cat = detail::concat(at, ".conditions[", ci, "]");
            cond.parameterIndex = c->parameterIndex(cond.parameter);
            if (cond.parameterIndex < 0) {
                error = detail::concat(cat, ".parameter: no parameter ", quoted(cond.parameter));
                return false;
            }
            const AnimatorParameterType type = d.parameters[static_cast<size_t>(cond.parameterIndex)].type;
            if (!modeFits(type, cond.mode)) {
                error = detail::concat(cat, ".mode: \"", modeName(cond.mode), "\" does not apply to the ",
                                       typeName(type), " parameter ", quoted(cond.parameter));
                return false;
            }
            // floor leaves whole numbers unchanged, so for an int parameter 3.0 passes and 2.5 is
            // refused. The finite test applies to every type, bools and triggers included.
            if (!std::isfinite(cond.threshold) ||
                (type == AnimatorParameterType::Int && cond.threshold != std::floor(cond.threshold))) {
                error = detail::concat(cat, ".threshold: ", cond.threshold, " is not a valid threshold for the ",
                                       typeName(type), " parameter ", quoted(cond.parameter));
                return false;
            }
        }
        return true;
    };

    // checkTransition has already filled error when it returns false, so those exits return
    // nullptr directly; going through fail would overwrite the message.
    for (size_t li = 0; li < d.layers.size(); ++li) {
        AnimatorLayer& layer = d.layers[li];
        const std::string at = detail::concat("layers[", li, "]");
        for (size_t ti = 0; ti < layer.anyStateTransitions.size(); ++ti)
            if (!checkTransition(layer.anyStateTransitions[ti], static_cast<int>(li),
                                 detail::concat(at, ".anyState[", ti, "]"), true))
                return nullptr;
        for (size_t si = 0; si < layer.states.size(); ++si) {
            AnimatorState& s = layer.states[si];
            const std::string sat = detail::concat(at, ".states[", si, "]");
            for (size_t ti = 0; ti < s.transitions.size(); ++ti)
                if (!checkTransition(s.transitions[ti], static_cast<int>(li),
                                     detail::concat(sat, ".transitions[", ti, "]"), false))
                    return nullptr;
            for (size_t ei = 0; ei < s.events.size(); ++ei) {
                AnimationEvent& e = s.events[ei];
                const std::string eat = detail::concat(sat, ".events[", ei, "]");
                if (e.functionName.empty()) return fail(eat + ".function: empty");
                // Success also writes normalizedTime into the event, which the sort below needs.
                if (!placeEvent(e, s))
                    return fail(detail::concat(eat, e.timeInSeconds ? ".seconds: " : ".time: ", e.time,
                                               " is outside the clip (0 to ", e.timeInSeconds ? s.length : 1.0f,
                                               ") of state ", quoted(s.name)));
            }
            // Sorting by normalized time lets events given in seconds and in fractions mix: in a 4
            // s state, one at 1 s (0.25) comes before one at 0.5. The stable sort keeps events at
            // the same time in declared order.
            std::stable_sort(s.events.begin(), s.events.end(), [](const AnimationEvent& a, const AnimationEvent& b) {
                return a.normalizedTime < b.normalizedTime;
            });
        }
    }
    return c;
}

int AnimatorController::addClipEvent(std::string_view clip, const AnimationEvent& event) {
    // Inserting into or clearing a vector invalidates iterators and references into it, so while
    // events are firing the edit is only queued and the lists stay untouched.
    if (firingDepth_ > 0) {
        pending_.push_back({std::string(clip), false, event});
        int n = 0;
        for (const AnimatorLayer& layer : data_.layers)
            for (const AnimatorState& s : layer.states) {
                // placeEvent writes to its argument, so the trial runs on a copy. The count
                // matches what the queued edit will later reach, because edits change neither the
                // clips nor the lengths of states.
                AnimationEvent probe = event;
                if (s.clip == clip && placeEvent(probe, s)) ++n;
            }
        return n;
    }
    return applyAddClipEvent(clip, event);
}

// The result counts the states that play the clip, whether or not they had events, and is the same
// for a queued and an immediate clear.
int AnimatorController::clearClipEvents(std::string_view clip) {
    if (firingDepth_ > 0) {
        pending_.push_back({std::string(clip), true, AnimationEvent{}});
        int n = 0;
        for (const AnimatorLayer& layer : data_.layers)
            for (const AnimatorState& s : layer.states)
                if (s.clip == clip) ++n;
        return n;
    }
    return applyClearClipEvents(clip);
}

int AnimatorController::applyAddClipEvent(std::string_view clip, const AnimationEvent& event) {
    int n = 0;
    for (AnimatorLayer& layer : data_.layers) {
        for (AnimatorState& s : layer.states) {
            if (s.clip != clip) continue;
            // Each state gets its own copy because the normalized time depends on its length: an
            // event at 1 s becomes 0.5 in a 2 s state and 0.25 in a 4 s one.
            AnimationEvent e = event;
            if (!placeEvent(e, s)) {
                LOG_WARN("AnimatorController: event ", quoted(event.functionName), " at ", event.time,
                         event.timeInSeconds ? " s" : "", " does not fit state ", quoted(s.name), " (", s.length,
                         " s); skipped");
                // A misfit skips this state only. States sharing a clip can differ in length, so
                // an event at 3 s may fit one and not another.
                continue;
            }
            // After every event at the same time, as a stable sort would place it.
            auto at = std::upper_bound(s.events.begin(), s.events.end(), e.normalizedTime,
                                       [](float t, const AnimationEvent& x) { return t < x.normalizedTime; });
            // Keeps the list in the order create sorted it into. The search has already read the
            // time, so e can be moved from here.
            s.events.insert(at, std::move(e));
            ++n;
        }
    }
    return n;
}

int AnimatorController::applyClearClipEvents(std::string_view clip) {
    int n = 0;
    for (AnimatorLayer& layer : data_.layers)
        for (AnimatorState& s : layer.states)
            if (s.clip == clip) {
                s.events.clear();
                ++n;
            }
    return n;
}

void AnimatorController::endFiring() {
    // Each call closes one level: from 2 to 1 the queue keeps waiting, from 1 to 0 it is applied.
    // The decrement stands first in the test so that it also happens when nothing is queued.
    if (--firingDepth_ > 0 || pending_.empty()) return;
    // Take the list first: an edit never fires callbacks, but keep the walk simple.
    std::vector<PendingEdit> edits;
    edits.swap(pending_);
    // The queued order matters: a clear followed by an add leaves the new event, the reverse
    // leaves none. The warning for a queued event that does not fit a state appears only now.
    for (const PendingEdit& p : edits) {
        if (p.clear)
            applyClearClipEvents(p.clip);
        else
            applyAddClipEvent(p.clip, p.event);
    }
}

}  // namespace engine
