/*
 * Turns calls on a small handle into reads and edits of the pooled record behind it. A method
 * first resolves the record through state(), and a null result makes it a no-op or a false or zero
 * answer, so setters can be chained on a dead handle. Callbacks and plain settings are field
 * writes that the manager picks up later, while killing, completing and restarting go to the
 * manager by slot index. Time is held as an origin on the tween's clock, so resuming and changing
 * clocks come down to moving that origin.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenState.h"

namespace engine {

using detail::kNoTween;
using detail::TweenState;

TweenState* Tween::state() const { return manager_ ? manager_->resolve(index_, generation_) : nullptr; }

Tween& Tween::SetEase(Ease ease) {
    if (TweenState* s = state()) {
        s->ease = ease;
        s->easeParamsSet = false;
        // easeValue() asks the custom curve first, so one left in place would hide the ease chosen
        // here.
        s->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (TweenState* s = state()) {
        s->ease = ease;
        s->easeParamsSet = true;
        s->easeParam = overshootOrAmplitude;
        s->easePeriod = period;
        s->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
    // A non-empty curve takes precedence over the ease; an empty function lets the stored ease
    // apply again.
    if (TweenState* s = state()) s->customEase = std::move(curve);
    return *this;
}

Tween& Tween::SetEase(const EaseCurve& curve) {
    if (TweenState* s = state()) s->customEase = [curve](float t) { return curve.Evaluate(t); };
    return *this;
}

Tween& Tween::SetDelay(float delaySeconds) {
    TweenState* s = state();
    if (!s) return *this;
    // A sequence records a child's full length, delay included, when it takes the child in, so a
    // later change would put its timeline out of step.
    if (s->parent != kNoTween || s->started) {
        LOG_WARN("SetDelay: the delay of a started tween or of one inside a sequence cannot change");
        return *this;
    }
    s->delay = detail::seconds(delaySeconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    TweenState* s = state();
    if (!s) return *this;
    if (s->parent != kNoTween) {
        LOG_WARN("SetLoops: the loops of a tween inside a sequence cannot change");
        return *this;
    }
    // Any negative count becomes -1 and 0 becomes 1, so SetLoops(-5) is endless and SetLoops(0)
    // plays once.
    s->loops = loops < 0 ? -1 : std::max(1, loops);
    s->loopType = type;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenState* s = state()) {
        if (s->started) {
            LOG_WARN("SetRelative: the tween has already started");
        } else {
            s->relative = relative;
        }
    }
    return *this;
}

Tween& Tween::From(bool relative) {
    if (TweenState* s = state()) manager_->applyFrom(*s, relative);
    return *this;
}

Tween& Tween::SetUpdate(UpdateMode mode) {
    TweenState* s = state();
    // With origin 8 on a clock at 10, two seconds have played; if the new clock reads 50, the
    // origin becomes 48. A paused tween needs no shift, because Play() works out its origin
    // afresh.
    if (!s || s->updateMode == mode) return *this;
    // The time played so far carries over to the other clock.
    if (s->parent == kNoTween && !s->paused)
        s->origin = manager_->clock(mode) - (manager_->clock(s->updateMode) - s->origin);
    s->updateMode = mode;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (TweenState* s = state()) s->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(GameObject& target) {
    if (TweenState* s = state()) s->target = &target;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    if (TweenState* s = state()) s->onStart = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenState* s = state()) s->onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (TweenState* s = state()) s->onStepComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (TweenState* s = state()) s->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
    if (TweenState* s = state()) s->onKill = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    TweenState* s = state();
    if (!s) return;
    if (s->parent != kNoTween) {
        // Its item stays on the timeline, so the later steps keep their times.
        manager_->mute(index_);
        return;
    }
    if (complete && s->loops >= 0) manager_->complete(index_);
    manager_->kill(index_);
}

void Tween::Complete() {
    if (TweenState* s = state()) {
        if (s->parent != kNoTween) {
            LOG_WARN("Complete: a tween inside a sequence completes with its sequence");
            return;
        }
        manager_->complete(index_);
    }
}

void Tween::Pause() {
    if (TweenState* s = state(); s && s->parent == kNoTween) s->paused = true;
}

void Tween::Play() {
    TweenState* s = state();
    if (!s || s->parent != kNoTween || !s->paused) return;
    s->paused = false;
    // Resumes from the last applied position: at 1.5 seconds on a clock reading 20, the origin
    // becomes 18.5.
    s->origin = manager_->clock(s->updateMode) - s->position;
}

void Tween::TogglePause() {
    if (TweenState* s = state()) {
        if (s->paused) {
            Play();
        } else {
            Pause();
        }
    }
}

void Tween::Restart() {
    if (state()) manager_->restart(index_);
}

bool Tween::IsActive() const { return state() != nullptr; }

bool Tween::IsPlaying() const {
    const TweenState* s = state();
    if (!s || s->completed) return false;
    if (s->parent == kNoTween) return !s->paused;
    // Inside a sequence: while its place on the timeline is being played.
    const TweenState& parent = manager_->at(s->parent);
    // Asks the parent through a handle with its current generation, so nested sequences are
    // followed up to the top one.
    Tween up(manager_, s->parent, parent.generation);
    return s->started && up.IsPlaying();
}

bool Tween::IsComplete() const {
    const TweenState* s = state();
    return s && s->completed;
}

float Tween::Elapsed() const {
    const TweenState* s = state();
    // A step rewound by its sequence holds position -1 until it is played again, which reads here
    // as 0.
    return s ? static_cast<float>(std::max(0.0, s->position)) : 0.0f;
}

float Tween::Duration(bool includeLoops) const {
    const TweenState* s = state();
    if (!s) return 0;
    if (!includeLoops) return static_cast<float>(s->duration);
    return s->loops < 0 ? -1.0f : static_cast<float>(s->fullLength());
}

int Tween::CompletedLoops() const {
    const TweenState* s = state();
    return s ? s->completedLoops : 0;
}

}  // namespace engine
