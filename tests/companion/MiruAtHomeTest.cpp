// Miru on the real home screen: a touch on her counts, saves and shows a line
// of the day's set in her balloon; a touch on the balloon hides it; the touch
// trophies are reached from here.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/HomeScene.h"
#include "companion/NekoAnimationManager.h"
#include "companion/NekoHitTest.h"
#include "companion/TouchLineTable.h"
#include "platform/core/Logger.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/scene/Camera.h"
#include "platform/ui/Balloon.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "player/Status.h"
#include "tests/table/TableTestScene.h"

namespace {

// Runs one game with only the home scene in it. `state` is declared before `game`, so it is set up
// first and torn down last. The scene owns the objects behind the raw pointers, so use them only
// while this Home is alive.
struct Home {
    table_test::ProcessState state;
    testing_support::TestGame game;
    engine::Scene* scene = nullptr;
    miru::NekoAnimationManager* neko = nullptr;
    engine::GameObject* balloon = nullptr;
    engine::Vec2 screen;

    // The order matters: language, screen size and saved counts are put in place before the scene
    // is registered and loaded, so the scene starts from them. The one step then lets a first
    // frame run before the lookups below.
    explicit Home(engine::DateTime today, engine::SystemLanguage language = engine::SystemLanguage::Japanese,
                  int coins = 0, int touches = 0, engine::Vec2 screenSize = {720, 1280})
        : game(12345, today), screen(screenSize) {
        game.setLanguage(language);
        game.engine().setScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        game.store().SetInt(miru::StatusKeys::coinCount, coins);
        game.store().SetInt(miru::StatusKeys::miruTouch, touches);
        app::GameContext context;
        context.store = &game.store();
        app::registerHomeScene(game.engine(), context);
        scene = &game.load(app::kHomeScene);
        game.step();
        neko = scene->find("nekoパーツ")->getComponent<miru::NekoAnimationManager>();
        // Her balloon starts inactive, so it is looked up with the search that also finds inactive
        // objects.
        balloon = scene->findIncludingInactive("Fukidashi");
    }

    bool hits(engine::Vec2 p) const { return !neko->renNeko->HitTest(p, 1).empty(); }

