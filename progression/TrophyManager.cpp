/*
 * Judging and announcing are two separate steps that meet only in the preference store.
 * TrophyCheck compares a status value with the trophies of its kind and stores 0 for each new win,
 * then TrophyNotYetDisplayedCheck looks for a stored 0, shows that trophy and stores 1. TrophyHide
 * runs after the show time and searches again, so several wins made at once follow each other
 * until no 0 is left. Awake must have filled the lists before a check can find anything.
 */
#include "progression/TrophyManager.h"

#include <algorithm>

#include "home/HanabiEmitter.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "player/Status.h"

namespace miru {
namespace {

constexpr const char* kNotWired = "TrophyManager needs the save, the trophies and its display: the call is refused";

}  // namespace

void TrophyManager::Awake() {
    // Invoke below refers to these two operations by the same names, so the strings must stay
    // equal.
    bindOperation("TrophyHide", [this] { TrophyHide(); });
    bindOperation("CongratulationStop", [this] { CongratulationStop(); });
    // A missing table is named by the check at Start.
    if (!table) return;
    for (const Trophy& t : table->trophies) {
        // The lists hold pointers into the table's own storage, so the table must stay in place as
        // long as they are used.
        tList.push_back(&t);
        kindList(t.kindOfValue).push_back(&t);
    }
    allTrophyNum = static_cast<int>(tList.size());
    for (int k = 0; k < Trophy::kKinds; ++k) {
        std::vector<const Trophy*>& list = kindList(static_cast<Trophy::KindOfValue>(k));
        // Trophies of equal order keep their table sequence. tList is not sorted, and
        // announcements follow it.
        std::stable_sort(list.begin(), list.end(), [](const Trophy* a, const Trophy* b) { return a->order < b->order; });
    }
}

void TrophyManager::Start() {
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "TrophyManager left unset at " + engine::unsetReferenceReport(*this) + ": no trophy is judged");
    trophyDisp->setActive(false);
    congratulationPanel->setActive(false);
}

std::vector<const Trophy*>& TrophyManager::kindList(Trophy::KindOfValue kind) {
    switch (kind) {
    case Trophy::KindOfValue::TotalCoin: return tListTotalCoin;
    case Trophy::KindOfValue::Stone: return tListStone;
    case Trophy::KindOfValue::PlayTime: return tListPlayTime;
    case Trophy::KindOfValue::KickPower: return tListKickPower;
    case Trophy::KindOfValue::ItemNum: return tListItemNum;
    case Trophy::KindOfValue::MiruTouch: return tListMiruTouch;
    case Trophy::KindOfValue::PlayCount: return tListPlayCount;
    // BuyCount leaves the switch for the shared return, which also gives any value without a case
    // a valid list.
    case Trophy::KindOfValue::BuyCount: break;
    }
    return tListBuyCount;
}

const std::vector<const Trophy*>& TrophyManager::listOf(Trophy::KindOfValue kind) const {
    // The cast only lets both versions share one switch; kindList itself changes nothing.
    return const_cast<TrophyManager*>(this)->kindList(kind);
}

bool TrophyManager::isWon(const Trophy& t) const {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired, false);
    // The key's presence is the test, so a win counts from the moment it is stored, announced or
    // not.
    return prefs->HasKey(t.trophyCodeName);
}

int TrophyManager::measured(Trophy::KindOfValue kind) const {
    const Status& s = status ? *status : Status::playing();
    switch (kind) {
    case Trophy::KindOfValue::TotalCoin: return s.coinCount;
    case Trophy::KindOfValue::Stone: return s.totalStoneCount;
    // Seconds become whole hours, rounded down: 7199 gives 1 and 7200 gives 2.
    case Trophy::KindOfValue::PlayTime: return s.playTime / 3600;
    case Trophy::KindOfValue::KickPower: return static_cast<int>(s.kickPower);
    case Trophy::KindOfValue::ItemNum:
        // The kinds collected: the store lists every catalogue item, held or not.
        return static_cast<int>(std::count_if(s.itemNum.begin(), s.itemNum.end(), [](auto& e) { return e.second > 0; }));
    case Trophy::KindOfValue::MiruTouch: return s.miruTouch;
    case Trophy::KindOfValue::PlayCount: return s.playCount;
    case Trophy::KindOfValue::BuyCount: return s.buyCount;
    }
    return 0;
}

void TrophyManager::TrophyCheck(Trophy::KindOfValue kof) {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    const int value = measured(kof);
    if (kof == Trophy::KindOfValue::KickPower) {
        // Only the trophy of exactly this power: a 5.5 kick wins the 5, not the 3 or 4.
        for (const Trophy* t : tListKickPower) {
            if (t->val != value) continue;
            // Testing isWon first keeps a stored 1 from going back to 0, which would announce the
            // trophy again.
            if (!isWon(*t)) prefs->SetInt(t->trophyCodeName, 0);
            break;
        }
    } else {
        for (const Trophy* t : listOf(kof))
            if (value >= t->val && !isWon(*t)) prefs->SetInt(t->trophyCodeName, 0);
    }
    // Runs even when nothing was won just now, so a win still waiting from earlier is shown too.
    TrophyNotYetDisplayedCheck();
}

void TrophyManager::TrophyNotYetDisplayedCheck() {
    // A win made during a display stays at 0 and is picked up when TrophyHide searches again.
    if (showing_) return;
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    const Trophy* next = nullptr;
    for (const Trophy* t : tList)
        if (prefs->HasKey(t->trophyCodeName) && prefs->GetInt(t->trophyCodeName, 1) == 0) {
            next = t;
            break;
        }
    if (!next) return;
    const bool ja = engine().device().isJapanese();
    LOG_DEBUG("TrophyManager: トロフィー獲得 ", next->trophyCodeName);
    tTitle->setText(next->GetTrophyName(ja));
    tDesc->setText(next->GetTrophyInformation(ja));
    showing_ = true;
    trophyDisp->setActive(true);
    if (tAS) tAS->Play();  // none in a silent scene
    // Stored before the hide is scheduled: with 0 still there, the search in TrophyHide would find
    // the same trophy again.
    prefs->SetInt(next->trophyCodeName, 1);
    Invoke("TrophyHide", kShowSeconds);
    if (next->kindOfValue == Trophy::KindOfValue::TotalCoin && next->val == kMillionCoins) {
        hEmitter->HanabiOn(true);
        congratulationPanel->setActive(true);
        // The celebration outlasts the trophy display, 20 s against 5 s, so further trophies can
        // be announced while the fireworks run.
        Invoke("CongratulationStop", kCelebrationSeconds);
    }
}

void TrophyManager::TrophyHide() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // Must be cleared before the search below, which returns at once while it is set.
    showing_ = false;
    trophyDisp->setActive(false);
    TrophyNotYetDisplayedCheck();
}

void TrophyManager::CongratulationStop() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    hEmitter->HanabiOn(false);
    congratulationPanel->setActive(false);
}

void TrophyManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(prefs), RequiredReference{"table", table != nullptr}, REQUIRED_REF(trophyDisp),
                           REQUIRED_REF(tTitle), REQUIRED_REF(tDesc), REQUIRED_REF(hEmitter),
                           REQUIRED_REF(congratulationPanel), REQUIRED_SOUND(tAS)});
}

}  // namespace miru
