/*
 * Feeds balls into a six-place gauge and follows the bonus mode it opens, from STOP through READY,
 * SHUFFLE, PLAY and RESULT back to STOP. LuckyTable sets up the scene and steps it until a
 * condition holds; the tests then check timings, labels, awards and saved values. The mode's state
 * is read through the class, not through an instance, so it has to be back at STOP before a test
 * can tell that a run has ended. The last tests take references away and expect a report in place
 * of the bonus.
 */
#include "bonus/LuckyChance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bonus/BallGageManager.h"
#include "bonus/ChallengeBallDestroy.h"
#include "bonus/ChallengeBallPakkunDestroy.h"
#include "bonus/LuckyBallPitcherMove.h"
#include "bonus/LuckyPakkun.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "tests/support/CheckReports.h"
#include "tests/table/TableTestScene.h"

namespace {

using miru::BallGageManager;
using miru::LuckyChance;
using LState = LuckyChance::LuckyState;
using Type = LuckyChance::BonusType;
using table_test::TableTestScene;

// Owns the table scene, while `lc` and `gage` only point at components inside it and are valid as
// long as `t` is. Members are declared in that order so the scene exists before the pointers are
// looked up.
struct LuckyTable {
    TableTestScene t;
    LuckyChance* lc = nullptr;
    BallGageManager* gage = nullptr;

