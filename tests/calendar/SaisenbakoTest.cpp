/*
 * Checks two things about the box: its sway, which follows a sine of game time, and its front
 * picture, whose tint follows the colour of the day. The sway runs in a bare scene with only the
 * box; the front needs the full calendar table, stepped until the resize has set the colour.
 */
#include "calendar/Saisenbako.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "calendar/CalendarBuilder.h"
#include "calendar/RokuyoSystem.h"
#include "platform/render/MeshRenderer.h"
#include "tests/calendar/CalendarTable.h"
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
        // The offset is taken from the recorded start and the total game time, so it does not add
        // up from frame to frame. Here x stays between 0.5 - 1.2 = -0.7 and 0.5 + 1.2 = 1.7.
        EXPECT_NEAR(p.x, 0.5f + 1.2f * std::sin(t * 0.8f), 1e-5f);
        EXPECT_EQ(p.y, 0.4f);
        EXPECT_EQ(p.z, 3.6f);
    }

    const engine::Vec3 held = box.transform().localPosition();
    game.engine().time().timeScale = 0;
    game.stepSeconds(1);
    EXPECT_EQ(box.transform().localPosition(), held);
}

// The box's lettered front is drawn unlit (the light comes from behind the
// machine and leaves the box's front face in shadow) and wears the day's
// colour of the box, lightened, so the coloured days show on it and its dark
// letters stay readable.
TEST(Saisenbako, ItsLetteredFrontReadsInAnyLightAndWearsTheDaysColourLightened) {
    using miru::RokuyoSystem;
    for (int day : {RokuyoSystem::sensyo, RokuyoSystem::taian, RokuyoSystem::syakko}) {
        SCOPED_TRACE(day);
        RokuyoSystem::resetForTests();
        calendar_test::CalendarTable t(day);
        t.start();
        t.game.step(200);  // the one-second pause and the resize's 120 frames
        const engine::GameObject* front =
            t.scene->find(miru::CalendarBuilder::boxName)->find(miru::CalendarBuilder::boxFrontName);
        ASSERT_NE(front, nullptr);
        const auto* quad = front->getComponent<engine::MeshRenderer>();
        ASSERT_NE(quad, nullptr);
        ASSERT_NE(quad->sharedMaterial(), nullptr);
        EXPECT_EQ(quad->sharedMaterial()->shader(), "Unlit");
        EXPECT_EQ(quad->sharedMaterial()->mainTexture(), "offering_box_front");

        const engine::Color box = t.boxColor(), shown = quad->color();
        const float channels[][2] = {{box.r, shown.r}, {box.g, shown.g}, {box.b, shown.b}};
        for (const auto& [boxChannel, frontChannel] : channels) {
            EXPECT_GE(frontChannel, boxChannel);
            EXPECT_GE(frontChannel, 0.6f) << "too dark for the letters";
            // A channel already at 1 cannot get lighter, so the strict comparison leaves it out.
            // Taian's blue is such a channel, while its red of 0.316 has to rise to at least 0.6.
            if (boxChannel < 1) {
                EXPECT_GT(frontChannel, boxChannel) << "a coloured day shows lighter on the front";
            }
        }
        // Both must be white or neither: sensyo leaves the front untinted, and the two coloured
        // days must show on it.
        EXPECT_EQ(box == engine::Color::white(), shown == engine::Color::white());
    }
}

}  // namespace
