/*
 * Plays the table through PlayEvents on a full table scene and checks what the player would see:
 * stocks, HP, labels, panels, sounds, Miru's lines and whether time runs. Most tests build a
 * Table, which opens the scene, puts a recorder in Miru's place and sends her lines to a text it
 * can read. A test then sets the game's state, calls a PlayEvents method or presses a button,
 * steps frames and reads the result. Some of that state is static and outlives a scene, so it is
 * reset around each test. The last test builds the bare scene itself, because it has to break
 * references before the first frame.
 */
#include "table/PlayEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/AdInterstitial.h"
#include "ads/HouseAdPanel.h"
#include "app/HomeScene.h"
#include "continuity/ResumeProcess.h"
#include "audio/VolumeSettings.h"
#include "companion/BlendExpressions.h"
#include "companion/PlayMiruTalk.h"
#include "items/SellCoinStatus.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/model2d/EyeBlink.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/CheckReports.h"
#include "tests/support/MiruStandIn.h"
#include "tests/table/TableTestScene.h"

namespace {

using miru::PlayEvents;
using RewardState = PlayEvents::RewardState;
using Talk = miru::PlayMiruTalk::TalkIndex;
using SlotState = miru::SlotController::State;
using Lucky = miru::LuckyChance::LuckyState;
using Rokuyo = miru::RokuyoSystem;

// The reactions PlayEvents asks of Miru.
class ReactionLog : public testing_support::MiruStandIn {
public:
    // Reactions in the order they arrived. Tests look entries up by exact text, so a changed
    // string here must be changed in the count() calls too.
    std::vector<std::string> calls;
    void Funfun() override { calls.push_back("Funfun"); }
    void ExpNormal() override { calls.push_back("ExpNormal"); }
    // The argument becomes part of the entry, so a test can tell a hungry reaction with voice from
    // one without.
    void Onakasuita(bool voice) override { calls.push_back(voice ? "Onakasuita(true)" : "Onakasuita(false)"); }
    int count(const std::string& name) const { return static_cast<int>(std::count(calls.begin(), calls.end(), name)); }
};

// The real table scene in Japanese, with sound recorded, opened until the
// player may shoot. Miru's reactions to PlayEvents are logged, and her lines
// land on a text of the test's.
class Table {
public:
    // Declared first, so the scene exists before the constructor body fills the pointers below.
    // Those pointers refer to objects in this scene and own nothing.
    table_test::TableTestScene t;
    PlayEvents* pe = nullptr;
    ReactionLog* neko = nullptr;
    miru::PlayMiruTalk* talk = nullptr;
    engine::Text* balloon = nullptr;

    // The order matters. The static state is cleared and the language chosen before the scene
    // opens, so that opening sees both. The recorder and the balloon go in afterwards, because
    // they replace references on components that must exist by then.
    explicit Table(bool highRate = false) : t(highRate, 12345, true) {
        resetProcess();
        t.game.setLanguage(engine::SystemLanguage::Japanese);
        t.engine().device().setReachability([] { return true; });
        t.open();
        pe = t.find<PlayEvents>();
        neko = &t.scene->createObject("ReactionLog").addComponent<ReactionLog>();
        // PlayEvents now calls the recorder instead of the scene's Miru, so a kick is counted but
        // has none of her effects. A test that needs those effects has to put a real one back.
        pe->nam = neko;
        talk = t.find<miru::PlayMiruTalk>();
        balloon = &t.scene->createObject("TestBalloon").addComponent<engine::Text>();
        talk->miruText = balloon;
        // Takes the sounds of the opening away, so that played() answers for what the test itself
        // causes.
        t.takeSounds();
    }
    // Runs before the scene member is destroyed, and leaves the static state clean for the next
    // test in the same process.
    ~Table() { resetProcess(); }
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    static void resetProcess() {
        PlayEvents::resetForTests();
        miru::AdInterstitial::resetForTests();
        miru::VolumeSettings::resetForTests();
    }

    miru::Status& status() { return t.status(); }
    float timeScale() { return t.engine().time().timeScale; }
    bool audioPaused() { return t.engine().subsystem<engine::AudioSystem>()->paused(); }
    // Closed panels are inactive, hence a search that includes them. The result is dereferenced at
    // once, so the name must exist in the scene.
    engine::GameObject& object(const char* name) { return *t.scene->findIncludingInactive(name); }
    // Asks about the whole chain of parents: a panel that is itself active under a closed parent
    // counts as hidden.
    bool shown(const char* name) { return object(name).activeInHierarchy(); }
    // Takes a plain name or a path. Paths tell apart the buttons that share a name, such as the
    // CloseButton in each vendor's window.
    engine::Button& button(const char* path) { return *object(path).getComponent<engine::Button>(); }

