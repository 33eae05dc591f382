/*
 * Combines the canvas groups on an object and its ancestors into one alpha or one flag. A shared
 * upward walk feeds the three queries, and an object without groups gets 1 or true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/GameObject.h"

namespace engine {
namespace {

// Calls f on every enabled group from `o` up until one ignores its parents.
template <typename F>
void walkGroups(const GameObject& o, F&& f) {
    for (const GameObject* p = &o; p; p = p->parent()) {
        const CanvasGroup* g = p->getComponent<CanvasGroup>();
        // A disabled group is passed over entirely, so its ignoreParentGroups does not stop the
        // walk either.
        if (!g || !g->enabled()) continue;
        f(*g);
        if (g->ignoreParentGroups) return;
    }
}

}  // namespace

float CanvasGroup::alphaAt(const GameObject& o) {
    float a = 1;
    walkGroups(o, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::interactableAt(const GameObject& o) {
    bool ok = true;
    walkGroups(o, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::blocksRaycastsAt(const GameObject& o) {
    bool ok = true;
    walkGroups(o, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace engine
