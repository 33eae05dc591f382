#pragma once
// Base of the tests' recorders of Miru's reactions: a reaction controller
// whose test overrides the reactions it counts. A recorder never opens a
// table (no start motion, never hides a model, no kick of its own), so the
// references it needs are her model's: the scene's "nekoパーツ" where she has
// one, else a still model on that object (or its own) that draws nothing and
// never idles, so the recorder's check at Start holds.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "companion/BlendExpressions.h"
#include "companion/NekoAnimationManager.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/anim/AnimatorControllerLoader.h"
#include "platform/model2d/EyeBlink.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace testing_support {

class MiruStandIn : public miru::NekoAnimationManager {
public:
    MiruStandIn() { isGameScene = false; }

    void Awake() override {
        if (neko == nullptr) neko = scene().find("nekoパーツ");
        if (neko == nullptr) neko = &gameObject();
        if (neko->getComponentInChildren<engine::AnimatorComponent>(true) == nullptr) addStillModel(*neko);
        NekoAnimationManager::Awake();
    }

private:
    // Her triggers and the expression's "Blend", so a reaction left to the
    // real controller sets them quietly; layer 0 stays in "Still" (not idle:
    // no idle motion, no smile).
    static std::shared_ptr<engine::AnimatorController> stillController() {
        static const std::shared_ptr<engine::AnimatorController> controller = [] {
            std::string params = R"({"name": "Blend", "type": "float"})";
            for (const char* t : {"Funfun", "SuperKick", "RouletteKick", "Okori", "Dondon", "Buun", "Kakeyoru",
                                  "Korekue", "Chance", "Richi", "Nakanaka", "Madamada", "SayuPyon",
                                  "OoAtariNextTrigger", "ReachResetTrigger", "MaaMaa", "Okoriegao", "Ase", "AseStop",
                                  "In", "RandomMessage", "Kasegu", "Ganbaru", "Atariso"})
                params += R"(, {"name": ")" + std::string(t) + R"(", "type": "trigger"})";
            std::string error;
            auto c = engine::AnimatorControllerLoader::fromJson(
                R"({"parameters": [)" + params + R"(],
                    "layers": [{"name": "Base", "defaultState": "Still",
                                "states": [{"name": "Still", "length": 1}, {"name": "yatta", "length": 1}]}]})",
                error);
            EXPECT_TRUE(c) << error;
            return c;
        }();
        return controller;
    }

    static void addStillModel(engine::GameObject& model) {
        model.addComponent<engine::AnimatorComponent>(stillController());
        model.addComponent<engine::Model2DRenderer>();
        // Off: it would draw its waits from the scene's random source.
        model.addComponent<engine::EyeBlink>().setEnabled(false);
        model.addComponent<miru::BlendExpressions>();
    }
};

}  // namespace testing_support
