#include "app/BonusGames.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/SceneKit.h"
#include "app/SoundSources.h"
#include "app/TableParts.h"
#include "bonus/BallGageManager.h"
#include "bonus/ChallengeBallDestroy.h"
#include "bonus/ChallengeBallPakkunDestroy.h"
#include "bonus/LuckyBallPitcherMove.h"
#include "bonus/LuckyChance.h"
#include "bonus/LuckyPakkun.h"
#include "bonus/RouletteManager.h"
#include "home/MusicButton.h"
#include "items/ItemUseManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Check.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "player/ShowStatus.h"
#include "player/UseStatus.h"
#include "table/SlotController.h"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveShape;
using engine::Vec2;
using engine::Vec3;
using kit::element;
using kit::image;
using kit::material;
using kit::mesh;
using kit::object;
using kit::text;

constexpr float kPi = 3.14159265f;

// ------------------------------------------------------------ the roulette

constexpr float kWheelSize = 520;
// The labels stand along the radius, so the narrow pockets' values fit.
constexpr float kLabelRadius = 190;

// The wheel's labels, one a pocket at the middle of its angle range. The face
// (the pictures "roulette_normal" and "roulette_garapon") draws each pocket
// over its range clockwise from the top, so the pocket whose range holds the
// wheel's turn stands under the pointer at the top.
void wheelLabels(GameObject& wheel, miru::RouletteManager& rm) {
    float from = 0;
    for (int i = 0; i < miru::RouletteManager::pocketCount; ++i) {
        float to = from;
        while (to < 360 && miru::RouletteManager::PocketAt(to) == i) to += 1;
        const float mid = (from + to) / 2 * kPi / 180;
        engine::Text& label = text(wheel, ("Label" + std::to_string(i)).c_str(), {0.5f, 0.5f},
                                   {kLabelRadius * std::sin(mid), kLabelRadius * std::cos(mid)}, {90, 28}, 18);
        label.transform().setLocalEulerAngles({0, 0, 90 - (from + to) / 2});
        rm.bonusTexts[static_cast<size_t>(i)] = &label;
        from = to;
    }
}

// ------------------------------------------------------------ the lucky board

// The board stands beside the machine, upright and facing the player, far
// enough that nothing of the table reaches it.
constexpr Vec3 kBoardAt{30, 0, 6};
constexpr float kBoardWidth = 7.0f;
constexpr float kBoardHeight = 9.0f;
constexpr float kBallRadius = 0.3f;
// The front glass and the back wall leave a ball a little play.
constexpr float kBoardGap = 2 * kBallRadius + 0.1f;
constexpr float kPanelThickness = 0.2f;
constexpr float kPocketHeight = 0.8f;
// The camera looks straight at the board from this far off: its frame then
// just fills the width of the 720 by 1280 screen, so the pockets are wide
// enough for their labels.
constexpr float kBoardCameraDistance = 11.5f;
constexpr Vec3 kBoardCamera{kBoardAt.x, kBoardAt.y, kBoardAt.z - kBoardCameraDistance};
constexpr float kScreenHeight = 1280;
constexpr int kGateMultiplier = 2;
constexpr float kPinSpacing = 1.2f;
// Half the board's width with its frame, which a narrow screen still shows whole.
constexpr float kBoardHalfWidthShown = kBoardWidth / 2 + 0.2f;
// The mode's interface beside the board. On every screen shape the board
// leaves at least 180 canvas units under its foot (the buttons take the
// lowest 130) and the corners beside the reel window free.
constexpr Vec2 kBallGageAt{110, 153};  ///< from the bottom left
constexpr Vec2 kTimeLimitAt{-110, -50};  ///< from the top right
constexpr Vec2 kTimeLimitSize{200, 56};

GameObject& staticBox(engine::Scene& s, GameObject& parent, const char* name, Vec3 at, Vec3 size,
                      std::shared_ptr<engine::Material> m, Vec3 euler = {}) {
    GameObject& o = object(s, &parent, name, at);
    o.transform().setLocalEulerAngles(euler);
    auto& b = o.addComponent<engine::BoxCollider>();
    b.size = size;
    b.friction = 0.2f;
    b.restitution = 0.3f;
    if (m) mesh(o, PrimitiveShape::Box, size, std::move(m));
    return o;
}

