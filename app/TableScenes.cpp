#include "app/TableScenes.h"

#include "app/BonusGames.h"
#include "app/MiruOnTable.h"
#include "app/SceneKit.h"
#include "app/SlotDisplay.h"
#include "app/SoundSources.h"
#include "app/TableControls.h"
#include "app/TableParts.h"
#include "audio/SEManager.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bonus/CandyDestroer.h"
#include "bonus/CandyHolder.h"
#include "bonus/CapsuleParameter.h"
#include "bonus/RouletteManager.h"
#include "bonus/GetItemMotion.h"
#include "bonus/LuckyChance.h"
#include "bonus/StoneGetManager.h"
#include "calendar/CalendarBuilder.h"
#include "calendar/CalendarRulePanel.h"
#include "calendar/RokuyoSystem.h"
#include "companion/MiruVoiceController.h"
#include "companion/NekoAnimationManager.h"
#include "companion/PlayMiruTalk.h"
#include "continuity/ContinuityBuilder.h"
#include "continuity/SorrySetting.h"
#include "continuity/ResumeProcess.h"
#include "home/MusicButton.h"
#include "items/ItemCatalogue.h"
#include "items/ItemManager.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/anim/AnimatorControllerLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/DataError.h"
#include "platform/data/DataLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoolManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpawnPool.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "player/ShowStatus.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "app/MissionScreen.h"
#include "app/TrophyScreen.h"
#include "progression/CosPowerManager.h"
#include "progression/Mission.h"
#include "progression/Trophy.h"
#include "progression/TrophyManager.h"
#include "table/AtariTotalAnimation.h"
#include "table/CoinCollider.h"
#include "table/CoinCountUpManager.h"
#include "table/CoinMachineAnimationManager.h"
#include "table/PlayTableSettings.h"
#include "table/Pusher.h"
#include "table/Shooter.h"
#include "table/IndicatorAnimation.h"
#include "table/ItemFromGate.h"
#include "table/GatePose.h"
#include "table/PuniScale.h"
#include "table/ReelController.h"
#include "table/TableLayout.h"
#include "companion/RigHitTest.h"
#include "table/SlotController.h"
#include "table/TotalCoinGet.h"

namespace app {
namespace {

using kit::button;
using kit::contactShadow;
using kit::element;
using kit::image;
using kit::material;
using kit::mesh;
using kit::object;
using kit::pictured;
using kit::text;

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::PrimitiveShape;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// ---------------------------------------------------------------- measures

// The table's measurements come from one header, shared with the physics
// fixture.
using namespace miru::table_layout;
// The pieces do not sweep their moves: nothing on the table is thin enough
// for them to pass through in a step, and sweeps make Bullet allocate.

// The offering box hangs over the plate in the shots' way. Its holder's
// width scales what the calendar sets: at full width the box took half the
// shots straight from the lane and paid for each.
constexpr Vec3 kOfferingBoxAt{0, kTop + 1.53f, 11.0f};
constexpr Vec3 kOfferingBoxScale{0.6f, 0.6f, 0.6f};
// The bridge's rails along the narrow front's open sides, down under the
// table's edge or up.
constexpr float kRailDownY = kTop - 0.4f;
constexpr float kRailUpY = kTop + 0.3f;
// The rails close the open sides from just before the front edge to the walls.
constexpr float kRailFrontZ = kTableFrontZ - 0.2f;
constexpr float kRailLength = kSideWallStartZ - kRailFrontZ;
// The push bar rests inside the plate and reaches this far in front of it.
constexpr float kPushBarRestZ = -kPusherDepth / 2 + 0.5f;  // just behind the plate's front
constexpr float kPushBarReach = 2.5f;
// The slot pocket's opening on the plate's top, across and along the table.
// Narrower than deep: at 0.9 across, once a push ran through the whole row in
// front of the plate, the slot's bonus coins paid back more than a player put
// in (README "Balance").
constexpr engine::Vec2 kSlotPocketSize{0.65f, 0.7f};
// Both tables' big win and roulette: shorter and rarer than the defaults,
// which alone paid back two thirds of what a player put in.
constexpr float kBigWinSeconds = 30.0f;
constexpr float kRouletteProbability = 0.2f;

// The interface's zones: where each part of the table's interface stands, in
// canvas units from its anchor (the screen's top left for the left column).
namespace zone {
// The left column, top down, each clear of the next: the coin counter, the
// line under it (the rate, the time to the next coin), the stones, Miru's
// strength, the way home and the music.
constexpr Vec2 kCoinCounter{118, -50};
constexpr Vec2 kCoinLine{118, -97};
constexpr Vec2 kStoneCounter{118, -145};
constexpr Vec2 kHpGauge{118, -199};
constexpr Vec2 kHomeButton{70, -255};
constexpr Vec2 kMusicButtons{70, -327};
// The right column, from the screen's top right: the shop, then the
// roulette-sure marker with its count under it.
constexpr Vec2 kShopButton{-70, -140};
constexpr Vec2 kRouletteSure{-70, -300};
constexpr Vec2 kRouletteSureCount{-70, -345};
// The bottom row, from the screen's bottom middle: the action buttons, the
// shot-power lamps over them, and the kick's charge gauge from the bottom left.
constexpr Vec2 kItemButton{-255, 75};
constexpr Vec2 kBridgeButton{-13, 75};
constexpr Vec2 kPushButton{137, 75};
constexpr Vec2 kKickButton{287, 75};
constexpr Vec2 kShotLamps{0, 170};
constexpr Vec2 kKickGauge{110, 240};
// Across the middle (from the screen's middle, as the table stands), under
// Miru's balloon and down: the reach, what a spin won, the big win's total,
// the total after it, its timer, then the streak with "New record!" over it.
constexpr Vec2 kReachCaption{0, 380};
constexpr Vec2 kSlotBonusCaption{0, 300};
constexpr Vec2 kBigWinTotal{0, 265};
constexpr Vec2 kBigWinAfterTotal{0, 200};
constexpr Vec2 kBigWinTimer{0, 195};
constexpr Vec2 kStreak{0, 50};
constexpr Vec2 kNewRecordOverStreak{0, 85};
// The item-get panel, over the whole screen: the item, its stars over it and
// its name under it.
constexpr Vec2 kItemGet{0, 40};
constexpr float kItemStarsY = 250;
constexpr Vec2 kItemName{0, -190};
// A mission's stamp, from the screen's top: its top edge.
constexpr float kMissionBannerTop = -255;
}  // namespace zone

// Each table's own colours, so that the high-rate table reads as itself at
// a glance: its cabinet's lacquer, the tint over the playfield's wood, the
// gold of its rails and the tint over the night behind the machine.
struct TableColours {
    const char* cabinet;
    Color playfieldTint, trim, backgroundTint;
};
constexpr TableColours kNormalColours{"cabinet_lacquer", {1, 1, 1, 1}, {0.95f, 0.78f, 0.32f, 1}, {1, 1, 1, 1}};
// Black lacquer and pale gold over a dark cherry playfield, under a crimson night.
constexpr TableColours kHighRateColours{"cabinet_lacquer_high", {0.78f, 0.58f, 0.62f, 1}, {1.0f, 0.88f, 0.52f, 1},
                                        {1.0f, 0.62f, 0.58f, 1}};

// Seconds after the table starts until the welcome check runs.
constexpr double kWelcomeDelay = 0.5;

constexpr const char* kPoolName = "CoinPool";
constexpr const char* kPopupPoolName = "PopupPool";

struct CoinKind {
    const char* tag;
    const char* face;  ///< the picture of its metal and value
    size_t prewarm;
};
constexpr CoinKind kCoinKinds[] = {
    {"Coin", "coin_1", 300},  {"Coin2", "coin_2", 60},  {"Coin5", "coin_5", 20},    {"Coin10", "coin_10", 4},
    {"Coin20", "coin_20", 4}, {"Coin50", "coin_50", 4}, {"Coin100", "coin_100", 4},
};
constexpr size_t kPrewarmPieces = 4;
constexpr size_t kPrewarmPopups = 24;

struct TableSetup {
    const char* sceneName;
    int coinRate;
    bool highRate;
};

// ---------------------------------------------------------------- data

struct TableAssets {
    std::shared_ptr<const miru::ItemCatalogue> catalogue;
    std::shared_ptr<const miru::Mission> missions;
    std::shared_ptr<const miru::TrophyTable> trophies;
    std::shared_ptr<engine::AnimatorController> rankan, pushPlate, chochin, itemGet, buttonPuni, miruTalk, gate;
    /// The apology gift's shipped settings.
    int sorryStones = 0;
    std::string sorryKey;
};

std::shared_ptr<engine::AnimatorController> loadController(const engine::DataLoader& loader, const char* file) {
    const std::string path = (loader.root() / "table" / file).string();
    std::string error;
    auto c = engine::AnimatorControllerLoader::fromFile(path, error);
    if (!c) throw engine::DataError(path, error);
    return c;
}

std::shared_ptr<const TableAssets> loadAssets(const GameContext& context) {
    engine::DataLoader loader(context.dataRoot.empty() ? engine::DataLoader::findRoot() : context.dataRoot);
    auto assets = std::make_shared<TableAssets>();
    assets->catalogue = std::make_shared<const miru::ItemCatalogue>(miru::ItemCatalogue::load(loader));
    assets->rankan = loadController(loader, "Rankan.json");
    assets->pushPlate = loadController(loader, "PushPlate.json");
    assets->chochin = loadController(loader, "Chochin.json");
    assets->itemGet = loadController(loader, "ItemGet.json");
    assets->missions = loadMissions(context);
    assets->trophies = loadTrophies(context);
    assets->buttonPuni = loadController(loader, "ButtonPuni.json");
    assets->miruTalk = loadController(loader, "MiruTalk.json");
    assets->gate = loadController(loader, "Gate.json");
    miru::SorrySetting sorry;
    sorry.LoadSettings(loader.load(miru::SorrySetting::settingsFile).root());
    assets->sorryStones = sorry.stoneNum;
    assets->sorryKey = sorry.sorrySaveString;
    return assets;
}

// ---------------------------------------------------------------- scene helpers

// Fills the pool before the shooter lays the starting coins, then asks for
// the welcome check once the table has settled.
class TableOpening : public engine::Component {
public:
    engine::SpawnPool* pool = nullptr;
    engine::SpawnPool* popupPool = nullptr;
    std::vector<std::pair<GameObject*, size_t>> prewarm;
    GameObject* popupTemplate = nullptr;
    miru::ResumeProcess* resume = nullptr;

