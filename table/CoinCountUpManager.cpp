#include "table/CoinCountUpManager.h"

#include <cmath>
#include <string>

#include "companion/NekoAnimationManager.h"
#include "companion/PlayMiruTalk.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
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
    CHECK_OR_RETURN(requiredReferencesSet(),
                    "CoinCountUpManager needs the counter, Miru, her talk and the slot: nothing is paid");
    sc->benefit += add;
    if (add > 0) {
        if (seSource && coinSE) seSource->PlayOneShot(coinSE);  // none in a silent scene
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
        nam->Kakeyoru();
        pct->MessageUpdate(PlayMiruTalk::TalkIndex::Jackpot);
    } else {
        nam->Onakasuita(false);
        pct->MessageUpdate(PlayMiruTalk::TalkIndex::JackpotHazure);
    }
}

void CoinCountUpManager::Update() {
    if (!isCoinCount) return;
    if (addCoinNum > 0) {
        nowCoinNum += coinNumPerFrame;
        coinText->setText(std::to_string(static_cast<long long>(std::ceil(nowCoinNum))));
        addCoinNum -= coinNumPerFrame;
        return;
    }
    isCoinCount = false;
    coinText->setText(std::to_string(playingStatus->coinCount));
}

void CoinCountUpManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(coinText), REQUIRED_REF(nam), REQUIRED_REF(pct), REQUIRED_REF(sc),
                           REQUIRED_SOUND(seSource), REQUIRED_SOUND(coinSE)});
}

}  // namespace miru