    explicit LuckyTable(bool highRate = false, bool withSound = false, int savedBalls = -1)
        : t(highRate, 12345, withSound) {
        // The reset is a static call, so it clears what is kept at class level; without it one
        // table's leavings could reach the next table in the same process.
        miru::ChallengeBallDestroy::resetForTests();
        // The store is written before open() because the gauge takes its saved count while the
        // scene opens. The default of -1 leaves the key absent, which is a different case from a
        // saved 0.
        if (savedBalls >= 0)
            t.store().SetInt(highRate ? miru::BallGageKeys::high : miru::BallGageKeys::normal, savedBalls);
        t.open();
        lc = t.find<LuckyChance>();
        gage = t.find<BallGageManager>();
    }
    // Ends only because BallSet raises now_ball on each call below the limit. That must hold while
    // the slot is busy too, since one test fills the gauge during a spin.
    void fill() {
        while (gage->now_ball < BallGageManager::places) lc->BallSet();
    }
    // Gives the simulated seconds stepped, not whether `done` came true: a timeout simply returns
    // about `seconds`, so callers check the state afterwards. The condition is tested before the
    // first step, so one that already holds costs no frame and returns 0.
    template <typename F>
    double until(F done, double seconds) {
        double waited = 0;
        while (!done() && waited < seconds) {
            t.game.step();
            waited += testing_support::TestGame::kFrame;
        }
        return waited;
    }
    // The opening takes about 12 s, 2 in READY and 10 in SHUFFLE, so 20 s leaves room for the slot
    // to be free. Nothing is asserted here; each caller checks for PLAY itself.
    void toPlay() {
        fill();
        until([] { return LuckyChance::ls == LState::PLAY; }, 20);
    }
};

TEST(BallGageManager, GaugeIsCappedSavedPerTableAndASavedSixReadsAsFive) {
    struct Case {
        bool highRate;
        int saved;  // -1: nothing saved
        int loaded;
    };
    // A full gauge is six, so a saved 6 loads one short and a table never starts with the mode
    // already due. From 5 the first of the eight balls below fills the gauge and seven are turned
    // away; from 0 six count and two are turned away.
    for (const Case& c : {Case{false, -1, 0}, Case{false, 3, 3}, Case{false, 6, 5}, Case{true, 6, 5}, Case{true, 2, 2}}) {
        SCOPED_TRACE(std::to_string(c.highRate) + "/" + std::to_string(c.saved));
        LuckyTable l(c.highRate, false, c.saved);
        EXPECT_EQ(l.gage->now_ball, c.loaded);
        // Slot busy, so the full gauge waits and a seventh ball finds no place.
        l.t.slot->state = miru::SlotController::State::Playing;
        for (int i = 0; i < 8; ++i) l.lc->BallSet();
        EXPECT_EQ(l.gage->now_ball, 6);
        const char* key = c.highRate ? miru::BallGageKeys::high : miru::BallGageKeys::normal;
        const char* other = c.highRate ? miru::BallGageKeys::normal : miru::BallGageKeys::high;
        // The fallback of -1 tells an absent key from a stored 0, which the check on the other
        // table's key relies on.
        EXPECT_EQ(l.t.store().GetInt(key, -1), 6);
        EXPECT_EQ(l.t.store().GetInt(other, -1), -1) << "each table keeps its own gauge";
    }
}

TEST(BallGageManager, RedBallInAPayingCollectorFillsAPlace) {
    LuckyTable l;
    l.t.slot->state = miru::SlotController::State::Playing;
    l.t.drop(l.t.spawn("Akadama"), l.t.collector("FrontDrop"));
    l.t.drop(l.t.spawn("Akadama"), l.t.collector("LeftGutter"));
    EXPECT_EQ(l.gage->now_ball, 1) << "a losing gutter fills nothing";
}

TEST(LuckyChance, ShuffledLabelsAreCoinsAt17In60AndStonesAt3In60) {
    int coin = 0, stone = 0, other = 0;
    for (int type = 0; type < 6; ++type)
        for (int grade = 0; grade < 6; ++grade)
            for (int stoneRoll = 0; stoneRoll < 10; ++stoneRoll) {
                // The draw depends on nothing but its three arguments, so running through all
                // their values gives exact shares with no random sampling. The grade passes
                // through unchanged, whatever type comes out.
                const LuckyChance::Bonus b = LuckyChance::DrawBonus(type, grade, stoneRoll);
                EXPECT_EQ(b.grade, grade);
                coin += b.type == Type::COIN;
                stone += b.type == Type::STONE;
                other += b.type == Type::HP;
            }
    // 6 × 6 × 10 = 360 equally likely draws.
    EXPECT_EQ(coin * 60, 17 * 360);
    // Multiplying both sides keeps the check in whole numbers: 102 coins, 18 stones and 60 health
    // draws out of 360. Coins and stones together make 120, the share of two of the six type
    // values.
    EXPECT_EQ(stone * 60, 3 * 360);
    EXPECT_EQ(other * 60, 10 * 360);
}

TEST(LuckyChance, LabelsShowTheirBonusAndMultipliersCompound) {
    LuckyTable l(true);  // coin rate 10
    struct Case {
        Type type;
        int grade;
        const char* x1;
        const char* x2;
        const char* x4;
    };
    const Case cases[] = {
        {Type::COIN, 5, "コイン+600", "コイン+1200", "コイン+2400"},
        {Type::HP, 5, "体力+4", "体力+8", "体力+16"},
        {Type::ROULETTE, 0, "ル｜確", "ル｜確", "ル｜確"},
        {Type::EN, 0, "EN+2%", "EN+4%", "EN+8%"},
        {Type::POWER, 5, "蹴+0.2倍", "蹴+0.4倍", "蹴+0.8倍"},
        {Type::STONE, 0, "紫魂石+1", "紫魂石+2", "紫魂石+4"},
    };
    for (int i = 0; i < 6; ++i) l.lc->setBonus(i, {cases[i].type, cases[i].grade});
    auto labels = [&](auto pick) {
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(l.lc->bonusText[static_cast<size_t>(i)]->text(), pick(cases[i]));
        }
    };
    labels([](const Case& c) { return std::string(c.x1); });
    // Each call multiplies the factor already reached and rewrites the labels at once: 600 becomes
    // 1200, then 2400 at a factor of 4. The roulette label carries no amount, so it stays the
    // same.
    l.lc->MultiplyBonus(2);
    labels([](const Case& c) { return std::string(c.x2); });
    l.lc->MultiplyBonus(2);
    EXPECT_EQ(l.lc->nowMultiplier, 4);
    labels([](const Case& c) { return std::string(c.x4); });
}

