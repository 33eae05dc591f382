#pragma once
// A headless scene holding one tiny model: an object "Model" with a
// Model2DRenderer. Tests add drivers to `object` and call refresh(dt), which
// runs the drivers as a frame would, with a frame time of their choosing.

#include <gtest/gtest.h>

#include "platform/model2d/Model2DRenderer.h"
#include "tests/platform/model2d/Model2DFixtures.h"
#include "tests/support/TestGame.h"

namespace model2d_testing {

struct Model2DSceneFixture : ::testing::Test {
    testing_support::TestGame game;
    engine::GameObject* object = nullptr;
    engine::Model2DRenderer* renderer = nullptr;

    void SetUp() override {
        auto data = loadTiny();
        game.registerScene("S", [&, data](engine::Scene& s) {
            object = &s.createObject("Model");
            renderer = &object->addComponent<engine::Model2DRenderer>(data);
        });
        game.load("S");
    }
    /// One frame of no time, so components added since are initialized.
    void settle() { game.step(1, 0.0); }
    engine::Model2D& model() { return *renderer->model(); }
    float value(const char* id) { return model().parameterValue(id); }
    /// Runs the drivers `frames` times with `dt` each.
    void refresh(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) renderer->refresh(dt);
    }
};

}  // namespace model2d_testing
