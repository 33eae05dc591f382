/*
 * Checks the speech balloon's line table, the messages of its parser, and the timing and language
 * of the lines shown. The table tests use TalkLineTable directly, once on the built-in data and
 * once on JSON put together in the test. The other tests build a TalkScene, ask for lines with
 * MessageUpdate, step the game clock and read the result from the balloon's text and its group's
 * alpha.
 */
#include "companion/PlayMiruTalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "companion/TalkLineTable.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/anim/AnimatorControllerLoader.h"
#include "platform/data/DataError.h"
#include "platform/data/DataLoader.h"
#include "platform/data/DataTable.h"
#include "platform/scene/Engine.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "tests/support/TestGame.h"

namespace {

using Talk = miru::PlayMiruTalk::TalkIndex;

// A table scene's balloon: the talk component, its text and the balloon's group.
struct TalkScene {
    testing_support::TestGame game;
    // These point into the loaded scene and stay null until the builder in the constructor has
    // run.
    miru::PlayMiruTalk* talk = nullptr;
    engine::Text* text = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::AnimatorComponent* popIn = nullptr;

    TalkScene() {
        game.engine().addSubsystem<engine::TweenManager>(game.engine());
        // The builder captures `this`, so a TalkScene has to stay at the address where it was
        // constructed.
        game.registerScene("GameMain", [this](engine::Scene& s) {
            engine::GameObject& balloon = s.createObject("Fukidashi");
            group = &balloon.addComponent<engine::CanvasGroup>();
            text = &balloon.createChild("Text").addComponent<engine::Text>();
            engine::GameObject& talkObject = s.createObject("MiruTalk");
            std::string error;
            // A minimal controller: Shrink is there because it is the state expected as soon as a
            // line is shown.
            popIn = &talkObject.addComponent<engine::AnimatorComponent>(engine::AnimatorControllerLoader::fromJson(
                R"({"layers": [{"name": "Base", "defaultState": "Idle",
                    "states": [{"name": "Idle", "length": 1}, {"name": "Shrink", "length": 0.3}]}]})",
                error));
            talk = &talkObject.addComponent<miru::PlayMiruTalk>();
            // The references are set inside the builder, so they are in place before the
            // constructor's first step.
            talk->miruText = text;
            talk->fukidashi = &balloon;
        });
        game.load("GameMain");
        game.step();
    }
    // A situation can have several lines and the test does not choose which one comes up, so it
    // asks whether the text is in the list for that language.
    bool shows(Talk idx, bool japanese) const {
        const auto& lines = talk->LinesOf(idx, japanese);
        return std::find(lines.begin(), lines.end(), text->text()) != lines.end();
    }
};

TEST(PlayMiruTalk, EverySituationHasItsLinesInBothLanguages) {
    // Line counts per situation, Japanese and English, in TalkIndex order.
    const std::pair<size_t, size_t> counts[miru::PlayMiruTalk::talkIndexCount] = {
        {4, 3}, {7, 4}, {5, 2}, {4, 2}, {5, 4}, {7, 5}, {6, 4}, {4, 2}, {7, 5}, {4, 3}, {5, 3},
        {4, 3}, {4, 3}, {4, 3}, {7, 5}, {5, 3}, {6, 3}, {8, 6}, {6, 5}, {4, 4}, {4, 4}, {9, 2},
        {4, 3}, {4, 3}, {4, 3}, {3, 2}, {4, 4}, {4, 4}, {4, 2}, {4, 3}, {1, 2}, {3, 1},
    };
    const miru::TalkLineTable table = miru::TalkLineTable::load(engine::DataLoader(engine::DataLoader::builtInRoot()));
    for (int i = 0; i < miru::PlayMiruTalk::talkIndexCount; ++i) {
        const auto idx = static_cast<Talk>(i);
        SCOPED_TRACE(miru::TalkLineTable::keyOf(idx));
        const auto& lines = table.of(idx);
        EXPECT_EQ(lines.ja.size(), counts[i].first);
        EXPECT_EQ(lines.en.size(), counts[i].second);
        for (const auto* list : {&lines.ja, &lines.en}) {
            for (const std::string& line : *list) EXPECT_FALSE(line.empty());
            // A set drops repeats, so four lines with one doubled would give 3 against 4. The
            // language test below relies on distinct lines when it counts the texts it has seen.
            EXPECT_EQ(std::set<std::string>(list->begin(), list->end()).size(), list->size()) << "a line twice";
        }
    }
    // Two lists that hold a single line, so the exact content can be compared without depending on
    // order.
    EXPECT_EQ(table.of(Talk::Akadama).ja, (std::vector<std::string>{"ラッキーにゃ"}));
    EXPECT_EQ(table.of(Talk::Santa).en, (std::vector<std::string>{"Merry Christmas!"}));
}

