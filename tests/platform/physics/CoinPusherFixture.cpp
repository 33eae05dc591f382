/*
 * Builds a coin pusher table in a headless engine, fills it with coins and measures how they
 * behave. The constructor registers and loads a scene with the table, walls, collectors, moving
 * plate and an inactive coin template. Coins are then laid or shot through the pool, run()
 * advances the frames, and collectors return fallen coins to the pool and count them. The
 * measuring methods walk the children of `coinParent` and skip inactive ones, so they see the
 * coins in play at that moment.
 */
#include "tests/platform/physics/CoinPusherFixture.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoolManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpawnPool.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace pusher_fixture {

using engine::BoxCollider;
using engine::CylinderCollider;
using engine::GameObject;
using engine::Quat;
using engine::Rigidbody;
using engine::Vec3;

// ---------------------------------------------------------------- components

void PusherMover::Start() {
    rb_ = gameObject().getComponent<Rigidbody>();
    // The middle of the stroke: the plate swings kPusherRange to either side of where it was
    // placed.
    startZ_ = transform().position().z;
}

// The direction flips only beyond a limit and is kept in between, so the plate can pass the limit
// by up to a step before it turns.
void PusherMover::Update() {
    float z = rb_->position().z;
    if (z > startZ_ + Layout::kPusherRange) towardsPlayer_ = true;
    else if (z < startZ_ - Layout::kPusherRange) towardsPlayer_ = false;
    // Checked after the direction, so a paused plate still knows which way to go when it resumes.
    if (!moving) return;
    float step = towardsPlayer_ ? -Layout::kPusherStep : Layout::kPusherStep;
    rb_->MovePosition(rb_->position() + Vec3{0, 0, step});
}

void CoinCollector::OnTriggerEnter(engine::Collider& other) {
    // Any tag containing "Coin" counts, not just the exact word.
    if (other.tag().find("Coin") == std::string::npos) return;
    // Counts only what the pool agrees to take back.
    if (pool_.Despawn(other.gameObject())) ++collected;
}

// ---------------------------------------------------------------- the table

namespace {

BoxCollider& addBox(GameObject& o, Vec3 size, float friction) {
    auto& box = o.addComponent<BoxCollider>();
    box.size = size;
    box.friction = friction;
    box.restitution = Layout::kRestitution;
    return box;
}

// A box without a Rigidbody, so nothing moves it. `position` is its centre, which is why callers
// add or subtract half a size.
GameObject& staticBox(engine::Scene& s, const char* name, Vec3 position, Vec3 size, float friction) {
    GameObject& o = s.createObject(name);
    o.transform().setPosition(position);
    addBox(o, size, friction);
    return o;
}

}  // namespace

