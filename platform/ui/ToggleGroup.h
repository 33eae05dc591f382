#pragma once
// At most one of its toggles is on: turning one on turns the others off.
// Without `allowSwitchOff` one always stays on once the group has started,
// and a click on the one that is on leaves it on.

#include <vector>

#include "platform/scene/Component.h"

namespace engine {

class Toggle;

class ToggleGroup : public Cloneable<ToggleGroup> {
public:
    ToggleGroup() = default;
    /// A copy starts without toggles; copied toggles join it as they are remapped.
    ToggleGroup(const ToggleGroup& o) : Cloneable<ToggleGroup>(o), allowSwitchOff(o.allowSwitchOff) {}
    ~ToggleGroup() override;

    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    /// The first toggle that is on, or null.
    Toggle* ActiveToggle() const;
    /// Turns every toggle off, even without `allowSwitchOff`.
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    /// Without `allowSwitchOff`, turns the first toggle on when none is.
    void Start() override;

private:
    friend class Toggle;
    void registerToggle(Toggle& t);
    void unregisterToggle(Toggle& t);
    /// `on` was turned on: the others go off.
    void notifyToggleOn(Toggle& on, bool sendCallback);

    std::vector<Toggle*> toggles_;
};

}  // namespace engine
