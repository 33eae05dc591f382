#pragma once
// An on/off switch: a click flips it (within a ToggleGroup, see there). The
// check graphic is enabled while it is on. onValueChanged runs whenever the
// state changes, by a click or by setIsOn (not by SetIsOnWithoutNotify).

#include <memory>

#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Toggle() = default;
    Toggle(const Toggle& o);
    ~Toggle() override;

    Signal<bool> onValueChanged;
    /// Enabled while on (a check mark).
    Graphic* graphic = nullptr;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void SetIsOnWithoutNotify(bool on) { set(on, false); }

    ToggleGroup* group() const { return group_; }
    /// Joins a group (null: none); joining while on turns the group's others off.
    void setGroup(ToggleGroup* group);

    void Awake() override;
    void OnPointerClick(const PointerEventData& e) override;
    void remapReferences(const std::function<GameObject*(GameObject*)>& map) override;

    std::unique_ptr<Component> clone() const override { return std::make_unique<Toggle>(*this); }

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    /// Sets the state without asking the group (the group itself turning others off).
    void apply(bool on, bool notify);
    void updateGraphic();

    bool isOn_ = false;
    ToggleGroup* group_ = nullptr;
    ToggleGroup* templateGroup_ = nullptr;  // a copy's group until remapped
};

}  // namespace engine
