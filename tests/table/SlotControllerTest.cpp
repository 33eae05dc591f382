/*
 * Drives a slot machine on a test table and checks its states, payouts, captions, sounds and
 * music, with shorter tests for the gate that throws items and for the indicators that slide in.
 * Tests build a SlotTestScene, set the slot's public fields to force or rule out a result, then
 * step frames until a state is reached or a time limit runs out. The wait helpers stop quietly at
 * that limit, so what they waited for is checked afterwards. The first step runs the slot's start,
 * so references and defaults the start reads go in before it, and drawn values are overridden
 * after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Check.h"
#include "table/IndicatorAnimation.h"
#include "tests/table/SlotTestScene.h"

namespace {

using miru::ItemFromGate;
using miru::SlotController;
using Effect = SlotController::SpecialReelEffect;
using State = SlotController::State;
using slot_test::SlotTestScene;

// The time loops add this once per step, so it has to equal the time one game.step() advances;
// otherwise their limits in seconds would be wrong.
constexpr double kFrame = testing_support::TestGame::kFrame;

// Starts the scene and makes spins short: the reels are asked to stop 0.2 s apart.
void open(SlotTestScene& t) {
    // This first frame draws nowReachRate and nowHitRate. A test that wants its own rates sets
    // them after open(), or the draw would replace them.
    t.game.step();
    t.slot->reelStopTime = 0.2f;
}

// Runs frames until the current spin has been paid (all reels stopped and the
// state moved on), at most `seconds`.
bool untilPaid(SlotTestScene& t, double seconds = 30) {
    for (double s = 0; s < seconds; s += kFrame) {
        t.game.step();
        // Both halves are needed. A new spin puts stopline_len back to 0, so 3 means this spin's
        // reels have stopped, and leaving the two playing states means the result has been dealt
        // with.
        if (t.slot->stopline_len >= 3 && t.slot->state != State::Playing && t.slot->state != State::PlayingReach)
            return true;
    }
    // A timeout is only an answer here, not a test failure, so callers wrap the call in
    // ASSERT_TRUE.
    return false;
}

// Runs frames until `done` holds, at most `seconds`; answers the seconds taken.
template <typename F>
double until(SlotTestScene& t, F done, double seconds) {
    // `done` is asked before each step, so a condition that already holds costs no frame and gives
    // 0. A timeout gives about `seconds`, which a late success could give as well; tests that
    // depend on the outcome check the condition again.
    double s = 0;
    for (; s < seconds && !done(); s += kFrame) t.game.step();
    return s;
}

// Start adds a draw of 0 to 0.1 to each default rate, and the background is on when the two
// results together reach 1.0. Several seeds are run so that the bounds are tried with different
// draws.
TEST(SlotController, StartDrawsTheVisitRatesAndShowsTheLuckyBackground) {
    struct Case {
        float reach, hit;
        bool white;
    };
    // The sums before the draws are 0.85, 1.0 and 0.95, and the draws add 0 to 0.2. Only the
    // second case is sure to reach 1.0; the others can fall on either side, so `white` is false
    // there without meaning that the background stays off.
    const Case cases[] = {{0.5f, 0.35f, false}, {0.6f, 0.4f, true}, {0.55f, 0.4f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reach);
        for (uint64_t seed : {1u, 2u, 3u, 4u}) {
            SlotTestScene t(seed);
            t.pts->defaultReachRate = c.reach;
            t.pts->defaultHitRate = c.hit;
            // The background has to be attached before the step below, because that step draws the
            // rates and switches it.
            engine::GameObject& white = t.scene->createObject("WhiteBG");
            t.slot->whiteBG = &white;
            t.game.step();
            EXPECT_GE(t.slot->nowReachRate, c.reach);
            // The small extra allows for float rounding when a draw lands at the top of its range.
            EXPECT_LE(t.slot->nowReachRate, c.reach + 0.1f + 1e-6f);
            EXPECT_GE(t.slot->nowHitRate, c.hit);
            EXPECT_LE(t.slot->nowHitRate, c.hit + 0.1f + 1e-6f);
            if (c.white) {
                EXPECT_TRUE(white.activeSelf());
            }
            // This holds for every case: whatever was drawn, the background must agree with the
            // sum of the two rates.
            EXPECT_EQ(white.activeSelf(), t.slot->nowReachRate + t.slot->nowHitRate >= 1.0f);
            EXPECT_EQ(t.slot->state, State::Start);
        }
    }
}

// Rates of 0 and 1 leave nothing to chance, so both flags follow from the case alone.
TEST(SlotController, PlayDrawsReachAndHitAndCountsForcedEffects) {
    struct Case {
        const char* name;
        Effect effect;
        float reachRate, hitRate;
        bool reach, hit;
        int remainingAfter;  // of 3
    };
    // A hit needs a reach first: the first row has a hit rate of 1 and still gives no hit.
    // REACH_ALWAYS settles only the reach and leaves the hit to its rate, while the other two
    // forced effects settle both.
    const Case cases[] = {
        {"no reach", Effect::NONE, 0.0f, 1.0f, false, false, 3},
        {"reach, no hit", Effect::NONE, 1.0f, 0.0f, true, false, 3},
        {"reach and hit", Effect::NONE, 1.0f, 1.0f, true, true, 3},
        {"reach forced, hit still drawn", Effect::REACH_ALWAYS, 0.0f, 0.0f, true, false, 2},
        {"hit forced", Effect::HIT_ALWAYS, 0.0f, 0.0f, true, true, 2},
        {"stones forced", Effect::ALL_STONE_ALWAYS, 0.0f, 0.0f, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotTestScene t;
        open(t);
        t.slot->nowReachRate = c.reachRate;
        t.slot->nowHitRate = c.hitRate;
        t.slot->specialReelEffect = c.effect;
        t.slot->specialReelEffectRemaining = 3;
        t.slot->Play();
        EXPECT_EQ(t.slot->state, State::Playing);
        EXPECT_EQ(t.slot->reachGet, c.reach);
        EXPECT_EQ(t.slot->hitGet, c.hit);
        // The count goes down when the spin starts, not when it pays, and only if an effect is
        // set: NONE leaves it at 3.
        EXPECT_EQ(t.slot->specialReelEffectRemaining, c.remainingAfter);
        EXPECT_EQ(t.slot->stopline_len, 0);
        for (auto* reel : t.reels) EXPECT_EQ(reel->turn, miru::ReelController::Turning);
    }
}

TEST(SlotController, ForcedCapsulesPayThreeTimesThenTheEffectEnds) {
    SlotTestScene t;
    open(t);
    t.slot->specialReelEffect = Effect::ALL_CAPSULE_ALWAYS;
    t.slot->specialReelEffectRemaining = 3;
    // The spin started by hand and two restarts from stock make three spins, the same number as
    // the effect's count, so stock and effect run out together.
    t.slot->stock = 2;
    t.slot->Play();
    for (int spin = 0; spin < 3; ++spin) {
        SCOPED_TRACE(spin);
        ASSERT_TRUE(untilPaid(t));
        EXPECT_EQ(t.slot->lineL, SlotController::symbolCapsule);
        EXPECT_EQ(t.slot->lineC, SlotController::symbolCapsule);
        EXPECT_EQ(t.slot->lineR, SlotController::symbolCapsule);
        // After spins 0, 1 and 2 the count is 2, 1 and 0. The effect itself goes back to NONE with
        // the last of them, or later spins would be forced too.
        EXPECT_EQ(t.slot->specialReelEffectRemaining, 2 - spin);
        EXPECT_EQ(t.slot->specialReelEffect, spin < 2 ? Effect::ALL_CAPSULE_ALWAYS : Effect::NONE);
        EXPECT_EQ(t.slot->slotBonusText->text(), "+1 Capsule!");
        ASSERT_EQ(t.slot->gateEvents().size(), 1u);
        EXPECT_FLOAT_EQ(t.slot->gateEvents()[0].second, 0.7f);
        const size_t before = t.spawned();
        // 0.75 s is past the throw at 0.7 s but short of the restart at about 1 s, so the Wait
        // state can still be seen below.
        t.game.stepSeconds(0.75);
        EXPECT_GE(t.spawned(), before + 1) << "the gate throws the capsule 0.7 s into its opening";
        if (spin < 2) {
            EXPECT_EQ(t.slot->state, State::Wait);
            until(t, [&] { return t.slot->state == State::Playing; }, 2);
            EXPECT_EQ(t.slot->state, State::Playing) << "a restart from stock follows 1 s later";
        }
    }
    EXPECT_EQ(t.slot->state, State::Stay);
    EXPECT_EQ(t.slot->stock, 0);
}

TEST(SlotController, CoinHitDropsBonusCoinsAndShowsTheCaption) {
    struct Case {
        const char* name;
        bool tomobiki, coin2;
        int coinRate;
        int coins;
        const char* caption;
    };
    // The caption gives the value and not the number of pieces: 15 coins at rate 10 read +150, and
    // 30 coins worth 2 each read +60. Only the day changes the number dropped, from 15 to 30.
    const Case cases[] = {
        {"plain", false, false, 1, 15, "+15 Coins!"},
        {"tomobiki", true, false, 1, 30, "+30 Coins!"},
        {"high rate", false, false, 10, 15, "+150 Coins!"},
        {"value-2 coins on tomobiki", true, true, 1, 30, "+60 Coins!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotTestScene t;
        open(t);
        miru::RokuyoSystem::rokuyo = c.tomobiki ? miru::RokuyoSystem::tomobiki : miru::RokuyoSystem::sensyo;
        t.pts->coinRate = c.coinRate;
        t.slot->isCoin2 = c.coin2;
        t.slot->specialReelEffect = Effect::ALL_COIN_ALWAYS;
        t.slot->specialReelEffectRemaining = 1;
        t.slot->Play();
        ASSERT_TRUE(untilPaid(t));
        EXPECT_EQ(t.slot->slotBonusText->text(), c.caption);
        EXPECT_TRUE(t.slot->slotBonusTextObj->activeSelf());
        const size_t before = t.spawned();
        t.game.stepSeconds(0.95);
        EXPECT_EQ(t.spawned(), before) << "the coins start 1 s after the result";
        // Coins come 0.1 s apart, so 15 take about 1.5 s and 30 about 3 s. The extra 0.2 s covers
        // the 0.05 s still left of the first second's wait and the rounding to frames.
        t.game.stepSeconds(0.1 * c.coins + 0.2);
        const char* tmpl = c.coin2 ? "Coin2" : "Coin";
        EXPECT_EQ(t.pool->spawnedCount(tmpl), static_cast<size_t>(c.coins));
        EXPECT_EQ(t.slot->bonusCoinRemain, 0);
        t.game.stepSeconds(3);
        EXPECT_FALSE(t.slot->slotBonusTextObj->activeSelf()) << "the caption goes after 3 s";
        EXPECT_FALSE(t.slot->bonusAnimation);
    }
}

TEST(SlotController, BonusCoinsComeOneEveryTenthOfASecond) {
    SlotTestScene t;
    open(t);
    t.slot->bonusCoinRemain = 10;
    t.game.stepSeconds(0.5);
    // One coin either way is allowed, since the count at exactly 0.5 s depends on how the tenths
    // fall on frames.
    EXPECT_NEAR(static_cast<double>(t.spawned()), 5.0, 1.0);
    t.game.stepSeconds(1.0);
    // Ten coins need about 1 s and 1.5 s have passed, so an exact count also shows that the drop
    // ends when nothing remains.
    EXPECT_EQ(t.spawned(), 10u);
}

TEST(SlotController, OnlyAPairOfSevensGivesTheTenSecondReach) {
    struct Case {
        Effect effect;
        bool reach;
    };
    // Both effects put a matching pair on the first two reels, so only the symbol can make the
    // difference.
    const Case cases[] = {{Effect::ALL_SEVEN_ALWAYS, true}, {Effect::ALL_COIN_ALWAYS, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        SlotTestScene t;
        open(t);
        t.slot->specialReelEffect = c.effect;
        t.slot->specialReelEffectRemaining = 1;
        t.slot->Play();
        until(t, [&] { return t.slot->stopline_len == 2; }, 30);
        ASSERT_EQ(t.slot->stopline_len, 2);
        // The wait above ends in the frame that counts the second reel; one more step lets the
        // slot judge the pair and change its state.
        t.game.step();
        EXPECT_EQ(t.slot->state == State::PlayingReach, c.reach);
        EXPECT_EQ(t.slot->reachTextObj->activeSelf(), c.reach);
        // The time runs from one frame after the second reel stopped. A reach holds the last reel
        // for at least 10 s, while any other pair lets it stop within 3 s.
        const double third = until(t, [&] { return t.slot->stopline_len == 3; }, 30);
        if (c.reach) {
            EXPECT_GE(third, 10.0);
        } else {
            EXPECT_LT(third, 3.0);
        }
    }
}

TEST(SlotController, ReachWithoutHitShowsAPairAndNoTriple) {
    SlotTestScene t;
    open(t);
    t.slot->nowReachRate = 1;
    t.slot->nowHitRate = 0;
    t.slot->Play();
    ASSERT_TRUE(untilPaid(t));
    EXPECT_EQ(t.slot->state, State::Stay);
    // ReachCheck answers -1 when the line holds no pair, so any other answer confirms the reach
    // that was drawn.
    EXPECT_NE(t.slot->ReachCheck(), -1);
    EXPECT_FALSE(t.slot->lineL == t.slot->lineC && t.slot->lineC == t.slot->lineR);
}

// Three sevens forced, `stock` in stock: runs to the big-win mode.
void toBigWin(SlotTestScene& t, int stock) {
    open(t);
    t.slot->stock = stock;
    t.slot->specialReelEffect = Effect::ALL_SEVEN_ALWAYS;
    t.slot->specialReelEffectRemaining = 1;
    t.slot->Play();
    // Atari lasts a single step, so this must stop in the frame where it appears. The limit has to
    // leave room for the reach, which alone takes 10 s or more.
    until(t, [&] { return t.slot->state == State::Atari; }, 40);
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore look
    // at HasFatalFailure() before they go on with a slot that never got to the big win.
    ASSERT_EQ(t.slot->state, State::Atari);
    EXPECT_EQ(t.slot->stock, stock) << "three sevens leave the stock alone";
    t.game.step();
    EXPECT_EQ(t.slot->state, State::Atari_Wait);
    EXPECT_TRUE(t.fanfare->isPlaying());
    until(t, [&] { return t.slot->state == State::Atari_Music_Wait; }, 10);
    ASSERT_EQ(t.slot->state, State::Atari_Music_Wait);
    // The coin effect is already set before the mode begins, so that the mode's spins pay coins.
    EXPECT_EQ(t.slot->specialReelEffect, Effect::ALL_COIN_ALWAYS);
    until(t, [&] { return t.slot->isOoAtari; }, 2);
    ASSERT_TRUE(t.slot->isOoAtari);
    EXPECT_EQ(t.slot->state, State::Playing);
    t.game.step();
    // The frame time comes off before the rest is shown: 101 s shows 01:40.
    const float shown = t.pts->ooatariTime - static_cast<float>(kFrame);
    // The fixed text is used only for a mode of 101 s. Tests that shorten ooatariTime compare with
    // TimerText, which has its own test below.
    EXPECT_EQ(t.slot->atarityuText->text(), t.pts->ooatariTime == 101.0f ? "01:40" : SlotController::TimerText(shown));
    EXPECT_TRUE(t.slot->atarityu->activeSelf());
}

TEST(SlotController, BigWinFreezesTheStockAndPaysCoinsUntilTheTimerEnds) {
    struct Case {
        int stock, frozen;
    };
    // The mode holds the stock it began with, but at least 1: 4 stays 4, and 0 becomes 1, so a win
    // with no stock still leaves a spin for afterwards.
    const Case cases[] = {{4, 4}, {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stock);
        SlotTestScene t;
        toBigWin(t, c.stock);
        if (HasFatalFailure()) return;
        int coinHits = 0;
        bool wasWait = false;
        // The loop has to end while the mode still runs, because the total set after it is read
        // when the mode closes.
        for (double s = 0; s < 95; s += kFrame) {
            t.game.step();
            // Held every frame; a restart from stock, due after the frame's
            // update, takes one off until the next frame puts it back.
            EXPECT_GE(t.slot->stock, c.frozen - 1);
            EXPECT_LE(t.slot->stock, c.frozen);
            const bool wait = t.slot->state == State::Wait;
            // Wait lasts many frames, so only the change into it counts as a hit.
            if (wait && !wasWait) ++coinHits;
            wasWait = wait;
            if (wait) {
                EXPECT_EQ(t.slot->lineL, SlotController::symbolCoin);
            }
        }
        EXPECT_GT(coinHits, 10);
        // A planted figure shows that the closing screen takes its total from this counter.
        t.slot->atariTotalCount = 77;
        until(t, [&] { return !t.slot->isOoAtari; }, 10);
        EXPECT_FALSE(t.slot->isOoAtari);
        EXPECT_EQ(t.slot->stock, c.frozen);
        EXPECT_FALSE(t.slot->atarityu->activeSelf());
        EXPECT_TRUE(t.slot->AtariAfterCanvas->activeSelf());
        EXPECT_EQ(t.slot->atariAfterTotalText->text(), "+77");
        EXPECT_EQ(t.slot->specialReelEffect, Effect::NONE);
        t.game.stepSeconds(6.1);
        EXPECT_FALSE(t.slot->AtariAfterCanvas->activeSelf());
        // Afterwards the frozen stock is used up spin by spin.
        t.slot->nowReachRate = 0;
        // The limit of ten rounds ends the loop even if the stock stops falling; the checks after
        // it then fail instead of the test hanging.
        for (int i = 0; i < 10 && t.slot->stock > 0; ++i) until(t, [&] { return t.idle(); }, 30);
        EXPECT_EQ(t.slot->stock, 0);
        EXPECT_EQ(t.slot->state, State::Stay);
    }
}

TEST(SlotController, SureRouletteWaitsForItsEndAndThenRestarts) {
    SlotTestScene t;
    t.pts->isRoulette = true;
    t.pts->ooatariTime = 8;
    toBigWin(t, 2);
    if (HasFatalFailure()) return;
    // No rouletteProbability is set in this test, so it is this promise that has to bring the
    // roulette when the 8 s are over.
    t.slot->RouletteKakuteiAdd(1);
    EXPECT_TRUE(t.slot->isRouletteKakutei);
    until(t, [&] { return t.slot->state == State::ROULETTE_WAIT; }, 12);
    ASSERT_EQ(t.slot->state, State::ROULETTE_WAIT);
    EXPECT_FALSE(t.slot->isRouletteKakutei) << "the promise is used up";
    EXPECT_FALSE(t.slot->rouletteKakuteiMarker->activeSelf());
    // Called by hand in place of a timed restart. During the roulette it only sets
    // slotWaitByRoulette and takes nothing; the spin is made up when the roulette ends, and that
    // is when the stock goes from 2 to 1.
    t.slot->ReStart();
    EXPECT_TRUE(t.slot->slotWaitByRoulette);
    EXPECT_EQ(t.slot->stock, 2) << "a restart during the roulette only waits";
    t.game.stepSeconds(4.8);
    EXPECT_EQ(t.slot->state, State::ROULETTE_WAIT);
    EXPECT_FALSE(t.slot->rouletteCanvas->activeSelf());
    // The roulette runs its phases (about 35 s) before the slot goes on.
    until(t, [&] { return t.slot->state != State::ROULETTE_WAIT; }, 60);
    EXPECT_EQ(t.slot->state, State::Playing) << "the waiting restart runs when the roulette ends";
    EXPECT_FALSE(t.slot->slotWaitByRoulette);
    EXPECT_FALSE(t.slot->rouletteCanvas->activeSelf());
    EXPECT_EQ(t.roulette->rouletteStatus, miru::RouletteManager::RouletteStatus::BEFORE_START);
    EXPECT_EQ(t.slot->stock, 1);
}

TEST(SlotController, RouletteKakuteiAddShowsTheMarkerAndTheCountFromTwo) {
    SlotTestScene t;
    open(t);
    struct Case {
        int add;
        bool sure, marker, count;
        const char* text;
    };
    // The rows share one scene and build on each other, so their order matters: the count runs 1,
    // 2, 3, 1, 0, and a further -1 must leave everything off. The text is not rewritten while the
    // number is hidden, which is why "3" stays to the end.
    const Case cases[] = {{1, true, true, false, ""},
                          {1, true, true, true, "2"},
                          {1, true, true, true, "3"},
                          {-2, true, true, false, "3"},
                          {-1, false, false, false, "3"},
                          {-1, false, false, false, "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(t.slot->rouletteKakuteiRemain);
        t.slot->RouletteKakuteiAdd(c.add);
        EXPECT_EQ(t.slot->isRouletteKakutei, c.sure);
        EXPECT_EQ(t.slot->rouletteKakuteiMarker->activeSelf(), c.marker);
        EXPECT_EQ(t.slot->rouletteKakuteiCountObj->activeSelf(), c.count);
        EXPECT_EQ(t.slot->rouletteKakuteiCount->text(), c.text);
    }
}

TEST(SlotController, ChanceLampIsDrawnOncePerStretchAndMakesAReach) {
    SlotTestScene t;
    open(t);
    SlotController& sc = *t.slot;
    for (int s = 1; s <= 10; ++s) {
        sc.stock = s;
        sc.UpdateStock();
        // No lamp is drawn up to a stock of 6. Past that, one of the lanterns 0 to 5 is picked, so
        // the lamp lies below the stock at that moment and is reached on the way down.
        if (s <= 6) {
            EXPECT_EQ(sc.chanceTyotinIdx, -1);
        }
    }
    const int idx = sc.chanceTyotinIdx;
    ASSERT_GE(idx, 0);
    ASSERT_LT(idx, 6);
    EXPECT_EQ(t.lanterns[static_cast<size_t>(idx)]->color(), (engine::Color{1, 0.1f, 0, 1}));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.lanterns[static_cast<size_t>(i)]->IsKeywordEnabled("_EMISSION"), true);

    // Down to the lamp's index: the lamp turns white and the spin then is a reach.
    sc.nowReachRate = 0;
    // With a lamp at 3, the stock is set to 4 and ReStart takes one, leaving 3. That equals the
    // lamp's index, so the spin is a reach although the rate is 0, lantern 3 goes out and turns
    // white, and lanterns 0 to 2 stay lit.
    sc.stock = idx + 1;
    sc.UpdateStock();
    sc.ReStart();
    EXPECT_EQ(sc.stock, idx);
    EXPECT_TRUE(sc.reachGet);
    EXPECT_EQ(sc.chanceTyotinIdx, -1);
    EXPECT_FALSE(sc.isChanceNow);
    EXPECT_EQ(t.lanterns[static_cast<size_t>(idx)]->color(), engine::Color::white());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(t.lanterns[static_cast<size_t>(i)]->IsKeywordEnabled("_EMISSION"), i < idx);

    // Climbing again within the same stretch draws no new lamp (a lamp at 0
    // used the last stock: that stretch is over).
    if (idx > 0) {
        for (int s = idx; s <= 10; ++s) {
            sc.stock = s;
            sc.UpdateStock();
        }
        EXPECT_EQ(sc.chanceTyotinIdx, -1);
    }
    // After the stock ran out, a new stretch draws again.
    sc.stock = 0;
    sc.UpdateStock();
    EXPECT_FALSE(sc.isLampUpdate);
    // Seven is the lowest stock that draws a lamp, as the first climb gave none up to 6.
    for (int s = 1; s <= 7; ++s) {
        sc.stock = s;
        sc.UpdateStock();
    }
    EXPECT_NE(sc.chanceTyotinIdx, -1);
}

TEST(SlotController, LuckyChanceHaltsTheSlot) {
    SlotTestScene t;
    open(t);
    t.slot->bonusCoinRemain = 5;
    t.slot->atarityuTimeRemaining = 50;
    // Five coins take about half a second, so a slot that kept running would have thrown them all
    // in the second stepped below.
    miru::LuckyChance::ls = miru::LuckyChance::LuckyState::PLAY;
    t.game.stepSeconds(1);
    EXPECT_EQ(t.slot->bonusCoinRemain, 5);
    EXPECT_FLOAT_EQ(t.slot->atarityuTimeRemaining, 50);
    miru::LuckyChance::ls = miru::LuckyChance::LuckyState::STOP;
    t.game.stepSeconds(1);
    EXPECT_EQ(t.slot->bonusCoinRemain, 0);
    EXPECT_LT(t.slot->atarityuTimeRemaining, 50);
}

TEST(SlotController, CaptionGlowSwingsBetweenItsBounds) {
    SlotTestScene t;
    open(t);
    t.slot->bonusAnimation = true;
    // From its start below the range the glow first climbs in.
    for (int i = 0; i < 30; ++i) t.slot->FixedUpdate();
    // Both start outside the range the glow can take, so the first reading replaces them.
    float lo = 10, hi = -10;
    for (int i = 0; i < 200; ++i) {
        t.slot->FixedUpdate();
        const float g = t.bonusGlow.GetFloat("_GlowInner");
        lo = std::min(lo, g);
        hi = std::max(hi, g);
    }
    // It turns once past a bound, so it overshoots by at most one unit.
    EXPECT_LE(lo, 0.0f);
    EXPECT_GE(lo, -0.1f - 1e-4f);
    EXPECT_GE(hi, 1.0f);
    EXPECT_LE(hi, 1.1f + 1e-4f);
    t.slot->reachAnimation = true;
    float angle = 0;
    bool wrapped = false;
    for (int i = 0; i < 100; ++i) {
        t.slot->FixedUpdate();
        // An angle smaller than the one before means it passed a full turn and began again;
        // 6.2831855 is that turn in radians, which it must stay below.
        wrapped = wrapped || t.slot->reachAnimationAngle < angle;
        angle = t.slot->reachAnimationAngle;
        EXPECT_LT(angle, 6.2831855f);
    }
    EXPECT_TRUE(wrapped);
}

// A scene that leaves out a reference the slot uses unasked gets a reported
// fault and a slot that stays still, not a crash at the first payout.
TEST(SlotController, AMissingReferenceTurnsTheSlotOffAtStart) {
    struct Case {
        const char* name;
        void (*unset)(SlotTestScene&);
    };
    // The reach effect is found by its name and not through a field, so renaming the object is
    // what takes it away.
    const Case cases[] = {
        {"centre reel", [](SlotTestScene& t) { t.slot->rc[1] = nullptr; }},
        {"roulette", [](SlotTestScene& t) { t.slot->rouletteManager = nullptr; }},
        {"big-win total", [](SlotTestScene& t) { t.slot->atariAfterTotalText = nullptr; }},
        {"reach effect", [](SlotTestScene& t) { t.scene->find("ReachEffect")->setName("Elsewhere"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotTestScene t;
        // The reference has to go before the first step, since that is when the slot looks for
        // what it needs.
        c.unset(t);
        // Each case adds a fault, so only the growth by exactly one is compared, not the total.
        const int faults = engine::checkFailures();
        t.game.step();
        EXPECT_EQ(engine::checkFailures(), faults + 1);
        EXPECT_FALSE(t.slot->enabled());
        // Play on a slot that was turned off must do nothing: the state stays at Start and no spin
        // is counted.
        t.slot->Play();
        EXPECT_EQ(t.slot->state, State::Start);
        EXPECT_EQ(t.slot->stats.spins, 0);
    }
}

TEST(SlotController, TimerTextShowsMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Parts of a second are cut, not rounded: 100.98 counts as 100 s, which is 1 minute and 40
    // seconds, and 59.99 stays below the minute. A time just under zero must still read 00:00.
    const Case cases[] = {{100.98f, "01:40"}, {60.0f, "01:00"}, {59.99f, "00:59"}, {0.5f, "00:00"}, {-0.2f, "00:00"}};
    for (const Case& c : cases) EXPECT_EQ(SlotController::TimerText(c.seconds), c.text) << c.seconds;
}

TEST(ItemFromGate, CapsuleRarityFollowsTheDraw) {
    SlotTestScene t;
    for (int roll = 0; roll < 11; ++roll) {
        SCOPED_TRACE(roll);
        // Of the eleven rolls, 0 to 5 give the first capsule, 6 to 8 the second, and 9 and 10 the
        // third.
        engine::GameObject* want = roll <= 5 ? t.capsules[0] : roll <= 8 ? t.capsules[1] : t.capsules[2];
        EXPECT_EQ(t.gate->CapsuleFor(roll), want);
    }
}

TEST(ItemFromGate, ThrowsStonesAndCapsulesOnly) {
    SlotTestScene t;
    t.game.step();
    t.gate->OnItemFromGate(ItemFromGate::ItemType::Stone);
    EXPECT_EQ(t.pool->spawnedCount("Stone"), 1u);
    // The gate ignores these two types, so the total stays at the one stone thrown above.
    t.gate->OnItemFromGate(ItemFromGate::ItemType::Coin5);
    t.gate->OnItemFromGate(ItemFromGate::ItemType::BigCoin);
    EXPECT_EQ(t.spawned(), 1u);
}

TEST(IndicatorAnimation, WaitsOffScreenThenSlidesIn) {
    SlotTestScene t;
    engine::GameObject& coin = t.scene->createObject("CoinCount");
    engine::GameObject& kick = t.scene->createObject("KickButton");
    engine::GameObject& slotBox = t.scene->createObject("Slot");
    coin.transform().setLocalPosition({100, 5, 0});
    kick.transform().setLocalPosition({-100, 5, 0});
    auto& ia = t.scene->createObject("IndicatorAnimation").addComponent<miru::IndicatorAnimation>();
    ia.coinCount = &coin;
    ia.kickButton = &kick;
    ia.slot = &slotBox;
    // The first step takes the places set above as the targets to come back to, then moves the
    // objects 450 units aside: the coin count from 100 to -350, the button from -100 to 350.
    // Placing them later would leave the slide with other targets.
    t.game.step();
    EXPECT_FLOAT_EQ(coin.transform().localPosition().x, 100 - 450);
    EXPECT_FLOAT_EQ(coin.transform().localPosition().z, 1);
    EXPECT_FLOAT_EQ(kick.transform().localPosition().x, -100 + 450);
    EXPECT_FLOAT_EQ(slotBox.transform().localScale().x, 0);
    // Nothing slides in until this call, which reaches its handler by name, so the text has to
    // match that name.
    ia.callOperation("OnMiruAnimationComplete");
    t.game.stepSeconds(1.7);
    EXPECT_NEAR(coin.transform().localPosition().x, 100, 1e-3);
    EXPECT_NEAR(kick.transform().localPosition().x, -100, 1e-3);
    EXPECT_NEAR(slotBox.transform().localScale().x, 2.5f, 1e-3);
}

}  // namespace

namespace {

TEST(SlotController, CapsuleAndStoneHitsThrowFromTheGates) {
    struct Case {
        const char* name;
        Effect effect;
        bool tomobiki;
        const char* caption;
        std::vector<float> times;
        const char* piece;
    };
    // Tomobiki doubles the items, and the second follows the first by 0.3 s. Capsule rows name no
    // piece, because which capsule comes out depends on the rarity roll.
    const Case cases[] = {
        {"capsule", Effect::ALL_CAPSULE_ALWAYS, false, "+1 Capsule!", {0.7f}, nullptr},
        {"capsules on tomobiki", Effect::ALL_CAPSULE_ALWAYS, true, "+2 Capsules!", {0.7f, 1.0f}, nullptr},
        {"stone", Effect::ALL_STONE_ALWAYS, false, "+1 Stones", {0.7f}, "Stone"},
        {"stones on tomobiki", Effect::ALL_STONE_ALWAYS, true, "+2 Stones", {0.7f, 1.0f}, "Stone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotTestScene t;
        open(t);
        miru::RokuyoSystem::rokuyo = c.tomobiki ? miru::RokuyoSystem::tomobiki : miru::RokuyoSystem::sensyo;
        t.slot->specialReelEffect = c.effect;
        t.slot->specialReelEffectRemaining = 1;
        t.slot->Play();
        ASSERT_TRUE(untilPaid(t));
        EXPECT_EQ(t.slot->state, State::Stay);
        EXPECT_EQ(t.slot->slotBonusText->text(), c.caption);
        ASSERT_EQ(t.slot->gateEvents().size(), c.times.size());
        for (size_t i = 0; i < c.times.size(); ++i) EXPECT_FLOAT_EQ(t.slot->gateEvents()[i].second, c.times[i]);
        const size_t before = t.spawned();
        // 1.1 s is just past the second throw at 1.0 s, so both items are out by then.
        t.game.stepSeconds(1.1);
        // Akadama can appear in the same stretch without coming from these gate events, so they
        // are added to the expected number.
        EXPECT_EQ(t.spawned() - before, c.times.size() + t.pool->spawnedCount("Akadama"));
        if (c.piece) {
            EXPECT_EQ(t.pool->spawnedCount(c.piece), c.times.size());
        }
        // Either of two reactions will do, and the pair differs between stones and capsules.
        const bool reacted = c.effect == Effect::ALL_STONE_ALWAYS ? t.neko->saw("Nakanaka") || t.neko->saw("Chance")
                                                                  : t.neko->saw("SayuPyon") || t.neko->saw("Nakanaka");
        EXPECT_TRUE(reacted);
    }
}

TEST(SlotController, SlotSoundsAndMiruFollowTheSpin) {
    SlotTestScene t(4242, 10, true);
    open(t);
    t.slot->specialReelEffect = Effect::ALL_SEVEN_ALWAYS;
    t.slot->specialReelEffectRemaining = 1;
    t.slot->Play();
    until(t, [&] { return t.slot->state == State::PlayingReach; }, 20);
    // takeSounds hands over what was heard since its last call. This list therefore holds the
    // first two reel stops, and the one taken after the win holds only the third.
    std::vector<std::string> sounds = t.takeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "reelStopSE"), 2);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "reachSE"), 1);
    EXPECT_TRUE(t.neko->saw("OatariNextTrigger"));
    until(t, [&] { return t.slot->state == State::Atari_Wait; }, 20);
    sounds = t.takeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "reelStopSE"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "atariSE"), 1);
    EXPECT_TRUE(t.neko->saw("Yatta"));
}

TEST(SlotController, TableMusicFollowsTheReachAndTheBigWin) {
    SlotTestScene t(4242, 10, true);
    // A mode of 5 s ends well within the limits below, and with the roulette off the table's own
    // music comes back as soon as it is over.
    t.pts->ooatariTime = 5;
    t.pts->isRoulette = false;
    open(t);
    EXPECT_EQ(t.music_playing(), "music0");
    t.slot->specialReelEffect = Effect::ALL_SEVEN_ALWAYS;
    t.slot->specialReelEffectRemaining = 1;
    t.slot->Play();
    until(t, [&] { return t.slot->state == State::PlayingReach; }, 20);
    EXPECT_EQ(t.music_playing(), "reachBGM");
    t.music->OnMusicChange(1);  // waits for the normal music
    EXPECT_EQ(t.music_playing(), "reachBGM");
    until(t, [&] { return t.slot->state == State::Atari_Wait; }, 20);
    EXPECT_EQ(t.music_playing(), "") << "the fanfare plays alone";
    until(t, [&] { return t.slot->isOoAtari; }, 15);
    EXPECT_EQ(t.music_playing(), "atariBGM");
    until(t, [&] { return !t.slot->isOoAtari; }, 15);
    EXPECT_EQ(t.music_playing(), "music1") << "the choice made during the reach";
}

TEST(SlotController, BigWinWithoutRouletteGoesBackToPlay) {
    SlotTestScene t;
    t.pts->ooatariTime = 5;
    t.pts->isRoulette = false;
    toBigWin(t, 0);
    if (HasFatalFailure()) return;
    until(t, [&] { return !t.slot->isOoAtari; }, 10);
    // The timer can end at different points of a spin, so the exact state is left open; it only
    // must not be the roulette's.
    EXPECT_NE(t.slot->state, State::ROULETTE_WAIT);
    EXPECT_FALSE(t.slot->isRouletteKakutei);
    EXPECT_FALSE(t.slot->rouletteCanvas->activeSelf());
}

}  // namespace

namespace {

// The timer runs out while a big-win spin turns: the roulette takes over, the
// turning reels are stopped a second later, and their result pays nothing.
TEST(SlotController, RouletteStopsTheReelsStillTurningWithoutPaying) {
    SlotTestScene t;
    t.pts->isRoulette = true;
    // At 1.0 the roulette is certain to come, with no promise needed.
    t.pts->rouletteProbability = 1.0f;
    t.pts->ooatariTime = 30;
    toBigWin(t, 0);
    if (HasFatalFailure()) return;
    // Run to a moment when the timer is about to end with the reels turning.
    until(t, [&] { return t.slot->atarityuTimeRemaining < 0.5f && t.slot->stopline_len == 0; }, 40);
    ASSERT_EQ(t.slot->stopline_len, 0);
    until(t, [&] { return t.slot->state == State::ROULETTE_WAIT; }, 2);
    ASSERT_EQ(t.slot->state, State::ROULETTE_WAIT);
    // Coins already out and coins still owed are added together. Dropping an owed coin moves it
    // from one number to the other, so the sum grows only if a new hit is paid.
    const size_t coins = t.spawned() + static_cast<size_t>(t.slot->bonusCoinRemain);
    // Only the roulette's own requests stop the reels: none is asked twice.
    int lowest = t.slot->stopping_line_len;
    for (double s = 0; s < 3.5; s += kFrame) {
        t.game.step();
        // The lowest value over all the frames is kept, because a dip below zero could be gone
        // again by the end.
        lowest = std::min(lowest, t.slot->stopping_line_len);
    }
    EXPECT_GE(lowest, 0);
    for (auto* reel : t.reels) EXPECT_EQ(reel->turn, miru::ReelController::Stopped);
    EXPECT_EQ(t.slot->state, State::ROULETTE_WAIT);
    EXPECT_EQ(t.spawned() + static_cast<size_t>(t.slot->bonusCoinRemain), coins) << "no coin hit is paid";
    until(t, [&] { return t.slot->state != State::ROULETTE_WAIT; }, 60);
    // The mode's frozen stock of 1 (none before it) gives one more spin.
    EXPECT_EQ(t.slot->state, State::Playing);
    EXPECT_EQ(t.slot->stock, 0);
}

TEST(SlotController, FanfareWaitsWhileTheApplicationIsPaused) {
    SlotTestScene t;
    open(t);
    // The state is set by hand and no fanfare was started, so the pause is all that keeps the slot
    // from moving on. Once the pause ends, a single step is enough to leave the wait.
    t.slot->state = State::Atari_Wait;
    t.slot->OnApplicationPause(true);
    t.game.stepSeconds(1);
    EXPECT_EQ(t.slot->state, State::Atari_Wait);
    t.slot->OnApplicationPause(false);
    t.game.step();
    EXPECT_EQ(t.slot->state, State::Atari_Music_Wait);
    EXPECT_EQ(t.slot->stockBuf, 1);
}

}  // namespace