    void Start() override {
        for (auto& [original, count] : prewarm) pool->Prewarm(*original, count);
        if (popupPool && popupTemplate) popupPool->Prewarm(*popupTemplate, kPrewarmPopups);
        if (resume) resume->Invoke("StartCheck", kWelcomeDelay);
    }
};

engine::BoxCollider& box(GameObject& o, Vec3 size, float friction) {
    auto& b = o.addComponent<engine::BoxCollider>();
    b.size = size;
    b.friction = friction;
    b.restitution = kRestitution;
    return b;
}

GameObject& solidBox(engine::Scene& s, GameObject* parent, const char* name, Vec3 position, Vec3 size, float friction,
                     std::shared_ptr<Material> m) {
    GameObject& o = object(s, parent, name, position);
    box(o, size, friction);
    if (m) mesh(o, PrimitiveShape::Box, size, std::move(m));
    return o;
}

GameObject& trigger(engine::Scene& s, GameObject* parent, const char* name, Vec3 position, Vec3 size) {
    GameObject& o = object(s, parent, name, position);
    box(o, size, 0).isTrigger = true;
    return o;
}

engine::Rigidbody& kinematic(GameObject& o) {
    auto& rb = o.addComponent<engine::Rigidbody>();
    rb.setIsKinematic(true);
    return rb;
}

// ---------------------------------------------------------------- pieces

GameObject& coinTemplate(GameObject& templates, const CoinKind& kind, SoundSources& sounds) {
    GameObject& coin = templates.createChild(kind.tag);
    coin.setTag(kind.tag);
    coin.setActive(false);
    auto& rb = coin.addComponent<engine::Rigidbody>();
    rb.setDrag(kCoinDrag);
    rb.setAngularDrag(kCoinAngularDrag);
    auto& cyl = coin.addComponent<engine::CylinderCollider>();
    cyl.radius = kCoinRadius;
    cyl.height = kCoinThickness;
    cyl.direction = engine::CylinderCollider::Axis::Z;  // flat once turned 90 degrees about x
    cyl.friction = kCoinFriction;
    cyl.restitution = kRestitution;
    auto& clink = coin.addComponent<miru::CoinCollider>();
    clink.audio = sounds.engineOf();
    clink.clink = sounds.clip("clinkSE");
    // The drawn cylinder stands along its y; turned onto the collider's z.
    mesh(coin, PrimitiveShape::Cylinder, {kCoinRadius * 2, kCoinThickness * 0.5f, kCoinRadius * 2},
         pictured(kind.tag, kind.face, 0.75f), {90, 0, 0});
    // In the coin's middle plane: the coin hides its middle, and the rim
    // around it darkens what lies below, whichever face is down.
    contactShadow(coin, {kCoinRadius * 2.5f, kCoinRadius * 2.5f, 0.002f});
    return coin;
}

// A ball that rolls over the table (the capsules, the red ball), drawn glossy.
engine::SphereCollider& ballTemplate(GameObject& templates, const char* name, const char* tag, float radius,
                                     const char* picture) {
    GameObject& ball = templates.createChild(name);
    ball.setTag(tag);
    ball.setActive(false);
    auto& rb = ball.addComponent<engine::Rigidbody>();
    rb.setDrag(0.1f);
    rb.setAngularDrag(0.5f);
    auto& sphere = ball.addComponent<engine::SphereCollider>();
    sphere.radius = radius;
    sphere.friction = kCoinFriction;
    sphere.restitution = kRestitution;
    mesh(ball, PrimitiveShape::Sphere, {2 * radius, 2 * radius, 2 * radius}, pictured(name, picture, 0.8f));
    contactShadow(ball, {radius * 3.2f, 0.002f, radius * 3.2f}, radius - 0.03f);
    return sphere;
}

GameObject& capsuleTemplate(GameObject& templates, const char* name, miru::CapsuleParameter::CupsuleType rarity,
                            const char* picture) {
    engine::SphereCollider& sphere = ballTemplate(templates, name, "Capsule", kCapsuleRadius, picture);
    sphere.rollingFriction = 0.05f;
    GameObject& c = sphere.gameObject();
    c.addComponent<miru::CapsuleParameter>().isRare = rarity;
    return c;
}

GameObject& stoneTemplate(GameObject& templates) {
    GameObject& st = templates.createChild("Stone");
    st.setTag("Stone");
    st.setActive(false);
    auto& rb = st.addComponent<engine::Rigidbody>();
    rb.setDrag(kCoinDrag);
    rb.setAngularDrag(kCoinAngularDrag);
    box(st, {0.7f, 0.35f, 0.5f}, kCoinFriction);
    mesh(st, PrimitiveShape::Box, {0.7f, 0.35f, 0.5f}, pictured("Stone", "stone_gem", 0.9f));
    contactShadow(st, {1.1f, 0.002f, 0.9f}, 0.15f);
    return st;
}

// ---------------------------------------------------------------- the scene

// A decoration that a kick swings: a heavy body that touches nothing, held
// at `points` (its own space) by springs, so it swings and settles back
// where it hangs. The rope's two ends carry half its weight each.
void hung(GameObject& o, std::initializer_list<engine::Vec3> points) {
    auto& rb = o.addComponent<engine::Rigidbody>();
    rb.setMass(100);
    rb.setAngularDrag(1.5f);
    for (engine::Vec3 p : points) {
        auto& joint = o.addComponent<engine::SpringJoint>();
        joint.localPoint = p;
        joint.stiffness = 60;
        joint.damping = 5;
        joint.weightShare = 1.0f / static_cast<float>(points.size());
    }
}

constexpr float kRopeHalfLength = 2.0f;
constexpr float kGateHalfWidth = 0.3f;
// The side walls' middles, across the table; the bridge's rails run there too.
constexpr float kWallX = kTableWidth / 2 + kWallThickness / 2;

// The table's own materials, shared by the parts that wear them.
struct TableLooks {
    std::shared_ptr<Material> wood, lacquer, black, steel, glass, gold;
};

// The table as its builders make it, one part after the other: each builder
// reads what the earlier ones made and adds its own. The builders run in the
// order the scene's objects are made in; `parts` is what the further builders
// (Miru, the controls, the bonus games) are handed at the end.
struct TableBuild {
    engine::Scene& s;
    const TableSetup& setup;
    const GameContext& context;
    const TableAssets& assets;
    bool ja;
    int rate;
    SoundSources& sounds;
    TableOpening& opening;
    TableParts parts;
    TableLooks looks;

