/*
 * Keeps an on/off state, shows it by enabling a graphic, and works with an optional group that
 * turns the other toggles off. Requests go through set, which consults the group; apply changes
 * this toggle alone. Toggle and group point at each other, so joining, leaving and destruction
 * update both sides.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace engine {

// The copy is not registered with the group yet: it only remembers it, and joins in
// remapReferences or, failing that, in Awake. Listeners are not copied.
Toggle::Toggle(const Toggle& o)
    : Selectable(o), graphic(o.graphic), isOn_(o.isOn_), templateGroup_(o.group_) {}

Toggle::~Toggle() {
    if (group_) group_->unregisterToggle(*this);
}

void Toggle::setGroup(ToggleGroup* g) {
    if (group_ == g) return;
    if (group_) group_->unregisterToggle(*this);
    group_ = g;
    templateGroup_ = nullptr;
    if (group_) {
        group_->registerToggle(*this);
        if (isOn_) group_->notifyToggleOn(*this, true);
    }
}

void Toggle::set(bool on, bool notify) {
    // The last toggle on in a group that must keep one on stays on.
    if (!on && isOn_ && group_ && !group_->allowSwitchOff) {
        bool otherOn = false;
        for (Toggle* t : group_->toggles())
            if (t != this && t->isOn()) otherOn = true;
        if (!otherOn) return;
    }
    apply(on, notify);
    // Runs after this toggle's own listeners, so during their call another toggle of the group may
    // still be on.
    if (on && group_) group_->notifyToggleOn(*this, notify);
}

void Toggle::apply(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    updateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::updateGraphic() {
    if (graphic) graphic->setEnabled(isOn_);
}

void Toggle::Awake() {
    Selectable::Awake();
    if (templateGroup_) setGroup(templateGroup_);
    updateGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (pressAccepted() && IsInteractable()) setIsOn(!isOn_);
}

void Toggle::remapReferences(const std::function<GameObject*(GameObject*)>& map) {
    Selectable::remapReferences(map);
    if (graphic) {
        GameObject* o = map(&graphic->gameObject());
        if (o && o != &graphic->gameObject()) graphic = o->getComponent<Graphic>();
    }
    if (templateGroup_) {
        GameObject* o = map(&templateGroup_->gameObject());
        ToggleGroup* g = o ? o->getComponent<ToggleGroup>() : nullptr;
        // Cleared here because setGroup(nullptr) returns early when there is no group, and Awake
        // would then join the old one.
        templateGroup_ = nullptr;
        setGroup(g);
    }
}

}  // namespace engine
