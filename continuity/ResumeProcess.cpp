#include "continuity/ResumeProcess.h"


#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "companion/NekoAnimationManager.h"
#include "player/SaveFlusher.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/core/PackedDate.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "player/Status.h"
#include "player/UseStatus.h"

namespace miru {
namespace {

// Miru's greeting after an absence: from `fromSeconds` away up to the next row.
enum class Greeting { Dondon, Okori, Madamada, Onakasuita };

struct AwayRow {
    double fromSeconds;
    const char* japanese;
    const char* english;
    Greeting greeting;
};

constexpr double kDay = 86400.0;
constexpr const char* kNotWired = "ResumeProcess is not wired: the welcome call is refused";

// Longest absence first; the first row reached is the one.
constexpr AwayRow kAwayRows[] = {
    {7 * kDay, "あんまり心配かけさせるなにゃ～…", "Don't make me worry!", Greeting::Onakasuita},
    {3 * kDay, "さ、寂しくなんてなかったにゃ", "I can't say I'm lonely...", Greeting::Onakasuita},
    {2 * kDay, "ちょっと退屈してたにゃ", "I was boring...", Greeting::Madamada},
    {1 * kDay, "どこ行ってたにゃ！", "Where were you!", Greeting::Okori},
    {ResumeProcess::secondsPerBonusCoin, "ミルが稼いでおいたにゃ！", "I've earned for you!", Greeting::Dondon},
};

std::optional<engine::DateTime> storedDate(const engine::PreferenceStore& prefs, const char* key) {
    if (!prefs.HasKey(key)) return std::nullopt;
    return engine::PackedDate::fromText(prefs.GetString(key));
}

}  // namespace

ResumeProcess::ResumeProcess() {
    bindOperation("StartCheck", [this] { StartCheck(); });
    bindOperation("CloseDailyBonusCanvas", [this] { CloseDailyBonusCanvas(); });
    bindOperation("CloseElapsedBonusCoinCanvas", [this] { CloseElapsedBonusCoinCanvas(); });
}

void ResumeProcess::Awake() {
    // In the initialization pass, so the first check measures from the last
    // save of the previous visit: the status bar saves (and stamps a new
    // "nowTime") when it starts.
    isStart = true;
    savedTimeAtStart = readSavedTime();
}

void ResumeProcess::Start() {
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "ResumeProcess left unset at " + engine::unsetReferenceReport(*this) +
                         ": no welcome bonus is given");
}

engine::DateTime ResumeProcess::readSavedTime() const {
    // Also read in Awake, before the check at Start names a missing store.
    if (prefs)
        if (std::optional<engine::DateTime> saved = storedDate(*prefs, StatusKeys::nowTime)) return *saved;
    return engine().device().now();
}

void ResumeProcess::Update() {
    if (!isBonusCheck) return;
    // 1. After a return from the background, measure from the save before it.
    if (!isStart) savedTimeAtStart = readSavedTime();
    // 2. No shooting until the welcome is over.
    setCanShoot(false);
    // 3. The daily bonus, which leads on to the elapsed-time bonus.
    DailyBonusCheck();
    isBonusCheck = false;
}

void ResumeProcess::OnApplicationPause(bool paused) {
    if (paused) {
        // A pending check is dropped; the next one re-reads the save time.
        isBonusCheck = false;
        isStart = false;
    } else if (!isStart) {
        isBonusCheck = true;
    }
}

void ResumeProcess::OnApplicationFocus(bool focused) { OnApplicationPause(!focused); }

void ResumeProcess::StartCheck() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    isBonusCheck = true;
}

