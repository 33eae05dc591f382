/*
 * Builds a coin pusher table in code and can run it without a window for a text report.
 * Registering the scene makes sure physics and pooling exist; loading it creates the machine, the
 * plate, the coin templates, the pool and the interface, and joins them through one table
 * component. That component spawns coins from taps, the button and a timer, while trigger boxes
 * under the edges hand fallen coins back to it for counting. The build order matters: the table
 * holds references to the plate, pool and sparkles, and the trigger boxes hold one to the table.
 */
#include "app/DemoScene.h"

#include "app/SceneKit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include "audio/VolumeSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoolManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpawnPool.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace app {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;
using engine::PrimitiveShape;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using kit::material;

// The table's measures, as the physics layer's pusher has them.
constexpr float kTableTop = -5.68f;
constexpr float kTableWidth = 8.0f;    // x from -4 to 4
constexpr float kTableLength = 12.0f;  // z from 0 (the front edge, the player's side) to 12
constexpr float kPusherFrontZ = 9.4f;  // at the start
constexpr float kPusherDepth = 5.0f;
constexpr float kPusherHeight = 1.0f;
constexpr float kPusherStep = 0.03f;  // per frame
constexpr float kPusherRange = 1.4f;
constexpr float kCoinRadius = 0.5f;
constexpr float kCoinThickness = 0.12f;
constexpr float kFriction = 0.6f;
constexpr float kPusherFriction = 0.3f;
constexpr float kRestitution = 0.05f;


// Without a parent the object goes to the top of the scene; with one, position, scale and angles
// are relative to that parent. It is only drawn: callers add a collider through solid() where
// coins must touch it.
GameObject& shape(engine::Scene& s, GameObject* parent, const char* name, PrimitiveShape kind, Vec3 position,
                  Vec3 scale, std::shared_ptr<Material> m, Vec3 euler = {}) {
    GameObject& o = parent ? parent->createChild(name) : s.createObject(name);
    o.transform().setLocalPosition(position);
    o.transform().setLocalScale(scale);
    o.transform().setLocalEulerAngles(euler);
    o.addComponent<MeshRenderer>(kind, std::move(m));
    return o;
}

// A box collider filling its object's box.
engine::BoxCollider& solid(GameObject& o, float friction = kFriction) {
    auto& box = o.addComponent<engine::BoxCollider>();
    box.friction = friction;
    box.restitution = kRestitution;
    return box;
}

// The plate: 0.03 units per frame towards the player until 1.4 before its
// start, then back until 1.4 behind it. It is a kinematic body: the physics
// step moves it to the frame's target and pushes what it touches.
class DemoPusher : public engine::Component {
public:
    bool flontOrBack = true;  // true: towards the player (-z)

    // Needs a Rigidbody on the same object, since Update uses body_ without a test; buildDemo adds
    // it before this component. The starting place becomes the middle of the stroke.
    void Start() override {
        body_ = gameObject().getComponent<engine::Rigidbody>();
        start_ = transform().position();
        z_ = start_.z;
    }
    void Update() override {
        if (engine().time().deltaTime <= 0) return;  // paused
        // The limit is tested before the move, so the plate overshoots by part of a step: from the
        // middle, 47 steps of 0.03 reach -1.41, the next frame sees that this is past -1.4, turns
        // and goes to -1.38. The front edge thus swings between about 7.99 and 10.81.
        if (z_ > start_.z + kPusherRange) flontOrBack = true;
        else if (z_ < start_.z - kPusherRange) flontOrBack = false;
        // The target follows the frames, not the physics steps (which come
        // 50 times a second): a frame without a step adds to the next move.
        z_ += flontOrBack ? -kPusherStep : kPusherStep;
        // x and y come from the start, so the plate can move along z only.
        body_->MovePosition({start_.x, start_.y, z_});
    }
    // Uses the target of the latest frame, which the body may not have reached yet. At the start
    // the centre is at 11.9, so the front is at 11.9 - 2.5 = 9.4.
    float frontZ() const { return z_ - kPusherDepth * 0.5f; }

private:
    engine::Rigidbody* body_ = nullptr;
    Vec3 start_;
    float z_ = 0;
};

