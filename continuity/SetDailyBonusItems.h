#pragma once
// The daily bonus screen. Each time it is shown it lays out the row of six
// days that holds today's reward (days 1-6, 7-12, ... 25-30), highlights
// today's tile and grants it; when it is hidden the tiles go. Today is the
// count stored under "BONUS_LoginCount" by the welcome check (ResumeProcess),
// which shows the screen only after storing it.
//
// The component sits on the screen's object, which must be inactive when the
// scene is built: becoming visible is what grants the day.

#include <array>
#include <string>
#include <vector>

#include "continuity/DailyBonusItem.h"
#include "platform/scene/Component.h"

namespace engine {
class GameObject;
class PreferenceStore;
}  // namespace engine

namespace miru {

class ItemManager;
class UseStatus;

class SetDailyBonusItems : public engine::Component {
public:
    static constexpr int cycleDays = 30;
    static constexpr int rowDays = 6;

    // Set at scene build.
    /// A day tile, kept inactive: children "Pikaa" (the highlight, inactive),
    /// "Title" and "Num" (texts) and "item" (an image).
    engine::GameObject* dayTemplate = nullptr;
    /// Where the tiles are put; null: under the screen itself.
    engine::GameObject* tileRoot = nullptr;
    /// Distance between the tiles' centres, in canvas units.
    float tileSpacing = 110.0f;
    UseStatus* useStatus = nullptr;
    ItemManager* itemManager = nullptr;
    engine::PreferenceStore* prefs = nullptr;
    std::string coinImage = "coin";
    std::string stoneImage = "stone";
    std::string bridgeImage = "bridge";
    std::string pushImage = "push";

    /// Day n's reward is entry n - 1.
    std::array<DailyBonusItem, cycleDays> dailyBonusItems;

    SetDailyBonusItems();

    void OnEnable() override;
    void OnDisable() override;

    /// The tiles shown now, in row order.
    const std::vector<engine::GameObject*>& tiles() const { return tiles_; }

private:
    void buildRow();
    void grant(const DailyBonusItem& entry);
    std::string spriteOf(const DailyBonusItem& entry) const;

    std::vector<engine::GameObject*> tiles_;
};

}  // namespace miru
