#pragma once
// The slot machine in the middle of the table. For now only what the shooter
// and the pockets use: its state, its stock of spins, the visit's put-in and
// won counters and the table settings. The reels and their spins come later;
// Play() and UpdateStock() do nothing yet.

#include "platform/scene/Component.h"

namespace miru {

class PlayTableSettings;

class SlotController : public engine::Component {
public:
    enum class State : int {
        Start = 0,         ///< no spin yet since the scene started
        Playing = 1,       ///< reels spinning
        PlayingReach = 2,  ///< reels spinning, a reach of sevens announced
        Stay = 3,          ///< idle, no stock
        Wait = 4,          ///< result shown; a restart from stock may be pending
        Atari = 5,
        Atari_Wait = 6,
        Atari_Music_Wait = 7,
        ROULETTE_WAIT = 8,
    };
    /// The most spins the pockets put in stock.
    static constexpr int maxStock = 10;
    /// The scene object other components find the slot under.
    static constexpr const char* objectName = "SlotController";

    // Set at scene build.
    PlayTableSettings* pts = nullptr;

    /// Coins put into the table this visit (the shooter adds the rate per shot).
    int insert = 0;
    /// Coins won this visit (the pockets and the count-up add).
    int benefit = 0;
    State state = State::Start;
    int stock = 0;
    /// The big-win mode runs.
    bool isOoAtari = false;
    /// Coins won during the current big-win mode.
    int atariTotalCount = 0;

    /// Starts a spin.
    void Play();
    /// Refreshes the stock lamps after a change of `stock`.
    void UpdateStock();
};

}  // namespace miru
