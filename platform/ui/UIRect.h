#pragma once
// The layout of an interface element inside its parent's rectangle: anchors
// (fractions of the parent's rectangle), a pivot (a fraction of its own
// rectangle), an anchored position (the pivot's offset from the anchor point)
// and a size delta (the size beyond the anchors' span).
//
// The anchored position is the x and y of the object's local position, so
// moving or tweening the transform moves the element; the transform's scale
// and rotation also apply, about the pivot. The root of a layout is a Canvas.
// An object under a canvas without a UIRect fills its parent's rectangle.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Affine2D.h"
#include "platform/ui/Rect.h"

namespace engine {

/// Where an element lies: its own rectangle in local units (the pivot at the
/// origin) and the map from local units to screen pixels.
struct UILayout {
    Affine2D toScreen;
    Rect rect;
    /// The rectangle's corners on the screen: bottom left, top left, top right, bottom right.
    void screenCorners(Vec2 out[4]) const;
    /// The smallest screen rectangle holding the corners.
    Rect screenBounds() const;
    /// Whether a screen point falls inside the (possibly rotated) rectangle.
    bool contains(Vec2 screen) const;
    /// A screen point in local units; false when the element is scaled to nothing.
    bool toLocal(Vec2 screen, Vec2& local) const;
};

class UIRect : public Cloneable<UIRect> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    void setAnchors(Vec2 min, Vec2 max) { anchorMin = min, anchorMax = max; }
    /// Fills the parent: anchors at its corners, no size delta, no offset.
    void stretchToParent();
    /// Sets the size delta so that the rectangle gets `size` under the current anchors.
    void setSize(Vec2 size);

    /// The rectangle in local units (the pivot at the origin).
    Rect rect() const { return layout().rect; }
    Vec2 size() const { return rect().size(); }
    UILayout layout() const { return layoutOf(gameObject()); }
    /// The smallest screen rectangle holding the element.
    Rect screenRect() const { return layout().screenBounds(); }
    /// The pivot on the screen.
    Vec2 screenPosition() const;
    /// Moves the element so that its pivot lands on a screen point (a label
    /// over a world object: pass the camera's worldToScreenPoint).
    void setScreenPosition(Vec2 screen);
    bool containsScreenPoint(Vec2 screen) const { return layout().contains(screen); }
    /// A screen point in this element's local units.
    bool screenToLocalPoint(Vec2 screen, Vec2& local) const { return layout().toLocal(screen, local); }

    /// The layout of any object: from its root canvas down (an object under no
    /// canvas is laid out in screen pixels).
    static UILayout layoutOf(const GameObject& object);
    /// The layout of `child` inside a parent laid out as `parent`.
    static UILayout childLayout(const UILayout& parent, const GameObject& child);
};

}  // namespace engine
