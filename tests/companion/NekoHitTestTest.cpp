/*
 * Checks the lines Miru says when touched, from reading their table to showing one. The table is
 * read into named sets, the scene start points useMessages at one of them by language, date and
 * coins, and Talk counts and saves the touch, shows a line of that set and performs the line's
 * action. The tests cover these stages in that order, with a fixed clock and their own status or
 * line sets where the outcome must be certain.
 */
#include "companion/NekoHitTest.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/DateTime.h"
#include "platform/data/DataError.h"
#include "platform/data/DataLoader.h"
#include "platform/data/DataTable.h"
#include "platform/store/PreferenceStore.h"
#include "tests/companion/MiruTouchScene.h"

namespace {

using companion_test::MiruTouchScene;
using engine::DateTime;
using miru::NekoHitTest;
using Set = NekoHitTest::Set;

// The sizes are listed for each component because sets of the same name can differ: messages3 has
// 32 lines for NekoHitTest and 28 for RigHitTest. A line lost from the data or added to it changes
// a size and fails here.
TEST(NekoHitTest, EverySetHasItsLines) {
    const std::pair<const char*, size_t> neko[] = {
        {"messages", 28},          {"messagesEn", 29},      {"messages2", 23},        {"messages3", 32},
        {"messages4", 30},         {"messages5", 26},       {"messages_xmas", 7},     {"messages_nenmatsu", 7},
        {"messages_oomisoka", 11}, {"messages_shogatsu", 8},
    };
    const std::pair<const char*, size_t> rig[] = {
        {"messages", 28}, {"messagesEn", 29}, {"messages2", 23}, {"messages3", 28}, {"messages4", 30},
    };
    const miru::TouchLineTable& table = miru::TouchLineTable::shared();
    for (const auto& [component, sets] : {std::pair{"NekoHitTest", std::vector(std::begin(neko), std::end(neko))},
                                          std::pair{"RigHitTest", std::vector(std::begin(rig), std::end(rig))}}) {
        for (const auto& [name, size] : sets) {
            SCOPED_TRACE(std::string(component) + "." + name);
            const Set set = table.set(component, name, 2026);
            EXPECT_EQ(set.size(), size);
            for (const auto& line : set) EXPECT_FALSE(line.text.empty());
        }
    }
    // The places where RigHitTest's sets differ from NekoHitTest's.
    const Set rig2 = table.set("RigHitTest", "messages2", 2026);
    EXPECT_EQ(rig2[5], (miru::TouchLineTable::Line{"眠くなってきたにゃ", "MaaMaa"}));
    EXPECT_EQ(rig2[19].text, "お前との付き合いも長くなったにゃ");
    EXPECT_EQ(table.set("RigHitTest", "messages", 2026)[9], (miru::TouchLineTable::Line{"楽しい夜だにゃ", "Atariso"}));
    EXPECT_EQ(table.set("NekoHitTest", "messages", 2026)[10].text, "飯でも食べに行くかにゃ？\nお前のおごりにゃ！");
}

TEST(NekoHitTest, ABrokenLineNamesTheFileAndThePlace) {
    struct Case {
        const char* entry;
        const char* where;
    };
    const Case cases[] = {
        {R"(["a", "Dance"])", "/NekoHitTest/messages/0/1: unknown action \"Dance\""},
        {R"([""])", "/NekoHitTest/messages/0/0: empty line"},
        {R"(["a", "Buun", "x"])", "/NekoHitTest/messages/0: expected [text] or [text, action]"},
        {R"("a")", "/NekoHitTest/messages/0: expected [text] or [text, action]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Wraps the entry as the sole line of one set, so each expected place begins with
        // /NekoHitTest/messages/0. A further number is the position inside the entry, 0 for the
        // text and 1 for the action; an entry of the wrong shape is named as a whole.
        const std::string json = std::string(R"({"NekoHitTest": {"messages": [)") + c.entry + "]}}";
        try {
            miru::TouchLineTable::read(engine::DataTable::parse(json, "touch.json"), {{"NekoHitTest", {"messages"}}});
            // Reached only when the broken entry was accepted. It records a failure without
            // leaving the loop, so the other cases still run.
            ADD_FAILURE() << "no error";
        } catch (const engine::DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("touch.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.where), std::string::npos) << message;
        }
    }
    // A set that is asked for but absent from the data is an error as well, not an empty set.
    EXPECT_THROW(miru::TouchLineTable::read(engine::DataTable::parse(R"({"NekoHitTest": {}})", "touch.json"),
                                            {{"NekoHitTest", {"messages"}}}),
                 engine::DataError);
}

TEST(NekoHitTest, TheSetFollowsTheLanguageTheCalendarAndTheCoins) {
    MiruTouchScene t;
    NekoHitTest& hit = t.build<NekoHitTest>([&](NekoHitTest& h) {
        h.tm = t.tm;
        h.prefs = &t.game.store();
    });
    struct Case {
        bool japanese;
        int month, day, coins;
        const Set* expected;
    };
    // Language decides first, then the calendar, then the coins: English keeps its set on 25
    // December, and Christmas wins over a million coins. The coin limits are tested on both sides:
    // 5000 still gives messages and 5001 gives messages2, while messages5 already begins at
    // exactly 1000000. The 25 November row shows that the day alone does not make it Christmas.
    const Case cases[] = {
        {true, 12, 23, 0, &hit.messages},
        {true, 12, 23, 5000, &hit.messages},
        {true, 12, 23, 5001, &hit.messages2},
        {true, 12, 23, 10000, &hit.messages2},
        {true, 12, 23, 10001, &hit.messages3},
        {true, 12, 23, 100000, &hit.messages3},
        {true, 12, 23, 100001, &hit.messages4},
        {true, 12, 23, 999999, &hit.messages4},
        {true, 12, 23, 1000000, &hit.messages5},
        {true, 12, 24, 0, &hit.messages_xmas},
        {true, 12, 25, 1000000, &hit.messages_xmas},
        {true, 12, 26, 0, &hit.messages_nenmatsu},
        {true, 12, 30, 0, &hit.messages_nenmatsu},
        {true, 12, 31, 0, &hit.messages_oomisoka},
        {true, 1, 1, 0, &hit.messages_shogatsu},
        {true, 1, 3, 5001, &hit.messages_shogatsu},
        {true, 1, 4, 5001, &hit.messages2},
        {true, 11, 25, 0, &hit.messages},
        {false, 12, 25, 0, &hit.messagesEn},
        {false, 4, 1, 1000000, &hit.messagesEn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.japanese ? "ja " : "en ") << c.month << "/" << c.day << " " << c.coins);
        // Compares addresses, not contents, so the result has to be the component's own set and
        // not an equal copy.
        EXPECT_EQ(&hit.SelectMessages(c.japanese, DateTime::fromCivil(2026, c.month, c.day, 12), c.coins), c.expected);
    }
}

TEST(NekoHitTest, TheSceneStartChoosesByTodayAndTheStatus) {
    {
        // One minute before midnight still belongs to the 25th. On an ordinary day the coins below
        // would choose messages5, so the result also shows the date winning.
        MiruTouchScene t(DateTime::fromCivil(2026, 12, 25, 23, 59, 0));
        miru::Status status;
        status.coinCount = 2000000;
        NekoHitTest& hit = t.build<NekoHitTest>([&](NekoHitTest& h) { h.status = &status; });
        EXPECT_EQ(hit.useMessages, &hit.messages_xmas);
    }
    {
        MiruTouchScene t(DateTime::fromCivil(2026, 12, 25, 12));
        // Set before the build, because the scene start chooses the set and the font size.
        t.game.setLanguage(engine::SystemLanguage::English);
        NekoHitTest& hit = t.build<NekoHitTest>([&](NekoHitTest& h) {
        h.tm = t.tm;
        h.prefs = &t.game.store();
    });
        EXPECT_EQ(hit.useMessages, &hit.messagesEn);
        EXPECT_EQ(t.text->fontSize, NekoHitTest::englishFontSize);
    }
}

TEST(NekoHitTest, TheYearLinesNameTheYearOfTheDay) {
    // The two scenes lie on either side of midnight, so the year in the text has to come from each
    // scene's own day: 2026 for the closing line, 2027 for the greeting.
    MiruTouchScene eve(DateTime::fromCivil(2026, 12, 31, 22));
    NekoHitTest& last = eve.build<NekoHitTest>();
    EXPECT_EQ(last.useMessages, &last.messages_oomisoka);
    EXPECT_EQ(last.messages_oomisoka[9].text, "2026年も後少しで終わりにゃ");
    MiruTouchScene newYear(DateTime::fromCivil(2027, 1, 1, 0, 5));
    NekoHitTest& first = newYear.build<NekoHitTest>();
    EXPECT_EQ(first.useMessages, &first.messages_shogatsu);
    EXPECT_EQ(first.messages_shogatsu[1], (miru::TouchLineTable::Line{"2027年もよろしくにゃ", "Atariso"}));
}

TEST(NekoHitTest, ATouchIsCountedSavedAndShowsALineOfTheSet) {
    MiruTouchScene t;
    // Starts from 41 so that 42 proves one step up from the current count and not a count that
    // began again.
    miru::Status::playing().miruTouch = 41;
    NekoHitTest& hit = t.build<NekoHitTest>([&](NekoHitTest& h) {
        h.tm = t.tm;
        h.prefs = &t.game.store();
    });
    ASSERT_EQ(hit.useMessages, &hit.messages);
    ASSERT_TRUE(hit.callOperation("Talk"));  // as the touch control calls it
    EXPECT_EQ(miru::Status::playing().miruTouch, 42);
    // The fallback of -1 would show if the touch had been counted but not saved.
    EXPECT_EQ(t.game.store().GetInt("miruTouch", -1), 42);
    EXPECT_EQ(t.tm->checks, (std::vector{miru::Trophy::KindOfValue::MiruTouch}));
    EXPECT_TRUE(t.balloon->activeSelf());
    EXPECT_TRUE(t.balloonAni->GetBool("MessageUpdate"));
    bool fromSet = false;
    // Any line of the set may be drawn, so the shown text is looked up in the whole set.
    for (const auto& line : hit.messages) fromSet = fromSet || line.text == t.text->text();
    EXPECT_TRUE(fromSet) << t.text->text();
    hit.Talk();
    EXPECT_EQ(t.game.store().GetInt("miruTouch", -1), 43);
    EXPECT_EQ(t.tm->checks.size(), 2u);
}

TEST(NekoHitTest, ALinesActionIsATriggerOrTheAngrySmile) {
    MiruTouchScene t;
    NekoHitTest& hit = t.build<NekoHitTest>([&](NekoHitTest& h) {
        h.tm = t.tm;
        h.prefs = &t.game.store();
    });
    // Each set holds a single line, which makes the draw certain. The component keeps only a
    // pointer to the set in use, so these locals have to live as long as Talk is called.
    const Set trigger{{"眠くなってきたにゃ～", "MaaMaa"}};
    const Set angry{{"どこ触ってるにゃ！", "OkoriEgao"}};
    const Set plain{{"にゃ～", ""}};
    hit.useMessages = &trigger;
    hit.Talk();
    EXPECT_EQ(t.text->text(), "眠くなってきたにゃ～");
    EXPECT_TRUE(t.ani->GetBool("MaaMaa"));
    EXPECT_EQ(t.neko->okoriEgao, 0);
    // Cleared by hand, since no frame runs here to use it up; otherwise the last check could not
    // tell an old trigger from a new one.
    t.ani->ResetTrigger("MaaMaa");
    hit.useMessages = &angry;
    hit.Talk();
    // This action goes to her controller as a call, counted here, and sets no trigger of its own
    // on the animator.
    EXPECT_EQ(t.neko->okoriEgao, 1);
    hit.useMessages = &plain;
    hit.Talk();
    EXPECT_EQ(t.neko->okoriEgao, 1);
    // After the plain line the count stays at 1 and no trigger is pending: a line with an empty
    // action changes only the text.
    for (const char* trig : {"MaaMaa", "Atariso", "Okori", "Okoriegao"}) EXPECT_FALSE(t.ani->GetBool(trig)) << trig;
}

}  // namespace