    /// The line showing is one of `idx`'s; clears it for the next check.
    bool said(Talk idx) {
        // An index can have several lines, and whichever one was picked is accepted. The balloon
        // is cleared even when nothing matches, so a stale line cannot satisfy a later check.
        const auto& lines = talk->LinesOf(idx, true);
        const bool found = std::find(lines.begin(), lines.end(), balloon->text()) != lines.end();
        balloon->setText("");
        return found;
    }
    bool saidNothing() { return balloon->text().empty(); }
    bool played(const std::string& clip) {
        const auto s = t.takeSounds();
        return std::find(s.begin(), s.end(), clip) != s.end();
    }
    /// Steps 0.1 s frames until `seconds` of scaled time have passed since `from`.
    void stepUntil(double from, double seconds) {
        while (t.engine().time().time - from < seconds) t.game.step(1, 0.1);
    }
    std::string coolLabel() { return pe->bridgeCoolTimeTMP->text(); }
    bool coolLabelShown() { return pe->bridgeCoolTimeText->activeInHierarchy(); }
    // The label is looked up with inactive children included, so it can be read whether or not the
    // dialog is open.
    std::string adButtonLabel() {
        return pe->helpViewAdButton->gameObject().getComponentInChildren<engine::Text>(true)->text();
    }
};

// ------------------------------------------------------------------ kick

TEST(PlayEvents, KickNeedsFullEnergyAndMoreHPThanItCostsExceptInTheLuckyChance) {
    // One row is the state before a press and everything expected after it. hpAfter and
    // energyAfter are totals, not differences, so a refused row repeats its starting values.
    struct Case {
        const char* name;
        Lucky lucky;
        SlotState slot;
        int day;
        int energy, hp;
        bool kicks;
        int hpAfter, energyAfter;
        bool notKickLine;
    };
    // A normal kick takes 5 HP and all the energy: 6 HP becomes 1 and 100 becomes 0. With exactly
    // 5 HP it is refused, since the kick may not bring HP to zero. In the lucky chance 3 HP and no
    // energy are enough and neither changes, but that holds for PLAY, not for READY. Among the
    // refusals, the one for low HP gets a spoken line and the others are silent.
    const Case cases[] = {
        {"full energy, 6 HP", Lucky::STOP, SlotState::Stay, Rokuyo::sensyo, 100, 6, true, 1, 0, false},
        {"full energy, 5 HP", Lucky::STOP, SlotState::Stay, Rokuyo::sensyo, 100, 5, false, 5, 100, true},
        {"energy 99", Lucky::STOP, SlotState::Stay, Rokuyo::sensyo, 99, 80, false, 80, 99, false},
        {"spinning without reach", Lucky::STOP, SlotState::Playing, Rokuyo::sensyo, 100, 80, true, 75, 0, false},
        {"reach", Lucky::STOP, SlotState::PlayingReach, Rokuyo::sensyo, 100, 80, false, 80, 100, false},
        {"result shown", Lucky::STOP, SlotState::Wait, Rokuyo::sensyo, 100, 80, false, 80, 100, false},
        {"big win", Lucky::STOP, SlotState::Atari, Rokuyo::sensyo, 100, 80, false, 80, 100, false},
        {"big win running", Lucky::STOP, SlotState::Atari_Wait, Rokuyo::sensyo, 100, 80, false, 80, 100, false},
        {"butsumetsu", Lucky::STOP, SlotState::Stay, Rokuyo::butsumetsu, 100, 80, false, 80, 100, false},
        {"lucky chance, nothing left", Lucky::PLAY, SlotState::Stay, Rokuyo::sensyo, 0, 3, true, 3, 0, false},
        {"lucky chance beats the day and the slot", Lucky::PLAY, SlotState::Wait, Rokuyo::butsumetsu, 0, 3, true, 3,
         0, false},
        {"lucky chance not in play", Lucky::READY, SlotState::Stay, Rokuyo::sensyo, 0, 80, false, 80, 0, false},
    };
    Table table;
    // All rows share one table, so each row sets every input and clears the log and the balloon.
    // No frame is stepped between the setup and the kick, which keeps the slot in the state the
    // row gave it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        miru::LuckyChance::ls = c.lucky;
        table.t.slot->state = c.slot;
        Rokuyo::rokuyo = c.day;
        table.status().kickEnergy = c.energy;
        table.status().HP = c.hp;
        table.neko->calls.clear();
        table.balloon->setText("");

        table.pe->Kick();

        EXPECT_EQ(table.neko->count("Funfun"), c.kicks ? 1 : 0);
        EXPECT_EQ(table.status().HP, c.hpAfter);
        EXPECT_EQ(table.status().kickEnergy, c.energyAfter);
        if (c.kicks) {
            EXPECT_TRUE(table.said(Talk::Kick));
        } else if (c.notKickLine) {
            EXPECT_TRUE(table.said(Talk::NotKick));
        } else {
            EXPECT_TRUE(table.saidNothing());
        }
    }
}

// ------------------------------------------------------------------ bridge

