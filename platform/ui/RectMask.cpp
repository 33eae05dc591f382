/*
 * Finds the screen rectangle an object is clipped to by intersecting the bounds of the active
 * masks from it up to the root.
 */
#include "platform/ui/RectMask.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/UIRect.h"

namespace engine {

Rect RectMask::clipRect(const UILayout& layout) { return layout.screenBounds(); }

Rect RectMask::intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Spans 0 to 10 and 20 to 30 give x0 20 and x1 10; the width of -10 becomes 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool RectMask::clipAt(const GameObject& object, Rect& clip) {
    bool any = false;
    for (const GameObject* o = &object; o; o = o->parent()) {
        const RectMask* m = o->getComponent<RectMask>();
        if (!m || !m->clips()) continue;
        const Rect r = clipRect(UIRect::layoutOf(*o));
        // The first mask replaces whatever the caller passed in; without masks, clip stays
        // untouched.
        clip = any ? intersect(clip, r) : r;
        any = true;
    }
    return any;
}

}  // namespace engine