    // The pieces and their templates.
    GameObject* templates = nullptr;
    std::array<GameObject*, std::size(kCoinKinds)> coins{};
    GameObject *capsule = nullptr, *rareCapsule = nullptr, *superCapsule = nullptr, *stone = nullptr;
    // The interface's parts that later parts point at.
    GameObject *coinBG = nullptr, *stoneBG = nullptr, *hpGage = nullptr, *gageBG = nullptr;
    engine::Text* nextCoin = nullptr;
    GameObject* lamps = nullptr;
    std::vector<GameObject*> lampIcons;
    GameObject* streak = nullptr;
    miru::TotalCoinGet* total = nullptr;
    engine::Text* atariTotal = nullptr;
    GameObject* popupLayer = nullptr;
    engine::Text* popupText = nullptr;
    engine::SpawnPool* popupPool = nullptr;
    engine::Image* gray = nullptr;
    GameObject* getItem = nullptr;
    engine::Text* itemName = nullptr;
    std::array<GameObject*, 4> stars{};
    // The machine's parts that later parts point at.
    GameObject* offeringBox = nullptr;
    GameObject* slotPocket = nullptr;
    GameObject* pushBar = nullptr;
    engine::AnimatorComponent* pushAnimator = nullptr;
    engine::ParticleSystem* entryEffect = nullptr;
    engine::AudioSource* fanfare = nullptr;
    GameObject* slotMask = nullptr;

