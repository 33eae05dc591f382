/*
 * Shows a random line for a game event in the balloon, keeps it up for a set time and then fades
 * it out. The constructor copies the Japanese and English lines of each talk index into their
 * fields, and MessageUpdate picks from them, makes the balloon opaque and starts a countdown that
 * Update runs down. The two share elapsedTime and fade_, so a new message replaces the old one at
 * any moment, even during its fade.
 */
#include "companion/PlayMiruTalk.h"

#include "companion/TalkLineTable.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace miru {

namespace {

// Pairs the two language fields of one talk index. The rows of kFields are found by position, so
// they must keep the order of TalkIndex. A missing row would still compile and leave null member
// pointers at the end.
struct LineFields {
    PlayMiruTalk::Lines PlayMiruTalk::* ja;
    PlayMiruTalk::Lines PlayMiruTalk::* en;
};

// In TalkIndex order.
constexpr LineFields kFields[PlayMiruTalk::talkIndexCount] = {
    {&PlayMiruTalk::coinGet, &PlayMiruTalk::coinGet_Eng},
    {&PlayMiruTalk::coinManyGet, &PlayMiruTalk::coinManyGet_Eng},
    {&PlayMiruTalk::stoneGet, &PlayMiruTalk::stoneGet_Eng},
    {&PlayMiruTalk::itemGet, &PlayMiruTalk::itemGet_Eng},
    {&PlayMiruTalk::use, &PlayMiruTalk::use_Eng},
    {&PlayMiruTalk::eat, &PlayMiruTalk::eat_Eng},
    {&PlayMiruTalk::drink, &PlayMiruTalk::drink_Eng},
    {&PlayMiruTalk::power, &PlayMiruTalk::power_Eng},
    {&PlayMiruTalk::kick, &PlayMiruTalk::kick_Eng},
    {&PlayMiruTalk::reach, &PlayMiruTalk::reach_Eng},
    {&PlayMiruTalk::coinHit, &PlayMiruTalk::coinHit_Eng},
    {&PlayMiruTalk::coinHitTomobiki, &PlayMiruTalk::coinHitTomobiki_Eng},
    {&PlayMiruTalk::stoneHit, &PlayMiruTalk::stoneHit_Eng},
    {&PlayMiruTalk::stoneHitTomobiki, &PlayMiruTalk::stoneHitTomobiki_Eng},
    {&PlayMiruTalk::capsuleHit, &PlayMiruTalk::capsuleHit_Eng},
    {&PlayMiruTalk::capsuleHitTomobiki, &PlayMiruTalk::capsuleHitTomobiki_Eng},
    {&PlayMiruTalk::ooatari, &PlayMiruTalk::ooatari_Eng},
    {&PlayMiruTalk::hazure, &PlayMiruTalk::hazure_Eng},
    {&PlayMiruTalk::start, &PlayMiruTalk::start_Eng},
    {&PlayMiruTalk::anger, &PlayMiruTalk::anger_Eng},
    {&PlayMiruTalk::veryHungry, &PlayMiruTalk::veryHungry_Eng},
    {&PlayMiruTalk::home, &PlayMiruTalk::home_Eng},
    {&PlayMiruTalk::push, &PlayMiruTalk::push_Eng},
    {&PlayMiruTalk::bridge, &PlayMiruTalk::bridge_Eng},
    {&PlayMiruTalk::record, &PlayMiruTalk::record_Eng},
    {&PlayMiruTalk::tomobiki, &PlayMiruTalk::tomobiki_Eng},
    {&PlayMiruTalk::rareItemGet, &PlayMiruTalk::rareItemGet_Eng},
    {&PlayMiruTalk::jackpot, &PlayMiruTalk::jackpot_Eng},
    {&PlayMiruTalk::jackpotHazure, &PlayMiruTalk::jackpotHazure_Eng},
    {&PlayMiruTalk::notKick, &PlayMiruTalk::notKick_Eng},
    {&PlayMiruTalk::akadama, &PlayMiruTalk::akadama_Eng},
    {&PlayMiruTalk::santa, &PlayMiruTalk::santa_Eng},
};

// Does no range check; the index must lie between 0 and talkIndexCount - 1. The constructor's loop
// keeps to that, and MessageUpdate tests it beforehand.
const LineFields& fieldsOf(PlayMiruTalk::TalkIndex idx) { return kFields[static_cast<size_t>(idx)]; }

}  // namespace