GameObject& boardTrigger(engine::Scene& s, GameObject& parent, const char* name, Vec3 at, Vec3 size) {
    GameObject& o = object(s, &parent, name, at);
    auto& b = o.addComponent<engine::BoxCollider>();
    b.size = size;
    b.isTrigger = true;
    return o;
}

struct Board {
    GameObject* root = nullptr;
    GameObject* face = nullptr;
    GameObject* pitcher = nullptr;
    std::array<miru::ChallengeBallDestroy*, miru::LuckyChance::labelCount> pockets{};
    miru::ChallengeBallPakkunDestroy* gate = nullptr;
};

Board buildBoard(engine::Scene& s) {
    Board b;
    auto frame = material("LuckyBoardFrame", {0.55f, 0.1f, 0.12f, 1}, 0.3f);
    auto back = kit::pictured("LuckyBoardBack", "lucky_board");
    auto pin = material("LuckyPin", {0.85f, 0.72f, 0.3f, 1}, 0.8f);
    GameObject& root = object(s, nullptr, "LuckyBoard", kBoardAt);
    b.root = &root;
    const float halfW = kBoardWidth / 2, halfH = kBoardHeight / 2;
    const float wallZ = kBoardGap / 2 + kPanelThickness / 2;
    staticBox(s, root, "Back", {0, 0, wallZ}, {kBoardWidth + 0.4f, kBoardHeight + 0.4f, kPanelThickness}, back);
    staticBox(s, root, "Glass", {0, 0, -wallZ}, {kBoardWidth + 0.4f, kBoardHeight + 0.4f, kPanelThickness}, nullptr);
    for (float side : {-1.0f, 1.0f})
        staticBox(s, root, side < 0 ? "WallL" : "WallR", {side * (halfW + 0.1f), 0, 0},
                  {0.2f, kBoardHeight, kBoardGap}, frame);
    staticBox(s, root, "Floor", {0, -halfH - 0.1f, 0}, {kBoardWidth + 0.4f, 0.2f, kBoardGap}, frame);
    staticBox(s, root, "Top", {0, halfH + 0.1f, 0}, {kBoardWidth + 0.4f, 0.2f, kBoardGap}, frame);

    // Pins in staggered rows, diamonds that turn a ball either way. Every gap,
    // between two pins and between a pin and a wall, lets a ball through, so
    // no ball can come to rest on the way down.
    int n = 0;
    for (int row = 0; row < 5; ++row) {
        const float y = 2.6f - 1.1f * static_cast<float>(row);
        const float first = row % 2 == 0 ? -2.4f : -1.8f;
        for (float x = first; x < 2.5f; x += kPinSpacing) {
            if (row == 3 && std::fabs(x) < 0.9f) continue;  // the gate's opening
            const std::string name = "Pin" + std::to_string(n++);
            staticBox(s, root, name.c_str(), {x, y, 0}, {0.22f, 0.22f, kBoardGap}, pin, {0, 0, 45});
        }
    }

    // The gate with its jaws in the middle.
    GameObject& gate = boardTrigger(s, root, "PakkunGate", {0, -0.7f, 0}, {1.0f, 0.4f, kBoardGap});
    b.gate = &gate.addComponent<miru::ChallengeBallPakkunDestroy>();
    b.gate->bonusMultiplier = kGateMultiplier;
    auto jawMat = material("LuckyJaw", {0.3f, 0.7f, 0.35f, 1}, 0.4f);
    for (bool right : {false, true}) {
        GameObject& jaw = object(s, &root, right ? "PakkunR" : "PakkunL", {right ? 0.6f : -0.6f, -0.4f, -0.05f});
        mesh(jaw, PrimitiveShape::Box, {0.12f, 0.7f, 0.1f}, jawMat, {}, {0, 0.35f, 0});
        auto& p = jaw.addComponent<miru::LuckyPakkun>();
        p.isRight = right;
        (right ? b.gate->lpR : b.gate->lpL) = &p;
    }

    // Eight pockets along the bottom between dividers.
    const float pocketW = kBoardWidth / miru::LuckyChance::labelCount;
    for (int i = 0; i < miru::LuckyChance::labelCount; ++i) {
        const float x = -halfW + pocketW * (static_cast<float>(i) + 0.5f);
        const std::string name = "Pocket" + std::to_string(i);
        GameObject& pocket = boardTrigger(s, root, name.c_str(), {x, -halfH + 0.25f, 0}, {pocketW - 0.15f, 0.3f, kBoardGap});
        auto& d = pocket.addComponent<miru::ChallengeBallDestroy>();
        d.i = i;
        b.pockets[static_cast<size_t>(i)] = &d;
        if (i > 0) {
            const std::string divider = "Divider" + std::to_string(i);
            staticBox(s, root, divider.c_str(), {x - pocketW / 2, -halfH + kPocketHeight / 2, 0},
                      {0.08f, kPocketHeight, kBoardGap}, frame);
        }
    }

    // The pitcher sweeps along its rail across the top.
    GameObject& rail = object(s, &root, "PitcherRail", {0, halfH - 0.5f, 0});
    rail.transform().setLocalEulerAngles({0, 90, 0});
    GameObject& pitcher = object(s, &rail, "BallPitcher", {});
    mesh(pitcher, PrimitiveShape::Cylinder, {0.5f, 0.3f, 0.5f}, frame);
    pitcher.addComponent<miru::LuckyBallPitcherMove>();
    b.pitcher = &pitcher;

    // The face that swings open over the board.
    GameObject& faceHinge = object(s, &root, "BoardFaceHinge", {-halfW - 0.2f, 0, -wallZ - 0.2f});
    mesh(faceHinge, PrimitiveShape::Box, {kBoardWidth + 0.4f, kBoardHeight + 0.4f, 0.1f}, frame, {},
         {halfW + 0.2f, 0, 0});
    b.face = &faceHinge;
    root.setActive(false);
    return b;
}