    TableBuild(engine::Scene& scene, const TableSetup& tableSetup, const GameContext& gameContext,
               const TableAssets& tableAssets)
        : s(scene), setup(tableSetup), context(gameContext), assets(tableAssets),
          ja(scene.engine().device().isJapanese()), rate(tableSetup.coinRate),
          sounds(scene.createObject("Sounds").addComponent<SoundSources>(gameContext.audio)),
          opening(scene.createObject("TableOpening").addComponent<TableOpening>()) {
        parts.context = &context;
        parts.sceneName = setup.sceneName;
        parts.coinRate = rate;
        parts.highRate = setup.highRate;
        parts.sounds = &sounds;
    }
};

// --- the cabinet and the playfield: the camera, the table, its walls, the
// beam over the plate, the back and the night shrine behind it all.
void buildCabinet(TableBuild& b) {
    engine::Scene& s = b.s;
    // From the player's side, looking down the table.
    engine::Camera& camera = kit::mainCamera(s, {0, kTop + 12.5f, -6.0f}, {47.0f, 0, 0});
    b.parts.camera = &camera;

    const TableColours& colours = b.setup.highRate ? kHighRateColours : kNormalColours;
    TableLooks& looks = b.looks;
    looks.wood = pictured("Wood", "playfield_wood", 0.3f, {2, 3});
    looks.wood->setColor(colours.playfieldTint);
    looks.lacquer = pictured("Lacquer", colours.cabinet, 0.35f);
    looks.black = material("Black", {0.12f, 0.10f, 0.10f, 1}, 0.2f);
    looks.steel = material("Steel", {0.66f, 0.69f, 0.74f, 1}, 0.6f);
    looks.glass = material("Glass", {0.75f, 0.88f, 1.0f, 0.16f}, 0.8f, "Transparent");
    looks.gold = material("Gold", colours.trim, 0.7f);

    GameObject& machine = s.createObject("Machine");
    solidBox(s, &machine, "Table", {0, kTop - kTableThickness / 2, (kSideWallStartZ + kTableLength) / 2},
             {kTableWidth, kTableThickness, kTableLength - kSideWallStartZ}, kTableFriction, looks.wood);
    solidBox(s, &machine, "TableFront", {0, kTop - kTableThickness / 2, (kTableFrontZ + kSideWallStartZ) / 2},
             {kFrontWidth, kTableThickness, kSideWallStartZ - kTableFrontZ}, kTableFriction, looks.wood);
    const float wallLength = kTableLength + 2 - kSideWallStartZ;
    for (float side : {-1.0f, 1.0f})
        solidBox(s, &machine, side < 0 ? "LeftWall" : "RightWall",
                 {side * kWallX, kTop + kWallHeight / 2, kSideWallStartZ + wallLength / 2},
                 {kWallThickness, kWallHeight, wallLength}, kTableFriction, looks.glass);
    // Above the plate, so that coins riding on it are pushed off its front.
    const float plateTop = kTop + kPusherGap + kPusherHeight;
    solidBox(s, &machine, "BackWall", {0, plateTop + 0.02f + 1.0f, 12.5f}, {kTableWidth, 2.0f, 0.2f}, kTableFriction,
             looks.lacquer);
    // A night shrine behind everything: a picture facing the camera, far
    // enough to lie behind the machine and wide enough for every screen shape.
    GameObject& night = object(s, nullptr, "NightShrine",
                               camera.transform().position() + camera.transform().forward() * 60.0f);
    night.transform().setRotation(camera.transform().rotation());
    auto nightPicture = kit::pictured("NightShrine", "bg_night_shrine", 0);
    nightPicture->setShader("Unlit");
    nightPicture->setColor(colours.backgroundTint);
    mesh(night, PrimitiveShape::Quad, {62, 78, 1}, nightPicture);
    GameObject& back = object(s, &machine, "Back", {0, kTop + 3.0f, 17.4f});
    mesh(back, PrimitiveShape::Box, {kTableWidth + 1.6f, 6.0f, 1.2f}, looks.lacquer);
    GameObject& base = object(s, &machine, "Base", {0, kTop - 2.2f, kTableLength / 2 - 0.5f});
    mesh(base, PrimitiveShape::Box, {kTableWidth + 1.6f, 2.4f, kTableLength + 1}, looks.lacquer);
    // In front of the field and beside its narrow front the base opens into
    // a dark pit: what leaves the field falls into it, out of sight.
    const float baseFront = kTableLength / 2 - 0.5f - (kTableLength + 1) / 2;
    // The base's rim is left showing around it.
    const float pitFront = baseFront + 0.3f;
    GameObject& pit = object(s, &machine, "DropPit", {0, kTop - 0.95f, (pitFront + kSideWallStartZ) / 2});
    mesh(pit, PrimitiveShape::Box, {kTableWidth + 1.0f, 0.1f, kSideWallStartZ - pitFront},
         material("Pit", {0.05f, 0.035f, 0.03f, 1}, 0, "Unlit"));
    GameObject& slotBox = object(s, &machine, "SlotMachine", {0, kTop + 4.0f, 15.0f});
    mesh(slotBox, PrimitiveShape::Box, {3.6f, 2.4f, 1.0f}, looks.black);
    mesh(slotBox, PrimitiveShape::Box, {3.0f, 1.2f, 0.1f}, material("SlotWindow", {0.95f, 0.93f, 0.85f, 1}), {},
         {0, 0.1f, -0.5f});
}

// --- the pool and the pieces' templates, filled before the table opens
void buildPieces(TableBuild& b) {
    engine::Scene& s = b.s;
    GameObject& poolObject = s.createObject(kPoolName);
    b.parts.pool = &poolObject.addComponent<engine::SpawnPool>(kPoolName);
    b.parts.spawnPool = &s.createObject("spawnPool");
    b.templates = &s.createObject("Templates");
    for (size_t i = 0; i < std::size(kCoinKinds); ++i) {
        b.coins[i] = &coinTemplate(*b.templates, kCoinKinds[i], b.sounds);
        b.opening.prewarm.push_back({b.coins[i], kCoinKinds[i].prewarm});
    }
    using Rarity = miru::CapsuleParameter::CupsuleType;
    b.capsule = &capsuleTemplate(*b.templates, "Capsule", Rarity::NORMAL, "capsule_normal");
    b.rareCapsule = &capsuleTemplate(*b.templates, "CapsuleRare", Rarity::RARE, "capsule_rare");
    b.superCapsule = &capsuleTemplate(*b.templates, "CapsuleSuperRare", Rarity::SUPER_RARE, "capsule_superrare");
    b.stone = &stoneTemplate(*b.templates);
    for (GameObject* piece : {b.capsule, b.rareCapsule, b.superCapsule, b.stone})
        b.opening.prewarm.push_back({piece, kPrewarmPieces});
    b.opening.pool = b.parts.pool;
}

// --- Miru's managers, the status and the items
void buildStatus(TableBuild& b) {
    engine::Scene& s = b.s;
    TableParts& p = b.parts;
    p.neko = &s.createObject("nekoパーツ").addComponent<miru::NekoAnimationManager>();
    p.talk = &s.createObject("MiruTalk").addComponent<miru::PlayMiruTalk>();
    p.voice = &s.createObject("MiruVoice").addComponent<miru::MiruVoiceController>();
    p.cpm = &s.createObject("CosPowerManager").addComponent<miru::CosPowerManager>();
    GameObject& system = s.createObject("StatusSystem");
    p.trophies = &system.addComponent<miru::TrophyManager>();
    wireTrophyManager(s, *p.trophies, b.context, b.assets.trophies, b.sounds);
    addMissionManager(s, b.context, b.assets.missions, zone::kMissionBannerTop);
    p.cpm->prefs = b.context.store;
    auto& use = system.addComponent<miru::UseStatus>();
    auto& items = system.addComponent<miru::ItemManager>();
    use.prefs = b.context.store;
    use.tm = p.trophies;
    use.nekoAni = p.neko;
    use.catalogue = b.assets.catalogue.get();
    items.catalogue = b.assets.catalogue.get();
    items.useStatus = &use;
    items.tm = p.trophies;
    p.use = &use;
    p.items = &items;
    p.catalogue = b.assets.catalogue.get();
}

// --- the left column: the canvas, the coin and stone counters with the line
// under the coins, Miru's strength, and the kick's charge gauge.
void buildCounters(TableBuild& b) {
    GameObject& canvas = b.s.createObject("IndicatorCanvas");
    canvas.addComponent<engine::Canvas>();
    auto& show = canvas.addComponent<miru::ShowStatus>();
    show.prefs = b.context.store;
    b.parts.use->sStatus = &show;
    b.parts.items->sStatus = &show;
    b.parts.canvas = &canvas;
    b.parts.show = &show;

    b.coinBG = &image(canvas, "CoinCountBG", {0, 1}, zone::kCoinCounter, {200, 70}, "coinBG", {0, 0, 0, 0.45f}).gameObject();
    image(*b.coinBG, "Icon", {0, 0.5f}, {35, 0}, {50, 50}, "coin");
    show.coinCount = &text(*b.coinBG, "CoinCount", {0.5f, 0.5f}, {25, 0}, {140, 60}, 38);
    // Under the coin counter: the table's rate on a high-rate table, and the
    // time to the next coin while the purse refills.
    GameObject& coinLine = element(canvas, "CoinCounterLine", {0, 1}, zone::kCoinLine, {200, 26});
    if (b.rate > 1) {
        engine::Text& r = text(coinLine, "CoinRate", {0, 0.5f}, {30, 0}, {60, 26}, 18, "×" + std::to_string(b.rate));
        r.color = {1.0f, 0.85f, 0.3f, 1};
    }
    b.nextCoin = &text(coinLine, "NextCoinTime", {1, 0.5f}, {-50, 0}, {100, 26}, 18);
    b.nextCoin->gameObject().setActive(false);
    b.stoneBG = &image(canvas, "StoneBG", {0, 1}, zone::kStoneCounter, {200, 64}, "stoneBG", {0, 0, 0, 0.45f}).gameObject();
    image(*b.stoneBG, "Icon", {0, 0.5f}, {35, 0}, {50, 50}, "stone");
    show.stoneCount = &text(*b.stoneBG, "StoneCount", {0.5f, 0.5f}, {25, 0}, {140, 60}, 36);
    b.hpGage = &image(canvas, "HPGage", {0, 1}, zone::kHpGauge, {200, 36}, "", {0, 0, 0, 0.6f}).gameObject();
    for (bool red : {true, false}) {
        engine::Image& g = image(*b.hpGage, red ? "RedHP" : "GreenHP", {0.5f, 0.5f}, {0, 0}, {192, 28}, "",
                                 red ? Color{0.9f, 0.15f, 0.1f, 1} : Color{0.3f, 0.85f, 0.35f, 1});
        g.type = engine::ImageType::Filled;
        g.fillMethod = engine::FillMethod::Horizontal;
        (red ? show.redHP : show.greenHP) = &g;
    }
    show.HP = &text(*b.hpGage, "HP", {0.5f, 0.5f}, {0, 0}, {190, 34}, 22);
    b.gageBG = &element(canvas, "GageBG", {0, 0}, zone::kKickGauge, {200, 120});
    show.kickPower = &element(*b.gageBG, "KickPower", {0.5f, 0.5f}, {0, -25}, {200, 50});
    text(*show.kickPower, "Text", {0.5f, 0.5f}, {0, 0}, {200, 50}, 30);
    b.parts.cpm->kickPowerEnchant = &text(*b.gageBG, "KickPowerEnchant", {1, 0.5f}, {60, -25}, {90, 44}, 28).gameObject();
    // The calendar plate's press area: the controls keep it over the plate.
    b.parts.calendarPlate = &element(canvas, miru::CalendarRulePanel::objectName, {0.5f, 0.5f}, {0, 0}, {100, 100});
}

// --- the bottom row: the kick, bridge, push and item buttons
void buildActionButtons(TableBuild& b) {
    TableParts& p = b.parts;
    GameObject& kickBase = element(*p.canvas, "KickBase", {0.5f, 0}, {0, 0}, {720, 1});
    p.kickBase = &kickBase;
    p.kickButton = &button(kickBase, "KickButton", zone::kKickButton, b.ja ? "キック" : "Kick");
    p.show->kickButton = p.kickButton->gameObject().getComponent<engine::Image>();
    // While the kick charges, its percentage shows on the button itself, where
    // the other buttons show their stock.
    p.show->kickEnergy = &element(p.kickButton->gameObject(), "KickEnergy", {0.5f, 0.5f}, {0, -25}, {150, 44});
    text(*p.show->kickEnergy, "Text", {0.5f, 0.5f}, {0, 0}, {150, 44}, 30);
    p.bridgeButton = &button(kickBase, "BridgeButton", zone::kBridgeButton, b.ja ? "ブリッジ" : "Bridge");
    p.show->bridgeStock = &text(p.bridgeButton->gameObject(), "BridgeStock", {0.5f, 0.5f}, {0, -25}, {150, 44}, 30);
    p.pushButton = &button(kickBase, "PushButton", zone::kPushButton, b.ja ? "プッシュ" : "Push");
    p.show->pushStock = &text(p.pushButton->gameObject(), "PushStock", {0.5f, 0.5f}, {0, -25}, {150, 44}, 30);
    p.itemButton = &button(kickBase, "ItemButton", zone::kItemButton, b.ja ? "アイテム" : "Items");
}

// --- the way home and the music under the counters, the shop on the right
void buildSideButtons(TableBuild& b) {
    TableParts& p = b.parts;
    GameObject& canvas = *p.canvas;
    p.homeButton = &kit::labelledButton(canvas, "HomeButton", {0, 1}, zone::kHomeButton, {110, 64},
                                        {0.2f, 0.45f, 0.8f, 1}, b.ja ? "ホーム" : "Home", 26);
    // The music selector: one button per table track.
    GameObject& musicPanel = element(canvas, "MusicButton", {0, 1}, zone::kMusicButtons, {110, 64});
    auto& music = musicPanel.addComponent<miru::MusicButton>();
    music.audioSource = b.sounds.make(engine::AudioMixer::Music);
    for (int i = 0; i < 2; ++i) {
        const std::string name = "Track" + std::to_string(i + 1);
        engine::Button& track = kit::labelledButton(musicPanel, name.c_str(), {0.5f, 0.5f}, {i == 0 ? -28.0f : 28.0f, 0},
                                                    {52, 64}, Color::white(), "♪" + std::to_string(i + 1), 26);
        track.onClick.AddListener([&music, i] { music.OnMusicChange(i); });
        music.musicButton.push_back(track.gameObject().getComponent<engine::Image>());
        music.music.push_back(b.sounds.clip(i == 0 ? "music0" : "music1"));
    }
    music.reachBGM = b.sounds.clip("reachBGM");
    music.atariBGM = b.sounds.clip("atariBGM");
    p.music = &music;
    p.musicPanel = &musicPanel;
    p.shopButton = &kit::labelledButton(canvas, "Shop", {1, 1}, zone::kShopButton, {110, 64},
                                        {0.85f, 0.55f, 0.15f, 1}, b.ja ? "ショップ" : "Shop", 24);
}

// --- the shot-power lamps over the buttons
void buildShotLamps(TableBuild& b) {
    b.lamps = &element(*b.parts.canvas, "ShotPower", {0.5f, 0}, zone::kShotLamps, {200, 30});
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Lamp" + std::to_string(i);
        b.lampIcons.push_back(&image(*b.lamps, name.c_str(), {0.5f, 0.5f}, {-72.0f + 36.0f * static_cast<float>(i), 0},
                                     {26, 26}, "lamp", {1.0f, 0.85f, 0.3f, 1})
                                   .gameObject());
    }
}

// --- the streak caption with "New record!", the big-win total and the count-up
void buildStreak(TableBuild& b) {
    TableParts& p = b.parts;
    GameObject& canvas = *p.canvas;
    GameObject& streak = element(canvas, "TotalCoinGet", {0.5f, 0.5f}, zone::kStreak, {420, 120});
    streak.addComponent<engine::CanvasGroup>();
    auto& total = streak.addComponent<miru::TotalCoinGet>();
    total.coin = &image(streak, "Coin", {0.5f, 0.5f}, {-160, 0}, {70, 70}, "coin");
    total.text = &text(streak, "Text", {0.5f, 0.5f}, {40, 0}, {320, 118}, miru::TotalCoinGet::restFontSize, "+0");
    total.text->color = miru::TotalCoinGet::restColor;
    total.newRecord = &image(streak, "NewRecord", {0.5f, 0.5f}, zone::kNewRecordOverStreak, {260, 50}, "newRecord");
    text(total.newRecord->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {260, 50}, 30, b.ja ? "新記録！" : "New record!");
    total.us = p.use;
    total.pct = p.talk;
    total.nekoAniMa = p.neko;
    b.streak = &streak;
    b.total = &total;
    engine::Text& atariTotal = text(canvas, "AtariNowTotalCount", {0.5f, 0.5f}, zone::kBigWinTotal, {400, 72}, 48, "+0");
    auto& wave = atariTotal.gameObject().addComponent<miru::AtariTotalAnimation>();
    wave.text = &atariTotal;
    wave.distanceMove = 8;
    wave.animationSpeed = 6;
    wave.skip = 0.6f;
    atariTotal.gameObject().setActive(false);  // shown by the slot in its big-win mode
    b.atariTotal = &atariTotal;

    auto& countUp = b.s.createObject("CoinCountUpManager").addComponent<miru::CoinCountUpManager>();
    countUp.coinText = p.show->coinCount;
    countUp.nam = p.neko;
    countUp.pct = p.talk;
    countUp.seSource = b.sounds.make();
    countUp.coinSE = b.sounds.clip("coinSE");
    p.countUp = &countUp;
}

// --- the coin pop-ups: a layer scaled down so that the pop-ups' own lengths
// (they start 2500 below its middle) fit the screen.
void buildCoinPopups(TableBuild& b) {
    GameObject& popupLayer = b.parts.canvas->createChild("CoinGetParent");
    popupLayer.addComponent<engine::UIRect>().stretchToParent();
    popupLayer.transform().setLocalScale({0.2f, 0.2f, 1});
    engine::Text& popupText = text(popupLayer, "CoinGetTemplate", {0.5f, 0.5f}, {0, 0}, {600, 140}, 110, "+1");
    popupText.color = {1, 1, 1, 1};
    popupText.outlineWidth = 10;
    popupText.gameObject().setActive(false);
    b.popupPool = &engine::PoolManager::create(b.s, kPopupPoolName);
    b.opening.popupPool = b.popupPool;
    b.opening.popupTemplate = &popupText.gameObject();
    b.popupLayer = &popupLayer;
    b.popupText = &popupText;
}

// --- the item-get panel: a dimmed screen with the item, its name and stars
void buildItemGetPanel(TableBuild& b) {
    engine::Image& gray = image(*b.parts.canvas, "GrayPanel", {0.5f, 0.5f}, {0, 0}, {0, 0}, "", {0, 0, 0, 0.5f});
    gray.gameObject().getComponent<engine::UIRect>()->stretchToParent();
    gray.raycastTarget = true;
    GameObject& getItem = image(gray.gameObject(), "GetItem", {0.5f, 0.5f}, zone::kItemGet, {300, 300}, "").gameObject();
    auto& getItemAnimator = getItem.addComponent<engine::AnimatorComponent>(b.assets.itemGet);
    getItemAnimator.SetUpdateMode(engine::AnimatorUpdateMode::Unscaled);
    getItem.addComponent<miru::GetItemMotion>().grayPanel = &gray;
    b.itemName = &text(gray.gameObject(), "ItemText", {0.5f, 0.5f}, zone::kItemName, {640, 70}, 44);
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Star" + std::to_string(i + 1);
        b.stars[static_cast<size_t>(i)] =
            &image(gray.gameObject(), name.c_str(), {0.5f, 0.5f},
                   {-135.0f + 90.0f * static_cast<float>(i), zone::kItemStarsY}, {70, 70}, "star", {1.0f, 0.85f, 0.2f, 1})
                 .gameObject();
    }
    gray.gameObject().setActive(false);
    b.gray = &gray;
    b.getItem = &getItem;
}

