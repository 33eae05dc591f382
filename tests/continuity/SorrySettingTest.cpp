/*
 * Exercises the gift panel from opening to receipt, and the reading of its settings. The scene
 * tests go through a small fixture that builds one panel per gift over a preference store:
 * construct it, store a marker if the case needs one, run the first frame, then press the receive
 * button. The value 1 under a gift's key marks it as received, so the tests prepare and read that
 * same entry. The settings tests load data into a bare panel object with no scene around it.
 */
#include "continuity/SorrySetting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include "continuity/ContinuityBuilder.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/data/DataError.h"
#include "platform/data/DataLoader.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "tests/support/CheckReports.h"
#include "tests/support/GameSounds.h"
#include "tests/support/TestGame.h"

namespace {

// Zero, negative and empty values pass through unchecked, so the panel itself has to judge them.
struct Gift {
    int stoneNum;
    std::string key;
};

// A table scene holding the gift panel, on a store of the test's choice (the
// game's in-memory one, or a file to restart from).
class GiftTable {
    engine::NullAudioBackend backend_;  // outlives the engine's audio system

public:
    // A null store selects the game's own in-memory one. The constructor registers the scene
    // without loading it, so the panels exist after build() or open(), and a test can change the
    // store in between.
    explicit GiftTable(std::vector<Gift> gifts, engine::PreferenceStore* store = nullptr) : gifts_(std::move(gifts)) {
        miru::Status::resetForTests();
        prefs = store ? store : &game.store();
        game.engine().addSubsystem<engine::UISystem>();
        auto& audio = testing_support::addGameSounds(game.engine(), backend_);
        // Declared after the game, so it is destroyed before the engine's audio system that it
        // plays through. The panels get a plain pointer to it.
        source_ = std::make_unique<engine::AudioSource>(audio.audio());
        game.registerScene("GameMain", [this, &audio](engine::Scene& s) {
            use = &s.createObject("StatusSystem").addComponent<miru::UseStatus>();
            use->prefs = prefs;
            // The builder runs again on a second load, when the old pointers belong to the
            // previous scene. Clearing them keeps index i here equal to index i in the gift list.
            sorry.clear();
            for (const Gift& g : gifts_) {
                miru::SorryParts parts{use, prefs, source_.get(), &audio.clips(), g.stoneNum, g.key};
                sorry.push_back(&miru::ContinuityBuilder::BuildSorry(s, parts));
            }
        });
    }
    // The status is shared by the whole process, so it is reset at both ends to keep stones from
    // leaking into another test.
    ~GiftTable() { miru::Status::resetForTests(); }

    // The frame after loading lets the panels start, which is when they decide whether to show.
    void open() {
        build();
        game.step();
    }
    /// Loads the scene without running a frame.
    void build() { scene = &game.load("GameMain"); }
    bool shown(size_t i) const { return sorry[i]->sorryCanvas->activeSelf(); }
    // Taps the middle of the button's rectangle on screen. The position can be computed for a
    // hidden panel too, so a test can press the place where the button was.
    void receive(size_t i) {
        engine::GameObject& b = sorry[i]->sorryCanvas->require("Panel/" + std::string(miru::ContinuityBuilder::receiveButtonName));
        game.tap(b.getComponent<engine::UIRect>()->screenRect().center());
    }
    int stones() const { return miru::Status::playing().stoneCount; }
    std::vector<std::string> sounds() const { return backend_.startedClips(); }

