/*
 * Checks when a coin counts a clink, on the real table. The first test spawns single coins from
 * the pool and reads their own counter; the second fires the shooter and looks for the sounds
 * played.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/Rigidbody.h"
#include "table/CoinCollider.h"
#include "table/TableLayout.h"
#include "tests/table/TableTestScene.h"

namespace {

using table_test::TableTestScene;

// Between the starting layout's back row (z 5.5) and the plate, in the
// middle column.
constexpr float kX = 0.0f, kZ = 7.0f;
constexpr float kRestingY = miru::table_layout::kStartingCoinY;

TEST(CoinCollider, ClinksWhenItHitsFastUpOrDownOnly) {
    struct Case {
        const char* name;
        engine::Vec3 at;
        engine::Vec3 velocity;
        int clinks;
    };
    // The fall must give exactly one clink, so a second one from a bounce would fail. The slide
    // heads for the back row, 1.5 units away, at 3 units a second.
    const Case cases[] = {
        {"dropped from above the table", {kX, kRestingY + 1.5f, kZ}, {}, 1},
        {"slid into another coin", {kX, kRestingY, kZ}, {0, 0, -3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableTestScene t;
        t.build();
        t.game.step();
        // The plate parked, so that nothing but the fall or the slide hits the coin.
        t.find<miru::Pusher>()->setEnabled(false);
        engine::GameObject& coin = t.pool->Spawn(t.templateNamed("Coin"), c.at, engine::Quat::euler({90, 0, 0}));
        coin.getComponent<engine::Rigidbody>()->setVelocity(c.velocity);
        t.game.stepSeconds(1.0);
        EXPECT_EQ(coin.getComponent<miru::CoinCollider>()->clinks, c.clinks);
    }
}

TEST(CoinCollider, TheTableSoundsItsShotsAndClinks) {
    TableTestScene t(false, 12345, true);
    t.open();
    // The result is dropped so that sounds from opening the table are not taken for the shot's.
    t.takeSounds();
    t.status().coinCount = 50;
    t.pointAt(-3.0f);
    t.shooter->Shot();
    t.game.stepSeconds(1.0);
    std::vector<std::string> heard = t.takeSounds();
    // Order and other sounds do not matter, only that both names occur.
    EXPECT_NE(std::find(heard.begin(), heard.end(), "shotSE"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "clinkSE"), heard.end()) << "the shot coin landed";
}

}  // namespace