// The lucky board whole on every screen shape with its labels on their
// pockets. On a screen narrower than 720 by 1280 the board camera stands
// back until the board's width fits (it is set before the mode moves the
// camera there); while the mode's layer shows, each label follows its place
// on the board as the camera shows it, a pocket's label as wide as the pocket.
class LuckyBoardFit : public engine::Component {
public:
    struct Label {
        GameObject* label;
        Vec3 at;      ///< world point of its middle
        float width;  ///< world width it may take; 0 keeps its size
    };
    miru::LuckyChance* lc = nullptr;
    const engine::Camera* camera = nullptr;
    const GameObject* layer = nullptr;
    std::vector<Label> labels;

    void requiredReferences(std::vector<RequiredReference>& out) const override {
        out.insert(out.end(), {REQUIRED_REF(lc), REQUIRED_REF(camera), REQUIRED_REF(layer)});
    }
    void Start() override { CHECK_OR_DISABLE(requiredReferencesSet(), "the lucky board's fit is unwired"); }
    void Update() override {
        const float w = static_cast<float>(engine().screenWidth()), h = static_cast<float>(engine().screenHeight());
        if (w <= 0 || h <= 0) return;
        const float halfWidthSeen = std::tan(camera->fieldOfView * 0.5f * engine::kDeg2Rad) * w / h;
        const float distance = std::max(kBoardCameraDistance, kBoardHalfWidthShown / halfWidthSeen);
        lc->boardCameraPosition = {kBoardAt.x, kBoardAt.y, kBoardAt.z - distance};
    }
    void LateUpdate() override {
        if (!layer->activeInHierarchy()) return;
        const int w = engine().screenWidth(), h = engine().screenHeight();
        for (const Label& l : labels) {
            GameObject* parent = l.label->parent();
            auto* rect = l.label->getComponent<engine::UIRect>();
            if (parent == nullptr || rect == nullptr) continue;
            const engine::UILayout room = engine::UIRect::layoutOf(*parent);
            const Vec3 mid = camera->worldToScreenPoint(l.at, w, h);
            if (mid.z <= 0) continue;  // behind the camera as it turns: leave it
            rect->setScreenPosition({mid.x, mid.y});
            if (l.width <= 0) continue;
            const Vec3 edge = camera->worldToScreenPoint(l.at + camera->transform().right() * l.width, w, h);
            Vec2 a, b;
            if (room.toLocal({mid.x, mid.y}, a) && room.toLocal({edge.x, edge.y}, b))
                rect->setSize({std::fabs(b.x - a.x) - 6, rect->sizeDelta.y});
        }
    }
};

