/*
 * Works out where interface objects lie on the screen from their anchors, pivot, size and
 * transform. layoutOf climbs the parents to a root canvas or the screen, and childLayout then adds
 * one level at a time on the way back. Each result pairs a rectangle in the object's own units,
 * with the pivot at the origin, with a matrix to the screen. Nothing is cached here, so every
 * query walks up again.
 */
#include "platform/ui/UIRect.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {

Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Anchors and pivot of an object, with the fill-the-parent default for one
// that has no UIRect.
struct Placement {
    Vec2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, sizeDelta{0, 0};
};

Placement placementOf(const GameObject& o) {
    if (const UIRect* r = o.getComponent<UIRect>()) return {r->anchorMin, r->anchorMax, r->pivot, r->sizeDelta};
    return {};
}

// The pivot's place in the parent's local units, before the anchored position.
Vec2 anchorReference(const Rect& parent, const Placement& p) {
    // On one axis, a parent from 0 to 100 with anchors 0.25 and 0.75 and pivot 0.5 gives 25 + 50 *
    // 0.5 = 50.
    Vec2 lo = parent.min() + mul(parent.size(), p.anchorMin);
    Vec2 hi = parent.min() + mul(parent.size(), p.anchorMax);
    return lo + mul(hi - lo, p.pivot);
}

// The rectangle an object is laid out in: its parent's, or the screen's in
// pixels for an object at the root that is not a canvas.
UILayout parentLayout(const GameObject& o) {
    if (const GameObject* parent = o.parent()) return UIRect::layoutOf(*parent);
    const Engine& e = o.engine();
    return {Affine2D{}, Rect(0, 0, static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight()))};
}

}  // namespace

void UILayout::screenCorners(Vec2 out[4]) const {
    out[0] = toScreen.apply({rect.xMin(), rect.yMin()});
    out[1] = toScreen.apply({rect.xMin(), rect.yMax()});
    out[2] = toScreen.apply({rect.xMax(), rect.yMax()});
    out[3] = toScreen.apply({rect.xMax(), rect.yMin()});
}

// The upright box around the four corners; for a rotated rectangle it is larger than the rectangle
// itself.
Rect UILayout::screenBounds() const {
    Vec2 c[4];
    screenCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool UILayout::toLocal(Vec2 screen, Vec2& local) const {
    Affine2D inv;
    // A matrix flattened by a zero scale has no inverse; `local` is then left unset and callers
    // must test the result.
    if (!toScreen.invert(inv)) return false;
    local = inv.apply(screen);
    return true;
}

bool UILayout::contains(Vec2 screen) const {
    Vec2 local;
    return toLocal(screen, local) && rect.contains(local);
}

Vec2 UIRect::anchoredPosition() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void UIRect::setAnchoredPosition(Vec2 p) {
    Vec3 old = transform().localPosition();
    // The depth is kept, as anchored positions cover x and y only.
    transform().setLocalPosition({p.x, p.y, old.z});
}

void UIRect::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    setAnchoredPosition({0, 0});
}

void UIRect::setSize(Vec2 size) {
    Rect pr = parentLayout(gameObject()).rect;
    // Solves childLayout's size formula for sizeDelta: in a parent 200 wide with anchors 0 and
    // 0.5, a width of 150 needs 150 - 100 = 50. Changing the anchors or the parent's size later
    // changes the result.
    sizeDelta = size - mul(pr.size(), anchorMax - anchorMin);
}

// The local origin is the pivot, so this is the pivot's place on the screen.
Vec2 UIRect::screenPosition() const { return layout().toScreen.apply({0, 0}); }

void UIRect::setScreenPosition(Vec2 screen) {
    UILayout pl = parentLayout(gameObject());
    Vec2 inParent;
    if (!pl.toLocal(screen, inParent)) return;
    setAnchoredPosition(inParent - anchorReference(pl.rect, placementOf(gameObject())));
}

UILayout UIRect::layoutOf(const GameObject& o) {
    // A root canvas supplies its own layout and ends the climb; other canvases are placed like any
    // child.
    if (const Canvas* c = o.getComponent<Canvas>(); c && c->isRootCanvas()) return c->rootLayout();
    return childLayout(parentLayout(o), o);
}

UILayout UIRect::childLayout(const UILayout& parent, const GameObject& child) {
    Placement p = placementOf(child);
    const Rect& pr = parent.rect;
    Vec2 lo = pr.min() + mul(pr.size(), p.anchorMin);
    Vec2 hi = pr.min() + mul(pr.size(), p.anchorMax);
    Vec2 size = (hi - lo) + p.sizeDelta;
    const Transform& t = child.transform();
    Vec3 lp = t.localPosition();
    Vec2 pivotAt = anchorReference(pr, p) + Vec2{lp.x, lp.y};
    // Rotation and scale about the pivot, seen from the front (x right, y up).
    Quat q = t.localRotation();
    Vec3 s = t.localScale();
    // The rotated axes keep only x and y in the matrix, so a turn about the y axis by 60 degrees
    // shows as half the width.
    Vec3 ex = q.rotate({s.x, 0, 0});
    Vec3 ey = q.rotate({0, s.y, 0});
    Affine2D local{ex.x, ex.y, ey.x, ey.y, pivotAt.x, pivotAt.y};
    // Placed around the pivot: a width of 100 with pivot 0.25 runs from -25 to 75.
    return {parent.toScreen * local, Rect(-size.x * p.pivot.x, -size.y * p.pivot.y, size.x, size.y)};
}

}  // namespace engine