TEST(PlayEvents, TheBridgeLabelCountsTheUpTimeInRedThenTheCoolingInBlue) {
    Table table;
    table.status().bridgeStock = 1;
    // False is the button's bridge, paid from the stock; true, used in the next tests, is an
    // item's bridge, which takes none.
    table.pe->Bridge(false);
    // The samples below count from this moment in scaled time, the same clock stepUntil() reads.
    const double raised = table.t.engine().time().time;
    EXPECT_EQ(table.status().bridgeStock, 0);
    EXPECT_TRUE(table.said(Talk::Bridge));
    // One counter covers both phases. It starts at 120 s, while the label shows the time left in
    // the current phase, so it reads 1:00 for the 60 s the bridge is up and then starts again for
    // the 60 s of cooling.
    EXPECT_EQ(PlayEvents::bridgeCoolTime, PlayEvents::bridgeCoolSeconds);
    ASSERT_TRUE(table.coolLabelShown());
    EXPECT_EQ(table.coolLabel(), "1:00");
    EXPECT_EQ(table.pe->bridgeCoolTimeTMP->color, PlayEvents::bridgeUpColor);

    struct Sample {
        double at;  // seconds after the bridge
        const char* label;
        bool blue;
    };
    // The label drops fractions: at 1.5 s, 58.5 s of the up time remain and it reads 0:58; at 60.5
    // s, 59.5 s of cooling remain and it reads 0:59 in blue. The samples sit on half seconds
    // because stepping in 0.1 s frames can overshoot a little, which must not cross a whole
    // second.
    const Sample samples[] = {
        {1.5, "0:58", false}, {30.5, "0:29", false}, {59.5, "0:00", false},
        {60.5, "0:59", true}, {90.5, "0:29", true},  {119.5, "0:00", true},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        table.stepUntil(raised, s.at);
        ASSERT_TRUE(table.coolLabelShown());
        EXPECT_EQ(table.coolLabel(), s.label);
        EXPECT_EQ(table.pe->bridgeCoolTimeTMP->color, s.blue ? PlayEvents::bridgeCoolColor : PlayEvents::bridgeUpColor);
    }

    // Down and cooling: a new stock does not shorten the wait.
    table.status().bridgeStock = 1;
    // About half a second of cooling is left here. A bridge that was wrongly accepted would take
    // the stock and put the counter back to 120.
    table.pe->Bridge(false);
    EXPECT_EQ(table.status().bridgeStock, 1);
    EXPECT_LT(PlayEvents::bridgeCoolTime, 1.0f);

    table.stepUntil(raised, 120.5);
    EXPECT_FALSE(table.coolLabelShown());
    // The last frame can carry the counter past zero, so the test accepts zero or less and not
    // zero exactly.
    EXPECT_LE(PlayEvents::bridgeCoolTime, 0.0f);
    // Cooled down: no stock, no bridge; with one, the bridge again.
    table.status().bridgeStock = 0;
    table.pe->Bridge(false);
    // The balloon has been empty since the first bridge's line was checked, so this also shows
    // that the press refused during cooling said nothing.
    EXPECT_TRUE(table.saidNothing());
    EXPECT_LE(PlayEvents::bridgeCoolTime, 0.0f);
    table.status().bridgeStock = 1;
    table.pe->Bridge(false);
    EXPECT_EQ(table.status().bridgeStock, 0);
    EXPECT_EQ(PlayEvents::bridgeCoolTime, PlayEvents::bridgeCoolSeconds);
    EXPECT_TRUE(table.coolLabelShown());
}

// An item gets past the cooling, which stops the button, but not past a bridge that is still up.
TEST(PlayEvents, ABridgeItemRestartsTheCoolTimeOnceTheBridgeIsDownAndUsesNoStock) {
    Table table;
    table.status().bridgeStock = 1;
    table.pe->Bridge(false);
    table.t.game.stepSeconds(10, 0.1);

    // Still up: the item cannot raise it again.
    table.pe->Bridge(true);
    // Ten seconds in, the counter is near 110. A restart would have put it back to 120, above this
    // limit.
    EXPECT_LT(PlayEvents::bridgeCoolTime, 111.0f);

    table.t.game.stepSeconds(60, 0.1);  // down, cooling
    // After 70 s the counter is near 50. Below 60 means the up phase is over, which is what the
    // next call depends on.
    ASSERT_LT(PlayEvents::bridgeCoolTime, 60.0f);
    table.pe->Bridge(true);
    EXPECT_EQ(PlayEvents::bridgeCoolTime, PlayEvents::bridgeCoolSeconds);
    EXPECT_EQ(table.coolLabel(), "1:00");
    EXPECT_EQ(table.pe->bridgeCoolTimeTMP->color, PlayEvents::bridgeUpColor);
    // The first bridge used the one stock. Still zero here means the item's bridge went ahead
    // without any and did not push the count below zero.
    EXPECT_EQ(table.status().bridgeStock, 0);
}

// ------------------------------------------------------------------ refusals

TEST(PlayEvents, ButsumetsuBlocksOnlyTheKickOnTheNormalTableAndEverySkillOnTheHighRateOne) {
    // The four flags say which actions go through on that kind of table and day.
    struct Case {
        bool highRate;
        int day;
        bool kick, bridge, push, items;
    };
    const Case cases[] = {
        {false, Rokuyo::butsumetsu, false, true, true, true},
        {true, Rokuyo::butsumetsu, false, false, false, false},
        {true, Rokuyo::taian, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.highRate ? "high-rate" : "normal") + " day " + std::to_string(c.day));
        // The rate is fixed when the scene is built, so each row needs a table of its own.
        Table table(c.highRate);
        Rokuyo::rokuyo = c.day;
        table.status().HP = 80;
        table.status().kickEnergy = 100;
        table.status().bridgeStock = 1;
        table.status().pushStock = 1;

        table.pe->Kick();
        table.pe->Bridge(false);
        table.pe->Push(false);
        // An opened item list stops time, so the time scale checked below tells an accepted press
        // from a refused one.
        table.pe->ItemListShow();

        EXPECT_EQ(table.neko->count("Funfun"), c.kick ? 1 : 0);
        EXPECT_EQ(table.status().bridgeStock, c.bridge ? 0 : 1);
        EXPECT_EQ(table.status().pushStock, c.push ? 0 : 1);
        EXPECT_EQ(table.shown("ItemListCanvas"), c.items);
        EXPECT_EQ(table.timeScale(), c.items ? 0.0f : 1.0f);

        // An item's skills are refused on the same days as the buttons'.
        if (!c.bridge) {
            table.pe->Bridge(true);
            table.pe->Push(true);
            // The counter was reset with the table, and exact zero shows that neither the button
            // nor the item started it. The balloon has not been cleared in this row, so its
            // silence covers all the refused skills together.
            EXPECT_EQ(PlayEvents::bridgeCoolTime, 0.0f);
            EXPECT_TRUE(table.saidNothing());
        }
    }
}

// ------------------------------------------------------------------ help dialog and feeding