GameObject& challengeBallTemplate(engine::Scene& s) {
    GameObject& holder = s.createObject("LuckyTemplates");
    holder.setActive(false);
    GameObject& ball = holder.createChild("ChallengeBall");
    ball.setTag(miru::LuckyChance::challengeBallTag);
    auto& rb = ball.addComponent<engine::Rigidbody>();
    rb.setDrag(0.1f);
    rb.setAngularDrag(0.5f);
    auto& sphere = ball.addComponent<engine::SphereCollider>();
    sphere.radius = kBallRadius;
    sphere.friction = 0.3f;
    sphere.restitution = 0.35f;
    mesh(ball, PrimitiveShape::Sphere, Vec3{2 * kBallRadius, 2 * kBallRadius, 2 * kBallRadius}, material("ChallengeBall", {0.9f, 0.1f, 0.1f, 1}, 0.8f));
    return ball;
}

// A hidden caption with a group to fade it.
GameObject& caption(GameObject& canvas, const char* name, Vec2 at, Vec2 size, int fontSize, const std::string& value,
                    Color colour, engine::Text** textOut = nullptr) {
    GameObject& o = element(canvas, name, {0.5f, 0.5f}, at, size);
    o.addComponent<engine::CanvasGroup>();
    engine::Text& t = text(o, "Text", {0.5f, 0.5f}, {0, 0}, size, fontSize, value);
    t.color = colour;
    if (textOut) *textOut = &t;
    o.setActive(false);
    return o;
}

GameObject& icon(GameObject& holder, const char* name, const char* sprite, Color colour) {
    engine::Image& img = image(holder, name, {0.5f, 0.5f}, {0, 0}, {44, 44}, sprite, colour);
    return img.gameObject();
}

}  // namespace

miru::RouletteManager& buildRoulette(engine::Scene& s, const RouletteSetup& setup) {
    const bool ja = s.engine().device().isJapanese();
    GameObject& canvas = *setup.canvas;
    // The screen dims the table; the manager on it opens a roulette when shown.
    engine::Image& screen = image(canvas, "RouletteCanvas", {0.5f, 0.5f}, {0, 0}, {0, 0}, "", {0, 0, 0, 0.55f});
    screen.gameObject().getComponent<engine::UIRect>()->stretchToParent();
    screen.raycastTarget = true;
    auto& rm = screen.gameObject().addComponent<miru::RouletteManager>();
    rm.rouletteCanvas = &screen.gameObject();
    GameObject& wrapper = element(screen.gameObject(), "RouletteWrapper", {0.5f, 0.5f}, {0, 0}, {640, 900});
    rm.rouletteWrapperObj = &wrapper;
    engine::Text& title = text(wrapper, "RouletteCaption", {0.5f, 0.5f}, {0, 360}, {600, 90}, 60,
                               ja ? "ボーナスルーレット" : "Bonus roulette");
    title.color = {1.0f, 0.85f, 0.25f, 1};
    rm.rouletteCaption = &title;
    rm.rouletteCaptionMaterial = &title.material();
    engine::Image& face = image(wrapper, "RouletteMat", {0.5f, 0.5f}, {0, 20}, {kWheelSize + 20, kWheelSize + 20},
                                "roulette_normal");
    rm.rouletteMatObj = &face.gameObject();
    rm.rouletteMatImage = &face;
    rm.rouletteMatImgNormal = "roulette_normal";
    rm.rouletteMatImgGarapon = "roulette_garapon";
    wheelLabels(face.gameObject(), rm);
    image(wrapper, "Pointer", {0.5f, 0.5f}, {0, 20 + kWheelSize / 2 + 10}, {30, 50}, "", {0.95f, 0.1f, 0.15f, 1});
    engine::Button& kick = kit::labelledButton(wrapper, "RouletteKick", {0.5f, 0.5f}, {0, -340}, {220, 90},
                                               {0.9f, 0.25f, 0.3f, 1}, ja ? "キック！" : "Kick!", 36);
    kick.onClick.AddListener([&rm] { rm.KickRoulette(); });
    kick.interactable = false;
    rm.kickButton = &kick;
    engine::Text& win = text(wrapper, "RouletteWin", {0.5f, 0.5f}, {0, 20}, {620, 130}, 90);
    win.color = {1.0f, 0.9f, 0.2f, 1};
    rm.rouletteWin = &win;
    rm.rouletteWinObj = &win.gameObject();
    rm.rouletteWinMaterial = &win.material();
    win.gameObject().setActive(false);

    rm.seSource = setup.sounds->make();
    rm.drumSE = setup.sounds->clip("drumSE");
    rm.fanfareSE = setup.sounds->clip("fanfareSE");
    rm.kickSE = setup.sounds->clip("kickSE");
    rm.ccum = setup.countUp;
    rm.pts = setup.pts;
    rm.nam = setup.neko;
    rm.sc = setup.slot;
    setup.slot->rouletteManager = &rm;
    setup.slot->rouletteCanvas = &screen.gameObject();
    screen.gameObject().setActive(false);
    return rm;
}

