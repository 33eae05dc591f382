// Miru as the table scene seats her: the model, her animator's events and the
// kick reaching the table, on the real "GameMain".

#include "app/MiruOnTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "companion/BlendExpressions.h"
#include "companion/NekoHitTest.h"
#include "companion/TalkLineTable.h"
#include "companion/TouchLineTable.h"
#include "companion/PlayMiruTalk.h"
#include "companion/RigHitTest.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/Text.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "table/IndicatorAnimation.h"
#include "tests/table/TableTestScene.h"

namespace {

// Needs a scene that is already built or opened, since the object is looked up by name and used at
// once.
miru::NekoAnimationManager& realNeko(table_test::TableTestScene& t) {
    return *t.scene->find("nekoパーツ")->getComponent<miru::NekoAnimationManager>();
}

// Steps frame by frame until layer 0 reaches "Scene1", giving up after 600 frames so that a stuck
// animator fails instead of hanging the run. ASSERT needs a function returning void, and it leaves
// only this helper, not the test that called it.
void untilIdle(table_test::TableTestScene& t) {
    miru::NekoAnimationManager& neko = realNeko(t);
    for (int i = 0; i < 600 && neko.nekoAni->GetCurrentStateName(0) != "Scene1"; ++i) t.game.step();
    ASSERT_EQ(neko.nekoAni->GetCurrentStateName(0), "Scene1");
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value.
engine::Balloon& balloonOf(engine::GameObject* fukidashi) {
    EXPECT_NE(fukidashi, nullptr);
    auto* b = fukidashi->getComponent<engine::Balloon>();
    EXPECT_NE(b, nullptr);
    return *b;
}

engine::Rect between(engine::Vec2 lo, engine::Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }

engine::Rect screenRectOf(const engine::GameObject& o) { return o.getComponent<engine::UIRect>()->screenRect(); }

// Where her drawn model lies on the screen, found with her own hit test.
engine::Rect herOnScreen(miru::NekoAnimationManager& neko) {
    // Inverted start corners again: the first hit sets both, and no hit leaves a negative width.
    // The scan assumes the 720 x 1280 screen that the projections in these tests also use, and its
    // 6 pixel grid can fall just short of her true edge.
    engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (float y = 0; y < 1280; y += 6)
        for (float x = 0; x < 720; x += 6)
            if (!neko.renNeko->HitTest(engine::Vec2{x, y}, 1).empty()) {
                lo = {std::min(lo.x, x), std::min(lo.y, y)};
                hi = {std::max(hi.x, x), std::max(hi.y, y)};
            }
    return between(lo, hi);
}

// Points of `area` (screen pixels) where her model is touched.
int hitsOnHer(miru::NekoAnimationManager& neko, engine::Rect area) {
    // Both ends are sampled, so an area from 0 to 8 each way is tried at 0, 4 and 8, nine points
    // in all. Each touched point adds one; an area with negative width or height adds none.
    int hits = 0;
    for (float y = area.yMin(); y <= area.yMax(); y += 4)
        for (float x = area.xMin(); x <= area.xMax(); x += 4) hits += !neko.renNeko->HitTest(engine::Vec2{x, y}, 1).empty();
    return hits;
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
    // Expressions play on layer 1, while the tests read her body's state from layer 0.
    EXPECT_EQ(neko.nekoAni->GetLayerIndex("Expression"), 1);
    EXPECT_EQ(neko.spawnPool, t.scene->find("spawnPool"));
}

TEST(MiruOnTable, TheEndOfHerEntryBringsTheIndicatorsIn) {
    table_test::TableTestScene t;
    t.build();
    t.game.step();
    auto* indicators = t.find<miru::IndicatorAnimation>();
    ASSERT_NE(indicators, nullptr);
    // The resting place is noted before the entry ends, so the later checks measure the shift and
    // do not depend on where the scene puts the counter.
    const float away = indicators->coinCount->transform().localPosition().x;
    t.game.stepSeconds(1.2);
    EXPECT_FLOAT_EQ(indicators->coinCount->transform().localPosition().x, away);  // still entering
    // This brings the total to about 3.7 seconds, by when the entry's closing event has fired and
    // the indicator has finished its slide by `disp`.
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
    // Taken before the kick, as the shake is measured against it and has to end on it.
    const engine::Vec3 rest = camera.localPosition();
    neko.Funfun();
    bool shook = false;
    for (int i = 0; i < 60; ++i) {
        t.game.step();
        // Checked on every frame and remembered, since a shaking camera can pass through its
        // resting place at the very frame a single check would look.
        shook = shook || engine::distance(camera.localPosition(), rest) > 1e-3f;
    }
    EXPECT_TRUE(shook);
    EXPECT_TRUE(neko.kickStarEffect->isPlaying());
    // The shake ends where the camera rests.
    t.game.stepSeconds(1.0);
    EXPECT_NEAR(engine::distance(camera.localPosition(), rest), 0, 1e-5);
}

// The kick reaches the table's decoration: each lantern and the straw rope
// swing on their cords and settle back where they hang.
TEST(MiruOnTable, HerKickSwingsEachLanternAndTheRopeWhichSettleBack) {
    table_test::TableTestScene t;
    t.open();
    miru::NekoAnimationManager& neko = realNeko(t);
    untilIdle(t);
    // A copy of her list, so adding the rope below leaves the lanterns she kicks unchanged.
    // `hung`, `rest` and `farthest` share one index.
    std::vector<engine::Rigidbody*> hung = neko.tyotinRoot;
    ASSERT_EQ(hung.size(), 2u);
    hung.push_back(neko.shimenawa);
    std::vector<engine::Vec3> rest;
    for (engine::Rigidbody* b : hung) {
        ASSERT_NE(b, nullptr);
        rest.push_back(b->transform().position());
    }
    neko.Funfun();
    std::vector<float> farthest(hung.size(), 0.0f);
    for (int i = 0; i < 180; ++i) {
        t.game.step();
        // Keeps the largest distance over 180 frames, because a swinging body may be back near its
        // start when the loop ends.
        for (size_t k = 0; k < hung.size(); ++k)
            farthest[k] = std::max(farthest[k], engine::distance(hung[k]->transform().position(), rest[k]));
    }
    for (size_t k = 0; k < hung.size(); ++k) {
        SCOPED_TRACE(hung[k]->gameObject().name());
        EXPECT_GT(farthest[k], 0.05f) << "the kick reaches it";
        EXPECT_LT(farthest[k], 3.0f) << "it swings on its cord, it does not fly";
    }
    // The limit after settling is the same 0.05 that had to be exceeded above, so a body that
    // counted as moved must really come back.
    t.game.stepSeconds(8.0);
    for (size_t k = 0; k < hung.size(); ++k) {
        SCOPED_TRACE(hung[k]->gameObject().name());
        EXPECT_LT(engine::distance(hung[k]->transform().position(), rest[k]), 0.05f);
    }
}

TEST(MiruOnTable, HerLinesAndHerTouchLinesTakeTurnsInHerBalloons) {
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
    // A negative x means that no point is found yet, and both loops stop as soon as it is set. The
    // result is the first touched point from the top, taken row by row.
    engine::Vec2 onHer{-1, -1};
    for (float y = 0; y < 1280 && onHer.x < 0; y += 8)
        for (float x = 0; x < 720 && onHer.x < 0; x += 8)
            if (!neko.renNeko->HitTest(engine::Vec2{x, y}, 1).empty()) onHer = {x, y};
    ASSERT_GE(onHer.x, 0) << "she can be seen";
    // Press and release fall in separate frames, so the scene sees the button go down before it
    // comes up.
    t.game.press(onHer);
    t.game.step();
    t.game.release(onHer);
    t.game.step();
    EXPECT_TRUE(touchBalloon->activeSelf());
    EXPECT_FALSE(touchBalloon->getComponentInChildren<engine::Text>()->text().empty());
    // One balloon at a time: the talk balloon waits while the touch line shows.
    EXPECT_FLOAT_EQ(engine::CanvasGroup::alphaAt(*talk->fukidashi), 0.0f);
    t.game.stepSeconds(3.5);
    EXPECT_FALSE(touchBalloon->activeSelf());

    // A new talk line ends a touch line at once. (Her first line's motion
    // may still play: she answers a touch only while idle.)
    for (int i = 0; i < 40 && !touchBalloon->activeSelf(); ++i) {
        t.game.stepSeconds(0.25);
        t.game.press(onHer);
        t.game.step();
        t.game.release(onHer);
        t.game.step();
    }
    ASSERT_TRUE(touchBalloon->activeSelf());
    // Only one frame is allowed after the new line, so the touch balloon has to give way at once
    // and not when its own time runs out.
    talk->MessageUpdate(miru::PlayMiruTalk::TalkIndex::CoinGet);
    t.game.step();
    EXPECT_FALSE(touchBalloon->activeSelf());
    EXPECT_FLOAT_EQ(engine::CanvasGroup::alphaAt(*talk->fukidashi), 1.0f);
}

// Every line of the game's data, in both languages, at the size its balloon
// shows it (the touch line's English at RigHitTest's size), fits the balloon.
TEST(MiruOnTable, EveryLineOfHerDataFitsHerBalloons) {
    table_test::TableTestScene t;
    t.build();
    t.game.step();
    engine::Balloon& talk = balloonOf(t.find<miru::PlayMiruTalk>()->fukidashi);
    engine::Balloon& touch = balloonOf(t.find<miru::RigHitTest>()->fukidashi);
    // Saved before the checks start, because `check` changes the font size of the balloon it is
    // given.
    const int builtSize = touch.text->fontSize;
    // Sets the size again for every line, as the previous line may have left another one behind.
    // Calling Fit() directly measures each line without running a frame for it.
    auto check = [](engine::Balloon& b, const std::string& line, int fontSize) {
        SCOPED_TRACE(line);
        b.text->fontSize = fontSize;
        b.text->setText(line);
        b.Fit();
        // Read after Fit(), which sizes the balloon to the line; the layout is then measured
        // against the room the text really has. The 0.01 allowance below absorbs float rounding.
        const engine::Vec2 box = b.text->gameObject().getComponent<engine::UIRect>()->size();
        const engine::TextLayout& layout = b.text->layout(box);
        EXPECT_TRUE(layout.fits()) << "at " << layout.fontSize() << " in " << box.x << " x " << box.y;
        EXPECT_LE(layout.width(), box.x + 0.01f);
        EXPECT_LE(layout.height(), box.y + 0.01f);
        const engine::Vec2 size = b.gameObject().getComponent<engine::UIRect>()->size();
        EXPECT_LE(size.x, b.maxSize.x);
        EXPECT_LE(size.y, b.maxSize.y);
        const engine::Rect onScreen = screenRectOf(b.gameObject());
        EXPECT_GE(onScreen.xMin(), 0);
        EXPECT_GE(onScreen.yMin(), 0);
    };
    int lines = 0;
    for (int i = 0; i < miru::PlayMiruTalk::talkIndexCount; ++i) {
        const auto& both = miru::TalkLineTable::shared().of(static_cast<miru::PlayMiruTalk::TalkIndex>(i));
        // Pointers to the two lists let one loop cover both languages without copying them.
        for (const auto* language : {&both.ja, &both.en})
            for (const std::string& line : *language) check(talk, line, builtSize), ++lines;
    }
    // The set names come from the components themselves, so a set added to either list is checked
    // without a change here.
    const std::pair<const char*, std::vector<std::string>> components[] = {
        {"NekoHitTest", miru::NekoHitTest::setNames()}, {"RigHitTest", miru::RigHitTest::setNames()}};
    for (const auto& [component, sets] : components)
        for (const std::string& set : sets) {
            const int size = set == "messagesEn" ? miru::RigHitTest::englishFontSize : builtSize;
            for (const auto& line : miru::TouchLineTable::shared().set(component, set, 2026))
                check(touch, line.text, size), ++lines;
        }
    // Guards against tables that load empty, which would let the loops above pass without checking
    // anything.
    EXPECT_GT(lines, 500);
}

TEST(MiruOnTable, HerBalloonStandsBesideHerAndPointsAtHer) {
    table_test::TableTestScene t;
    t.open();
    untilIdle(t);
    miru::NekoAnimationManager& neko = realNeko(t);
    auto* talk = t.find<miru::PlayMiruTalk>();
    ASSERT_FLOAT_EQ(talk->fukidashiCg->alpha, 1.0f);
    engine::Balloon& balloon = balloonOf(talk->fukidashi);

    const engine::Rect her = herOnScreen(neko);
    const engine::Rect box = screenRectOf(balloon.gameObject());
    const engine::Camera* camera = engine::Camera::main(t.game.engine());
    // `speakerPoint` is in the speaker's own space, so it goes through the speaker's transform to
    // the world and then through the camera to pixels.
    const engine::Vec3 mouth = camera->worldToScreenPoint(balloon.speaker->transformPoint(balloon.speakerPoint), 720, 1280);
    // An 8 pixel box around the projected point must touch her model; otherwise the comparisons
    // below would be made against a point off her body.
    EXPECT_NE(hitsOnHer(neko, between({mouth.x - 4, mouth.y - 4}, {mouth.x + 4, mouth.y + 4})), 0) << "her mouth";
    // Left of her, close by, at the height of her mouth, and never over her.
    EXPECT_LT(box.xMax(), mouth.x);
    // Close by means within 60 pixels: if she begins at x = 300, the balloon's right edge must lie
    // beyond 240. In height the mouth may be up to 40 pixels past either end, so a balloon from
    // 500 to 600 accepts a mouth between 460 and 640.
    EXPECT_GT(box.xMax(), her.xMin() - 60);
    EXPECT_LT(box.yMin() - 40, mouth.y);
    EXPECT_GT(box.yMax() + 40, mouth.y);
    // Tested point by point against the model and not by rectangles, since the corners of her
    // bounding box are empty and the balloon may reach into them.
    EXPECT_EQ(0, hitsOnHer(neko, box));
    // The tail sits on the edge towards her, a corner pointing at her mouth.
    for (engine::GameObject* part : balloon.tailParts) {
        const engine::Vec2 tail = part->getComponent<engine::UIRect>()->screenPosition();
        EXPECT_NEAR(tail.x, box.xMax(), 1.0f);
        EXPECT_GE(tail.y, box.yMin());
        EXPECT_LE(tail.y, box.yMax());
        // The direction from the tail to her mouth, turned from radians to degrees to compare with
        // the Euler angle.
        const float towards = std::atan2(mouth.y - tail.y, mouth.x - tail.x) * 57.29578f;
        // The corner that points at her lies 45 degrees from the part's own axis. The remainder
        // removes full turns: a rotation of 330 with a direction of 15 gives 330 + 45 - 15 = 360,
        // which counts as 0.
        EXPECT_NEAR(std::remainder(part->transform().localEulerAngles().z + 45.0f - towards, 360.0f), 0.0f, 1.0f);
    }
}

TEST(MiruOnTable, NothingOfTheTableDrawsOverHer) {
    table_test::TableTestScene t;
    t.open();
    untilIdle(t);
    t.game.stepSeconds(3.0);  // the indicators are in
    miru::NekoAnimationManager& neko = realNeko(t);
    // She has to be on the screen and touchable first, or every count of zero below would mean
    // nothing.
    ASSERT_GT(herOnScreen(neko).width, 40);
    // The reels' window and every other picture of the interface but her balloons.
    std::vector<engine::Image*> images;
    t.scene->find("IndicatorCanvas")->getComponentsInChildren(images);
    for (engine::Image* image : images) {
        const std::string path = image->gameObject().path();
        // The path is searched and not just the name, so the pictures nested inside a balloon are
        // skipped along with it.
        if (path.find("Fukidashi") != std::string::npos) continue;
        // Skips pictures that cannot be seen: the alpha of the groups above times the picture's
        // own, so either one at zero is enough.
        if (engine::CanvasGroup::alphaAt(image->gameObject()) * image->color.a <= 0) continue;
        SCOPED_TRACE(path);
        EXPECT_EQ(0, hitsOnHer(neko, screenRectOf(image->gameObject())));
    }
    // The lanterns hang clear of her, their black caps included.
    const engine::Camera* camera = engine::Camera::main(t.game.engine());
    for (const char* name : {"ChochinL", "ChochinR"}) {
        SCOPED_TRACE(name);
        const engine::Transform& lantern = t.scene->find(name)->transform();
        // Samples the lantern at its middle and 0.7 units above and below in its own space, so the
        // points follow its tilt. Around each, a box 48 pixels wide and 24 high must be free of
        // her.
        for (float y : {-0.7f, 0.0f, 0.7f}) {
            const engine::Vec3 p = camera->worldToScreenPoint(lantern.transformPoint({0, y, 0}), 720, 1280);
            EXPECT_EQ(0, hitsOnHer(neko, between({p.x - 24, p.y - 12}, {p.x + 24, p.y + 12})));
        }
    }
}

}  // namespace