// A paper lantern that glows and dims.
class DemoLantern : public engine::Component {
public:
    DemoLantern(Color glow, float phase) : glow_(glow), phase_(phase) {}
    void Awake() override { renderer_ = gameObject().getComponent<MeshRenderer>(); }
    void Update() override {
        // The sine keeps k between 0.1 and 1, so the lantern never goes fully dark; one cycle
        // takes about 2.6 seconds. The phase shifts lanterns against one another.
        float k = 0.55f + 0.45f * std::sin(static_cast<float>(engine().time().time) * 2.4f + phase_);
        Material& m = renderer_->material();
        m.EnableKeyword("_EMISSION");
        m.setEmissionColor({glow_.r * k, glow_.g * k, glow_.b * k, 1});
    }

private:
    MeshRenderer* renderer_ = nullptr;
    Color glow_;
    float phase_;
};

// Declared ahead because DemoCoin keeps a pointer to the table; the coin's methods that use it are
// defined after the full class.
class DemoTable;

// On every coin body: a clink when it lands hard on something.
class DemoCoin : public engine::Cloneable<DemoCoin>, public engine::PhysicsListener {
public:
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& c) override;

private:
    DemoTable* table_ = nullptr;
};

// Coins are laid out at the start, dropped by taps and the button, moved by
// the physics world, and taken back to the pool by the drops under the edges.
class DemoTable : public engine::Component {
public:
    DemoTable(DemoOptions options, DemoPusher& pusher, engine::SpawnPool& pool, GameObject* templates[3],
              GameObject& coinParent, engine::ParticleSystem& sparkle, engine::Text* counter)
        : options_(std::move(options)), pusher_(pusher), pool_(pool), coinParent_(coinParent), sparkle_(sparkle),
          counter_(counter) {
        // Copies the pointers, because the array passed in is a local of buildDemo and is gone
        // once the scene is built.
        for (int i = 0; i < 3; ++i) templates_[i] = templates[i];
    }

    // dropped_ leaves out the coins laid out by Start, which call spawn directly, so won and lost
    // together can exceed it. The last number is what the pool has out at this moment.
    DemoStats stats() const { return {dropped_, won_, lost_, static_cast<int>(pool_.spawnedCount())}; }

    // Pulls the place inside the side walls and in front of the plate, so a coin does not appear
    // within either: x stays within 3.4 of the middle, z between 0.8 and the plate's front less
    // 0.6. With the plate fully forward at 7.99, a drop asked for at z 8.5 lands at 7.39. The
    // plate must have started, or its front edge would lie below the lower bound, which std::clamp
    // does not allow.
    void dropCoin(float x, float z) {
        x = std::clamp(x, -kTableWidth * 0.5f + kCoinRadius + 0.1f, kTableWidth * 0.5f - kCoinRadius - 0.1f);
        z = std::clamp(z, kCoinRadius + 0.3f, pusher_.frontZ() - kCoinRadius - 0.1f);
        spawn({x, kTableTop + 1.6f, z});
        ++dropped_;
        play(CoinIn);
    }

    /// A coin fell into a drop: the front one wins it, the gutters lose it.
    void collect(GameObject& coin, bool won) {
        // Read before Despawn, after which the coin belongs to the pool again and its position is
        // no longer ours to rely on.
        Vec3 at = coin.transform().position();
        // A coin the pool does not take back changes neither tally.
        if (!pool_.Despawn(coin)) return;
        if (!won) {
            ++lost_;
            return;
        }
        ++won_;
        // Takes only x from the coin, which is already well below the edge by now; the sparkles
        // rise at table height, where the player sees the coin go over.
        sparkle_.EmitAt({at.x, kTableTop, 0.2f}, 6);
        play(CoinGet);
    }

    void clink() { play(Clink); }

