#include "calendar/Saisenbako.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TestGame.h"

namespace {

TEST(Saisenbako, SwaysSidewaysAboutItsPlaceOnGameTime) {
    testing_support::TestGame game;
    game.registerScene("GameMain", [](engine::Scene&) {});
    engine::Scene& scene = game.load("GameMain");
    engine::GameObject& box = scene.createObject("Saisenbako");
    box.transform().setLocalPosition({0.5f, 0.4f, 3.6f});
    auto& sway = box.addComponent<miru::Saisenbako>();
    sway.amplitude = 1.2f;
    sway.speed = 0.8f;
    game.step();
    EXPECT_EQ(sway.startPosition, (engine::Vec3{0.5f, 0.4f, 3.6f}));

    for (int i = 0; i < 3; ++i) {
        game.stepSeconds(0.7);
        const float t = static_cast<float>(game.engine().time().time);
        const engine::Vec3 p = box.transform().localPosition();
        EXPECT_NEAR(p.x, 0.5f + 1.2f * std::sin(t * 0.8f), 1e-5f);
        EXPECT_EQ(p.y, 0.4f);
        EXPECT_EQ(p.z, 3.6f);
    }

    const engine::Vec3 held = box.transform().localPosition();
    game.engine().time().timeScale = 0;
    game.stepSeconds(1);
    EXPECT_EQ(box.transform().localPosition(), held);
}

}  // namespace
