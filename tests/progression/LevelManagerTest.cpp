#include "progression/LevelManager.h"

#include <gtest/gtest.h>

#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/CheckReports.h"
#include "tests/support/TestGame.h"

namespace {

using miru::LevelManager;

// The expected numbers follow 100 × 1.1^level with the fraction cut off: level 3 gives 133.1 and
// so 133, level 5 gives 161.05 and so 161. A change of precision or rounding could move a
// threshold and with it the meaning of stored experience.
TEST(LevelManager, TheCurveIsComputedInSinglePrecisionAndTruncated) {
    const std::pair<int, int> cases[] = {{0, 100}, {1, 110}, {2, 121}, {3, 133}, {4, 146},  {5, 161},
                                         {9, 235}, {10, 259}, {20, 672}, {30, 1744}, {40, 4525}, {50, 11739}};
    for (auto [level, need] : cases) EXPECT_EQ(LevelManager::Next(level), need) << "level " << level;
}

// Some tests call build() several times. Each load points the members at the new room, while the
// counters of dances, smiles and balloons belong to the fixture and run on within a test.
class Levels : public ::testing::Test {
protected:
    testing_support::TestGame game;
    LevelManager* lm = nullptr;
    engine::Image* hpGage = nullptr;
    engine::GameObject* notice = nullptr;
    int dances = 0;
    int smiles = 0;
    int hpBalloons = 0;