void buildLuckyChance(engine::Scene& s, const TableParts& parts) {
    const bool ja = s.engine().device().isJapanese();
    miru::LuckyChance& lc = *parts.lucky;
    GameObject& canvas = *parts.canvas;
    SoundSources& sounds = *parts.sounds;
    // A kick bonus bursts where an item's kick boost does.
    if (const auto* iu = s.findComponent<miru::ItemUseManager>()) {
        lc.kickEnergyEffect = iu->kickEngergyEffect;
        lc.kickPowerEffect = iu->kickPowerEffect;
    }

    // --- the gauge: six places from the bottom left, under the lucky board's
    // foot and over the item button, so the board never covers them
    GameObject& gage = element(canvas, "BallGage", {0, 0}, kBallGageAt, {200, 36});
    auto& bgm = gage.addComponent<miru::BallGageManager>();
    bgm.prefs = parts.context->store;
    bgm.sc = parts.slot;
    bgm.greenBallSpr = "ball_gauge_full";
    bgm.emptyBallSpr = "ball_gauge_empty";
    for (int i = 0; i < miru::BallGageManager::places; ++i) {
        const std::string name = "Ball" + std::to_string(i);
        engine::Image& place = image(gage, name.c_str(), {0.5f, 0.5f}, {-80.0f + 32.0f * static_cast<float>(i), 0},
                                     {28, 28}, "ball_gauge_empty", Color::white());
        bgm.ballSlot.push_back(&place);
        auto& burst = place.gameObject().addComponent<engine::ParticleSystem>();
        burst.playOnAwake = false;
        burst.looping = false;
        burst.rateOverTime = 0;
        burst.setMaxParticles(32);
        bgm.ps.push_back(&burst);
    }
    lc.bgm = &bgm;

    // --- the board, its balls and the camera's view of it
    Board board = buildBoard(s);
    lc.luckyBoard = board.root;
    lc.luckyBoardFace = board.face;
    lc.ballPitcher = board.pitcher;
    lc.challengeBall = &challengeBallTemplate(s);
    lc.challengeBallParent = &s.createObject("ChallengeBalls");
    lc.mainCamera = parts.camera;
    lc.boardCameraPosition = kBoardCamera;
    lc.boardCameraEuler = {0, 0, 0};
    engine::AudioSource* boardSound = sounds.make();
    auto destroySE = sounds.clip("destroySE");
    for (miru::ChallengeBallDestroy* p : board.pockets) {
        p->lc = &lc;
        p->se = boardSound;
        p->destroySE = destroySE;
    }

    // --- the mode's interface over the board
    GameObject& layer = element(canvas, "LuckyChanceCanvas", {0.5f, 0.5f}, {0, 0}, {720, 1280});
    // Each label is built on its pocket as the board camera shows it on the
    // 720 by 1280 screen; on any other shape the fit keeps it there.
    const float pixelsPerUnit =
        kScreenHeight / 2 / (kBoardCameraDistance * std::tan(parts.camera->fieldOfView * 0.5f * engine::kDeg2Rad));
    const float pocketW = kBoardWidth / miru::LuckyChance::labelCount;
    auto& fit = s.createObject("LuckyBoardFit").addComponent<LuckyBoardFit>();
    fit.lc = &lc;
    fit.camera = parts.camera;
    fit.layer = &layer;
    GameObject& labels = element(layer, "BonusLabels", {0.5f, 0.5f}, {0, 0}, {720, 1280});
    for (int i = 0; i < miru::LuckyChance::labelCount; ++i) {
        const std::string name = "BonusText" + std::to_string(i);
        const Vec3 middle{-kBoardWidth / 2 + pocketW * (static_cast<float>(i) + 0.5f), -kBoardHeight / 2 + kPocketHeight / 2, 0};
        const Vec2 at{middle.x * pixelsPerUnit, middle.y * pixelsPerUnit};
        engine::Text& t = text(labels, name.c_str(), {0.5f, 0.5f}, at, {pocketW * pixelsPerUnit - 6, 56}, 18);
        t.minFontSize = 12;
        t.color = {1.0f, 0.95f, 0.6f, 1};
        lc.bonusText[static_cast<size_t>(i)] = &t;
        board.gate->lowerBonusTextObjs[static_cast<size_t>(i)] = &t.gameObject();
        fit.labels.push_back({&t.gameObject(), kBoardAt + middle, pocketW});
    }
    engine::Text& gateLabel = text(layer, "GateBonusText", {0.5f, 0.5f}, {0, -40}, {120, 60}, 40,
                                   "×" + std::to_string(kGateMultiplier));
    gateLabel.color = {0.4f, 1.0f, 0.5f, 1};
    board.gate->bonusText = &gateLabel;
    board.gate->coinGetParent = &layer;
    board.gate->lc = &lc;
    board.gate->se = boardSound;
    board.gate->destroySE = destroySE;
    fit.labels.push_back({&gateLabel.gameObject(), board.gate->transform().position(), 0});
    layer.setActive(false);
    // The layer shows with the board.
    lc.otoshidamaObj = &caption(canvas, "OtoshidamaTitle", {0, 260}, {640, 124}, 84, ja ? "お年玉" : "Lucky", {1, 0.3f, 0.3f, 1});
    lc.chanceObj = &caption(canvas, "ChanceTitle", {0, 140}, {640, 124}, 84, ja ? "チャンス" : "Chance", {1, 0.85f, 0.2f, 1});
    // The time limit in the top right corner, right of the reel window and
    // over the shop button; a long text shrinks to the box.
    lc.timeLimitObj = &caption(canvas, "TimeLimit", {0, 0}, kTimeLimitSize, 36, "", {1, 1, 1, 1}, &lc.timeLimitText);
    lc.timeLimitObj->getComponent<engine::UIRect>()->setAnchors({1, 1}, {1, 1});
    lc.timeLimitObj->getComponent<engine::UIRect>()->setAnchoredPosition(kTimeLimitAt);
    lc.timeLimitText->minFontSize = 20;
    lc.resultDispObj = &caption(canvas, "ResultDisp", {0, 60}, {600, 100}, 64, "", {1, 0.9f, 0.3f, 1}, &lc.resultDispText);
    lc.syuryoObj = &caption(canvas, "Syuryo", {0, 100}, {600, 140}, 96, ja ? "終了" : "End", {1, 0.4f, 0.4f, 1});
    lc.waitObj = &caption(canvas, "LuckyWait", {0, -120}, {600, 60}, 34,
                          ja ? "スロット終了後ラッキーチャンス！" : "Lucky chance after the slot!", {1, 0.9f, 0.5f, 1});
    lc.totalBonusGetObj =
        &caption(canvas, "TotalBonusGet", {230, 380}, {240, 300}, 22, "", {1, 1, 1, 1}, &lc.totalBonusGetText);
    // The board's layer follows the board's own visibility.
    lc.luckyBoardLayer = &layer;

    // The push button drops a ball on press. It stands over the bridge and
    // push buttons, which the mode dims, covering both whole.
    engine::Button& push = kit::labelledButton(canvas, "LuckyPushButton", {0.5f, 0}, {62, 74.5f}, {304, 114},
                                               {0.9f, 0.2f, 0.25f, 1}, ja ? "投入" : "Drop", 40);
    auto& pushTrigger = push.gameObject().addComponent<engine::EventTrigger>();
    pushTrigger.onPointerDown.AddListener([&lc](const engine::PointerEventData&) { lc.OnButtonDown(); });
    pushTrigger.onPointerUp.AddListener([&lc](const engine::PointerEventData&) { lc.OnButtonUp(); });
    lc.pushButtonObj = &push.gameObject();
    lc.pushButton = &push;
    lc.pushButtonImg = push.gameObject().getComponent<engine::Image>();

    // Where the bonus icons fly.
    GameObject& icons = element(canvas, "BallGageCanvas", {0.5f, 0.5f}, {0, 0}, {720, 1280});
    GameObject& iconTemplates = element(canvas, "LuckyIcons", {0.5f, 0.5f}, {0, 0}, {10, 10});
    lc.coinIcon = &icon(iconTemplates, "CoinIcon", "coin", Color::white());
    lc.stoneIcon = &icon(iconTemplates, "StoneIcon", "stone", Color::white());
    lc.powerIcon = &icon(iconTemplates, "PowerIcon", "star", {1, 0.85f, 0.2f, 1});
    iconTemplates.setActive(false);
    lc.ballGageCanvas = &icons;
    lc.coinCountObj = parts.show->coinCount ? &parts.show->coinCount->gameObject() : nullptr;
    lc.stoneCountObj = parts.show->stoneCount ? &parts.show->stoneCount->gameObject() : nullptr;
    lc.hpPosObj = parts.show->HP ? &parts.show->HP->gameObject() : nullptr;
    lc.kickPosObj = parts.show->kickEnergy;
    lc.roulettePosObj = parts.slot->rouletteKakuteiMarker;

    // --- sounds, music and the rest of the table
    lc.se = sounds.make();
    lc.shuffleSE = sounds.clip("shuffleSE");
    lc.donSE = sounds.clip("donSE");
    lc.resultSE = sounds.clip("resultSE");
    lc.energySE = sounds.clip("energySE");
    lc.weaponSE = sounds.clip("weaponSE");
    lc.luckyBGMSource = sounds.make(engine::AudioMixer::Music);
    lc.luckyBGM = sounds.clip("luckyBGM");
    lc.mainBGMSource = parts.music->audioSource;
    lc.sc = parts.slot;
    lc.cvc = parts.voice;
    lc.nam = parts.neko;
    lc.useStatus = parts.use;
    lc.ccum = parts.countUp;
    lc.sgm = parts.stones;
    lc.pts = parts.pts;
    if (parts.kickBase) {
        auto* group = parts.kickBase->getComponent<engine::CanvasGroup>();
        lc.kickBase = group ? group : &parts.kickBase->addComponent<engine::CanvasGroup>();
    }
}

void forceBonusGames(engine::Engine& engine, bool roulette, bool lucky) {
    auto* slot = engine.findComponent<miru::SlotController>(true);
    if (roulette && slot) {
        slot->RouletteKakuteiAdd(1);
        slot->specialReelEffect = miru::SlotController::SpecialReelEffect::ALL_SEVEN_ALWAYS;
        slot->specialReelEffectRemaining = 1;
    }
    auto* gage = engine.findComponent<miru::BallGageManager>(true);
    if (lucky && gage)
        while (gage->now_ball < miru::BallGageManager::places) gage->BallSet();
}

}  // namespace app
