#pragma once
// The calendar plate as a button: a press area on the interface follows the
// plate's top page on the screen, with the day's name under it, and a press
// on it opens a small panel with the day's rule (what the day does to the
// shots, the items, the kick or the offering box). Any press on the open
// panel, or Escape, closes it; a press on the plate or the panel is never a
// shot.
//
// The day's names and rules are the ones Miru's tips use.
//
// Its references are checked at Start: one left unset is named once and
// turns it off, and Open and Close are then refused with a report.

#include "platform/scene/Component.h"

namespace engine {
class Camera;
class GameObject;
class Text;
}  // namespace engine

namespace miru {

class CalendarRulePanel : public engine::Component {
public:
    static constexpr const char* objectName = "CalendarRulePanel";

    /// Projects the plate onto the screen.
    engine::Camera* camera = nullptr;
    /// The calendar's top page (a unit quad in its own space).
    engine::GameObject* plate = nullptr;
    /// The interface element kept over the plate; a press on it opens the panel.
    engine::GameObject* pressArea = nullptr;
    /// The day's name under the plate.
    engine::Text* plateName = nullptr;
    /// The panel (hidden until opened), its title and its rule.
    engine::GameObject* panel = nullptr;
    engine::Text* title = nullptr;
    engine::Text* rule = nullptr;
    bool japanese = true;

    /// The day's name and its rule, in the player's language; any day is
    /// taken modulo the cycle.
    static const char* dayName(int day, bool japanese);
    static const char* dayRule(int day, bool japanese);

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Start() override;
    void LateUpdate() override;

    /// Shows the panel for the current day.
    void Open();
    void Close();
    bool isOpen() const;

private:
    void followPlate();
    void showDay(int day);

    int shownDay_ = -1;
};

}  // namespace miru