TEST(LuckyChance, LabelsHaveEnglishForms) {
    LuckyTable l(true);
    l.t.game.setLanguage(engine::SystemLanguage::English);
    l.lc->setBonus(0, {Type::COIN, 5});
    l.lc->setBonus(1, {Type::POWER, 5});
    EXPECT_EQ(l.lc->bonusText[0]->text(), "Coin+600");
    EXPECT_EQ(l.lc->bonusText[1]->text(), "Kick+0.2x");
}

TEST(LuckyChance, AwardsPayTheMultipliedBonus) {
    LuckyTable l(true);
    miru::Status& s = l.t.status();
    s.HP = 50;
    s.kickEnergy = 10;
    s.kickPower = 1.0f;
    // The factor is set directly and setBonus still takes the plain grade, so multiplying happens
    // when the award is paid. With 2, health goes from 50 by 4 × 2 to 58 and kick power from 1.0
    // by 0.2 × 2 to 1.4. The sure roulette is the exception and rises by 1 whatever the factor.
    l.lc->nowMultiplier = 2;
    const int coins = s.coinCount, stones = s.stoneCount, sure = l.t.slot->rouletteKakuteiRemain;
    const LuckyChance::Bonus awards[] = {
        {Type::COIN, 5}, {Type::HP, 5}, {Type::ROULETTE, 0}, {Type::EN, 5}, {Type::POWER, 5}, {Type::STONE, 0}};
    for (int i = 0; i < 6; ++i) {
        l.lc->setBonus(i, awards[i]);
        l.lc->TotalBonusText(i);
    }
    EXPECT_EQ(s.coinCount, coins + 1200);
    EXPECT_EQ(s.HP, 58);
    EXPECT_EQ(l.t.slot->rouletteKakuteiRemain, sure + 1);
    EXPECT_EQ(s.kickEnergy, 18);
    EXPECT_FLOAT_EQ(s.kickPower, 1.4f);
    EXPECT_EQ(s.stoneCount, stones + 2);
    EXPECT_EQ(l.lc->stats.awards, 6);
}

