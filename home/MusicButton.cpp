/*
 * Switches one audio source between the chosen normal track, the reach music and the big-win
 * music. Every change of music goes through play, while nowState remembers the choice so that
 * PlayNormalBGM can come back to it after the other music.
 */
#include "home/MusicButton.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Logger.h"
#include "platform/ui/Image.h"

namespace miru {

MusicButton::MusicButton() {
    bindOperation("PlayNormalBGM", [this] { PlayNormalBGM(); });
    bindOperation("PlayReachBGM", [this] { PlayReachBGM(); });
    bindOperation("PlayAtariBGM", [this] { PlayAtariBGM(); });
    bindOperation("BGMStop", [this] { BGMStop(); });
}

void MusicButton::Start() { highlightButton(nowState); }

void MusicButton::OnMusicChange(int i) {
    if (i < 0 || i >= static_cast<int>(music.size())) {
        LOG_WARN("no table music number ", i);
        return;
    }
    // Stored before the test below, so a choice made during reach music is kept; its highlight
    // also waits for PlayNormalBGM.
    nowState = i;
    if (!playingNormalMusic()) return;  // the choice waits for the normal music
    play(music[static_cast<size_t>(i)], true);
    highlightButton(i);
}

void MusicButton::PlayNormalBGM() {
    if (music.empty()) return;
    // The number outlives the scene and may not fit this track list: 3 with two tracks falls back
    // to 0.
    if (nowState < 0 || nowState >= static_cast<int>(music.size())) nowState = 0;
    play(music[static_cast<size_t>(nowState)], true);
    highlightButton(nowState);
}

void MusicButton::PlayReachBGM() { play(reachBGM, false); }

void MusicButton::PlayAtariBGM() { play(atariBGM, true); }

void MusicButton::BGMStop() {
    if (audioSource) audioSource->Stop();
}

void MusicButton::highlightButton(int i) {
    for (size_t k = 0; k < musicButton.size(); ++k)
        if (musicButton[k]) musicButton[k]->color = static_cast<int>(k) == i ? highlight : engine::Color::white();
}

bool MusicButton::playingNormalMusic() const {
    if (audioSource == nullptr) return false;
    // Compares the clip set on the source, not whether it is sounding.
    const auto& now = audioSource->clip();
    if (!now) return false;
    // The tables have two normal tracks.
    for (size_t k = 0; k < music.size() && k < 2; ++k)
        if (music[k] == now) return true;
    return false;
}

void MusicButton::play(const std::shared_ptr<const engine::AudioClip>& clip, bool loop) {
    // A missing clip leaves the current music running, because the return comes before Stop.
    if (audioSource == nullptr || !clip) return;
    audioSource->Stop();
    audioSource->setClip(clip);
    audioSource->setLoop(loop);
    audioSource->Play();
}

void MusicButton::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_SOUND(audioSource), REQUIRED_SOUND(reachBGM), REQUIRED_SOUND(atariBGM)});
}

}  // namespace miru
