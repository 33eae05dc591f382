/*
 * Hands out objects made from templates and takes them back for reuse instead of freeing them.
 * Each template has an entry with a waiting and a spawned list: take moves an object from the
 * first to the second, making one when none waits, and Despawn moves it back. Waiting objects hang
 * under an inactive child made by storage. The lists hold raw pointers to objects the scene owns,
 * so forget has to run when one of those is freed.
 */
#include "platform/physics/SpawnPool.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/physics/PoolManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace engine {

// Room for eight bodies in the scratch list, so that returning an object with no more than that
// need not grow it.
SpawnPool::SpawnPool(std::string poolName) : poolName_(std::move(poolName)) { bodies_.reserve(8); }

SpawnPool::~SpawnPool() = default;

// Keeps what add answered, so that OnDestroy removes only a pool that was registered.
void SpawnPool::Awake() {
    if (PoolManager* m = PoolManager::of(engine())) registered_ = m->add(*this);
}

void SpawnPool::OnDestroy() {
    if (registered_)
        if (PoolManager* m = PoolManager::of(engine())) m->remove(*this);
    registered_ = false;
    // The objects go with the scene; what is left here would dangle.
    entries_.clear();
    storage_ = nullptr;
}

// ---------------------------------------------------------------- templates

void SpawnPool::addTemplate(const GameObject& original) { entryOf(original); }

// The first template of a name stays and a later one is dropped. The entry keeps its default scale
// of 1, which a Spawn without a scale writes over whatever the builder gave the object's root.
void SpawnPool::addTemplate(std::string name, Builder builder) {
    if (Entry* e = entryNamed(name)) {
        LOG_WARN("pool ", poolName_, " already has a template ", name);
        (void)e;
        return;
    }
    auto e = std::make_unique<Entry>();
    e->name = std::move(name);
    e->builder = std::move(builder);
    e->available.reserve(16);
    e->spawned.reserve(16);
    entries_.push_back(std::move(e));
}

bool SpawnPool::hasTemplate(std::string_view name) const { return entryNamed(name) != nullptr; }

SpawnPool::Entry* SpawnPool::entryNamed(std::string_view name) const {
    for (auto& e : entries_)
        if (e->name == name) return e.get();
    return nullptr;
}

// Matches by address, not by name. The scale is read once, at registration, so rescaling the
// original later does not change what Spawn applies. Entries are held by unique_ptr, so the
// returned reference stays valid when entries_ grows.
SpawnPool::Entry& SpawnPool::entryOf(const GameObject& original) {
    for (auto& e : entries_)
        if (e->original == &original) return *e;
    auto e = std::make_unique<Entry>();
    e->name = original.name();
    e->original = &original;
    e->scale = original.transform().localScale();
    e->available.reserve(16);
    e->spawned.reserve(16);
    entries_.push_back(std::move(e));
    return *entries_.back();
}

GameObject& SpawnPool::storage() {
    if (!storage_) {
        // Inactive, so that objects made or returned here sleep.
        storage_ = &gameObject().createChild(poolName_ + " (waiting)");
        storage_->setActive(false);
    }
    return *storage_;
}

// Once forget has cleared the original of a copied template, neither branch applies and the result
// is nullptr; objects already waiting can still be spawned by name.
GameObject* SpawnPool::make(Entry& e) {
    GameObject* o = nullptr;
    if (e.original) {
        o = &engine().instantiate(*e.original, &storage());
    } else if (e.builder) {
        o = &storage().createChild(e.name);
        e.builder(*o);
    } else {
        LOG_ERROR("pool ", poolName_, " cannot make more of ", e.name, ": its template is gone");
        return nullptr;
    }
    // The inactive parent is not enough: with its own flag still on, the object would wake in take
    // as soon as it is moved under an active parent, before it is placed.
    o->setActive(false);
    return o;
}

void SpawnPool::Prewarm(std::string_view templateName, size_t count) {
    Entry* e = entryNamed(templateName);
    if (!e) {
        LOG_ERROR("pool ", poolName_, " has no template ", templateName);
        return;
    }
    e->available.reserve(e->available.size() + count);
    // Room for the waiting objects to be out together with those already spawned, so that spawning
    // them does not grow the list.
    e->spawned.reserve(e->spawned.size() + e->available.size() + count);
    // Objects already waiting count: with 3 waiting and a count of 5, two are made. A failed make
    // must end the loop, because the list would never reach the count.
    while (e->available.size() < count)
        if (GameObject* o = make(*e)) e->available.push_back(o);
        else break;
}

