/*
 * Keeps a list of toggles it does not own, in joining order, and switches them through
 * Toggle::apply, which skips the group's rules and so does not call back into set. Toggles add and
 * remove themselves.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace engine {

ToggleGroup::~ToggleGroup() {
    // Toggles that outlive the group would otherwise unregister from a destroyed object.
    for (Toggle* t : toggles_) t->group_ = nullptr;
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    // Index loop: a callback may join or leave toggles.
    for (size_t i = 0; i < toggles_.size(); ++i) toggles_[i]->apply(false, sendCallback);
}

void ToggleGroup::Start() {
    // Goes through setIsOn, so the first toggle's listeners are told.
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->setIsOn(true);
}

void ToggleGroup::registerToggle(Toggle& t) {
    if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.push_back(&t);
}

void ToggleGroup::unregisterToggle(Toggle& t) { std::erase(toggles_, &t); }

void ToggleGroup::notifyToggleOn(Toggle& on, bool sendCallback) {
    for (size_t i = 0; i < toggles_.size(); ++i)
        if (toggles_[i] != &on) toggles_[i]->apply(false, sendCallback);
}

}  // namespace engine
