#pragma once
// A window for the interface: everything drawn under the mask's object (the
// object's own graphics included) is clipped to the object's rectangle, and
// no press reaches anything under it from outside the rectangle. Masks under
// masks clip to the overlap of their rectangles. A strip of pictures moved
// inside the window shows only the part within it.
//
// Drawing clips to the rectangle's screen bounds (a rotated mask clips to the
// box around it); the hit test uses the rectangle itself. A disabled mask, or
// one on an inactive object, clips nothing.

#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace engine {

class GameObject;
struct UILayout;

class RectMask : public Cloneable<RectMask> {
public:
    /// Whether the mask clips now (enabled, on an active object).
    bool clips() const { return isActiveAndEnabled(); }

    /// The screen rectangle a mask laid out as `layout` clips to.
    static Rect clipRect(const UILayout& layout);
    /// The overlap of two rectangles; zero width or height when they do not meet.
    static Rect intersect(const Rect& a, const Rect& b);
    /// The screen rectangle that the masks from `object` up clip it to; false
    /// when no mask clips it.
    static bool clipAt(const GameObject& object, Rect& clip);
};

}  // namespace engine
