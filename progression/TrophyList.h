#pragma once
// The trophy list screen: one row per trophy, kind by kind, won ones with
// their name, description and a blue (gold for a kind's last) picture, the
// others with the goal still to reach; and the count won of all.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "progression/Trophy.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace miru {

class TrophyManager;

class TrophyList : public engine::Component {
public:
    // Set at scene build, all required. The template holds "TrophyCondition",
    // "TrophyText", "TrophyDesc" (texts) and "TrophyImg" (an image); a list
    // missing a reference or a template part is refused with a report each
    // time it is shown, and stays empty.
    engine::GameObject* rowTemplate = nullptr;
    TrophyManager* tm = nullptr;
    engine::GameObject* trophyParent = nullptr;
    engine::Text* trophyCount = nullptr;
    /// Rows are laid out in this many columns of cells of this size, in list order.
    int rowColumns = 1;
    engine::Vec2 rowSize{680, 60};

    int trophyNum = 0;
    int trophyAllNum = 0;

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void OnEnable() override;
    /// Rebuilds the rows and the count.
    void Refresh();
    /// Hides the list screen.
    void OnCloseButton();

    /// The goal text's suffix after the threshold.
    static const char* conditionSuffix(Trophy::KindOfValue kind, bool japanese);

private:
    /// True when the row template holds its four parts.
    bool templateWhole() const;
};

}  // namespace miru