    void Start() override {
        // The starting grid of a fresh table (six columns, five rows), then
        // staggered layers for a crowded one.
        for (int i = 0; i < options_.coins; ++i) {
            Vec3 p;
            if (i < 30) {
                // Fills column by column: coin 7 is in column 1, row 2, at x -2.1 and z 5.32. The
                // last row ends at z 8.12, clear of the plate's front at 9.4. The height leaves
                // 0.005 under the coin, so it starts just free of the table.
                float x = -3.5f, z = 2.52f;  // single-precision sums, as the grid is walked
                for (int c = 0; c < i / 5; ++c) x += 1.4f;
                for (int r = 0; r < i % 5; ++r) z += 1.4f;
                p = {x, kTableTop + kCoinThickness * 0.5f + 0.005f, z};
            } else {
                // Layers of 7 by 7 follow, every other one shifted. Coin 100 gives k 70, layer 1,
                // cell 21: column 0, row 3, so x is -3.025, z is 4.7 and the height 0.36 above the
                // table. Layers are 0.16 apart, more than a coin's 0.12, so they start without
                // overlapping and then settle.
                int k = i - 30, layer = k / 49, cell = k % 49;
                float offset = static_cast<float>(layer % 2) * 0.55f;
                p = {-3.3f + static_cast<float>(cell % 7) * 1.1f + offset * 0.5f,
                     kTableTop + 0.2f + static_cast<float>(layer) * 0.16f,
                     1.0f + static_cast<float>(cell / 7) * 1.05f + offset};
            }
            spawn(p);
        }
        // An interval of 0 or less means that coins come only from the player.
        if (options_.dropInterval > 0) StartCoroutine(DropRegularly());
    }

    void Update() override {
        const engine::Input& in = engine().input();
        if (in.keyDown("escape")) engine().quit();
        if (in.keyDown("space")) dropCoin(engine::Random::Range(-0.5f, 0.5f), 3.0f);
        // A press on the interface is left to it; otherwise pressing the button would also drop a
        // coin on the table behind it.
        if (in.pointerDown() && !engine::UISystem::isPointerOverUI(engine())) dropAtPointer(in.pointerPosition());
        // shownWon_ starts at -1, so the first frame writes the text even for 0 coins; after that
        // it is rebuilt only when the number changes. counter_ is null when the title is hidden.
        if (counter_ && shownWon_ != won_) {
            shownWon_ = won_;
            const bool ja = engine().device().isJapanese();
            counter_->setText((ja ? "獲得コイン " : "Coins won: ") + std::to_string(won_) + (ja ? "枚" : ""));
        }
    }

    // Spreads the coins over time, 10 of them over about a second, so that they do not all appear
    // at once. It is public because the button's listener starts it as a coroutine on this
    // component.
    engine::Routine DropBurst(int count) {
        for (int i = 0; i < count; ++i) {
            dropCoin(engine::Random::Range(-3.0f, 3.0f), engine::Random::Range(4.0f, 7.5f));
            co_await engine::WaitForSeconds{0.1};
        }
    }

private:
    // The order must match kClips in play(), and lastSound_ has one slot for each kind; kSounds
    // must stay last, as it gives the size of both arrays.
    enum Sound { CoinIn, Clink, CoinGet, kSounds };

    engine::Routine DropRegularly() {
        for (;;) {
            // The wait comes first, so the first coin falls one interval after the start.
            co_await engine::WaitForSeconds{options_.dropInterval};
            dropCoin(engine::Random::Range(-3.0f, 3.0f), engine::Random::Range(3.0f, 7.5f));
        }
    }

    void play(Sound sound) {
        static constexpr const char* kClips[kSounds] = {"coinInSE", "clinkSE", "coinGetSE"};
        // Without a playSound callback the table runs silently.
        if (!options_.playSound) return;
        // Many coins land or fall together: one sound of a kind per 80 ms.
        double now = engine().time().unscaledTime;
        // The slots start at -1, so a sound at time 0 still passes: 0 - (-1) is over 0.08. Each
        // kind has its own slot, so a clink does not hold back the sound of a win.
        if (now - lastSound_[sound] < 0.08) return;
        lastSound_[sound] = now;
        options_.playSound(kClips[sound]);
    }

    void spawn(Vec3 p) {
        // The value the shooter's usual day gives: 3 in 50 are 2s, 1 in 50 a 5.
        int roll = engine::Random::Range(0, 50);
        // Index 0 is the plain coin, 1 the 2 and 2 the 5, in the order buildDemo fills the
        // templates. Rolls 0 to 2 pick the 2, roll 3 the 5, and the other 46 the plain coin.
        const GameObject& kind = *templates_[roll < 3 ? 1 : roll == 3 ? 2 : 0];
        pool_.Spawn(kind, p, Quat::euler({0, engine::Random::Range(-20.0f, 20.0f), 0}), &coinParent_);
    }

