/*
 * Converts between canvas units and screen pixels, and registers the canvas with the UISystem
 * while it is enabled. The scale comes from the settings and the engine's current screen size;
 * size and rootLayout both derive from it on each call, so a resized screen needs no update step.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UISystem.h"

namespace engine {

float Canvas::scaleFactorFor(const Canvas& c, float w, float h) {
    if (c.scaleMode == CanvasScaleMode::ConstantPixelSize) return c.constantScaleFactor;
    // Keeps the ratios and their logarithms finite; 1 is the neutral scale.
    if (c.referenceResolution.x <= 0 || c.referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
    // A 1440x1280 screen against 720x1280 gives rw 2 and rh 1: Expand picks 1, Shrink 2, and an
    // even match about 1.41.
    float rw = w / c.referenceResolution.x, rh = h / c.referenceResolution.y;
    switch (c.screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(rw, rh);
        case ScreenMatchMode::Shrink: return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blend in log space, so that doubling either side weighs the same.
            float m = std::clamp(c.matchWidthOrHeight, 0.0f, 1.0f);
            return std::exp2(lerp(std::log2(rw), std::log2(rh), m));
        }
    }
    return 1;
}

float Canvas::scaleFactor() const {
    const Engine& e = gameObject().engine();
    return scaleFactorFor(*this, static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight()));
}

Vec2 Canvas::size() const {
    const Engine& e = gameObject().engine();
    float s = scaleFactor();
    // A constant scale factor comes through unchecked, so zero or less is replaced before the
    // division.
    if (s <= 0) s = 1;
    return {static_cast<float>(e.screenWidth()) / s, static_cast<float>(e.screenHeight()) / s};
}

UILayout Canvas::rootLayout() const {
    const Engine& e = gameObject().engine();
    float s = scaleFactor();
    if (s <= 0) s = 1;
    Vec2 sz = size();
    Affine2D toScreen = Affine2D::translation({static_cast<float>(e.screenWidth()) * 0.5f,
                                               static_cast<float>(e.screenHeight()) * 0.5f}) *
                        Affine2D::scaling(s);
    // The rectangle is centred on the origin: 1080x1920 pixels at scale 1.5 give 720x1280 units
    // starting at (-360, -640).
    return {toScreen, Rect(-sz.x * 0.5f, -sz.y * 0.5f, sz.x, sz.y)};
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent so that the canvas does not find itself; an outer canvas counts even
    // when disabled.
    for (const GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnEnable() {
    if (UISystem* ui = engine().subsystem<UISystem>()) ui->addCanvas(*this);
}

void Canvas::OnDisable() {
    if (UISystem* ui = engine().subsystem<UISystem>()) ui->removeCanvas(*this);
}

}  // namespace engine
