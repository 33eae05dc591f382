/*
 * Drives the slot on a full play table and checks what it shows and sounds: reel pictures, panel,
 * lanterns, roulette marker, reach clips and the running total of a big win. Each test makes its
 * own TableTestScene, then sets slot fields or calls slot methods directly, steps frames up to a
 * fixed limit and reads the scene objects back. Tests that start from a table in play call open(),
 * while the panel test calls build() and steps through the opening itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "table/AtariTotalAnimation.h"
#include "table/ReelController.h"
#include "tests/table/TableTestScene.h"

namespace {

using miru::ReelController;
using table_test::TableTestScene;

// Indexed by the symbol numbers in ReelController::current, so the order matters: a current value
// of 2 expects "reel_seven".
constexpr const char* kSprites[] = {"reel_coin", "reel_capsule", "reel_seven", "reel_stone"};

TEST(SlotDisplay, EachReelShowsItsStripInAClippedWindow) {
    TableTestScene t;
    t.open();
    for (ReelController* reel : t.slot->rc) {
        ASSERT_NE(reel, nullptr);
        SCOPED_TRACE(reel->gameObject().name());
        ASSERT_NE(reel->gameObject().parent(), nullptr);
        EXPECT_NE(reel->gameObject().parent()->getComponent<engine::RectMask>(), nullptr);
        for (int i = 0; i < ReelController::egara_num; ++i) {
            engine::GameObject* picture = reel->tmp_obj[static_cast<size_t>(i)];
            ASSERT_NE(picture, nullptr) << i;
            EXPECT_EQ(picture->parent(), &reel->gameObject());
            // No spin has been started, so the pictures are expected at rest, one unit apart:
            // picture 3 sits at local y 3.0.
            EXPECT_FLOAT_EQ(picture->transform().localPosition().y, static_cast<float>(i));
            EXPECT_EQ(picture->getComponent<engine::Image>()->sprite,
                      kSprites[reel->current[static_cast<size_t>(i)]]);
        }
    }
}

TEST(SlotDisplay, ThePanelGrowsInAfterTheOpeningAndTheLanternsShowTheStock) {
    TableTestScene t;
    t.build();
    engine::GameObject* panel = t.scene->find("IndicatorCanvas/SlotMask");
    ASSERT_NE(panel, nullptr);
    t.game.step();
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.0f);
    // Ends as soon as the scale reaches 2.5, or after 1800 steps. The exact check that follows
    // then fails both for a panel that never opened and for one that grew past 2.5.
    for (int i = 0; i < 60 * 30 && panel->transform().localScale().x < 2.5f; ++i) t.game.step();
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 2.5f);

    ASSERT_EQ(t.slot->tyotin.size(), static_cast<size_t>(miru::SlotController::maxStock));
    // The test writes the field itself, so UpdateStock() has to follow to bring the lamps in line
    // with it.
    t.slot->stock = 3;
    t.slot->UpdateStock();
    int lit = 0;
    for (engine::Material* lamp : t.slot->tyotin) lit += lamp->IsKeywordEnabled("_EMISSION");
    EXPECT_EQ(lit, 3);
}

TEST(SlotOnTheTable, TheRouletteSureMarkerShowsItsCountFromTwo) {
    TableTestScene t;
    t.open();
    miru::SlotController& slot = *t.slot;
    ASSERT_NE(slot.rouletteKakuteiMarker, nullptr);
    EXPECT_FALSE(slot.rouletteKakuteiMarker->activeSelf());
    slot.RouletteKakuteiAdd(1);
    EXPECT_TRUE(slot.rouletteKakuteiMarker->activeSelf());
    // With a count of 1 the marker stands alone; the number appears once a second one is added.
    EXPECT_FALSE(slot.rouletteKakuteiCountObj->activeSelf());
    slot.RouletteKakuteiAdd(1);
    EXPECT_TRUE(slot.rouletteKakuteiCountObj->activeSelf());
    EXPECT_EQ(slot.rouletteKakuteiCount->text(), "2");
    // Takes the count from 2 back to 0, which hides the marker. The roulette screen must have
    // stayed closed throughout, as counting alone does not open it.
    slot.RouletteKakuteiAdd(-2);
    EXPECT_FALSE(slot.rouletteKakuteiMarker->activeSelf());
    EXPECT_FALSE(slot.rouletteCanvas->activeSelf());
}

TEST(SlotOnTheTable, AReachOfSevensPlaysItsMusicAndMiruCallsIt) {
    TableTestScene t(false, 12345, true);
    t.open();
    // Drops the clips recorded so far, so the list read later holds just what the spin started.
    t.takeSounds();
    t.slot->reelStopTime = 0.2f;
    // The effect and its remaining count are set together and before Play(), because the spin has
    // to find both in place. A count of 1 covers this one spin.
    t.slot->specialReelEffect = miru::SlotController::SpecialReelEffect::ALL_SEVEN_ALWAYS;
    t.slot->specialReelEffectRemaining = 1;
    t.slot->Play();
    for (int i = 0; i < 60 * 20 && t.slot->state != miru::SlotController::State::PlayingReach; ++i) t.game.step();
    ASSERT_EQ(t.slot->state, miru::SlotController::State::PlayingReach);
    const std::vector<std::string> sounds = t.takeSounds();
    // Checks presence alone; the order of the clips and repeats do not matter.
    for (const char* clip : {"reachBGM", "reachSE", "voiceKurukanya"})
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), clip), sounds.end()) << clip;
}

}  // namespace

namespace {

// The big win on the real tables: the running total shows for the mode and
// counts what the collectors pay; on the high-rate table the slot's
// background dims to 0.4 and comes back.
TEST(SlotDisplay, TheBigWinShowsItsRunningTotalAndDimsTheHighRateSlot) {
    using State = miru::SlotController::State;
    for (bool high : {false, true}) {
        SCOPED_TRACE(high ? "high rate" : "normal");
        TableTestScene t(high);
        t.open();
        ASSERT_NE(t.slot->bg, nullptr);
        ASSERT_NE(t.slot->atariNowTotalCountText, nullptr);
        engine::GameObject& total = t.slot->atariNowTotalCountText->gameObject();
        // Copied before the win starts, as the reference for both the dimmed and the restored
        // colour.
        const engine::Color rest = t.slot->bg->color;
        EXPECT_FALSE(total.activeSelf());

        // Writing the state is enough to enter the win; isOoAtari then turns on during the
        // following frames, so the loop waits for it.
        t.slot->state = State::Atari;
        for (int i = 0; i < 600 && !t.slot->isOoAtari; ++i) t.game.step();
        ASSERT_TRUE(t.slot->isOoAtari);
        EXPECT_TRUE(total.activeInHierarchy());
        t.game.stepSeconds(1);
        // Read after a full second so that the fade has ended. A resting red of 1.0 gives 0.4 on
        // the high-rate table and stays 1.0 on the normal one.
        EXPECT_NEAR(t.slot->bg->color.r, high ? rest.r * 0.4f : rest.r, 1e-4f);
        t.drop(t.spawn("Coin"), t.collector("FrontDrop"));
        EXPECT_EQ(t.slot->atariNowTotalCountText->text(), "+" + std::to_string(high ? 10 : 1));

        // Cuts the remaining time short so that the win ends within the 60 steps allowed.
        t.slot->atarityuTimeRemaining = 0.05f;
        for (int i = 0; i < 60 && t.slot->isOoAtari; ++i) t.game.step();
        ASSERT_FALSE(t.slot->isOoAtari);
        EXPECT_FALSE(total.activeSelf());
        t.game.stepSeconds(1);
        EXPECT_NEAR(t.slot->bg->color.r, rest.r, 1e-4f);
    }
}

}  // namespace

namespace {

// The big win's running total bobs in a wave: every character dips by at most
// the wave's depth, never rises, neighbours are out of step, and it moves.
TEST(AtariTotalAnimation, TheRunningTotalsCharactersBobInAWave) {
    TableTestScene t;
    t.open();
    engine::Text& total = *t.slot->atariNowTotalCountText;
    auto* wave = total.gameObject().getComponent<miru::AtariTotalAnimation>();
    ASSERT_NE(wave, nullptr);
    // The total is hidden outside a win, so the test shows it by hand instead of playing one.
    total.gameObject().setActive(true);
    total.setText("+1234");
    t.game.step();
    ASSERT_EQ(total.characterCount(), 5u);
    std::vector<float> first;
    // Offsets of the first frame, kept per character; any later difference from them proves
    // movement.
    for (const engine::Vec2& o : total.characterOffsets()) first.push_back(o.y);
    float lowest = 0;
    bool outOfStep = false, moved = false;
    for (int f = 0; f < 120; ++f) {
        t.game.step();
        const auto offsets = total.characterOffsets();
        for (size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_LE(offsets[i].y, 0.0f);
            EXPECT_GE(offsets[i].y, -wave->distanceMove - 1e-4f);
            EXPECT_EQ(offsets[i].x, 0.0f);
            lowest = std::min(lowest, offsets[i].y);
            // One differing pair in any frame is enough, since neighbours may well meet at the
            // same height at times.
            if (i > 0 && offsets[i].y != offsets[i - 1].y) outOfStep = true;
            if (offsets[i].y != first[i]) moved = true;
        }
    }
    // Guards against a wave that stays in range but is too shallow: with a depth of 10, some
    // character must dip below -9.
    EXPECT_LT(lowest, -wave->distanceMove * 0.9f) << "the full depth is reached";
    EXPECT_TRUE(outOfStep);
    EXPECT_TRUE(moved);
}

}  // namespace
