/*
 * Builds the home screen and registers it with the engine as a named scene. registerHomeScene
 * loads the catalogue, missions and trophies once and keeps them inside the scene's builder, so
 * each build of the scene shares the same data. buildHome lays out the sounds, camera, canvas,
 * menu and quit dialog first, then adds the progression and finally Miru, since those steps take
 * the canvas and sound sources already made. Presses on the table and quit buttons end in one
 * HomeMenu, while Miru's touches are polled each frame and give way to whatever interface element
 * lies under the pointer.
 */
#include "app/HomeScene.h"

#include <memory>
#include <string>

#include "ads/InitAds.h"
#include "app/MiruOnTable.h"
#include "app/MissionScreen.h"
#include "app/SceneKit.h"
#include "app/TableControls.h"
#include "app/TrophyScreen.h"
#include "audio/VolumeSettings.h"
#include "platform/audio/AudioSystem.h"
#include "app/SoundSources.h"
#include "companion/NekoAnimationManager.h"
#include "companion/NekoHitTest.h"
#include "items/ItemCatalogue.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/anim/AnimatorControllerLoader.h"
#include "platform/audio/AudioMixer.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/UISystem.h"
#include "progression/TrophyManager.h"
#include "table/PuniScale.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/data/DataLoader.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Input.h"
#include "platform/scene/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "player/StatusManager.h"
#include "progression/Mission.h"
#include "progression/Trophy.h"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;

// The way out of home: one press leaves, the save is flushed first.
class HomeMenu : public engine::Component {
public:
    // The sound and save pointers and the clip may be null: each use below tests them, so a home
    // screen without audio still works.
    engine::PreferenceStore* prefs = nullptr;
    engine::AudioSource* audioSource = nullptr;
    std::shared_ptr<const engine::AudioClip> buttonSE;

    void GoTable(const char* sceneName) {
        if (leaving_) return;
        // Tested before leaving_ is set, so a missing scene logs an error and leaves the menu
        // usable instead of locking it.
        if (!engine().hasScene(sceneName)) {
            LOG_ERROR("HomeScene: no scene \"", sceneName, "\" is registered");
            return;
        }
        // The load runs in the background and frames go on meanwhile, so a second press could
        // start a second load. Setting the flag first makes such presses return at the top.
        leaving_ = true;
        if (audioSource && buttonSE) audioSource->PlayOneShot(buttonSE);
        // Saved before the load is requested, so the coins and stones are on record before the
        // next scene starts reading them.
        if (prefs) prefs->Save();
        LOG_DEBUG("HomeScene -> ", sceneName);
        engine().loadSceneAsync(sceneName, engine::LoadSceneMode::Single);
    }

    /// Asks whether to quit; Escape opens it and closes it again.
    GameObject* quitDialog = nullptr;

    void Update() override {
        // Escape is ignored once a table is loading, so the dialog cannot open over a screen that
        // is about to go.
        if (leaving_ || quitDialog == nullptr || !engine().input().keyDown("escape")) return;
        // This component sits on its own object and not on the dialog, so it still gets its
        // updates while the dialog is inactive and can open it again.
        quitDialog->setActive(!quitDialog->activeSelf());
    }
    void Quit() {
        if (prefs) prefs->Save();
        engine().quit();
    }

private:
    // Set by GoTable and not cleared again: a later visit to home builds a new HomeMenu, which
    // starts with false.
    bool leaving_ = false;
};

// The touch control over Miru: a press on her drawn model is a touch
// (NekoHitTest's Talk), a press on her balloon hides it; a press on any
// other interface element is that element's.
class MiruTouchControl : public engine::Component {
public:
    // Update uses these three without testing them and relies on the check in Start, so a new
    // reference belongs in requiredReferences as well.
    miru::NekoHitTest* hit = nullptr;
    engine::Model2DRenderer* model = nullptr;
    GameObject* balloon = nullptr;

