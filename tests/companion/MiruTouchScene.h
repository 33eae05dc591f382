#pragma once
// A scene with the large Miru model for the touch tests: the real model and
// animator on "nekoパーツ" with a reaction controller that records OkoriEgao,
// the main camera looking at her, the balloon with its "MessageUpdate"
// trigger, and a trophy manager that records its checks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "companion/NekoAnimationManager.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/anim/AnimatorControllerLoader.h"
#include "platform/data/DataLoader.h"
#include "platform/model2d/Model2DLoader.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "player/Status.h"
#include "progression/TrophyManager.h"
#include "tests/support/MiruStandIn.h"
#include "tests/support/TestGame.h"

namespace companion_test {

class RecordingNeko : public testing_support::MiruStandIn {
public:
    int okoriEgao = 0;
    void OkoriEgao() override { ++okoriEgao; }
};

class RecordingTrophies : public miru::TrophyManager {
public:
    std::vector<miru::Trophy::KindOfValue> checks;
    // A recorder, wired to nothing: the manager's own check stays out.
    void Start() override {}
    void TrophyCheck(miru::Trophy::KindOfValue kof) override { checks.push_back(kof); }
};

struct MiruTouchScene {
    testing_support::TestGame game;
    RecordingNeko* neko = nullptr;
    engine::AnimatorComponent* ani = nullptr;
    engine::Model2DRenderer* model = nullptr;
    engine::GameObject* balloon = nullptr;
    engine::AnimatorComponent* balloonAni = nullptr;
    engine::Text* text = nullptr;
    RecordingTrophies* tm = nullptr;

    explicit MiruTouchScene(engine::DateTime start = engine::DateTime::fromCivil(2026, 4, 1, 12, 0, 0))
        : game(12345, start) {
        miru::Status::resetForTests();
        game.engine().setScreenSize(400, 400);
    }

    /// Builds the scene with `T` on it, wired by `wire`, and runs its first frame.
    template <typename T>
    T& build(const std::function<void(T&)>& wire = {}) {
        T* hit = nullptr;
        game.registerScene("S", [&](engine::Scene& s) {
            std::string error;
            auto data = engine::Model2DLoader::load("models/miru/miru.model.json",
                                                    engine::Model2DLoader::diskReader(root()), error);
            auto controller = engine::AnimatorControllerLoader::fromFile(root() + "/models/miru/miru.animator.json", error);
            auto balloonController = engine::AnimatorControllerLoader::fromJson(
                R"({"parameters": [{"name": "MessageUpdate", "type": "trigger"}],
                    "layers": [{"name": "Base", "defaultState": "Idle", "states": [{"name": "Idle", "length": 1}]}]})",
                error);
            EXPECT_TRUE(data && controller && balloonController) << error;

            engine::GameObject& cam = s.createObject("Camera");
            cam.setTag("MainCamera");
            auto& camera = cam.addComponent<engine::Camera>();
            camera.orthographic = true;
            camera.orthographicSize = 2;  // the view spans [-2, 2]: all of her
            cam.transform().setPosition({0, 0, -10});

            engine::GameObject& miru = s.createObject("nekoパーツ");
            ani = &miru.addComponent<engine::AnimatorComponent>(controller);
            model = &miru.addComponent<engine::Model2DRenderer>(data);
            miru.addComponent<engine::EyeBlink>();
            miru.addComponent<::miru::BlendExpressions>();
            neko = &s.createObject("NekoAnimationManager").addComponent<RecordingNeko>();
            neko->nekoAni = ani;
            neko->renNeko = model;

            balloon = &s.createObject("Fukidashi");
            balloonAni = &balloon->addComponent<engine::AnimatorComponent>(balloonController);
            balloon->setActive(false);
            text = &s.createObject("MiruText").addComponent<engine::Text>();
            tm = &s.createObject("Trophies").addComponent<RecordingTrophies>();

            hit = &s.createObject("HitTest").addComponent<T>();
            hit->miruText = text;
            hit->fukidashi = balloon;
            hit->nekoAniMa = neko;
            if (wire) wire(*hit);
        });
        game.load("S");
        game.step(1, 0.0);
        ani->Play("Scene1");
        return *hit;
    }

    static std::string root() { return engine::DataLoader::builtInRoot().string(); }

    /// A screen point on her and one beside her.
    engine::Vec2 onHer() const {
        for (float y = 390; y > 0; y -= 10)
            for (float x = 10; x < 400; x += 10)
                if (!model->HitTest(engine::Vec2{x, y}).empty()) return {x, y};
        ADD_FAILURE() << "no point of the model is hit-testable";
        return {};
    }
    static engine::Vec2 besideHer() { return {2, 398}; }
};

}  // namespace companion_test
