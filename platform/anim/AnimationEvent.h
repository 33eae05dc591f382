#pragma once
// An animation event: a named operation of the animated object, called when a
// state's clip passes a moment. The animator only reports the event; the owner
// routes it to the operation.

#include <string>
#include <utility>

namespace engine {

/// The one optional argument of an animation event.
enum class AnimationEventArgument { None, String, Float, Int };

/// One event of a state's clip.
struct AnimationEvent {
    /// Name of the operation to call on the animated object.
    std::string functionName;
    /// Where the event falls: a normalized time of the clip in [0, 1], or seconds
    /// of the clip in [0, length] when `timeInSeconds` is set.
    float time = 0.0f;
    bool timeInSeconds = false;
    /// The argument, of the kind `argument` names; the other fields stay unused.
    AnimationEventArgument argument = AnimationEventArgument::None;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;

    /// Filled by the controller: `time` as a normalized time of the state, and
    /// `Animator::StringToHash(functionName)`, so the owner can route by number.
    float normalizedTime = 0.0f;
    int functionHash = 0;

    /// Shorthands for code that builds controllers.
    static AnimationEvent At(float normalized, std::string function) {
        AnimationEvent e;
        e.functionName = std::move(function);
        e.time = normalized;
        return e;
    }
    static AnimationEvent AtSeconds(float seconds, std::string function) {
        AnimationEvent e = At(seconds, std::move(function));
        e.timeInSeconds = true;
        return e;
    }
    AnimationEvent& withString(std::string value) {
        argument = AnimationEventArgument::String;
        stringParameter = std::move(value);
        return *this;
    }
    AnimationEvent& withFloat(float value) {
        argument = AnimationEventArgument::Float;
        floatParameter = value;
        return *this;
    }
    AnimationEvent& withInt(int value) {
        argument = AnimationEventArgument::Int;
        intParameter = value;
        return *this;
    }
};

}  // namespace engine