void SpawnPool::Prewarm(const GameObject& original, size_t count) {
    Prewarm(entryOf(original).name, count);
}

// ---------------------------------------------------------------- spawning

GameObject* SpawnPool::take(Entry& e, Vec3 position, Quat rotation, Vec3 scale, GameObject* parent) {
    GameObject* o;
    if (!e.available.empty()) {
        // The object returned last is reused first.
        o = e.available.back();
        e.available.pop_back();
    } else if (!(o = make(e))) {
        return nullptr;
    }
    // Placed while still inactive, so that its body enters the world here.
    o->setParent(parent ? parent : &gameObject());
    // The scale is local but the position and rotation are world values, so the parent has to be
    // set before them.
    o->transform().setLocalScale(scale);
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
    // Listed before it is activated, so that code run by the activation already finds it with
    // IsSpawned.
    e.spawned.push_back(o);
    o->setActive(true);
    return o;
}

GameObject* SpawnPool::Spawn(std::string_view templateName, Vec3 position, Quat rotation, GameObject* parent) {
    Entry* e = entryNamed(templateName);
    if (!e) {
        LOG_ERROR("pool ", poolName_, " has no template ", templateName);
        return nullptr;
    }
    return take(*e, position, rotation, e->scale, parent);
}

GameObject* SpawnPool::Spawn(std::string_view templateName, Vec3 position, Quat rotation, Vec3 scale,
                             GameObject* parent) {
    Entry* e = entryNamed(templateName);
    if (!e) {
        LOG_ERROR("pool ", poolName_, " has no template ", templateName);
        return nullptr;
    }
    return take(*e, position, rotation, scale, parent);
}

GameObject& SpawnPool::Spawn(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    Entry& e = entryOf(original);
    // entryOf gives an entry whose original is set, so make copies it and take has an object to
    // return.
    return *take(e, position, rotation, e.scale, parent);
}

GameObject& SpawnPool::Spawn(const GameObject& original, Vec3 position, Quat rotation, Vec3 scale,
                             GameObject* parent) {
    return *take(entryOf(original), position, rotation, scale, parent);
}

bool SpawnPool::Despawn(GameObject& object) {
    for (auto& e : entries_) {
        // Searches from the back, where the latest spawns usually are.
        auto it = std::find(e->spawned.rbegin(), e->spawned.rend(), &object);
        if (it == e->spawned.rend()) continue;
        *it = e->spawned.back();
        // The last element fills the gap, so the order is not kept: taking b from a, b, c, d
        // leaves a, d, c.
        e->spawned.pop_back();
        bodies_.clear();
        object.getComponentsInChildren<Rigidbody>(bodies_, true);
        // Also drops pending forces and moves, which would otherwise act on the object after its
        // next spawn.
        for (Rigidbody* rb : bodies_) rb->resetMotion();
        bodies_.clear();
        object.setActive(false);  // leaves the physics world: no exit events later
        object.setParent(&storage());
        e->available.push_back(&object);
        return true;
    }
    LOG_WARN("pool ", poolName_, " did not spawn ", object.path(), " (or it was returned already)");
    return false;
}

// Each Despawn shortens the list, which ends the loop, and its search from the back hits at the
// first step.
void SpawnPool::DespawnAll() {
    for (auto& e : entries_)
        while (!e->spawned.empty()) Despawn(*e->spawned.back());
}

bool SpawnPool::IsSpawned(const GameObject& object) const {
    for (auto& e : entries_)
        if (std::find(e->spawned.begin(), e->spawned.end(), &object) != e->spawned.end()) return true;
    return false;
}

size_t SpawnPool::spawnedCount() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->spawned.size();
    return n;
}

size_t SpawnPool::availableCount() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->available.size();
    return n;
}

size_t SpawnPool::spawnedCount(std::string_view templateName) const {
    Entry* e = entryNamed(templateName);
    return e ? e->spawned.size() : 0;
}

size_t SpawnPool::availableCount(std::string_view templateName) const {
    Entry* e = entryNamed(templateName);
    return e ? e->available.size() : 0;
}

void SpawnPool::forget(const GameObject& object) {
    if (&object == storage_) storage_ = nullptr;
    for (auto& e : entries_) {
        // The entry itself stays, with its name and its objects; only making more copies fails
        // from here on.
        if (e->original == &object) e->original = nullptr;
        std::erase(e->spawned, &object);
        std::erase(e->available, &object);
    }
}

}  // namespace engine
