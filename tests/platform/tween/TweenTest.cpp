/*
 * Checks tweens on a rig whose plain frame() moves the clock on by 0.25 s, so a one-second tween
 * ends on its fourth frame and its quarters fall on round values. A test makes tweens through the
 * rig's manager, advances frames, then reads a transform or a rig value. Callbacks made with
 * marker log their name with the clock time, so one comparison checks both order and moment. Tween
 * handles outlive their tweens, and tests ask them what became of the tween. Expected values
 * assume linear motion unless an ease is set.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/tween/TweenManager.h"
#include "tests/platform/tween/TweenRig.h"

namespace engine {
namespace {

using Strings = std::vector<std::string>;

// Allows 1e-5 on each component, because blended and rotated values pass through float rounding
// that exact equality would reject.
void expectVec(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Where a rotation takes the x axis: compares rotations without caring which
// of the two equal quaternions or Euler triples represents them.
Vec3 xAxis(const GameObject* o) { return o->transform().localRotation().rotate({1, 0, 0}); }

TEST(Tween, ValueFollowsTheClockAndCallbacksComeInOrder) {
    TweenRig r;
    int updates = 0;
    Tween t = r.tweens.LocalMoveX(r.a->transform(), 4, 1)
                  .OnStart(r.marker("start"))
                  .OnUpdate([&] { ++updates; })
                  .OnStepComplete(r.marker("step"))
                  .OnComplete(r.marker("complete"))
                  .OnKill(r.marker("kill"));
    for (float expected : {1.0f, 2.0f, 3.0f}) {
        r.frame();
        EXPECT_FLOAT_EQ(r.ax(), expected);
        EXPECT_TRUE(t.IsPlaying());
    }
    r.frame();
    EXPECT_FLOAT_EQ(r.ax(), 4);
    // The final frame counts as an update too, so four frames give four calls.
    EXPECT_EQ(updates, 4);
    // The start is logged with the first update at 0.25, not at creation. On the last frame the
    // step comes before the completion, and the kill comes last because a finished tween is killed
    // by default.
    EXPECT_EQ(r.log, (Strings{"start@0.25", "step@1.00", "complete@1.00", "kill@1.00"}));
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(r.tweens.activeCount(), 0u);
}

TEST(Tween, EveryKindReachesItsMiddleAndItsEnd) {
    // The functions take the rig as a parameter because the loop below builds a new one for each
    // case, so nothing left by one case reaches the next.
    struct Case {
        const char* name;
        std::function<void(TweenRig&)> make;
        std::function<void(TweenRig&)> half;
        std::function<void(TweenRig&)> end;
    };
    const Case cases[] = {
        {"Move in world space under a moved parent",
         [](TweenRig& r) {
             // The target is a world position: the child starts at world x 10 and goes to 12, so
             // the middle is 11. With the parent at 10, the end is local x 2.
             r.a->transform().setLocalPosition({10, 0, 0});
             GameObject& c = r.a->createChild("C");
             r.tweens.Move(c.transform(), {12, 2, 0}, 1);
         },
         [](TweenRig& r) { expectVec(r.a->child(0)->transform().position(), {11, 1, 0}); },
         [](TweenRig& r) { expectVec(r.a->child(0)->transform().localPosition(), {2, 2, 0}); }},
        {"LocalMove",
         [](TweenRig& r) { r.tweens.LocalMove(r.a->transform(), {2, 4, 6}, 1); },
         [](TweenRig& r) { expectVec(r.a->transform().localPosition(), {1, 2, 3}); },
         [](TweenRig& r) { expectVec(r.a->transform().localPosition(), {2, 4, 6}); }},
        {"axis moves of x and y run together on one position",
         [](TweenRig& r) {
             // Each tween may write only its own axis, or it would undo the other's work. Halfway,
             // x is between 5 and 9 at 7, y is between 0 and 2 at 1, and z keeps its 7.
             r.a->transform().setLocalPosition({5, 0, 7});
             r.tweens.LocalMoveY(r.a->transform(), 2, 1);
             r.tweens.LocalMoveX(r.a->transform(), 9, 1);
         },
         [](TweenRig& r) { expectVec(r.a->transform().localPosition(), {7, 1, 7}); },
         [](TweenRig& r) { expectVec(r.a->transform().localPosition(), {9, 2, 7}); }},
        {"uniform Scale",
         [](TweenRig& r) { r.tweens.Scale(r.a->transform(), 3.0f, 1); },
         [](TweenRig& r) { expectVec(r.a->transform().localScale(), {2, 2, 2}); },
         [](TweenRig& r) { expectVec(r.a->transform().localScale(), {3, 3, 3}); }},
        {"ScaleY",
         [](TweenRig& r) { r.tweens.ScaleY(r.a->transform(), 0, 1); },
         [](TweenRig& r) { expectVec(r.a->transform().localScale(), {1, 0.5f, 1}); },
         [](TweenRig& r) { expectVec(r.a->transform().localScale(), {1, 0, 1}); }},
        {"Euler rotation takes the short way across 0",
         [](TweenRig& r) {
             // From 350 to 30 is 40 degrees through 0, so the middle is 370, which is 10. Going
             // back the long way, 320 degrees, would pass 190 instead.
             r.a->transform().setLocalEulerAngles({0, 0, 350});
             r.tweens.LocalRotate(r.a->transform(), {0, 0, 30}, 1);
         },
         [](TweenRig& r) { expectVec(xAxis(r.a), Quat::euler({0, 0, 10}).rotate({1, 0, 0})); },
         [](TweenRig& r) { expectVec(xAxis(r.a), Quat::euler({0, 0, 30}).rotate({1, 0, 0})); }},
        {"Euler rotation beyond 360 turns the full way",
         [](TweenRig& r) { r.tweens.LocalRotate(r.a->transform(), {0, 0, -1080}, 1, RotateMode::FastBeyond360); },
         // Half of three turns is one and a half: facing backwards.
         [](TweenRig& r) { expectVec(xAxis(r.a), {-1, 0, 0}); },
         [](TweenRig& r) { expectVec(xAxis(r.a), {1, 0, 0}); }},
        {"quaternion rotation",
         [](TweenRig& r) {
             // A quarter turn about y takes x to -z. Halfway it is 45 degrees, which gives
             // sqrt(0.5) on both axes.
             r.tweens.LocalRotateQuaternion(r.a->transform(), Quat::axisAngle({0, 1, 0}, kPi / 2), 1);
         },
         [](TweenRig& r) { expectVec(xAxis(r.a), {std::sqrt(0.5f), 0, -std::sqrt(0.5f)}); },
         [](TweenRig& r) { expectVec(xAxis(r.a), {0, 0, -1}); }},
        {"float getter and setter",
         [](TweenRig& r) {
             r.value = 10;
             // The getter supplies the start, 10, so the middle on the way to 20 is 15.
             r.tweens.To([&r] { return r.value; }, [&r](float v) { r.value = v; }, 20.0f, 1);
         },
         [](TweenRig& r) { EXPECT_FLOAT_EQ(r.value, 15); },
         [](TweenRig& r) { EXPECT_FLOAT_EQ(r.value, 20); }},
        {"vector getter and setter",
         [](TweenRig& r) {
             r.tweens.To([&r] { return r.vec; }, [&r](Vec3 v) { r.vec = v; }, Vec3{2, -2, 4}, 1);
         },
         [](TweenRig& r) { expectVec(r.vec, {1, -1, 2}); },
         [](TweenRig& r) { expectVec(r.vec, {2, -2, 4}); }},
        {"colour",
         [](TweenRig& r) {
             // Alpha is blended like the other channels, from 1 to 0. The expected halves are
             // exact in binary, so plain equality is enough.
             r.color = {0, 0, 0, 1};
             r.tweens.To([&r] { return r.color; }, [&r](Color c) { r.color = c; }, Color{1, 0.5f, 0, 0}, 1);
         },
         [](TweenRig& r) { EXPECT_EQ(r.color, (Color{0.5f, 0.25f, 0, 0.5f})); },
         [](TweenRig& r) { EXPECT_EQ(r.color, (Color{1, 0.5f, 0, 0})); }},
        {"fade leaves the colour to whoever sets it",
         [](TweenRig& r) {
             r.color = {1, 1, 1, 1};
             r.tweens.Fade([&r] { return r.color; }, [&r](Color c) { r.color = c; }, 0, 1);
             // Set after the tween is made. The fade has to change alpha on the colour as it is at
             // that moment; writing back a colour saved at creation would return r to 1.
             r.color.r = 0.2f;
         },
         [](TweenRig& r) { EXPECT_EQ(r.color, (Color{0.2f, 1, 1, 0.5f})); },
         [](TweenRig& r) { EXPECT_EQ(r.color, (Color{0.2f, 1, 1, 0})); }},
        {"float value handed to a function",
         [](TweenRig& r) { r.tweens.Value(2, 4, 1, [&r](float v) { r.value = v; }); },
         [](TweenRig& r) { EXPECT_FLOAT_EQ(r.value, 3); },
         [](TweenRig& r) { EXPECT_FLOAT_EQ(r.value, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenRig r;
        c.make(r);
        r.frames(2);
        c.half(r);
        r.frames(2);
        c.end(r);
        // Four frames are the whole second, and by then the manager must have let go of the tween,
        // whatever its kind.
        EXPECT_EQ(r.tweens.activeCount(), 0u);
    }
}

TEST(Tween, JumpHopsAndLands) {
    TweenRig r;
    // Two hops in 1 s take 0.5 s each and rise by 2, while x goes evenly from 0 to 4 underneath
    // them.
    r.tweens.LocalJump(r.a->transform(), {4, 0, 0}, 2, 2, 1);
    r.frame();  // a quarter: the top of the first hop
    expectVec(r.a->transform().localPosition(), {1, 2, 0});
    r.frame();  // half: between the hops, on the ground
    expectVec(r.a->transform().localPosition(), {2, 0, 0});
    r.frames(2);
    expectVec(r.a->transform().localPosition(), {4, 0, 0});
}

TEST(Tween, CustomEaseByFunctionAndByCurve) {
    TweenRig r;
    r.tweens.LocalMoveX(r.a->transform(), 4, 1).SetEase([](float t) { return t * t; });
    r.tweens.LocalMoveX(r.b->transform(), 4, 1).SetEase(EaseCurve::Linear({{0, 0}, {0.5f, 1}, {1, 1}}));
    // Halfway, t * t is 0.25, which puts a at 1. The curve already reaches 1 at time 0.5 and stays
    // there, so b is at 4 with half its time left.
    r.frames(2);
    EXPECT_FLOAT_EQ(r.ax(), 1);
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().x, 4);
}

TEST(Tween, BuiltInEaseShapesTheMotion) {
    TweenRig r;
    r.tweens.LocalMoveX(r.a->transform(), 4, 1).SetEase(Ease::InExpo);
    r.tweens.LocalMoveX(r.b->transform(), 4, 1);  // the rig's default: linear
    r.frames(2);
    // InExpo is 2 to the power 10(t - 1), so t = 0.5 gives 2 to the power -5, or 0.03125.
    EXPECT_FLOAT_EQ(r.ax(), 4 * 0.03125f);
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().x, 2);
}

TEST(Tween, DelayWaitsAndStartValueIsReadWhenItEnds) {
    TweenRig r;
    Tween t = r.tweens.LocalMoveX(r.a->transform(), 4, 1).SetDelay(0.5f).OnStart(r.marker("start"));
    r.frame();
    EXPECT_FLOAT_EQ(r.ax(), 0);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_TRUE(r.log.empty());
    // Moved during the delay: the tween starts from here.
    r.a->transform().setLocalPosition({2, 0, 0});
    // The delay ends exactly on this frame, at 0.5. The start fires with no time yet spent on the
    // move, so x is still 2.
    r.frame();
    EXPECT_FLOAT_EQ(r.ax(), 2);
    EXPECT_EQ(r.log, Strings{"start@0.50"});
    // A quarter of the way from 2 to 4. A start read at creation would give 1 here.
    r.frame();
    EXPECT_FLOAT_EQ(r.ax(), 2.5f);
    // With true the delay is included: 0.5 + 1.
    EXPECT_FLOAT_EQ(t.Duration(true), 1.5f);
    r.frames(3);
    EXPECT_FLOAT_EQ(r.ax(), 4);
    EXPECT_FALSE(t.IsActive());
}

TEST(Tween, Loops) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        Ease ease;
        // Seconds on the clock, a multiple of 0.25 so that it falls on a frame.
        double at;
        float x;
        // Loops finished by that time, the last one included.
        int steps;
        bool active;
    };
    // A move of x from 0 to 4 over 1 s.
    const Case cases[] = {
        {"restart, in the second loop", 2, LoopType::Restart, Ease::Linear, 1.25, 1, 1, true},
        {"restart, at the end", 2, LoopType::Restart, Ease::Linear, 2.0, 4, 2, false},
        {"yoyo, coming back", 2, LoopType::Yoyo, Ease::Linear, 1.25, 3, 1, true},
        {"yoyo plays its curve backwards", 2, LoopType::Yoyo, Ease::InQuad, 1.25, 4 * 0.5625f, 1, true},
        {"yoyo, back at the start", 2, LoopType::Yoyo, Ease::Linear, 2.0, 0, 2, false},
        {"incremental, second loop goes on", 2, LoopType::Incremental, Ease::Linear, 1.25, 5, 1, true},
        {"incremental, at the end", 2, LoopType::Incremental, Ease::Linear, 2.0, 8, 2, false},
        {"endless restart", -1, LoopType::Restart, Ease::Linear, 3.5, 2, 3, true},
        {"endless yoyo", -1, LoopType::Yoyo, Ease::Linear, 10.25, 1, 10, true},
    };
    // In the InQuad case the second loop is 0.25 in and reads the curve at 1 - 0.25 = 0.75, which
    // is 0.5625. Easing first and turning back afterwards would give 1 - 0.0625, or x 3.75.
    // Incremental carries on from where the loop before ended, so at 1.25 it is at 4 + 1 = 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenRig r;
        int steps = 0, completes = 0;
        Tween t = r.tweens.LocalMoveX(r.a->transform(), 4, 1)
                      .SetLoops(c.loops, c.type)
                      .SetEase(c.ease)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
        // At 0.25 s a frame, 1.25 is 5 frames and 10.25 is 41.
        r.frames(static_cast<int>(std::lround(c.at / 0.25)));
        EXPECT_NEAR(r.ax(), c.x, 1e-5f);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(t.IsActive(), c.active);
        // Completion belongs to the whole tween, not to a loop: once when the last loop is over,
        // and not at all while the tween is still active.
        EXPECT_EQ(completes, c.active ? 0 : 1);
    }
}

TEST(Tween, OneLongFrameAnnouncesEveryLoopItCrosses) {
    TweenRig r;
    int steps = 0;
    r.tweens.LocalMoveX(r.a->transform(), 4, 1).SetLoops(3, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    // 2.5 s crosses the loop ends at 1 and 2 and stops halfway through the third loop, which a
    // yoyo plays forwards again.
    r.frame(2.5);
    EXPECT_EQ(steps, 2);
    EXPECT_FLOAT_EQ(r.ax(), 2);
    // This goes far past the end at 3 s, yet only the third step is left to announce. An odd
    // number of yoyo loops ends on the far side, at 4.
    r.frame(5);
    EXPECT_EQ(steps, 3);
    EXPECT_FLOAT_EQ(r.ax(), 4);
}

TEST(Tween, AnEndlessTweenFarBehindDropsItsBacklog) {
    TweenRig r;
    int steps = 0;
    r.tweens.LocalMoveX(r.a->transform(), 4, 1).SetLoops(-1).SetUpdate(UpdateMode::Unscaled).OnStepComplete([&] {
        ++steps;
    });
    r.frame(100000.25);  // a day in the background, in real time
    // About 100000 loops have gone by, but the callbacks stop at 100 so that one frame does not
    // have to run them all. The position still follows the full time: 0.25 into a loop, x is 1.
    EXPECT_EQ(steps, 100);
    EXPECT_FLOAT_EQ(r.ax(), 1);
}

TEST(Tween, RelativeAndFrom) {
    TweenRig r;
    r.a->transform().setLocalPosition({1, 0, 0});
    r.tweens.LocalMoveX(r.a->transform(), 2, 1).SetRelative().SetDelay(0.5f);
    r.frame();
    r.a->transform().setLocalPosition({3, 0, 0});  // the offset applies to the value at the start
    // Seven frames in all, 1.75 s, cover the 1.5 s of delay and move. The end is 3 + 2 = 5; an
    // offset from the value at creation would end at 3.
    r.frames(6);
    EXPECT_FLOAT_EQ(r.ax(), 5);

    // From: the given value shows at once and the current one is the end.
    r.b->transform().setLocalScale({1, 1, 1});
    r.tweens.Scale(r.b->transform(), 3.0f, 1).From();
    // No frame has run since the call, so From itself must have written the scale.
    expectVec(r.b->transform().localScale(), {3, 3, 3});
    r.frames(2);
    expectVec(r.b->transform().localScale(), {2, 2, 2});
    r.frames(2);
    expectVec(r.b->transform().localScale(), {1, 1, 1});

    // From, relative: an offset from the current value.
    r.tweens.LocalMoveX(r.a->transform(), -4, 1).From(true);
    // x was left at 5, so the tween starts from 5 - 4 = 1 and comes back to 5.
    EXPECT_FLOAT_EQ(r.ax(), 1);
    r.frames(4);
    EXPECT_FLOAT_EQ(r.ax(), 5);
}

TEST(Tween, ScaledTweenStandsStillAtTimeScaleZeroWhileUnscaledMoves) {
    TweenRig r;
    Tween scaled = r.tweens.LocalMoveX(r.a->transform(), 4, 1);
    r.tweens.LocalMoveX(r.b->transform(), 4, 1).SetUpdate(UpdateMode::Unscaled);
    bool called = false;
    r.tweens.DelayedCall(0.5f, [&] { called = true; });
    r.frame();
    // One frame has passed, so the scaled tween and the delayed call both have 0.25 s behind them
    // when time stops.
    r.engine().time().timeScale = 0;
    r.frames(2);
    EXPECT_FLOAT_EQ(r.ax(), 1);
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().x, 3);
    EXPECT_FALSE(called);
    // Standing still at time scale zero is not a pause: the tween still counts as playing.
    EXPECT_TRUE(scaled.IsPlaying());
    r.engine().time().timeScale = 1;
    // The delayed call reaches its 0.5 s only now, which shows that it runs on scaled time like
    // the tween.
    r.frame();
    EXPECT_FLOAT_EQ(r.ax(), 2);
    EXPECT_TRUE(called);
    r.frames(2);
    EXPECT_FLOAT_EQ(r.ax(), 4);
    EXPECT_FALSE(scaled.IsActive());
}

// Starts a tween and a scheduled call of the same length in its first Update.
class Starter : public Component {
public:
    TweenManager* tweens = nullptr;
    GameObject* target = nullptr;
    // The frames in which the two ended; 0 means not yet.
    uint64_t tweenDone = 0, callDone = 0;
    // Negative until it is taken, which works because x stays above zero in the test.
    float xInStartFrame = -1;
    Tween tween;

    void Awake() override {
        // Invoke refers to the operation by this name, so it has to be bound before the first
        // Update.
        bindOperation("Done", [this] { callDone = engine().time().frameCount; });
    }
    void Update() override {
        // A finished tween's handle is no longer active, so tweenDone is what keeps a second one
        // from being started.
        if (tween.IsActive() || tweenDone) return;
        tween = tweens->LocalMoveX(target->transform(), 1, 0.3f).OnComplete([this] {
            tweenDone = engine().time().frameCount;
        });
        Invoke("Done", 0.3);
    }
    void LateUpdate() override {
        // LateUpdate comes after Update, so the first value taken is from the very frame that made
        // the tween.
        if (xInStartFrame < 0 && tween.IsActive()) xInStartFrame = target->transform().localPosition().x;
    }
};

TEST(Tween, MadeInUpdateItShowsItsStartThatFrameAndEndsWithAScheduledCallOfItsLength) {
    TweenRig r;
    r.a->transform().setLocalPosition({0.5f, 0, 0});
    Starter& s = r.b->addComponent<Starter>();
    s.tweens = &r.tweens;
    s.target = r.a;
    // One second in all, well past the 0.3 s that both have to wait.
    r.frames(60, 1.0 / 60);
    EXPECT_FLOAT_EQ(s.xInStartFrame, 0.5f);
    EXPECT_NE(s.tweenDone, 0u);
    // 0.3 s is about 18 of these frames, so a different start or a different rounding of time
    // would put the two ends a frame apart.
    EXPECT_EQ(s.tweenDone, s.callDone);
    EXPECT_FLOAT_EQ(r.ax(), 1);
}

TEST(Tween, KillStopsWithoutCompletingAndOldHandlesNeverReachANewTween) {
    TweenRig r;
    Tween t1 = r.tweens.LocalMoveX(r.a->transform(), 4, 1).OnComplete(r.marker("c1")).OnKill(r.marker("k1"));
    Tween t2 = r.tweens.LocalMoveX(r.b->transform(), 4, 1).OnComplete(r.marker("c2")).OnKill(r.marker("k2"));
    r.frame();
    // A plain kill leaves x at 1 and calls only OnKill, which is why the log below has k1 but no
    // c1.
    t1.Kill();
    EXPECT_FALSE(t1.IsActive());
    EXPECT_FALSE(t1.IsPlaying());
    r.frame();
    EXPECT_FLOAT_EQ(r.ax(), 1);
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().x, 2);
    // Kill with complete: to the end, with the completion.
    t2.Kill(true);
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().x, 4);
    EXPECT_EQ(r.log, (Strings{"k1@0.25", "c2@0.50", "k2@0.50"}));

    // Both slots are recycled in the next pass; the new tweens take them.
    r.frame();
    const size_t capacity = r.tweens.capacity();
    Tween t3 = r.tweens.LocalMoveX(r.a->transform(), 0, 1);
    Tween t4 = r.tweens.LocalMoveX(r.b->transform(), 0, 1);
    // An unchanged capacity shows that no slots were added, so the old handles now point at slots
    // with new tweens in them.
    EXPECT_EQ(r.tweens.capacity(), capacity);
    t1.Kill();
    t2.Kill();
    t1.Pause();
    // If this reached t4, a delay of 5 s would keep it from arriving within the four frames below.
    t2.SetDelay(5);
    EXPECT_TRUE(t3.IsPlaying());
    EXPECT_TRUE(t4.IsPlaying());
    r.frames(4);
    EXPECT_FLOAT_EQ(r.ax(), 0);
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().x, 0);
    // A default handle belongs to no tween and can still be asked.
    EXPECT_EQ(Tween{}.IsActive(), false);
}

TEST(Tween, KilledFromItsOwnCallbacks) {
    TweenRig r;
    int updates = 0, kills = 0;
    // Declared before the tween so that the callback can capture it by reference. The callback
    // first runs in a frame, when the handle has been assigned.
    Tween self;
    self = r.tweens.LocalMoveX(r.a->transform(), 4, 1)
               .OnUpdate([&] {
                   if (++updates == 2) self.Kill();
               })
               .OnKill([&] { ++kills; })
               .OnComplete(r.marker("never"));
    // Completing from inside its own update ends it at once.
    Tween other;
    other = r.tweens.LocalMoveX(r.b->transform(), 4, 1)
                .OnUpdate([&] { other.Kill(true); })
                .OnComplete(r.marker("other"));
    r.frames(4);
    // The kill comes in the second update, at x 2, and the two frames that follow neither move a
    // nor call back again.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(kills, 1);
    EXPECT_FLOAT_EQ(r.ax(), 2);
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().x, 4);
    EXPECT_EQ(r.log, Strings{"other@0.25"});
}

TEST(Tween, KillTweensOfReachesOnlyThatObject) {
    TweenRig r;
    r.tweens.LocalMoveX(r.a->transform(), 4, 1);
    r.tweens.Scale(r.a->transform(), 2.0f, 1);
    // A getter and a setter do not tell the manager which object they serve. SetTarget does, and
    // makes this the third tween of a.
    r.tweens.To([&r] { return r.value; }, [&r](float v) { r.value = v; }, 4.0f, 1).SetTarget(*r.a);
    Tween onB = r.tweens.LocalMoveX(r.b->transform(), 4, 1);
    r.frame();
    // The result is the number of tweens killed.
    EXPECT_EQ(r.tweens.KillTweensOf(*r.a), 3);
    r.frame();
    EXPECT_FLOAT_EQ(r.ax(), 1);
    EXPECT_FLOAT_EQ(r.value, 1);
    EXPECT_TRUE(onB.IsPlaying());
    EXPECT_EQ(r.tweens.activeCount(), 1u);
    // With complete: sent to the end first.
    EXPECT_EQ(r.tweens.KillTweensOf(*r.b, true), 1);
    EXPECT_FLOAT_EQ(r.b->transform().localPosition().x, 4);
}

TEST(Tween, DestroyingTheTargetKillsItsTweensBeforeItIsFreed) {
    TweenRig r;
    GameObject& child = r.a->createChild("C");
    Tween move = r.tweens.LocalMoveX(child.transform(), 4, 1).OnKill(r.marker("move killed"));
    // A getter and setter into the object itself.
    Transform* ct = &child.transform();
    // The captured pointer would dangle once the child is freed. SetTarget ties the tween to the
    // child, so it dies first.
    Tween custom = r.tweens
                       .To([ct] { return ct->localScale(); }, [ct](Vec3 v) { ct->setLocalScale(v); }, Vec3{2, 2, 2}, 1)
                       .SetTarget(child)
                       .OnKill(r.marker("custom killed"));
    r.frame();
    r.engine().destroy(*r.a);  // the parent: its child goes with it at the end of the frame
    r.frame();
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(custom.IsActive());
    // Both are logged at 0.50 because destroy only marks the parent, and the objects go in the
    // frame that follows.
    EXPECT_EQ(r.log, (Strings{"move killed@0.50", "custom killed@0.50"}));
    r.frames(4);  // the sanitizer would catch any touch of the freed objects

    // Destroyed at once from inside its own tween's update.
    GameObject* b = r.b;
    Tween t = r.tweens.LocalMoveX(b->transform(), 4, 1).OnUpdate([&] { r.engine().destroyImmediate(*b); });
    // The first frame destroys b. The second would call back with a freed object if the tween were
    // still running.
    r.frames(2);
    EXPECT_FALSE(t.IsActive());
}

TEST(Tween, CreatedInsideACompletionCallbackItRunsFromThatMoment) {
    TweenRig r;
    Tween second;
    // Both tweens move the same x, so second starts from the 1 that first has just reached.
    Tween first = r.tweens.LocalMoveX(r.a->transform(), 1, 1).OnComplete([&] {
        second = r.tweens.LocalMoveX(r.a->transform(), 3, 1)
                     .OnStart(r.marker("second start"))
                     .OnComplete(r.marker("second done"));
    });
    r.frames(4);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    EXPECT_FLOAT_EQ(r.ax(), 1);  // made during the pass: it waits for the next one
    // A quarter of the way from 1 to 3.
    r.frame();
    EXPECT_FLOAT_EQ(r.ax(), 1.5f);
    r.frames(3);
    EXPECT_FLOAT_EQ(r.ax(), 3);
    // Its first update came with the next pass, with the time since its creation.
    EXPECT_EQ(r.log, (Strings{"second start@1.25", "second done@2.00"}));
}

TEST(Tween, PausePlayRestartComplete) {
    TweenRig r;
    Tween t = r.tweens.LocalMoveX(r.a->transform(), 4, 1).OnComplete(r.marker("complete"));
    r.frame();
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    r.frames(2);
    EXPECT_FLOAT_EQ(r.ax(), 1);
    t.Play();
    r.frame();
    EXPECT_FLOAT_EQ(r.ax(), 2);
    // Puts x back at the start at once, without waiting for a frame.
    t.Restart();
    EXPECT_FLOAT_EQ(r.ax(), 0);
    r.frame();
    EXPECT_FLOAT_EQ(r.ax(), 1);
    t.Complete();
    EXPECT_FLOAT_EQ(r.ax(), 4);
    EXPECT_FALSE(t.IsActive());
    // The clock ran on through the two paused frames, so five frames have passed by now.
    EXPECT_EQ(r.log, Strings{"complete@1.25"});

    // Endless loops cannot complete.
    Tween endless = r.tweens.LocalMoveX(r.b->transform(), 4, 1).SetLoops(-1);
    r.frame();
    // There is no last loop to jump to, so the call leaves the tween playing.
    endless.Complete();
    EXPECT_TRUE(endless.IsPlaying());

    // Without auto-kill it waits at its end and can play again.
    Tween kept = r.tweens.LocalMoveX(r.a->transform(), 0, 1).SetAutoKill(false);
    r.frames(4);
    EXPECT_TRUE(kept.IsActive());
    EXPECT_TRUE(kept.IsComplete());
    EXPECT_FALSE(kept.IsPlaying());
    EXPECT_FLOAT_EQ(r.ax(), 0);
    kept.Restart();
    // The start, 4, is kept from the first run. Reading it again would give 0, and the tween would
    // have nowhere to go.
    EXPECT_FLOAT_EQ(r.ax(), 4);
    r.frames(2);
    EXPECT_FLOAT_EQ(r.ax(), 2);
}

TEST(Tween, ShakeSwingsWithinItsStrengthComesBackToRestAndReplaysWithTheSeed) {
    auto run = [](std::vector<float>& xs) {
        TweenRig r;  // the rig seeds the random source
        r.a->transform().setLocalPosition({5, 1, 0});
        r.tweens.ShakePosition(r.a->transform(), 1, {0.5f, 0, 0}, 10, 0.5f);
        for (int i = 0; i < 60; ++i) {
            r.frame(1.0 / 60);
            xs.push_back(r.ax());
            // The strength, 0.5 on x and 0 on y, is a hard limit around the rest position, so y
            // must not move at all.
            EXPECT_LE(std::fabs(r.ax() - 5), 0.5f);
            EXPECT_FLOAT_EQ(r.a->transform().localPosition().y, 1);
        }
        // Sixty steps of 1/60 may add up to slightly less than 1 s, so one more makes sure that
        // the end is passed.
        r.frame(1.0 / 60);
        expectVec(r.a->transform().localPosition(), {5, 1, 0});
    };
    std::vector<float> first, second;
    run(first);
    run(second);
    EXPECT_EQ(first, second);
    float widest = 0;
    for (float x : first) widest = std::max(widest, std::fabs(x - 5));
    // A shake that never moved would pass the checks above, so this asks for a real swing.
    EXPECT_GT(widest, 0.2f);
}

}  // namespace
}  // namespace engine
