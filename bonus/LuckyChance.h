#pragma once
// The lucky chance, played with the red balls collected from the table. For
// now only what the pockets use: its state, one for the process (any state
// but STOP halts the pockets' payouts), and the gauge place a red ball fills.
// The board, the balls and the gauge itself come later; BallSet() does
// nothing yet.

#include "platform/scene/Component.h"

namespace miru {

class LuckyChance : public engine::Component {
public:
    enum class LuckyState : int {
        STOP = 0,
        READY = 1,
        SHUFFLE = 2,
        PLAY = 3,
        RESULT = 4,
        FINISH = 5,
        FINISHING = 6,
    };

    /// The state of the lucky chance, one for the process.
    static inline LuckyState ls = LuckyState::STOP;
    /// Tests: back to normal play.
    static void resetForTests() { ls = LuckyState::STOP; }

    /// A red ball was collected: one more place of the gauge.
    void BallSet();
};

}  // namespace miru
