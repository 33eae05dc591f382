#include "bonus/StoneGetManager.h"

#include "companion/PlayMiruTalk.h"
#include "platform/audio/AudioSource.h"
#include "player/UseStatus.h"
#include "progression/MissionManager.h"

namespace miru {

void StoneGetManager::Start() {
    if (mm == nullptr) mm = MissionManager::Instance();
}

void StoneGetManager::StoneGet(int addStone, bool isSound) {
    if (mm) mm->DirectMissionComplete(stoneMission);
    if (pct && pct->elapsedTime <= 0) pct->MessageUpdate(PlayMiruTalk::TalkIndex::StoneGet);
    if (useStatus) useStatus->StoneChange(addStone);
    if (isSound && soundSource && stoneGetSE) soundSource->PlayOneShot(stoneGetSE);
}

}  // namespace miru