    void requiredReferences(std::vector<RequiredReference>& out) const override {
        out.insert(out.end(), {REQUIRED_REF(hit), REQUIRED_REF(model), REQUIRED_REF(balloon)});
    }
    void Start() override {
        CHECK_OR_DISABLE(requiredReferencesSet(), "Miru's touch control is unwired");
    }
    void Update() override {
        const engine::Input& in = engine().input();
        if (!in.pointerDown()) return;
        // The interface comes first. With an element under the pointer the press ends here, so a
        // button drawn over Miru does not count as touching her too. Without a UI system the press
        // goes straight to the model test.
        if (const auto* ui = engine().subsystem<engine::UISystem>(); ui && ui->hovered()) {
            GameObject* over = ui->hovered();
            // The hovered element may be the balloon itself or something inside it, such as its
            // text, so both cases are tested. The return that follows keeps the same press from
            // making her talk again behind the balloon.
            if (balloon->activeSelf() && (over == balloon || over->isDescendantOf(*balloon))) balloon->setActive(false);
            return;
        }
        // An empty result means the press missed her drawing.
        if (!model->HitTest(in.pointerPosition(), 1).empty()) hit->Talk();
    }
};

// The balloon's "MessageUpdate" pops it in again for each new line.
std::shared_ptr<engine::AnimatorController> touchBalloonController() {
    // Parsed on the first call and shared by later ones. A failed parse is kept as null as well,
    // so its error is logged once.
    static const std::shared_ptr<engine::AnimatorController> controller = [] {
        std::string error;
        // The trigger enters Shrink from any state, Shrink included, so a second line arriving 0.1
        // s after the first restarts the motion. Left alone, Shrink runs its full 0.25 s (exit
        // time 1.0 of its length) and falls back to Default.
        auto c = engine::AnimatorControllerLoader::fromJson(R"({
            "parameters": [{"name": "MessageUpdate", "type": "trigger"}],
            "layers": [{"name": "Base", "defaultState": "Default",
              "states": [{"name": "Default", "length": 1.0, "loop": true},
                         {"name": "Shrink", "length": 0.25,
                          "transitions": [{"to": "Default", "exitTime": 1.0}]}],
              "anyState": [{"to": "Shrink", "canTransitionToSelf": true,
                            "conditions": [{"parameter": "MessageUpdate"}]}]}]})",
                                                            error, "touch balloon");
        if (!c) LOG_ERROR("touch balloon: ", error);
        return c;
    }();
    return controller;
}

// Miru stands between the counters and the table buttons, facing the
// player; her balloon stands left of her. The camera shows 12.8 units of
// height, 100 canvas units to one. Her model's origin lies left of her
// drawing's middle (the tail reaches out on the right), so she stands a
// little left of 0 to be drawn in the middle.
constexpr float kHomeViewHalfHeight = 6.4f;
// At 100 canvas units to one, this is 9 canvas units left of the middle and 55 below it.
constexpr engine::Vec3 kHomeMiruAt{-0.09f, -0.55f, 0};
constexpr float kHomeMiruScale = 1.3f;
// Her balloon at its largest ends clear of her hair and of the screen's left
// edge, also on the tall phone shapes, where she is drawn larger against the
// interface.
constexpr engine::Vec2 kHomeBalloonBeside{-70, -20};
constexpr engine::Vec2 kHomeBalloonMax{250, 160};

// Needs the canvas for the balloon and, for the trophy link, a scene that already holds its trophy
// manager. The model comes first because the balloon is tied to its transform.
void buildHomeMiru(engine::Scene& s, const GameContext& context, GameObject& canvas, SoundSources& sounds) {
    GameObject& model = s.createObject("nekoパーツ");
    model.transform().setPosition(kHomeMiruAt);
    model.transform().setLocalScale({kHomeMiruScale, kHomeMiruScale, kHomeMiruScale});
    auto& neko = model.addComponent<miru::NekoAnimationManager>();
    // No table opens here: no start motion, no kick.
    neko.isGameScene = false;
    const MiruModel m = addMiruModel(model, context, sounds.make(engine::AudioMixer::Voice), nullptr);
    wireMiruModel(neko, model, m);

    engine::Balloon& balloon = speechBalloon(canvas, "Fukidashi", model.transform());
    balloon.offset = kHomeBalloonBeside;
    balloon.maxSize = kHomeBalloonMax;
    GameObject& fukidashi = balloon.gameObject();
    // Unscaled time keeps the balloon moving when the game's time scale is slowed or zero.
    fukidashi.addComponent<engine::AnimatorComponent>(touchBalloonController())
        .SetUpdateMode(engine::AnimatorUpdateMode::Unscaled);
    // The name must match the "Shrink" state in touchBalloonController, which is what ties the
    // pop-in curve to that state.
    fukidashi.addComponent<miru::PuniScale>().motions[0] = {"Shrink", miru::PuniScale::Curve::PopIn};
    fukidashi.setActive(false);

    auto& hit = model.addComponent<miru::NekoHitTest>();
    hit.miruText = balloon.text;
    hit.fukidashi = &fukidashi;
    hit.nekoAniMa = &neko;
    hit.prefs = context.store;
    // The search sees what the scene holds at this moment, so a trophy manager added later would
    // not be found.
    hit.tm = s.findComponent<miru::TrophyManager>();
    auto& control = model.addComponent<MiruTouchControl>();
    control.hit = &hit;
    control.model = m.renderer;
    control.balloon = &fukidashi;
}

