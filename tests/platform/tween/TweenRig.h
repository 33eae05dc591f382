#pragma once
// A headless engine with a tween manager and one scene of plain objects, for
// the tween tests. Frames are stepped by hand; the frame cap is lifted so that
// steps of a quarter second stay exact.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "tests/support/TestGame.h"

namespace engine {

struct TweenRig {
    // Declared before the game, so that callbacks run while the engine shuts
    // down (kills of the remaining tweens) still find them.
    std::vector<std::string> log;
    // Plain values for getter/setter tweens.
    float value = 0;
    Vec3 vec{};
    Color color{};

    testing_support::TestGame game;
    TweenManager& tweens;
    Scene* scene = nullptr;
    GameObject* a = nullptr;
    GameObject* b = nullptr;

    TweenRig() : tweens(game.engine().addSubsystem<TweenManager>(game.engine())) {
        game.engine().time().maximumDeltaTime = 10;
        game.registerScene("S", [this](Scene& s) {
            a = &s.createObject("A");
            b = &s.createObject("B");
        });
        scene = &game.load("S");
        tweens.defaultEase = Ease::Linear;
    }

    Engine& engine() { return game.engine(); }
    void frame(double dt = 0.25) { game.engine().frame(dt); }
    void frames(int n, double dt = 0.25) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    double now() { return game.engine().time().time; }
    /// Appends "what@time" to the log (scaled time, two decimals).
    void mark(const std::string& what) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "@%.2f", now());
        log.push_back(what + buf);
    }
    std::function<void()> marker(std::string what) {
        return [this, what] { mark(what); };
    }
    float ax() const { return a->transform().localPosition().x; }
};

}  // namespace engine
