/*
 * Checks the speech balloon of the room: which line it shows and for how long, how her mouth goes
 * along with it, when she chatters, and where the balloon stands. The fixture builds the room and
 * wires the manager by hand, but the mini-character is missing until a test calls addMiru. The
 * state in MiruSDAction is static and outlives a scene, so it is reset before and after each test.
 * The last test loads the room again with one reference left out.
 */
#include "companion/FukidashiManager.h"

#include <gtest/gtest.h>

#include <string>

#include "companion/MiruSDAction.h"
#include "companion/MiruSDMessage.h"
#include "platform/model2d/AudioMouthInput.h"
#include "platform/model2d/AutoMouthInput.h"
#include "platform/model2d/MouthController.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "tests/support/CheckReports.h"
#include "tests/support/TestGame.h"

namespace {

using miru::FukidashiManager;

// The room: a camera over the floor, the balloon on a pixel canvas, the
// mini-character "Miru" with her mouth, and her chatter lines.
struct RoomBalloon : ::testing::Test {
    testing_support::TestGame game;
    FukidashiManager* fm = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Text* text = nullptr;
    engine::UIRect* rect = nullptr;
    engine::Image* picture = nullptr;
    miru::MiruSDMessage* chatter = nullptr;
    engine::Scene* scene = nullptr;
    /// Leaves a reference out when the room is built (again).
    void (*unset)(FukidashiManager&) = nullptr;

    void SetUp() override {
        miru::MiruSDAction::ResetStatics();
        // A square screen of 400 pixels over a view 10 units wide gives 40 pixels to the unit,
        // which the placement test relies on.
        game.engine().setScreenSize(400, 400);
        game.engine().addSubsystem<engine::TweenManager>(game.engine());
        game.registerScene("MiruRoom", [this](engine::Scene& s) {
            scene = &s;
            engine::GameObject& cam = s.createObject("Camera");
            cam.setTag("MainCamera");
            auto& camera = cam.addComponent<engine::Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 5;  // the view spans [-5, 5]
            cam.transform().setPosition({0, 0, -10});

            engine::GameObject& canvas = s.createObject("Canvas");
            canvas.addComponent<engine::Canvas>().scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
            engine::GameObject& balloon = canvas.createChild("Fukidashi");
            rect = &balloon.addComponent<engine::UIRect>();
            rect->sizeDelta = {500, 400};
            picture = &balloon.addComponent<engine::Image>();
            group = &balloon.addComponent<engine::CanvasGroup>();
            engine::GameObject& line = balloon.createChild("Text");
            line.addComponent<engine::UIRect>();
            text = &line.addComponent<engine::Text>();

            chatter = &s.createObject("MiruSDMessage").addComponent<miru::MiruSDMessage>();
            chatter->randomMessage = {"おしゃべりにゃ"};
            fm = &s.createObject("FukidashiManager").addComponent<FukidashiManager>();
            // The references can only be set once the component exists, so the manager finds them
            // filled in by its first frame, not while it is being added.
            fm->fukidashiRectTransform = rect;
            fm->fukidashi = picture;
            fm->fukidashiImage = "fukidashi";
            fm->fukidashiRImage = "fukidashiR";
            fm->csdm = chatter;
            fm->fukidashiText = text;
            fm->fukidashiGroup = group;
            fm->randomMessageWait = 100;  // no chatter unless a test asks for it
            group->alpha = 0;
            // This runs last, so that it clears a reference already set instead of being
            // overwritten by the wiring above.
            if (unset) unset(*fm);
        });
        game.load("MiruRoom");
        game.step();
    }
    void TearDown() override { miru::MiruSDAction::ResetStatics(); }

