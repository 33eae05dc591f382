#pragma once
// The mission screen: four tabs (Daily, Easy, Hard, Season), one row per
// mission with its reward and a receive button, a receive-all button, and
// the panel that lists what was just received.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "progression/Mission.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class GameObject;
}  // namespace engine

namespace miru {

class MissionManager;
class StatusManager;

class MissionListManager : public engine::Component {
public:
    enum class Tab { Daily, Easy, Hard, Season };

    // Set at scene build. A row template holds "MissionText",
    // "MissionRewardBg/MissionRewardNum", "MissionRewardBg/MissionRewardImg"
    // and "Button" with "ReceiveText"; a reward row "GetRewardNum",
    // "GetRewardBg/GetRewardImg" and "GetRewardItem".
    // All are required but the sounds and `mm`: a list missing one, or a
    // template missing a part, turns off at start with a report and refuses
    // every press.
    engine::GameObject* rowTemplate = nullptr;
    engine::GameObject* listContent = nullptr;
    float rowHeight = 120;
    engine::GameObject* rewardRowTemplate = nullptr;
    engine::GameObject* getRewardListPanel = nullptr;
    engine::GameObject* rewardContent = nullptr;
    float rewardRowHeight = 90;
    engine::GameObject* missionListPanel = nullptr;
    engine::GameObject* missionListBGPanel = nullptr;
    StatusManager* status = nullptr;
    engine::AudioSource* audioSource = nullptr;
    std::shared_ptr<const engine::AudioClip> receiveSE;
    /// The process-wide manager when null (the scenes leave it so).
    MissionManager* mm = nullptr;

    Tab activeTab = Tab::Daily;

    void requiredReferences(std::vector<RequiredReference>& out) const override;

    void Start() override;

    void DailyLoad() { load(Tab::Daily); }
    void EasyLoad() { load(Tab::Easy); }
    void HardLoad() { load(Tab::Hard); }
    void SeasonLoad() { load(Tab::Season); }
    void OnClickReceiveButton(engine::Button& button, int missionID, const std::string& reward, int value,
                              const std::string& itemType);
    void OnClickAllReceiveButton();
    void OnClickCloseGetRewardList();
    void OnClickCloseMissionListBGPanel();

    /// The sprite of a reward: "coin", "stone", the item's icon, or empty.
    std::string rewardSprite(const std::string& reward, const std::string& itemType) const;

private:
    void load(Tab tab);
    void clearRewards();
    void addRewardRow(const std::string& reward, int amount, const std::string& itemType);
    MissionManager* manager();
    /// True when every required reference is set and both row templates
    /// hold their parts.
    bool wired() const;
    std::vector<engine::GameObject*> rewardRows_;
};

}  // namespace miru
