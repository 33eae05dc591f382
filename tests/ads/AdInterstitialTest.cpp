#include "ads/AdInterstitial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/InitAds.h"
#include "ads/RewardStateOwner.h"
#include "platform/core/Logger.h"
#include "tests/ads/ScriptedAdProvider.h"
#include "tests/support/CheckReports.h"
#include "tests/support/TestGame.h"

namespace ads_test {
namespace {

using RewardState = miru::RewardStateOwner::RewardState;

// Stands in for the table controller: takes the reward state in its frame as
// the controller does (JustStart becomes NowShowing, an outcome becomes
// NotShowing) and keeps every state it took, in order.
class TableController : public engine::Component, public miru::RewardStateOwner {
public:
    std::vector<RewardState> seen;
    void Update() override {
        if (nowReward == RewardState::NotShowing || nowReward == RewardState::NowShowing) return;
        seen.push_back(nowReward);
        nowReward = nowReward == RewardState::JustStart ? RewardState::NowShowing : RewardState::NotShowing;
    }
};

// Collects the debug lines of the logger while it lives.
class LogCapture {
public:
    LogCapture() : level_(engine::Logger::level()) {
        engine::Logger::setLevel(engine::LogLevel::Debug);
        engine::Logger::setSink([this](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() {
        engine::Logger::setSink({});
        engine::Logger::setLevel(level_);
    }
    int count(std::string_view line) const {
        int n = 0;
        for (const std::string& l : lines) n += l == line;
        return n;
    }
    std::vector<std::string> lines;

private:
    engine::LogLevel level_;
};

class AdTable : public ::testing::Test {
protected:
    ScriptedAdProvider provider;  // outlives the game, which owns the advertisements
    testing_support::TestGame game;
    TableController* table = nullptr;
    miru::AdInterstitial* ad = nullptr;

    void SetUp() override {
        miru::AdInterstitial::resetForTests();
        provider.engine = &game.engine();
        game.registerScene("GameMain", [this](engine::Scene& s) {
            table = &s.createObject("PlayEvents").addComponent<TableController>();
            ad = &s.createObject("AdObject").addComponent<miru::AdInterstitial>();
            ad->provider = &provider;
            ad->pe = table;
        });
    }
    void TearDown() override { miru::AdInterstitial::resetForTests(); }

    void open() {
        game.load("GameMain");
        game.step();
    }
    void setOnline(bool online) {
        game.engine().device().setReachability([online] { return online; });
    }
};

TEST_F(AdTable, FirstTableInitializesTheProviderThenLoadsWithTheGameKeyword) {
    provider.initializeAtOnce = false;
    open();
    EXPECT_EQ(provider.initializeCalls, 1);
    EXPECT_EQ(provider.loads(), 0);  // nothing loads before the provider is ready
    EXPECT_FALSE(miru::AdInterstitial::isInitialized);

    provider.completeInitialize();
    EXPECT_TRUE(miru::AdInterstitial::isInitialized);
    ASSERT_EQ(provider.loads(), 1);
    EXPECT_EQ(provider.requests[0].keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(provider.unitIds, std::vector<std::string>{miru::AdInterstitial::kDefaultAdUnitId});

    open();  // the next table finds the provider ready
    EXPECT_EQ(provider.initializeCalls, 1);
    EXPECT_EQ(provider.loads(), 2);
}

TEST_F(AdTable, InitAdsAtStartUpSparesTheTablesTheInitialization) {
    game.registerScene("StartScene", [this](engine::Scene& s) {
        s.createObject("InitAds").addComponent<miru::InitAds>().provider = &provider;
    });
    provider.initializeAtOnce = false;  // its outcome is not waited for
    game.load("StartScene");
    game.step();
    EXPECT_EQ(provider.initializeCalls, 1);
    EXPECT_TRUE(miru::AdInterstitial::isInitialized);

    open();
    EXPECT_EQ(provider.initializeCalls, 1);
    EXPECT_EQ(provider.loads(), 1);
}

// Each view from the request to the close, scripted event by event; the
// outcome is what the table controller takes in its next frame.
TEST_F(AdTable, AViewEndsJustFinishedOnlyWhenTheRewardCameBeforeTheClose) {
    struct Case {
        const char* name;
        std::vector<std::string> events;  // after the show
        std::vector<RewardState> seen;
    };
    const Case cases[] = {
        {"completed view", {"earn", "close"}, {RewardState::JustStart, RewardState::JustFinished}},
        {"closed early", {"close"}, {RewardState::JustStart, RewardState::NotFinished}},
        {"fails to show", {"failShow"}, {RewardState::NotFinished}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        provider.openOnShow = c.events.front() != "failShow";
        open();
        ad->ShowReward();
        game.step();
        ScriptedAd* showing = &provider.last();
        for (const std::string& e : c.events) {
            if (e == "earn") showing->earn();
            if (e == "close") showing->close();
            if (e == "failShow") showing->failShow();
            game.step();
        }
        EXPECT_EQ(table->seen, c.seen);
        EXPECT_EQ(provider.shows, 1);
        // The finish asked for the next advertisement at once, not yet rewarded.
        EXPECT_EQ(provider.loads(), 2);
        EXPECT_FALSE(ad->wasRewardFinished);
        EXPECT_TRUE(ad->rewardedAd()->IsLoaded());
        provider.shows = 0;
        provider.requests.clear();
    }
}

TEST_F(AdTable, TheRewardOfOneViewDoesNotCarryOverToTheNext) {
    open();
    ad->ShowReward();
    game.step();
    provider.last().earn();
    provider.last().close();
    game.step();
    ad->ShowReward();
    game.step();
    provider.last().close();
    game.step();
    EXPECT_EQ(table->seen, (std::vector{RewardState::JustStart, RewardState::JustFinished, RewardState::JustStart,
                                        RewardState::NotFinished}));
}

TEST_F(AdTable, EventsOfAReplacedAdvertisementAreIgnored) {
    open();
    ad->ShowReward();
    ScriptedAd& first = provider.last();
    first.close();  // replaced here, freed with the next frame
    ASSERT_EQ(provider.alive.size(), 2u);
    first.earn();
    first.close();
    EXPECT_EQ(table->nowReward, RewardState::NotFinished);
    EXPECT_FALSE(ad->wasRewardFinished);
    EXPECT_EQ(provider.loads(), 2);
    game.step();
    EXPECT_EQ(provider.alive.size(), 1u);
}

TEST_F(AdTable, NothingLoadedEndsNotFinishedAtOnce) {
    provider.loadAnswer = ScriptedAdProvider::LoadAnswer::Later;
    open();
    ad->ShowReward();
    EXPECT_EQ(table->nowReward, RewardState::NotFinished);
    EXPECT_EQ(provider.shows, 0);
    EXPECT_EQ(provider.loads(), 2);
}

// Left short of its provider or its table controller, the component is named
// once at start and off: nothing loads, and a show ends NotFinished at once
// with a report, so a table that asked is never left waiting.
TEST_F(AdTable, AMissingReferenceIsNamedOnceAndEveryShowEndsNotFinished) {
    struct Case {
        const char* field;
        void (*unset)(miru::AdInterstitial&);
        bool told;  // the table controller hears the end
    };
    const Case cases[] = {
        {"provider", [](miru::AdInterstitial& a) { a.provider = nullptr; }, true},
        {"pe", [](miru::AdInterstitial& a) { a.pe = nullptr; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        game.registerScene("Bare", [this, &c](engine::Scene& s) {
            table = &s.createObject("PlayEvents").addComponent<TableController>();
            ad = &s.createObject("AdObject").addComponent<miru::AdInterstitial>();
            ad->provider = &provider;
            ad->pe = table;
            c.unset(*ad);
        });
        testing_support::CheckReports reports;
        game.load("Bare");
        game.step();
        EXPECT_EQ(reports.naming(std::string("AdObject: ") + c.field), 1);
        EXPECT_FALSE(ad->enabled());
        EXPECT_EQ(provider.loads(), 0);
        ad->ShowReward();
        game.step();
        EXPECT_EQ(reports.count(), 2);
        EXPECT_EQ(provider.shows, 0);
        EXPECT_EQ(table->seen, c.told ? std::vector{RewardState::NotFinished} : std::vector<RewardState>{});
    }
}

TEST_F(AdTable, OfflineTheViewEndsNotFinishedAndNothingReloadsUntilTheNextRequest) {
    LogCapture log;
    provider.loadAnswer = ScriptedAdProvider::LoadAnswer::FailWhileOffline;
    setOnline(false);
    open();
    ASSERT_EQ(provider.loads(), 1);
    EXPECT_EQ(log.count("HandleRewardedAdFailedToLoad event received with message: Network error"), 1);

    ad->ShowReward();
    game.step();
    EXPECT_EQ(table->seen, std::vector{RewardState::NotFinished});
    EXPECT_EQ(provider.shows, 0);
    EXPECT_EQ(provider.loads(), 2);  // the finish asks again, and fails again

    game.stepSeconds(5);
    setOnline(true);
    game.stepSeconds(5);
    EXPECT_EQ(provider.loads(), 2);  // the retries found the device offline
    EXPECT_EQ(log.count("Reward ReLoad "), 0);
    EXPECT_EQ(ad->loadErrorCount, 2);

    ad->ShowReward();  // back online, the next request loads
    EXPECT_TRUE(ad->rewardedAd()->IsLoaded());
    ad->ShowReward();
    EXPECT_EQ(provider.shows, 1);
}

TEST_F(AdTable, ElevenFailedLoadsGetTenReloadsOneSecondApart) {
    LogCapture log;
    provider.loadAnswer = ScriptedAdProvider::LoadAnswer::Fail;
    open();  // the first load fails; the frame sees it
    ASSERT_EQ(provider.loads(), 1);
    game.stepSeconds(0.9);
    EXPECT_EQ(provider.loads(), 1);
    game.stepSeconds(0.2);
    EXPECT_EQ(provider.loads(), 2);

    // Real seconds: the retries go on while the table is paused.
    game.engine().time().timeScale = 0;
    game.stepSeconds(30);
    EXPECT_EQ(provider.loads(), 11);
    EXPECT_EQ(ad->loadErrorCount, miru::AdInterstitial::kMaxReloads);
    EXPECT_EQ(log.count("Reward ReLoad "), 10);
    EXPECT_EQ(log.count("HandleRewardedAdFailedToLoad event received with message: No fill"), 11);

    // A show still finds nothing loaded, and its own request is not retried.
    ad->ShowReward();
    game.stepSeconds(5);
    EXPECT_EQ(provider.loads(), 12);
    EXPECT_EQ(table->seen, std::vector{RewardState::NotFinished});
}

TEST_F(AdTable, TheRewardIsLoggedWithItsAmountAndType) {
    LogCapture log;
    open();
    ad->ShowReward();
    provider.last().earn();
    EXPECT_EQ(log.count("reward show"), 1);
    EXPECT_EQ(log.count("HandleRewardedAdRewarded event received for 1 coins"), 1);
}

}  // namespace
}  // namespace ads_test
