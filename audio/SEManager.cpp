/*
 * Turns five named operations into one-shot sounds: each bound method passes its own clip to one
 * shared helper, which plays it on aSource. Nothing is heard until TakeClips has filled the clips
 * and aSource has been set.
 */
#include "audio/SEManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundReference.h"

namespace miru {

// TotalAtariSE has no Play prefix, unlike the other four, and callers by name must use it so.
SEManager::SEManager() {
    bindOperation("PlayReachSE", [this] { PlayReachSE(); });
    bindOperation("PlayAtariSE", [this] { PlayAtariSE(); });
    bindOperation("PlayCoinGetSE", [this] { PlayCoinGetSE(); });
    bindOperation("PlayCapsuleGetSE", [this] { PlayCapsuleGetSE(); });
    bindOperation("TotalAtariSE", [this] { TotalAtariSE(); });
}

void SEManager::TakeClips(engine::ClipLibrary& clips) {
    reachSE = clips.get("reachSE");
    atariSE = clips.get("atariSE");
    coinGetSE = clips.get("coinGetSE");
    capsuleGetSE = clips.get("capsuleGetSE");
    totalAtariSE = clips.get("totalAtariSE");
}

// A missing source or clip makes the call do nothing, so callers need no check for a scene without
// sound.
void SEManager::play(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (aSource && clip) aSource->PlayOneShot(clip);
}

void SEManager::PlayReachSE() { play(reachSE); }
void SEManager::PlayAtariSE() { play(atariSE); }
void SEManager::PlayCoinGetSE() { play(coinGetSE); }
void SEManager::PlayCapsuleGetSE() { play(capsuleGetSE); }
void SEManager::TotalAtariSE() { play(totalAtariSE); }

void SEManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_SOUND(reachSE), REQUIRED_SOUND(atariSE), REQUIRED_SOUND(coinGetSE), REQUIRED_SOUND(capsuleGetSE), REQUIRED_SOUND(totalAtariSE), REQUIRED_SOUND(aSource)});
}

}  // namespace miru
