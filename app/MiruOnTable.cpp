#include "app/MiruOnTable.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/SceneKit.h"
#include "app/SoundSources.h"
#include "companion/BlendExpressions.h"
#include "companion/MiruVoiceController.h"
#include "companion/NekoAnimationManager.h"
#include "companion/PlayMiruTalk.h"
#include "companion/RigHitTest.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/anim/AnimatorControllerLoader.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Logger.h"
#include "platform/data/DataError.h"
#include "platform/data/DataLoader.h"
#include "platform/model2d/AudioMouthInput.h"
#include "platform/model2d/EyeBlink.h"
#include "platform/model2d/Model2DLoader.h"
#include "platform/model2d/Model2DMotionPlayer.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/model2d/MouthController.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "table/IndicatorAnimation.h"

namespace app {
namespace {

using engine::GameObject;

// Miru sits facing the player at the right end of the wall behind the plate,
// below the right lantern and right of the reel window, so that neither draws
// over her or reads as part of her: the top of the machine's back (the seat)
// is above the camera's view, the middle would hide the reels and the left
// end lies under the counters. The model's origin is the point she sits on.
constexpr engine::Vec3 kMiruOffset{2.75f, -4.0f, -5.2f};
constexpr float kMiruScale = 1.4f;
// Leaned back a little towards the camera, which looks down on the table.
constexpr float kMiruLean = -10.0f;

// The model and her animator, read once per data folder and shared by every
// table scene (both are read-only once loaded).
struct MiruAssets {
    std::shared_ptr<const engine::Model2DData> model;
    std::shared_ptr<engine::AnimatorController> animator;
};

const MiruAssets& miruAssets(const GameContext& context) {
    static std::mutex mutex;
    static std::map<std::string, MiruAssets> loaded;
    const std::filesystem::path root = context.dataRoot.empty() ? engine::DataLoader::findRoot() : context.dataRoot;
    const std::lock_guard<std::mutex> lock(mutex);
    auto [it, fresh] = loaded.try_emplace(root.string());
    if (!fresh) return it->second;

    const std::string folder = (root / "models" / "miru").string();
    std::string error;
    MiruAssets assets;
    assets.model = engine::Model2DLoader::load(folder + "/miru.model.json", engine::Model2DLoader::diskReader(), error);
    if (!assets.model) {
        loaded.erase(it);
        throw engine::DataError(folder + "/miru.model.json", error);
    }
    assets.animator = engine::AnimatorControllerLoader::fromFile(folder + "/miru.animator.json", error);
    if (!assets.animator) {
        loaded.erase(it);
        throw engine::DataError(folder + "/miru.animator.json", error);
    }
    it->second = std::move(assets);
    return it->second;
}

// The camera's animator: "Kick" plays a short shake.
std::shared_ptr<engine::AnimatorController> cameraShakeController() {
    static const std::shared_ptr<engine::AnimatorController> controller = [] {
        std::string error;
        auto c = engine::AnimatorControllerLoader::fromJson(R"({
            "parameters": [{"name": "Kick", "type": "trigger"}],
            "layers": [{"name": "Base", "defaultState": "Still",
              "states": [{"name": "Still", "length": 1.0, "loop": true},
                         {"name": "Kick", "length": 0.45,
                          "transitions": [{"to": "Still", "exitTime": 1.0}]}],
              "anyState": [{"to": "Kick", "canTransitionToSelf": true,
                            "conditions": [{"parameter": "Kick"}]}]}]})",
                                                            error, "camera shake");
        if (!c) LOG_ERROR("camera shake: ", error);
        return c;
    }();
    return controller;
}

// Moves the camera about its resting place while its animator plays "Kick",
// dying away over the state; the camera is left alone otherwise.
class CameraShake : public engine::Component {
public:
    engine::AnimatorComponent* animator = nullptr;
    float amplitude = 0.18f;
    float frequency = 22.0f;

