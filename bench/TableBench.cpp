// Frames of the real "GameMain" table, headless, with a pile of N bodies:
// the table's own coins, and coins of its pool laid in staggered layers over
// the area they cover, settled for five seconds before the timing starts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/TableScenes.h"
#include "continuity/ContinuityBuilder.h"
#include "continuity/ResumeProcess.h"
#include "platform/core/DateTime.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoolManager.h"
#include "platform/physics/SpawnPool.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UIRect.h"
#include "table/Shooter.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_TableFrame(benchmark::State& state) {
    const auto bodies = static_cast<size_t>(state.range(0));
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
    auto* resume = engine.findComponent<miru::ResumeProcess>(true);
    for (int i = 0; i < 120; ++i) {
        engine.frame(kFrame);
        if (!resume) continue;
        for (engine::GameObject* screen : {resume->dailyBonusCanvas, resume->elapsedTimeBonusCanvas}) {
            if (!screen || !screen->activeInHierarchy()) continue;
            engine::GameObject* close = screen->find(std::string("Panel/") + miru::ContinuityBuilder::closeButtonName);
            auto* rect = close ? close->getComponent<engine::UIRect>() : nullptr;
            if (!rect) continue;
            engine.input().pointerPress(rect->screenPosition());
            engine.frame(kFrame);
            engine.input().pointerRelease();
            break;
        }
    }

    auto* shooter = engine.findComponent<miru::Shooter>(true);
    engine::SpawnPool* pool = engine::PoolManager::find(engine, "CoinPool");
    engine::PhysicsWorld* world = engine::PhysicsWorld::of(engine);
    if (!shooter || !shooter->coinTemplate || !shooter->spawnPool || !pool || !world) {
        state.SkipWithError("the table has no coin pool");
        return;
    }
    // The area the table's coins lie on, and a coin's size.
    engine::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto& c : shooter->spawnPool->children()) {
        if (!c->activeInHierarchy()) continue;
        const engine::Vec3 p = c->transform().position();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    float radius = 0.5f, thickness = 0.12f;
    if (auto* cyl = shooter->coinTemplate->getComponent<engine::CylinderCollider>()) {
        const engine::Vec3 s = shooter->coinTemplate->transform().lossyScale();
        radius = cyl->radius * std::max(s.x, s.y);
        thickness = cyl->height * s.z;
    }
    if (hi.x < lo.x) {
        state.SkipWithError("no coins on the table to lay the pile over");
        return;
    }
    const float pitch = 2.2f * radius;
    const int columns = std::max(1, static_cast<int>((hi.x - lo.x) / pitch) + 1);
    const int rows = std::max(1, static_cast<int>((hi.z - lo.z) / pitch) + 1);
    const engine::Quat flat = engine::Quat::euler({90, 0, 0});
    for (int k = 0; world->bodyCount() + static_cast<size_t>(k) < bodies; ++k) {
        const int layer = k / (columns * rows), cell = k % (columns * rows);
        const float offset = static_cast<float>(layer % 2) * 0.5f * pitch;
        const engine::Vec3 at{lo.x + static_cast<float>(cell % columns) * pitch + offset,
                              hi.y + (static_cast<float>(layer) + 1.5f) * (thickness + 0.04f),
                              lo.z + static_cast<float>(cell / columns) * pitch + offset};
        pool->Spawn(*shooter->coinTemplate, at, flat, shooter->spawnPool);
    }
    for (int i = 0; i < 300; ++i) engine.frame(kFrame);

    std::vector<double> ms;
    ms.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine.frame(kFrame);
        if (ms.size() < ms.capacity())
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
    }
    state.counters["bodies"] = static_cast<double>(world->bodyCount());
    state.counters["resting"] = static_cast<double>(world->restingCount());
    engine.setSteppedClock(nullptr);
}

}  // namespace

BENCHMARK(BM_TableFrame)->Arg(300)->Iterations(600)->Unit(benchmark::kMillisecond);