TEST(PlayMiruTalk, ABrokenTableNamesTheFileAndThePlace) {
    // A valid table with one situation changed by `edit`.
    auto tableWith = [](const std::string& key, const std::string& value) {
        std::string json = R"({"lines": {)";
        for (int i = 0; i < miru::PlayMiruTalk::talkIndexCount; ++i) {
            const std::string k = miru::TalkLineTable::keyOf(static_cast<Talk>(i));
            // A comma goes before each entry but the first. The entry named `key` takes `value`,
            // and the others get the smallest valid pair.
            json += (i ? "," : "") + ("\"" + k + "\": ") + (k == key ? value : R"({"ja": ["a"], "en": ["b"]})");
        }
        // Extra equals none of the generated keys, so the situations all stay valid and this entry
        // is the only error. Its `value` is not used.
        if (key == "Extra") json += R"(, "Extra": {"ja": ["a"], "en": ["b"]})";
        return json + "}}";
    };
    struct Case {
        const char* key;
        const char* value;
        // The part of the message that gives the place. List positions count from 0, so
        // /lines/Eat/ja/1 is the second Japanese line.
        const char* where;
    };
    const Case cases[] = {
        {"Kick", R"({"ja": ["a"]})", "/lines/Kick"},
        {"Eat", R"({"ja": ["a", ""], "en": ["b"]})", "/lines/Eat/ja/1: empty line"},
        {"Home", R"({"ja": [], "en": ["b"]})", "/lines/Home/ja: no lines"},
        {"Santa", R"({"ja": ["a"], "en": [3]})", "/lines/Santa/en/0"},
        {"Extra", "", "/lines/Extra: unknown talk situation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        try {
            miru::TalkLineTable::read(engine::DataTable::parse(tableWith(c.key, c.value), "talk.json"));
            // Reached only when read accepts the broken table. Without it, a case that throws
            // nothing would pass.
            ADD_FAILURE() << "no error";
        } catch (const engine::DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("talk.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.where), std::string::npos) << message;
        }
    }
}

TEST(PlayMiruTalk, ALineStaysUpFiveSecondsThenTheBalloonFades) {
    TalkScene t;
    EXPECT_FLOAT_EQ(t.group->alpha, 0) << "hidden when the scene starts";
    t.talk->MessageUpdate(Talk::Kick);
    EXPECT_TRUE(t.shows(Talk::Kick, true));
    EXPECT_EQ(t.popIn->GetCurrentStateName(0), "Shrink") << "the balloon pops in";
    EXPECT_FLOAT_EQ(t.group->alpha, 1);
    EXPECT_FLOAT_EQ(t.talk->elapsedTime, 5.0f);
    // The time counts down from 5, so 4.9 s leaves about 0.1 s. The next 0.15 s takes it past
    // zero, and 0.35 s more covers the whole 0.3 s fade.
    t.game.stepSeconds(4.9);
    EXPECT_GT(t.talk->elapsedTime, 0);
    EXPECT_FLOAT_EQ(t.group->alpha, 1);
    t.game.stepSeconds(0.15);
    EXPECT_LE(t.talk->elapsedTime, 0);
    t.game.stepSeconds(0.35);
    EXPECT_FLOAT_EQ(t.group->alpha, 0) << "faded out over 0.3 s";
}

TEST(PlayMiruTalk, ANewLineRestartsTheTimeAndStopsAFade) {
    TalkScene t;
    t.talk->MessageUpdate(Talk::Reach);
    t.game.stepSeconds(3);
    t.talk->MessageUpdate(Talk::Ooatari);
    EXPECT_TRUE(t.shows(Talk::Ooatari, true));
    // By now 7.9 s have passed since the first line. Had the second one not restarted the time,
    // the balloon would have faded already.
    t.game.stepSeconds(4.9);
    EXPECT_FLOAT_EQ(t.group->alpha, 1) << "up for 5 s after the second line";
    // About 5.1 s after the second line, which is 0.1 s into the 0.3 s fade, so alpha is caught on
    // its way down.
    t.game.stepSeconds(0.2);
    EXPECT_LT(t.group->alpha, 1) << "fading";
    t.talk->MessageUpdate(Talk::Hazure);
    // One second is longer than a fade but shorter than the line's five, so an old fade still
    // running would have brought alpha to 0 by now.
    t.game.stepSeconds(1);
    EXPECT_FLOAT_EQ(t.group->alpha, 1) << "the fade of the old line is gone";
}

TEST(PlayMiruTalk, TheLanguageIsTheDevicesAtTheMomentALineShows) {
    TalkScene t;
    // Home has nine Japanese lines and two English ones; Akadama one and two.
    for (Talk idx : {Talk::Home, Talk::Akadama, Talk::Santa}) {
        SCOPED_TRACE(miru::TalkLineTable::keyOf(idx));
        std::set<std::string> seen;
        t.game.setLanguage(engine::SystemLanguage::English);
        // Home and Akadama have two English lines and Santa one, so forty requests leave ample
        // room for each line to turn up.
        for (int i = 0; i < 40; ++i) {
            t.talk->MessageUpdate(idx);
            EXPECT_TRUE(t.shows(idx, false)) << t.text->text();
            seen.insert(t.text->text());
        }
        EXPECT_EQ(seen.size(), t.talk->LinesOf(idx, false).size()) << "every English line comes up";
        // The language changes on the running scene, with no reload, so a choice made once at
        // start would fail here.
        t.game.setLanguage(engine::SystemLanguage::Japanese);
        t.talk->MessageUpdate(idx);
        EXPECT_TRUE(t.shows(idx, true)) << t.text->text();
    }
    // The loop ends in Japanese, where Akadama has one line, so the text can be compared exactly.
    t.talk->MessageUpdate(Talk::Akadama);
    EXPECT_EQ(t.text->text(), "ラッキーにゃ");
}

}  // namespace
