#include "app/SimFill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bonus/CandyDestroer.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoolManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpawnPool.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "table/Shooter.h"
#include "table/TableLayout.h"

namespace app {
namespace {

using miru::table_layout::kCoinRadius;
using miru::table_layout::kCoinThickness;

// A shot coin's width, and a little room beside it.
constexpr float kApart = 2 * kCoinRadius * miru::Shooter::shotScale + 0.05f;
// At most this many free coins a frame, each in a slot of its own across the lane.
constexpr int kCoinsAFrame = 4;
// A shot's flight is followed for 1.2 s (it meets the table in about half
// that) in chords of 0.2 s, which stray from the arc by 5 cm at most.
constexpr float kChordSeconds = 0.2f;
constexpr int kFlightChords = 6;
// A free coin starts this far above what the shot meets.
constexpr float kDropHeight = 0.05f;

}  // namespace

TableFill::TableFill(engine::Engine& engine, size_t bodies) : engine_(engine), bodies_(bodies) {
    shooter_ = engine.findComponent<miru::Shooter>(true);
    pool_ = engine::PoolManager::find(engine, "CoinPool");
    if (shooter_ == nullptr || shooter_->coinTemplate == nullptr || pool_ == nullptr) {
        LOG_WARN("--fill: the table has no shooter with a coin or no \"CoinPool\": nothing is added");
        return;
    }
    // A 1-coin of its own tag; the pool keeps its copies apart from the real coins'.
    engine::GameObject& coin = *shooter_->coinTemplate;
    freeCoin_ = &engine.instantiate(coin, coin.parent());
    freeCoin_->setName(miru::CandyDestroer::freeCoinTag);
    freeCoin_->setTag(miru::CandyDestroer::freeCoinTag);
}

void TableFill::beforeFrame() {
    engine::PhysicsWorld* world = engine::PhysicsWorld::of(engine_);
    if (freeCoin_ == nullptr || world == nullptr || world->bodyCount() >= bodies_) return;
    // Coins spawned now join the world at the next step, where the next
    // frame's flights meet them: one frame's coins lie a slot of the lane
    // apart, so none lands on another of its frame.
    const size_t wanted = std::min<size_t>(bodies_ - world->bodyCount(), kCoinsAFrame);
    const float lane = shooter_->baseWidth, slot = lane / kCoinsAFrame;
    const int first = engine::Random::Range(0, kCoinsAFrame);
    for (size_t i = 0; i < wanted; ++i) {
        const int k = (first + static_cast<int>(i)) % kCoinsAFrame;
        const float x = -lane / 2 + slot * static_cast<float>(k) + kApart / 2 +
                        engine::Random::Range(0.0f, slot - kApart);
        engine::Vec3 at;
        if (!landing(*world, x, at)) continue;
        // At rest, just above where it lands: a stream of shot-fast coins would
        // wash the pile off the table, which shots at a player's rate never do.
        const engine::Vec3 lift{0, kCoinThickness * miru::Shooter::shotScale / 2 + kDropHeight, 0};
        engine::GameObject& body = pool_->Spawn(*freeCoin_, at + lift, engine::Quat::euler({90, 0, 0}),
                                                engine::Vec3::one() * miru::Shooter::shotScale, shooter_->spawnPool);
        if (auto* rb = body.getComponent<engine::Rigidbody>()) rb->setMass(miru::Shooter::shotMass);
        ++added_;
    }
}

bool TableFill::landing(engine::PhysicsWorld& world, float x, engine::Vec3& at) const {
    // The shot's flight from the lane, in short chords, to the first thing it meets.
    engine::Vec3 p = shooter_->transform().position() + engine::Vec3{x, 0, 0};
    engine::Vec3 v = shooter_->transform().forward() * miru::Shooter::shotSpeed;
    const engine::Vec3 g = world.gravity();
    for (int i = 0; i < kFlightChords; ++i) {
        const engine::Vec3 next = p + v * kChordSeconds + g * (kChordSeconds * kChordSeconds / 2);
        const engine::Vec3 d = next - p;
        const float length = d.length();
        engine::RaycastHit hit;
        if (length > 0 && world.raycast({p, d / length}, length, hit)) {
            at = hit.point;
            return true;
        }
        p = next;
        v = v + g * kChordSeconds;
    }
    return false;
}

void TableFill::afterFrame(double t, size_t bodies) {
    const auto now = std::chrono::steady_clock::now();
    // A stretch starts where the last frame of the one before ended.
    if (stretches_.empty() || t > stretches_.back().from + stretchSeconds + 1e-9) {
        const double from = stretches_.empty() ? 0 : stretches_.back().from + stretchSeconds;
        stretches_.push_back({from, t, bodies, bodies, 0, 0, 0});
        stretchStart_ = lastFrameEnd_;
    }
    Stretch& s = stretches_.back();
    if (const engine::PhysicsWorld* world = engine::PhysicsWorld::of(engine_)) s.resting += world->restingCount();
    ++s.frames;
    s.to = t;
    s.bodiesMin = std::min(s.bodiesMin, bodies);
    s.bodiesMax = std::max(s.bodiesMax, bodies);
    s.wallSeconds = std::chrono::duration<double>(now - stretchStart_).count();
    lastFrameEnd_ = now;
}

nlohmann::ordered_json TableFill::result() const {
    std::vector<miru::CandyDestroer*> collectors;
    if (engine::Scene* scene = engine_.activeScene()) scene->findComponents(collectors, true);
    std::sort(collectors.begin(), collectors.end(), [](const miru::CandyDestroer* a, const miru::CandyDestroer* b) {
        return a->gameObject().name() < b->gameObject().name();
    });
    nlohmann::ordered_json taken = nlohmann::ordered_json::object();
    for (const miru::CandyDestroer* cd : collectors) taken[cd->gameObject().name()] = cd->collected().freeCoins;
    nlohmann::ordered_json j;
    j["bodies"] = bodies_;
    j["coinsAdded"] = added_;
    j["coinsTaken"] = taken;
    nlohmann::ordered_json stretches = nlohmann::ordered_json::array();
    for (const Stretch& st : stretches_)
        stretches.push_back({{"from", st.from},
                             {"to", std::round(st.to * 1000) / 1000},
                             {"bodiesMin", st.bodiesMin},
                             {"bodiesMax", st.bodiesMax},
                             {"restingMean", std::round(static_cast<double>(st.resting) / st.frames * 10) / 10},
                             {"wallSeconds", st.wallSeconds}});
    j["stretches"] = stretches;
    return j;
}

}  // namespace app
