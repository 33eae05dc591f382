#include "bonus/CandyHolder.h"

#include "platform/scene/Engine.h"
#include "player/Status.h"
#include "player/UseStatus.h"

namespace miru {

int CandyHolder::GetCoinAmount() const { return useStatus->playingStatus->coinCount; }

void CandyHolder::ConsumeCoin(int n) {
    if (n < GetCoinAmount()) useStatus->CoinChange(-n);
}

void CandyHolder::AddCoin(int n) { useStatus->CoinChange(n); }

void CandyHolder::Update() {
    if (counter <= 0) {
        if (GetCoinAmount() >= DefaultCandyAmount) return;
        counter = RecoverySecounds;
        secondFraction_ = 0;
    }
    // Once a second of game time the counter goes down; at 0 a coin comes in,
    // even if the player has won coins meanwhile.
    secondFraction_ += engine().time().deltaTime;
    while (secondFraction_ >= 1.0 - 1e-9 && counter > 0) {
        secondFraction_ -= 1.0;
        if (--counter == 0) AddCoin(1);
    }
}

}  // namespace miru
