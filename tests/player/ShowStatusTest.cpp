/*
 * Checks how the status bar turns the player's record into texts, colours and gauge fills, and
 * that a refresh also stamps and saves the record. Tests either write the record's fields and call
 * UpdateStatus, or go through `use`, whose changes show on the bar without a further call. Looks
 * that depend on time are reached by stepping frames or seconds. Gauge tests that start from a
 * full bar first step kRedGaugeFrames, because the red gauge is still rising after the table
 * opens.
 */
#include "player/ShowStatus.h"

#include <gtest/gtest.h>

#include "platform/core/PackedDate.h"
#include "tests/player/TableStatusScene.h"
#include "tests/support/CheckReports.h"

namespace player_test {
namespace {

namespace K = miru::StatusKeys;
const engine::Color kGrey{0.4f, 0.4f, 0.4f, 1.0f};

TEST(ShowStatus, ShowsTheNumbersOfTheRecord) {
    TableStatusScene t;
    t.open();
    t.status().coinCount = 1234;
    t.status().stoneCount = 56;
    t.status().HP = 78;
    t.status().bridgeStock = 3;
    t.status().pushStock = 0;
    t.show->UpdateStatus();
    EXPECT_EQ(t.coinText->text(), "1234");
    EXPECT_EQ(t.stoneText->text(), "56");
    EXPECT_EQ(t.hpText->text(), "78");
    EXPECT_EQ(t.bridgeText->text(), "3");
    EXPECT_EQ(t.pushText->text(), "0");
}

TEST(ShowStatus, ChargingKickShowsItsPercentOnAGreyButton) {
    TableStatusScene t;
    t.open();
    // Red is set first, so the white checked below must come from the refresh.
    t.energyText->color = engine::Color::red();
    // With false the amount is added, so a full kick of 100 falls to 99; the calls with true below
    // set the value instead.
    t.use->KickEnergyChange(-1, false);
    EXPECT_EQ(t.energyText->text(), "99%");
    EXPECT_TRUE(t.energyLabel->activeSelf());
    EXPECT_EQ(t.energyText->color, engine::Color::white());
    EXPECT_EQ(t.kickButton->color, kGrey);
}

TEST(ShowStatus, AFullKickTurnsTheButtonWhiteAndHidesTheLabelThreeSecondsLater) {
    TableStatusScene t;
    t.open();
    t.use->KickEnergyChange(0, true);
    // Five seconds is longer than the hiding delay, so this shows that a charging kick keeps its
    // label.
    t.game.stepSeconds(5);
    ASSERT_TRUE(t.energyLabel->activeSelf());

    t.use->KickEnergyChange(100, false);
    EXPECT_EQ(t.energyText->text(), "100%");
    EXPECT_EQ(t.kickButton->color, engine::Color::white());
    // 2.9 and then 3.1 seconds in total enclose the three-second delay without depending on the
    // exact frame.
    t.game.stepSeconds(2.9);
    EXPECT_TRUE(t.energyLabel->activeSelf());
    t.game.stepSeconds(0.2);
    EXPECT_FALSE(t.energyLabel->activeSelf());
}

TEST(ShowStatus, TheEnergyCheckKeepsTheLabelOfAKickThatStartedChargingAgain) {
    TableStatusScene t;
    t.open();
    t.use->KickEnergyChange(0, true);
    t.use->KickEnergyChange(100, false);
    t.game.stepSeconds(1);
    t.use->KickEnergyChange(0, true);  // kicked before the label went
    // The total is now four seconds since the kick was full, past the moment of the check, which
    // must look at the energy as it is then.
    t.game.stepSeconds(3);
    EXPECT_TRUE(t.energyLabel->activeSelf());
}

TEST(ShowStatus, KickPowerLabelShowsTheFactorAboveOne) {
    struct Case {
        float power;
        bool shown;
        const char* text;
    };
    // The factor is shown with one decimal, so 2.04 reads 2.0. Exactly 1 and anything below it
    // hide the label, and the empty texts are never compared.
    const Case cases[] = {{1.0f, false, ""}, {1.5f, true, "×1.5"}, {2.04f, true, "×2.0"}, {0.5f, false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        TableStatusScene t;
        t.open();
        t.status().kickPower = c.power;
        t.show->UpdateStatus();
        EXPECT_EQ(t.powerLabel->activeSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(t.powerText->text(), c.text);
        }
    }
}

TEST(ShowStatus, ALossMovesBothGaugesAtOnce) {
    TableStatusScene t;
    t.open();
    t.game.step(miru::ShowStatus::kRedGaugeFrames);
    t.use->HPChange(-20, false);
    t.game.step(miru::ShowStatus::kRedGaugeFrames);
    ASSERT_NEAR(t.redHP->fillAmount(), 0.8f, 1e-4);

    // No frame runs before the checks, so both gauges must move within the call itself.
    t.use->HPChange(-1, false);
    EXPECT_NEAR(t.greenHP->fillAmount(), 0.79f, 1e-6);
    EXPECT_NEAR(t.redHP->fillAmount(), 0.79f, 1e-6);
}

TEST(ShowStatus, AGainFillsTheRedGaugeOver120Frames) {
    TableStatusScene t;
    t.open();
    t.game.step(miru::ShowStatus::kRedGaugeFrames);
    t.use->HPChange(-50, false);
    ASSERT_NEAR(t.redHP->fillAmount(), 0.5f, 1e-6);

    t.use->HPChange(30, false);
    EXPECT_NEAR(t.greenHP->fillAmount(), 0.8f, 1e-6);
    EXPECT_NEAR(t.redHP->fillAmount(), 0.5f, 1e-6);
    // Half of the 120 frames covers half of the way from 0.5 to 0.8, which is 0.65.
    t.game.step(60);
    EXPECT_NEAR(t.redHP->fillAmount(), 0.65f, 1e-4);
    // At frame 119 the gauge should stand near 0.7975, just short of its goal.
    t.game.step(59);
    EXPECT_LT(t.redHP->fillAmount(), 0.8f - 1e-4);
    t.game.step(1);
    EXPECT_NEAR(t.redHP->fillAmount(), 0.8f, 1e-4);
    // Further frames must not carry the gauge past the goal.
    t.game.step(30);
    EXPECT_NEAR(t.redHP->fillAmount(), 0.8f, 1e-4);
}

TEST(ShowStatus, TheRedGaugeRisesFromZeroWhenTheTableOpens) {
    TableStatusScene t;
    t.game.load("GameMain");
    t.game.step();  // the bar starts: red 0, green full
    EXPECT_FLOAT_EQ(t.greenHP->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(t.redHP->fillAmount(), 0.0f);
    t.game.step(miru::ShowStatus::kRedGaugeFrames);
    EXPECT_NEAR(t.redHP->fillAmount(), 1.0f, 1e-4);
}

TEST(ShowStatus, ASecondGainRestartsTheRiseInsteadOfStackingIt) {
    TableStatusScene t;
    t.open();
    t.game.step(miru::ShowStatus::kRedGaugeFrames);
    t.use->HPChange(-60, false);
    t.use->HPChange(20, false);
    t.game.step(60);
    // The red gauge is halfway from 0.4 to 0.6 here. The new rise has to start from there towards
    // 0.8; if the first one kept running too, their steps could add up.
    t.use->HPChange(20, false);
    t.game.step(2 * miru::ShowStatus::kRedGaugeFrames);
    EXPECT_NEAR(t.redHP->fillAmount(), 0.8f, 1e-4);
}

TEST(ShowStatus, EveryRefreshStampsAndSavesTheRecord) {
    TableStatusScene t;
    t.open();
    // Moving the clock by an hour makes the new stamp differ from one written at opening.
    t.game.advanceClock(3600);
    t.status().coinCount = 77;
    t.show->UpdateStatus();
    const engine::DateTime now = t.game.engine().device().now();
    EXPECT_EQ(t.status().nowTime, now);
    EXPECT_EQ(engine::PackedDate::fromText(t.store().GetString(K::nowTime)), now);
    EXPECT_EQ(t.store().GetInt(K::coinCount), 77);
}

// A bar missing its indicators is named once at start, shows nothing and
// still saves every change of the record.
TEST(ShowStatus, ABarWithoutIndicatorsIsReportedAndStillSaves) {
    testing_support::TestGame game;
    // The record is shared by the whole process, so it is reset before this test and again at its
    // end.
    miru::Status::resetForTests();
    miru::ShowStatus* show = nullptr;
    game.registerScene("GameMain", [&](engine::Scene& scene) {
        show = &scene.createObject("IndicatorCanvas").addComponent<miru::ShowStatus>();
        show->prefs = &game.store();
    });
    // Must exist before the scene loads, or the report made at start would be missed.
    testing_support::CheckReports reports;
    game.load("GameMain");
    game.step();
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.naming("IndicatorCanvas: coinCount, stoneCount, HP"), 1);
    miru::Status::playing().kickEnergy = 50;
    miru::Status::playing().kickPower = 2.0f;
    show->UpdateStatus();
    // Four seconds outlast the label's three-second delay, so delayed work also runs without its
    // indicators.
    game.stepSeconds(4);
    EXPECT_EQ(game.store().GetInt(K::kickEnergy), 50);
    miru::Status::resetForTests();
}

}  // namespace
}  // namespace player_test