    void LateUpdate() override {
        if (animator == nullptr) return;
        const bool kick = animator->GetCurrentStateName(0) == "Kick";
        if (!kick) {
            if (shaking_) transform().setLocalPosition(rest_);
            shaking_ = false;
            return;
        }
        if (!shaking_) rest_ = transform().localPosition();
        shaking_ = true;
        const engine::AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
        const float t = info.normalizedTime < 1.0f ? info.normalizedTime : 1.0f;
        const float fade = amplitude * (1.0f - t);
        const float phase = t * info.length * frequency;
        engine::Vec3 p = rest_;
        p.x += fade * std::sin(phase * 6.2831853f);
        p.y += fade * 0.6f * std::sin(phase * 4.1f + 1.3f);
        transform().setLocalPosition(p);
    }

private:
    engine::Vec3 rest_{};
    bool shaking_ = false;
};

// The end of Miru's entry motion brings a table's indicators in; off a table
// (no indicators) it ends with nothing to bring.
class MiruEntryEnd : public engine::Component {
public:
    miru::IndicatorAnimation* indicators = nullptr;
    MiruEntryEnd() {
        bindOperation("OnMiruAnimationComplete", [this] {
            if (indicators) indicators->OnMiruAnimationComplete();
        });
    }
};

engine::ParticleSystem& kickStars(GameObject& parent) {
    GameObject& o = parent.createChild("KickStarEffect");
    // At her kicking foot.
    o.transform().setLocalPosition({0.3f, -0.7f, -0.2f});
    o.transform().setEulerAngles({-90, 0, 0});
    auto& ps = o.addComponent<engine::ParticleSystem>();
    ps.playOnAwake = false;
    ps.looping = false;
    ps.duration = 0.5f;
    ps.rateOverTime = 0;
    ps.bursts.push_back({0, 28});
    ps.startLifetime = {0.4f, 0.9f};
    ps.startSpeed = {2.5f, 5.0f};
    ps.startSize = {0.2f, 0.45f};
    ps.startColor = engine::MinMaxColor{engine::Color{1, 0.95f, 0.45f, 1}, engine::Color{1, 0.6f, 0.25f, 1}};
    ps.colorOverLifetimeEnd = {1, 1, 1, 0};
    ps.gravityModifier = 0.6f;
    ps.simulationSpace = engine::ParticleSpace::World;
    ps.shape = engine::ParticleShape::Cone;
    ps.coneAngle = 55;
    ps.shapeRadius = 0.3f;
    ps.setMaxParticles(64);
    ps.setSharedMaterial(std::make_shared<engine::Material>("KickStar", "Particles/Additive"));
    return ps;
}

// Hides the touch balloon a while after its line changed.
class TouchBalloonTimeout : public engine::Component {
public:
    static constexpr double showSeconds = 3.0;
    engine::Text* text = nullptr;
    void OnEnable() override {
        shown_ = text ? text->text() : std::string();
        since_ = 0;
    }
    void Update() override {
        if (text && text->text() != shown_) {
            shown_ = text->text();
            since_ = 0;
        }
        since_ += engine().time().deltaTime;
        if (since_ >= showSeconds) gameObject().setActive(false);
    }

private:
    std::string shown_;
    double since_ = 0;
};

// Her balloons stand left of her, their tail towards her mouth, below the
// reels and over the back of the pusher; both lines use the same place, one
// at a time.
constexpr engine::Vec3 kMouth{0, 0.95f, 0};        // model units: canvas pixel (500, 525)
constexpr engine::Vec2 kBalloonBeside{-62, -20};   // her mouth to the balloon's right edge, canvas units
constexpr engine::Vec2 kBalloonMin{120, 60};
constexpr engine::Vec2 kBalloonMax{300, 128};
constexpr engine::Vec2 kBalloonPadding{30, 18};
constexpr int kTalkFontSize = 30;
constexpr int kMinFontSize = 18;
// On the table the calendar plate stands left of her, level with her mouth:
// her balloons there are narrower and taller, centred on her mouth, so that
// at their largest they end right of the plate and over the offering box,
// and a press on the plate is always the plate's.
constexpr engine::Vec2 kTableBalloonBeside{-62, 0};
constexpr engine::Vec2 kTableBalloonMax{170, 150};

