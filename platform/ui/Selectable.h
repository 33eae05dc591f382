#pragma once
// Base of the interface controls that take the pointer (buttons, sliders,
// toggles, input fields): the interactable flag, and a colour transition that
// tints a target graphic normal, pressed or disabled and, on an image, can
// swap its picture for the state's own.
//
// A control is interactable when its flag is set, it is active and enabled,
// and no canvas group above it forbids interaction. A press counts only when
// it begins while the control is interactable.

#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

/// Pictures the transition swaps on an Image target: left empty, the sprite
/// stays as it is.
struct SpriteState {
    std::string normalSprite;
    std::string pressedSprite;
    std::string disabledSprite;
};

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    /// Tinted by the transition; the Graphic on this object when left null at Awake.
    Graphic* targetGraphic = nullptr;
    ColorBlock colors;
    SpriteState sprites;

    bool IsInteractable() const;
    /// Held down after a press that counted, with the pointer over it.
    bool isPressed() const { return pressed_ && pointerInside_; }

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void remapReferences(const std::function<GameObject*(GameObject*)>& map) override;

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    Selectable() = default;
    // A copy starts unpressed.
    Selectable(const Selectable& o)
        : Component(o), PointerHandler(o), interactable(o.interactable), targetGraphic(o.targetGraphic), colors(o.colors),
          sprites(o.sprites) {}

    /// The press under way (or the last one) began while interactable.
    bool pressAccepted() const { return pressAccepted_; }
    void refreshTint();

private:
    bool pressed_ = false;
    bool pointerInside_ = false;
    bool pressAccepted_ = false;
};

}  // namespace engine
