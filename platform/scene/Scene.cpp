/*
 * Looks up objects in a scene by walking its root objects depth first, by name, by path or by tag,
 * and lists the required references that components report as unset. Searches return the first
 * match in tree order, and objects awaiting destruction are passed over.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/Engine.h"

namespace engine {
namespace {

// Leaving at an inactive object skips its whole subtree, which loses nothing since its descendants
// are inactive too. A parent is tested before its children.
GameObject* findByName(const GameObject& o, std::string_view name, bool includeInactive) {
    if (!includeInactive && !o.activeInHierarchy()) return nullptr;
    if (o.destroyPending()) return nullptr;
    if (o.name() == name) return const_cast<GameObject*>(&o);
    for (auto& c : o.children())
        if (GameObject* f = findByName(*c, name, includeInactive)) return f;
    return nullptr;
}

// With `all` set, matches are gathered and the result stays null, so the callers' loops run on
// through the whole tree; without it, the first match ends the search.
GameObject* findByTag(const GameObject& o, std::string_view tag, std::vector<GameObject*>* all) {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.compareTag(tag)) {
        if (!all) return const_cast<GameObject*>(&o);
        all->push_back(const_cast<GameObject*>(&o));
    }
    for (auto& c : o.children())
        if (GameObject* f = findByTag(*c, tag, all)) return f;
    return nullptr;
}

}  // namespace

Scene::Scene(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
Scene::~Scene() = default;

GameObject& Scene::createObject(std::string objectName) {
    roots_.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    return *roots_.back();
}

// A name without a slash matches at any depth, but a path must start at a root: "UI/Panel/Text"
// looks for "Panel/Text" below a root named UI. Roots may share a name, so a failed path goes on
// to the next one.
GameObject* Scene::findImpl(std::string_view nameOrPath, bool includeInactive) const {
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (auto& r : roots_)
            if (GameObject* f = findByName(*r, nameOrPath, includeInactive)) return f;
        return nullptr;
    }
    std::string_view first = nameOrPath.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first || r->destroyPending()) continue;
        GameObject* f = r->find(nameOrPath.substr(slash + 1));
        if (f && (includeInactive || f->activeInHierarchy())) return f;
    }
    return nullptr;
}

GameObject* Scene::find(std::string_view nameOrPath) const { return findImpl(nameOrPath, false); }
GameObject* Scene::findIncludingInactive(std::string_view nameOrPath) const { return findImpl(nameOrPath, true); }

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (auto& r : roots_)
        if (GameObject* f = findByTag(*r, tag, nullptr)) return f;
    return nullptr;
}

void Scene::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (auto& r : roots_) findByTag(*r, tag, &out);
}

// Inactive components are included. Each entry joins object path and reference name, as in
// "Root/Child: name".
std::vector<std::string> Scene::unsetReferences() const {
    std::vector<Component*> components;
    findComponents(components, true);
    std::vector<std::string> unset;
    std::vector<Component::RequiredReference> refs;
    for (const Component* c : components) {
        refs.clear();
        c->requiredReferences(refs);
        for (const Component::RequiredReference& r : refs)
            if (!r.set) unset.push_back(c->gameObject().path() + ": " + r.name);
    }
    return unset;
}

}  // namespace engine