// The subsystems are added before the scene that uses them is loaded. The scene builder keeps its
// own copy of `options`, but it writes into this object through `this`, so the object has to stay
// where it is.
CoinPusher::CoinPusher(const Options& options) : width(options.tableWidth), closedTable_(options.closedTable) {
    world = &engine.addSubsystem<engine::PhysicsWorld>(options.settings);
    engine.addSubsystem<engine::PoolManager>();
    engine.registerScene("Table", [this, options](engine::Scene& s) {
        const float top = Layout::kTableTop;
        const float front = Layout::kTableFrontZ;
        const float walls = Layout::kSideWallStartZ;
        // Centred half a thickness down, which puts the upper face exactly at kTableTop. This part
        // runs from the start of the side walls to the back.
        staticBox(s, "Table", {0, top - Layout::kTableThickness / 2, (walls + Layout::kTableLength) / 2},
                  {width, Layout::kTableThickness, Layout::kTableLength - walls}, Layout::kTableFriction);
        // A closed table keeps its full width to the front, inside its walls.
        const float frontWidth = options.closedTable ? width : Layout::kFrontWidth;
        // Continues the same surface to the front edge. On an open table it has its own width and
        // no walls beside it.
        staticBox(s, "TableFront", {0, top - Layout::kTableThickness / 2, (front + walls) / 2},
                  {frontWidth, Layout::kTableThickness, walls - front}, Layout::kTableFriction);
        const float wallLength = Layout::kTableLength + 2 - Layout::kSideWallStartZ;
        // Puts the inner faces of the walls at half the table width, so the full width is free for
        // coins.
        const float wallX = width / 2 + Layout::kWallThickness / 2;
        for (float side : {-1.0f, 1.0f})
            staticBox(s, side < 0 ? "LeftWall" : "RightWall",
                      {side * wallX, top + Layout::kWallHeight / 2, Layout::kSideWallStartZ + wallLength / 2},
                      {Layout::kWallThickness, Layout::kWallHeight, wallLength}, Layout::kTableFriction);
        // Above the plate, so that coins riding on it fall off its front.
        const float plateTop = top + Layout::kPusherGap + Layout::kPusherHeight;
        // Two units high and centred one unit up, so its lower edge clears the plate by 0.02.
        staticBox(s, "BackWall", {0, plateTop + 0.02f + 1.0f, 12.5f}, {width, 2.0f, 0.2f},
                  Layout::kTableFriction);
        if (options.closedTable) {
            // Its inner face lies on the front edge: the centre is 0.1 in front of it and the wall
            // 0.2 thick. The extra 0.4 of width reaches 0.2 past the table on each side.
            staticBox(s, "FrontWall", {0, top + 1.0f, front - 0.1f}, {width + 0.4f, 2.0f, 0.2f},
                      Layout::kTableFriction);
            // Fills the stretch between the front edge and the side walls, which an open table
            // leaves free.
            for (float side : {-1.0f, 1.0f})
                staticBox(s, side < 0 ? "LeftGutterWall" : "RightGutterWall",
                          {side * wallX, top + Layout::kWallHeight / 2, (front + Layout::kSideWallStartZ) / 2},
                          {Layout::kWallThickness, Layout::kWallHeight, Layout::kSideWallStartZ - front},
                          Layout::kTableFriction);
        }

        GameObject& poolObject = s.createObject("CoinPool");
        pool = &poolObject.addComponent<engine::SpawnPool>("CoinPool");
        // The parent given to every spawned coin. Coins put elsewhere would be missed by all the
        // measuring methods.
        coinParent = &s.createObject("spawnPool");

        auto collector = [&](const char* name, Vec3 position, Vec3 size) {
            GameObject& o = s.createObject(name);
            o.transform().setPosition(position);
            // A trigger reports the coin without stopping it.
            addBox(o, size, 0).isTrigger = true;
            return &o.addComponent<CoinCollector>(*pool);
        };
        // As the table scenes place them: the front drop under the narrow
        // front, the gutters beside it and under the open sides.
        const float dropFar = front - 6.2f, dropNear = front - 0.2f;
        frontDrop = collector("FrontDrop", {0, top - 1.5f, (dropFar + dropNear) / 2},
                              {frontWidth, 1.5f, dropNear - dropFar});
        // The gutters start where the front part ends, so they meet the front drop without
        // overlapping it. On a closed table they start at width / 2 and are 2.5 wide.
        const float gutterIn = frontWidth / 2, gutterOut = width / 2 + 2.5f;
        const float gutterBack = Layout::kSideWallStartZ + 0.5f;
        // Reaches from the far end of the front drop to half a unit behind the start of the side
        // walls.
        const Vec3 gutterSize{gutterOut - gutterIn, 1.5f, gutterBack - dropFar};
        const float gutterX = (gutterIn + gutterOut) / 2, gutterZ = (dropFar + gutterBack) / 2;
        leftGutter = collector("LeftGutter", {-gutterX, top - 1.5f, gutterZ}, gutterSize);
        rightGutter = collector("RightGutter", {gutterX, top - 1.5f, gutterZ}, gutterSize);
        // Whatever leaves the table another way.
        lost = collector("Floor", {0, top - 8, 6}, {60, 2, 60});

        GameObject& p = s.createObject("Pusher");
        // Placed by its centre: the front face is at kPusherFrontZ and the underside kPusherGap
        // above the table.
        p.transform().setPosition(
            {0, top + Layout::kPusherGap + Layout::kPusherHeight / 2, Layout::kPusherFrontZ + Layout::kPusherDepth / 2});
        pusherBody = &p.addComponent<Rigidbody>();
        // Kinematic, so coins cannot push the plate back.
        pusherBody->setIsKinematic(true);
        // 0.02 narrower than the table on each side, so it does not rub on the walls.
        // coinsInsidePusher() repeats this size, and the two must change together.
        addBox(p, {width - 0.04f, Layout::kPusherHeight, Layout::kPusherDepth}, Layout::kPusherFriction);
        mover = &p.addComponent<PusherMover>();
        mover->moving = options.pusherMoves;
        pusher = &p;

        // The coin template waits inactive; the pool copies it.
        GameObject& coin = s.createObject("Coin");
        coin.setTag("Coin");
        coin.setActive(false);
        auto& rb = coin.addComponent<Rigidbody>();
        rb.setDrag(Layout::kCoinDrag);
        rb.setAngularDrag(options.coinAngularDrag);
        rb.setContinuousCollision(options.continuousCollision);
        auto& cyl = coin.addComponent<CylinderCollider>();
        cyl.radius = Layout::kCoinRadius;
        cyl.height = Layout::kCoinThickness;
        cyl.direction = CylinderCollider::Axis::Z;  // flat once turned 90 degrees about x
        cyl.friction = Layout::kCoinFriction;
        cyl.restitution = options.coinRestitution;
        cyl.rollingFriction = options.coinRollingFriction;
        coinTemplate = &coin;
    });
    scene = &engine.loadSceneNow("Table");
}

