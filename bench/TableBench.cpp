// Frames of the real "GameMain" table, headless, with a pile of N bodies
// (app/TablePile.h) settled for five seconds before the timing starts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/TablePile.h"
#include "app/TableScenes.h"
#include "platform/core/DateTime.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_TableFrame(benchmark::State& state) {
    const auto bodies = static_cast<size_t>(state.range(0));
    // The seed and the simulated clock are fixed, so that each run plays out from the same start.
    engine::Random::InitState(1);
    engine::SimulatedClock clock(engine::DateTime::fromCivil(2026, 12, 20, 12, 0, 0));
    engine::Engine engine;
    engine::PreferenceStore store;
    engine.device().setClock(clock);
    engine.setSteppedClock(&clock);
    app::addTableSubsystems(engine);
    app::GameContext context;
    context.store = &store;
    app::registerTableScenes(engine, context);
    engine.loadSceneNow(app::kGameMainScene);
    // The welcome screens of a first start hold the table: close them as a
    // player would.
    for (int i = 0; i < 120; ++i) {
        // 120 frames are two seconds; closing is tried after each one, since a screen may open
        // only some way in.
        engine.frame(kFrame);
        app::closeWelcomeScreens(engine);
    }
    engine::PhysicsWorld* world = engine::PhysicsWorld::of(engine);
    // The pile is laid only if there is a world; without one, or when no body could be laid, there
    // is nothing to time.
    if (!world || app::layTablePile(engine, bodies) == 0) {
        state.SkipWithError("no table with a coin pool to lay the pile on");
        return;
    }
    for (int i = 0; i < 300; ++i) engine.frame(kFrame);

    std::vector<double> ms;
    ms.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.frame(kFrame);
        // Stays within the reserved room, so storing a sample never allocates inside the loop.
        if (ms.size() < ms.capacity())
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        // With 600 samples these are index 300 and index 570 of the sorted times.
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    }
    // The state after the last timed frame. Resting bodies cost less than moving ones, so read the
    // times together with these.
    state.counters["bodies"] = static_cast<double>(world->bodyCount());
    state.counters["resting"] = static_cast<double>(world->restingCount());
    engine.setSteppedClock(nullptr);
}

}  // namespace

BENCHMARK(BM_TableFrame)->Arg(300)->Iterations(600)->Unit(benchmark::kMillisecond);
