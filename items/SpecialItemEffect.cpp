/*
 * Drives one effect badge from its arrival to its destruction. Create stores the effect, looks up
 * the slot and the shooter and starts the arrival; Update then refreshes the count and, when
 * nothing is left, calls end(), which releases the target and fades the badge out. The slot's
 * `specialReelEffectRemaining` runs both ways: a badge counted in spins reads it, one counted in
 * seconds with the HIT target writes it. Once `ending_` is set, Update does nothing more.
 */
#include "items/SpecialItemEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "items/HyotanTouch.h"
#include "items/Item.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "table/Shooter.h"
#include "table/SlotController.h"

namespace miru {

namespace {
constexpr const char* kShooterName = "Shooter";
}  // namespace

// Spins are cut to a whole number and seconds shown with one decimal, so 3 gives "3 more" and
// 19.54 gives "19.5 s". Seconds are held at 0, since the step that ends an effect can pass below
// it. `size` must be at least 1.
size_t SpecialItemEffect::FormatDuration(char* out, size_t size, ItemDurationType type, float remain,
                                         bool japanese) {
    int n = 0;
    if (type == ItemDurationType::TIMES)
        n = std::snprintf(out, size, japanese ? "あと%d回" : "%d more", static_cast<int>(remain));
    else
        n = std::snprintf(out, size, japanese ? "あと%.1f秒" : "%.1f s", static_cast<double>(std::max(remain, 0.0f)));
    // snprintf returns the length it wanted, not the length it wrote, so a cut text is reported as
    // size - 1; an encoding error counts as an empty text.
    return n < 0 ? 0 : std::min(static_cast<size_t>(n), size - 1);
}

std::string SpecialItemEffect::DurationLabel(ItemDurationType type, float remain, bool japanese) {
    char buf[48];
    return std::string(buf, FormatDuration(buf, sizeof buf, type, remain, japanese));
}

// Decides which of the shooter's two remaining times the badge drives, and whether end() clears
// the shooter's coin.
bool SpecialItemEffect::coinItem() const {
    return item && (item->itemCodeName == "gamaguchi" || item->itemCodeName == "hyotanaka");
}

void SpecialItemEffect::Create(const Item& it, ItemDurationType type, ItemEffectTarget target, float remain,
                               HyotanTouch* other) {
    // Only the address is kept, so the item must live until end() has logged its code name.
    item = &it;
    durationType = type;
    effectTarget = target;
    remainTime = remain;
    // Starting equal to the count keeps the first Update from popping: a badge made with 3 spins
    // stays still while the slot reads 3 and pops at 2.
    remainTimePre = remain;
    otherObject = other;
    if (durationText == nullptr)
        if (engine::GameObject* t = gameObject().find(durationTextName)) durationText = t->getComponent<engine::Text>();
    if (engine::GameObject* o = scene().find(SlotController::objectName)) sc = o->getComponent<SlotController>();
    if (engine::GameObject* o = scene().find(kShooterName)) st = o->getComponent<Shooter>();
    group_ = gameObject().getComponent<engine::CanvasGroup>();
    // A badge that cannot count or drive its target ends at once, so the slot
    // it holds is freed. `otherObject` is only the gourd's badge's.
    std::string missing;
    // Collects every missing name before reporting, so a badge without slot and shooter is logged
    // once, as "sc, st".
    for (auto [set, name] : {std::pair{durationText != nullptr, "durationText"}, {sc != nullptr, "sc"},
                             {st != nullptr, "st"}, {group_ != nullptr, "group"}})
        if (!set) missing += std::string(missing.empty() ? "" : ", ") + name;
    if (!missing.empty()) {
        CHECK_OR_REPORT(missing.empty(), "SpecialItemEffect left unset at " + gameObject().path() + ": " + missing +
                                             ": the effect of " + it.itemCodeName + " ends at once");
        end();
        return;
    }
    // Must stay below the check above, because it uses `durationText` without testing it.
    showCount();
    transform().setLocalPosition({0, 0, 0});
    transform().setLocalScale({bigScale, bigScale, 1});
    // The fade below starts from the current alpha, so it is set to 0 first.
    group_->alpha = 0;
    if (auto* tweens = engine().subsystem<engine::TweenManager>()) {
        tweens->Scale(transform(), engine::Vec3{1, 1, 1}, fadeSeconds);
        engine::CanvasGroup* g = group_;
        tweens->To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f, fadeSeconds).SetTarget(gameObject());
    } else {
        // With no tween manager the badge takes its final look at once.
        transform().setLocalScale({1, 1, 1});
        group_->alpha = 1;
    }
}

