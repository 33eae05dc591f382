/*
 * Adds experience to the HP and love levels along two paths: HPExpUp in one step, and the
 * coroutine gain in per-frame portions for HPUp and LoveUp. Both apply levelUp and save the
 * result. HP and love share most of the code, with a bool choosing fields, keys and widgets. Start
 * has to load the stored values before anything is gained, since a gain writes the fields back and
 * would otherwise overwrite the saved levels.
 */
#include "progression/LevelManager.h"

#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace miru {

int LevelManager::Next(int level) {
    // Single precision on purpose: the thresholds players know come from it.
    const float need = 100.0f * std::pow(1.1f, static_cast<float>(level));
    // Cuts off the fraction: levels 0, 1 and 3 need 100, 110 and 133 (from 133.1). From level 0 up
    // the result is at least 100, so callers can divide by it.
    return static_cast<int>(need);
}

bool LevelManager::levelUp(int& exp, int& level) {
    const int need = Next(level);
    if (exp < need) return false;
    // One division can raise several levels, all at the price of the starting one. With 250 at
    // level 0 the need is 100: two levels are gained and 50 is left, which is below what the new
    // level needs.
    level += exp / need;
    exp %= need;
    return true;
}

// The name has to match the one that gain and HPExpUp pass to Invoke.
void LevelManager::Awake() { bindOperation("MessageClose", [this] { MessageClose(); }); }

void LevelManager::Start() {
    CHECK_OR_DISABLE(prefs != nullptr, "LevelManager on " + gameObject().path() + ": no preference store wired");
    hpExp = prefs->GetInt(kHPExpKey);
    hpLevel = prefs->GetInt(kHPLevelKey);
    loveExp = prefs->GetInt(kLoveExpKey);
    loveLevel = prefs->GetInt(kLoveLevelKey);
    if (messageTextObj) messageTextObj->setActive(false);
    UpdateStatusIndicator();
    // The stored levels are shown; without what a gain moves, none is gained.
    CHECK_OR_DISABLE(gainWired(), "LevelManager left unset at " + engine::unsetReferenceReport(*this) +
                                      ": no experience is gained");
}

// Leaves out the texts, the sound and the notice, which are tested where they are used.
bool LevelManager::gainWired() const { return HPExpGageImage && loveExpGageImage && psHP && fm && miru; }

void LevelManager::save(bool love) {
    CHECK_OR_RETURN(prefs != nullptr, "LevelManager has no store: the level is not saved");
    prefs->SetInt(love ? kLoveExpKey : kHPExpKey, love ? loveExp : hpExp);
    prefs->SetInt(love ? kLoveLevelKey : kHPLevelKey, love ? loveLevel : hpLevel);
}

void LevelManager::redraw(bool love) {
    engine::Text* lv = love ? loveLvText : hpLvText;
    engine::Text* ex = love ? loveExpText : hpExpText;
    const int level = love ? loveLevel : hpLevel;
    const int exp = love ? loveExp : hpExp;
    if (lv) lv->setText("Lv " + std::to_string(level));
    if (ex) ex->setText(std::to_string(exp) + "/" + std::to_string(Next(level)));
}

void LevelManager::UpdateStatusIndicator() {
    // The casts keep 55 of 110 at 0.5; an integer division would give 0.
    if (HPExpGageImage) HPExpGageImage->setFillAmount(static_cast<float>(hpExp) / static_cast<float>(NextHPLevel()));
    if (loveExpGageImage)
        loveExpGageImage->setFillAmount(static_cast<float>(loveExp) / static_cast<float>(NextLoveLevel()));
    redraw(false);
    redraw(true);
}

void LevelManager::showNotice(const std::string& text) {
    if (seSource && levelUpSE) seSource->PlayOneShot(levelUpSE);
    if (!messageTextObj) return;
    engine::Text* t = messageTextObj->getComponent<engine::Text>();
    if (!t) t = messageTextObj->getComponentInChildren<engine::Text>(true);
    if (t) t->setText(text);
    messageTextObj->setActive(true);
}

