/*
 * Runs a four-phase blink clock and multiplies the eye parameters by the openness it gives. Each
 * drive looks up the parameter indices if the model data has changed, moves the clock, then
 * applies the result. Fully open eyes leave the model untouched.
 */
#include "platform/model2d/EyeBlink.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/model2d/Model2D.h"

namespace engine {

// Copies the settings alone: the clone starts with open eyes, draws its own wait and resolves its
// own indices.
EyeBlink::EyeBlink(const EyeBlink& o)
    : Cloneable(o),
      parameters(o.parameters),
      intervalMin(o.intervalMin),
      intervalMax(o.intervalMax),
      closingSeconds(o.closingSeconds),
      closedSeconds(o.closedSeconds),
      openingSeconds(o.openingSeconds) {}

void EyeBlink::drawWait() {
    wait_ = Random::Range(intervalMin, std::max(intervalMin, intervalMax));
    waitDrawn_ = true;
}

void EyeBlink::OnDisable() {
    // A blink cut short starts over as a wait, so re-enabling never opens on closed eyes.
    if (phase_ != Phase::Open) {
        phase_ = Phase::Open;
        elapsed_ = 0;
        drawWait();
    }
}

float EyeBlink::openness() const {
    switch (phase_) {
        case Phase::Open:
            return 1.0f;
        case Phase::Closing:
            return closingSeconds > 0 ? 1.0f - std::min(elapsed_ / closingSeconds, 1.0f) : 0.0f;
        case Phase::Closed:
            return 0.0f;
        case Phase::Opening:
            return openingSeconds > 0 ? std::min(elapsed_ / openingSeconds, 1.0f) : 1.0f;
    }
    return 1.0f;
}

void EyeBlink::advance(float dt) {
    if (!waitDrawn_) drawWait();
    // One frame may cross several phases (a long frame, or phases of no length).
    float left = dt;
    // The bound ends the loop when the waits and phases all have no length and `left` never runs
    // out; time still left after 8 steps is dropped.
    for (int guard = 0; guard < 8; ++guard) {
        if (phase_ == Phase::Open) {
            if (left < wait_) {
                wait_ -= left;
                return;
            }
            left -= wait_;
            wait_ = 0;
            phase_ = Phase::Closing;
            elapsed_ = 0;
            ++blinks_;
            continue;
        }
        const float length = phase_ == Phase::Closing  ? closingSeconds
                             : phase_ == Phase::Closed ? closedSeconds
                                                       : openingSeconds;
        if (elapsed_ + left < length) {
            elapsed_ += left;
            return;
        }
        // The time a phase does not need carries into the next: with closingSeconds 0.08, 0.06
        // elapsed and 0.05 left, 0.02 ends the closing and 0.03 goes on to the closed phase.
        left -= length - elapsed_;
        elapsed_ = 0;
        if (phase_ == Phase::Closing) {
            phase_ = Phase::Closed;
        } else if (phase_ == Phase::Closed) {
            phase_ = Phase::Opening;
        } else {
            phase_ = Phase::Open;
            drawWait();
        }
    }
}

void EyeBlink::drive(Model2D& model, float dt) {
    if (resolvedFor_ != &model.data()) {
        resolvedFor_ = &model.data();
        indices_.clear();
        for (const std::string& id : parameters) {
            const int i = model.parameterIndex(id);
            if (i < 0)
                LOG_WARN("EyeBlink: the model has no parameter ", id);
            else
                indices_.push_back(i);
        }
    }
    advance(std::max(dt, 0.0f));
    const float open = openness();
    if (open >= 1.0f) return;
    for (int i : indices_) model.multiplyParameterValue(i, open);
}

}  // namespace engine
