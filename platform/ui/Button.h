#pragma once
// A push button: onClick runs when a press that began on the button, while
// it was interactable, is released over the button while it still is.

#include <memory>

#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace engine {

class Button : public Selectable {
public:
    Signal<> onClick;

    void OnPointerClick(const PointerEventData& e) override;

    std::unique_ptr<Component> clone() const override { return std::make_unique<Button>(*this); }
};

}  // namespace engine