    // Finds where the ray through the tapped point meets the plane of the table top. Taps that
    // miss the table are ignored, while those on its margins or on the plate are moved to an
    // allowed place by dropCoin.
    void dropAtPointer(Vec2 screen) {
        const engine::Camera* cam = engine::Camera::main(engine());
        if (!cam) return;
        engine::Ray ray = cam->screenPointToRay(screen, engine().screenWidth(), engine().screenHeight());
        // A ray almost level with the table would divide by nearly zero and give a point far away.
        if (std::fabs(ray.direction.y) < 1e-4f) return;
        // From 11 units above the table with direction.y at -0.5, t is -11 / -0.5 = 22. A t of 0
        // or less means the plane is not in front of the camera.
        float t = (kTableTop - ray.origin.y) / ray.direction.y;
        if (t <= 0) return;
        Vec3 hit = ray.at(t);
        if (std::fabs(hit.x) > kTableWidth * 0.5f || hit.z < 0 || hit.z > kTableLength) return;
        dropCoin(hit.x, hit.z);
    }

    DemoOptions options_;
    DemoPusher& pusher_;
    engine::SpawnPool& pool_;
    GameObject* templates_[3] = {};
    GameObject& coinParent_;
    engine::ParticleSystem& sparkle_;
    engine::Text* counter_;
    double lastSound_[kSounds] = {-1, -1, -1};
    int dropped_ = 0, won_ = 0, lost_ = 0, shownWon_ = -1;
};

// Looks the table up rather than being given it, since coins are copies made by the pool. If none
// is found, the coin just stays silent.
void DemoCoin::Awake() { table_ = engine().findComponent<DemoTable>(); }

// Only vertical speed counts, in either direction, so coins sliding against each other under the
// plate's push make no sound.
void DemoCoin::OnCollisionEnter(const engine::Collision& c) {
    if (table_ && std::fabs(c.relativeVelocity.y) > 1.0f) table_->clink();
}

// A drop under an edge of the table: collects the coins that fall in.
class DemoCollector : public engine::Component, public engine::PhysicsListener {
public:
    DemoCollector(DemoTable& table, bool wins) : table_(table), wins_(wins) {}
    void OnTriggerEnter(engine::Collider& other) override {
        // The tag and the collider both sit on the coin's root object, so other.gameObject() is
        // the very object the pool spawned.
        if (other.compareTag("Coin")) table_.collect(other.gameObject(), wins_);
    }

private:
    DemoTable& table_;
    bool wins_;
};

// Fades the interface in over its first second, on unscaled time.
class DemoFadeIn : public engine::Component {
public:
    void Update() override {
        auto* g = gameObject().getComponent<engine::CanvasGroup>();
        if (!g) return;
        // A negative start_ means not yet begun. Counting from the first update keeps loading time
        // out of the fade: 0.2 seconds later alpha is 0.25, and at 0.8 it reaches 1 and stays
        // there.
        if (start_ < 0) start_ = engine().time().unscaledTime;
        g->alpha = std::min(1.0f, static_cast<float>(engine().time().unscaledTime - start_) / 0.8f);
    }

private:
    double start_ = -1;
};

// Both anchors are the same point, so size is the full size and position is an offset from that
// point of the parent. The title band, anchored at {0.5, 1} with y -125, hangs below the middle of
// the top edge.
engine::UIRect& rectOf(GameObject& o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto& r = o.addComponent<engine::UIRect>();
    r.setAnchors(anchor, anchor);
    r.setAnchoredPosition(position);
    r.sizeDelta = size;
    return r;
}

engine::Text& label(GameObject& parent, const char* name, std::string_view text, Vec2 anchor, Vec2 position,
                    Vec2 size, int fontSize, Color color) {
    GameObject& o = parent.createChild(name);
    rectOf(o, anchor, position, size);
    auto& t = o.addComponent<engine::Text>(text);
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.outlineColor = {0.22f, 0.05f, 0.03f, 0.9f};
    t.outlineWidth = 2.5f;
    return t;
}