// The triggers an award sends reach Miru's own animator on the table, and
// her motion for each plays.
TEST(LuckyChance, HealthAndEnergyAwardsPlayMirusMotionOnTheTable) {
    const struct {
        Type type;
        const char* state;
    } cases[] = {{Type::HP, "Atariso"}, {Type::EN, "Kasegu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        LuckyTable l;
        l.toPlay();
        ASSERT_EQ(LuckyChance::ls, LState::PLAY);
        ASSERT_NE(l.lc->nam, nullptr);
        EXPECT_EQ(l.lc->nam->gameObject().name(), "nekoパーツ") << "her reactions, not a stand-in's";
        engine::AnimatorComponent* ani = l.lc->nam->nekoAni;
        ASSERT_NE(ani, nullptr);
        l.lc->setBonus(0, {c.type, 1});
        // Calling the award directly stands in for a ball landing in pocket 0, so no ball has to
        // be steered there.
        l.lc->TotalBonusText(0);
        // The animator takes up a trigger while frames run, so its state is read some frames later
        // and not straight after the call.
        l.t.game.step(20);
        EXPECT_EQ(ani->GetCurrentStateName(0), c.state);
    }
}

// Seen from the board camera, each label sits on the pocket whose bonus it
// names, within that pocket's width.
TEST(LuckyChance, EachLabelSitsOnItsPocketInTheBoardView) {
    LuckyTable l;
    l.toPlay();
    ASSERT_EQ(LuckyChance::ls, LState::PLAY);
    std::vector<miru::ChallengeBallDestroy*> pockets;
    l.t.scene->findComponents(pockets, true);
    ASSERT_EQ(pockets.size(), static_cast<size_t>(LuckyChance::labelCount));
    const int w = l.t.engine().screenWidth(), h = l.t.engine().screenHeight();
    auto screenX = [&](engine::Vec3 p) { return l.lc->mainCamera->worldToScreenPoint(p, w, h).x; };
    // The widest distance from pockets[0] spans five gaps when that pocket is at an end of the
    // row, and dividing by labelCount - 1 turns it into the width of one pocket. This relies on an
    // evenly spaced row and on the search returning an end pocket first.
    float spacing = 0;
    for (const miru::ChallengeBallDestroy* p : pockets)
        spacing = std::max(spacing, std::abs(p->transform().position().x - pockets[0]->transform().position().x));
    spacing /= LuckyChance::labelCount - 1;
    for (const miru::ChallengeBallDestroy* p : pockets) {
        SCOPED_TRACE(p->i);
        const engine::Vec3 at = p->transform().position();
        // Half a width to each side in world x marks the pocket's edges. The camera may show world
        // x running either way across the screen, so the checks below take the smaller and larger
        // of the two instead of trusting their names.
        const float left = screenX(at - engine::Vec3{spacing / 2, 0, 0});
        const float right = screenX(at + engine::Vec3{spacing / 2, 0, 0});
        const engine::Rect label =
            l.lc->bonusText[static_cast<size_t>(p->i)]->gameObject().getComponent<engine::UIRect>()->screenRect();
        EXPECT_GE(label.xMin(), std::min(left, right));
        EXPECT_LE(label.xMax(), std::max(left, right));
        EXPECT_GE(label.xMin(), 0);
        EXPECT_LE(label.xMax(), static_cast<float>(w));
    }
}

TEST(LuckyChance, FullGaugeWaitsForTheIdleSlotThenRunsItsPhases) {
    LuckyTable l;
    // The spin has to start before the gauge fills; with an idle slot the mode would open at once
    // and the wait sign could not be seen.
    l.t.slot->Play();
    l.fill();
    l.t.game.step(2);
    ASSERT_EQ(l.t.slot->state, miru::SlotController::State::Playing);
    EXPECT_EQ(LuckyChance::ls, LState::STOP);
    EXPECT_TRUE(l.lc->waitObj->activeSelf()) << "the wait sign while the slot spins";
    l.until([] { return LuckyChance::ls == LState::READY; }, 30);
    EXPECT_TRUE(l.t.slot->state == miru::SlotController::State::Stay ||
                l.t.slot->state == miru::SlotController::State::Start);
    EXPECT_FALSE(l.lc->waitObj->activeSelf());
    EXPECT_FALSE(miru::Shooter::canShoot);
    EXPECT_TRUE(l.lc->luckyBoard->activeSelf());
    // The wait above stopped on the first frame of READY, so the returned time is the length of
    // that phase. The next line measures SHUFFLE the same way, and the tolerance absorbs the
    // rounding to whole frames.
    EXPECT_NEAR(l.until([] { return LuckyChance::ls == LState::SHUFFLE; }, 5), 2.0, 0.05);
    EXPECT_NEAR(l.until([] { return LuckyChance::ls == LState::PLAY; }, 15), 10.0, 0.05);
    EXPECT_FALSE(l.lc->bonusText[0]->text().empty());
    EXPECT_TRUE(l.lc->pushButtonObj->activeSelf());
    // Two seconds of READY and ten of SHUFFLE have already gone from a limit of 100, which leaves
    // 88.
    EXPECT_NEAR(l.lc->timeLimit, 88.0f, 0.1f) << "the limit counts from the opening";
}

TEST(LuckyChance, SixBallsCallOutBallOneToFiveThenTheLastAndAllLand) {
    LuckyTable l(false, true);
    l.toPlay();
    ASSERT_EQ(LuckyChance::ls, LState::PLAY);
    // Throws away the sounds of the opening, so that the loop collects only what the balls cause.
    l.t.takeSounds();
    std::vector<std::string> voices;
    for (int ball = 0; ball < 6; ++ball) {
        // The button comes back once the ball before has landed, so waiting for it keeps one ball
        // in play at a time.
        l.until([&] { return l.lc->pushButton->interactable; }, 30);
        ASSERT_TRUE(l.lc->pushButton->interactable) << "ball " << ball << " never landed";
        // Pressed where a player would.
        const engine::Vec2 at = l.lc->pushButtonObj->getComponent<engine::UIRect>()->screenPosition();
        // Press and release each get a frame of their own, so the interface sees a full click and
        // not two changes in one frame.
        l.t.game.press(at);
        l.t.game.step();
        l.t.game.release(at);
        l.t.game.step();
        // Keeps only the calls that number the balls: the name must begin with voiceBall (rfind at
        // position 0 is a prefix test), and the Nya variants and the bonus voice are left out.
        for (const std::string& c : l.t.takeSounds())
            if (c.rfind("voiceBall", 0) == 0 && c.find("Nya") == std::string::npos && c != "voiceBallBonus")
                voices.push_back(c);
    }
    EXPECT_EQ(voices, (std::vector<std::string>{"voiceBall1", "voiceBall2", "voiceBall3", "voiceBall4", "voiceBall5",
                                                "voiceBallLast"}));
    l.until([] { return LuckyChance::ls != LState::PLAY; }, 30);
    EXPECT_EQ(l.lc->stats.awards, 6) << "every ball lands in a pocket";
    l.until([] { return LuckyChance::ls == LState::STOP; }, 30);
    EXPECT_EQ(LuckyChance::ls, LState::STOP);
    EXPECT_TRUE(miru::Shooter::canShoot);
    EXPECT_FALSE(l.lc->luckyBoard->activeSelf());
}

TEST(LuckyChance, TimeLimitEndsTheModeAndRollingBallsGiveNothing) {
    LuckyTable l;
    l.toPlay();
    ASSERT_EQ(LuckyChance::ls, LState::PLAY);
    l.lc->OnButtonDown();
    l.t.game.step(3);
    ASSERT_EQ(l.lc->ballsInPlay(), 1);
    // Cuts the remaining time to a few frames instead of stepping through the rest of the limit,
    // while the ball is still rolling.
    l.lc->timeLimit = 0.05f;
    l.until([] { return LuckyChance::ls != LState::PLAY; }, 1);
    EXPECT_EQ(l.lc->timeLimitText->text(), "タイムアップ！");
    l.t.game.step(2);
    EXPECT_EQ(l.lc->ballsInPlay(), 0);
    EXPECT_TRUE(l.lc->syuryoObj->activeSelf());
    // A ball leaves the gauge when it is launched, not when it lands, so 6 - 1 = 5 even though it
    // earned nothing. Being below six also keeps the mode from opening again, and the wait for
    // STOP can end.
    EXPECT_EQ(l.gage->now_ball, 5) << "the balls left stay in the gauge";
    l.until([] { return LuckyChance::ls == LState::STOP; }, 10);
    EXPECT_EQ(l.lc->stats.awards, 0);
    EXPECT_TRUE(miru::Shooter::canShoot);
}

TEST(LuckyChance, ShortTimeLimitEndsTheOpeningStraightIntoTheResult) {
    LuckyTable l;
    // Has to be set before the gauge fills, because the limit is taken over when the mode opens.
    // READY uses 2 of the 5 seconds, which leaves 3 for the shuffle.
    l.lc->timeLimitMax = 5;
    l.fill();
    l.until([] { return LuckyChance::ls == LState::SHUFFLE; }, 4);
    const double shuffled = l.until([] { return LuckyChance::ls != LState::SHUFFLE; }, 10);
    EXPECT_NEAR(shuffled, 3.0, 0.05) << "five seconds from the opening";
    EXPECT_EQ(LuckyChance::ls, LState::RESULT);
    // The shuffle's end finds the mode over; no ball was used, so the full
    // gauge opens the mode again once the board is back.
    l.until([&] { return l.lc->stats.modes == 2; }, 15);
    EXPECT_EQ(l.lc->stats.modes, 2);
    EXPECT_EQ(l.gage->now_ball, 6);
    EXPECT_EQ(LuckyChance::ls, LState::READY);
}

TEST(LuckyPakkun, JawsPauseThenSwingBetweenTheirBounds) {
    LuckyTable l;
    std::vector<miru::LuckyPakkun*> jaws;
    l.t.scene->findComponents(jaws, true);
    ASSERT_EQ(jaws.size(), 2u);
    for (auto* jaw : jaws) {
        SCOPED_TRACE(jaw->isRight);
        // The board must be active for a frame so that the jaws can take their starting angle.
        // After that FixedUpdate is called by hand, so the swing is counted in calls and not in
        // game time.
        l.lc->luckyBoard->setActive(true);
        l.t.game.step();
        const float closed = jaw->isRight ? miru::LuckyPakkun::rightClosed : miru::LuckyPakkun::leftClosed;
        const float open = jaw->isRight ? miru::LuckyPakkun::rightOpen : miru::LuckyPakkun::leftOpen;
        EXPECT_FLOAT_EQ(jaw->nowAngle, closed);
        float lo = closed, hi = closed;
        for (int i = 0; i < 800; ++i) {
            jaw->FixedUpdate();
            lo = std::min(lo, jaw->nowAngle);
            hi = std::max(hi, jaw->nowAngle);
        }
        // The right jaw opens towards smaller angles and the left towards larger ones, so the side
        // decides which extreme is the open one. The angle moves in steps of movDiff and may turn
        // one step off its bound.
        EXPECT_NEAR(jaw->isRight ? lo : hi, open, jaw->movDiff);
        EXPECT_NEAR(jaw->isRight ? hi : lo, closed, jaw->movDiff);
    }
}

TEST(LuckyBallPitcherMove, SweepsBetweenItsEndsStartingTowardsMinusZ) {
    LuckyTable l;
    auto* pitcher = l.t.find<miru::LuckyBallPitcherMove>();
    // Starting both extremes at 0 suits a sweep around the middle. The checks at the end ask for
    // exactly 2.8 on either side, so the position must be held at its ends and not overshoot by
    // part of a step.
    float lo = 0, hi = 0;
    pitcher->FixedUpdate();
    EXPECT_LT(pitcher->transform().localPosition().z, 0);
    for (int i = 0; i < 1000; ++i) {
        pitcher->FixedUpdate();
        lo = std::min(lo, pitcher->transform().localPosition().z);
        hi = std::max(hi, pitcher->transform().localPosition().z);
    }
    EXPECT_FLOAT_EQ(lo, -2.8f);
    EXPECT_FLOAT_EQ(hi, 2.8f);
}

}  // namespace

