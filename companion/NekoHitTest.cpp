/*
 * Answers a touch on the model with a counted, saved touch, a random line in her balloon and a
 * matching animation. Awake loads all line sets from the table, Start picks the one set that fits
 * the language, date and coins, and Talk then draws from it on each touch. The choice is kept as a
 * pointer into this object and is not renewed while the scene runs, even past midnight or when the
 * coins change.
 */
#include "companion/NekoHitTest.h"

#include "companion/NekoAnimationManager.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/core/Check.h"
#include "platform/core/DateTime.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "player/Status.h"
#include "progression/TrophyManager.h"

namespace miru {

namespace {

constexpr const char* kComponent = "NekoHitTest";

// Ties a set's member to its name in the line table. setNames and Awake both walk kSets, so a new
// set needs one row there to be loaded and listed.
struct SetField {
    NekoHitTest::Set NekoHitTest::* field;
    const char* name;
};

constexpr SetField kSets[] = {
    {&NekoHitTest::messages, "messages"},
    {&NekoHitTest::messagesEn, "messagesEn"},
    {&NekoHitTest::messages2, "messages2"},
    {&NekoHitTest::messages3, "messages3"},
    {&NekoHitTest::messages4, "messages4"},
    {&NekoHitTest::messages5, "messages5"},
    {&NekoHitTest::messages_xmas, "messages_xmas"},
    {&NekoHitTest::messages_nenmatsu, "messages_nenmatsu"},
    {&NekoHitTest::messages_oomisoka, "messages_oomisoka"},
    {&NekoHitTest::messages_shogatsu, "messages_shogatsu"},
};

}  // namespace

NekoHitTest::NekoHitTest() : NekoHitTest(TouchLineTable::shared()) {}

// Only the address is kept and Awake reads through it, so the table must still exist when the
// scene wakes.
NekoHitTest::NekoHitTest(const TouchLineTable& table) : table_(&table) {}

std::vector<std::string> NekoHitTest::setNames() {
    std::vector<std::string> names;
    for (const SetField& s : kSets) names.emplace_back(s.name);
    return names;
}

void NekoHitTest::Awake() {
    // The lines that name the year take it now, when the scene is built.
    const int year = engine().device().now().year();
    for (const SetField& s : kSets) this->*s.field = table_->set(kComponent, s.name, year);
    if (status == nullptr) status = &Status::playing();
    if (fukidashi) balloonAnimator_ = fukidashi->getComponent<engine::AnimatorComponent>();
    bindOperation("Talk", [this] { Talk(); });
}

void NekoHitTest::Start() {
    // Runs before the check below, which is why ChooseMessages tests miruText for null itself. It
    // also needs status, which Awake has filled by now.
    ChooseMessages();
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "NekoHitTest needs her balloon, its text, her reactions, the trophies and the save");
}

// The order of the tests is the priority: language, then date, then coins. On 31 December a player
// with 2000000 coins gets messages_oomisoka, not messages5. On an ordinary day 5000 coins give
// messages, 5001 messages2, 999999 messages4 and 1000000 messages5. The result refers to a member
// of this object.
const NekoHitTest::Set& NekoHitTest::SelectMessages(bool japanese, const engine::DateTime& today, int coins) const {
    if (!japanese) return messagesEn;
    const int m = today.month();
    const int d = today.day();
    if (m == 12 && (d == 24 || d == 25)) return messages_xmas;
    if (m == 12 && d >= 26 && d <= 30) return messages_nenmatsu;
    if (m == 12 && d == 31) return messages_oomisoka;
    if (m == 1 && d <= 3) return messages_shogatsu;
    if (coins > 999999) return messages5;
    if (coins >= 100001) return messages4;
    if (coins >= 10001) return messages3;
    if (coins >= 5001) return messages2;
    return messages;
}

void NekoHitTest::ChooseMessages() {
    const bool japanese = engine().device().isJapanese();
    if (!japanese && miruText) miruText->fontSize = englishFontSize;
    useMessages = &SelectMessages(japanese, engine().device().now(), status->coinCount);
}

void NekoHitTest::Talk() {
    CHECK_OR_RETURN(requiredReferencesSet(), "NekoHitTest is not wired");
    // 1. Count the touch (a trophy counts them) and save it.
    ++status->miruTouch;
    // The count is raised before it is stored and checked for a trophy, and all this comes before
    // the line is drawn, so a touch counts even when the set is empty.
    prefs->SetInt(StatusKeys::miruTouch, status->miruTouch);
    tm->TrophyCheck(Trophy::KindOfValue::MiruTouch);

    // 2. The balloon pops up and stays until the scene hides it.
    fukidashi->setActive(true);
    if (balloonAnimator_) balloonAnimator_->SetTrigger("MessageUpdate");

    // 3. A line of the set, and its action.
    if (useMessages == nullptr) ChooseMessages();
    // An empty set has no valid index to draw. The balloon is already up and keeps its earlier
    // text.
    if (useMessages->empty()) return;
    const Line& line =
        (*useMessages)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(useMessages->size())))];
    LOG_DEBUG("NekoHitTest: touch ", status->miruTouch, " \"", line.text, "\"");
    miruText->setText(line.text);
    if (line.action.empty()) return;
    // This action goes through the reaction, which also sets the face, times its return and
    // requires the idle state. Any other action is the name of a trigger and goes straight to the
    // animator, without those conditions.
    if (line.action == TouchLineTable::kOkoriEgao) {
        nekoAniMa->OkoriEgao();
    } else if (engine::Animator* ani = nekoAniMa->nekoAni) {
        ani->SetTrigger(line.action);
    }
}

void NekoHitTest::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(miruText), REQUIRED_REF(fukidashi), REQUIRED_REF(nekoAniMa), REQUIRED_REF(tm), REQUIRED_REF(prefs)});
}

}  // namespace miru
