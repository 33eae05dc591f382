/*
 * Sums coin credits into one running total and shows it as a caption until the credits stop.
 * CoinAdd raises the total, restyles the text and refills the timer; Update shows the caption and
 * drains the timer, and once that is empty endStreak reports the total and clears the streak.
 * isDisp tells Update whether a streak is on. The references must be set before Start, except cg
 * and mm, which it looks up itself when they are null.
 */
#include "table/TotalCoinGet.h"

#include <string>

#include "companion/NekoAnimationManager.h"
#include "companion/PlayMiruTalk.h"
#include "platform/core/Check.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "progression/MissionManager.h"

namespace miru {
namespace {

constexpr engine::Color rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }
constexpr engine::Color kClearWhite{1, 1, 1, 0};
constexpr int kManyCoins = 100;

}  // namespace

// CoinAdd takes the first row that the total reaches, so the thresholds must stay in falling
// order: with 100 first, a total of 600 would get size 60 instead of 70.
const TotalCoinGet::Style TotalCoinGet::styles[3] = {
    {1000, 80, rgb(70, 221, 255)},
    {500, 70, rgb(228, 70, 255)},
    {100, 60, rgb(255, 78, 70)},
};

TotalCoinGet::TotalCoinGet() {
    bindOperation("CoinAdd", [this](const engine::OperationArg& arg) { CoinAdd(arg.integer); });
    bindOperation("CoinReset", [this] { CoinReset(); });
}

void TotalCoinGet::Start() {
    // Both lookups come before the check, which counts cg and mm among the required references.
    if (cg == nullptr) cg = gameObject().getComponent<engine::CanvasGroup>();
    if (mm == nullptr) mm = MissionManager::Instance();
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "TotalCoinGet needs its caption, record ribbon, status, talk, Miru and missions");
    CoinReset();
}

void TotalCoinGet::CoinReset() {
    CHECK_OR_RETURN(requiredReferencesSet(), "TotalCoinGet is not wired");
    totalCoin = 0;
    remainingTime = 0;
    text->setText("+0");
    cg->alpha = 0;
    coin->color = kClearWhite;
    hideRecord();
    isDisp = isNewRecord = false;
}

// The ribbon carries its label: hiding the object hides both, where fading the
// ribbon's colour alone left the label showing on every streak.
void TotalCoinGet::hideRecord() {
    newRecord->color = kClearWhite;
    newRecord->gameObject().setActive(false);
}

void TotalCoinGet::CoinAdd(int add) {
    CHECK_OR_RETURN(requiredReferencesSet(), "TotalCoinGet is not wired");
    totalCoin += add;
    for (const Style& s : styles) {
        if (totalCoin < s.threshold) continue;
        text->fontSize = s.fontSize;
        text->color = s.color;
        break;
    }
    // Strictly greater: with a best of 120, a total of 120 is no record and 121 is. isNewRecord
    // then stays set until the streak ends.
    if (us->playingStatus->maxCombo < totalCoin) {
        isNewRecord = true;
        us->MaxComboChange(totalCoin);
        newRecord->gameObject().setActive(true);
        // Without a tween manager (a bare engine) the ribbon shows at once.
        if (auto* tweens = engine().subsystem<engine::TweenManager>()) {
            // A local copy, so that the lambdas hold the image itself and not this component.
            engine::Image* image = newRecord;
            tweens->Fade([image] { return image->color; }, [image](engine::Color c) { image->color = c; }, 1.0f,
                         recordFadeSeconds)
                .SetTarget(image->gameObject());
        } else {
            newRecord->color = engine::Color::white();
        }
    }
    text->setText("+" + std::to_string(totalCoin));
    isDisp = true;
    // Starts the full time again instead of adding to it: a credit with 0.5 s left sets 3, not
    // 3.5.
    remainingTime = streakSeconds;
}

void TotalCoinGet::Update() {
    if (!isDisp) return;
    // CoinAdd leaves the group's alpha alone, so the caption appears with the next Update. The
    // frame that uses up the timer still returns here; the streak ends one Update later.
    if (remainingTime > 0) {
        cg->alpha = 1;
        coin->color = engine::Color::white();
        remainingTime -= static_cast<float>(engine().time().deltaTime);
        return;
    }
    // The caption still shows: the streak has just ended.
    if (cg->alpha > 0) endStreak();
}

void TotalCoinGet::endStreak() {
    mm->DailyCheck();
    mm->missionCounter.dailyCoinComboCount = totalCoin;
    mm->missionCounter.coinComboCount = totalCoin;
    mm->missionCounter.isStateChanged = true;
    // A record goes before size: a record of 150 gets only the Record line, another streak of 100
    // or more gets CoinManyGet, and a smaller one passes without comment.
    if (isNewRecord) {
        pct->MessageUpdate(PlayMiruTalk::TalkIndex::Record);
        nekoAniMa->Yatta();
    } else if (totalCoin >= kManyCoins) {
        pct->MessageUpdate(PlayMiruTalk::TalkIndex::CoinManyGet);
        nekoAniMa->Yatta();
    }
    cg->alpha = 0;
    coin->color = kClearWhite;
    // Cleared only now, as the counters and the comparison above still needed the total.
    totalCoin = 0;
    hideRecord();
    text->fontSize = restFontSize;
    text->color = restColor;
    isDisp = isNewRecord = false;
}

void TotalCoinGet::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(text), REQUIRED_REF(coin), REQUIRED_REF(newRecord), REQUIRED_REF(us), REQUIRED_REF(pct), REQUIRED_REF(nekoAniMa), REQUIRED_REF(mm), REQUIRED_REF(cg)});
}

}  // namespace miru
