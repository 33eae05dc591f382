#pragma once
// Keeps the missions' states, tests them against the counters and announces completions.

#include "platform/scene/Component.h"
#include "progression/MissionCounter.h"

namespace miru {

class MissionManager : public engine::Component {
public:
    MissionCounter missionCounter;

    /// The process-wide mission manager; null while there is none.
    static MissionManager* Instance() { return mInstance; }
    static MissionManager* mInstance;
    /// Tests: no process-wide mission manager.
    static void resetForTests() { mInstance = nullptr; }

    /// Runs the daily clear when the calendar day has changed.
    void DailyCheck();
    /// Completes `missionID` if it is not achieved yet.
    void DirectMissionComplete(int missionID);
};

}  // namespace miru
