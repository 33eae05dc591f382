/*
 * Advances the animator in LateUpdate and passes each animation event on to its game object as a
 * message, with the event's three parameters packed into one argument.
 */
#include "platform/anim/AnimatorComponent.h"

#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace engine {

void AnimatorComponent::Awake() {
    SetEventCallback([this](const AnimationEvent& e) {
        OperationArg arg;
        arg.text = e.stringParameter;
        arg.number = e.floatParameter;
        arg.integer = e.intParameter;
        // Zero means nothing took the message; that is counted and logged, and playback goes on.
        if (gameObject().sendMessage(e.functionName, arg) == 0) {
            ++unhandled_;
            LOG_WARN("animation event ", e.functionName, " has no operation on ", gameObject().path());
        }
    });
}

void AnimatorComponent::LateUpdate() {
    const Time& t = engine().time();
    Animator::Update(GetUpdateMode() == AnimatorUpdateMode::Unscaled ? t.unscaledDeltaTime : t.deltaTime);
}

}  // namespace engine
