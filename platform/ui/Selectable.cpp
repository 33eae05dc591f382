#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::interactableAt(gameObject());
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
    refreshTint();
}

void Selectable::OnDisable() {
    pressed_ = pointerInside_ = false;
}

void Selectable::LateUpdate() { refreshTint(); }

void Selectable::refreshTint() {
    if (!targetGraphic) return;
    Color c = !IsInteractable() ? colors.disabledColor : isPressed() ? colors.pressedColor : colors.normalColor;
    targetGraphic->setTint(c);
}

void Selectable::remapReferences(const std::function<GameObject*(GameObject*)>& map) {
    if (!targetGraphic) return;
    GameObject* o = map(&targetGraphic->gameObject());
    if (o && o != &targetGraphic->gameObject()) targetGraphic = o->getComponent<Graphic>();
}

void Selectable::OnPointerDown(const PointerEventData&) {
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
