/*
 * Checks the wheel in two ways. The static functions that turn an angle into a pocket and a pocket
 * into coins are tested by numbers alone, and whole runs start from a slot win and follow the
 * wheel from BEFORE_START through START, BRAKE and BEFORE_STOP to RESULT_WAIT. RouletteTable
 * arranges the slot so that a single spin leads to the wheel. The multiplier and the stopping
 * angle are not fixed, so the full runs work out the expected payout from the labels on the wheel.
 */
#include "bonus/RouletteManager.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "table/PlayTableSettings.h"
#include "tests/support/CheckReports.h"
#include "tests/table/TableTestScene.h"

namespace {

using Status = miru::RouletteManager::RouletteStatus;
using miru::RouletteManager;
using table_test::TableTestScene;

TEST(RouletteManager, PocketsAtTheirRangeBoundariesPayByTheWheel) {
    struct Case {
        float angle;
        int pocket;
        int normal;   // multiplier 3, coin rate 1
        int garapon;  // coin rate 10
    };
    // A range includes its lower bound and not its upper one: 29.99 is pocket 0 and 30 is pocket
    // 1. Angles outside one turn wrap, so -10 counts as 350 (pocket 14) and 725 as 5 (pocket 0).
    // The raffle drum ignores the multiplier: pocket 14 pays 2000 × 3 × 1 on the normal wheel but
    // 20000 × 10 on the drum.
    const Case cases[] = {
        {0, 0, 75, 0},          {29.99f, 0, 75, 0},     {30, 1, 600, 0},         {139.99f, 4, 1800, 0},
        {140, 5, 3000, 100000}, {145, 5, 3000, 100000}, {150, 6, 75, 0},         {200, 7, 3000, 100000},
        {209.99f, 7, 3000, 100000}, {210, 8, 600, 0},   {349.99f, 13, 600, 0},   {350, 14, 6000, 200000},
        {359.99f, 14, 6000, 200000}, {360, 0, 75, 0},   {-10, 14, 6000, 200000}, {725, 0, 75, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const int pocket = RouletteManager::PocketAt(c.angle);
        EXPECT_EQ(pocket, c.pocket);
        EXPECT_EQ(RouletteManager::PocketValue(pocket, false, 3, 1), c.normal);
        EXPECT_EQ(RouletteManager::PocketValue(pocket, true, 3, 10), c.garapon);
    }
    EXPECT_EQ(RouletteManager::PocketLabel(0, true, 3, 10), "") << "an empty raffle-drum pocket has no label";
}

// Over a uniform start angle each prize has the share of the wheel its pockets cover.
TEST(RouletteManager, ResultProbabilitiesFollowThePocketAngles) {
    std::map<int, int> normal, garapon;
    constexpr int kSteps = 36000;
    for (int k = 0; k < kSteps; ++k) {
        // There are 100 samples to a degree, and the half step puts each in the middle of its
        // slice. None falls on a pocket boundary, so the counts come out exact and can be compared
        // without a tolerance.
        const float angle = 360.0f * (static_cast<float>(k) + 0.5f) / kSteps;
        const int pocket = RouletteManager::PocketAt(angle);
        ++normal[RouletteManager::PocketValue(pocket, false, 1, 1)];
        ++garapon[RouletteManager::PocketValue(pocket, true, 1, 1)];
    }
    // Degrees of the wheel for each prize. Both lists add up to 360, so a prize missing from them
    // would leave a listed one short and fail the test.
    const std::map<int, int> normalShare{{25, 150}, {200, 120}, {600, 40}, {1000, 40}, {2000, 10}};
    const std::map<int, int> garaponShare{{0, 330}, {10000, 20}, {20000, 10}};
    for (const auto& [value, degrees] : normalShare) EXPECT_EQ(normal[value], degrees * 100) << value;
    for (const auto& [value, degrees] : garaponShare) EXPECT_EQ(garapon[value], degrees * 100) << value;
}

// A table whose next spin is three sevens, with a short big win that ends in
// a sure roulette.
struct RouletteTable {
    TableTestScene t;
    RouletteManager* rm = nullptr;

    explicit RouletteTable(bool highRate = false) : t(highRate) {
        t.open();
        rm = t.find<RouletteManager>();
        t.slot->pts->ooatariTime = 3;
        t.slot->specialReelEffect = miru::SlotController::SpecialReelEffect::ALL_SEVEN_ALWAYS;
        // One spin is enough because toWheel() plays once. These settings go in after open(), when
        // the slot exists, and before that first spin.
        t.slot->specialReelEffectRemaining = 1;
        t.slot->RouletteKakuteiAdd(1);
    }
    // Runs frames until `done`, at most `seconds`; the seconds it took.
    template <typename F>
    double until(F done, double seconds) {
        double waited = 0;
        while (!done() && waited < seconds) {
            t.game.step();
            waited += testing_support::TestGame::kFrame;
        }
        return waited;
    }
    // The limit covers the spin and the shortened big win. Running out of time raises no failure
    // here, so callers check the canvas or the wheel's status next.
    void toWheel() {
        t.slot->Play();
        until([&] { return t.slot->rouletteCanvas->activeSelf(); }, 150);
    }
};

TEST(RouletteManager, TableRunsThePhasesAndPaysTheLabelUnderThePointer) {
    RouletteTable r;
    r.toWheel();
    ASSERT_TRUE(r.t.slot->rouletteCanvas->activeSelf());
    EXPECT_EQ(r.t.slot->state, miru::SlotController::State::ROULETTE_WAIT);
    EXPECT_FALSE(miru::Shooter::canShoot) << "the shooter waits while the wheel is shown";
    EXPECT_GE(r.rm->multiplier, 1);
    EXPECT_LE(r.rm->multiplier, 4);
    // Compared as a product because the multiplier can be anything from 1 to 4 in a run.
    EXPECT_EQ(r.rm->bonusTexts[14]->text(), std::to_string(2000 * r.rm->multiplier));
    EXPECT_EQ(r.rm->bonusTexts[0]->text(), std::to_string(25 * r.rm->multiplier));
    r.t.status().kickEnergy = 0;  // no kick in this spin

    EXPECT_NEAR(r.until([&] { return r.rm->rouletteStatus == Status::START; }, 10), 3.0, 0.05);
    EXPECT_NEAR(r.until([&] { return r.rm->rouletteStatus == Status::BRAKE; }, 10), 5.0, 0.05);
    // Braking has no fixed length: it lasts until the speed drops below rouletteMinSpeed, so only
    // an upper limit is given and the speed is checked instead of the time.
    r.until([&] { return r.rm->rouletteStatus == Status::BEFORE_STOP; }, 60);
    EXPECT_LT(r.rm->rouletteNowSpeed, r.rm->rouletteMinSpeed);
    const float crawlStart = r.rm->wheelAngle();
    EXPECT_NEAR(r.until([&] { return r.rm->rouletteStatus == Status::RESULT_WAIT; }, 10), 5.0, 0.05);
    EXPECT_LT(std::abs(r.rm->wheelAngle() - crawlStart), 5.0f) << "the crawl barely turns the wheel";
    // Takes the label under the final angle as the truth, so the prize shown and the prize paid
    // cannot drift apart. Normal wheel labels are plain digits, which atoi can read.
    const int expected = std::atoi(r.rm->bonusTexts[static_cast<size_t>(RouletteManager::PocketAt(r.rm->wheelAngle()))]
                                       ->text()
                                       .c_str());
    EXPECT_EQ(r.rm->totalCoins, expected);
    EXPECT_TRUE(r.rm->rouletteWinObj->activeSelf());
    EXPECT_EQ(r.rm->rouletteWin->text(), std::to_string(expected) + " WIN");

    // Read while the result is showing: the total is already settled but not yet paid, so the
    // whole prize must arrive between here and the slot leaving its wait.
    const int coins = r.t.status().coinCount;
    EXPECT_NEAR(r.until([&] { return r.t.slot->state != miru::SlotController::State::ROULETTE_WAIT; }, 12), 8.5, 0.1);
    EXPECT_EQ(r.t.status().coinCount, coins + expected) << "paid through the count-up";
    EXPECT_FALSE(r.t.slot->rouletteCanvas->activeSelf());
    EXPECT_EQ(r.rm->rouletteStatus, Status::BEFORE_START);
    EXPECT_TRUE(miru::Shooter::canShoot);
    EXPECT_EQ(r.rm->stats.roulettes, 1);
}

TEST(RouletteManager, KickIsOfferedOnlyWithFullEnergyAndMoreThanTwentyHP) {
    struct Case {
        int hp;
        int energy;
        bool offered;
    };
    // Each refused row fails on one condition alone. 20 HP is refused because the kick costs 20,
    // and 21 is the least that leaves the player with 1.
    for (const Case& c : {Case{20, 100, false}, Case{21, 100, true}, Case{80, 99, false}}) {
        SCOPED_TRACE(c.hp);
        RouletteTable r;
        r.toWheel();
        r.until([&] { return r.rm->rouletteStatus == Status::BEFORE_STOP; }, 80);
        ASSERT_EQ(r.rm->rouletteStatus, Status::BEFORE_STOP);
        r.t.status().HP = c.hp;
        r.t.status().kickEnergy = c.energy;
        // Health and energy are changed only once the wheel crawls, and the button follows them on
        // the next frames.
        r.t.game.step(2);
        EXPECT_EQ(r.rm->kickButton->interactable, c.offered);
        // The button wears the kit's ready look only while the kick is offered.
        const auto* look = r.rm->kickButton->gameObject().getComponent<engine::Image>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->sprite == "ui_button_disabled", !c.offered) << look->sprite;
        if (!c.offered) continue;
        r.rm->KickRoulette();
        EXPECT_EQ(r.t.status().HP, 1) << "the kick costs 20 HP";
        EXPECT_EQ(r.t.status().kickEnergy, 0);
        EXPECT_FALSE(r.rm->kickButton->interactable);
        // A kick sends the crawling wheel back a phase: it gains speed for a second and then
        // brakes again, so BEFORE_STOP comes round a second time in the same spin.
        EXPECT_NEAR(r.until([&] { return r.rm->rouletteStatus == Status::BRAKE; }, 3), 1.0, 0.05);
        EXPECT_GE(r.rm->rouletteNowSpeed, 0.1f);
        // Full energy and HP again: still no second kick in this spin.
        r.t.status().HP = 100;
        r.t.status().kickEnergy = 100;
        r.until([&] { return r.rm->rouletteStatus == Status::BEFORE_STOP; }, 40);
        r.t.game.step(2);
        EXPECT_FALSE(r.rm->kickButton->interactable);
        // Called past the disabled button, so it is the method itself that has to refuse; the
        // unchanged 100 HP shows that nothing was charged.
        r.rm->KickRoulette();
        EXPECT_EQ(r.t.status().HP, 100) << "one kick per spin";
    }
}

TEST(RouletteManager, GaraponKakuteiAddBringsARaffleDrumWithEmptyPockets) {
    RouletteTable r;
    r.rm->GaraponKakuteiAdd();
    EXPECT_TRUE(r.t.slot->isRouletteGarapon);
    // One sure roulette comes from RouletteTable and one from the call above.
    EXPECT_EQ(r.t.slot->rouletteKakuteiRemain, 2);
    r.toWheel();
    ASSERT_TRUE(r.t.slot->rouletteCanvas->activeSelf());
    EXPECT_TRUE(r.rm->isRouletteGarapon);
    EXPECT_EQ(r.rm->bonusTexts[0]->text(), "");
    EXPECT_EQ(r.rm->bonusTexts[5]->text(), "10000");
    EXPECT_EQ(r.rm->bonusTexts[14]->text(), "20000");
    r.until([&] { return r.t.slot->state != miru::SlotController::State::ROULETTE_WAIT; }, 60);
    EXPECT_FALSE(r.rm->isRouletteGarapon) << "closing the screen ends the raffle drum";
}

}  // namespace