void buildHome(engine::Scene& s, const GameContext& context, const miru::ItemCatalogue& catalogue,
               const std::shared_ptr<const miru::Mission>& missions, const std::shared_ptr<const miru::TrophyTable>& trophies) {
    // Read once per build: the captions below are fixed strings and do not follow a later change
    // of language.
    const bool ja = s.engine().device().isJapanese();
    auto& sounds = s.createObject("Sounds").addComponent<SoundSources>(context.audio);

    GameObject& cam = s.createObject("Main Camera");
    cam.setTag("MainCamera");
    auto& camera = cam.addComponent<engine::Camera>();
    camera.backgroundColor = {0.16f, 0.09f, 0.2f, 1};
    camera.orthographic = true;
    // Half the visible height, so 6.4 shows the 12.8 units that Miru's position and scale are
    // chosen for.
    camera.orthographicSize = kHomeViewHalfHeight;
    cam.transform().setPosition({0, 0, -10});

    GameObject& canvas = s.createObject("HomeCanvas");
    canvas.addComponent<engine::Canvas>();
    // The anchor is the middle of the top edge and negative y goes down, so the title, coins and
    // stones keep their distance from the top on any screen shape.
    engine::Text& title = kit::text(canvas, "Title", {0.5f, 1}, {0, -150}, {680, 120}, 76, ja ? "みるプッシャー" : "Miru Pusher");
    title.color = {1.0f, 0.86f, 0.35f, 1};

    GameObject& coinBG =
        kit::image(canvas, "CoinCountBG", {0.5f, 1}, {0, -290}, {420, 80}, "coinBG", {0, 0, 0, 0.45f}).gameObject();
    kit::image(coinBG, "Icon", {0, 0.5f}, {45, 0}, {60, 60}, "coin");
    GameObject& stoneBG =
        kit::image(canvas, "StoneBG", {0.5f, 1}, {0, -380}, {420, 80}, "stoneBG", {0, 0, 0, 0.45f}).gameObject();
    kit::image(stoneBG, "Icon", {0, 0.5f}, {45, 0}, {60, 60}, "stone");

    auto& status = canvas.addComponent<miru::StatusManager>();
    status.prefs = context.store;
    // The status keeps a plain pointer. The catalogue belongs to the builder captured in
    // registerHomeScene, which must therefore outlast the scene.
    status.catalogue = &catalogue;
    status.coinText = &kit::text(coinBG, "CoinCount", {0.5f, 0.5f}, {30, 0}, {300, 70}, 44);
    status.stoneText = &kit::text(stoneBG, "StoneCount", {0.5f, 0.5f}, {30, 0}, {300, 70}, 40);

    // The advertisement provider is initialized once, here, so the tables find it ready.
    s.createObject("InitAds").addComponent<miru::InitAds>().provider = &adProvider(s.engine());

    // The stored volumes apply from the home screen's first frame, as on the tables.
    auto& volumes = s.createObject("VolumeSettings").addComponent<miru::VolumeSettings>();
    // Without an audio system there is no mixer to set, and the pointer stays null.
    volumes.mixer = sounds.system() ? &sounds.system()->mixer() : nullptr;
    volumes.prefs = context.store;

    auto& menu = s.createObject("HomeMenu").addComponent<HomeMenu>();
    menu.prefs = context.store;
    menu.audioSource = sounds.make();
    menu.buttonSE = sounds.clip("buttonSE");
    struct Table {
        const char* scene;
        const char* ja;
        const char* en;
        float y;
        Color color;
    };
    static constexpr Table kTables[] = {
        {kGameMainScene, "ノーマル台", "Normal table", 220, {0.80f, 0.17f, 0.12f, 1}},
        {kGameMainHighScene, "ハイレート台", "High-rate table", 80, {0.55f, 0.3f, 0.75f, 1}},
    };
    // Escape on the home screen asks whether to quit.
    {
        GameObject& dialog = s.createObject("QuitDialog");
        // Draws the dialog above the home canvas, whose sorting order is left at its default.
        dialog.addComponent<engine::Canvas>().sortingOrder = 30;
        engine::Image& dim = kit::image(dialog, "Dim", {0.5f, 0.5f}, {0, 0}, {0, 0}, "", {0, 0, 0, 0.6f});
        dim.gameObject().getComponent<engine::UIRect>()->stretchToParent();
        // The dim layer catches presses beside the window, so they reach neither the table buttons
        // nor Miru, whose touch control stops at any hovered element.
        dim.raycastTarget = true;
        engine::Image& window = kit::panel(dialog, "Window", {0.5f, 0.5f}, {0, 0}, {520, 320});
        engine::Text& question = kit::text(window.gameObject(), "Title", {0.5f, 0.5f}, {0, 70}, {480, 70}, 36,
                                           ja ? "ゲームをやめるにゃ？" : "Quit the game?");
        question.color = {0.35f, 0.2f, 0.1f, 1};
        question.outlineWidth = 0;
        kit::labelledButton(window.gameObject(), "QuitButton", {0.5f, 0.5f}, {-120, -70}, {200, 76},
                            {0.80f, 0.17f, 0.12f, 1}, ja ? "やめる" : "Quit", 28)
            .onClick.AddListener([&menu] { menu.Quit(); });
        kit::labelledButton(window.gameObject(), "CancelButton", {0.5f, 0.5f}, {120, -70}, {200, 76},
                            {0.45f, 0.42f, 0.40f, 1}, ja ? "続ける" : "Keep playing", 28)
            .onClick.AddListener([&dialog] { dialog.setActive(false); });
        // Hidden only after its contents are wired; from then on HomeMenu's Escape handling shows
        // it.
        dialog.setActive(false);
        menu.quitDialog = &dialog;
    }
    for (const Table& t : kTables) {
        // Anchored to the bottom edge: 220 + 200 puts the normal table at 420 and 80 + 200 the
        // high-rate one at 280. They are 140 apart and 110 high, which leaves a gap of 30.
        engine::Button& b = kit::labelledButton(canvas, t.scene, {0.5f, 0}, {0, t.y + 200}, {440, 110}, t.color,
                                                ja ? t.ja : t.en, 40);
        const char* scene = t.scene;
        // The menu is captured by reference, as it belongs to the same scene as the buttons; the
        // scene name is a pointer to a constant string and can be copied.
        b.onClick.AddListener([&menu, scene] { menu.GoTable(scene); });
    }
    // Runs before buildHomeMiru, which searches the scene for the trophy manager.
    addHomeProgression(s, canvas, context, status, sounds, missions, trophies);
    buildHomeMiru(s, context, canvas, sounds);
}

}  // namespace

void registerHomeScene(engine::Engine& engine, const GameContext& context) {
    // Returns before any data is read, so a repeated call costs little and the first context stays
    // in force.
    if (engine.hasScene(kHomeScene)) return;
    addTableSubsystems(engine);
    // An empty data root means the folder is searched for; otherwise the context's own is used.
    engine::DataLoader loader(context.dataRoot.empty() ? engine::DataLoader::findRoot() : context.dataRoot);
    auto catalogue = std::make_shared<const miru::ItemCatalogue>(miru::ItemCatalogue::load(loader));
    auto missions = loadMissions(context);
    auto trophies = loadTrophies(context);
    // The context is copied, so the caller's may go out of scope, but the store and audio system
    // it points to must outlive the scene. The shared pointers keep the loaded data alive between
    // builds.
    engine.registerScene(kHomeScene, [context, catalogue, missions, trophies](engine::Scene& s) {
        buildHome(s, context, *catalogue, missions, trophies);
    });
}

}  // namespace app