void SpecialItemEffect::showCount() {  // for a wired badge only
    const size_t n = FormatDuration(label_, sizeof label_, durationType, remainTime, engine().device().isJapanese());
    durationText->setText(std::string_view(label_, n));
}

void SpecialItemEffect::Update() {
    if (ending_ || item == nullptr) return;
    if (durationType == ItemDurationType::TIMES) {
        // The slot owns this count; the badge merely copies it.
        remainTime = static_cast<float>(sc->specialReelEffectRemaining);
        // Any change pops, a rise as well as a drop. A count of 0 does not, because end() then
        // starts its own growth below.
        if (remainTime != 0 && remainTime != remainTimePre) {
            transform().setLocalScale({popScale, popScale, 1});
            if (auto* tweens = engine().subsystem<engine::TweenManager>())
                tweens->Scale(transform(), engine::Vec3{1, 1, 1}, fadeSeconds);
            else
                transform().setLocalScale({1, 1, 1});
        }
        remainTimePre = remainTime;
        showCount();
    } else if (durationType == ItemDurationType::SECONDS) {
        remainTime -= static_cast<float>(engine().time().deltaTime);
        if (effectTarget == ItemEffectTarget::SHOOTER) {
            if (coinItem())
                st->itemEffectRemain = remainTime;
            else
                st->itemRokuyoEffectRemain = remainTime;
        } else if (effectTarget == ItemEffectTarget::HIT) {
            // Rounds to the nearest whole number: 2.5 seconds are written as 3, and from just
            // under 0.5 the slot already reads 0 while the badge runs on.
            sc->specialReelEffectRemaining = static_cast<int>(std::lround(remainTime));
        }
        showCount();
    }
    // A badge of neither counted kind keeps the time given to Create, so it ends here only if that
    // was 0 or less.
    if (remainTime <= 0) end();
}

// Also closes a badge that could not start: what it lacks is left alone.
void SpecialItemEffect::end() {
    // Set first, so later Updates during the fade cannot run the ending again.
    ending_ = true;
    switch (effectTarget) {
        case ItemEffectTarget::BONUS:
            if (sc) sc->isCoin2 = false;
            break;
        case ItemEffectTarget::HYOTAN:
            if (otherObject) otherObject->HyotanEnd();
            break;
        case ItemEffectTarget::SHOOTER:
            if (coinItem() && st) st->itemEffectCoin = nullptr;
            break;
        default: break;
    }
    // The slot is freed before the fade, so the next item need not wait for this badge to vanish.
    if (sc) sc->nowItemUsing = false;
    if (auto* ps = gameObject().getComponentInChildren<engine::ParticleSystem>(true)) ps->Stop();
    LOG_DEBUG("アイテム効果終了: ", item ? item->itemCodeName : "");

    auto* tweens = engine().subsystem<engine::TweenManager>();
    if (tweens == nullptr) {
        engine().destroy(gameObject());
        return;
    }
    // Stops the arrival fade, which would otherwise pull alpha towards 1 while the departure pulls
    // it to 0.
    tweens->KillTweensOf(gameObject());
    tweens->Scale(transform(), engine::Vec3{bigScale, bigScale, 1}, fadeSeconds);
    // The callbacks hold copies of these pointers. `g` is null when Create found no canvas group;
    // the tween then changes nothing visible but still runs its time and destroys the object.
    engine::CanvasGroup* g = group_;
    engine::GameObject* self = &gameObject();
    engine::Engine* e = &engine();
    tweens->To([g] { return g ? g->alpha : 0.0f; }, [g](float a) { if (g) g->alpha = a; }, 0.0f, fadeSeconds)
        .SetTarget(gameObject())
        .OnComplete([e, self] { e->destroy(*self); });
}

}  // namespace miru
