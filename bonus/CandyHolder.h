#pragma once
// The coin purse in front of the shooter. It holds no coins of its own: it
// reads and changes the player's coins, and refills them slowly while they
// are below the default amount, one coin every `RecoverySecounds` seconds.

#include "platform/scene/Component.h"

namespace engine {
class Text;
}

namespace miru {

class UseStatus;

class CandyHolder : public engine::Component {
public:
    // Set at scene build.
    UseStatus* useStatus = nullptr;
    /// Below this many coins the purse refills.
    int DefaultCandyAmount = 30;
    /// Seconds per refill coin.
    int RecoverySecounds = 60;
    /// Seconds left until the next refill coin; 0 when no refill is counting.
    int counter = 0;
    /// Optional: shows the time to the next refill coin ("0:42") while the
    /// purse refills, and is hidden otherwise.
    engine::Text* nextCoinText = nullptr;

    /// The player's coins.
    int GetCoinAmount() const;
    /// Takes `n` coins, only if fewer than the coins held.
    void ConsumeCoin(int n);
    void AddCoin(int n);

    void Update() override;

private:
    void showNextCoin();

    // Game time since the counter last went down.
    double secondFraction_ = 0;
    int shownSeconds_ = -1;
};

}  // namespace miru
