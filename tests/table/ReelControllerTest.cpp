/*
 * Spins the slot's reels in a test scene and checks which symbol each stops on, from the bare
 * decision up to whole spins. CheckReel and PreLine are tried with tables of inputs; later tests
 * start a reel, ask for a stop after a delay and step frames until its turn is Stopped. The slot
 * controller is the shared state: reachGet and hitGet hold the draws, lineL, lineC and lineR the
 * reported symbols, with -1 for a reel yet to stop. Those three must be reset before each new
 * round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Random.h"
#include "tests/table/SlotTestScene.h"

namespace {

using miru::ReelController;
using Effect = miru::SlotController::SpecialReelEffect;
using slot_test::SlotTestScene;

constexpr int kSeek = ReelController::keepSeeking;
constexpr int kStop = ReelController::stopHere;

// reel1 and reel2 are the other reels' symbols, -1 while they still turn, and how many have
// stopped picks the rule. With one stopped, reachGet asks for a match and its absence for a
// difference. With two alike, hitGet makes that same choice, so candidate 1 against 0 and 0 seeks
// on when a hit is drawn.
TEST(ReelController, CheckReelDecidesByTheOtherReelsAndTheDraws) {
    struct Case {
        const char* name;
        int buf, reel1, reel2;
        bool reachGet, hitGet;
        int want;
    };
    const Case cases[] = {
        {"first reel stops at once", 1, -1, -1, false, false, kStop},
        {"first reel ignores the draws", 2, -1, -1, true, true, kStop},
        {"second, reach, candidate matches", 3, 3, -1, true, false, kStop},
        {"second, reach, candidate differs", 0, 3, -1, true, false, kSeek},
        {"second, reach, other side stopped", 2, -1, 2, true, false, kStop},
        {"second, no reach, candidate matches", 3, -1, 3, false, false, kSeek},
        {"second, no reach, candidate differs", 1, 3, -1, false, true, kStop},
        {"third, no pair: stops on anything", 0, 1, 3, false, false, kStop},
        {"third, no pair even with hit drawn", 1, 1, 3, true, true, kStop},
        {"third, pair, hit: matching", 0, 0, 0, true, true, kStop},
        {"third, pair, hit: not matching", 1, 0, 0, true, true, kSeek},
        {"third, pair, no hit: matching", 2, 2, 2, true, false, kSeek},
        {"third, pair, no hit: not matching", 3, 2, 2, true, false, kStop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReelController::CheckReel(c.buf, c.reel1, c.reel2, c.reachGet, c.hitGet), c.want);
    }
}

// The candidate is the next whole position: -1.2 lies between 1 and 2, so strip entry 2, a 3, is
// named. A whole position itself gives -1, as does anything from 0.75 past one. The strip wraps
// after 16 entries, so -15.5 names entry 0.
TEST(ReelController, CandidatesLeaveOutRestAndTheLastQuarter) {
    SlotTestScene t;
    t.game.step();
    ReelController& reel = *t.reels[0];
    struct Case {
        float y;
        int want;
    };
    // Strip: 0, 1, 3, 1, 0, 1, 0, 3, 0, 1, 2, 3, ...
    const Case cases[] = {
        {0.0f, -1},   {-0.1f, 1},  {-0.5f, 1},   {-0.74f, 1}, {-0.75f, -1}, {-0.9f, -1},
        {-1.0f, -1},  {-1.2f, 3},  {-1.76f, -1}, {-9.5f, 2},  {-10.5f, 3},  {-15.9f, -1},
        {-15.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y));
        reel.setY(c.y);
        EXPECT_EQ(reel.PreLine(), c.want);
    }
    // Line() answers at a whole position too; at -9.3 it names entry 10, a 2.
    reel.setY(0);
    EXPECT_EQ(reel.Line(), 0);
    reel.setY(-9.3f);
    EXPECT_EQ(reel.Line(), 2);
}

// Stops one reel with the slot idle: the other reels' symbols and the draws
// are set by hand. Answers the reported symbol.
int stopReel(SlotTestScene& t, int line, float after) {
    ReelController& reel = *t.reels[static_cast<size_t>(line)];
    reel.Reel_Move();
    reel.Reel_Stop(after);
    // Bounded, so that a reel that keeps seeking fails the test instead of hanging it.
    for (int i = 0; i < 2000 && reel.turn != ReelController::Stopped; ++i) t.game.step();
    EXPECT_EQ(reel.turn, ReelController::Stopped);
    const int reported = line == 0 ? t.slot->lineL : line == 1 ? t.slot->lineC : t.slot->lineR;
    EXPECT_EQ(reported, reel.decided) << "a reel must report the symbol it decided on";
    EXPECT_EQ(reel.y(), std::floor(reel.y())) << "a stopped reel snaps to a whole position";
    return reported;
}

TEST(ReelController, SecondAndThirdReelMakeOrAvoidThePairAndTheTriple) {
    SlotTestScene t;
    t.game.step();
    miru::SlotController& sc = *t.slot;
    // Delays grow from 0.2 s to about 1.64 s, which asks for stops at many places on the strip.
    // hitGet comes only with reachGet: 10 rounds want a triple, 10 a pair alone and 20 no pair.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const float after = 0.2f + 0.037f * static_cast<float>(round);
        sc.lineL = sc.lineC = sc.lineR = -1;
        sc.reachGet = round % 2 == 0;
        sc.hitGet = round % 4 == 0;
        const int first = stopReel(t, 0, after);
        const int second = stopReel(t, 1, after);
        if (sc.reachGet) {
            EXPECT_EQ(second, first);
        } else {
            EXPECT_NE(second, first);
        }
        // Without a reach the first two differ and CheckReel lets the third stop on anything, so
        // nothing is expected of it then.
        const int third = stopReel(t, 2, after);
        if (sc.reachGet && sc.hitGet) {
            EXPECT_EQ(third, first);
        }
        if (sc.reachGet && !sc.hitGet) {
            EXPECT_NE(third, first);
        }
    }
}

TEST(ReelController, ForcedEffectsStopOnTheirSymbol) {
    struct Case {
        Effect effect;
        int symbol;
    };
    const Case cases[] = {{Effect::ALL_COIN_ALWAYS, 0},
                          {Effect::ALL_CAPSULE_ALWAYS, 1},
                          {Effect::ALL_SEVEN_ALWAYS, 2},
                          {Effect::ALL_STONE_ALWAYS, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        SlotTestScene t;
        t.game.step();
        t.slot->specialReelEffect = c.effect;
        // Draws that would avoid the forced symbol make no difference.
        t.slot->reachGet = t.slot->hitGet = false;
        t.slot->lineL = t.slot->lineC = t.slot->lineR = -1;
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(stopReel(t, line, 0.3f + 0.5f * static_cast<float>(line)), c.symbol);
    }
}

// A slow phone or a hitch must never change a result: at any frame rate,
// with jittered frames, and even with a reel fast enough to pass a whole
// position in one step, the reported symbol is the decided one.
TEST(ReelController, ReportedSymbolIsTheDecidedOneAtAnyFrameTime) {
    struct Case {
        double fps;
        int speed;
    };
    // At speed 37 a frame of 1/30 s covers about 1.23 positions, so the last case can step over a
    // whole one.
    const Case cases[] = {{60, 10}, {30, 10}, {20, 10}, {30, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps, speed " + std::to_string(c.speed));
        SlotTestScene t(4242, c.speed);
        t.game.step();
        ReelController& reel = *t.reels[0];
        int wrong = 0;
        for (int i = 0; i < 200; ++i) {
            t.slot->lineL = t.slot->lineC = t.slot->lineR = -1;
            reel.Reel_Move();
            // At speed 10 a lap of 16 positions takes 1.6 s, so this spread of delays covers a
            // full lap.
            reel.Reel_Stop(engine::Random::Range(0.05f, 1.7f));
            for (int k = 0; k < 2000 && reel.turn != ReelController::Stopped; ++k)
                t.game.step(1, engine::Random::Range(0.6f, 1.4f) / c.fps);
            ASSERT_EQ(reel.turn, ReelController::Stopped);
            wrong += t.slot->lineL != reel.decided;
            EXPECT_EQ(reel.y(), std::floor(reel.y()));
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ReelController, StripJumpsBackAndTheReelPulses) {
    SlotTestScene t;
    t.game.step();
    ReelController& reel = *t.reels[0];
    int children = 0;
    for (engine::GameObject* o : reel.tmp_obj) children += o != nullptr;
    EXPECT_EQ(children, 0);  // no pictures in this scene
    reel.Reel_Move();
    float lowest = 0;
    for (int i = 0; i < 600; ++i) {
        t.game.step();
        lowest = std::min(lowest, reel.y());
    }
    // The 0.21 leaves room for one frame's overshoot past the end of the strip before it jumps
    // back.
    EXPECT_GT(lowest, -16.0f - 0.21f);
    t.game.stepSeconds(0.8);
    EXPECT_GT(reel.transform().localScale().x, 1.01f);
}

TEST(ReelController, ListensForLowMemoryOnlyWhileInAScene) {
    SlotTestScene t(4242, 10, true);
    engine::Device& device = t.game.engine().device();
    const std::size_t before = device.lowMemoryListeners();
    t.game.step();
    // One listener for each of the three reels, added during the first frame.
    EXPECT_EQ(device.lowMemoryListeners(), before + 3);
    t.audio->clips().get("rouletteSE");  // rendered, held by nothing
    const std::size_t cached = t.audio->clips().cachedClips();
    // The notice must drop the unheld clip yet keep those in use, so the cache shrinks without
    // emptying.
    device.notifyLowMemory();
    EXPECT_LT(t.audio->clips().cachedClips(), cached);
    EXPECT_NE(t.reels[0]->stopSE, nullptr);
    EXPECT_GT(t.audio->clips().cachedClips(), 0u) << "the clips the scene holds stay";
    t.game.engine().unloadScene("SlotRig");
    t.game.step();
    EXPECT_EQ(device.lowMemoryListeners(), before);
}

}  // namespace