    testing_support::TestGame game;
    engine::Scene* scene = nullptr;
    // Not owned. The status owner and the panels share this store, and a store passed in must
    // outlive the table.
    engine::PreferenceStore* prefs = nullptr;
    miru::UseStatus* use = nullptr;
    std::vector<miru::SorrySetting*> sorry;

private:
    std::vector<Gift> gifts_;
    std::unique_ptr<engine::AudioSource> source_;
};

struct ShowCase {
    const char* name;
    Gift gift;
    // Whether 1 is stored under the gift's key before the scene opens.
    bool markerStored;
    bool shown;
};

TEST(SorrySetting, PanelShowsOnlyForAConfiguredGiftNotYetReceived) {
    const ShowCase cases[] = {
        {"configured", {5, "SORRY_2026_04"}, false, true},
        {"one stone", {1, "SORRY_2026_04"}, false, true},
        {"no stones", {0, "SORRY_2026_04"}, false, false},
        {"negative stones", {-5, "SORRY_2026_04"}, false, false},
        {"no key", {5, ""}, false, false},
        {"received", {5, "SORRY_2026_04"}, true, false},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table per case brings a new in-memory store, so the marker from one case cannot
        // hide the panel in another.
        GiftTable t({c.gift});
        // Has to come before open(): a marker stored after the first frame would be too late for
        // the decision under test.
        if (c.markerStored) t.game.store().SetInt(c.gift.key, 1);
        t.open();
        EXPECT_EQ(t.shown(0), c.shown);
    }
}

TEST(SorrySetting, ReceivingGivesTheStonesOnceAndWritesTheMarkerOut) {
    GiftTable t({{5, "SORRY_2026_04"}});
    t.open();
    const int stones = t.stones();
    t.receive(0);
    EXPECT_EQ(t.stones(), stones + 5);
    EXPECT_EQ(t.sounds(), std::vector<std::string>{"SorrySetting.pushSE"});
    EXPECT_EQ(t.game.store().GetInt("SORRY_2026_04"), 1);
    // Nothing left unsaved means that the press itself wrote the marker out. Otherwise a game
    // closed right after the press could offer the gift again.
    EXPECT_FALSE(t.game.store().hasUnsavedChanges());
    EXPECT_FALSE(t.shown(0));

    // A second press, on the panel's place or through the operation, gives nothing.
    t.receive(0);
    // Reaches the receiving code by name without the button, so hiding the panel is not enough:
    // the operation itself must refuse a second time.
    t.sorry[0]->callOperation("GetSorry");
    EXPECT_EQ(t.stones(), stones + 5);
    // The count stays at one, so a refused press is silent as well.
    EXPECT_EQ(t.sounds().size(), 1u);

    // Loading again builds a new panel on the same store, and the stored marker alone keeps it
    // closed.
    t.open();  // the table again
    EXPECT_FALSE(t.shown(0));
}

TEST(SorrySetting, AReceivedGiftStaysReceivedAfterARestart) {
    // The process id in the name keeps test runs going on at the same time from sharing a file.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("miru_sorry_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "prefs.db";
    {
        // Declared before the table, so it is still there while the table is torn down.
        engine::PreferenceStore store;
        ASSERT_TRUE(store.open(file).ok());
        GiftTable t({{3, "SORRY_A"}}, &store);
        t.open();
        t.receive(0);
        ASSERT_FALSE(t.shown(0));
    }  // no flush on the way out: the gift wrote its marker itself
    {
        // A fresh store on the same file plays the part of the restart: what it knows about
        // SORRY_A can come from the disk alone.
        engine::PreferenceStore store;
        ASSERT_TRUE(store.open(file).ok());
        GiftTable t({{3, "SORRY_A"}, {2, "SORRY_B"}}, &store);
        t.open();
        EXPECT_FALSE(t.shown(0));
        EXPECT_TRUE(t.shown(1));  // another gift is received on its own
        const int stones = t.stones();
        t.receive(1);
        EXPECT_EQ(t.stones(), stones + 2);
        EXPECT_FALSE(t.shown(1));
    }
    std::filesystem::remove_all(dir);
}

TEST(SorrySetting, ShippedSettingsGiveNothing) {
    engine::DataLoader loader(engine::DataLoader::builtInRoot());
    engine::DataTable table = loader.load(miru::SorrySetting::settingsFile);
    miru::SorrySetting s;
    // Values that differ from the expected ones are set first, so the 0 and the empty key
    // afterwards must have come from the settings file and not from defaults.
    s.stoneNum = 7;
    s.sorrySaveString = "SORRY_X";
    s.LoadSettings(table.root());
    EXPECT_EQ(s.stoneNum, 0);
    EXPECT_EQ(s.sorrySaveString, "");
}

TEST(SorrySetting, SettingsOfTheWrongTypeFailWithTheirPlace) {
    engine::DataTable table = engine::DataTable::parse(R"({"stoneNum": "ten"})", "gift.json");
    miru::SorrySetting s;
    try {
        s.LoadSettings(table.root());
        FAIL() << "expected a data error";
    } catch (const engine::DataError& e) {
        // The message must contain the path of the bad field, so that whoever edits the settings
        // can find it.
        EXPECT_NE(std::string(e.what()).find("/stoneNum"), std::string::npos) << e.what();
    }
    engine::DataTable partial = engine::DataTable::parse(R"({"sorrySaveString": "SORRY_C"})", "gift.json");
    // A field absent from the data keeps its value: 4 stays, while the key, which is present, is
    // replaced.
    s.stoneNum = 4;
    s.LoadSettings(partial.root());
    EXPECT_EQ(s.stoneNum, 4);
    EXPECT_EQ(s.sorrySaveString, "SORRY_C");
}

}  // namespace

namespace {

// A gift panel missing a reference is named by the scene check; one the gift
// needs (the status, the store) also stops the panel at start with one
// report, and the receive button gives nothing. Its sound counts where the
// engine has sound.
TEST(SorrySetting, AMissingReferenceIsNamedAndTheGiftWaits) {
    struct Case {
        const char* field;
        void (*unset)(miru::SorrySetting&);
        bool stopsThePanel;
    };
    const Case cases[] = {
        {"us", [](miru::SorrySetting& s) { s.us = nullptr; }, true},
        {"prefs", [](miru::SorrySetting& s) { s.prefs = nullptr; }, true},
        {"pushSE", [](miru::SorrySetting& s) { s.pushSE = nullptr; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        GiftTable t({{3, "SORRY_1"}});
        // Uses build() instead of open() so that the reference can be cleared before the first
        // frame, when the panel checks it.
        t.build();
        c.unset(*t.sorry[0]);
        testing_support::CheckReports reports;
        t.game.step();
        EXPECT_EQ(t.scene->unsetReferences(), std::vector<std::string>{"SorrySetting: " + std::string(c.field)});
        EXPECT_EQ(reports.naming(std::string("SorrySetting: ") + c.field), c.stopsThePanel ? 1 : 0);
        EXPECT_EQ(t.shown(0), !c.stopsThePanel);
        const int before = t.stones();
        // Called directly because a stopped panel shows no button to tap. With the sound missing
        // the 3 stones still arrive; without the status or the store the count does not move.
        t.sorry[0]->GetSorry();
        EXPECT_EQ(t.stones(), before + (c.stopsThePanel ? 0 : 3));
    }
}

}  // namespace