// --- the calendar and the offering box it widens
void buildCalendar(TableBuild& b) {
    TableParts& p = b.parts;
    miru::CalendarParts calendarParts;
    calendarParts.kickButton = p.kickButton;
    if (b.setup.highRate) {
        calendarParts.bridgeButton = &p.bridgeButton->gameObject();
        calendarParts.pushButton = &p.pushButton->gameObject();
        calendarParts.itemButton = &p.itemButton->gameObject();
    }
    calendarParts.aSource = b.sounds.make();
    calendarParts.clips = b.sounds.clips();
    miru::RokuyoSystem& rokuyo = miru::CalendarBuilder::Build(b.s, calendarParts);
    // On the beam's front, left of the offering box's sway: clear of the
    // counters and the buttons at every screen shape.
    rokuyo.transform().setLocalPosition({-2.1f, kTop + 2.05f, 12.3f});
    rokuyo.transform().setLocalScale({1.3f, 1.65f, 1});
    // The box hangs from a holder that gives it its height and depth; the
    // calendar only ever changes its width.
    GameObject& boxHolder = object(b.s, nullptr, "SaisenbakoHolder", kOfferingBoxAt);
    boxHolder.transform().setLocalScale(kOfferingBoxScale);
    GameObject& offeringBox = rokuyo.saisenbakoTransform->gameObject();
    offeringBox.setParent(&boxHolder);
    offeringBox.transform().setLocalPosition({});
    rokuyo.saisenCollider->size.y = rokuyo.saisenCollider->size.z = 1;
    p.rokuyo = &rokuyo;
    b.offeringBox = &offeringBox;
}

// --- the table's settings and the slot's controller
void buildSlotController(TableBuild& b) {
    auto& pts = b.s.createObject("PlayTableSettings").addComponent<miru::PlayTableSettings>();
    pts.coinRate = b.rate;
    pts.isRoulette = true;
    pts.ooatariTime = kBigWinSeconds;
    pts.rouletteProbability = kRouletteProbability;
    auto& slot = b.s.createObject(miru::SlotController::objectName).addComponent<miru::SlotController>();
    slot.pts = &pts;
    b.parts.countUp->sc = &slot;
    b.parts.pts = &pts;
    b.parts.slot = &slot;
}

// --- the pusher plate, its push bar and the slot pocket on its top
void buildPusher(TableBuild& b) {
    engine::Scene& s = b.s;
    GameObject& plate = object(s, nullptr, miru::Shooter::pusherName,
                               {0, kTop + kPusherGap + kPusherHeight / 2, kPusherFrontZ + kPusherDepth / 2});
    kinematic(plate);
    box(plate, {kTableWidth - 0.04f, kPusherHeight, kPusherDepth}, kPusherFriction);
    mesh(plate, PrimitiveShape::Box, {kTableWidth - 0.04f, kPusherHeight, kPusherDepth}, b.looks.steel);
    plate.addComponent<miru::Pusher>();
    GameObject& pushBar = object(s, &plate, "PushBar", {0, -0.2f, kPushBarRestZ});
    kinematic(pushBar);
    box(pushBar, {kTableWidth - 0.1f, 0.5f, 1.0f}, kPusherFriction);
    mesh(pushBar, PrimitiveShape::Box, {kTableWidth - 0.1f, 0.5f, 1.0f}, pictured("PushBar", "pusher", 0.6f));
    b.pushBar = &pushBar;
    b.pushAnimator = &pushBar.addComponent<engine::AnimatorComponent>(b.assets.pushPlate);
    GameObject& slotPocket =
        trigger(s, &plate, "SlotPocket", {0, kPusherHeight / 2 + 0.145f, -kPusherDepth / 2 + 0.45f},
                {kSlotPocketSize.x, 0.25f, kSlotPocketSize.y});
    mesh(slotPocket, PrimitiveShape::Box, {kSlotPocketSize.x, 0.01f, kSlotPocketSize.y}, b.looks.black, {},
         {0, -0.14f, 0});
    b.slotPocket = &slotPocket;
}