// One balloon at a time beside her: a touch line hides the talk balloon while
// it shows, and a new talk line ends the touch line.
class BalloonTurns : public engine::Component {
public:
    miru::PlayMiruTalk* talk = nullptr;
    engine::CanvasGroup* talkSlot = nullptr;
    GameObject* touchBalloon = nullptr;

    void LateUpdate() override {
        if (talk == nullptr || talkSlot == nullptr || touchBalloon == nullptr) return;
        if (talk->elapsedTime > lastElapsed_ && touchBalloon->activeSelf()) touchBalloon->setActive(false);
        lastElapsed_ = talk->elapsedTime;
        talkSlot->alpha = touchBalloon->activeSelf() ? 0.0f : 1.0f;
    }

private:
    float lastElapsed_ = 0;
};

}  // namespace

// The picture of a speech balloon, in this one place so that a drawn picture
// can take its place: an opaque light panel with a dark edge and dark text,
// readable over the table, the lights and the night behind, with a tail of
// two squares turned so that a corner points at her.
engine::Balloon& speechBalloon(GameObject& parent, const char* name, const engine::Transform& speaker) {
    constexpr engine::Color edge{0.23f, 0.12f, 0.09f, 1};
    constexpr engine::Color paper{1.0f, 0.98f, 0.92f, 1};
    GameObject& o = kit::element(parent, name, {0.5f, 0.5f}, {0, 0}, kBalloonMax);
    o.getComponent<engine::UIRect>()->pivot = {1.0f, 0.5f};
    auto stretched = [](engine::Image& i, engine::Vec2 grow) {
        auto* r = i.gameObject().getComponent<engine::UIRect>();
        r->stretchToParent();
        r->sizeDelta = grow;
        return &i.gameObject();
    };
    GameObject& tailEdge = kit::image(o, "TailEdge", {0.5f, 0.5f}, {0, 0}, {26, 26}, "", edge).gameObject();
    stretched(kit::image(o, "Edge", {0.5f, 0.5f}, {0, 0}, kBalloonMax, "bonusPanel", edge), {6, 6});
    GameObject& tailPaper = kit::image(o, "Tail", {0.5f, 0.5f}, {0, 0}, {20, 20}, "", paper).gameObject();
    engine::Image& fill = kit::image(o, "Paper", {0.5f, 0.5f}, {0, 0}, kBalloonMax, "bonusPanel", paper);
    fill.raycastTarget = true;  // a press on the balloon is the interface's, not the lane's
    stretched(fill, {0, 0});

    engine::Text& line = kit::text(o, "MiruText", {0.5f, 0.5f}, {0, 0}, kBalloonMax, kTalkFontSize);
    auto* textRect = line.gameObject().getComponent<engine::UIRect>();
    textRect->stretchToParent();
    textRect->sizeDelta = engine::Vec2{0, 0} - kBalloonPadding;
    line.color = {0.22f, 0.11f, 0.08f, 1};
    line.outlineWidth = 0;
    line.wrap = true;
    line.minFontSize = kMinFontSize;

    auto& balloon = o.addComponent<engine::Balloon>();
    balloon.text = &line;
    balloon.minSize = kBalloonMin;
    balloon.maxSize = kBalloonMax;
    balloon.padding = kBalloonPadding;
    balloon.speaker = &speaker;
    balloon.speakerPoint = kMouth;
    balloon.offset = kBalloonBeside;
    balloon.tailParts = {&tailEdge, &tailPaper};
    return balloon;
}

MiruModel addMiruModel(GameObject& model, const GameContext& context, engine::AudioSource* voice,
                       miru::IndicatorAnimation* indicators) {
    const MiruAssets& assets = miruAssets(context);
    MiruModel m;
    // The animator before the renderer, so the motions follow it in the same frame.
    m.animator = &model.addComponent<engine::AnimatorComponent>(assets.animator);
    m.renderer = &model.addComponent<engine::Model2DRenderer>(assets.model);
    m.renderer->sortingOrder = 10;
    model.addComponent<engine::Model2DMotionPlayer>();
    m.blink = &model.addComponent<engine::EyeBlink>();
    model.addComponent<engine::MouthController>();
    auto& mouth = model.addComponent<engine::AudioMouthInput>();
    m.blend = &model.addComponent<miru::BlendExpressions>();
    // She starts with a neutral face.
    m.blend->ExpressionWeight = 0;
    model.addComponent<MiruEntryEnd>().indicators = indicators;
    // Her voice has a source of its own, which also moves her mouth.
    mouth.source = voice;
    mouth.gain = 4.0f;
    return m;
}

