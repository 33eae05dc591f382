#pragma once
// Turns the costume Miru wears into table powers. It applies the kick bonus
// of the white china dress itself; the table parts read nowCostume for theirs.

#include <string>

#include "platform/scene/Component.h"

namespace engine {
class GameObject;
class PreferenceStore;
}  // namespace engine

namespace miru {

class CosPowerManager : public engine::Component {
public:
    /// The worn costume's key, written by the room. Changing it breaks existing saves.
    static constexpr const char* kCostumeKey = "COS_NOW";
    static constexpr const char* kWhiteChina = "miruSDwhitechina";
    static constexpr float kWhiteChinaKick = 0.3f;

    // Set at scene build.
    engine::PreferenceStore* prefs = nullptr;
    /// Shows the bonus ("+0.3") in its text; hidden when there is none.
    engine::GameObject* kickPowerEnchant = nullptr;

    /// The costume code worn; empty when none.
    std::string nowCostume;
    /// Added to the power of every kick.
    float kickPowPlus = 0;

    /// Reads the costume before the table's other parts start.
    void Awake() override;
};

}  // namespace miru