// --- the bridge's rails, the lanterns and the straw rope, and the machine's
// animation manager that moves them
void buildRailsAndLanterns(TableBuild& b) {
    engine::Scene& s = b.s;
    miru::NekoAnimationManager& neko = *b.parts.neko;
    GameObject& rankan = s.createObject("Rankan");
    auto& rankanAnimator = rankan.addComponent<engine::AnimatorComponent>(b.assets.rankan);
    std::vector<engine::Transform*> rails;
    for (float side : {-1.0f, 1.0f}) {
        GameObject& rail =
            object(s, &rankan, side < 0 ? "RankanL" : "RankanR",
                   {side * (kFrontWidth / 2 + kWallThickness / 2), kRailDownY, kRailFrontZ + kRailLength / 2});
        kinematic(rail);
        box(rail, {kWallThickness, 0.6f, kRailLength}, kTableFriction);
        mesh(rail, PrimitiveShape::Box, {kWallThickness, 0.6f, kRailLength}, b.looks.gold);
        rails.push_back(&rail.transform());
    }
    std::array<engine::AnimatorComponent*, 2> lanterns{};
    std::array<Material*, 2> lanternGlow{};
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        GameObject& lantern = object(s, nullptr, i == 0 ? "ChochinL" : "ChochinR", {side * 3.3f, kTop + 4.3f, 14.6f});
        lanterns[static_cast<size_t>(i)] = &lantern.addComponent<engine::AnimatorComponent>(b.assets.chochin);
        lanternGlow[static_cast<size_t>(i)] =
            &mesh(lantern, PrimitiveShape::Sphere, {1.0f, 1.3f, 1.0f}, material("Lantern", {0.95f, 0.22f, 0.14f, 1}, 0.1f))
                 .material();
        mesh(lantern, PrimitiveShape::Cylinder, {0.55f, 0.06f, 0.55f}, b.looks.black, {}, {0, 0.65f, 0});
        mesh(lantern, PrimitiveShape::Cylinder, {0.55f, 0.06f, 0.55f}, b.looks.black, {}, {0, -0.65f, 0});
        hung(lantern, {{0, 0.65f, 0}});
        neko.tyotinRoot.push_back(lantern.getComponent<engine::Rigidbody>());
    }
    // The straw rope over the back of the table, held at both ends.
    GameObject& rope = object(s, nullptr, "Shimenawa", {0, kTop + 3.0f, 13.9f});
    mesh(rope, PrimitiveShape::Cylinder, {0.36f, kRopeHalfLength, 0.36f}, material("Shimenawa", {0.86f, 0.74f, 0.45f, 1}, 0.0f),
         {0, 0, 90});
    for (float side : {-1.0f, 1.0f})
        mesh(rope, PrimitiveShape::Box, {0.3f, 0.55f, 0.05f}, material("Shide", {0.98f, 0.97f, 0.93f, 1}, 0.0f), {},
             {side * 1.2f, -0.45f, -0.2f});
    hung(rope, {{-kRopeHalfLength, 0, 0}, {kRopeHalfLength, 0, 0}});
    neko.shimenawa = rope.getComponent<engine::Rigidbody>();
    auto& cmam = s.createObject("CoinMachineAnimationManager").addComponent<miru::CoinMachineAnimationManager>();
    cmam.rankan = &rankanAnimator;
    cmam.pusher = b.pushAnimator;
    cmam.chochinFlushL = lanterns[0];
    cmam.chochinFlushR = lanterns[1];
    cmam.chochinMatL = lanternGlow[0];
    cmam.chochinMatR = lanternGlow[1];
    cmam.rankanRails = rails;
    cmam.rankanDownY = kRailDownY;
    cmam.rankanUpY = kRailUpY;
    cmam.pushBar = &b.pushBar->transform();
    cmam.pushRestZ = kPushBarRestZ;
    cmam.pushReach = kPushBarReach;
    cmam.aSource = b.sounds.make();
    cmam.bridgeSE = b.sounds.clip("bridgeSE");
    cmam.pushSE = b.sounds.clip("pushSE");
    b.parts.cmam = &cmam;
}

// --- the purse, the stone award, the lucky chance
void buildPurseAndAwards(TableBuild& b) {
    TableParts& p = b.parts;
    auto& purse = b.s.createObject("CandyHolder").addComponent<miru::CandyHolder>();
    purse.useStatus = p.use;
    purse.DefaultCandyAmount = 30;
    purse.RecoverySecounds = 60;
    purse.nextCoinText = b.nextCoin;
    auto& stones = b.s.createObject("StoneGetManager").addComponent<miru::StoneGetManager>();
    stones.useStatus = p.use;
    stones.pct = p.talk;
    stones.soundSource = b.sounds.make();
    stones.stoneGetSE = b.sounds.clip("stoneGetSE");
    p.purse = &purse;
    p.stones = &stones;
    p.lucky = &b.s.createObject("LuckyChance").addComponent<miru::LuckyChance>();
}

// The burst where a piece enters a pocket.
engine::ParticleSystem& entryBurst(engine::Scene& s) {
    GameObject& effectObject = object(s, nullptr, "SlotEntryEffect", {});
    auto& entryEffect = effectObject.addComponent<engine::ParticleSystem>();
    entryEffect.playOnAwake = false;
    entryEffect.looping = false;
    entryEffect.rateOverTime = 0;
    entryEffect.startLifetime = {0.4f, 0.8f};
    entryEffect.startSpeed = {1.5f, 3.0f};
    entryEffect.startSize = {0.15f, 0.3f};
    entryEffect.startColor = engine::MinMaxColor{Color{1, 0.9f, 0.4f, 1}, Color{1, 0.5f, 0.2f, 1}};
    entryEffect.colorOverLifetimeEnd = {1, 1, 1, 0};
    entryEffect.simulationSpace = engine::ParticleSpace::World;
    entryEffect.shape = engine::ParticleShape::Cone;
    entryEffect.coneAngle = 30;
    entryEffect.shapeRadius = 0.2f;
    entryEffect.setMaxParticles(120);
    entryEffect.setSharedMaterial(std::make_shared<Material>("Sparkle", "Particles/Additive"));
    return entryEffect;
}

// Makes `o` a collector: what falls in pays `reward` coins a piece, and the
// slot pocket's pieces also feed the slot.
miru::CandyDestroer& collector(TableBuild& b, GameObject& o, int reward, bool isSlotPocket) {
    const TableParts& p = b.parts;
    SoundSources& sounds = b.sounds;
    auto& cd = o.addComponent<miru::CandyDestroer>();
    cd.reward = reward;
    cd.isRoulette = isSlotPocket;
    cd.effect = b.entryEffect;
    cd.effectRotation = Quat::euler({-90, 0, 0});  // the burst rises
    cd.candyHolder = p.purse;
    cd.sc = p.slot;
    cd.im = p.items;
    cd.lc = p.lucky;
    cd.sgm = p.stones;
    cd.pct = p.talk;
    cd.nekoAniMa = p.neko;
    cd.cpm = p.cpm;
    cd.pool = p.pool;
    cd.itemGetSE = sounds.clip("itemGetSE");
    cd.rouletteSE = sounds.clip("rouletteSE");
    cd.coinGetSE = sounds.clip("coinGetSE");
    cd.ballGetSE = sounds.clip("ballGetSE");
    cd.getSound = sounds.make();
    cd.getItemAudioSource = b.fanfare;
    cd.grayPanel = b.gray;
    cd.GetItem = b.getItem;
    cd.itemText = b.itemName;
    cd.stars = b.stars;
    cd.coinGetTemplate = &b.popupText->gameObject();
    cd.coinGetParent = b.popupLayer;
    cd.popupPool = b.popupPool;
    cd.coinCount = &p.show->coinCount->gameObject();
    cd.coinGetSumObject = b.streak;
    cd.totalCoinGet = b.total;
    cd.atariNowTotalCountText = b.atariTotal;
    return cd;
}

