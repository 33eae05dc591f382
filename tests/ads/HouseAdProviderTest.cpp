/*
 * Runs the house advertisement on a headless engine and checks what a view does to the game around
 * it: the events it sends, the time scale, the sound and the panel. The fixture's loaded() makes
 * an advertisement that writes its callbacks into events in order, and panel() finds the view on
 * screen. The tests then let the view run out, close it early or drop it, and the last one goes
 * through AdInterstitial to the reward state that a table sees.
 */
#include "ads/HouseAdProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdInterstitial.h"
#include "ads/HouseAdPanel.h"
#include "ads/HouseRewardedAd.h"
#include "ads/RewardStateOwner.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestGame.h"

namespace ads_test {
namespace {

using RewardState = miru::RewardStateOwner::RewardState;

// Has no Update that takes the state, so nowReward keeps the last value set and can be read after
// several frames.
class Outcome : public engine::Component, public miru::RewardStateOwner {};

// The house advertisement on a headless table with interface input and sound.
class HouseAd : public ::testing::Test {
protected:
    engine::NullAudioBackend backend;  // outlives the engine's audio system
    testing_support::TestGame game;
    engine::AudioSystem* audio = nullptr;
    std::unique_ptr<miru::HouseAdProvider> provider;
    // Declared after the game and the provider, so an advertisement left over at a test's end is
    // destroyed before them.
    std::unique_ptr<miru::RewardedAd> ad;
    std::vector<std::string> events;

    void SetUp() override {
        game.engine().addSubsystem<engine::UISystem>();
        audio = &game.engine().addSubsystem<engine::AudioSystem>();
        audio->attach(backend);
        provider = std::make_unique<miru::HouseAdProvider>(game.engine());
        game.registerScene("GameMain", [](engine::Scene& s) { s.createObject("Table"); });
        game.load("GameMain");
        game.step();
    }
    // The last test uses AdInterstitial, whose static state would otherwise carry over into the
    // next test.
    void TearDown() override { miru::AdInterstitial::resetForTests(); }

