#pragma once
// Base of the drawn interface elements (images and texts): a colour, a
// material, and whether the element catches the pointer (a raycast target
// blocks whatever lies under it, drawn or not).

#include <memory>

#include "platform/core/Math.h"
#include "platform/render/MaterialSlot.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIRect.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    /// Set by a selectable's colour transition; multiplies `color`.
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }
    /// The alpha of the canvas groups above (and on) this object.
    float groupAlpha() const;
    /// What is drawn: colour times tint, its alpha times the group alpha.
    Color drawColor() const;

    UILayout layout() const { return UIRect::layoutOf(gameObject()); }
    /// Whether a screen point hits this element laid out as `layout`.
    virtual bool raycastHit(const UILayout& layout, Vec2 screen) const { return layout.contains(screen); }

    /// The material as shared with other elements (null: the renderer's default).
    const std::shared_ptr<Material>& sharedMaterial() const { return material_.shared(); }
    void setSharedMaterial(std::shared_ptr<Material> m) { material_.setShared(std::move(m)); }
    /// This element's own material, copied from the shared one on first use.
    Material& material() { return material_.instance(); }

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    Color tint_ = Color::white();
    MaterialSlot material_;
};

}  // namespace engine
