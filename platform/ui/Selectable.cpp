/*
 * Tracks a press on a control and shows its state on the target graphic. Pointer events set the
 * flags, and refreshTint turns them, together with interactability, into a tint and optionally a
 * sprite.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::interactableAt(gameObject());
}

void Selectable::Awake() {
    // A graphic assigned beforehand is kept.
    if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
    refreshTint();
}

void Selectable::OnDisable() {
    pressed_ = pointerInside_ = false;
}

// Polled each frame because the interactable flag, canvas groups and drags change the state
// without calling refreshTint.
void Selectable::LateUpdate() { refreshTint(); }

void Selectable::refreshTint() {
    if (!targetGraphic) return;
    const bool disabled = !IsInteractable(), pressed = !disabled && isPressed();
    // Disabled wins over pressed, so a control disabled while held looks disabled.
    Color c = disabled ? colors.disabledColor : pressed ? colors.pressedColor : colors.normalColor;
    targetGraphic->setTint(c);
    // An empty normal sprite turns swapping off, since there would be no picture to return to.
    if (sprites.normalSprite.empty()) return;
    if (auto* image = dynamic_cast<Image*>(targetGraphic)) {
        const std::string& want = disabled && !sprites.disabledSprite.empty() ? sprites.disabledSprite
                                  : pressed && !sprites.pressedSprite.empty() ? sprites.pressedSprite
                                                                               : sprites.normalSprite;
        if (image->sprite != want) image->sprite = want;
    }
}

void Selectable::remapReferences(const std::function<GameObject*(GameObject*)>& map) {
    if (!targetGraphic) return;
    GameObject* o = map(&targetGraphic->gameObject());
    if (o && o != &targetGraphic->gameObject()) targetGraphic = o->getComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    // Remains set after the release, because the click handler runs later and reads it through
    // pressAccepted.
    pressAccepted_ = IsInteractable();
    pressed_ = pressAccepted_;
    pointerInside_ = true;
    refreshTint();
}

void Selectable::OnDrag(const PointerEventData& e) { pointerInside_ = e.overPressTarget; }

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    refreshTint();
}

}  // namespace engine
