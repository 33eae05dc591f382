/*
 * Prepares a running table by filling it with coins up to a wanted number of bodies and by
 * pressing away the bonus screens shown on arrival. Both functions search the engine for what they
 * need and return 0 or false when it is missing.
 */
#include "app/TablePile.h"

#include <algorithm>
#include <string>

#include "continuity/ContinuityBuilder.h"
#include "continuity/ResumeProcess.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PoolManager.h"
#include "platform/physics/SpawnPool.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIRect.h"
#include "table/Shooter.h"

namespace app {

// Spawns coins in layers over the area of those already active, and returns how many it asked the
// pool for. At least one active coin is needed to give the area.
size_t layTablePile(engine::Engine& engine, size_t bodies) {
    auto* shooter = engine.findComponent<miru::Shooter>(true);
    engine::SpawnPool* pool = engine::PoolManager::find(engine, "CoinPool");
    engine::PhysicsWorld* world = engine::PhysicsWorld::of(engine);
    if (!shooter || !shooter->coinTemplate || !shooter->spawnPool || !pool || !world) return 0;
    // The area the table's coins lie on, and a coin's size.
    engine::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    size_t present = 0;
    for (const auto& c : shooter->spawnPool->children()) {
        if (!c->activeInHierarchy()) continue;
        ++present;
        const engine::Vec3 p = c->transform().position();
        // The limits start inverted, so the first active coin sets both corners.
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    if (present == 0) return 0;
    float radius = 0.5f, thickness = 0.12f;
    if (auto* cyl = shooter->coinTemplate->getComponent<engine::CylinderCollider>()) {
        const engine::Vec3 s = shooter->coinTemplate->transform().lossyScale();
        // The cylinder's axis is the coin's local z, so x and y scale the radius and z the
        // thickness. The 90 degree turn below lays it flat.
        radius = cyl->radius * std::max(s.x, s.y);
        thickness = cyl->height * s.z;
    }
    const float pitch = 2.2f * radius;
    // With a radius of 0.5 the pitch is 1.1, and a span of 5 gives 4 + 1 = 5 columns.
    const int columns = std::max(1, static_cast<int>((hi.x - lo.x) / pitch) + 1);
    const int rows = std::max(1, static_cast<int>((hi.z - lo.z) / pitch) + 1);
    const engine::Quat flat = engine::Quat::euler({90, 0, 0});
    // Bodies spawned since the last step join the world at the next one.
    const size_t have = std::max(world->bodyCount(), present);
    const size_t laid = bodies > have ? bodies - have : 0;
    for (size_t k = 0; k < laid; ++k) {
        // With 5 columns and 4 rows, coin 23 is in layer 1, cell 3: column 3, row 0. Odd layers
        // are shifted by half a pitch.
        const int layer = static_cast<int>(k) / (columns * rows), cell = static_cast<int>(k) % (columns * rows);
        const float offset = static_cast<float>(layer % 2) * 0.5f * pitch;
        const engine::Vec3 at{lo.x + static_cast<float>(cell % columns) * pitch + offset,
                              hi.y + (static_cast<float>(layer) + 1.5f) * (thickness + 0.04f),
                              lo.z + static_cast<float>(cell / columns) * pitch + offset};
        pool->Spawn(*shooter->coinTemplate, at, flat, shooter->spawnPool);
    }
    return laid;
}

bool closeWelcomeScreens(engine::Engine& engine) {
    auto* resume = engine.findComponent<miru::ResumeProcess>(true);
    if (!resume) return false;
    bool any = false;
    // The second screen is tested after the first one's frames have run, so it is also caught if
    // it appears only then.
    for (engine::GameObject* screen : {resume->dailyBonusCanvas, resume->elapsedTimeBonusCanvas}) {
        if (!screen || !screen->activeInHierarchy()) continue;
        engine::GameObject* close = screen->find(std::string("Panel/") + miru::ContinuityBuilder::closeButtonName);
        auto* rect = close ? close->getComponent<engine::UIRect>() : nullptr;
        if (!rect) continue;
        // Press and release fall in separate frames, so the interface sees both states. True means
        // a button was pressed, not that the screen closed.
        engine.input().pointerPress(rect->screenPosition());
        engine.frame(1.0 / 60);
        engine.input().pointerRelease();
        engine.frame(1.0 / 60);
        any = true;
    }
    return any;
}

}  // namespace app