TEST(PlayEvents, HPOutOpensTheHelpDialogOnceAndTheAdvertisementFeedsMiru) {
    Table table;
    table.status().HP = 0;
    // HP is noticed as a frame runs, not when it is assigned, so each change to it in this test is
    // followed by a step.
    table.t.game.step();
    EXPECT_TRUE(table.shown("HelpDialog"));
    EXPECT_TRUE(table.pe->nowGoHome);
    EXPECT_EQ(table.timeScale(), 0.0f);
    EXPECT_TRUE(table.said(Talk::VeryHungry));
    EXPECT_TRUE(table.played("audioHomeSE"));
    // HP stays at zero for these frames. A single reaction shows that the dialog opens once per
    // exhaustion and not once per frame.
    table.t.game.step(30);
    EXPECT_EQ(table.neko->count("Onakasuita(true)"), 1);

    // The house advertisement, watched to its end (it runs on real time).
    EXPECT_EQ(table.adButtonLabel(), "広告を見てご飯をあげる");
    table.button("ViewAdButton").onClick.Invoke();
    table.t.game.step();
    ASSERT_NE(table.t.scene->find(miru::HouseAdPanel::kObjectName), nullptr);
    EXPECT_EQ(table.pe->nowReward, RewardState::NowShowing);
    EXPECT_TRUE(table.audioPaused());
    // The first call runs just past the advertisement's length, and the extra frame lets
    // PlayEvents take the outcome.
    table.t.game.stepSeconds(miru::HouseAdPanel::kDefaultSeconds + 0.1);
    table.t.game.step();

    EXPECT_EQ(table.pe->nowReward, RewardState::NotShowing);
    EXPECT_FALSE(table.shown("HelpDialog"));
    EXPECT_EQ(table.timeScale(), 1.0f);
    EXPECT_FALSE(table.audioPaused());
    EXPECT_EQ(table.neko->count("ExpNormal"), 1);
    EXPECT_TRUE(table.said(Talk::Eat));
    EXPECT_EQ(table.status().HP, 0) << "the food takes a second";
    // The dialog is closed but HP is still zero. The flag stays set until the food arrives and is
    // clear once HP is back, after which a new exhaustion opens the dialog again.
    EXPECT_TRUE(table.pe->nowGoHome);
    // The small margin carries the steps past the delay, so a rounded frame time cannot leave the
    // food just short of arriving.
    table.t.game.stepSeconds(PlayEvents::feedDelay + 0.05);
    EXPECT_EQ(table.status().HP, PlayEvents::feedHP);
    EXPECT_FALSE(table.pe->nowGoHome);
    EXPECT_TRUE(table.played("energySE"));

    // A second exhaustion opens it again.
    table.status().HP = 0;
    table.t.game.step();
    EXPECT_TRUE(table.shown("HelpDialog"));
    EXPECT_EQ(table.neko->count("Onakasuita(true)"), 2);
}

TEST(PlayEvents, AnAdvertisementClosedEarlyLeavesTheHelpDialogOpenForAnotherTry) {
    Table table;
    table.status().HP = 0;
    table.t.game.step();
    table.button("ViewAdButton").onClick.Invoke();
    table.t.game.step();
    auto* panel = table.t.scene->find(miru::HouseAdPanel::kObjectName)->getComponent<miru::HouseAdPanel>();
    // Closes the panel one frame after it opened, well before its end.
    panel->Close();
    table.t.game.step();

    EXPECT_TRUE(table.shown("HelpDialog"));
    EXPECT_EQ(table.timeScale(), 0.0f);
    EXPECT_FALSE(table.audioPaused());
    EXPECT_EQ(table.adButtonLabel(), "もう一回試す");
    // Longer than the food takes after a full viewing, so HP still at zero means no feeding was
    // started.
    table.t.game.stepSeconds(2);
    EXPECT_EQ(table.status().HP, 0);
    EXPECT_TRUE(table.pe->nowGoHome);
}

// Offline, the house advertisement still shows on the table and feeds Miru.
TEST(PlayEvents, OfflineTheHouseAdvertisementStillFeedsMiru) {
    Table table;
    // Replaces the reachable network that the fixture set up.
    table.t.engine().device().setReachability([] { return false; });
    table.status().HP = 0;
    table.t.game.step();
    table.button("ViewAdButton").onClick.Invoke();
    table.t.game.step();
    engine::GameObject* panel = table.t.scene->find(miru::HouseAdPanel::kObjectName);
    ASSERT_NE(panel, nullptr) << "the advertisement shows offline";
    // The two waits together cover the advertisement and then the delay before the food lands.
    table.t.game.stepSeconds(8);
    table.t.game.stepSeconds(2);
    EXPECT_EQ(table.status().HP, PlayEvents::feedHP);
}

// ------------------------------------------------------------------ the reward state machine

