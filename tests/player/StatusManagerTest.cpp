/*
 * Runs the home screen's status component in a headless scene and checks what it loads, shows and
 * saves. Values go into the preference store first; opening the scene then makes the component
 * read them, and the tests compare the shared record Status::playing(), the store and the two
 * texts. That record outlives a scene, so it is reset around each use. The last test builds its
 * scenes by hand because HomeScene wires a store.
 */
#include "player/StatusManager.h"

#include <gtest/gtest.h>

#include "platform/core/Check.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "tests/support/TestGame.h"

namespace player_test {
namespace {

using miru::Status;
namespace K = miru::StatusKeys;

// The builder lambda captures `this` and fills the pointers when the scene loads. They are null
// until open() has run, and the object must stay where it was constructed.
class HomeScene {
public:
    testing_support::TestGame game;
    miru::StatusManager* sm = nullptr;
    engine::Text* coinText = nullptr;
    engine::Text* stoneText = nullptr;

    HomeScene() {
        Status::resetForTests();
        game.registerScene("HomeScene", [this](engine::Scene& scene) {
            engine::GameObject& canvas = scene.createObject("Canvas");
            coinText = &canvas.createChild("CoinText").addComponent<engine::Text>();
            stoneText = &canvas.createChild("StoneText").addComponent<engine::Text>();
            sm = &scene.createObject("StatusManager").addComponent<miru::StatusManager>();
            sm->prefs = &game.store();
            sm->coinText = coinText;
            sm->stoneText = stoneText;
        });
    }
    ~HomeScene() { Status::resetForTests(); }

    void open() {
        game.load("HomeScene");
        game.step();
    }
    engine::PreferenceStore& store() { return game.store(); }
};

TEST(StatusManager, LoadsTheRecordWithoutTheMikoshiRule) {
    HomeScene h;
    h.store().SetInt(K::hpLevel, 3);
    h.store().SetInt(K::coinCount, 480);
    h.store().SetInt(K::stoneCount, 12);
    h.store().SetFloat(K::kickPower, 1.0f);
    h.store().SetInt("mikoshi", 1);
    h.store().SetInt("koban", 0);
    h.open();
    const Status& s = Status::playing();
    EXPECT_EQ(s.coinCount, 480);
    // Full HP is 100 plus the stored HP level, here 100 + 3.
    EXPECT_EQ(s.HP, 103);
    // On the table UseStatus would lift this 1.0 to 1.5 for a held mikoshi; the home screen must
    // leave the stored value alone.
    EXPECT_FLOAT_EQ(s.kickPower, 1.0f);
    EXPECT_EQ(s.itemNum.at("mikoshi"), 1);
    // A stored 0 still makes a map entry, while a code without a key gets none.
    EXPECT_EQ(s.itemNum.at("koban"), 0);
    EXPECT_EQ(s.itemNum.count("daruma"), 0u);
    EXPECT_EQ(h.coinText->text(), "480");
    EXPECT_EQ(h.stoneText->text(), "12");
    EXPECT_EQ(h.sm->items.size(), miru::ItemCatalogue::shared().size());
}

TEST(StatusManager, ANewPlayerSeesTheDefaultRecord) {
    HomeScene h;
    h.open();
    EXPECT_EQ(h.coinText->text(), "100");
    EXPECT_EQ(h.stoneText->text(), "10");
    EXPECT_FALSE(h.store().HasKey(K::coinCount));  // the home screen saves only what it credits
}

TEST(StatusManager, StoneAddStoresStonesButNotTheLifetimeTotal) {
    HomeScene h;
    h.store().SetInt(K::coinCount, 100);
    h.store().SetInt(K::stoneCount, 2);
    h.store().SetInt(K::totalStoneCount, 40);
    h.open();
    // 2 + 5 = 7 reaches the record, the store and the text, but the lifetime total stays at 40.
    // UseStatus::StoneChange differs: it raises the total with each gain.
    h.sm->StoneAdd(5);
    EXPECT_EQ(Status::playing().stoneCount, 7);
    EXPECT_EQ(Status::playing().totalStoneCount, 40);
    EXPECT_EQ(h.store().GetInt(K::stoneCount), 7);
    EXPECT_EQ(h.store().GetInt(K::totalStoneCount), 40);
    EXPECT_EQ(h.stoneText->text(), "7");

    h.sm->CoinAdd(250);
    EXPECT_EQ(h.store().GetInt(K::coinCount), 350);
    EXPECT_EQ(h.coinText->text(), "350");
}

TEST(StatusManager, ItemAddCreatesOrAddsAndStoresEveryCount) {
    HomeScene h;
    h.store().SetInt(K::coinCount, 100);
    h.store().SetInt("ocha", 1);
    h.open();
    // Placed in the record directly, so it reaches the store only if ItemAdd writes the whole map
    // and not just the code it was given.
    Status::playing().itemNum["ramune"] = 4;  // held but not yet stored
    h.sm->ItemAdd("ocha", 2);
    h.sm->ItemAdd("sushi", 1);
    EXPECT_EQ(h.store().GetInt("ocha"), 3);
    EXPECT_EQ(h.store().GetInt("sushi"), 1);
    EXPECT_EQ(h.store().GetInt("ramune"), 4);
}

}  // namespace
}  // namespace player_test

namespace {

using miru::Status;

// A scene that left the store unset still starts from the default record,
// never from the previous scene's, and the check names the fault.
TEST(StatusManager, WithoutAStoreTheRecordIsStillResetAndTheFaultReported) {
    for (bool useStatus : {false, true}) {
        SCOPED_TRACE(useStatus ? "UseStatus" : "StatusManager");
        Status::resetForTests();
        testing_support::TestGame game;
        game.registerScene("NoStore", [useStatus](engine::Scene& scene) {
            engine::GameObject& o = scene.createObject("Record");
            if (useStatus)
                o.addComponent<miru::UseStatus>();
            else
                o.addComponent<miru::StatusManager>();
        });
        Status::playing().coinCount = 777;  // the previous scene's record
        Status::playing().stoneCount = 55;
        // The failure count runs on across the process, so only its difference is compared: one
        // report for each load.
        const int faults = engine::checkFailures();
        game.load("NoStore");
        EXPECT_EQ(Status::playing().coinCount, Status::defaults().coinCount);
        EXPECT_EQ(Status::playing().stoneCount, Status::defaults().stoneCount);
        EXPECT_EQ(engine::checkFailures(), faults + 1);
        Status::resetForTests();
    }
}

}  // namespace
