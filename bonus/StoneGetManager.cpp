#include "bonus/StoneGetManager.h"

#include "companion/PlayMiruTalk.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "player/UseStatus.h"
#include "progression/MissionManager.h"

namespace miru {

void StoneGetManager::Start() {
    if (mm == nullptr) mm = MissionManager::Instance();
}

void StoneGetManager::StoneGet(int addStone, bool isSound) {
    // Stones given with nobody to hold them would be lost without a word.
    CHECK_OR_RETURN(useStatus != nullptr && pct != nullptr, "StoneGetManager needs the status and Miru's talk");
    // The mission manager may be absent: a table opened straight from the command line.
    if (mm) mm->DirectMissionComplete(stoneMission);
    if (pct->elapsedTime <= 0) pct->MessageUpdate(PlayMiruTalk::TalkIndex::StoneGet);
    useStatus->StoneChange(addStone);
    if (isSound && soundSource && stoneGetSE) soundSource->PlayOneShot(stoneGetSE);
}

void StoneGetManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(),
               {REQUIRED_REF(useStatus), REQUIRED_REF(pct), REQUIRED_SOUND(soundSource), REQUIRED_SOUND(stoneGetSE)});
}

}  // namespace miru