CoinPusher::~CoinPusher() = default;

Vec3 Layout::gridPosition(int i) {
    // `i` must be below kGridCoins; it is not checked here.
    const miru::table_layout::StartingPiece& c = miru::table_layout::kStartingCoins[i];
    return {c.x, kGridY + static_cast<float>(c.layer) * miru::table_layout::kStartingLayerStep, c.z};
}

// With 7 columns a layer has 42 coins. Coin 50 is then in layer 1 with k = 8, so column 1 and row
// 1: x = -3.3 + 1.1 + 0.275 = -1.925, y = top + 0.24 and z = front + 0.7 + 1 + 0.5.
Vec3 Layout::pilePosition(int i, int columns) {
    // Six rows a coin's width apart fill the field between the front edge and
    // the plate's front.
    const int perLayer = columns * 6;
    int layer = i / perLayer, k = i % perLayer;
    // Odd layers move half a row in z and a quarter of a column in x, so a coin rests across those
    // below it, not straight on one.
    float offset = (layer % 2) * 0.5f;
    // Keeps the rows centred: 7 columns span 6.6 and start at -3.3, and each further column moves
    // the start 0.55 to the left.
    const float left = -3.3f - static_cast<float>(columns - 7) * 0.55f;
    return {left + static_cast<float>(k % columns) * 1.1f + offset * 0.55f,
            kTableTop + 0.08f + static_cast<float>(layer) * 0.16f,
            kTableFrontZ + 0.7f + static_cast<float>(k / columns) * 1.0f + offset};
}

// Grows the width in step with the coins, so their density stays the same, and never goes below
// the normal width. Twice kCoinsOnTheGamesWidth gives a table twice as wide.
float wideTableWidth(int coins) {
    return Layout::kTableWidth * static_cast<float>(std::max(coins, kCoinsOnTheGamesWidth)) /
           static_cast<float>(kCoinsOnTheGamesWidth);
}

void CoinPusher::layStartingGrid() {
    // The turn of 90 degrees about x lays the coins flat, since their cylinder runs along z.
    for (int i = 0; i < Layout::kGridCoins; ++i)
        pool->Spawn(*coinTemplate, Layout::gridPosition(i), Quat::euler({90, 0, 0}), coinParent);
}

// One more column for each full 1.1 of extra width: 2.5 wider gives 7 + 2 = 9.
int CoinPusher::pileColumns() const {
    return 7 + std::max(0, static_cast<int>((width - Layout::kTableWidth) / 1.1f));
}

// Coins that do not fit a layer start the next, so a larger count makes a higher pile, not a wider
// one.
void CoinPusher::layPile(int count) {
    const int columns = pileColumns();
    for (int i = 0; i < count; ++i)
        pool->Spawn(*coinTemplate, Layout::pilePosition(i, columns), Quat::euler({90, 0, 0}), coinParent);
}

