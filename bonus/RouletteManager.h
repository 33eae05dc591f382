#pragma once
// The bonus roulette after a big win. For now only what the slot uses: its
// status, which the slot polls, and the calls that open it. The wheel itself
// comes later; until then a started roulette ends at once and pays nothing.

#include "platform/scene/Component.h"

namespace miru {

class RouletteManager : public engine::Component {
public:
    enum class RouletteStatus : int {
        BEFORE_START = 0,
        START = 1,
        BRAKE = 2,
        BEFORE_STOP = 3,
        STOP = 4,
        RESULT_WAIT = 5,
        END = 6,
    };

    RouletteStatus rouletteStatus = RouletteStatus::BEFORE_START;
    /// The next roulette runs as the raffle drum.
    bool isRouletteGarapon = false;

    /// Puts on the wheel face of the coming kind.
    void ChangeRouletteMat();
    /// Starts the wheel.
    void StartRoulette();
};

}  // namespace miru