void buildDemo(engine::Scene& s, const DemoOptions& options) {
    const bool ja = s.engine().device().isJapanese();
    const float top = kTableTop;

    // The stored volumes apply from the first frame, as on every scene.
    if (auto* audio = s.engine().subsystem<engine::AudioSystem>()) {
        // Made only when there is an audio system, since the component is given its mixer.
        auto& volumes = s.createObject("VolumeSettings").addComponent<miru::VolumeSettings>();
        volumes.mixer = &audio->mixer();
        volumes.prefs = options.prefs;
    }

    // Camera: from the player's side, looking down the table.
    kit::mainCamera(s, {0, top + 11.0f, -8.0f}, {38.0f, 0, 0});

    auto wood = kit::pictured("Wood", "playfield_wood", 0.15f, {2, 3});
    auto lacquer = material("Lacquer", {0.72f, 0.14f, 0.09f, 1}, 0.2f);
    auto darkLacquer = material("DarkLacquer", {0.42f, 0.08f, 0.06f, 1}, 0.1f);
    auto black = material("Black", {0.12f, 0.10f, 0.10f, 1}, 0.2f);
    auto steel = material("Steel", {0.52f, 0.55f, 0.6f, 1}, 0.4f);
    auto glass = material("Glass", {0.75f, 0.88f, 1.0f, 0.16f}, 0.8f, "Transparent");
    auto paper = material("Lantern", {0.95f, 0.22f, 0.14f, 1}, 0.1f);
    auto gold = material("Gold", {0.95f, 0.78f, 0.32f, 1}, 0.7f);

    // The table, its rails and glass sides; the gutters before z = 4 stay
    // open. Colliders take their objects' scale: a box of size 1 fits its mesh.
    GameObject& machine = s.createObject("Machine");
    // The centre lies half a unit below kTableTop because the box is 1 high, which puts its upper
    // face exactly at kTableTop; z runs from 0 to 12.
    solid(shape(s, &machine, "Table", PrimitiveShape::Box, {0, top - 0.5f, kTableLength * 0.5f},
                {kTableWidth, 1, kTableLength}, wood));
    // Set back from the edges, so that the coins falling off them fall in front of it.
    shape(s, &machine, "Base", PrimitiveShape::Box, {0, top - 2.2f, kTableLength * 0.5f + 0.6f},
          {kTableWidth, 2.4f, kTableLength - 1.0f}, darkLacquer);
    for (float side : {-1.0f, 1.0f}) {
        shape(s, &machine, side < 0 ? "LeftRail" : "RightRail", PrimitiveShape::Box,
              {side * (kTableWidth * 0.5f + 0.15f), top + 0.25f, 9.0f}, {0.3f, 0.5f, 10.0f}, lacquer);
        // This wall has a collider but no mesh; the rail and the glass are only drawn. Its inner
        // face is at x 4, flush with the table's edge, and it runs from z 4 to 14, so coins can
        // leave sideways only before z 4.
        GameObject& wall = machine.createChild(side < 0 ? "LeftWall" : "RightWall");
        wall.transform().setLocalPosition({side * (kTableWidth * 0.5f + 0.1f), top + 1.5f, 9.0f});
        wall.transform().setLocalScale({0.2f, 3.0f, 10.0f});
        solid(wall);
        shape(s, &machine, side < 0 ? "LeftGlass" : "RightGlass", PrimitiveShape::Box,
              {side * (kTableWidth * 0.5f + 0.15f), top + 1.9f, 9.0f}, {0.06f, 2.8f, 10.0f}, glass);
        shape(s, &machine, side < 0 ? "LeftPillar" : "RightPillar", PrimitiveShape::Cylinder,
              {side * 4.3f, top + 5.0f, 16.6f}, {0.6f, 5.0f, 0.6f}, lacquer);
    }
    // The machine's back, the beam over the plate, and a gate on top.
    shape(s, &machine, "Back", PrimitiveShape::Box, {0, top + 3.25f, 17.4f}, {kTableWidth + 1.6f, 6.5f, 1.2f}, lacquer);
    // Just over the plate, so that coins riding on it are wiped off its front.
    const float beamY = top + 0.005f + kPusherHeight + 0.02f + 1.0f;
    // The underside is 1.025 above the table and the plate's top 1.005. The gap of 0.02 lets the
    // plate slide through but stops a coin 0.12 thick. Changing the plate's height or the coin's
    // thickness must keep this so.
    solid(shape(s, &machine, "Beam", PrimitiveShape::Box, {0, beamY, 12.5f}, {kTableWidth, 2.0f, 0.4f}, lacquer));
    shape(s, &machine, "BeamBand", PrimitiveShape::Box, {0, beamY, 12.27f}, {kTableWidth - 0.6f, 0.5f, 0.1f}, gold);
    shape(s, &machine, "Kasagi", PrimitiveShape::Box, {0, top + 10.3f, 16.6f}, {11.0f, 0.5f, 1.0f}, black);
    shape(s, &machine, "Nuki", PrimitiveShape::Box, {0, top + 8.9f, 16.6f}, {9.6f, 0.45f, 0.6f}, lacquer);
    shape(s, &machine, "Plaque", PrimitiveShape::Box, {0, top + 9.55f, 16.3f}, {1.4f, 1.0f, 0.2f}, gold);

    // Floats 0.005 above the table and leaves 0.02 to the wall on either side, so that it does not
    // rub against them as it moves.
    GameObject& plate = shape(s, nullptr, "Pusher", PrimitiveShape::Box,
                              {0, top + 0.005f + kPusherHeight * 0.5f, kPusherFrontZ + kPusherDepth * 0.5f},
                              {kTableWidth - 0.04f, kPusherHeight, kPusherDepth}, steel);
    plate.addComponent<engine::Rigidbody>().setIsKinematic(true);
    solid(plate, kPusherFriction);
    auto& pusher = plate.addComponent<DemoPusher>();

    // Two lanterns hanging from the gate.
    for (float side : {-1.0f, 1.0f}) {
        GameObject& lantern = s.createObject(side < 0 ? "ChochinL" : "ChochinR");
        lantern.transform().setPosition({side * 2.9f, top + 4.6f, 14.2f});
        GameObject& body = shape(s, &lantern, "Paper", PrimitiveShape::Sphere, {}, {1.2f, 1.5f, 1.2f}, paper);
        body.addComponent<DemoLantern>(Color{0.9f, 0.25f, 0.08f, 1}, side < 0 ? 0.0f : 1.7f);
        shape(s, &lantern, "Top", PrimitiveShape::Cylinder, {0, 0.75f, 0}, {0.65f, 0.08f, 0.65f}, black);
        shape(s, &lantern, "Bottom", PrimitiveShape::Cylinder, {0, -0.75f, 0}, {0.65f, 0.08f, 0.65f}, black);
        shape(s, &lantern, "Cord", PrimitiveShape::Cylinder, {0, 1.6f, 0}, {0.05f, 0.8f, 0.05f}, black);
    }

    // Sparkles where coins fall off the front.
    GameObject& sparkleObject = s.createObject("Sparkle");
    sparkleObject.transform().setPosition({0, top, 0.2f});
    sparkleObject.transform().setEulerAngles({-90, 0, 0});  // emits upwards
    auto& sparkle = sparkleObject.addComponent<engine::ParticleSystem>();
    // With no start on awake, no looping and a rate of 0, particles come only from EmitAt in
    // collect(). At 6 per won coin, the limit of 300 covers 50 wins at once.
    sparkle.playOnAwake = false;
    sparkle.looping = false;
    sparkle.rateOverTime = 0;
    sparkle.startLifetime = {0.5f, 0.9f};
    sparkle.startSpeed = {2.0f, 4.0f};
    sparkle.startSize = {0.25f, 0.45f};
    sparkle.startColor = engine::MinMaxColor{Color{1, 0.9f, 0.4f, 1}, Color{1, 0.6f, 0.2f, 1}};
    sparkle.colorOverLifetimeEnd = {1, 1, 1, 0};
    sparkle.gravityModifier = 0.6f;
    sparkle.simulationSpace = engine::ParticleSpace::World;
    sparkle.shape = engine::ParticleShape::Cone;
    sparkle.coneAngle = 35;
    sparkle.shapeRadius = 0.2f;
    sparkle.setMaxParticles(300);
    sparkle.setSharedMaterial(std::make_shared<Material>("Sparkle", "Particles/Additive"));

    // The coin pool: each value shows its own metal and numeral.
    const std::shared_ptr<Material> coinMaterials[3] = {kit::pictured("Coin1", "coin_1", 0.5f),
                                                        kit::pictured("Coin2", "coin_2", 0.5f),
                                                        kit::pictured("Coin5", "coin_5", 0.5f)};
    // The coin templates wait inactive; the pool copies them. A body with a
    // flat cylinder, and a child that draws it.
    GameObject* templates[3];
    for (int i = 0; i < 3; ++i) {
        GameObject& t = s.createObject(i == 0 ? "Coin1" : i == 1 ? "Coin2" : "Coin5");
        // DemoCollector goes by this tag; a coin without it would fall through the drops uncounted
        // and stay out of the pool.
        t.setTag("Coin");
        t.setActive(false);
        auto& rb = t.addComponent<engine::Rigidbody>();
        rb.setDrag(0.05f);
        rb.setAngularDrag(0.2f);
        auto& cyl = t.addComponent<engine::CylinderCollider>();
        cyl.radius = kCoinRadius;
        cyl.height = kCoinThickness;
        cyl.direction = engine::CylinderCollider::Axis::Y;
        cyl.friction = kFriction;
        cyl.restitution = kRestitution;
        t.addComponent<DemoCoin>();
        // The y scale is half the thickness and the x and z scales the full diameter, as suits a
        // cylinder mesh two units tall and one wide; the drawn coin then fits its collider.
        shape(s, &t, "Face", PrimitiveShape::Cylinder, {}, {kCoinRadius * 2, kCoinThickness * 0.5f, kCoinRadius * 2},
              coinMaterials[i]);
        kit::contactShadow(t, {kCoinRadius * 2.5f, 0.002f, kCoinRadius * 2.5f});
        templates[i] = &t;
    }
    engine::SpawnPool& pool = engine::PoolManager::create(s, "CoinPool");
    GameObject& coins = s.createObject("Coins");

    // The interface: title, counter, hint and the button.
    GameObject& canvasObject = s.createObject("Canvas");
    canvasObject.addComponent<engine::Canvas>();
    GameObject& hud = canvasObject.createChild("Hud");
    hud.addComponent<engine::UIRect>().stretchToParent();
    // Starts invisible so that the interface does not flash up before DemoFadeIn sets its first
    // value.
    hud.addComponent<engine::CanvasGroup>().alpha = 0;
    hud.addComponent<DemoFadeIn>();

    // Stays null when the title is hidden; the table then counts without showing the number.
    engine::Text* counter = nullptr;
    if (options.showTitle) {
        GameObject& band = hud.createChild("TitleBand");
        rectOf(band, {0.5f, 1}, {0, -125}, {720, 170});
        band.addComponent<engine::Image>().color = {0.05f, 0.02f, 0.08f, 0.45f};
        engine::Text& title = label(band, "Title", ja ? "みるプッシャー" : "Miru Pusher", {0.5f, 0.5f}, {0, 12},
                                    {700, 120}, 84, {1.0f, 0.9f, 0.55f, 1});
        title.font = "Bold";
        title.outlineWidth = 4;
        // The text is empty here because the table's first Update fills it in.
        counter = &label(band, "Counter", "", {0.5f, 0.5f}, {0, -58}, {700, 44}, 30, {1, 1, 1, 1});
    }
    label(hud, "Hint", ja ? "台をタップしてコインを落とす" : "Tap the table to drop a coin", {0.5f, 0}, {0, 190},
          {700, 50}, 30, {1, 1, 1, 0.95f});

    GameObject& buttonObject = hud.createChild("DropButton");
    rectOf(buttonObject, {0.5f, 0}, {0, 95}, {430, 104});
    buttonObject.addComponent<engine::Image>().color = {0.80f, 0.17f, 0.12f, 1};
    auto& button = buttonObject.addComponent<engine::Button>();
    GameObject& edge = buttonObject.createChild("Edge");
    auto& edgeRect = edge.addComponent<engine::UIRect>();
    edgeRect.stretchToParent();
    // The edge is stretched over the button and then made 16 smaller both ways, 414 by 88, which
    // leaves a border of the button's own colour.
    edgeRect.sizeDelta = {-16, -16};
    auto& inner = edge.addComponent<engine::Image>();
    inner.color = {0.95f, 0.78f, 0.32f, 0.35f};
    // The edge is drawn over the button, so it must not take the pointer from it.
    inner.raycastTarget = false;
    label(buttonObject, "Label", ja ? "10枚まとめて落とす" : "Drop 10 coins", {0.5f, 0.5f}, {0, 0}, {420, 90}, 40,
          {1, 1, 1, 1});

    // Comes after the plate, pool, templates, sparkles and counter it is given, and before the
    // drops, which keep a reference to it.
    auto& table = coins.addComponent<DemoTable>(options, pusher, pool, templates, coins, sparkle, counter);
    // table is a reference to the component, not a local copy, so the listener can still use it
    // after buildDemo has returned.
    button.onClick.AddListener([&table] { table.StartCoroutine(table.DropBurst(10)); });

    // The drops under the edges: the front one wins the coin, the side gutters lose it.
    auto drop = [&](const char* name, Vec3 position, Vec3 size, bool wins) {
        GameObject& o = s.createObject(name);
        o.transform().setPosition(position);
        o.transform().setLocalScale(size);
        // As a trigger the box reports coins without stopping them.
        solid(o).isTrigger = true;
        o.addComponent<DemoCollector>(table, wins);
    };
    // The box begins 0.75 below the table top, so a coin counts only once it has really fallen,
    // not while it tips over the edge. It is 9 wide against the table's 8 to catch coins leaving
    // near the corners.
    drop("FrontDrop", {0, top - 1.5f, -1.2f}, {kTableWidth + 1, 1.5f, 2.0f}, true);
    // Spans z -1.5 to 4.5, a little more than the open stretch from 0 to 4 where no wall holds the
    // coins.
    drop("LeftGutter", {-5.2f, top - 1.5f, 1.5f}, {2.0f, 1.5f, 6.0f}, false);
    drop("RightGutter", {5.2f, top - 1.5f, 1.5f}, {2.0f, 1.5f, 6.0f}, false);
}

}  // namespace