    // A fresh advertisement recording its events, loaded.
    miru::RewardedAd& loaded() {
        // The callbacks are set before LoadAd because the load reports at once: the tests find
        // "loaded" in events without a frame in between.
        ad = provider->CreateRewardedAd("unit");
        ad->OnAdLoaded = [this] { events.push_back("loaded"); };
        ad->OnAdFailedToLoad = [this](const std::string& m) { events.push_back("failedToLoad: " + m); };
        ad->OnAdOpening = [this] { events.push_back("opening"); };
        ad->OnAdFailedToShow = [this](const std::string& m) { events.push_back("failedToShow: " + m); };
        ad->OnUserEarnedReward = [this](const miru::AdReward& r) { events.push_back("rewarded: " + r.type); };
        ad->OnAdClosed = [this] { events.push_back("closed"); };
        ad->LoadAd({{"game"}});
        return *ad;
    }
    // Looks the panel up afresh on each call and gives null when there is none, so a test can ask
    // again after the view has ended.
    miru::HouseAdPanel* panel() {
        engine::GameObject* o = game.engine().find(miru::HouseAdPanel::kObjectName);
        return o ? o->getComponent<miru::HouseAdPanel>() : nullptr;
    }
};

// The house advertisement is local: offline it loads and shows as online.
TEST_F(HouseAd, LoadsAndShowsWhileTheDeviceIsOffline) {
    game.engine().device().setReachability([] { return false; });
    miru::RewardedAd& a = loaded();
    EXPECT_TRUE(a.IsLoaded());
    a.Show();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
    EXPECT_NE(panel(), nullptr);
    EXPECT_FALSE(miru::HouseAdProvider(game.engine()).needsNetwork());
}

TEST_F(HouseAd, AWholeViewPausesTheGameForFiveRealSecondsThenEarnsAndCloses) {
    audio->setPaused(false);
    // Neither 0 nor the usual 1, so a view that merely set the scale back to 1 would fail here.
    game.engine().time().timeScale = 0.5f;  // whatever it was comes back
    loaded().Show();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(game.engine().time().timeScale, 0.0f);
    EXPECT_TRUE(audio->paused());
    EXPECT_EQ(panel()->countdownText->text(), "あと 5 秒で報酬");

    // After 4.2 s, 0.8 s remain and the text rounds them up to 1; a further 0.9 s makes 5.1 and
    // passes the end. The time scale is 0 all the while, so the countdown cannot depend on scaled
    // time.
    game.stepSeconds(4.2);
    EXPECT_EQ(panel()->countdownText->text(), "あと 1 秒で報酬");
    EXPECT_EQ(events.size(), 2u);
    game.stepSeconds(0.9);
    // The reward has to come before the close, since AdInterstitial counts a view closed without
    // an earlier reward as not finished.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "rewarded: reward", "closed"}));
    EXPECT_EQ(game.engine().time().timeScale, 0.5f);
    EXPECT_FALSE(audio->paused());
    // Time scale and sound are back as soon as the view closes, but the panel is looked for only
    // after another frame.
    game.step();
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(ad->IsLoaded());  // shown once
}

TEST_F(HouseAd, TheCloseButtonEndsTheViewEarlyWithoutTheReward) {
    audio->setPaused(true);  // already paused before: stays paused
    game.engine().time().timeScale = 0;
    loaded().Show();
    // Well short of the five seconds, so no reward has been earned when the button is pressed.
    game.stepSeconds(2);
    engine::UIRect* close = panel()->closeButton->gameObject().getComponent<engine::UIRect>();
    // Goes through the interface input at the button's place on screen instead of calling a
    // handler, which also shows that the button answers at time scale 0.
    game.tap(close->screenRect().center());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_TRUE(audio->paused());
    EXPECT_EQ(game.engine().time().timeScale, 0.0f);
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(HouseAd, TheBackdropKeepsPressesFromTheGame) {
    loaded().Show();
    game.step();
    auto* ui = game.engine().subsystem<engine::UISystem>();
    // Without a hit the press would pass through the view; a hit inside the panel's own tree means
    // that it stops there.
    engine::GameObject* hit = ui->raycast({360, 900});
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->isDescendantOf(panel()->gameObject()));
}

TEST_F(HouseAd, TextsFollowTheDeviceLanguage) {
    // Set before the show, as the texts are read right after it with no frame in between.
    game.setLanguage(engine::SystemLanguage::English);
    loaded().Show();
    EXPECT_EQ(panel()->countdownText->text(), "Reward in 5 s");
    const auto* title = panel()->gameObject().find("Title")->getComponent<engine::Text>();
    EXPECT_EQ(title->text(), "Miru's Shrine Coin Pusher");
}

TEST_F(HouseAd, LettingGoOfAShowingAdvertisementTakesThePanelDownSilently) {
    loaded().Show();
    // Destroying the advertisement in mid-view must lift the pause at once, yet report neither a
    // reward nor a close.
    ad.reset();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
    EXPECT_EQ(game.engine().time().timeScale, 1.0f);
    EXPECT_FALSE(audio->paused());
    game.step();
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(HouseAd, DrivesTheTableThroughTheAdvertisementComponent) {
    Outcome* table = nullptr;
    miru::AdInterstitial* interstitial = nullptr;
    game.registerScene("Table2", [&](engine::Scene& s) {
        table = &s.createObject("PlayEvents").addComponent<Outcome>();
        interstitial = &s.createObject("AdObject").addComponent<miru::AdInterstitial>();
        interstitial->provider = provider.get();
        interstitial->pe = table;
    });
    game.load("Table2");
    game.step();
    ASSERT_TRUE(interstitial->rewardedAd()->IsLoaded());
    interstitial->ShowReward();
    EXPECT_EQ(table->nowReward, RewardState::JustStart);
    // Just past the five seconds. JustStart is still in place until then because Outcome does not
    // take it, and the reward followed by the close turns it into JustFinished.
    game.stepSeconds(5.1);
    EXPECT_EQ(table->nowReward, RewardState::JustFinished);
    EXPECT_TRUE(interstitial->rewardedAd()->IsLoaded());  // the next one is ready
    game.step();
    EXPECT_EQ(panel(), nullptr);
}

}  // namespace
}  // namespace ads_test
