#pragma once
// A small table for Miru's reactions: the model object "nekoパーツ" with the
// real animator controller of data/models/miru, her expression blend, eye blink
// and renderer; a voice controller whose every voice is a clip named after it,
// played on a source the test reads; the status owner; a physics world; her
// talk, the camera's shake, the kick's stars, the side gates, one paper
// lantern and the straw rope, far apart.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "companion/BlendExpressions.h"
#include "companion/MiruVoiceController.h"
#include "companion/NekoAnimationManager.h"
#include "companion/PlayMiruTalk.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/anim/AnimatorControllerLoader.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/DataLoader.h"
#include "platform/model2d/EyeBlink.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "progression/CosPowerManager.h"
#include "progression/MissionManager.h"
#include "tests/support/TestGame.h"

namespace neko_test {

inline std::shared_ptr<engine::AnimatorController> miruController() {
    static const std::shared_ptr<engine::AnimatorController> controller = [] {
        const auto path = engine::DataLoader::findRoot() / "models" / "miru" / "miru.animator.json";
        std::string error;
        auto c = engine::AnimatorControllerLoader::fromFile(path.string(), error);
        EXPECT_TRUE(c) << error;
        return c;
    }();
    return controller;
}

/// A state machine of one idle state "Idle", the trigger `trigger` and the states `states`.
inline std::shared_ptr<engine::AnimatorController> plainController(const std::string& trigger,
                                                                  const std::vector<std::string>& states) {
    std::string list = R"({"name": "Idle", "length": 1})";
    for (const std::string& st : states) list += R"(, {"name": ")" + st + R"(", "length": 1})";
    std::string error;
    auto c = engine::AnimatorControllerLoader::fromJson(
        R"({"parameters": [{"name": ")" + trigger + R"(", "type": "trigger"}],
            "layers": [{"name": "Base", "defaultState": "Idle", "states": [)" + list + "]}]}",
        error);
    EXPECT_TRUE(c) << error;
    return c;
}

/// A free body without gravity or drag at `at`.
inline engine::Rigidbody& body(engine::GameObject& o, engine::Vec3 at = {}) {
    o.transform().setPosition(at);
    auto& rb = o.addComponent<engine::Rigidbody>();
    rb.setUseGravity(false);
    rb.setDrag(0);
    o.addComponent<engine::SphereCollider>().radius = 0.2f;
    return rb;
}

/// Counts the idle reaction, so a test sees when the frame rule chose it.
class CountingNeko : public miru::NekoAnimationManager {
public:
    int buun = 0;
    std::vector<int> buunSeconds, buunMinutes;
    void Buun() override {
        ++buun;
        buunSeconds.push_back(engine().device().now().second());
        buunMinutes.push_back(engine().device().now().minute());
        NekoAnimationManager::Buun();
    }
};

struct NekoScene {
    using Voice = miru::MiruVoiceController::MiRuVoiceName;

    testing_support::TestGame game;
    engine::AudioEngine audio;
    engine::AudioSource voiceSource{audio};
    engine::AudioSource impactSource{audio};
    std::shared_ptr<const engine::AudioClip> ganGan = clip("audioGanGan");
    std::shared_ptr<const engine::AudioClip> dokan = clip("audioDokan");
    bool gameScene = true;
    /// Adds to the scene after the fixture's objects.
    std::function<void(engine::Scene&)> extra;

    CountingNeko* neko = nullptr;
    engine::AnimatorComponent* ani = nullptr;
    miru::BlendExpressions* blend = nullptr;
    engine::EyeBlink* blink = nullptr;
    engine::Model2DRenderer* renderer = nullptr;
    miru::MiruVoiceController* voice = nullptr;
    miru::UseStatus* use = nullptr;
    miru::CosPowerManager* cpm = nullptr;
    engine::GameObject* spawnPool = nullptr;
    engine::Rigidbody* lantern = nullptr;
    engine::Rigidbody* rope = nullptr;
    engine::ParticleSystem* stars = nullptr;

    explicit NekoScene(uint64_t seed = 12345) : game(seed) {
        miru::Status::resetForTests();
        miru::MissionManager::resetForTests();
        engine::PhysicsSettings physics;
        physics.gravity = {0, 0, 0};
        game.engine().addSubsystem<engine::PhysicsWorld>(physics);
        game.registerScene("Neko", [this](engine::Scene& s) { build(s); });
    }
    ~NekoScene() { miru::Status::resetForTests(); }

    /// Loads the scene and runs its first frame; layer 0 is then put in "Scene1".
    void load() {
        game.load("Neko");
        game.step();
        ani->Play("Scene1");
    }

    static std::shared_ptr<const engine::AudioClip> clip(const std::string& name) {
        return std::make_shared<engine::AudioClip>(name, std::vector<float>(64, 0.0f));
    }
    /// Name of the voice clip last played, "" when none since clearVoice().
    std::string lastVoice() const { return voiceSource.clip() ? voiceSource.clip()->name() : ""; }
    void clearVoice() { voiceSource.setClip(nullptr); }
    static std::string voiceName(Voice v) { return miru::MiruVoiceController::clipName(v); }

private:
    void build(engine::Scene& s) {
        engine::GameObject& model = s.createObject("nekoパーツ");
        neko = &model.addComponent<CountingNeko>();
        ani = &model.addComponent<engine::AnimatorComponent>(miruController());
        renderer = &model.addComponent<engine::Model2DRenderer>();
        blink = &model.addComponent<engine::EyeBlink>();
        blend = &model.addComponent<miru::BlendExpressions>();

        voice = &s.createObject("MiruVoice").addComponent<miru::MiruVoiceController>();
        voice->asMiru = &voiceSource;
        for (int i = 0; i < miru::MiruVoiceController::voiceNameCount; ++i) {
            const auto key = static_cast<Voice>(i);
            voice->clipOf(key) = clip(miru::MiruVoiceController::clipName(key));
        }

        engine::GameObject& system = s.createObject("StatusSystem");
        use = &system.addComponent<miru::UseStatus>();
        use->prefs = &game.store();
        cpm = &system.addComponent<miru::CosPowerManager>();
        spawnPool = &s.createObject("spawnPool");

        neko->isGameScene = gameScene;
        neko->miruVoiceController = voice;
        neko->useStatus = use;
        neko->cpm = cpm;
        neko->spawnPool = spawnPool;
        neko->indicatorAudio = &impactSource;
        neko->audioGanGan = ganGan;
        neko->audioDokan = dokan;

        neko->pct = &s.createObject("MiruTalk").addComponent<miru::PlayMiruTalk>();
        neko->cameraAni = &s.createObject("Camera").addComponent<engine::AnimatorComponent>(plainController("Kick", {}));
        stars = &s.createObject("KickStar").addComponent<engine::ParticleSystem>();
        stars->playOnAwake = false;
        neko->kickStarEffect = stars;
        // Found by their names.
        s.createObject("MigimonPoint").addComponent<engine::AnimatorComponent>(plainController("Open", {"GateOpenClose_R"}));
        s.createObject("HidarimonPoint").addComponent<engine::AnimatorComponent>(plainController("Open", {"GateOpenClose_L"}));
        lantern = &body(s.createObject("Tyotin"), {20, 0, 0});
        rope = &body(s.createObject("Shimenawa"), {25, 0, 0});
        neko->tyotinRoot = {lantern};
        neko->shimenawa = rope;
        if (extra) extra(s);
    }
};

}  // namespace neko_test
