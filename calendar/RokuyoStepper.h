#pragma once
// Turning the calendar to a chosen day for the rokuyo items ("fude", "furin",
// "kokeshi", "sisimai"). The item user starts the routine on itself:
//
//   StartCoroutine(RokuyoStepper::RokuyoChange(scene(), 1.0f, RokuyoSystem::taian,
//                                              [this] { sc->nowItemUsing = false; }));
//
// Pages turn one by one, forward through the cycle, `delay` seconds of game
// time apart; only the page that reaches the target applies the day's effects.

#include <functional>

#include "platform/scene/Routine.h"

namespace engine {
class Scene;
}

namespace miru {

class RokuyoStepper {
public:
    /// Steps the calendar of the scene object "Rokuyo" until the day is
    /// `destIdx` (taken modulo 6), then calls `onSettled`: at once when the day
    /// already is the target. The routine belongs to whoever starts it, which
    /// must be a component of `scene` (the routine keeps the scene and its calendar).
    static engine::Routine RokuyoChange(engine::Scene& scene, float delay, int destIdx, std::function<void()> onSettled);
};

}  // namespace miru
