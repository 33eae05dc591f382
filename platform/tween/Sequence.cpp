/*
 * Each building step works out a place on the timeline and records it through the manager or
 * directly in the sequence's state. duration is where the next appended step goes, lastItemStart
 * where a joined one goes. Each step first looks up the state and asks the manager whether it may
 * be added; if not, it returns the sequence unchanged by its own code, so a chain of calls can go
 * on.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenState.h"

namespace engine {

using detail::kNoTween;
using detail::SequenceItem;
using detail::TweenState;

Sequence& Sequence::Append(Tween tween) {
    TweenState* s = state();
    if (!s || !manager_->adoptable(*s, index_, tween, "Append")) return *this;
    manager_->adopt(*s, index_, tween.index_, s->duration, false);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    TweenState* s = state();
    if (!s || !manager_->adoptable(*s, index_, tween, "Join")) return *this;
    manager_->adopt(*s, index_, tween.index_, s->lastItemStart, false);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween tween) {
    TweenState* s = state();
    if (!s || !manager_->adoptable(*s, index_, tween, "Insert")) return *this;
    manager_->adopt(*s, index_, tween.index_, detail::seconds(at), false);
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    TweenState* s = state();
    TweenState* c = s ? manager_->adoptable(*s, index_, tween, "Prepend") : nullptr;
    if (!c) return *this;
    // The existing steps are moved before the new one is adopted at 0, so that it is not pushed
    // along with them.
    manager_->shiftSequence(*s, c->fullLength());
    manager_->adopt(*s, index_, tween.index_, 0, true);
    return *this;
}

Sequence& Sequence::AppendInterval(float intervalSeconds) {
    TweenState* s = state();
    if (!s || !manager_->canBuild(*s, "AppendInterval")) return *this;
    // With a duration of 2, an interval of 1 makes a Join that follows start at 2 and an Append at
    // 3.
    s->lastItemStart = s->duration;
    s->duration += detail::seconds(intervalSeconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float intervalSeconds) {
    TweenState* s = state();
    if (!s || !manager_->canBuild(*s, "PrependInterval")) return *this;
    manager_->shiftSequence(*s, detail::seconds(intervalSeconds));
    s->lastItemStart = 0;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    TweenState* s = state();
    if (!s || !manager_->canBuild(*s, "AppendCallback")) return *this;
    // A callback has no tween and takes no time, so duration stays put and the next Append starts
    // at the same moment.
    s->items.push_back(SequenceItem{kNoTween, s->duration, 0, std::move(fn)});
    s->lastItemStart = s->duration;
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    TweenState* s = state();
    if (!s || !manager_->canBuild(*s, "InsertCallback")) return *this;
    const double time = detail::seconds(at);
    s->items.push_back(SequenceItem{kNoTween, time, 0, std::move(fn)});
    // A callback past the end lengthens the timeline: one at 5 in a sequence of 2 makes the
    // duration 5.
    s->duration = std::max(s->duration, time);
    s->lastItemStart = time;
    return *this;
}

}  // namespace engine
