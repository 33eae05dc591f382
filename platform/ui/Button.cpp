/*
 * Runs onClick for accepted presses, rechecking interactability at click time.
 */
#include "platform/ui/Button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData&) {
    if (pressAccepted() && IsInteractable()) onClick.Invoke();
}

}  // namespace engine