// The subsystems are added only if absent, so registering again or beside other scenes keeps the
// ones in use. The options are captured by value because the scene is built later, when it is
// loaded.
void registerDemoScene(engine::Engine& engine, DemoOptions options) {
    if (!engine::PhysicsWorld::of(engine)) engine.addSubsystem<engine::PhysicsWorld>();
    if (!engine::PoolManager::of(engine)) engine.addSubsystem<engine::PoolManager>();
    engine.registerScene(kDemoSceneName, [options](engine::Scene& s) { buildDemo(s, options); });
}

// Gives default stats when no demonstration table is present.
DemoStats demoStats(const engine::Engine& engine) {
    const DemoTable* t = engine.findComponent<DemoTable>();
    return t ? t->stats() : DemoStats{};
}

DemoReport runDemo(engine::Engine& engine, double seconds) {
    DemoOptions options;
    options.dropInterval = 0.5;
    registerDemoScene(engine, options);
    engine.loadSceneNow(kDemoSceneName);
    // Rounds to the nearest frame at 60 a second: 5 seconds make 300 frames, 0.01 seconds one, and
    // 0 none.
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    // Advances by a fixed step rather than by the clock, so the run takes only as long as the
    // computing does.
    for (int i = 0; i < frames; ++i) engine.frame(1.0 / 60);
    DemoStats stats = demoStats(engine);
    DemoReport r;
    // These are the engine's own running totals, so frames it ran before this call are included.
    r.frames = engine.time().frameCount;
    r.physicsSteps = engine.time().physicsStepCount;
    std::ostringstream os;
    os << "Ran " << seconds << " simulated seconds: " << r.frames << " frames, " << r.physicsSteps
       << " physics steps; " << stats.dropped << " coins dropped, " << stats.won << " pushed over the edge.\n";
    r.text = os.str();
    return r;
}

}  // namespace app