    // Builds the mini-character as the room does, standing at a world point.
    engine::GameObject& addMiru(engine::Vec3 at = {0, 0, 0}) {
        engine::GameObject& miru = scene->createObject("Miru");
        miru.transform().setPosition(at);
        miru.addComponent<engine::MouthController>();
        miru.addComponent<engine::AudioMouthInput>();
        miru.addComponent<engine::AutoMouthInput>();
        miru.addComponent<miru::MiruSDAction>();
        // The flag is set before the frame below, in which the manager picks up her mouth parts; a
        // test can use fm->cmc as soon as this helper returns.
        miru::MiruSDAction::isModel = true;
        game.step();
        return miru;
    }
    // Exactly one of the two mouth inputs may be on. Both pointers are followed without a check,
    // so call these helpers only while she is in the room.
    bool autoMouth() const { return fm->cautomi->enabled() && !fm->caudiomi->enabled(); }
    bool voiceMouth() const { return fm->caudiomi->enabled() && !fm->cautomi->enabled(); }
};

TEST_F(RoomBalloon, LevelUpLinesByTheNewLevel) {
    // The pairs sit on both edges of each band, such as 19 and 20, so a limit shifted by one level
    // shows up.
    const std::pair<int, const char*> hp[] = {
        {1, "ミルは強くなったにゃ！"},      {9, "ミルは強くなったにゃ！"},       {10, "蹴りに磨きをかけるにゃ"},
        {19, "蹴りに磨きをかけるにゃ"},     {20, "ミルは凄く強くなったにゃ！"},  {29, "ミルは凄く強くなったにゃ！"},
        {30, "何回蹴っても疲れないにゃ"},   {39, "何回蹴っても疲れないにゃ"},    {40, "誰にも負ける気がしないにゃ"},
        {49, "誰にも負ける気がしないにゃ"}, {50, "また強くなってしまったにゃ"}, {99, "また強くなってしまったにゃ"},
    };
    for (const auto& [lv, line] : hp) EXPECT_STREQ(FukidashiManager::HPLevelUpLine(lv), line) << "HP " << lv;
    // From 10 to 40 every fifth level has a line of its own and the levels between share one,
    // tested at both ends, such as 11 and 14. From 41 on a single line serves.
    const std::pair<int, const char*> love[] = {
        {1, "気が利く奴だにゃ！"},         {9, "気が利く奴だにゃ！"},
        {10, "お前の事気に入ったにゃ！"},  {11, "嬉しいにゃ～！"},
        {14, "嬉しいにゃ～！"},            {15, "よっ相棒、にゃ！"},
        {16, "いつもありがとうにゃ！"},    {19, "いつもありがとうにゃ！"},
        {20, "凄く嬉しいにゃ！"},          {21, "全部大事に取ってるにゃ！"},
        {24, "全部大事に取ってるにゃ！"},  {25, "これ以上ミルを手懐けてどうする気にゃ！"},
        {26, "宝物をいつもありがとうにゃ！"}, {29, "宝物をいつもありがとうにゃ！"},
        {30, "ずっと一緒にゃ！"},          {31, "ぎゅーっ！"},
        {34, "ぎゅーっ！"},                {35, "大好きだにゃ！"},
        {36, "好き過ぎて困るにゃ！"},      {39, "好き過ぎて困るにゃ！"},
        {40, "ミルは幸せだにゃ！"},        {41, "ごろにゃ～ん"},
        {80, "ごろにゃ～ん"},
    };
    for (const auto& [lv, line] : love) EXPECT_STREQ(FukidashiManager::LoveLevelUpLine(lv), line) << "love " << lv;
    fm->HPLevelUpMessage(50);
    EXPECT_EQ(text->text(), "また強くなってしまったにゃ");
}

TEST_F(RoomBalloon, ALongLineWrapsAndShrinksInsideTheBalloon) {
    text->fontSize = 40;
    text->setText("ミルの部屋に遊びに来てくれて嬉しいにゃ、また明日も来るにゃ！");
    const engine::Vec2 box = text->gameObject().getComponent<engine::UIRect>()->size();
    const engine::TextLayout& layout = text->layout(box);
    EXPECT_TRUE(layout.fits());
    // Fitting alone could come from shrinking the letters; more than one line shows that the text
    // wrapped too.
    EXPECT_GT(layout.lines().size(), 1u);
    EXPECT_GE(layout.fontSize(), FukidashiManager::minFontSize);
}

TEST_F(RoomBalloon, ALineShowsForFiveSecondsAfterTheLatestOne) {
    fm->AngerMessage();
    EXPECT_EQ(text->text(), "にゃっ！！");
    game.stepSeconds(0.25);
    EXPECT_FLOAT_EQ(group->alpha, 1) << "faded in over 0.2 s";
    game.stepSeconds(2.75);
    fm->MimiMessage();
    EXPECT_EQ(text->text(), "耳はやめるにゃ");
    // The second line came at 3 s, so this reaches 7.9 s: past the 5 s of the first line, just
    // short of the 8 s at which the second ends. The next 0.55 s reaches 8.45 s, past the fade's
    // end at 8.4 s.
    game.stepSeconds(4.9);
    EXPECT_FLOAT_EQ(group->alpha, 1) << "the second line restarted the 5 s";
    game.stepSeconds(0.55);
    EXPECT_FLOAT_EQ(group->alpha, 0) << "faded out over 0.4 s";
    // The handle is back to zero once the balloon has hidden, so no finished routine is left on
    // record.
    EXPECT_EQ(fm->co, 0u);
}

TEST_F(RoomBalloon, TheMouthMovesByItselfForTheLineThenFollowsTheVoice) {
    addMiru();
    ASSERT_NE(fm->cmc, nullptr);
    fm->LoveLevelUpMessage(10);  // "お前の事気に入ったにゃ！", 12 characters
    // The mouth gets 0.1 s for each character, 12 * 0.1 = 1.2 s. Characters have to be counted,
    // not bytes: in UTF-8 each of these takes three, which would make it 3.6 s.
    EXPECT_FLOAT_EQ(fm->mouthTime, 1.2f);
    EXPECT_TRUE(autoMouth());
    game.stepSeconds(1.15);
    EXPECT_TRUE(autoMouth());
    game.stepSeconds(0.1);
    EXPECT_TRUE(voiceMouth());
    // This brings the total to 5.55 s, past the 5 s of the line and its 0.4 s fade.
    game.stepSeconds(4.3);
    EXPECT_TRUE(voiceMouth()) << "after the balloon hid";
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(RoomBalloon, SheChattersEveryTenSecondsOnlyWhileSheIsThere) {
    fm->randomMessageWait = 0;
    game.stepSeconds(1);
    EXPECT_EQ(text->text(), "") << "no mini-character yet";
    addMiru();
    EXPECT_EQ(text->text(), "おしゃべりにゃ") << "at once when she comes";
    // There is only one chatter line, so the text is emptied by hand; otherwise a repeat could not
    // be told from the line already there.
    text->setText("");
    game.stepSeconds(9.9);
    EXPECT_EQ(text->text(), "");
    game.stepSeconds(0.2);
    EXPECT_EQ(text->text(), "おしゃべりにゃ");
    // A touch line pushes the next chatter 10 s away.
    game.stepSeconds(5);
    fm->NikkoriMessage();
    // Without the push, the next chatter would have been due about 5 s after this touch line, well
    // inside these 9.8 s.
    game.stepSeconds(9.8);
    EXPECT_EQ(text->text(), "にゃ～♪");
    game.stepSeconds(0.3);
    EXPECT_EQ(text->text(), "おしゃべりにゃ");
}

TEST_F(RoomBalloon, TheBalloonOpensTowardsTheMiddleOfTheScreen) {
    engine::GameObject& miru = addMiru();
    // The first two spacings are horizontal and change places when the picture is mirrored; the
    // last two are vertical and stay the same.
    const FukidashiManager::Padding leftOfHer{122, 218, 142, 157};
    const FukidashiManager::Padding rightOfHer{218, 122, 142, 157};
    struct Case {
        engine::Vec3 world;  // her place; the view is [-5, 5] on 400 pixels
        const char* sprite;
        engine::Vec2 pivot;
        engine::Vec2 offset;
        FukidashiManager::Padding padding;
    };
    // The pivot is the corner of the balloon nearest to her, and the offset moves that corner 10
    // pixels from her towards the middle. When she is high on the left, the top left corner is
    // held and the balloon goes right and down.
    const Case cases[] = {
        {{-3, 3, 0}, "fukidashiR", {0, 1}, {10, -10}, rightOfHer},
        {{3, 3, 0}, "fukidashi", {1, 1}, {-10, -10}, leftOfHer},
        {{3, -3, 0}, "fukidashi", {1, 0}, {-10, 10}, leftOfHer},
        {{-3, -3, 0}, "fukidashiR", {0, 0}, {10, 10}, rightOfHer},
        {{0, 0, 0}, "fukidashiR", {0, 1}, {10, -10}, rightOfHer},  // the middle counts as high and left
        {{0, -3, 0}, "fukidashi", {1, 0}, {-10, 10}, leftOfHer},   // low in the middle counts as right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << ", " << c.world.y);
        miru.transform().setPosition(c.world);
        game.step();
        // For her place (-3, 3) this gives pixel (80, 320), so the balloon's corner belongs at
        // (90, 310).
        const engine::Vec2 s{(c.world.x + 5) * 40, (c.world.y + 5) * 40};
        EXPECT_EQ(picture->sprite, c.sprite);
        EXPECT_EQ(rect->pivot, c.pivot);
        const engine::Vec2 at = rect->screenPosition();
        EXPECT_NEAR(at.x, s.x + c.offset.x, 0.01f);
        EXPECT_NEAR(at.y, s.y + c.offset.y, 0.01f);
        EXPECT_EQ(fm->padding, c.padding);
    }
    // The text sits inside the picture, the spacing off each side.
    const engine::Rect inner = text->gameObject().getComponent<engine::UIRect>()->rect();
    // 500 - 340 leaves a width of 160, and the next line a height of 101. The width is the same
    // for both mirrored spacings, since their sum does not change.
    EXPECT_FLOAT_EQ(inner.size().x, 500 - 122 - 218);
    EXPECT_FLOAT_EQ(inner.size().y, 400 - 142 - 157);
}

TEST_F(RoomBalloon, ARebuiltModelsMouthIsTakenAgain) {
    engine::GameObject& first = addMiru();
    fm->AngerMessage();
    game.engine().destroy(first);
    // A frame has to pass for the manager to notice that she is gone and drop her mouth parts,
    // which would otherwise point at destroyed components.
    game.step();
    EXPECT_EQ(fm->cmc, nullptr);
    engine::GameObject& second = addMiru();
    EXPECT_EQ(fm->cmc, second.getComponent<engine::MouthController>());
    EXPECT_EQ(fm->caudiomi, second.getComponent<engine::AudioMouthInput>());
    // Six seconds carry the line begun with the first model past its end; by then the second
    // model's mouth must be following the voice.
    game.stepSeconds(6);
    EXPECT_TRUE(voiceMouth());
}

}  // namespace

namespace {

// A room that leaves out a part of the balloon gets one report naming it, and
// her lines are refused (with a report) instead of crashing the room.
TEST_F(RoomBalloon, AMissingPartOfTheBalloonIsNamedOnceAndTheLinesAreRefused) {
    struct Case {
        const char* field;
        void (*unset)(FukidashiManager&);
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer that the
    // fixture stores.
    const Case cases[] = {
        {"fukidashiText", [](FukidashiManager& f) { f.fukidashiText = nullptr; }},
        {"fukidashiGroup", [](FukidashiManager& f) { f.fukidashiGroup = nullptr; }},
        {"csdm", [](FukidashiManager& f) { f.csdm = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // SetUp has already built a complete room. The pointer must be set before the load below,
        // because the builder calls it from there.
        unset = c.unset;
        // Created before the load so that it sees the report made while the room starts, and
        // created anew for each case so that the counts do not mix.
        testing_support::CheckReports reports;
        game.load("MiruRoom");
        game.step();
        EXPECT_EQ(reports.naming(std::string("FukidashiManager: ") + c.field), 1);
        EXPECT_FALSE(fm->enabled());
        const int before = reports.count();
        // The operation is found and called, so this returns true even though the line is refused;
        // the refusal shows only in the reports.
        EXPECT_TRUE(fm->callOperation("HPLevelUpMessage", engine::OperationArg{}));
        fm->RandomMessage();
        // One report for each of the two refused calls, counted from after the start so that the
        // report naming the field is left out.
        EXPECT_EQ(reports.count(), before + 2);
    }
}

}  // namespace
