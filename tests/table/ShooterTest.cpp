/*
 * Fires coins on a complete table scene and checks when a shot is allowed, what it costs, which
 * coin it sends and what it sets off in the calendar, the energy and the slot. Shots come from
 * simulated taps and keys, which run frames, or from direct calls to the shooter, which run none.
 * A successful shot takes coins and one shot power, spawns a body and raises the slot's insert by
 * the table's rate, so these counters show whether it went through. Saved values have to be in the
 * store before open(), while live ones are set on the status after it. The day and the permission
 * to shoot are static and shared between scenes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "calendar/RokuyoSystem.h"
#include "items/SellCoinStatus.h"
#include "platform/core/Check.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Input.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "table/TableLayout.h"
#include "tests/table/TableTestScene.h"

namespace {

using miru::RokuyoSystem;
using table_test::TableTestScene;

// Off the middle, where the offering box sways and would pay the coin back.
constexpr float kSide = -3.0f;

// One tap at lane position x: down in one frame, up in the next.
void tapLane(TableTestScene& t, float x = kSide) {
    // Each call runs exactly two frames; the test of the returning shot power counts on that in
    // its frame numbers.
    engine::Vec2 at = t.laneScreen(x);
    t.game.press(at);
    t.game.step();
    t.game.release(at);
    t.game.step();
}

// A shot fired straight through Shot(), with the power topped up, so that a
// test can fire many in a row.
void fire(TableTestScene& t, int shots) {
    // No frame runs between these shots, so the pointer stays put and nothing timed moves on.
    // Shots can still be refused for want of coins, which is why callers set a large count first.
    t.pointAt(kSide);
    for (int i = 0; i < shots; ++i) {
        t.shooter->shotPower = t.shooter->MaxShotPower;
        t.shooter->Shot();
    }
}

// Each row spoils one condition and leaves the others good, so a refusal can be put down to that
// condition. The coins must be more than the rate, not equal to it: 2 at rate 1 fires and 1 does
// not. The rows at 3.4 and 3.6 close in on the lane's edge from both sides.
TEST(Shooter, RefusesShotsByItsRules) {
    struct Case {
        const char* name;
        int coins;
        int power;
        float laneX;
        bool canShoot;
        float timeScale;
        bool fires;
    };
    const Case cases[] = {
        {"two coins at rate 1 fire once", 2, 5, kSide, true, 1, true},
        {"one coin at rate 1 is the last one", 1, 5, kSide, true, 1, false},
        {"no shot power left", 50, 0, kSide, true, 1, false},
        {"inside the lane near its edge", 50, 5, 3.4f, true, 1, true},
        {"outside the lane", 50, 5, 3.6f, true, 1, false},
        {"outside the lane on the left", 50, 5, -3.6f, true, 1, false},
        {"shooting switched off", 50, 5, kSide, false, 1, false},
        {"the game stands still", 50, 5, kSide, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableTestScene t;
        t.open();
        // The flag is static, so this also proves that opening a table switches shooting on again
        // after the row that switched it off.
        ASSERT_TRUE(miru::Shooter::canShoot);
        t.status().coinCount = c.coins;
        t.shooter->shotPower = c.power;
        miru::Shooter::canShoot = c.canShoot;
        t.engine().time().timeScale = c.timeScale;
        // Counted after open(), which has already laid coins and capsules, so that one more body
        // can only be the shot.
        const size_t bodies = t.spawned();
        const int insert = t.slot->insert;

        tapLane(t, c.laneX);

        EXPECT_EQ(t.status().coinCount, c.fires ? c.coins - 1 : c.coins);
        EXPECT_EQ(t.shooter->shotPower, c.fires ? c.power - 1 : c.power);
        EXPECT_EQ(t.spawned(), c.fires ? bodies + 1 : bodies);
        EXPECT_EQ(t.slot->insert, c.fires ? insert + 1 : insert);
        if (c.fires) {
            EXPECT_EQ(t.store().GetInt("coinCount"), t.status().coinCount) << "a payment is saved at once";
        }
    }
}

// At a rate of 10 the count goes 21, 11, 1: 11 is still more than 10 and pays, while 1 is refused.
// The slot is credited with the 10 coins paid, not with one insert per shot.
TEST(Shooter, HighRateTableTakesTenCoinsAndKeepsTheLastTen) {
    TableTestScene t(true);
    t.open();
    t.status().coinCount = 21;
    tapLane(t);
    EXPECT_EQ(t.status().coinCount, 11);
    EXPECT_EQ(t.slot->insert, 10);
    t.game.step(10);
    tapLane(t);
    EXPECT_EQ(t.status().coinCount, 1);
    tapLane(t);
    EXPECT_EQ(t.status().coinCount, 1) << "1 coin is not more than the rate of 10";
}

// A table that lost its calendar reports it at the shot and keeps its coins,
// where the day used to stand still without a word.
TEST(Shooter, AShotWithoutTheCalendarIsReportedAndRefused) {
    TableTestScene t;
    t.open();
    t.status().coinCount = 100;
    t.shooter->rokuyoSystem = nullptr;
    const size_t bodies = t.spawned();
    const int faults = engine::checkFailures();
    // The refusal has to come before anything is spawned or paid, and it reports one failed check,
    // no more.
    EXPECT_FALSE(t.shooter->ShotAt(kSide));
    EXPECT_EQ(engine::checkFailures(), faults + 1);
    EXPECT_EQ(t.spawned(), bodies);
    EXPECT_EQ(t.status().coinCount, 100);
}

TEST(Shooter, EachShotsPowerComesBackThreeSecondsLater) {
    TableTestScene t;
    t.open();
    t.status().coinCount = 100;
    // Frame 0 is the first shot's; each tap takes two frames.
    for (int i = 0; i < 5; ++i) tapLane(t);
    EXPECT_EQ(t.shooter->shotPower, 0);
    tapLane(t);
    EXPECT_EQ(t.slot->insert, 5) << "the sixth shot is refused";

    // Six taps have run frames 0 to 11, so 166 more end on 177. The first two shots fell on frames
    // 0 and 2 and their power is due at 180 and 182; frame 181 lies between the two, which tells
    // separate timers from a refill of everything at once.
    t.game.step(166);  // to frame 177, 2.95 s after the first shot
    EXPECT_EQ(t.shooter->shotPower, 0);
    t.game.step(4);  // frame 181: past the first shot's 3 s, not yet the second's
    EXPECT_EQ(t.shooter->shotPower, 1);
    tapLane(t);
    EXPECT_EQ(t.slot->insert, 6);
    // Long enough for the shot just fired as well, so the power is back to its full 5.
    t.game.stepSeconds(3.5);
    EXPECT_EQ(t.shooter->shotPower, 5);
}

TEST(Shooter, ShotPowerLampsShowThePowerLeft) {
    TableTestScene t;
    t.open();
    ASSERT_EQ(t.shooter->icons.size(), 5u);
    t.status().coinCount = 100;
    tapLane(t);
    tapLane(t);
    // Two shots leave 3 of 5, so lamps 0 to 2 stay lit and the last two go dark.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(t.shooter->icons[i]->activeSelf(), i < 3) << "lamp " << i;
}

// The roll is passed in, so the choice can be checked without chance. On the mixed days rolls up
// to 2 give coinTemplate2 and 3 gives coinTemplate5; with fifty equally likely rolls that makes
// 3/50 = 0.06 and 1/50 = 0.02, the shares the next test expects.
TEST(Shooter, CoinOfDayByRoll) {
    TableTestScene t;
    t.build();
    miru::Shooter& s = *t.shooter;
    struct Case {
        int day;
        int roll;
        engine::GameObject* coin;
    };
    const Case cases[] = {
        {RokuyoSystem::sensyo, 0, s.coinTemplate2},    {RokuyoSystem::sensyo, 1, s.coinTemplate},
        {RokuyoSystem::sakimake, 0, s.coinTemplate},   {RokuyoSystem::tomobiki, 0, s.coinTemplate2},
        {RokuyoSystem::tomobiki, 2, s.coinTemplate2},  {RokuyoSystem::tomobiki, 3, s.coinTemplate5},
        {RokuyoSystem::tomobiki, 4, s.coinTemplate},   {RokuyoSystem::butsumetsu, 49, s.coinTemplate},
        {RokuyoSystem::taian, 3, s.coinTemplate5},     {RokuyoSystem::syakko, 1, s.coinTemplate2},
    };
    for (const Case& c : cases) EXPECT_EQ(s.CoinOfDay(c.day, c.roll), c.coin) << "day " << c.day << " roll " << c.roll;
}

TEST(Shooter, CoinChoiceByDayOverManyShots) {
    struct Case {
        int day;
        double twos, fives;  // expected shares
    };
    const Case cases[] = {
        {RokuyoSystem::sensyo, 0.5, 0},       {RokuyoSystem::tomobiki, 0.06, 0.02}, {RokuyoSystem::sakimake, 0, 0},
        {RokuyoSystem::butsumetsu, 0.06, 0.02}, {RokuyoSystem::taian, 0.06, 0.02},  {RokuyoSystem::syakko, 0.06, 0.02},
    };
    TableTestScene t;
    t.build();
    constexpr int kDraws = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        RokuyoSystem::rokuyo = c.day;
        std::map<engine::GameObject*, int> n;
        // Counted by template; one that was not drawn reads as 0 below, since the map adds a
        // missing key with that value.
        for (int i = 0; i < kDraws; ++i) ++n[t.shooter->SampleCoin()];
        const double twos = n[t.shooter->coinTemplate2] / double(kDraws);
        const double fives = n[t.shooter->coinTemplate5] / double(kDraws);
        // Four standard deviations of the share.
        EXPECT_NEAR(twos, c.twos, 4 * std::sqrt(c.twos * (1 - c.twos) / kDraws) + 1e-9);
        // For a share of 0.02 the tolerance is about 0.004, and for 0.06 about 0.0067. An expected
        // share of 0 leaves just the 1e-9, so a single wrong coin in 20000 draws fails.
        EXPECT_NEAR(fives, c.fives, 4 * std::sqrt(c.fives * (1 - c.fives) / kDraws) + 1e-9);
    }
}

TEST(Shooter, ACoinItemDecidesTheCoinWhateverTheDay) {
    TableTestScene t;
    t.open();
    miru::Shooter& s = *t.shooter;
    // On sakimake the day's own choice is the plain coin, so a different one can come from the
    // item alone.
    RokuyoSystem::rokuyo = RokuyoSystem::sakimake;
    s.itemEffectCoin = s.coinTemplate5;
    s.itemEffectRemain = 30;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(s.SampleCoin(), s.coinTemplate5);
    t.status().coinCount = 100;
    tapLane(t);
    // 30 coins and 2 capsules laid at the start, and the one just shot.
    ASSERT_EQ(t.spawned(), 33u);
    bool shotFive = false;
    for (const auto& child : t.scene->find("spawnPool")->children())
        shotFive = shotFive || (child->activeSelf() && child->tag() == "Coin5");
    EXPECT_TRUE(shotFive) << "the shot coin is the item's";

    s.itemEffectRemain = 0;  // the effect has run out
    EXPECT_EQ(s.SampleCoin(), s.coinTemplate);
    s.itemEffectRemain = 10;
    // Remaining time and a coin are both needed; with either one missing the choice falls back to
    // the day's.
    s.itemEffectCoin = nullptr;  // running, but without a coin
    EXPECT_EQ(s.SampleCoin(), s.coinTemplate);
}

TEST(Shooter, TheDayTurnsAfterItsShotsWithKickEnergyAndHP) {
    struct Case {
        const char* name;
        int day;
        const char* costume;
        int period;
    };
    const Case cases[] = {
        {"a day lasts 50 shots", RokuyoSystem::sakimake, "", 50},
        {"tomobiki in the white pareo lasts 70", RokuyoSystem::tomobiki, "SDshiropareo", 70},
        {"other days in the white pareo last 50", RokuyoSystem::syakko, "SDshiropareo", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableTestScene t;
        t.open();
        t.cpm->nowCostume = c.costume;
        RokuyoSystem::rokuyo = c.day;
        t.status().coinCount = 1000;
        t.status().kickEnergy = 50;
        t.status().HP = 100;
        // Counting from 0 makes the period exact: one shot short of it leaves the day alone, and
        // the next one turns it and resets the count.
        t.shooter->shotCount = 0;

        fire(t, c.period - 1);
        EXPECT_EQ(RokuyoSystem::rokuyo, c.day);
        EXPECT_EQ(t.shooter->shotCount, c.period - 1);
        fire(t, 1);
        // The six days form a ring, so the modulus takes the last one back to the first.
        EXPECT_EQ(RokuyoSystem::rokuyo, (c.day + 1) % 6);
        EXPECT_EQ(t.shooter->shotCount, 0);
        // Every 3rd and 15th shot, and the day's last shot as well (its count is 0).
        EXPECT_EQ(t.status().kickEnergy, 50 + (c.period - 1) / 3 + 1);
        // For 50 shots the energy gains 49 / 3 = 16 and one more, ending at 67, and HP loses 49 /
        // 15 = 3 and one more, ending at 96. The 70-shot day ends at 74 and 95.
        EXPECT_EQ(t.status().HP, 100 - (c.period - 1) / 15 - 1);
        EXPECT_EQ(t.store().GetInt("kickEnergy"), t.status().kickEnergy);
    }
}

TEST(Shooter, KickEnergyStopsAtFullAndHPAtZero) {
    TableTestScene t;
    t.open();
    RokuyoSystem::rokuyo = RokuyoSystem::sakimake;
    t.status().coinCount = 1000;
    t.status().kickEnergy = 99;
    t.status().HP = 1;
    // Any 45 counts in a row hold 15 multiples of 3 and 3 of 15, so without limits the energy
    // would reach 114 and HP would fall to -2.
    fire(t, 45);
    EXPECT_EQ(t.status().kickEnergy, 100);
    EXPECT_EQ(t.status().HP, 0);
}

TEST(Shooter, AnItemHoldingTheDayLetsTheCountRunOn) {
    TableTestScene t;
    t.open();
    RokuyoSystem::rokuyo = RokuyoSystem::taian;
    t.status().coinCount = 1000;
    t.shooter->shotCount = 0;
    t.shooter->itemRokuyoEffectRemain = 300;
    fire(t, 60);
    EXPECT_EQ(RokuyoSystem::rokuyo, RokuyoSystem::taian);
    EXPECT_EQ(t.shooter->shotCount, 60);
    // When the hold ends at 60 the day does not turn at once, although the count is past 50. It
    // waits for the next multiple: 39 shots reach 99, and one more reaches 100.
    t.shooter->itemRokuyoEffectRemain = 0;
    fire(t, 39);
    EXPECT_EQ(RokuyoSystem::rokuyo, RokuyoSystem::taian);
    fire(t, 1);
    EXPECT_EQ(RokuyoSystem::rokuyo, RokuyoSystem::syakko) << "the first multiple of 50 after the hold";
    EXPECT_EQ(t.shooter->shotCount, 0);
}

TEST(Shooter, LaysThirtyCoinsAndTwoCapsulesForANewPlayer) {
    using namespace miru::table_layout;
    TableTestScene t;
    // Saved before open(), which reads it.
    t.store().SetInt("coinCount", 100);
    t.open();
    std::map<std::string, int> tags;
    for (const auto& child : t.scene->find("spawnPool")->children()) {
        // The pool also keeps inactive objects, which are not on the table.
        if (!child->activeSelf()) continue;
        // Matches by prefix, so that Coin and Coin5 are counted together.
        const bool coin = child->tag().find("Coin") == 0;
        ++tags[coin ? "coin" : child->tag()];
        if (!coin) continue;
        // Wholly on the table's top: the narrow front is as wide as the
        // front drop, and the table beside it is the gutters'.
        const engine::Vec3 p = child->transform().position();
        // The coin's edge nearest the player decides, since z falls towards the player. A coin
        // lying across the boundary is therefore held to the narrow width.
        const float halfWidth = (p.z - kCoinRadius < kSideWallStartZ ? kFrontWidth : kTableWidth) / 2;
        EXPECT_LE(std::fabs(p.x) + kCoinRadius, halfWidth) << p.x << ", " << p.z;
        EXPECT_GE(p.z - kCoinRadius, kTableFrontZ) << p.x << ", " << p.z;
        EXPECT_GT(std::fabs(child->transform().forward().y), 0.999f) << "lying flat";
    }
    EXPECT_EQ(tags["coin"], 30);
    EXPECT_EQ(tags["Capsule"], 2);

    // The plate's first strokes push nothing off: a fresh table pays nothing
    // by itself.
    t.game.stepSeconds(6.0);
    EXPECT_EQ(t.spawned(), 32u);
    EXPECT_EQ(t.status().coinCount, 100);
}

TEST(Shooter, APlayerOfMoreThanFiveMinutesFindsNoCapsules) {
    TableTestScene t;
    t.store().SetInt("coinCount", 100);
    // 310 seconds, just over the five minutes; the coin count is the same as for the new player
    // above, so play time makes the difference. The 30 coins are still laid.
    t.store().SetInt("playTime", 310);
    t.open();
    int capsules = 0;
    for (const auto& child : t.scene->find("spawnPool")->children())
        capsules += child->activeSelf() && child->tag() == "Capsule";
    EXPECT_EQ(capsules, 0);
    EXPECT_EQ(t.spawned(), 30u);
}

TEST(Shooter, TheGamerCostumeFiresEveryFifthOfASecondWhileHeld) {
    struct Case {
        const char* costume;
        int shots;  // in one second of holding
    };
    const Case cases[] = {{"SDgamer", 5}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.costume);
        TableTestScene t;
        t.open();
        t.cpm->nowCostume = c.costume;
        t.status().coinCount = 100;
        // Far more than the shots need, so that power cannot be what limits the rate.
        t.shooter->shotPower = 100;
        t.game.press(t.laneScreen(kSide));
        t.game.step();
        EXPECT_EQ(t.status().coinCount, 99) << "the first coin leaves at once";
        // With the frame before, this makes 60 frames. Shots a fifth of a second apart fall at 0,
        // 0.2, 0.4, 0.6 and 0.8 s, five in all, and the sixth would be due just after.
        t.game.step(59);
        EXPECT_EQ(100 - t.status().coinCount, c.shots);
        t.game.release(t.laneScreen(kSide));
        t.game.step(60);
        EXPECT_EQ(100 - t.status().coinCount, c.shots) << "nothing while the pointer is up";
        EXPECT_EQ(t.shooter->shotTimer, 0.0f);
    }
}

TEST(Shooter, AShotCoinFliesForwardAndLandsOnTheTable) {
    TableTestScene t;
    t.open();
    t.status().coinCount = 100;
    t.pointAt(2.5f);
    t.shooter->Shot();
    engine::GameObject* coin = nullptr;
    for (const auto& child : t.scene->find("spawnPool")->children())
        if (child->activeSelf() && child->transform().position().z > 12) coin = child.get();
    ASSERT_NE(coin, nullptr);
    EXPECT_NEAR(coin->transform().position().x, 2.5f, 0.01f);
    EXPECT_NEAR(coin->transform().localScale().x, 0.7f, 1e-6f);
    t.game.stepSeconds(1.0);
    EXPECT_LT(coin->transform().position().z, 11.5f) << "it went towards the player";
    EXPECT_GT(coin->transform().position().y, -5.8f) << "it rests on the plate or the table";
}

}  // namespace

namespace {

engine::Vec2 centreOf(TableTestScene& t, const char* name) {
    engine::GameObject* o = t.scene->findIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    // A missing element has already failed the expectation above; the zero point merely lets the
    // test run on without a null access.
    return o ? o->getComponent<engine::UIRect>()->screenRect().center() : engine::Vec2{};
}

void tapAt(TableTestScene& t, engine::Vec2 at) {
    t.game.press(at);
    t.game.step();
    t.game.release(at);
    t.game.step();
}

// A press that lands on the interface or on Miru is theirs: only a press on
// the lane with nothing over it shoots (each stray shot costs 10 coins on the
// high-rate table).
TEST(Shooter, APressOnTheInterfaceOrOnMiruNeverShoots) {
    TableTestScene t(true);
    t.open();
    // Enough for many shots at 10 each, so that a press that slipped through would pay and show in
    // insert rather than be refused for lack of coins.
    t.status().coinCount = 500;
    t.status().kickEnergy = 0;
    const char* elements[] = {"BridgeButton", "PushButton", "SlotMask", "Shop", "KickButton"};
    for (const char* name : elements) {
        SCOPED_TRACE(name);
        const int insert = t.slot->insert;
        const float scale = t.engine().time().timeScale;
        tapAt(t, centreOf(t, name));
        EXPECT_EQ(t.slot->insert, insert);
        // Whatever the button opened, close it again.
        t.engine().time().timeScale = scale;
        for (const char* panel : {miru::SellCoinStatus::kCanvasName})
            if (auto* o = t.scene->findIncludingInactive(panel)) o->setActive(false);
        // A clock at 0 would refuse shots by itself and hide a press that got through to the lane
        // at the next element.
        t.engine().time().timeScale = 1;
        t.game.step(30);
    }

    // "Keep playing" closes the home dialog and shoots nothing.
    tapAt(t, centreOf(t, "HomeButton"));
    // Read after the dialog has been opened, so that just the tap on its button is measured.
    int insert = t.slot->insert;
    tapAt(t, centreOf(t, "HomeDialog/HomeDialog2/CancelButton"));
    EXPECT_FALSE(t.scene->findIncludingInactive("HomeDialog")->activeSelf());
    EXPECT_EQ(t.slot->insert, insert);

    // On Miru: a touch, not a shot.
    const engine::Model2DRenderer* miru = t.shooter->miruModel;
    ASSERT_NE(miru, nullptr) << "the scene gives the shooter her model";
    engine::Vec2 onHer{-1, -1};
    // Looks over the screen in steps of 8 for a point on her that has no interface above it and
    // maps to a place inside the lane. Only there does a refusal prove that she takes the press,
    // since the same point would otherwise be a good shot. PointerX fills laneX, so it has to come
    // before the width test; onHer stays negative if no point fits.
    for (float y = 0; y < 1280 && onHer.x < 0; y += 8)
        for (float x = 0; x < 720 && onHer.x < 0; x += 8)
            if (float laneX = 0; !miru->HitTest(engine::Vec2{x, y}, 1).empty() &&
                                 t.engine().subsystem<engine::UISystem>()->raycast({x, y}) == nullptr &&
                                 t.shooter->PointerX({x, y}, laneX) && std::abs(laneX) < t.shooter->baseWidth / 2)
                onHer = {x, y};
    ASSERT_GE(onHer.x, 0) << "part of her, over the lane, lies clear of the interface";
    insert = t.slot->insert;
    tapAt(t, onHer);
    EXPECT_EQ(t.slot->insert, insert);

    // The lane itself still shoots.
    insert = t.slot->insert;
    // The counterpart of the refusals above: in this same scene a plain lane tap goes through, so
    // they were not caused by a table unable to shoot.
    tapLane(t);
    EXPECT_EQ(t.slot->insert, insert + 10);
}

TEST(Shooter, SpaceShootsAtTheCentreOfTheLaneOnBothTables) {
    for (bool highRate : {false, true}) {
        SCOPED_TRACE(highRate ? "high rate" : "normal");
        TableTestScene t(highRate);
        t.open();
        t.status().coinCount = 100;
        const int insert = t.slot->insert;
        t.engine().input().keyPress("space");
        t.game.step();
        t.engine().input().keyRelease("space");
        t.game.step();
        // The insert shows the rate paid, 10 on the high-rate table and 1 on the other; 100 coins
        // are ample for either.
        EXPECT_EQ(t.slot->insert, insert + (highRate ? 10 : 1));
        EXPECT_EQ(t.shooter->lastRefusal, miru::Shooter::Refusal::None);
    }
}

// A refused shot shakes the counter that is short and plays a soft sound.
TEST(Shooter, ARefusedShotShakesTheCounterThatIsShort) {
    using Refusal = miru::Shooter::Refusal;
    struct Case {
        const char* name;
        int coins, power;
        float timeScale;
        Refusal why;
        bool coinCounterShakes;
    };
    // Only the coin shortage is shown at the coin counter; the other two refusals, the pause
    // included, shake the power lamps.
    const Case cases[] = {
        {"too few coins", 1, 5, 1, Refusal::Coins, true},
        {"no shot power", 50, 0, 1, Refusal::Power, false},
        {"the table paused", 50, 5, 0, Refusal::Paused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableTestScene t(false, 12345, true);
        t.open();
        t.status().coinCount = c.coins;
        t.shooter->shotPower = c.power;
        // In the paused row the lamps must still move and settle at a time scale of 0, so the
        // shake cannot run on scaled time.
        t.engine().time().timeScale = c.timeScale;
        engine::GameObject& counter = c.coinCounterShakes ? *t.shooter->coinCounter : *t.shooter->powerLamps;
        const engine::Vec3 rest = counter.transform().localPosition();
        // Discards what was heard so far, so that the sound found below belongs to the refused
        // shot.
        t.takeSounds();
        t.game.press(t.laneScreen(kSide));
        t.game.step();
        t.game.release(t.laneScreen(kSide));
        // Checked this early because the shake is short: half a second later the counter has to be
        // exactly where it was.
        t.game.step(2);
        EXPECT_EQ(t.shooter->lastRefusal, c.why);
        EXPECT_NE(counter.transform().localPosition().x, rest.x) << "it shakes";
        const auto heard = t.takeSounds();
        EXPECT_NE(std::find(heard.begin(), heard.end(), "buttonSE"), heard.end());
        t.game.stepSeconds(0.5);
        EXPECT_FLOAT_EQ(counter.transform().localPosition().x, rest.x) << "and comes back to rest";
    }
}

}  // namespace