PlayMiruTalk::PlayMiruTalk() : PlayMiruTalk(TalkLineTable::shared()) {}

PlayMiruTalk::PlayMiruTalk(const TalkLineTable& table) {
    for (int i = 0; i < talkIndexCount; ++i) {
        const auto idx = static_cast<TalkIndex>(i);
        this->*fieldsOf(idx).ja = table.of(idx).ja;
        this->*fieldsOf(idx).en = table.of(idx).en;
    }
}

const PlayMiruTalk::Lines& PlayMiruTalk::LinesOf(TalkIndex idx, bool japanese) const {
    return this->*(japanese ? fieldsOf(idx).ja : fieldsOf(idx).en);
}

void PlayMiruTalk::Awake() {
    animator_ = gameObject().getComponent<engine::AnimatorComponent>();
    if (fukidashi) {
        fukidashiCg = fukidashi->getComponent<engine::CanvasGroup>();
        // Without a CanvasGroup the balloon can be neither hidden nor faded. The text still
        // changes, since later uses of fukidashiCg test it for null.
        if (fukidashiCg == nullptr) LOG_ERROR("PlayMiruTalk: the balloon ", fukidashi->path(), " has no CanvasGroup");
    }
    if (fukidashiCg) fukidashiCg->alpha = 0;
}

void PlayMiruTalk::MessageUpdate(TalkIndex idx) {
    const int i = static_cast<int>(idx);
    // An enum class can hold a number that has no enumerator, for example after a cast, and such a
    // value would index past the end of kFields.
    if (i < 0 || i >= talkIndexCount) {
        LOG_WARN("PlayMiruTalk: no lines for talk index ", i);
        return;
    }
    const Lines& lines = LinesOf(idx, engine().device().isJapanese());
    // The upper bound is exclusive: with three lines the draw is 0, 1 or 2.
    const std::string& line = lines[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(lines.size())))];
    LOG_DEBUG("PlayMiruTalk: ", TalkLineTable::keyOf(idx), " \"", line, "\"");
    if (miruText) miruText->setText(line);
    // The running fade must end before alpha is set, or it would go on pulling the new message
    // towards 0.
    fade_.Kill();
    if (fukidashiCg) fukidashiCg->alpha = 1;
    // Starts the full time again, so a message that arrives while another is showing is not cut
    // short.
    elapsedTime = showSeconds;
    if (animator_) animator_->Play("Shrink", 0);
}

void PlayMiruTalk::Update() {
    // Despite its name, elapsedTime holds the time left. With 0.010 left and a frame of 0.016 it
    // drops to -0.006 and the fade starts; from the next frame on this line returns, so the fade
    // starts once per message.
    if (elapsedTime <= 0) return;
    elapsedTime -= static_cast<float>(engine().time().deltaTime);
    if (elapsedTime > 0 || fukidashiCg == nullptr) return;
    // The tween's lambdas outlive this call, so they capture this local pointer by value and do
    // not depend on the component's field.
    engine::CanvasGroup* cg = fukidashiCg;
    if (auto* tweens = engine().subsystem<engine::TweenManager>()) {
        fade_ = tweens->To([cg] { return cg->alpha; }, [cg](float a) { cg->alpha = a; }, 0.0f, hideFadeSeconds)
                    .SetTarget(cg->gameObject());
    } else {
        // Without a tween manager the balloon disappears at once.
        cg->alpha = 0;
    }
}

void PlayMiruTalk::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(miruText), REQUIRED_REF(fukidashi)});
}

}  // namespace miru
