/*
 * Checks which set of lines a touch uses and when a touch shows one. Each test makes a
 * MiruTouchScene, adds the RigHitTest with build, and then either calls SelectMessages or sends
 * pointer presses and reads the balloon's text.
 */
#include "companion/RigHitTest.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/DateTime.h"
#include "tests/companion/MiruTouchScene.h"

namespace {

using companion_test::MiruTouchScene;
using miru::RigHitTest;
using Set = RigHitTest::Set;

TEST(RigHitTest, TheSetFollowsTheLanguageAndTheCoinsOnly) {
    // Noon on Christmas Day, so that a choice by date would show up as a different set.
    MiruTouchScene t(engine::DateTime::fromCivil(2026, 12, 25, 12));
    RigHitTest& hit = t.build<RigHitTest>();
    EXPECT_EQ(hit.useMessages, &hit.messages) << "no Christmas lines here";
    struct Case {
        bool japanese;
        int coins;
        const Set* expected;
    };
    // Both sides of each limit: 5000 coins still give messages and 5001 give messages2, likewise
    // at 10000 and 100000. English keeps one set at both ends of the range.
    const Case cases[] = {
        {true, 0, &hit.messages},          {true, 5000, &hit.messages},      {true, 5001, &hit.messages2},
        {true, 10000, &hit.messages2},     {true, 10001, &hit.messages3},    {true, 100000, &hit.messages3},
        {true, 100001, &hit.messages4},    {true, 999999, &hit.messages4},   {true, 1000000, &hit.messages4},
        {false, 0, &hit.messagesEn},       {false, 1000000, &hit.messagesEn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.japanese ? "ja " : "en ") << c.coins);
        // Compares addresses, so a different set with equal lines would not pass.
        EXPECT_EQ(&hit.SelectMessages(c.japanese, c.coins), c.expected);
    }
}

TEST(RigHitTest, APressOnHerWhileSheIdlesShowsALine) {
    MiruTouchScene t;
    RigHitTest& hit = t.build<RigHitTest>();
    EXPECT_EQ(hit.miruModel, t.model) << "the reaction controller's renderer";
    // A set of one line makes the shown text predictable.
    const Set line{{"眺めがいいにゃ", "Atariso"}};
    hit.useMessages = &line;

    t.game.press(MiruTouchScene::besideHer());
    t.game.step();
    t.game.release(MiruTouchScene::besideHer());
    t.game.step();
    EXPECT_EQ(t.text->text(), "") << "a press beside her";
    EXPECT_FALSE(t.balloon->activeSelf());

    const engine::Vec2 on = t.onHer();
    // In this state the same tap on her must leave the text empty; after Scene1 starts below, a
    // press at the same point shows the line.
    t.ani->Play("funfun");
    t.game.tap(on);
    EXPECT_EQ(t.text->text(), "") << "a kick is not cut short";

    t.ani->Play("Scene1");
    t.game.press(on);
    t.game.step();
    EXPECT_EQ(t.text->text(), "眺めがいいにゃ");
    EXPECT_TRUE(t.balloon->activeSelf());
    EXPECT_EQ(miru::Status::playing().miruTouch, 0) << "not counted here";
    t.game.step(30);
    EXPECT_EQ(t.text->text(), "眺めがいいにゃ") << "holding the pointer is one touch";
}

TEST(RigHitTest, EnglishUsesTheEnglishSetInASmallerFont) {
    MiruTouchScene t;
    // Set before build, because the set and the font size are checked right after it.
    t.game.setLanguage(engine::SystemLanguage::English);
    RigHitTest& hit = t.build<RigHitTest>();
    EXPECT_EQ(hit.useMessages, &hit.messagesEn);
    EXPECT_EQ(t.text->fontSize, RigHitTest::englishFontSize);
    t.game.tap(t.onHer());
    bool fromSet = false;
    for (const auto& l : hit.messagesEn) fromSet = fromSet || l.text == t.text->text();
    EXPECT_TRUE(fromSet) << t.text->text();
}

}  // namespace
