#pragma once
// The description of an animator controller: parameters, layers, states,
// transitions and clip events, all referring to each other by name. The JSON
// loader fills it, or code builds it; AnimatorController::create checks it and
// resolves the names once, so the animator never looks a name up per frame.

#include <string>
#include <utility>
#include <vector>

#include "platform/anim/AnimationEvent.h"

namespace engine {

enum class AnimatorParameterType { Trigger, Bool, Float, Int };

/// A named parameter and its value when the animator starts or is rebound.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    bool defaultBool = false;  ///< Bool only; a trigger always starts unset.
    float defaultFloat = 0.0f;
    int defaultInt = 0;

    static AnimatorParameter Trigger(std::string n) { return {std::move(n), AnimatorParameterType::Trigger}; }
    static AnimatorParameter Bool(std::string n, bool value = false) {
        return {std::move(n), AnimatorParameterType::Bool, value};
    }
    static AnimatorParameter Float(std::string n, float value = 0.0f) {
        return {std::move(n), AnimatorParameterType::Float, false, value};
    }
    static AnimatorParameter Int(std::string n, int value = 0) {
        return {std::move(n), AnimatorParameterType::Int, false, 0.0f, value};
    }
};

/// How a condition tests its parameter. Triggers take If; bools If (true) or
/// IfNot (false); floats Greater or Less; ints Greater, Less, Equals, NotEqual.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    /// Compared with a float or int parameter; an int condition needs a whole number.
    float threshold = 0.0f;

    int parameterIndex = -1;  ///< Filled by AnimatorController::create.

    static AnimatorCondition If(std::string p) { return {std::move(p), AnimatorConditionMode::If}; }
    static AnimatorCondition IfNot(std::string p) { return {std::move(p), AnimatorConditionMode::IfNot}; }
    static AnimatorCondition Greater(std::string p, float t) { return {std::move(p), AnimatorConditionMode::Greater, t}; }
    static AnimatorCondition Less(std::string p, float t) { return {std::move(p), AnimatorConditionMode::Less, t}; }
    static AnimatorCondition Equals(std::string p, int t) {
        return {std::move(p), AnimatorConditionMode::Equals, static_cast<float>(t)};
    }
    static AnimatorCondition NotEqual(std::string p, int t) {
        return {std::move(p), AnimatorConditionMode::NotEqual, static_cast<float>(t)};
    }
};

/// A transition to `destination` (a state of the same layer). It fires when all
/// its conditions hold and, with `hasExitTime`, once the source state has reached
/// `exitTime`. A transition needs at least a condition or an exit time.
struct AnimatorTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    /// Normalized time of the source. On a non-looping source the transition may
    /// fire from the moment the time reaches it; on a looping source only in the
    /// step that passes it (at exitTime, then once per loop at its fraction).
    float exitTime = 1.0f;
    /// Cross-fade length in seconds; 0 switches at once.
    float duration = 0.0f;
    /// Normalized time at which the destination starts.
    float offset = 0.0f;
    /// Any-state transitions only: whether the transition may restart the state
    /// the layer is already in. Off by default, so a held bool does not restart
    /// its state every frame.
    bool canTransitionToSelf = false;

    int destinationIndex = -1;  ///< Filled by AnimatorController::create.
};

/// A state plays one clip. `length` is the clip's length in seconds at speed 1;
/// the state's normalized time runs from 0 to 1 over length / speed seconds and
/// keeps counting past 1 (a looping state's whole part counts its loops).
struct AnimatorState {
    std::string name;
    std::string clip;  ///< Empty means the state's own name.
    float length = 1.0f;
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;
    /// Kept sorted by normalized time by the controller (stable, so events at one
    /// moment fire in the order they were given).
    std::vector<AnimationEvent> events;

    int nameHash = 0;  ///< Filled by AnimatorController::create.
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;       ///< Weight when the animator starts or is rebound.
    std::string defaultState;  ///< Empty means the first state.
    std::vector<AnimatorState> states;
    /// Checked before the current state's transitions, in order. They take no
    /// exit time.
    std::vector<AnimatorTransition> anyStateTransitions;

    int defaultStateIndex = -1;  ///< Filled by AnimatorController::create.
};

struct AnimatorControllerData {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
};

}  // namespace engine