// Spawns one coin in the air at its own scale and sends it towards the front, along -z, with a
// spin about the vertical. Speed, mass and torque are set on the spawned coin and not on the
// template.
GameObject& CoinPusher::shoot(float x) {
    GameObject& coin = pool->Spawn(*coinTemplate, {x, Layout::kTableTop + Layout::kShotHeight, Layout::kShotZ},
                                   Quat::euler({90, 0, 0}), Vec3::one() * Layout::kShotScale, coinParent);
    auto* rb = coin.getComponent<Rigidbody>();
    rb->setVelocity(Vec3{0, 0, -1} * Layout::kShotSpeed);
    rb->setMass(Layout::kShotMass);
    rb->AddTorque({0, Layout::kShotTorque, 0});
    return coin;
}

void CoinPusher::run(double seconds, double dt) {
    // The small margin absorbs rounding. Ten steps of 0.1 add up to slightly less than 1, which
    // would otherwise run an eleventh frame. `dt` must be above 0 for the loop to end.
    for (double t = 0; t < seconds - 1e-9; t += dt) engine.frame(dt);
}

// Appends to `out` without clearing it. The scene still owns the coins.
void CoinPusher::coins(std::vector<GameObject*>& out) const {
    for (const auto& c : coinParent->children())
        if (c->activeInHierarchy()) out.push_back(c.get());
}

// True when a coin centred at `p` would lie wholly on the surface, a radius away from each edge.
// An open table is narrower in front of the side walls, a closed one is not. Height is not looked
// at.
bool CoinPusher::overTableSurface(Vec3 p) const {
    const float halfWidth = (p.z < Layout::kSideWallStartZ && !closedTable_ ? Layout::kFrontWidth : width) / 2;
    return std::fabs(p.x) < halfWidth - Layout::kCoinRadius && p.z > Layout::kTableFrontZ + Layout::kCoinRadius &&
           p.z < Layout::kTableLength - Layout::kCoinRadius;
}

int CoinPusher::coinsThroughTable() const {
    int n = 0;
    for (const auto& c : coinParent->children()) {
        if (!c->activeInHierarchy()) continue;
        Vec3 p = c->transform().position();
        // Away from the edges, where a coin tipping over goes down legitimately.
        const bool overTable = overTableSurface(p);
        // A whole coin's thickness below the surface: on its way through. (A
        // fast coin landing under others can dip into the table for a step or
        // two and be pushed out again; that is counted by lowestCoinOverTable.)
        if (overTable && p.y < Layout::kTableTop - Layout::kCoinThickness) ++n;
    }
    return n;
}

// Looks at coin centres. With no coin over the table it returns 1e9, so a check for a lower bound
// passes.
float CoinPusher::lowestCoinOverTable() const {
    float lowest = 1e9f;
    for (const auto& c : coinParent->children()) {
        if (!c->activeInHierarchy()) continue;
        Vec3 p = c->transform().position();
        if (overTableSurface(p)) lowest = std::min(lowest, p.y);
    }
    return lowest;
}

int CoinPusher::coinsInsidePusher() const {
    Vec3 center = pusher->transform().position();
    // The plate's half size less 0.05 on each side, so a coin's centre has to be clearly inside.
    // Coins that touch the plate or ride on it do not count.
    Vec3 half = Vec3{width - 0.04f, Layout::kPusherHeight, Layout::kPusherDepth} * 0.5f -
                Vec3{0.05f, 0.05f, 0.05f};
    int n = 0;
    for (const auto& c : coinParent->children()) {
        if (!c->activeInHierarchy()) continue;
        Vec3 d = c->transform().position() - center;
        if (std::fabs(d.x) < half.x && std::fabs(d.y) < half.y && std::fabs(d.z) < half.z) ++n;
    }
    return n;
}

// The highest speed among active coins, or 0 without any. Each coin needs its Rigidbody here.
float CoinPusher::fastestCoin() const {
    float v = 0;
    for (const auto& c : coinParent->children())
        if (c->activeInHierarchy()) v = std::max(v, c->getComponent<Rigidbody>()->velocity().length());
    return v;
}

// Includes the floor, so it covers every coin a collector took, whichever way it left the table.
int CoinPusher::collected() const {
    return frontDrop->collected + leftGutter->collected + rightGutter->collected + lost->collected;
}

}  // namespace pusher_fixture
