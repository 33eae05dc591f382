#pragma once
// Plays the slot's sound effects once each on one source; sounds may overlap.

#include <memory>

#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class ClipLibrary;
}  // namespace engine

namespace miru {

class SEManager : public engine::Component {
public:
    // Set at scene build (TakeClips fills the clips by their names).
    std::shared_ptr<const engine::AudioClip> reachSE;
    std::shared_ptr<const engine::AudioClip> atariSE;
    std::shared_ptr<const engine::AudioClip> coinGetSE;
    std::shared_ptr<const engine::AudioClip> capsuleGetSE;
    std::shared_ptr<const engine::AudioClip> totalAtariSE;
    engine::AudioSource* aSource = nullptr;

    void requiredReferences(std::vector<RequiredReference>& out) const override;

    SEManager();

    /// The five clips from the library, each under its field's name.
    void TakeClips(engine::ClipLibrary& clips);

    void PlayReachSE();
    void PlayAtariSE();
    void PlayCoinGetSE();
    void PlayCapsuleGetSE();
    void TotalAtariSE();

private:
    void play(const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace miru
