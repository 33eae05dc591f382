/*
 * Keeps a registry of plain pointers to spawn pools and searches it by name, one after another. A
 * pool has to leave through remove before it dies, since objectDestroyed calls into each
 * registered one.
 */
#include "platform/physics/PoolManager.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/physics/SpawnPool.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace engine {

PoolManager* PoolManager::of(const Engine& engine) { return engine.subsystem<PoolManager>(); }

SpawnPool* PoolManager::find(const Engine& engine, std::string_view name) {
    PoolManager* m = of(engine);
    return m ? m->pool(name) : nullptr;
}

SpawnPool& PoolManager::create(Scene& scene, std::string name) {
    GameObject& o = scene.createObject(name);
    // The name is moved only now, because createObject above still needed it.
    return o.addComponent<SpawnPool>(std::move(name));
}

SpawnPool* PoolManager::pool(std::string_view name) const {
    for (SpawnPool* p : pools_)
        if (p->poolName() == name) return p;
    return nullptr;
}

bool PoolManager::add(SpawnPool& pool) {
    // A pool already registered under this name finds itself and passes, so adding it again stores
    // no second pointer and still returns true.
    if (SpawnPool* other = this->pool(pool.poolName()); other && other != &pool) {
        LOG_WARN("a spawn pool named ", pool.poolName(), " already exists; ", pool.gameObject().path(),
                 " is not registered");
        return false;
    }
    if (std::find(pools_.begin(), pools_.end(), &pool) == pools_.end()) pools_.push_back(&pool);
    return true;
}

void PoolManager::remove(SpawnPool& pool) { std::erase(pools_, &pool); }

void PoolManager::objectDestroyed(GameObject& object) {
    for (SpawnPool* p : pools_) p->forget(object);
}

}  // namespace engine
