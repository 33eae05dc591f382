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
#include "table/TableLayout.h"

namespace engine {
class GameObject;
class PhysicsWorld;
class Rigidbody;
class SpawnPool;
}  // namespace engine

namespace pusher_fixture {

/// Sizes and materials of the table (also used by the plain-Bullet benchmark):
/// the game's own table measurements, and the fixture's motion and shot values.
struct Layout {
    static constexpr float kTableTop = miru::table_layout::kTop;
    static constexpr float kTableWidth = miru::table_layout::kTableWidth;
    static constexpr float kTableLength = miru::table_layout::kTableLength;
    static constexpr float kTableFrontZ = miru::table_layout::kTableFrontZ;
    static constexpr float kFrontWidth = miru::table_layout::kFrontWidth;
    static constexpr float kTableThickness = miru::table_layout::kTableThickness;
    static constexpr float kWallThickness = miru::table_layout::kWallThickness;
    static constexpr float kWallHeight = miru::table_layout::kWallHeight;
    static constexpr float kSideWallStartZ = miru::table_layout::kSideWallStartZ;
    static constexpr float kPusherFrontZ = miru::table_layout::kPusherFrontZ;
    static constexpr float kPusherDepth = miru::table_layout::kPusherDepth;
    static constexpr float kPusherHeight = miru::table_layout::kPusherHeight;
    static constexpr float kPusherGap = miru::table_layout::kPusherGap;
    static constexpr float kPusherStep = 0.03f;     // per frame
    static constexpr float kPusherRange = 1.4f;
    static constexpr float kCoinRadius = miru::table_layout::kCoinRadius;
    static constexpr float kCoinThickness = miru::table_layout::kCoinThickness;
    static constexpr float kCoinFriction = miru::table_layout::kCoinFriction;
    static constexpr float kTableFriction = miru::table_layout::kTableFriction;
    static constexpr float kPusherFriction = miru::table_layout::kPusherFriction;
    static constexpr float kRestitution = miru::table_layout::kRestitution;
    static constexpr float kCoinDrag = miru::table_layout::kCoinDrag;
    static constexpr float kCoinAngularDrag = miru::table_layout::kCoinAngularDrag;
    static constexpr float kShotSpeed = 10.0f;
    static constexpr float kShotMass = 2.0f;
    static constexpr float kShotScale = 0.7f;
    static constexpr float kShotTorque = 5.0f;
    static constexpr float kShotHeight = miru::table_layout::kShotHeight;
    static constexpr float kShotZ = miru::table_layout::kShotZ;
    static constexpr float kGridY = miru::table_layout::kStartingCoinY;
    static constexpr int kGridCoins = miru::table_layout::kStartingCoinCount;

    /// Coin `i` (0..kGridCoins-1) of a fresh table's starting layout.
    static engine::Vec3 gridPosition(int i);
    /// Coin `i` of a pile: staggered layers of `columns` by 6, 1.1 apart
    /// across and 1.0 along, 0.16 apart in height, centred across the table.
    static engine::Vec3 pilePosition(int i, int columns = 7);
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
    /// Across the table: the table, the walls, the plate and the triggers
    /// widen with it; the front edge, the plate's travel and the depth stay.
    float tableWidth = Layout::kTableWidth;
};

/// About the most bodies the game's table holds in play (README "Balance").
inline constexpr int kCoinsOnTheGamesWidth = 120;
/// Width of a table that holds `coins` in a pile as deep as the game's table
/// holds at its fullest: the game's width up to that many coins, wider beyond.
float wideTableWidth(int coins);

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
    float width = Layout::kTableWidth;

    /// The 30 coins of a fresh table, as the shooter lays them (TableLayout.h).
    void layStartingGrid();
    /// `count` coins in staggered layers of 6 rows of 7 coins (one more a
    /// row every 1.1 of width beyond 8) over the table, to settle into a pile.
    void layPile(int count);
    /// Columns of a pile layer on this table.
    int pileColumns() const;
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

private:
    /// Over the table's top, away from its edges (the front is narrower unless closed).
    bool overTableSurface(engine::Vec3 p) const;

    bool closedTable_ = false;
};

}  // namespace pusher_fixture
