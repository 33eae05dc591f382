// One physics step of the coin-pusher table through our layer: the engine's
// frame with one fixed step, the pusher moving, N coins settled on a table
// closed at the front and the gutters (so that N stays N).
//
// BM_PhysicsStep lays every N on the game's table, so that from about 300
// coins on the heap rises over the plate and jams between it and the closed
// front: every stroke then moves the whole heap, as no real table would (the
// game's table holds about 120 bodies at its fullest).
// BM_PhysicsWideTable widens the table with the coins beyond 120 (120 coins
// to 8 units of width, the plate and the walls with it), so that each coin
// lies in a pile as deep as on the game's table at its fullest and the cost
// per coin can be compared from 100 to 1000.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "tests/platform/physics/CoinPusherFixture.h"

namespace {

using pusher_fixture::CoinPusher;
using pusher_fixture::Options;

void reportSteps(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
}

// One frame of a shooting run, in a function of its own so that callgrind
// counts these frames alone: valgrind --tool=callgrind --toggle-collect='*timedFrame*'.
[[gnu::noinline]] void timedFrame(CoinPusher& table) { table.engine.frame(0.02); }

void stepSettledPile(benchmark::State& state, const Options& options) {
    const int coins = static_cast<int>(state.range(0));
    CoinPusher table(options);
    table.layPile(coins);
    for (int i = 0; i < 250; ++i) table.engine.frame(0.02);  // 5 s to settle
    std::vector<double> ms;
    ms.reserve(1 << 16);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        table.engine.frame(0.02);
        if (ms.size() < ms.capacity())
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    reportSteps(state, ms);
    state.counters["through_table"] = table.coinsThroughTable();
    state.counters["inside_pusher"] = table.coinsInsidePusher();
    state.counters["pairs"] = static_cast<double>(table.world->contactPairCount());
    int awake = 0;
    for (const auto& c : table.coinParent->children())
        if (c->activeInHierarchy() && !c->getComponent<engine::Rigidbody>()->IsSleeping()) ++awake;
    state.counters["awake"] = awake;
    state.counters["resting"] = static_cast<double>(table.world->restingCount());
    state.counters["coins"] = static_cast<double>(table.coinParent->childCount());
    state.counters["first_coin_x"] = table.coinParent->child(0)->transform().position().x;
    state.counters["lost"] = table.collected();
    state.counters["width"] = table.width;
}

void BM_PhysicsStep(benchmark::State& state) {
    Options options;
    options.closedTable = true;
    stepSettledPile(state, options);
}

void BM_PhysicsWideTable(benchmark::State& state) {
    Options options;
    options.closedTable = true;
    options.tableWidth = pusher_fixture::wideTableWidth(static_cast<int>(state.range(0)));
    stepSettledPile(state, options);
}

// Coins shot onto a settled pile at the auto-fire rate (one every 0.2 s,
// across the lane), so that coins both come to rest and are woken. The pile
// lies on the wide table, as deep as the game's at its fullest, so that the
// cost per coin can be compared from 100 to 1000.
// BM_PhysicsShootingPlain plays the same with Bullet alone
// (engine::plainBulletSettings: no resting, Bullet's convex contacts).
void shootAtPile(benchmark::State& state, const engine::PhysicsSettings& settings) {
    const int coins = static_cast<int>(state.range(0));
    Options options;
    options.settings = settings;
    options.closedTable = true;
    options.tableWidth = pusher_fixture::wideTableWidth(coins);
    CoinPusher table(options);
    table.layPile(coins);
    for (int i = 0; i < 250; ++i) table.engine.frame(0.02);
    std::vector<double> ms;
    ms.reserve(1 << 16);
    int frame = 0, shots = 0, through = 0, inside = 0;
    for (auto _ : state) {
        if (frame++ % 10 == 0) table.shoot(-3.0f + static_cast<float>(shots++ % 13) * 0.5f);
        auto start = std::chrono::steady_clock::now();
        timedFrame(table);
        if (ms.size() < ms.capacity())
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        through = std::max(through, table.coinsThroughTable());
        inside = std::max(inside, table.coinsInsidePusher());
        state.ResumeTiming();
    }
    reportSteps(state, ms);
    state.counters["through_table"] = through;
    state.counters["inside_pusher"] = inside;
    state.counters["resting"] = static_cast<double>(table.world->restingCount());
    state.counters["coins"] = static_cast<double>(table.coinParent->childCount());
}

void BM_PhysicsShooting(benchmark::State& state) { shootAtPile(state, {}); }
void BM_PhysicsShootingPlain(benchmark::State& state) { shootAtPile(state, engine::plainBulletSettings()); }

}  // namespace

BENCHMARK(BM_PhysicsShooting)->Arg(100)->Arg(300)->Arg(500)->Arg(1000)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsShootingPlain)->Arg(100)->Arg(300)->Arg(500)->Arg(1000)->Iterations(1000)->Unit(benchmark::kMillisecond);

// The same 1000 steps after settling in every run (as BM_PlainBulletStep).
BENCHMARK(BM_PhysicsStep)->Arg(30)->Arg(100)->Arg(300)->Arg(500)->Arg(1000)->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsWideTable)->Arg(100)->Arg(300)->Arg(500)->Arg(1000)->Iterations(1000)->Unit(benchmark::kMillisecond);