// --- the collectors: the front drop, the gutters, the slot pocket, the box
void buildCollectors(TableBuild& b) {
    engine::Scene& s = b.s;
    b.entryEffect = &entryBurst(s);
    b.fanfare = b.sounds.make();
    if (b.fanfare) b.fanfare->setClip(b.sounds.clip("fanfareSE"));
    // Under the front edge, deep enough towards the player to catch a coin
    // that slides off fast (one that missed it fell on for ever, a body more
    // in the world and a coin lost).
    constexpr float dropFar = kTableFrontZ - 6.2f, dropNear = kTableFrontZ - 0.2f;
    collector(b, trigger(s, nullptr, "FrontDrop", {0, kTop - 1.5f, (dropFar + dropNear) / 2},
                         {kFrontWidth, 1.5f, dropNear - dropFar}),
              b.rate, false);
    // The gutters run under the open sides, from beside the front drop out
    // past the table's full width and back to the walls.
    constexpr float gutterIn = kFrontWidth / 2, gutterOut = kTableWidth / 2 + 2.5f;
    constexpr float gutterBack = kSideWallStartZ + 0.5f;
    const Vec3 gutterSize{gutterOut - gutterIn, 1.5f, gutterBack - dropFar};
    const float gutterX = (gutterIn + gutterOut) / 2, gutterZ = (dropFar + gutterBack) / 2;
    collector(b, trigger(s, nullptr, "LeftGutter", {-gutterX, kTop - 1.5f, gutterZ}, gutterSize), 0, false);
    collector(b, trigger(s, nullptr, "RightGutter", {gutterX, kTop - 1.5f, gutterZ}, gutterSize), 0, false);
    // The slot pocket pays like the front drop; what falls in also feeds the slot.
    // Whatever leaves the table another way is lost, not left falling for ever.
    collector(b, trigger(s, nullptr, "Floor", {0, kTop - 8, 6}, {60, 2, 60}), 0, false);
    collector(b, *b.slotPocket, b.rate, true);
    collector(b, *b.offeringBox, b.rate, false);
}

// --- the shooter
void buildShooter(TableBuild& b) {
    TableParts& p = b.parts;
    GameObject& shooterObject = object(b.s, nullptr, "Shooter", {0, kTop + kShotHeight, kShotZ});
    shooterObject.transform().setEulerAngles({0, 180, 0});  // shoots towards the player
    auto& shooter = shooterObject.addComponent<miru::Shooter>();
    shooter.useStatus = p.use;
    shooter.sc = p.slot;
    shooter.rokuyoSystem = p.rokuyo;
    shooter.candyHolder = p.purse;
    shooter.cpm = p.cpm;
    shooter.pool = p.pool;
    shooter.spawnPool = p.spawnPool;
    shooter.coinTemplate = b.coins[0];
    shooter.coinTemplate2 = b.coins[1];
    shooter.coinTemplate5 = b.coins[2];
    shooter.capsuleTemplate = b.capsule;
    shooter.shotSound = b.sounds.make();
    shooter.shotSE = b.sounds.clip("shotSE");
    shooter.icons = b.lampIcons;
    shooter.coinCounter = b.coinBG;
    shooter.powerLamps = b.lamps;
    shooter.refuseSE = b.sounds.clip("buttonSE");
    shooter.baseWidth = kTableWidth - 1.0f;
    shooter.shotTorque = 5.0f;
    p.shooter = &shooter;
}

// --- the slot's payout points, its gates and their effects, and the slot's
// wiring to what it pays out and shows
void buildSlot(TableBuild& b) {
    engine::Scene& s = b.s;
    TableParts& p = b.parts;
    miru::SlotController& slot = *p.slot;
    // In front of the offering box, which would catch the bonus coins as they fall.
    GameObject& bonusPoint = object(s, nullptr, "CoinBonusPoint", {0, kTop + 3.0f, kPusherFrontZ + 1.0f});
    object(s, nullptr, "BonusPoint", {0, kTop + 2.5f, kPusherFrontZ + 2.0f});
    // Each gate is a red leaf hinged at its outer edge; it swings outwards,
    // away from the slot, as its animator opens it. The two flank the point
    // the items come out at, between the calendar and Miru.
    for (float side : {-1.0f, 1.0f}) {
        GameObject& point = object(s, nullptr, side < 0 ? "HidarimonPoint" : "MigimonPoint",
                                   {side * 1.05f, kTop + 2.0f, kPusherFrontZ + 2.5f});
        point.addComponent<engine::AnimatorComponent>(b.assets.gate);
        GameObject& hinge = object(s, &point, "Hinge", {side * kGateHalfWidth, 0, 0});
        mesh(hinge, PrimitiveShape::Box, {kGateHalfWidth * 2, 0.7f, 0.06f}, material("Gate", {0.78f, 0.12f, 0.1f, 1}, 0.3f),
             {}, {-side * kGateHalfWidth, 0, 0});
        auto& pose = point.addComponent<miru::GatePose>();
        pose.leaf = &hinge.transform();
        pose.openAngle = side * 75.0f;
    }
    for (const char* effect : {"OatariCharacter", "sakura_alpha", "ReachEffect"}) {
        auto& ps = s.createObject(effect).addComponent<engine::ParticleSystem>();
        ps.playOnAwake = false;
        ps.looping = false;
        ps.duration = 2.0f;
    }
    GameObject& redBall = ballTemplate(*b.templates, "Akadama", "LuckyBall", 0.35f, "ball_red").gameObject();
    auto& gate = s.createObject("ItemFromGate").addComponent<miru::ItemFromGate>();
    gate.capsuleTemplate_Normal = b.capsule;
    gate.capsuleTemplate_Rare = b.rareCapsule;
    gate.capsuleTemplate_SuperRare = b.superCapsule;
    gate.stoneTemplate = b.stone;
    gate.pool = p.pool;
    gate.spawnPool = p.spawnPool;
    slot.useStatus = p.use;
    slot.nekoAni = p.neko;
    slot.pmt = p.talk;
    slot.mvc = p.voice;
    slot.cpm = p.cpm;
    slot.cmam = p.cmam;
    slot.itemFromGate = &gate;
    slot.pool = p.pool;
    slot.spawnPool = p.spawnPool;
    slot.coinBonusPoint = &bonusPoint;
    slot.coinBonus = b.coins[0];
    slot.coinBonus2 = b.coins[1];
    slot.akadamaObj = &redBall;
    auto& seManager = s.createObject("SEManager").addComponent<miru::SEManager>();
    seManager.aSource = b.sounds.make();
    if (b.sounds.clips()) seManager.TakeClips(*b.sounds.clips());
    slot.seManager = &seManager;
    slot.musicButton = p.music;
    slot.seSource = b.sounds.make();
    slot.clips = b.sounds.clips();
    const SlotDisplay slotDisplay = buildSlotDisplay(s, *p.canvas, slot, b.sounds);
    b.slotMask = slotDisplay.slotMask;
    slot.bg = b.slotMask->getComponent<engine::Image>();
    slot.atariNowTotalCountText = b.atariTotal;
    // Over the reel window's top edge, clear of it at every screen shape.
    buildStockLanterns(s, slot, 0, kTop + 6.0f, 14.45f, miru::SlotController::maxStock);
}

