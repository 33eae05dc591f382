#pragma once
// The table's music: the player's choice of normal track, and the reach and
// big-win music the slot asks for. The choice lasts for the process (it is not
// saved) and is shared by both tables.

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
}  // namespace engine

namespace miru {

class MusicButton : public engine::Component {
public:
    /// The chosen normal track, kept across scenes.
    static inline int nowState = 0;
    static void resetForTests() { nowState = 0; }

    /// The highlight of the chosen track's button.
    static constexpr engine::Color highlight{1.0f, 0.52f, 0.57f, 1.0f};

    // Set at scene build.
    engine::AudioSource* audioSource = nullptr;
    std::vector<std::shared_ptr<const engine::AudioClip>> music;
    std::shared_ptr<const engine::AudioClip> reachBGM;
    std::shared_ptr<const engine::AudioClip> atariBGM;
    /// One button image per track, in the order of `music`.
    std::vector<engine::Image*> musicButton;

    MusicButton();

    /// Highlights the chosen track's button.
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Start() override;

    /// Chooses track i. While normal music plays it changes at once; during the
    /// reach or big-win music it waits for the next PlayNormalBGM.
    void OnMusicChange(int i);
    void PlayNormalBGM();
    void PlayReachBGM();
    void PlayAtariBGM();
    void BGMStop();

private:
    void highlightButton(int i);
    bool playingNormalMusic() const;
    void play(const std::shared_ptr<const engine::AudioClip>& clip, bool loop);
};

}  // namespace miru
