#pragma once
// A handle to a sequence: tweens, intervals and callbacks laid out on one
// timeline that plays, loops and is killed as a whole.
//
// Building. Each step is placed on the sequence's timeline when it is added:
//   Append       after everything added so far;
//   Join         at the same time as the step added just before it;
//   Insert(at)   at a given time;
//   Prepend      at the start, pushing everything else later;
//   AppendInterval / PrependInterval   empty time;
//   AppendCallback / InsertCallback    a call at a point of the timeline.
// A tween added to a sequence belongs to it: its own delay shifts it on the
// timeline, its loops are played inside its place (endless ones are played
// once), and it is no longer updated, paused or killed on its own. Killing a
// nested tween, or destroying its target, silences it: the sequence plays on
// without it. Steps can only be added before the sequence's first update.
//
// Playing. When one frame crosses several steps they all run, in timeline
// order. At one moment of the timeline the steps already under way move first
// (one that ends there completes), then what begins there, callbacks and
// steps, in the order they were added: a callback appended after a step runs
// once that step has completed and before the step appended after it starts,
// which reads its start value only then. Callbacks on the timeline run when
// the sequence plays forward over them (each loop again); a yo-yo loop playing
// back moves its tweens back but calls nothing.

#include <functional>

#include "platform/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(Tween tween);
    Sequence& Join(Tween tween);
    Sequence& Insert(float at, Tween tween);
    Sequence& Prepend(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);

private:
    friend class TweenManager;
    Sequence(TweenManager* manager, uint32_t index, uint32_t generation) : Tween(manager, index, generation) {}
};

}  // namespace engine