namespace {

// A table whose lucky chance is left short of a reference names it once at
// start and keeps the mode off: a full gauge never turns the camera to a
// board that could not be played, the slot is never held for it, and the
// calls the pockets make are refused with a report.
TEST(LuckyChance, AMissingReferenceIsNamedOnceAndTheModeStaysOff) {
    struct Case {
        const char* field;
        // Lambdas that capture nothing convert to plain function pointers, so each row can carry
        // its own way to clear a field. For bonusText one label out of six is cleared, which is
        // enough to refuse the mode.
        void (*unset)(LuckyChance&);
    };
    const Case cases[] = {
        {"pushButtonObj", [](LuckyChance& lc) { lc.pushButtonObj = nullptr; }},
        {"pushButton", [](LuckyChance& lc) { lc.pushButton = nullptr; }},
        {"mainCamera", [](LuckyChance& lc) { lc.mainCamera = nullptr; }},
        {"timeLimitText", [](LuckyChance& lc) { lc.timeLimitText = nullptr; }},
        {"kickBase", [](LuckyChance& lc) { lc.kickBase = nullptr; }},
        {"nam", [](LuckyChance& lc) { lc.nam = nullptr; }},
        {"bonusText", [](LuckyChance& lc) { lc.bonusText[5] = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        TableTestScene t;
        // build() rather than open(), so that the reference can be cleared before the first step
        // runs the start-up check. The report collector is also in place before that step, or the
        // report would be missed.
        t.build();
        auto* lc = t.find<LuckyChance>();
        c.unset(*lc);
        testing_support::CheckReports reports;
        t.game.step();
        EXPECT_EQ(reports.naming(std::string("LuckyChance: ") + c.field), 1);
        EXPECT_FALSE(lc->enabled());
        auto* gage = t.find<BallGageManager>();
        while (gage->now_ball < BallGageManager::places) lc->BallSet();
        // With a full gauge and an idle slot these frames are when the mode would open. The report
        // count staying at 1 shows that the check is not repeated on each frame.
        t.game.step(120);
        EXPECT_EQ(LuckyChance::ls, LState::STOP);
        EXPECT_EQ(gage->now_ball, BallGageManager::places) << "the gauge still fills";
        EXPECT_EQ(reports.count(), 1);

        const int coins = t.status().coinCount;
        lc->TotalBonusText(0);
        lc->MultiplyBonus(2);
        lc->ModeStart();
        // One report from the start plus one for each of the three refused calls makes 4. The
        // checks that follow make sure that the refusals changed nothing.
        EXPECT_EQ(reports.count(), 4);
        EXPECT_EQ(lc->nowMultiplier, 1);
        EXPECT_EQ(lc->stats.awards, 0);
        EXPECT_EQ(LuckyChance::ls, LState::STOP);
        EXPECT_EQ(t.status().coinCount, coins);
    }
}

// A pocket or the gate left without its lucky chance still takes the ball,
// and says once that its bonus is lost, where it passed over it in silence.
TEST(LuckyChance, APocketOrTheGateWithoutItsLuckyChanceReportsTheBallItTakes) {
    struct Case {
        const char* part;
        void (*pass)(TableTestScene&, engine::Collider&);
    };
    const Case cases[] = {
        {"ChallengeBallDestroy",
         [](TableTestScene& t, engine::Collider& ball) {
             auto* pocket = t.find<miru::ChallengeBallDestroy>();
             // The two parts react to different events: a pocket takes the ball as it enters, the
             // gate as it leaves.
             pocket->lc = nullptr;
             pocket->OnTriggerEnter(ball);
         }},
        {"ChallengeBallPakkunDestroy",
         [](TableTestScene& t, engine::Collider& ball) {
             auto* gate = t.find<miru::ChallengeBallPakkunDestroy>();
             gate->lc = nullptr;
             gate->OnTriggerExit(ball);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        miru::ChallengeBallDestroy::resetForTests();
        TableTestScene t;
        t.build();
        // The first step runs with the references still in place, and they are cleared only when
        // the ball passes. The report counted below therefore comes from the ball and not from
        // start-up.
        t.game.step();
        engine::GameObject& ball = t.scene->createObject("Ball");
        ball.setTag(LuckyChance::challengeBallTag);
        auto& collider = ball.addComponent<engine::SphereCollider>();
        t.game.step();
        auto* lc = t.find<LuckyChance>();
        testing_support::CheckReports reports;
        c.pass(t, collider);
        t.game.step();
        EXPECT_EQ(reports.count(), 1);
        EXPECT_EQ(reports.naming(c.part), 1);
        EXPECT_EQ(lc->nowMultiplier, 1);
        EXPECT_EQ(lc->stats.awards, 0);
    }
}

}  // namespace