// --- the slot's captions (what a spin won, the reach, the big-win timer and
// total after it), the roulette-sure marker and the roulette
void buildSlotCaptions(TableBuild& b) {
    TableParts& p = b.parts;
    GameObject& canvas = *p.canvas;
    miru::SlotController& slot = *p.slot;
    engine::Text& bonusCaption = text(canvas, "SlotBonusText", {0.5f, 0.5f}, zone::kSlotBonusCaption, {640, 90}, 56);
    bonusCaption.color = {1.0f, 0.86f, 0.2f, 1};
    slot.slotBonusText = &bonusCaption;
    slot.slotBonusTextObj = &bonusCaption.gameObject();
    slot.bonusGlowMaterial = &bonusCaption.material();
    bonusCaption.gameObject().setActive(false);
    engine::Text& reachCaption =
        text(canvas, "ReachText", {0.5f, 0.5f}, zone::kReachCaption, {640, 90}, 60, b.ja ? "リーチ!" : "Reach!");
    reachCaption.color = {1.0f, 0.3f, 0.3f, 1};
    slot.reachTextObj = &reachCaption.gameObject();
    slot.reachTextMaterial = &reachCaption.material();
    reachCaption.gameObject().setActive(false);
    // The roulette-sure marker with its count (from two), and the roulette's
    // panel while a roulette runs.
    engine::Image& sure = image(canvas, "RouletteKakutei", {1, 1}, zone::kRouletteSure, {120, 56}, "", {0.85f, 0.1f, 0.45f, 0.9f});
    text(sure.gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {120, 52}, 17, b.ja ? "ルーレット\n確定" : "Roulette\nsure");
    slot.rouletteKakuteiMarker = &sure.gameObject();
    engine::Text& sureCount = text(canvas, "RouletteKakuteiCount", {1, 1}, zone::kRouletteSureCount, {120, 36}, 28);
    slot.rouletteKakuteiCount = &sureCount;
    slot.rouletteKakuteiCountObj = &sureCount.gameObject();
    RouletteSetup rouletteSetup;
    rouletteSetup.canvas = &canvas;
    rouletteSetup.sounds = &b.sounds;
    rouletteSetup.countUp = p.countUp;
    rouletteSetup.pts = p.pts;
    rouletteSetup.neko = p.neko;
    rouletteSetup.slot = &slot;
    p.roulette = &buildRoulette(b.s, rouletteSetup);
    engine::Text& timer = text(canvas, "Atarityu", {0.5f, 0.5f}, zone::kBigWinTimer, {400, 70}, 44);
    slot.atarityuText = &timer;
    slot.atarityu = &timer.gameObject();
    timer.gameObject().setActive(false);
    engine::Text& afterTotal = text(canvas, "AtariAfterCanvas", {0.5f, 0.5f}, zone::kBigWinAfterTotal, {640, 90}, 52);
    slot.atariAfterTotalText = &afterTotal;
    slot.AtariAfterCanvas = &afterTotal.gameObject();
    afterTotal.gameObject().setActive(false);
}

// --- the welcome check and the apology gift (none issued yet)
void buildContinuity(TableBuild& b) {
    TableParts& p = b.parts;
    miru::ResumeParts resumeParts;
    resumeParts.useStatus = p.use;
    resumeParts.nam = p.neko;
    resumeParts.itemManager = p.items;
    resumeParts.prefs = b.context.store;
    resumeParts.aSource = b.sounds.make();
    resumeParts.clips = b.sounds.clips();
    resumeParts.setCanShoot = [](bool on) { miru::Shooter::canShoot = on; };
    p.resume = b.opening.resume = &miru::ContinuityBuilder::BuildResume(b.s, resumeParts);
    miru::SorryParts sorryParts;
    sorryParts.us = p.use;
    sorryParts.prefs = b.context.store;
    sorryParts.pushSource = b.sounds.make();
    sorryParts.clips = b.sounds.clips();
    sorryParts.stoneNum = b.assets.sorryStones;
    sorryParts.sorrySaveString = b.assets.sorryKey;
    miru::ContinuityBuilder::BuildSorry(b.s, sorryParts);
}

// --- the indicators wait off screen until Miru's entry ends
void buildIndicators(TableBuild& b) {
    TableParts& p = b.parts;
    auto& indicators = p.canvas->addComponent<miru::IndicatorAnimation>();
    indicators.coinCount = b.coinBG;
    indicators.stoneCount = b.stoneBG;
    indicators.ballGage = b.gageBG;
    indicators.homeButton = &p.homeButton->gameObject();
    indicators.musicButton = p.musicPanel;
    indicators.HPGage = b.hpGage;
    indicators.itemButton = &p.itemButton->gameObject();
    indicators.kickButton = &p.kickButton->gameObject();
    indicators.bridgeButton = &p.bridgeButton->gameObject();
    indicators.pushButton = &p.pushButton->gameObject();
    indicators.shopIcon = &p.shopButton->gameObject();
    indicators.slot = b.slotMask;
    p.indicators = &indicators;
}

// --- Miru on the table, the buttons' squash, and the further parts: the
// controls and dialogs, the lucky chance
void buildMiruAndControls(TableBuild& b) {
    engine::Scene& s = b.s;
    TableParts& p = b.parts;
    p.seat = &object(s, nullptr, "MiruSeat", {0, kTop + 6.1f, 16.8f});
    // The buttons' squash and the talk balloon's pop-in, on real time (a
    // button may pause the table as it is pressed).
    const TableAssets& assets = b.assets;
    auto puni = [&assets](GameObject& o, std::array<miru::PuniScale::Motion, 2> motions) {
        o.addComponent<engine::AnimatorComponent>(assets.buttonPuni).SetUpdateMode(engine::AnimatorUpdateMode::Unscaled);
        o.addComponent<miru::PuniScale>().motions = motions;
    };
    for (engine::Button* button : {p.kickButton, p.bridgeButton, p.pushButton})
        puni(button->gameObject(), {{{"SkillButtonPuni", miru::PuniScale::Curve::Squash}}});
    puni(p.homeButton->gameObject(), {{{"ButtonPuni", miru::PuniScale::Curve::Squash}}});
    buildMiruOnTable(s, p);
    // The roulette's screen dims the whole table, her balloons included, so
    // its caption stays readable while she talks: it moves over them.
    if (p.roulette) {
        GameObject& roulette = p.roulette->gameObject();
        roulette.setParent(nullptr);
        roulette.setParent(p.canvas);
    }
    miru::PlayMiruTalk& talk = *p.talk;
    if (talk.fukidashi) {
        auto& talkAnimator = talk.gameObject().addComponent<engine::AnimatorComponent>(assets.miruTalk);
        talkAnimator.SetUpdateMode(engine::AnimatorUpdateMode::Unscaled);
        auto& pop = talk.gameObject().addComponent<miru::PuniScale>();
        pop.target = &talk.fukidashi->transform();
        pop.motions[0] = {"Shrink", miru::PuniScale::Curve::PopIn};
    }
    // A press on her, on the slot window or on a balloon is not a shot.
    p.shooter->miruModel = p.neko->renNeko;
    std::vector<GameObject*> takesPresses{b.slotMask, talk.fukidashi};
    if (auto* touch = s.findComponent<miru::RigHitTest>()) takesPresses.push_back(touch->fukidashi);
    for (GameObject* o : takesPresses)
        if (engine::Image* picture = o ? o->getComponent<engine::Image>() : nullptr) picture->raycastTarget = true;
    buildTableControls(s, p);
    buildLuckyChance(s, p);
}

void buildTable(engine::Scene& s, const TableSetup& setup, const GameContext& context, const TableAssets& assets) {
    TableBuild b(s, setup, context, assets);
    buildCabinet(b);
    buildPieces(b);
    buildStatus(b);
    buildCounters(b);
    buildActionButtons(b);
    buildSideButtons(b);
    buildShotLamps(b);
    buildStreak(b);
    buildCoinPopups(b);
    buildItemGetPanel(b);
    buildCalendar(b);
    buildSlotController(b);
    buildPusher(b);
    buildRailsAndLanterns(b);
    buildPurseAndAwards(b);
    buildCollectors(b);
    buildShooter(b);
    buildSlot(b);
    buildSlotCaptions(b);
    buildContinuity(b);
    buildIndicators(b);
    buildMiruAndControls(b);
}

}  // namespace

void addTableSubsystems(engine::Engine& engine) {
    if (!engine.subsystem<engine::PhysicsWorld>()) engine.addSubsystem<engine::PhysicsWorld>();
    if (!engine.subsystem<engine::PoolManager>()) engine.addSubsystem<engine::PoolManager>();
    if (!engine.subsystem<engine::TweenManager>()) engine.addSubsystem<engine::TweenManager>(engine);
    if (!engine.subsystem<engine::UISystem>()) engine.addSubsystem<engine::UISystem>();
}

void registerTableScenes(engine::Engine& engine, const GameContext& context) {
    std::shared_ptr<const TableAssets> assets = loadAssets(context);
    static constexpr TableSetup kTables[] = {
        {kGameMainScene, 1, false},
        {kGameMainHighScene, 10, true},
    };
    for (const TableSetup& setup : kTables)
        engine.registerScene(setup.sceneName,
                             [setup, context, assets](engine::Scene& s) { buildTable(s, setup, context, *assets); });
}

}  // namespace app