TEST(PlayEvents, EveryAdvertisementOutcomeIsTakenInTheNextFrame) {
    // The test writes nowReward itself, standing in for the advertisement, so each outcome can be
    // checked without showing one. PlayEvents answers in the following frame: JustStart becomes
    // NowShowing, and either outcome becomes NotShowing.
    struct Case {
        const char* name;
        bool helpDialog;  // opened by HP out, or the stone vendor
        RewardState outcome;
        float timeScaleAfter;
        int stonesGained;
        int hpAfterASecond;
        bool helpStillShown;
    };
    const Case cases[] = {
        {"fed", true, RewardState::JustFinished, 1, 0, PlayEvents::feedHP, false},
        {"not fed", true, RewardState::NotFinished, 0, 0, 0, true},
        {"stone earned", false, RewardState::JustFinished, 0, 1, 80, false},
        // The vendor stays open, and the table paused under it.
        {"no stone", false, RewardState::NotFinished, 0, 0, 80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table;
        // Zero HP makes the next frame open the help dialog. With 80 it stays shut, and the stone
        // vendor is opened by hand below.
        table.status().HP = c.helpDialog ? 0 : 80;
        table.t.game.step();
        if (!c.helpDialog) table.pe->ShopIn(&table.object("StoneVendorCanvas"));
        const int stones = table.status().stoneCount;

        table.pe->nowReward = RewardState::JustStart;  // as the advertisement opens
        table.t.game.step();
        EXPECT_EQ(table.pe->nowReward, RewardState::NowShowing);
        EXPECT_EQ(table.timeScale(), 0.0f);
        EXPECT_TRUE(table.audioPaused());
        // NowShowing must hold by itself for as long as no outcome is written.
        table.t.game.step(10);
        EXPECT_EQ(table.pe->nowReward, RewardState::NowShowing);

        // Clears what was heard so far, so the stone's sound can come only from the outcome.
        table.t.takeSounds();
        table.pe->nowReward = c.outcome;  // as it closes
        table.t.game.step();
        EXPECT_EQ(table.pe->nowReward, RewardState::NotShowing);
        EXPECT_FALSE(table.audioPaused());
        // Time resumes at once only when Miru is fed. A refused feeding and a missed stone leave
        // their panel open over a stopped table, and an earned stone keeps it stopped for its
        // popup.
        EXPECT_EQ(table.timeScale(), c.timeScaleAfter);
        EXPECT_EQ(table.status().stoneCount, stones + c.stonesGained);
        EXPECT_EQ(table.shown("HelpDialog"), c.helpStillShown);
        // Only the earned stone closes the vendor.
        if (!c.helpDialog) {
            EXPECT_EQ(table.shown("StoneVendorCanvas"), c.stonesGained == 0);
        }

        if (c.stonesGained > 0) {
            EXPECT_TRUE(table.shown("GrayPanel"));
            EXPECT_EQ(table.pe->grayPanel->color, PlayEvents::grayPanelColor);
            EXPECT_EQ(table.pe->itemText->text(), "紫魂石 ×1");
            EXPECT_EQ(table.pe->getItem->getComponent<engine::Image>()->sprite, "stone");
            EXPECT_FALSE(table.shown("Star1")) << "a stone has no rarity";
            EXPECT_TRUE(table.played("stoneGetSE"));
            // The popup's animation lets the table run again.
            table.t.game.stepSeconds(2.5);
            // The time scale was zero when the popup started, so its animation has to advance on
            // unscaled time; otherwise it would never reach the point that restarts the table.
            EXPECT_EQ(table.timeScale(), 1.0f);
            EXPECT_FALSE(table.shown("GrayPanel"));
        }
        // Gives the food time to land in the fed row. In the others the same wait shows that HP is
        // left alone.
        table.t.game.stepSeconds(1.1);
        EXPECT_EQ(table.status().HP, c.hpAfterASecond);
    }
}

// ------------------------------------------------------------------ play time

TEST(PlayEvents, PlayTimeGrowsByTenEveryTenSecondsOfUnpausedPlay) {
    // Time counts in whole tens and the remainder is kept. 25 s gives 20 with 5 s left over, the
    // 60 s under the dialog add nothing, and 5.5 s more makes 30.5 s of play and a total of 30.
    Table table;
    const int start = table.status().playTime;
    table.t.game.stepSeconds(25, 0.1);
    EXPECT_EQ(table.status().playTime, start + 20);

    table.pe->HomeDialog();
    ASSERT_EQ(table.timeScale(), 0.0f);
    table.t.game.stepSeconds(60, 0.1);
    EXPECT_EQ(table.status().playTime, start + 20);

    table.pe->HomeDialogCancel();
    EXPECT_FALSE(table.shown("HomeDialog"));
    table.t.game.stepSeconds(5.5, 0.1);
    EXPECT_EQ(table.status().playTime, start + 30);
}

// ------------------------------------------------------------------ result lines

TEST(PlayEvents, TheHomeDialogShowsTheVisitsResultAndABalanceAheadInWhite) {
    Table table;
    struct Case {
        int insert, benefit;
        const char* total;
        bool white;
    };
    const Case cases[] = {{120, 150, "30枚", true}, {120, 120, "0枚", false}, {120, 20, "-100枚", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // The total is benefit minus insert: 150 - 120 gives 30 and is white, while 120 - 120
        // gives 0, which does not count as ahead. The figures are set before the dialog opens
        // because opening it writes the texts.
        table.t.slot->insert = c.insert;
        table.t.slot->benefit = c.benefit;
        table.pe->HomeDialog();
        EXPECT_TRUE(table.shown("HomeDialog2"));
        EXPECT_EQ(table.pe->insert->text(), std::to_string(c.insert) + "枚");
        EXPECT_EQ(table.pe->benefit->text(), std::to_string(c.benefit) + "枚");
        EXPECT_EQ(table.pe->total->text(), c.total);
        EXPECT_EQ(table.pe->total->color == engine::Color::white(), c.white);
        table.pe->HomeDialogCancel();
    }
}

// ------------------------------------------------------------------ panels

TEST(PlayEvents, TheTablesButtonsOpenTheirPanelsAndTheirCloseButtonsResume) {
    Table table;
    table.button("Shop").onClick.Invoke();
    EXPECT_TRUE(table.shown(miru::SellCoinStatus::kCanvasName));
    EXPECT_EQ(table.timeScale(), 0.0f);
    // The second tab swaps one vendor for the other, and time must stay stopped across the change.
    table.button("CoinVendorCanvas/Window/Tab2").onClick.Invoke();
    EXPECT_FALSE(table.shown(miru::SellCoinStatus::kCanvasName));
    EXPECT_TRUE(table.shown("StoneVendorCanvas"));
    EXPECT_EQ(table.timeScale(), 0.0f);
    table.button("StoneVendorCanvas/Window/CloseButton").onClick.Invoke();
    EXPECT_FALSE(table.shown("StoneVendorCanvas"));
    EXPECT_EQ(table.timeScale(), 1.0f);

    table.button("ItemButton").onClick.Invoke();
    EXPECT_TRUE(table.shown("ItemListCanvas"));
    EXPECT_EQ(table.timeScale(), 0.0f);
    table.button("ItemListCanvas/Window/CloseButton").onClick.Invoke();
    EXPECT_FALSE(table.shown("ItemListCanvas"));
    EXPECT_EQ(table.timeScale(), 1.0f);

    ASSERT_TRUE(miru::Shooter::canShoot);
    table.button("VolumeButton").onClick.Invoke();
    EXPECT_TRUE(table.shown("VolumeCanvas"));
    // For the volume panel the test looks at shooting: it is blocked while the panel is open and
    // allowed again after the return button.
    EXPECT_FALSE(miru::Shooter::canShoot);
    table.button("VolumeCanvas/Panel/ReturnButton").onClick.Invoke();
    EXPECT_FALSE(table.shown("VolumeCanvas"));
    EXPECT_TRUE(miru::Shooter::canShoot);
}

TEST(PlayEvents, EscapeClosesTheTopmostPanelOrOpensTheHomeDialog) {
    Table table;
    // One full press. The key is released and a frame stepped, so that the next call counts as a
    // new press and not as a held key.
    auto escape = [&] {
        table.t.engine().input().keyPress("escape");
        table.t.game.step();
        table.t.engine().input().keyRelease("escape");
        table.t.game.step();
    };
    escape();
    EXPECT_TRUE(table.pe->homeDialog->activeSelf());
    EXPECT_EQ(table.timeScale(), 0.0f);
    escape();
    EXPECT_FALSE(table.pe->homeDialog->activeSelf());
    EXPECT_EQ(table.timeScale(), 1.0f);

    // Each panel closes with Escape and lets the table run; the home dialog stays shut.
    const struct {
        const char* button;
        const char* panel;
    } panels[] = {{"Shop", miru::SellCoinStatus::kCanvasName},
                  {"ItemButton", "ItemListCanvas"},
                  {"VolumeButton", "VolumeCanvas"}};
    for (const auto& c : panels) {
        SCOPED_TRACE(c.panel);
        table.button(c.button).onClick.Invoke();
        ASSERT_TRUE(table.shown(c.panel));
        escape();
        EXPECT_FALSE(table.shown(c.panel));
        // One press must do one thing: the Escape that closes a panel may not also open the home
        // dialog.
        EXPECT_FALSE(table.pe->homeDialog->activeSelf());
        EXPECT_EQ(table.timeScale(), 1.0f);
        EXPECT_TRUE(miru::Shooter::canShoot);
    }
    // The volume panel over a shop goes first.
    table.button("Shop").onClick.Invoke();
    // Two panels are open now, and each Escape takes away one, the volume panel before the shop
    // beneath it.
    table.button("VolumeButton").onClick.Invoke();
    escape();
    EXPECT_FALSE(table.shown("VolumeCanvas"));
    EXPECT_TRUE(table.shown(miru::SellCoinStatus::kCanvasName));
    escape();
    EXPECT_FALSE(table.shown(miru::SellCoinStatus::kCanvasName));

    // Over the help dialog, Escape does nothing.
    table.status().HP = 0;
    table.t.game.step();
    ASSERT_TRUE(table.shown("HelpDialog"));
    escape();
    EXPECT_TRUE(table.shown("HelpDialog"));
    EXPECT_FALSE(table.pe->homeDialog->activeSelf());
}

// On the way home Escape does nothing: the goodbye runs on and the scene changes.
TEST(PlayEvents, EscapeDoesNothingWhileLeaving) {
    Table table;
    app::GameContext context;
    context.store = &table.t.store();
    // The home scene has to be registered, or the goodbye would have no scene to change to.
    app::registerHomeScene(table.t.engine(), context);
    table.button("HomeButton").onClick.Invoke();
    table.button("HomeDialog/HomeDialog2/GoHomeButton").onClick.Invoke();
    // Eight frames right after leaving, with a press in every other one. Escape must neither bring
    // the dialog back nor stop time, since the goodbye has to run on to the scene change.
    for (int i = 0; i < 4; ++i) {
        table.t.engine().input().keyPress("escape");
        table.t.game.step();
        table.t.engine().input().keyRelease("escape");
        table.t.game.step();
        EXPECT_FALSE(table.shown("HomeDialog2"));
        EXPECT_EQ(table.timeScale(), 1.0f);
    }
    table.t.game.stepSeconds(5);
    EXPECT_NE(table.t.engine().sceneByName(app::kHomeScene), nullptr);
}

// Time away while the help dialog holds the table: closing the welcome
// screen leaves the table paused under the dialog, and a tap fires nothing.
TEST(PlayEvents, AWelcomeScreenClosesBackToTheDialogThatHeldTheTable) {
    Table table;
    table.status().HP = 0;
    table.t.game.step();
    ASSERT_TRUE(table.shown("HelpDialog"));
    ASSERT_EQ(table.timeScale(), 0.0f);
    table.t.engine().applicationPause(true);
    // Half an hour passes on the clock between the pause and the return, enough for the welcome
    // screen to appear.
    table.t.game.advanceClock(30 * 60);
    table.t.engine().applicationPause(false);
    table.t.game.step(2);
    engine::GameObject* screen = table.t.resume->elapsedTimeBonusCanvas;
    ASSERT_TRUE(screen && screen->activeInHierarchy());
    table.t.resume->CloseElapsedBonusCoinCanvas();
    EXPECT_FALSE(screen->activeInHierarchy());
    EXPECT_EQ(table.timeScale(), 0.0f);
    // Time scale alone could mislead, so the test also counts physics steps over 30 frames and
    // then taps a lane: no step and no inserted coin means the table is really held.
    const uint64_t steps = table.t.engine().time().physicsStepCount;
    const int insert = table.pe->sc->insert;
    table.t.game.step(30);
    EXPECT_EQ(table.t.engine().time().physicsStepCount, steps);
    table.t.game.tap(table.t.laneScreen(-3));
    EXPECT_EQ(table.pe->sc->insert, insert);
}

// Pressed buttons squash and spring back, a refused skill too (its only
// feedback); a new talk line pops the balloon in.
TEST(PlayEvents, ButtonsSquashWhenPressedAndTheBalloonPopsIn) {
    Table table;
    table.status().kickEnergy = 0;  // the kick is refused
    struct Case {
        const char* object;
        const char* button;
    };
    const Case cases[] = {{"KickButton", "KickButton"}, {"BridgeButton", "BridgeButton"},
                          {"HomeButton", "HomeButton"}, {"VolumeButton", "VolumeButton"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        engine::Transform& t = table.object(c.object).transform();
        // Sizes are compared with the one before the press, so the test does not depend on how
        // each button is scaled in the scene.
        const float rest = t.localScale().x;
        table.button(c.button).onClick.Invoke();
        table.t.game.step(5);
        // The home button's press also stops the table, so the squash and the return have to play
        // while the time scale is zero.
        EXPECT_LT(t.localScale().x, rest * 0.97f) << "squashed";
        table.t.game.stepSeconds(0.5);
        EXPECT_FLOAT_EQ(t.localScale().x, rest) << "and back";
        // Close whatever it opened.
        for (const char* panel : {"HomeDialog", "VolumeCanvas"}) table.object(panel).setActive(false);
        // The panels were switched off directly and not through their cancel methods, so time has
        // to be restarted by hand for the next row.
        table.t.engine().time().timeScale = 1;
    }
    // This is the balloon around the text, which the fixture left in place; only the text inside
    // was replaced.
    engine::Transform& balloon = table.talk->fukidashi->transform();
    const float rest = balloon.localScale().x;
    table.talk->MessageUpdate(Talk::Kick);
    table.t.game.step(2);
    EXPECT_LT(balloon.localScale().x, rest * 0.9f) << "it starts small";
    table.t.game.stepSeconds(0.5);
    EXPECT_FLOAT_EQ(balloon.localScale().x, rest);
}

// A kick on the real table reaches the gates beside the slot.
TEST(PlayEvents, AKickOpensBothGates) {
    Table table;
    table.status().kickEnergy = 100;
    table.status().HP = 80;
    auto* left = table.object("HidarimonPoint").getComponent<engine::AnimatorComponent>();
    auto* right = table.object("MigimonPoint").getComponent<engine::AnimatorComponent>();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Miru herself, not the fixture's recorder, performs the kick.
    std::vector<miru::NekoAnimationManager*> nekos;
    table.t.scene->findComponents(nekos, true);
    for (miru::NekoAnimationManager* n : nekos)
        if (n != table.neko && n->gameObject().name() != "RecordingNeko") table.pe->nam = n;
    table.button("KickButton").onClick.Invoke();
    // Their leaves swing open and shut again.
    auto turned = [](engine::Quat q) { return 2 * std::acos(std::min(1.0f, std::fabs(q.w))) * 57.29578f; };
    engine::Transform& leftLeaf = table.object("HidarimonPoint").find("Hinge")->transform();
    engine::Transform& rightLeaf = table.object("MigimonPoint").find("Hinge")->transform();
    // Taken from the left leaf and used for both at the end, so the two leaves must share one
    // resting rotation.
    const engine::Quat shut = leftLeaf.localRotation();
    bool leftOpened = false, rightOpened = false;
    float leftWidest = 0, rightWidest = 0;
    // Watches frame by frame because the open state and the widest angle are passing moments, and
    // keeps what it has seen. It stops once both gates have done both, or after 600 frames, when
    // the checks below fail.
    for (int i = 0; i < 600 && !(leftOpened && rightOpened && leftWidest > 30 && rightWidest > 30); ++i) {
        table.t.game.step();
        leftOpened = leftOpened || left->GetCurrentStateInfo(0).name == "GateOpenClose_L";
        rightOpened = rightOpened || right->GetCurrentStateInfo(0).name == "GateOpenClose_R";
        leftWidest = std::max(leftWidest, turned(leftLeaf.localRotation()));
        rightWidest = std::max(rightWidest, turned(rightLeaf.localRotation()));
    }
    EXPECT_TRUE(leftOpened);
    EXPECT_TRUE(rightOpened);
    EXPECT_GT(leftWidest, 30.0f);
    EXPECT_GT(rightWidest, 30.0f);
    table.t.game.stepSeconds(1.5);
    EXPECT_EQ(leftLeaf.localRotation(), shut);
    EXPECT_EQ(rightLeaf.localRotation(), shut);
}

// ------------------------------------------------------------------ the way home

TEST(PlayEvents, TheHomeButtonLeadsHomeAndHomeLeadsBackToTheTable) {
    Table table;
    engine::Engine& engine = table.t.engine();
    app::GameContext context;
    context.store = &table.t.store();
    app::registerHomeScene(engine, context);
    // The indicators must be at rest before their positions are taken, since the slide is measured
    // from there.
    table.t.game.stepSeconds(3);  // the indicators have come in

    table.button("HomeButton").onClick.Invoke();
    ASSERT_TRUE(table.shown("HomeDialog"));
    // Where each indicator is on the canvas (some sit under others).
    auto x = [&table](const char* name) { return table.object(name).transform().position().x; };
    const float hpGageX = x("HPGage"), itemX = x("ItemButton"), kickX = x("KickButton");
    // Leaves a change waiting in the store. Without one, the check after the press would pass even
    // if nothing were flushed.
    table.t.store().SetInt("unflushed", 1);
    table.button("HomeDialog/HomeDialog2/GoHomeButton").onClick.Invoke();
    EXPECT_FALSE(table.t.store().hasUnsavedChanges()) << "the store is flushed on the way home";
    EXPECT_EQ(table.timeScale(), 1.0f);
    EXPECT_FALSE(table.shown("HomeDialog2"));
    EXPECT_FALSE(miru::Shooter::canShoot);
    EXPECT_TRUE(table.said(Talk::Home));
    engine::GameObject& model = table.object(PlayEvents::modelName);
    EXPECT_FALSE(model.getComponent<engine::EyeBlink>()->enabled()) << "her eyes stay on the smile";
    EXPECT_EQ(model.getComponent<miru::BlendExpressions>()->Blending, 1.0f);
    EXPECT_EQ(model.getComponent<miru::BlendExpressions>()->ExpressionWeight, 1.0f);

    // The indicators slide out 2 s later; the fade begins at 3 s.
    table.t.game.stepSeconds(PlayEvents::slideDelay + PlayEvents::slideSeconds + 0.1 - 0.05);
    EXPECT_NEAR(x("HPGage"), hpGageX - 450, 1.0f);
    EXPECT_NEAR(x("ItemButton"), itemX - 450, 1.0f) << "under the kick base, which slides the other way";
    EXPECT_NEAR(x("KickButton"), kickX + 450, 1.0f);
    EXPECT_EQ(engine.sceneByName(app::kGameMainScene), table.t.scene);
    table.t.game.stepSeconds(PlayEvents::fadeSeconds + 0.2);
    ASSERT_NE(engine.sceneByName(app::kHomeScene), nullptr);
    // The table's scene is no longer the engine's, so what follows goes through the engine and the
    // home scene, not through the fixture's pointers.
    EXPECT_EQ(engine.sceneByName(app::kGameMainScene), nullptr);

    engine::Scene& home = *engine.sceneByName(app::kHomeScene);
    table.t.game.step();
    // The coin count comes from the status being played, which outlives the change of scene.
    EXPECT_EQ(home.find("CoinCount")->getComponent<engine::Text>()->text(),
              std::to_string(miru::Status::playing().coinCount));
    // The button that leads back carries the name of the scene it opens.
    home.find(app::kGameMainScene)->getComponent<engine::Button>()->onClick.Invoke();
    table.t.game.step(2);
    ASSERT_NE(engine.sceneByName(app::kGameMainScene), nullptr);
    EXPECT_EQ(engine.sceneByName(app::kHomeScene), nullptr);
    EXPECT_NE(engine.sceneByName(app::kGameMainScene)->findComponent<PlayEvents>(), nullptr);
}

}  // namespace

namespace {

// A table whose controls miss a reference gets one report naming it, and its
// presses are refused, not a crash at the first press or a silent skip.
TEST(PlayEvents, AMissingReferenceIsNamedOnceAndThePressesAreRefused) {
    // Each row breaks one reference. The function gets the scene as well because homeButtonAni_ is
    // not cleared directly: renaming the button makes the lookup by name find nothing.
    struct Case {
        const char* field;
        void (*unset)(table_test::TableTestScene&, PlayEvents&);
    };
    const Case cases[] = {
        {"pct", [](table_test::TableTestScene&, PlayEvents& pe) { pe.pct = nullptr; }},
        {"cmam", [](table_test::TableTestScene&, PlayEvents& pe) { pe.cmam = nullptr; }},
        {"adInterstitial", [](table_test::TableTestScene&, PlayEvents& pe) { pe.adInterstitial = nullptr; }},
        {"homeButtonAni_",
         [](table_test::TableTestScene& t, PlayEvents&) { t.scene->find(PlayEvents::homeButtonName)->setName("Elsewhere"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        PlayEvents::resetForTests();
        table_test::TableTestScene t;
        // The scene is built but has not run a frame, so the reference is already missing when
        // PlayEvents first checks it.
        t.build();
        PlayEvents& pe = *t.find<PlayEvents>();
        c.unset(t, pe);
        // Starts listening after the build, so the reports come from the steps and presses below.
        testing_support::CheckReports reports;
        t.game.step();
        EXPECT_EQ(reports.naming(std::string("PlayEvents: ") + c.field), 1);
        EXPECT_FALSE(pe.enabled());
        // The startup report is already in this number. The two presses must add one each, and the
        // stock and the dialog must stay as they were.
        const int before = reports.count();
        t.status().bridgeStock = 1;
        pe.Bridge(false);
        pe.HomeDialog();
        EXPECT_EQ(reports.count(), before + 2) << "each press refused with a report";
        EXPECT_EQ(t.status().bridgeStock, 1);
        EXPECT_FALSE(pe.homeDialog->activeSelf());
    }
    // The loop clears the static state before each row; this clears what the last row left for
    // later tests.
    PlayEvents::resetForTests();
}

}  // namespace
