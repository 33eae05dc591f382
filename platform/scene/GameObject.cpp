/*
 * Keeps the object tree consistent as it changes. A unique_ptr in the parent's children or the
 * scene's roots owns each object, and reparenting moves that pointer between lists. Whether an
 * object is active in the hierarchy is cached per object, so setActive and setParent both end in
 * refreshActiveInHierarchy, which carries the change down the subtree and tells the engine of the
 * components affected. Attached components are owned here but registered with the engine.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace engine {
namespace {
uint64_t nextObjectId = 1;
}

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), id_(nextObjectId++), transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

// An object counts as active only when its own flag and its parent's result are both true: if a
// parent is switched back on, a child whose own flag is false stays off, with everything below it.
// The result is stored before the components are told, so callbacks read the new state.
void GameObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    bool was = activeInHierarchy_;
    activeInHierarchy_ = now;
    if (was != now) {
        Engine& e = engine();
        // Index loop: a callback may add components to this object.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (!now) e.stopRoutines(c);
            e.componentActivityChanged(c);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActiveInHierarchy(now);
}

void GameObject::setParent(GameObject* newParent) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->isDescendantOf(*this))) {
        LOG_ERROR("cannot parent ", path(), " under its own descendant ", newParent->path());
        return;
    }
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    parent_ = newParent;
    if (newParent) {
        // The whole subtree must change scene, not just this object, since each descendant reaches
        // its engine and scene through its own scene_.
        if (newParent->scene_ != scene_) {
            std::vector<GameObject*> all;
            collectSubtree(all);
            for (GameObject* o : all) o->scene_ = newParent->scene_;
        }
        newParent->children_.push_back(std::move(self));
    } else {
        scene_->roots_.push_back(std::move(self));
    }
    refreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject& GameObject::createChild(std::string childName) {
    auto child = std::make_unique<GameObject>(*scene_, std::move(childName));
    child->parent_ = this;
    // A new child's own flag is true, so the parent's result is also its own; it has no components
    // yet to notify.
    child->activeInHierarchy_ = activeInHierarchy_;
    GameObject& ref = *child;
    children_.push_back(std::move(child));
    return ref;
}

// Takes one name per turn: "Panel/Text" steps to Panel, then to its child Text. An empty path
// gives this object. Among siblings of the same name only the first not awaiting destruction is
// followed, with no going back if the rest of the path fails there.
GameObject* GameObject::find(std::string_view relPath) const {
    const GameObject* at = this;
    while (!relPath.empty()) {
        size_t slash = relPath.find('/');
        std::string_view part = relPath.substr(0, slash);
        const GameObject* next = nullptr;
        for (auto& c : at->children_) {
            if (c->name_ == part && !c->destroyPending_) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        relPath = slash == std::string_view::npos ? std::string_view{} : relPath.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

GameObject& GameObject::require(std::string_view relPath) const {
    GameObject* o = find(relPath);
    if (!o) {
        LOG_ERROR("missing scene object ", path(), "/", relPath);
        std::abort();
    }
    return *o;
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool GameObject::isDescendantOf(const GameObject& other) const {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == &other) return true;
    return false;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // The back pointer is set before the engine gets to see the component.
    c->gameObject_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine().registerComponent(ref);
}

int GameObject::sendMessage(std::string_view operation, const OperationArg& arg) {
    int n = 0;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.destroyed() && c.callOperation(operation, arg)) ++n;
    }
    return n;
}

void GameObject::collectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (auto& c : children_) c->collectSubtree(out);
}

}  // namespace engine
