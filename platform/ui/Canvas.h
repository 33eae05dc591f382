#pragma once
// The root of an interface layout: a screen-space overlay covering the whole
// screen. Its elements are laid out in canvas units, which a scale factor
// turns into pixels so that the reference resolution fits the screen.
// Canvases are drawn in increasing sorting order (equal orders: the one
// enabled later on top). A canvas under another canvas is an ordinary element
// of the outer one.

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UIRect.h"

namespace engine {

enum class CanvasScaleMode {
    ConstantPixelSize,    ///< `constantScaleFactor` pixels per unit
    ScaleWithScreenSize,  ///< from the reference resolution and the screen match mode
};

enum class ScreenMatchMode {
    MatchWidthOrHeight,  ///< blend of width and height ratios by `matchWidthOrHeight`
    Expand,              ///< the smaller ratio: the whole reference area is on screen
    Shrink,              ///< the larger ratio: the reference area covers the screen
};

class Canvas : public Cloneable<Canvas> {
public:
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{720, 1280};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    /// 0 matches the width, 1 the height (MatchWidthOrHeight only).
    float matchWidthOrHeight = 0;
    float constantScaleFactor = 1;

    /// Pixels per canvas unit on the engine's screen.
    float scaleFactor() const;
    static float scaleFactorFor(const Canvas& settings, float screenWidth, float screenHeight);
    /// The canvas size in canvas units.
    Vec2 size() const;
    /// The whole screen, the pivot at its centre.
    UILayout rootLayout() const;
    /// Not under another canvas.
    bool isRootCanvas() const;

    /// Order among canvases of the same sorting order (set when enabled).
    uint64_t enableSequence() const { return enableSequence_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    uint64_t enableSequence_ = 0;
};

}  // namespace engine