    // Her drawn model on the screen, found with her own hit test.
    engine::Rect onScreen() const {
        // The corners start inverted, so the first hit sets both. With no hit at all the width
        // comes out as about -2e9, which a check on the width catches. Sampling every 5 pixels can
        // miss slightly less than 5 pixels of her at an edge; hits from x = 200 to x = 500 give x
        // 200 and width 300.
        engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (float y = 0; y < screen.y; y += 5)
            for (float x = 0; x < screen.x; x += 5)
                if (hits({x, y})) {
                    lo = {std::min(lo.x, x), std::min(lo.y, y)};
                    hi = {std::max(hi.x, x), std::max(hi.y, y)};
                }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    // Her drawn model on the screen: every triangle she is drawn with.
    engine::Rect drawn() {
        std::vector<engine::Model2DTriangle> triangles;
        neko->renNeko->worldTriangles(triangles);
        const engine::Camera& camera = *engine::Camera::main(game.engine());
        // Takes in every vertex, whether or not the hit test answers there, and also points beyond
        // the screen's edge, which the scan in onScreen() cannot reach.
        engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const engine::Model2DTriangle& t : triangles)
            for (const engine::Vec3& p : t.position) {
                const engine::Vec3 at = camera.worldToScreenPoint(p, static_cast<int>(screen.x), static_cast<int>(screen.y));
                lo = {std::min(lo.x, at.x), std::min(lo.y, at.y)};
                hi = {std::max(hi.x, at.x), std::max(hi.y, at.y)};
            }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    void tap(engine::Vec2 p) {
        // The step afterwards gives the scene a frame to act on the tap before the caller checks
        // the outcome.
        game.tap(p);
        game.step();
    }
    void tapHer() {
        // Her bounds are measured again for each tap, because her pose moves with her animation.
        // The tap goes to the middle of the rectangle, so that point has to lie on her body.
        const engine::Rect r = onScreen();
        tap({r.x + r.width / 2, r.y + r.height / 2});
    }
    std::string line() const { return balloon->find("MiruText")->getComponent<engine::Text>()->text(); }
};

// The comparisons are strict, so rectangles that merely share an edge do not overlap: 0-10 and
// 10-20 give 10 < 10, which is false. An inverted rectangle from an empty scan overlaps nothing,
// so check its width before trusting a false result.
bool overlaps(engine::Rect a, engine::Rect b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

TEST(NekoHitTest, OnTheHomeScreenATouchOnHerCountsSavesAndShowsALineOfTheDaysSet) {
    struct Case {
        const char* what;
        engine::DateTime today;
        engine::SystemLanguage language;
        int coins;
        const char* set;
    };
    // The rows also fix which rule wins. Two million coins do not displace the Christmas set, and
    // the English row uses that same Christmas evening yet expects the English set, so language
    // goes before date and date before coins.
    const Case cases[] = {
        {"Christmas, whatever the coins", engine::DateTime::fromCivil(2026, 12, 25, 20, 0, 0),
         engine::SystemLanguage::Japanese, 2000000, "messages_xmas"},
        {"New Year", engine::DateTime::fromCivil(2027, 1, 2, 10, 0, 0), engine::SystemLanguage::Japanese, 0,
         "messages_shogatsu"},
        {"an ordinary day, by the coins", engine::DateTime::fromCivil(2026, 4, 1, 12, 0, 0),
         engine::SystemLanguage::Japanese, 20000, "messages3"},
        {"English", engine::DateTime::fromCivil(2026, 12, 25, 20, 0, 0), engine::SystemLanguage::English, 0,
         "messagesEn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new Home with 41 saved touches, so a single tap must give 42, both in
        // the live status and in the store.
        Home home(c.today, c.language, c.coins, 41);
        ASSERT_NE(home.balloon, nullptr);
        EXPECT_FALSE(home.balloon->activeSelf());
        home.tapHer();
        EXPECT_EQ(miru::Status::playing().miruTouch, 42);
        EXPECT_EQ(home.game.store().GetInt(miru::StatusKeys::miruTouch, 0), 42);
        ASSERT_TRUE(home.balloon->activeInHierarchy());
        const auto set = miru::TouchLineTable::shared().set("NekoHitTest", c.set, c.today.year());
        // The test does not fix which line is picked, so any line of the expected set will do.
        EXPECT_TRUE(std::any_of(set.begin(), set.end(), [&](const auto& l) { return l.text == home.line(); }))
            << "\"" << home.line() << "\" is not in " << c.set;
    }
}

TEST(NekoHitTest, OnTheHomeScreenHerBalloonHidesWhenTouchedAndAPressBesideHerIsNoTouch) {
    Home home(engine::DateTime::fromCivil(2026, 4, 1, 12, 0, 0));
    home.tap({10, 700});  // the empty night left of her
    EXPECT_EQ(miru::Status::playing().miruTouch, 0);
    EXPECT_FALSE(home.balloon->activeSelf());

    home.tapHer();
    ASSERT_TRUE(home.balloon->activeSelf());
    // Read only after the tap has shown the balloon and a frame has run, so the rectangle is where
    // the balloon really stands and its middle can be tapped.
    const engine::Rect b = home.balloon->getComponent<engine::UIRect>()->screenRect();
    EXPECT_FALSE(overlaps(b, home.onScreen())) << "the balloon stands beside her";
    home.tap({b.x + b.width / 2, b.y + b.height / 2});
    EXPECT_FALSE(home.balloon->activeSelf());
    EXPECT_EQ(miru::Status::playing().miruTouch, 1) << "a touch on the balloon is not a touch on her";
}

// Nothing of the home screen's interface covers her.
TEST(NekoHitTest, OnTheHomeScreenNothingOfTheInterfaceCoversHer) {
    Home home(engine::DateTime::fromCivil(2026, 4, 1, 12, 0, 0));
    const engine::Rect her = home.onScreen();
    // Without this guard a model that cannot be hit would give an inverted rectangle, and every
    // overlap check below would pass for nothing.
    ASSERT_GT(her.width, 100);
    for (const char* name : {"Title", "CoinCountBG", "StoneBG", "GameMain", "GameMainHigh", "MissionButton",
                             "TrophyButton"}) {
        SCOPED_TRACE(name);
        const engine::GameObject* o = home.scene->find(std::string("HomeCanvas/") + name);
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(overlaps(o->getComponent<engine::UIRect>()->screenRect(), her));
    }
}

TEST(NekoHitTest, OnTheHomeScreenTheTenthTouchWinsTheFirstTouchTrophy) {
    // Nine saved touches put her one short, so a single tap reaches 10. The key for 100 must stay
    // absent, which shows that only the reached step is won.
    Home home(engine::DateTime::fromCivil(2026, 4, 1, 12, 0, 0), engine::SystemLanguage::Japanese, 0, 9);
    EXPECT_FALSE(home.game.store().HasKey("TROPHY_MiruTouch_10"));
    home.tapHer();
    EXPECT_TRUE(home.game.store().HasKey("TROPHY_MiruTouch_10"));
    EXPECT_FALSE(home.game.store().HasKey("TROPHY_MiruTouch_100"));
}

// She is drawn in the middle of the screen at every shape (hair and tail
// included), her balloon at its largest whole on the screen beside her.
TEST(NekoHitTest, OnTheHomeScreenSheStandsInTheMiddleAtEveryShape) {
    // Width to height runs from 0.45 (1080x2400) through 0.5625 to 0.75 (1536x2048), so both a
    // narrow and a wide screen are covered.
    for (engine::Vec2 shape : {engine::Vec2{720, 1280}, engine::Vec2{1080, 2400}, engine::Vec2{1536, 2048}}) {
        SCOPED_TRACE(testing::Message() << shape.x << "x" << shape.y);
        Home home(engine::DateTime::fromCivil(2026, 4, 1, 12, 0, 0), engine::SystemLanguage::English, 0, 0, shape);
        const engine::Rect her = home.drawn();
        ASSERT_GT(her.width, 100);
        // The tolerance is 8 pixels at every shape: on the 720 wide screen her middle must lie
        // between 352 and 368.
        EXPECT_NEAR(her.x + her.width / 2, shape.x / 2, 8) << "from " << her.xMin() << " to " << her.xMax();

        home.tapHer();
        ASSERT_TRUE(home.balloon->activeSelf());
        // A long line replaces the one she was touched into saying, to force the balloon to its
        // widest. The step after it lets the balloon fit itself to the new text before it is
        // measured.
        home.balloon->require("MiruText").getComponent<engine::Text>()->setText(
            "Look at all those coins! If only the pusher would push a little bit further for me today...");
        home.game.step();
        const auto* fit = home.balloon->getComponent<engine::Balloon>();
        ASSERT_NE(fit, nullptr);
        // Makes sure the worst case is really under test: a balloon well short of its maximum
        // width would make the position checks below too easy.
        EXPECT_GE(fit->fittedSize().x, fit->maxSize.x - 10) << "the balloon is not at its largest";
        const engine::Rect b = home.balloon->getComponent<engine::UIRect>()->screenRect();
        EXPECT_GE(b.xMin(), 0);
        EXPECT_LE(b.xMax(), shape.x);
        const engine::Rect hit = home.onScreen();
        EXPECT_FALSE(overlaps(b, hit)) << "balloon " << b.xMin() << "-" << b.xMax() << " x " << b.yMin() << "-"
                                       << b.yMax() << ", her " << hit.xMin() << "-" << hit.xMax() << " x "
                                       << hit.yMin() << "-" << hit.yMax();
    }
}

// Her entry motion plays to its end on the home screen too, where its closing
// event has no indicators to bring in: it is handled, not logged as unbound.
TEST(NekoHitTest, OnTheHomeScreenHerEntryMotionEndsWithNothingLeftUnbound) {
    std::vector<std::string> warnings;
    // The sink holds a reference to `warnings`, so it must be replaced before that vector goes
    // away. The inner block ends Home first, so messages logged while the scene is torn down are
    // collected too.
    engine::Logger::setSink([&](engine::LogLevel level, std::string_view m) {
        if (level >= engine::LogLevel::Warn) warnings.emplace_back(m);
    });
    {
        Home home(engine::DateTime::fromCivil(2026, 4, 1, 12, 0, 0));
        home.game.stepSeconds(3);
    }
    engine::Logger::setSink({});
    // Only the message about an event without an operation fails the test; other warnings are let
    // through.
    for (const std::string& w : warnings) EXPECT_EQ(w.find("has no operation"), std::string::npos) << w;
}

}  // namespace
