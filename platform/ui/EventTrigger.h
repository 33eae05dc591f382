#pragma once
// Forwards the raw pointer events of its object to listeners (a push button
// that acts on press and on release).

#include <memory>

#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Signal.h"

namespace engine {

class EventTrigger : public Cloneable<EventTrigger>, public PointerHandler {
public:
    Signal<const PointerEventData&> onPointerDown;
    Signal<const PointerEventData&> onDrag;
    Signal<const PointerEventData&> onPointerUp;
    Signal<const PointerEventData&> onPointerClick;

    void OnPointerDown(const PointerEventData& e) override { onPointerDown.Invoke(e); }
    void OnDrag(const PointerEventData& e) override { onDrag.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { onPointerUp.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { onPointerClick.Invoke(e); }
};

}  // namespace engine
