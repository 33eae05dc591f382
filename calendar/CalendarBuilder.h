#pragma once
// Builds the calendar corner of a table scene: the "Rokuyo" object with its
// two pages, the swaying offering box with its trigger area and burst, and
// the cross marks over the skill buttons. The table scene calls it while it
// is built and passes what belongs to the table (the buttons, the sound).

#include "platform/scene/Scene.h"

namespace engine {
class AudioSource;
class Button;
class ClipLibrary;
class GameObject;
}  // namespace engine

namespace miru {

class RokuyoSystem;

struct CalendarParts {
    /// The kick button; its mark is made under its object.
    engine::Button* kickButton = nullptr;
    /// The bridge, push and item buttons' objects on the high-rate table;
    /// leave them null on the normal table (no marks are made there).
    engine::GameObject* bridgeButton = nullptr;
    engine::GameObject* pushButton = nullptr;
    engine::GameObject* itemButton = nullptr;
    /// Plays the page, box and mark sounds; none: silent.
    engine::AudioSource* aSource = nullptr;
    /// Where the clips "pageSE", "saisenChangeSE" and "batsuSE" come from; none: silent.
    engine::ClipLibrary* clips = nullptr;
};

class CalendarBuilder {
public:
    static constexpr const char* calendarName = "Calendar";
    static constexpr const char* calendarUnderName = "CalendarUnder";
    static constexpr const char* boxName = "Saisenbako";
    /// The box's lettered front, a child of the box.
    static constexpr const char* boxFrontName = "SaisenbakoFront";
    static constexpr const char* effectName = "SaisenEffect";
    static constexpr const char* markName = "Batsu";
    /// The collider width of the box until a day sets one.
    static constexpr float initialColliderX = 0.9791782f;

    /// Creates the objects at the scene root and returns the calendar.
    static RokuyoSystem& Build(engine::Scene& scene, const CalendarParts& parts);
};

}  // namespace miru
