/*
 * Checks how a Sequence plays its steps, by advancing a TweenRig frame by frame and comparing
 * positions, scales and a log of callbacks. Most tests build the sequence first, run a known
 * number of 0.25 s frames and then look at the result; steps have to be added before the first
 * frame, because a started sequence refuses more. The rig's default ease is linear, so expected
 * values are plain fractions of the way. Log entries carry the game clock at the end of the frame,
 * not the callback's place on the timeline.
 */
#include "platform/tween/Sequence.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tween/TweenManager.h"
#include "tests/platform/tween/TweenRig.h"

namespace engine {
namespace {

using Strings = std::vector<std::string>;

float ay(TweenRig& r) { return r.a->transform().localPosition().y; }
float bScale(TweenRig& r) { return r.b->transform().localScale().x; }

// A: x of a to 1 (0..1); B: scale of b to 2, joined (0..1); an interval
// (1..1.5); a callback at 1.5; C: y of a to 2 (1.5..2.5); a callback inserted at 0.25.
Sequence buildTimeline(TweenRig& r) {
    // The length is 1 + 0.5 + 0 + 1 = 2.5. The joined step and the inserted callback add nothing,
    // since both lie within time already covered.
    Sequence s = r.tweens.NewSequence();
    s.Append(r.tweens.LocalMoveX(r.a->transform(), 1, 1).OnStart(r.marker("A start")).OnComplete(r.marker("A done")))
        .Join(r.tweens.Scale(r.b->transform(), 2.0f, 1).OnComplete(r.marker("B done")))
        .AppendInterval(0.5f)
        .AppendCallback(r.marker("call"))
        .Append(r.tweens.LocalMoveY(r.a->transform(), 2, 1).OnStart(r.marker("C start")).OnComplete(r.marker("C done")))
        .InsertCallback(0.25f, r.marker("early"));
    s.OnComplete(r.marker("sequence done"));
    return s;
}

TEST(TweenSequence, StepsIntervalsAndCallbacksRunAtTheirTimesInOrder) {
    TweenRig r;
    Sequence s = buildTimeline(r);
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    EXPECT_EQ(r.tweens.activeCount(), 1u);  // the steps belong to the sequence
    // Time 0.5, half way through A and B: x is 0.5 and the scale is 1 + (2 - 1) * 0.5 = 1.5.
    r.frames(2);
    EXPECT_FLOAT_EQ(r.ax(), 0.5f);
    EXPECT_FLOAT_EQ(bScale(r), 1.5f);
    r.frames(3);  // 1.25: in the interval
    EXPECT_FLOAT_EQ(r.ax(), 1);
    EXPECT_FLOAT_EQ(bScale(r), 2);
    EXPECT_FLOAT_EQ(ay(r), 0);
    r.frames(3);  // 2.0
    EXPECT_FLOAT_EQ(ay(r), 1);
    r.frames(2);
    EXPECT_FLOAT_EQ(ay(r), 2);
    EXPECT_FALSE(s.IsActive());
    // A starts at 0 on the timeline but is first reached by the frame that ends at 0.25. It still
    // comes before "early", which lies at 0.25.
    EXPECT_EQ(r.log, (Strings{"A start@0.25", "early@0.25", "A done@1.00", "B done@1.00", "call@1.50",
                              "C start@1.50", "C done@2.50", "sequence done@2.50"}));
}

TEST(TweenSequence, OneLongFrameRunsEveryStepInTimelineOrder) {
    TweenRig r;
    buildTimeline(r);
    // One step of 3 s passes the whole 2.5 s timeline, so the order must come from the timeline
    // and every entry has the same clock time.
    r.frame(3);
    EXPECT_EQ(r.log, (Strings{"A start@3.00", "early@3.00", "A done@3.00", "B done@3.00", "call@3.00",
                              "C start@3.00", "C done@3.00", "sequence done@3.00"}));
    EXPECT_FLOAT_EQ(r.ax(), 1);
    EXPECT_FLOAT_EQ(ay(r), 2);
    EXPECT_FLOAT_EQ(bScale(r), 2);
}

TEST(TweenSequence, EachStepStartsFromWhereTheEarlierStepsLeftTheValue) {
    TweenRig r;
    Sequence s = r.tweens.NewSequence();
    s.Append(r.tweens.LocalMoveX(r.a->transform(), 5, 1))
        .Append(r.tweens.LocalMoveX(r.a->transform(), 0, 1))
        .Append(r.tweens.LocalMoveX(r.a->transform(), 3, 1).SetRelative());
    // Four frames per step: 0 to 5, then 5 to 0, then 3 further from the 0 that the second step
    // left.
    const float expected[] = {1.25f, 2.5f, 3.75f, 5, 3.75f, 2.5f, 1.25f, 0, 0.75f, 1.5f, 2.25f, 3};
    for (float x : expected) {
        r.frame();
        EXPECT_FLOAT_EQ(r.ax(), x) << "at " << r.now();
    }
    // Steps added out of timeline order: a step that has ended is left alone,
    // neither applied again nor told of updates.
    TweenRig o;
    int firstUpdates = 0;
    o.tweens.NewSequence()
        .Insert(1, o.tweens.LocalMoveX(o.a->transform(), 0, 1))
        .Insert(0, o.tweens.LocalMoveX(o.a->transform(), 4, 1).OnUpdate([&] { ++firstUpdates; }));
    // Time 1.5. The step inserted at 0 took x to 4 by 1.0 with four updates; the other, added
    // first but placed at 1, is half way from 4 to 0, hence 2.
    o.frames(6);
    EXPECT_FLOAT_EQ(o.ax(), 2);
    EXPECT_EQ(firstUpdates, 4);

    // The same in one frame: every step still reads its start when reached.
    TweenRig q;
    q.tweens.NewSequence()
        .Append(q.tweens.LocalMoveX(q.a->transform(), 5, 1))
        .Append(q.tweens.LocalMoveX(q.a->transform(), 3, 1).SetRelative());
    // The relative step must read its start after the first has reached 5, so it ends at 5 + 3 =
    // 8; a start read while building would give 3.
    q.frame(5);
    EXPECT_FLOAT_EQ(q.ax(), 8);
}

TEST(TweenSequence, InsertPrependAndPrependIntervalPlaceSteps) {
    TweenRig r;
    Sequence s = r.tweens.NewSequence();
    // Y 0..1; X appended after it; Prepend puts Y first; the inserted scale
    // is placed on the timeline as it stands; PrependInterval moves all on by 0.5.
    s.Append(r.tweens.LocalMoveX(r.a->transform(), 1, 1))
        .Prepend(r.tweens.LocalMoveY(r.a->transform(), 1, 1))
        .Insert(0.5f, r.tweens.Scale(r.b->transform(), 2.0f, 1))
        .PrependInterval(0.5f);
    // After all shifts Y runs 0.5..1.5, the scale 1..2 and X 1.5..2.5, so the length is 2.5.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    r.frames(4);  // 1.0
    EXPECT_FLOAT_EQ(ay(r), 0.5f);
    EXPECT_FLOAT_EQ(r.ax(), 0);
    // At 1.0 the scale step has only just been reached, so it still shows its start value.
    EXPECT_FLOAT_EQ(bScale(r), 1);
    r.frames(4);  // 2.0
    EXPECT_FLOAT_EQ(ay(r), 1);
    EXPECT_FLOAT_EQ(r.ax(), 0.5f);
    EXPECT_FLOAT_EQ(bScale(r), 2);
}

TEST(TweenSequence, AStepsOwnDelayShiftsItOnTheTimeline) {
    TweenRig r;
    Sequence s = r.tweens.NewSequence();
    s.Append(r.tweens.LocalMoveX(r.a->transform(), 1, 1).SetDelay(0.5f)).AppendCallback(r.marker("after"));
    // The delay counts towards the length: 0.5 + 1. The callback appended after it therefore lands
    // at 1.5.
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    // At 0.5 the delay has just run out and x has not moved yet.
    r.frames(2);
    EXPECT_FLOAT_EQ(r.ax(), 0);
    r.frames(4);
    EXPECT_FLOAT_EQ(r.ax(), 1);
    EXPECT_EQ(r.log, Strings{"after@1.50"});
}

TEST(TweenSequence, Loops) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        int frames;  // of 0.25 s
        float x;
        int starts, ends;  // calls of the callbacks at 0 and at the end
        int steps;
        bool active;
    };
    // The sequence: a callback, x of a to 4 over 1 s, a callback.
    const Case cases[] = {
        {"restart: from the top, the step from its start", 2, LoopType::Restart, 5, 1, 2, 1, 1, true},
        {"restart: both loops called back", 2, LoopType::Restart, 8, 4, 2, 2, 2, false},
        {"yoyo: plays back without calling", 2, LoopType::Yoyo, 5, 3, 1, 1, 1, true},
        {"yoyo: back at the start", 2, LoopType::Yoyo, 8, 0, 1, 1, 2, false},
        {"endless restart", -1, LoopType::Restart, 14, 2, 4, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case puts x back at 0 and the clock at 0.
        TweenRig r;
        int starts = 0, ends = 0, steps = 0;
        Sequence s = r.tweens.NewSequence();
        s.AppendCallback([&] { ++starts; })
            .Append(r.tweens.LocalMoveX(r.a->transform(), 4, 1))
            .AppendCallback([&] { ++ends; });
        // OnStepComplete counts finished loops, not the steps inside the sequence. Yoyo counts the
        // way back as a loop too, though the callbacks stay silent on it.
        s.SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        r.frames(c.frames);
        EXPECT_FLOAT_EQ(r.ax(), c.x);
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(s.IsActive(), c.active);
    }
}

TEST(TweenSequence, NestedSequenceRestartsWithItsParent) {
    TweenRig r;
    Sequence inner = r.tweens.NewSequence();
    inner.Append(r.tweens.LocalMoveX(r.a->transform(), 1, 1)).AppendCallback(r.marker("inner"));
    Sequence outer = r.tweens.NewSequence();
    outer.Append(r.tweens.LocalMoveY(r.a->transform(), 1, 1)).Append(inner).SetLoops(2);
    r.frames(10);  // 2.5: half way through the second loop's first step
    EXPECT_FLOAT_EQ(ay(r), 0.5f);
    // The new loop has put x back to its start, although the inner sequence is not due again until
    // 3.0.
    EXPECT_FLOAT_EQ(r.ax(), 0);
    r.frames(6);
    EXPECT_FLOAT_EQ(r.ax(), 1);
    // The inner callback sits at the end of each 2 s loop, so it must fire again in the second
    // one.
    EXPECT_EQ(r.log, (Strings{"inner@2.00", "inner@4.00"}));
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST(TweenSequence, CallbacksAtTheStartAndASequenceOfNoLength) {
    TweenRig r;
    // Nothing runs while building; the first frame calls both, and the sequence is then removed
    // instead of running again in later frames.
    r.tweens.NewSequence().AppendCallback(r.marker("zero")).OnComplete(r.marker("done"));
    r.frames(3);
    EXPECT_EQ(r.log, (Strings{"zero@0.25", "done@0.25"}));
    EXPECT_EQ(r.tweens.activeCount(), 0u);
}

TEST(TweenSequence, ADestroyedStepTargetIsSilencedAndTheRestPlaysOn) {
    TweenRig r;
    GameObject& c = r.a->createChild("C");
    Sequence s = r.tweens.NewSequence();
    s.Append(r.tweens.LocalMoveX(c.transform(), 1, 1).OnKill(r.marker("step killed")).OnComplete(r.marker("no")))
        .AppendCallback(r.marker("after"))
        .Append(r.tweens.LocalMoveX(r.b->transform(), 1, 1));
    s.OnComplete(r.marker("done"));
    r.frame();
    // Destroying the parent takes its child C along. The step's kill is logged by the next frame,
    // at 0.50.
    r.engine().destroy(*r.a);
    r.frames(7);
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().x, 1);
    // The dead step keeps its second on the timeline, so "after" still comes at 1.00 and b's move
    // ends at 2.00. The step's OnComplete must not run.
    EXPECT_EQ(r.log, (Strings{"step killed@0.50", "after@1.00", "done@2.00"}));
}

TEST(TweenSequence, KillingTheSequenceKillsItsSteps) {
    TweenRig r;
    Tween step = r.tweens.LocalMoveX(r.a->transform(), 4, 1).OnKill(r.marker("step killed"));
    Sequence s = r.tweens.NewSequence();
    s.Append(step).AppendCallback(r.marker("never")).OnKill(r.marker("sequence killed"));
    EXPECT_TRUE(step.IsActive());
    r.frame();
    EXPECT_TRUE(step.IsPlaying());
    // Kill calls the OnKill callbacks at once, steps before the sequence, and leaves x where the
    // one frame put it: 4 * 0.25 = 1.
    s.Kill();
    r.frames(4);
    EXPECT_FALSE(step.IsActive());
    EXPECT_FLOAT_EQ(r.ax(), 1);
    EXPECT_EQ(r.log, (Strings{"step killed@0.25", "sequence killed@0.25"}));

    // Killed from a step's own completion: nothing after it runs.
    Sequence t = r.tweens.NewSequence();
    // The lambda holds t by reference, so t has to outlive the frame that completes this step.
    t.Append(r.tweens.LocalMoveX(r.b->transform(), 1, 1).OnComplete([&] { t.Kill(); }))
        .AppendCallback(r.marker("never"))
        .Append(r.tweens.LocalMoveY(r.b->transform(), 1, 1));
    // The frame is long enough for every step, so only the kill can keep y at 0 and the log at its
    // two earlier entries.
    r.frame(5);
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().x, 1);
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().y, 0);
    EXPECT_EQ(r.log.size(), 2u);
}