void wireMiruModel(miru::NekoAnimationManager& neko, GameObject& model, const MiruModel& m) {
    neko.neko = &model;
    neko.nekoAni = m.animator;
    neko.renNeko = m.renderer;
    neko.eyeBlink = m.blink;
    neko.blendExp = m.blend;
}

void buildMiruOnTable(engine::Scene& /*s*/, TableParts& parts) {
    miru::NekoAnimationManager& neko = *parts.neko;

    // The manager's own object "nekoパーツ" is the model, seated on the machine.
    GameObject& model = neko.gameObject();
    model.setParent(parts.seat);
    model.transform().setLocalPosition(kMiruOffset);
    model.transform().setLocalEulerAngles({kMiruLean, 0, 0});
    model.transform().setLocalScale({kMiruScale, kMiruScale, kMiruScale});

    if (parts.voice->asMiru == nullptr) parts.voice->asMiru = parts.sounds->make(engine::AudioMixer::Voice);
    const MiruModel m = addMiruModel(model, *parts.context, parts.voice->asMiru, parts.indicators);
    wireMiruModel(neko, model, m);

    // The camera shakes on a kick.
    GameObject& cam = parts.camera->gameObject();
    auto& camAni = cam.addComponent<engine::AnimatorComponent>(cameraShakeController());
    cam.addComponent<CameraShake>().animator = &camAni;

    neko.cameraAni = &camAni;
    neko.kickStarEffect = &kickStars(model);
    neko.indicatorAudio = parts.sounds->make();
    neko.audioGanGan = parts.sounds->clip("audioGanGan");
    neko.audioDokan = parts.sounds->clip("audioDokan");
    neko.cpm = parts.cpm;
    neko.spawnPool = parts.spawnPool;
    neko.miruVoiceController = parts.voice;
    neko.useStatus = parts.use;
    neko.pct = parts.talk;
    neko.isGameScene = true;

    // Her lines: the talk balloon beside her, and the touch balloon in the
    // same place, taking turns. The talk balloon lies in a group of its own,
    // which hides it while a touch line shows.
    GameObject& canvas = *parts.canvas;
    GameObject& talkSlot = canvas.createChild("MiruTalkSlot");
    auto& talkSlotGroup = talkSlot.addComponent<engine::CanvasGroup>();
    engine::Balloon& talkBalloon = speechBalloon(talkSlot, "Fukidashi", model.transform());
    talkBalloon.gameObject().addComponent<engine::CanvasGroup>();
    parts.talk->miruText = talkBalloon.text;
    parts.talk->fukidashi = &talkBalloon.gameObject();
    engine::Balloon& touchBalloon = speechBalloon(canvas, "TouchFukidashi", model.transform());
    for (engine::Balloon* b : {&talkBalloon, &touchBalloon}) {
        b->maxSize = kTableBalloonMax;
        b->offset = kTableBalloonBeside;
    }
    engine::Text& touchLine = *touchBalloon.text;
    touchBalloon.gameObject().addComponent<TouchBalloonTimeout>().text = &touchLine;
    touchBalloon.gameObject().setActive(false);
    auto& turns = canvas.addComponent<BalloonTurns>();
    turns.talk = parts.talk;
    turns.talkSlot = &talkSlotGroup;
    turns.touchBalloon = &touchBalloon.gameObject();
    auto& touch = model.addComponent<miru::RigHitTest>();
    touch.miruText = &touchLine;
    touch.fukidashi = &touchBalloon.gameObject();
    touch.nekoAniMa = &neko;
    touch.miruModel = m.renderer;
}

}  // namespace app
