#pragma once
// Awards stones: from a stone piece that falls into a paying collector and
// from the lucky chance's bonus.

#include <memory>

#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace miru {

class MissionManager;
class PlayMiruTalk;
class UseStatus;

class StoneGetManager : public engine::Component {
public:
    /// The mission completed by every stone award.
    static constexpr int stoneMission = 3;

    // Set at scene build.
    UseStatus* useStatus = nullptr;
    PlayMiruTalk* pct = nullptr;
    /// The mission manager; the process-wide one when the scene starts if not set.
    MissionManager* mm = nullptr;
    engine::AudioSource* soundSource = nullptr;
    std::shared_ptr<const engine::AudioClip> stoneGetSE;

    void requiredReferences(std::vector<RequiredReference>& out) const override;

    void Start() override;

    void StoneGet(int addStone, bool isSound);
};

}  // namespace miru