TEST(TweenSequence, CompleteSendsEveryStepToItsEndWithItsCallbacks) {
    TweenRig r;
    Sequence s = buildTimeline(r);
    r.frame();
    // Only 0.25 s have played, yet all eight callbacks of the full timeline must have run. The
    // clock does not move, so the last one is logged at 0.25.
    s.Complete();
    EXPECT_FLOAT_EQ(r.ax(), 1);
    EXPECT_FLOAT_EQ(ay(r), 2);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(r.log.back(), "sequence done@0.25");
    EXPECT_EQ(r.log.size(), 8u);
}

TEST(TweenSequence, BuildingIsRefusedOnceItStarted) {
    TweenRig r;
    Sequence s = r.tweens.NewSequence();
    s.Append(r.tweens.LocalMoveX(r.a->transform(), 1, 1));
    r.frame();
    Tween late = r.tweens.LocalMoveX(r.b->transform(), 1, 1);
    // Both calls are ignored, so the length stays at 1 instead of growing to 5.
    s.Append(late).AppendInterval(3);
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    r.frame();
    // Refused, the tween plays on its own.
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().x, 0.25f);
    // A tween already in a sequence cannot go into another.
    Sequence other = r.tweens.NewSequence();
    Tween step = r.tweens.LocalMoveY(r.a->transform(), 1, 1);
    Sequence first = r.tweens.NewSequence();
    first.Append(step);
    // The step already belongs to first, so other stays empty and its length is 0.
    other.Append(step);
    EXPECT_FLOAT_EQ(other.Duration(), 0);
}

TEST(TweenSequence, UnscaledSequencePlaysWhileTheGameIsPaused) {
    TweenRig r;
    Sequence s = r.tweens.NewSequence();
    s.Append(r.tweens.LocalMoveX(r.a->transform(), 1, 1)).AppendCallback(r.marker("done"));
    s.SetUpdate(UpdateMode::Unscaled);
    // Scaled time now stands still, and only the unscaled frame time, 4 * 0.25 = 1, can carry the
    // sequence to its end.
    r.engine().time().timeScale = 0;
    r.frames(4);
    EXPECT_FLOAT_EQ(r.ax(), 1);
    // The log uses the scaled clock, which never left 0.
    EXPECT_EQ(r.log, Strings{"done@0.00"});
}

}  // namespace
}  // namespace engine