namespace {
// The maximum shown, level + 100, is the same sum UseStatus uses for a full HP reset.
std::string hpNotice(int level, bool ja) {
    if (ja) return "HPがLv" + std::to_string(level) + "になったにゃ！\n最大HPが" + std::to_string(level + 100) + "になったにゃ！";
    return "HP is now Lv " + std::to_string(level) + ", nya!\nMax HP is now " + std::to_string(level + 100) + ", nya!";
}
std::string loveNotice(int level, bool ja) {
    if (ja) return "好感度がLv" + std::to_string(level) + "になったにゃ！";
    return "Affection is now Lv " + std::to_string(level) + ", nya!";
}
}  // namespace

void LevelManager::MessageClose() {
    if (messageTextObj) messageTextObj->setActive(false);
}

void LevelManager::HPUp(int add) { StartCoroutine(gain(false, add)); }
void LevelManager::LoveUp(int add) { StartCoroutine(gain(true, add)); }

engine::Routine LevelManager::gain(bool love, int add) {
    CHECK_OR_CO_RETURN(gainWired(), "LevelManager is not wired (gage, miru, fm, psHP): the gain is refused");
    // With add at 250 each frame adds 2 and the last one also the remaining 50. The gauge moves by
    // 2.5 per frame instead, so a gain of 30, whose step is 0, still slides the bar before the
    // last frame pays it.
    const int step = add / kGainFrames;
    const int rest = add % kGainFrames;
    const float gauge = static_cast<float>(add) / static_cast<float>(kGainFrames);
    for (int i = 0; i < kGainFrames; ++i) {
        co_await engine::EndOfFrame{};
        // Read the fields each step: another gain may run alongside on the same ones.
        int& exp = love ? loveExp : hpExp;
        int& level = love ? loveLevel : hpLevel;
        engine::Image* gage = love ? loveExpGageImage : HPExpGageImage;
        exp += step;
        if (i == kGainFrames - 1) exp += rest;
        if (exp < Next(level)) {
            // Moves on from the current fill, as exp can lag behind the smooth gauge; a level-up
            // sets the exact ratio again.
            gage->setFillAmount(gage->fillAmount() + gauge / static_cast<float>(Next(level)));
        } else {
            levelUp(exp, level);
            gage->setFillAmount(static_cast<float>(exp) / static_cast<float>(Next(level)));
            const bool ja = engine().device().isJapanese();
            showNotice(love ? loveNotice(level, ja) : hpNotice(level, ja));
            LOG_DEBUG("LevelManager: ", love ? "好感度" : "HP", " Lv", level);
            miru->sendMessage(love ? "Nikkori" : "Dance");
            engine::OperationArg arg;
            arg.integer = level;
            fm->callOperation(love ? "LoveLevelUpMessage" : "HPLevelUpMessage", arg);
        }
        psHP->Play();
        // Saved every frame, so a gain cut short keeps what it has added so far.
        save(love);
        redraw(love);
    }
    Invoke("MessageClose", kNoticeSeconds);
}

void LevelManager::HPExpUp(int add) {
    CHECK_OR_RETURN(gainWired(), "LevelManager is not wired: the stroke's experience is refused");
    hpExp += add;
    // A level-up here shows the notice alone, without the balloon message or Miru's operation that
    // gain triggers.
    if (levelUp(hpExp, hpLevel)) {
        showNotice(hpNotice(hpLevel, engine().device().isJapanese()));
        Invoke("MessageClose", kNoticeSeconds);
    }
    UpdateStatusIndicator();
    psHP->Play();
    save(false);
}

void LevelManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(prefs), REQUIRED_REF(HPExpGageImage), REQUIRED_REF(loveExpGageImage), REQUIRED_REF(psHP),
                           REQUIRED_REF(fm), REQUIRED_REF(miru), REQUIRED_SOUND(seSource), REQUIRED_SOUND(levelUpSE)});
}

}  // namespace miru
