#pragma once
// The settings of one table scene, read by the shooter, the slot, the
// collectors and the bonus games. The normal and the high-rate table differ
// only by these values; several rules test `coinRate` > 5 or > 9.

#include "platform/scene/Component.h"

namespace miru {

class PlayTableSettings : public engine::Component {
public:
    /// Coins paid per shot; multiplier of slot and bonus payouts.
    int coinRate = 1;
    /// The table has the roulette bonus after a big win.
    bool isRoulette = false;
    float defaultReachRate = 0.5f;
    float defaultHitRate = 0.35f;
    /// Length of the big-win mode in seconds.
    float ooatariTime = 101.0f;
    /// Probability that a big win ends in the roulette.
    float rouletteProbability = 0.3f;
};

}  // namespace miru
