#include "table/CoinCountUpManager.h"

#include <cmath>
#include <string>

#include "companion/NekoAnimationManager.h"
#include "companion/PlayMiruTalk.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "player/Status.h"
#include "table/SlotController.h"

namespace miru {

CoinCountUpManager::CoinCountUpManager() : playingStatus(&Status::playing()) {
    bindOperation("StartCoinCount", [this](const engine::OperationArg& arg) { StartCoinCount(arg.integer); });
}

void CoinCountUpManager::StartCoinCount(int add) {
    if (sc) sc->benefit += add;
    if (add > 0) {
        if (seSource && coinSE) seSource->PlayOneShot(coinSE);
        isCoinCount = true;
        nowCoinNum = static_cast<float>(playingStatus->coinCount);
        addCoinNum = static_cast<float>(add);
        // Spread over ten seconds at the current frame rate. A payout made
        // while the game stands still takes the real frame time, or a 60th.
        double dt = engine().time().deltaTime;
        if (dt <= 0) dt = engine().time().unscaledDeltaTime;
        if (dt <= 0) dt = 1.0 / 60.0;
        coinNumPerFrame = static_cast<float>(add / (countSeconds / dt));
        LOG_DEBUG("★★1フレームあたり", coinNumPerFrame, "コイン");
        // Straight into the record: no reaction, no trophy check; the next
        // status save writes it.
        playingStatus->coinCount += add;
    }
    if (add > jackpotCoins) {
        if (nam) nam->Kakeyoru();
        if (pct) pct->MessageUpdate(PlayMiruTalk::TalkIndex::Jackpot);
    } else {
        if (nam) nam->Onakasuita(false);
        if (pct) pct->MessageUpdate(PlayMiruTalk::TalkIndex::JackpotHazure);
    }
}

void CoinCountUpManager::Update() {
    if (!isCoinCount) return;
    if (addCoinNum > 0) {
        nowCoinNum += coinNumPerFrame;
        if (coinText) coinText->setText(std::to_string(static_cast<long long>(std::ceil(nowCoinNum))));
        addCoinNum -= coinNumPerFrame;
        return;
    }
    isCoinCount = false;
    if (coinText) coinText->setText(std::to_string(playingStatus->coinCount));
}

void CoinCountUpManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_SOUND(seSource), REQUIRED_SOUND(coinSE)});
}

}  // namespace miru