    /// Builds the room; `unset` clears a reference before the first frame.
    void build(int hpLevel, int hpExp, void (*unset)(LevelManager&) = nullptr) {
        game.store().SetInt(LevelManager::kHPLevelKey, hpLevel);
        game.store().SetInt(LevelManager::kHPExpKey, hpExp);
        game.registerScene("MiruRoom", [this, unset](engine::Scene& s) {
            engine::GameObject& ui = s.createObject("Levels");
            lm = &ui.addComponent<LevelManager>();
            lm->prefs = &game.store();
            hpGage = &ui.createChild("HPGage").addComponent<engine::Image>();
            hpGage->type = engine::ImageType::Filled;
            lm->HPExpGageImage = hpGage;
            lm->loveExpGageImage = &ui.createChild("LoveGage").addComponent<engine::Image>();
            lm->psHP = &ui.createChild("HPParticles").addComponent<engine::ParticleSystem>();
            // Plain components stand in for the speech balloon and the character; the operations
            // bound by name count the calls the manager makes.
            auto& balloon = ui.createChild("Fukidashi").addComponent<engine::Component>();
            balloon.bindOperation("HPLevelUpMessage", [this] { ++hpBalloons; });
            balloon.bindOperation("LoveLevelUpMessage", [] {});
            lm->fm = &balloon;
            lm->hpLvText = &ui.createChild("HPLv").addComponent<engine::Text>();
            lm->hpExpText = &ui.createChild("HPExp").addComponent<engine::Text>();
            notice = &ui.createChild("Notice");
            notice->addComponent<engine::Text>();
            lm->messageTextObj = notice;
            engine::GameObject& miru = s.createObject("Miru");
            auto& actions = miru.addComponent<engine::Component>();
            actions.bindOperation("Dance", [this] { ++dances; });
            actions.bindOperation("Nikkori", [this] { ++smiles; });
            lm->miru = &miru;
            if (unset) unset(*lm);
        });
        game.load("MiruRoom");
        game.step();
    }
    std::string noticeText() const { return notice->getComponent<engine::Text>()->text(); }
};

// The whole gain is measured against the threshold of the starting level. From level 0, 250 is 100
// + 100 + 50, so it ends at level 2 with 50; charging 110 for the second level would leave 40.
// Reaching the threshold exactly, 109 + 1 = 110, is enough to rise.
TEST_F(Levels, AGainAtOnceIsCountedAgainstTheLevelItStartsFrom) {
    const struct {
        int level, exp, add, wantLevel, wantExp;
    } cases[] = {
        {1, 109, 1, 2, 0},
        {0, 0, 250, 2, 50},  // level 1 alone would need 110
        {0, 0, 99, 0, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.add);
        build(c.level, c.exp);
        lm->HPExpUp(c.add);
        EXPECT_EQ(lm->hpLevel, c.wantLevel);
        EXPECT_EQ(lm->hpExp, c.wantExp);
        EXPECT_EQ(game.store().GetInt(LevelManager::kHPLevelKey), c.wantLevel);
        EXPECT_EQ(game.store().GetInt(LevelManager::kHPExpKey), c.wantExp);
        EXPECT_EQ(notice->activeSelf(), c.wantLevel != c.level);
        EXPECT_EQ(lm->hpExpText->text(), std::to_string(c.wantExp) + "/" + std::to_string(LevelManager::Next(c.wantLevel)));
        game.stepSeconds(3.1);
        EXPECT_FALSE(notice->activeSelf()) << "the notice closes after 3 s";
        EXPECT_EQ(dances, 0) << "a stroke's level-up has no dance";
    }
}

// A slow gain takes 100 frames. In whole numbers 50 / 100 is 0 per step, so the number stands
// still until the last step adds the remainder of 50. The gauge moves by fractions instead: half
// of the needed 100, spread over 100 frames, is 0.005 each.
TEST_F(Levels, HPUpFillsTheGaugeEveryFrameAndTheNumberOnTheLast) {
    build(0, 0);
    lm->HPUp(50);
    for (int frame = 1; frame < 100; ++frame) {
        game.step();
        ASSERT_EQ(lm->hpExp, 0) << "frame " << frame;
        ASSERT_NEAR(hpGage->fillAmount(), 0.005f * static_cast<float>(frame), 1e-4f) << "frame " << frame;
    }
    game.step();
    EXPECT_EQ(lm->hpExp, 50);
    EXPECT_EQ(game.store().GetInt(LevelManager::kHPExpKey), 50);
    game.step(5);
    EXPECT_EQ(lm->hpExp, 50) << "the gain has ended";
}

TEST_F(Levels, HPUpRisesAtTheStepThatReachesTheThreshold) {
    // Chosen before the build because the notice is compared with its Japanese wording.
    game.setLanguage(engine::SystemLanguage::Japanese);
    build(0, 0);
    // 250 over 100 steps is 2 each with 50 left for the last. After 49 steps there are 98 of 100,
    // and the 50th completes level 1. Unlike HPExpUp, the rest is measured against the new
    // threshold, so 150 - 110 leaves 40 and not 50.
    lm->HPUp(250);
    game.step(49);
    EXPECT_EQ(lm->hpLevel, 0);
    EXPECT_EQ(lm->hpExp, 98);
    game.step();
    EXPECT_EQ(lm->hpLevel, 1);
    EXPECT_EQ(lm->hpExp, 0);
    EXPECT_EQ(noticeText(), "HPがLv1になったにゃ！\n最大HPが101になったにゃ！");
    EXPECT_EQ(dances, 1);
    EXPECT_EQ(hpBalloons, 1);
    game.step(50);  // 49 more steps of 2, then the last with the remainder 50: 150 of 110
    EXPECT_EQ(lm->hpLevel, 2);
    EXPECT_EQ(lm->hpExp, 40);
    EXPECT_EQ(dances, 2);
    EXPECT_EQ(lm->hpLvText->text(), "Lv 2");
    EXPECT_EQ(lm->hpExpText->text(), "40/121");
    EXPECT_TRUE(notice->activeSelf());
    game.stepSeconds(3.1);
    EXPECT_FALSE(notice->activeSelf());
}

// HP gains 1 per frame and love 2. After 50 frames love has its 100 and rises while HP is halfway;
// after 100 frames HP rises too, and love holds the other 100, short of 110. The dance answers the
// HP rise and the smile the love rise.
TEST_F(Levels, HPAndLoveGainsRunSideBySide) {
    game.setLanguage(engine::SystemLanguage::Japanese);
    build(0, 0);
    lm->HPUp(100);
    lm->LoveUp(200);
    game.step(50);
    EXPECT_EQ(lm->loveLevel, 1);
    EXPECT_EQ(noticeText(), "好感度がLv1になったにゃ！");
    EXPECT_EQ(smiles, 1);
    game.step(50);
    EXPECT_EQ(lm->hpLevel, 1);
    EXPECT_EQ(lm->hpExp, 0);
    EXPECT_EQ(lm->loveLevel, 1);
    EXPECT_EQ(lm->loveExp, 100);
    EXPECT_EQ(game.store().GetInt(LevelManager::kLoveLevelKey), 1);
    EXPECT_EQ(game.store().GetInt(LevelManager::kLoveExpKey), 100);
    EXPECT_EQ(game.store().GetInt(LevelManager::kHPLevelKey), 1);
    EXPECT_EQ(dances, 1);
}

// A room missing what a gain moves shows the stored levels, names the field
// once at start and turns off; a gain, slow or at once, is refused with a
// report and nothing is added or saved.
TEST_F(Levels, AMissingReferenceIsNamedOnceAndEveryGainIsRefused) {
    struct Case {
        const char* field;
        void (*unset)(LevelManager&);
    };
    const Case cases[] = {
        {"HPExpGageImage", [](LevelManager& l) { l.HPExpGageImage = nullptr; }},
        {"loveExpGageImage", [](LevelManager& l) { l.loveExpGageImage = nullptr; }},
        {"psHP", [](LevelManager& l) { l.psHP = nullptr; }},
        {"fm", [](LevelManager& l) { l.fm = nullptr; }},
        {"miru", [](LevelManager& l) { l.miru = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Created before the room is built, so that it also catches the report made at start.
        testing_support::CheckReports reports;
        build(1, 20, c.unset);
        EXPECT_EQ(reports.naming(std::string("Levels: ") + c.field), 1);
        EXPECT_EQ(reports.count(), 1);
        EXPECT_FALSE(lm->enabled());
        EXPECT_EQ(lm->hpExpText->text(), "20/110") << "the stored level is shown";
        lm->HPExpUp(200);
        lm->HPUp(200);
        // Longer than the 100 frames of a slow gain, so one that had started in spite of the
        // refusal would show up in the checks below.
        game.step(110);
        // One report from the start and one for each of the two refused gains.
        EXPECT_EQ(reports.count(), 3);
        EXPECT_EQ(lm->hpExp, 20);
        EXPECT_EQ(game.store().GetInt(LevelManager::kHPExpKey), 20);
        EXPECT_EQ(dances, 0);
    }
}

}  // namespace
