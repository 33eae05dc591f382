#include "progression/MissionManager.h"

namespace miru {

MissionManager* MissionManager::mInstance = nullptr;

void MissionManager::DailyCheck() {}
void MissionManager::DirectMissionComplete(int /*missionID*/) {}

}  // namespace miru
