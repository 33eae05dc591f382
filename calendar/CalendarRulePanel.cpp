/*
 * Keeps a press area over the calendar page as it appears on the screen, and fills the plate's
 * name and the rule panel from a table of texts by day. Start checks the references and sets the
 * first state; after that LateUpdate compares the static RokuyoSystem::rokuyo with the day last
 * shown and moves the area each frame. Open and Close only switch the panel object, so its texts
 * stay current while it is hidden.
 */
#include "calendar/CalendarRulePanel.h"

#include <algorithm>

#include "calendar/RokuyoSystem.h"
#include "platform/core/Check.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace miru {
namespace {

constexpr const char* kNotWired = "CalendarRulePanel is not wired: the panel is not shown";

// Plain pointers to string literals, so what dayName and dayRule return stays valid for the whole
// run and must not be freed.
struct DayTexts {
    const char* nameJa;
    const char* nameEn;
    const char* ruleJa;
    const char* ruleEn;
};

// By day, in cycle order.
constexpr DayTexts kDays[RokuyoSystem::dayCount] = {
    {"先勝", "Sensho", "「先勝」の時は2コインが\n出やすくなるにゃ", "Coins inserted are changed\nto x2 coin in Sensho"},
    {"友引", "Tomobiki", "「友引」の時はアイテムが\n2倍手に入るにゃ", "You'll get double items\nin Tomobiki"},
    {"先負", "Senpu", "「先負」の時は2コインが\n出ないにゃ", "Coins inserted are\nonly x1 coin in Senpu"},
    {"仏滅", "Butsumetsu", "「仏滅」の時はミルはキック\n出来ないにゃ…", "I can't kick in Butsumetsu..."},
    {"大安", "Taian", "「大安」の時は賽銭箱が\n大きくなるにゃ", "Coin box will be enlarged\nin Taian"},
    {"赤口", "Syakko", "「赤口」の時は賽銭箱が\n小さくなるにゃ", "Coin box will shrink\nin Syakko"},
};

// The second modulo brings negative days into range: -1 % 6 is -1, plus 6 is 5, which gives
// Syakko. Day 7 gives 1, Tomobiki.
const DayTexts& texts(int day) {
    const int n = RokuyoSystem::dayCount;
    return kDays[static_cast<size_t>(((day % n) + n) % n)];
}

}  // namespace

const char* CalendarRulePanel::dayName(int day, bool ja) { return ja ? texts(day).nameJa : texts(day).nameEn; }
const char* CalendarRulePanel::dayRule(int day, bool ja) { return ja ? texts(day).ruleJa : texts(day).ruleEn; }

void CalendarRulePanel::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(camera), REQUIRED_REF(plate), REQUIRED_REF(pressArea), REQUIRED_REF(plateName),
                           REQUIRED_REF(panel), REQUIRED_REF(title), REQUIRED_REF(rule)});
}

// A missing reference disables the component here, which is why LateUpdate, showDay and
// followPlate use the pointers without testing them.
void CalendarRulePanel::Start() {
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "CalendarRulePanel left unset at " + engine::unsetReferenceReport(*this) +
                         ": the day's rule cannot be shown");
    panel->setActive(false);
    showDay(RokuyoSystem::rokuyo);
    followPlate();
}

void CalendarRulePanel::LateUpdate() {
    // The day changes the moment a page is asked for; the name follows at once.
    if (RokuyoSystem::rokuyo != shownDay_) showDay(RokuyoSystem::rokuyo);
    followPlate();
}

void CalendarRulePanel::Open() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // Filled again on opening, which also picks up a change of `japanese`; LateUpdate reacts to a
    // new day only.
    showDay(RokuyoSystem::rokuyo);
    panel->setActive(true);
}

void CalendarRulePanel::Close() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    panel->setActive(false);
}

// A question asked every frame: an unwired panel, named once at start, is
// never open.
bool CalendarRulePanel::isOpen() const { return requiredReferencesSet() && panel->activeSelf(); }

void CalendarRulePanel::showDay(int day) {
    // Stored as given, not wrapped, because LateUpdate compares it with the raw day value.
    shownDay_ = day;
    plateName->setText(dayName(day, japanese));
    title->setText(dayName(day, japanese));
    rule->setText(dayRule(day, japanese));
}

// The press area covers the screen rectangle of the page's four corners.
void CalendarRulePanel::followPlate() {
    if (pressArea->parent() == nullptr) return;
    auto* rect = pressArea->getComponent<engine::UIRect>();
    if (!rect) return;
    const engine::UILayout parent = engine::UIRect::layoutOf(*pressArea->parent());
    const int w = engine().screenWidth(), h = engine().screenHeight();
    // Starts inside out, so the first corner replaces both bounds.
    engine::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f}) {
            // The page is a unit quad, so its corners lie at ±0.5 in its own space. All four are
            // needed because a tilted page has no fixed corner that is lowest or leftmost on the
            // screen.
            const engine::Vec3 s = camera->worldToScreenPoint(plate->transform().transformPoint({x, y, 0}), w, h);
            if (s.z <= 0) return;  // behind the camera: leave the area where it was
            engine::Vec2 local;
            // The rect is written only after all four corners succeed, so an early return never
            // leaves it half updated.
            if (!parent.toLocal({s.x, s.y}, local)) return;
            lo = {std::min(lo.x, local.x), std::min(lo.y, local.y)};
            hi = {std::max(hi.x, local.x), std::max(hi.y, local.y)};
        }
    // Anchors meeting in one point make the size absolute instead of a stretch with the parent,
    // and the centred pivot makes the position below mean the middle. Bounds of (100, 40) and
    // (180, 120) give a size of 80 by 80 around (140, 80), which `toScreen` turns back into screen
    // coordinates.
    rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->pivot = {0.5f, 0.5f};
    rect->setSize(hi - lo);
    rect->setScreenPosition(parent.toScreen.apply((lo + hi) * 0.5f));
}

}  // namespace miru
