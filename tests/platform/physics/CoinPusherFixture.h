#pragma once
// A coin-pusher table built headlessly on the physics layer: table, walls, a
// front drop and two side gutters as collecting triggers, a kinematic pusher
// plate that moves 0.03 per frame between ±1.4 around its start, and a pool of
// flat cylinder coins. Shared by the physics tests and benchmarks.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace engine {
class GameObject;
class PhysicsWorld;
class Rigidbody;
class SpawnPool;
}  // namespace engine

namespace pusher_fixture {

/// Sizes and materials of the table (also used by the plain-Bullet benchmark).
struct Layout {
    static constexpr float kTableTop = -5.68f;
    static constexpr float kTableWidth = 8.0f;   // x from -4 to 4
    static constexpr float kTableLength = 12.0f;  // z from 0 to 12
    static constexpr float kTableThickness = 1.0f;
    static constexpr float kWallThickness = 0.2f;
    static constexpr float kWallHeight = 3.0f;
    static constexpr float kSideWallStartZ = 4.0f;  // open sides before this: the gutters
    static constexpr float kPusherFrontZ = 9.4f;    // at the start
    static constexpr float kPusherDepth = 5.0f;
    static constexpr float kPusherHeight = 1.0f;
    static constexpr float kPusherGap = 0.005f;     // above the table
    static constexpr float kPusherStep = 0.03f;     // per frame
    static constexpr float kPusherRange = 1.4f;
    static constexpr float kCoinRadius = 0.5f;
    static constexpr float kCoinThickness = 0.12f;
    static constexpr float kCoinFriction = 0.6f;
    static constexpr float kTableFriction = 0.6f;
    static constexpr float kPusherFriction = 0.3f;
    static constexpr float kRestitution = 0.05f;
    static constexpr float kCoinDrag = 0.05f;
    static constexpr float kCoinAngularDrag = 0.2f;
    static constexpr float kShotSpeed = 10.0f;
    static constexpr float kShotMass = 2.0f;
    static constexpr float kShotScale = 0.7f;
    static constexpr float kShotTorque = 5.0f;
    static constexpr float kShotHeight = 1.4f;  // above the table top
    static constexpr float kShotZ = 12.2f;
    static constexpr float kGridY = -5.6143f;

    /// Coin `i` (0..29) of the starting grid.
    static engine::Vec3 gridPosition(int i);
    /// Coin `i` of a pile: staggered layers of 7 by 7, 0.16 apart in height.
    static engine::Vec3 pilePosition(int i);
};

/// The pusher plate: 0.03 per frame towards the player until 1.4 before its
/// start, then back until 1.4 behind it.
class PusherMover : public engine::Cloneable<PusherMover> {
public:
    bool moving = true;
    void Start() override;
    void Update() override;

private:
    engine::Rigidbody* rb_ = nullptr;
    float startZ_ = 0;
    bool towardsPlayer_ = true;
};

/// Takes every coin that falls in back to the pool and counts it.
class CoinCollector : public engine::Component, public engine::PhysicsListener {
public:
    explicit CoinCollector(engine::SpawnPool& pool) : pool_(pool) {}
    void OnTriggerEnter(engine::Collider& other) override;
    int collected = 0;

private:
    engine::SpawnPool& pool_;
};

struct Options {
    engine::PhysicsSettings settings{};
    /// Walls along the front edge and the gutters keep every coin on the table (benchmarks).
    bool closedTable = false;
    bool pusherMoves = true;
    /// Coins sweep their fast moves (Bullet then allocates in steps in which
    /// a sweep hits something).
    bool continuousCollision = false;
    float coinRollingFriction = 0.0f;
    float coinAngularDrag = Layout::kCoinAngularDrag;
    float coinRestitution = Layout::kRestitution;
};

class CoinPusher {
public:
    explicit CoinPusher(const Options& options = {});
    ~CoinPusher();

    engine::Engine engine;
    engine::PhysicsWorld* world = nullptr;
    engine::SpawnPool* pool = nullptr;
    engine::Scene* scene = nullptr;
    engine::GameObject* coinTemplate = nullptr;
    engine::GameObject* pusher = nullptr;
    engine::Rigidbody* pusherBody = nullptr;
    PusherMover* mover = nullptr;
    CoinCollector* frontDrop = nullptr;
    CoinCollector* leftGutter = nullptr;
    CoinCollector* rightGutter = nullptr;
    CoinCollector* lost = nullptr;  ///< below everything: coins that left by another way
    engine::GameObject* coinParent = nullptr;

    /// The 30 coins of a fresh table: six columns from x -3.5 and five rows
    /// from z 2.52, 1.4 apart, lying flat.
    void layStartingGrid();
    /// `count` coins in staggered layers of 56 over the table, to settle into a pile.
    void layPile(int count);
    /// A coin shot from the back at lane position `x`: speed 10 forward, mass 2, scale 0.7, a spin.
    engine::GameObject& shoot(float x);
    /// Frames of `dt` seconds for `seconds` of time.
    void run(double seconds, double dt = 1.0 / 60.0);

    /// The coins on the table now.
    void coins(std::vector<engine::GameObject*>& out) const;
    /// Coins sunk through the table where it is under them.
    int coinsThroughTable() const;
    /// Height of the lowest coin centre over the table, away from its edges.
    float lowestCoinOverTable() const;
    /// Coins whose centre is inside the pusher plate.
    int coinsInsidePusher() const;
    /// Largest speed of a coin now.
    float fastestCoin() const;
    int collected() const;
};

}  // namespace pusher_fixture
