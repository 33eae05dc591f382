#include "bonus/CandyHolder.h"

#include <cstdio>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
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
        if (GetCoinAmount() >= DefaultCandyAmount) {
            showNextCoin();
            return;
        }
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
    showNextCoin();
}

void CandyHolder::showNextCoin() {
    if (!nextCoinText) return;
    // The refill goes on to its coin even above the default amount, but the
    // time shows only while the purse is short.
    const bool refilling = counter > 0 && GetCoinAmount() < DefaultCandyAmount;
    engine::GameObject& o = nextCoinText->gameObject();
    if (o.activeSelf() != refilling) o.setActive(refilling);
    if (!refilling || counter == shownSeconds_) return;
    shownSeconds_ = counter;
    char label[16];
    std::snprintf(label, sizeof label, "%d:%02d", counter / 60, counter % 60);
    nextCoinText->setText(label);
}

}  // namespace miru