namespace {

// A roulette whose screen misses a part (or whose settings, Miru, slot or
// count-up is unset) is refused when it starts, with one report naming the field: it
// ends at once, pays nothing, and the slot goes on instead of waiting for a
// wheel that cannot be shown.
TEST(RouletteManager, AScreenMissingAPartIsNamedAndTheRouletteIsSkipped) {
    struct Case {
        const char* field;
        void (*unset)(RouletteManager&);
    };
    const Case cases[] = {
        {"rouletteMatObj", [](RouletteManager& rm) { rm.rouletteMatObj = nullptr; }},
        {"rouletteWin", [](RouletteManager& rm) { rm.rouletteWin = nullptr; }},
        {"kickButton", [](RouletteManager& rm) { rm.kickButton = nullptr; }},
        {"pts", [](RouletteManager& rm) { rm.pts = nullptr; }},
        {"nam", [](RouletteManager& rm) { rm.nam = nullptr; }},
        {"sc", [](RouletteManager& rm) { rm.sc = nullptr; }},
        {"ccum", [](RouletteManager& rm) { rm.ccum = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        RouletteTable r;
        // The parts are cleared after the table has opened, because this check is made when a
        // roulette starts and not at scene start.
        c.unset(*r.rm);
        testing_support::CheckReports reports;
        r.toWheel();
        ASSERT_TRUE(r.t.slot->rouletteCanvas->activeSelf());
        EXPECT_EQ(reports.naming(std::string("RouletteCanvas: ") + c.field), 1);
        // Two seconds is less than the three that the wheel stands before it even starts, so
        // leaving the wait in this time means the roulette was skipped, not played quickly.
        r.until([&] { return r.t.slot->state != miru::SlotController::State::ROULETTE_WAIT; }, 2);
        EXPECT_NE(r.t.slot->state, miru::SlotController::State::ROULETTE_WAIT);
        EXPECT_FALSE(r.t.slot->rouletteCanvas->activeSelf());
        EXPECT_EQ(r.rm->stats.roulettes, 0);
    }
}

}  // namespace
