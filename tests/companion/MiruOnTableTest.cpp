// Miru as the table scene seats her: the model, her animator's events and the
// kick reaching the table, on the real "GameMain".

#include "app/MiruOnTable.h"

#include <gtest/gtest.h>

#include "companion/BlendExpressions.h"
#include "companion/PlayMiruTalk.h"
#include "companion/RigHitTest.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "table/IndicatorAnimation.h"
#include "tests/table/TableTestScene.h"

namespace {

miru::NekoAnimationManager& realNeko(table_test::TableTestScene& t) {
    return *t.scene->find("nekoパーツ")->getComponent<miru::NekoAnimationManager>();
}

TEST(MiruOnTable, SheSitsOnTheTableWithHerModelAndAnimator) {
    table_test::TableTestScene t;
    t.build();
    miru::NekoAnimationManager& neko = realNeko(t);
    ASSERT_NE(neko.nekoAni, nullptr);
    ASSERT_NE(neko.renNeko, nullptr);
    EXPECT_NE(neko.renNeko->model(), nullptr);
    EXPECT_NE(neko.blendExp, nullptr);
    EXPECT_NE(neko.eyeBlink, nullptr);
    EXPECT_EQ(neko.nekoAni->GetLayerIndex("Expression"), 1);
    EXPECT_EQ(neko.spawnPool, t.scene->find("spawnPool"));
}

TEST(MiruOnTable, TheEndOfHerEntryBringsTheIndicatorsIn) {
    table_test::TableTestScene t;
    t.build();
    t.game.step();
    auto* indicators = t.find<miru::IndicatorAnimation>();
    ASSERT_NE(indicators, nullptr);
    const float away = indicators->coinCount->transform().localPosition().x;
    t.game.stepSeconds(1.2);
    EXPECT_FLOAT_EQ(indicators->coinCount->transform().localPosition().x, away);  // still entering
    t.game.stepSeconds(2.5);
    EXPECT_NEAR(indicators->coinCount->transform().localPosition().x, away + miru::IndicatorAnimation::disp, 1e-2);
}

TEST(MiruOnTable, HerKickStrikesTheTable) {
    table_test::TableTestScene t;
    t.open();
    miru::NekoAnimationManager& neko = realNeko(t);
    // Past her entry and start motion.
    for (int i = 0; i < 600 && neko.nekoAni->GetCurrentStateName(0) != "Scene1"; ++i) t.game.step();
    ASSERT_EQ(neko.nekoAni->GetCurrentStateName(0), "Scene1");

    engine::Transform& camera = neko.cameraAni->transform();
    const engine::Vec3 rest = camera.localPosition();
    neko.Funfun();
    bool shook = false;
    for (int i = 0; i < 60; ++i) {
        t.game.step();
        shook = shook || engine::distance(camera.localPosition(), rest) > 1e-3f;
    }
    EXPECT_TRUE(shook);
    EXPECT_TRUE(neko.kickStarEffect->isPlaying());
    // The shake ends where the camera rests.
    t.game.stepSeconds(1.0);
    EXPECT_NEAR(engine::distance(camera.localPosition(), rest), 0, 1e-5);
}

TEST(MiruOnTable, HerLinesShowInHerBalloonAndATouchAnswersInAnother) {
    table_test::TableTestScene t;
    t.open();
    miru::NekoAnimationManager& neko = realNeko(t);
    for (int i = 0; i < 600 && neko.nekoAni->GetCurrentStateName(0) != "Scene1"; ++i) t.game.step();
    ASSERT_EQ(neko.nekoAni->GetCurrentStateName(0), "Scene1");

    // The opening line of the table.
    auto* talk = t.find<miru::PlayMiruTalk>();
    ASSERT_NE(talk->fukidashiCg, nullptr);
    EXPECT_FLOAT_EQ(talk->fukidashiCg->alpha, 1.0f);
    EXPECT_FALSE(talk->miruText->text().empty());

    // A press on her shows a touch line in the other balloon, which goes away.
    auto* touch = t.find<miru::RigHitTest>();
    ASSERT_NE(touch, nullptr);
    engine::GameObject* touchBalloon = touch->fukidashi;
    ASSERT_NE(touchBalloon, nullptr);
    EXPECT_FALSE(touchBalloon->activeSelf());
    engine::Vec2 onHer{-1, -1};
    for (float y = 0; y < 1280 && onHer.x < 0; y += 8)
        for (float x = 0; x < 720 && onHer.x < 0; x += 8)
            if (!neko.renNeko->HitTest(engine::Vec2{x, y}, 1).empty()) onHer = {x, y};
    ASSERT_GE(onHer.x, 0) << "she can be seen";
    t.game.press(onHer);
    t.game.step();
    t.game.release(onHer);
    t.game.step();
    EXPECT_TRUE(touchBalloon->activeSelf());
    EXPECT_FALSE(touchBalloon->getComponentInChildren<engine::Text>()->text().empty());
    t.game.stepSeconds(3.5);
    EXPECT_FALSE(touchBalloon->activeSelf());
}

}  // namespace
