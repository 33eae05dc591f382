#pragma once
// What an interface component implements to receive the pointer. The UISystem
// sends each press to the nearest object, from the topmost raycast target up
// through its parents, that has an active and enabled handler; every handler
// on that object receives the press, the drags while the pointer is held, the
// release, and a click when the pointer is released over the same object.

#include "platform/core/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
    Vec2 position;       ///< screen pixels, from the bottom left
    Vec2 pressPosition;  ///< where the pointer went down
    Vec2 delta;          ///< movement since the last event of this press
    /// The topmost raycast target under the pointer now, or null.
    GameObject* hit = nullptr;
    /// The object that received the press.
    GameObject* pressTarget = nullptr;
    /// The pointer is over the pressed object (or one of its children that
    /// hands events up to it).
    bool overPressTarget = false;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    /// Each frame the held pointer moved after a press on this object.
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    /// After OnPointerUp, when the release is over the pressed object.
    virtual void OnPointerClick(const PointerEventData&) {}

protected:
    PointerHandler() = default;
    PointerHandler(const PointerHandler&) = default;
    PointerHandler& operator=(const PointerHandler&) = default;
};

}  // namespace engine