void ResumeProcess::DailyBonusCheck() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // A welcome screen closes back to the time scale found here: a dialog
    // that held the table at 0 before the player went away still holds it.
    timeScaleAtCheck = engine().time().timeScale;
    const engine::DateTime now = engine().device().now();
    const engine::DateTime today = now.date();
    const engine::DateTime yesterday = today.addDays(-1).date();
    const std::optional<engine::DateTime> last = storedDate(*prefs, BonusKeys::lastLoginDateTime);

    // The rules, in order. An unreadable date counts as a missing key.
    bool reward = false;
    int count = 0;
    if (last && last->toLocalTime().date().ticks > today.ticks) {
        // The clock runs behind the last check: grant nothing and keep the
        // later date, or setting the clock back would farm day 1 again.
        LOG_DEBUG("clock behind the last daily bonus check; no bonus");
        ElapsedTime(savedTimeAtStart);
        return;
    }
    if (!last || !prefs->HasKey(BonusKeys::loginCount)) {
        LOG_DEBUG("初回ログインなのでボーナス");
        reward = true;
    } else {
        count = prefs->GetInt(BonusKeys::loginCount);
        const engine::DateTime lastDay = last->toLocalTime().date();
        // A negative count is out of the cycle as well.
        const bool cycleOver = static_cast<unsigned>(count) >= static_cast<unsigned>(cycleDays);
        if (cycleOver) {
            if (lastDay.ticks != today.ticks) {
                LOG_DEBUG("かつ前回ログインから日付が変わったのでボーナス");
                count = 0;
                reward = true;
            }
        } else if (lastDay.ticks == yesterday.ticks) {
            LOG_DEBUG("前回ログインから日付が変わったのでボーナス");
            reward = true;
        } else if (lastDay.ticks == today.ticks) {
            LOG_DEBUG("最終ログイン日から日付が変わってないのでボーナス出ません");
        } else {
            LOG_DEBUG("2日以上日付に差があるのでリセット");
            count = 0;
            reward = true;
        }
    }

    prefs->SetString(BonusKeys::lastLoginDateTime, engine::PackedDate::toText(now));
    if (!reward) {
        ElapsedTime(savedTimeAtStart);
        return;
    }
    play(se);
    engine().time().timeScale = 0;
    prefs->SetInt(BonusKeys::loginCount, count + 1);
    showDailyBonus();
    // The day's reward is granted as the screen shows it.
    SaveFlusher::flushNow(engine());
}

void ResumeProcess::showDailyBonus() { dailyBonusCanvas->setActive(true); }

void ResumeProcess::ElapsedTime(engine::DateTime pastTime) {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // 1. Nothing has ever been saved: nobody was away.
    if (!prefs->HasKey(StatusKeys::nowTime)) {
        resumeProcess();
        return;
    }
    // 2. The time away as instants, so a change of the clocks does not count.
    const engine::DateTime now = engine().device().now();
    const double s = now.toUniversalTime().secondsSince(pastTime.toUniversalTime());
    // 3. Under ten minutes (or a clock that went back): no bonus.
    if (s < secondsPerBonusCoin) {
        resumeProcess();
        return;
    }
    // 4. Miru's words and reaction by the time away.
    const AwayRow* row = &kAwayRows[std::size(kAwayRows) - 1];
    for (const AwayRow& r : kAwayRows)
        if (s >= r.fromSeconds) {
            row = &r;
            break;
        }
    elapsedTimeTitle->setText(engine().device().isJapanese() ? row->japanese : row->english);
    switch (row->greeting) {
        case Greeting::Dondon: nam->Dondon(); break;
        case Greeting::Okori: nam->Okori(); break;
        case Greeting::Madamada: nam->Madamada(false); break;
        case Greeting::Onakasuita: nam->Onakasuita(false); break;
    }
    // 5. The table stands still while the screen shows.
    engine().time().timeScale = 0;
    play(se);
    // 6. A coin per full ten minutes, the whole 30 after five hours; 7. credited at once.
    const int coins = static_cast<int>(std::clamp(s / secondsPerBonusCoin, 0.0, static_cast<double>(maxBonusCoins)));
    useStatus->CoinChange(coins);
    SaveFlusher::flushNow(engine());
    LOG_DEBUG("経過時間ボーナス ", s, "秒 ", coins, "枚");
    // 8. The screen; its close button ends the welcome.
    addCoinText->setText("×" + std::to_string(coins));
    elapsedTimeBonusCanvas->setActive(true);
}

void ResumeProcess::resumeProcess() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    setCanShoot(true);
    if (!nam->isStartMoveEnd) nam->StartMove();
}

void ResumeProcess::CloseDailyBonusCanvas() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    engine().time().timeScale = timeScaleAtCheck;
    dailyBonusCanvas->setActive(false);
    play(seCoin);
    ElapsedTime(savedTimeAtStart);
}

void ResumeProcess::CloseElapsedBonusCoinCanvas() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    engine().time().timeScale = timeScaleAtCheck;
    elapsedTimeBonusCanvas->setActive(false);
    play(seCoin);
    resumeProcess();
}

void ResumeProcess::play(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (aSource && clip) aSource->PlayOneShot(clip);
}

void ResumeProcess::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(useStatus), REQUIRED_REF(nam), REQUIRED_REF(prefs), REQUIRED_REF(elapsedTimeBonusCanvas), REQUIRED_REF(elapsedTimeTitle), REQUIRED_REF(addCoinText), REQUIRED_REF(dailyBonusCanvas),
                           RequiredReference{"setCanShoot", static_cast<bool>(setCanShoot)},
                           REQUIRED_SOUND(aSource), REQUIRED_SOUND(se), REQUIRED_SOUND(seCoin)});
}

}  // namespace miru
