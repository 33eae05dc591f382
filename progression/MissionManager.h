#pragma once
// Keeps the missions' states, tests them against the counters and announces
// completions with a short stamp over whatever scene is open. One process-wide
// object: the first scene that brings one keeps it across scene loads, later
// copies destroy themselves.

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/scene/Component.h"
#include "player/PrefsUtility.h"
#include "progression/Mission.h"
#include "progression/MissionCounter.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class PreferenceStore;
class Text;
}  // namespace engine

namespace miru {

class MissionManager : public engine::Component {
public:
    enum class MissionState : int { Achieved = 0, NotAchieved = 1, Received = 2 };

    // Store keys. Changing one breaks existing saves.
    static constexpr const char* kAchievedKey = "MISSION_AchievedMissionList";
    static constexpr const char* kLastCheckKey = "MISSION_last_check_datetime";

    // How long a completion stamp shows: fade in, hold, fade out.
    static constexpr float kFadeInSeconds = 0.2f;
    static constexpr float kHideDelaySeconds = 2.5f;
    static constexpr float kFadeOutSeconds = 0.5f;

    // Set at scene build.
    engine::PreferenceStore* prefs = nullptr;
    std::shared_ptr<const Mission> missions;

    engine::DateTime lastCheckDateTime;
    std::deque<const MissionItemEntity*> missionCompletedQueue;
    std::map<int, MissionState> achievedMissionList;
    MissionCounter missionCounter;
    /// Easy, Daily, Hard, Season.
    std::vector<const MissionItemEntity*> allMissions;

    // Found under the object when it starts ("Canvas/MissionCompPanel").
    engine::GameObject* missionCompPanel = nullptr;
    engine::CanvasGroup* missionCompPanelCanvasGroup = nullptr;
    engine::Image* compImage = nullptr;

    /// The process-wide mission manager; null while there is none.
    static MissionManager* Instance() { return mInstance; }
    static MissionManager* mInstance;
    /// Tests: no process-wide mission manager.
    static void resetForTests() { mInstance = nullptr; }

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Runs the daily clear when the calendar day has changed.
    void DailyCheck();
    /// Completes `missionID` if it is not achieved yet.
    void DirectMissionComplete(int missionID);
    /// Writes "MISSION_AchievedMissionList".
    void SaveMissionAchievement();

    MissionState stateOf(int missionID) const;
    /// The first mission with the ID in allMissions; null when none.
    const MissionItemEntity* find(int missionID) const;
    /// The stamp is showing or fading.
    bool announcing() const { return stamp_ != Stamp::Idle; }

private:
    enum class Stamp { Idle, Showing, Hiding };

    void load();
    void dailyClear();
    void testMissions();
    bool holds(const MissionItemEntity& m) const;
    void complete(const MissionItemEntity& m);
    void showNext();
    void stepStamp(float dt);

    std::vector<int> open_;
    mutable int costumes_ = -1;
    Stamp stamp_ = Stamp::Idle;
    float stampTime_ = 0;
    engine::Text* compText_ = nullptr;
};

template <>
struct DotNetEnum<MissionManager::MissionState> {
    static constexpr const char* typeName = "MissionManager+MissionState";
    static constexpr const char* assembly = kGameAssembly;
};

}  // namespace miru
