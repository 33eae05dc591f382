/*
 * Answers a touch on the model with a line and an animation. Awake copies the line sets out of the
 * table with the year filled in, Start completes the references and picks one set, and Update
 * waits for a pointer press that passes the idle and hit checks before handing over to Say. The
 * set is picked once from language and coin count, so coins won or lost later in the scene do not
 * change it.
 */
#include "companion/RigHitTest.h"

#include "companion/NekoAnimationManager.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/ui/Text.h"
#include "player/Status.h"

namespace miru {

namespace {

constexpr const char* kComponent = "RigHitTest";

struct SetField {
    RigHitTest::Set RigHitTest::* field;
    const char* name;
};

// Both setNames and Awake walk this list, so a set added to the class must be added here too, or
// it stays empty. Each name is also a key the shared table demands from the data file.
constexpr SetField kSets[] = {
    {&RigHitTest::messages, "messages"},   {&RigHitTest::messagesEn, "messagesEn"},
    {&RigHitTest::messages2, "messages2"}, {&RigHitTest::messages3, "messages3"},
    {&RigHitTest::messages4, "messages4"},
};

}  // namespace

RigHitTest::RigHitTest() : RigHitTest(TouchLineTable::shared()) {}

RigHitTest::RigHitTest(const TouchLineTable& table) : table_(&table) {}

std::vector<std::string> RigHitTest::setNames() {
    std::vector<std::string> names;
    for (const SetField& s : kSets) names.emplace_back(s.name);
    return names;
}

void RigHitTest::Awake() {
    const int year = engine().device().now().year();
    for (const SetField& s : kSets) this->*s.field = table_->set(kComponent, s.name, year);
    if (status == nullptr) status = &Status::playing();
}

void RigHitTest::Start() {
    // The reaction controller has taken its model's renderer in its Awake.
    if (miruModel == nullptr && nekoAniMa != nullptr) miruModel = nekoAniMa->renNeko;
    // Comes after the fallback above, so that a model taken from nekoAniMa counts as set, and
    // before fukidashi is dereferenced below.
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "RigHitTest left unset at " + engine::unsetReferenceReport(*this) + ": touches are not answered");
    balloonAnimator_ = fukidashi->getComponent<engine::AnimatorComponent>();
    ChooseMessages();
}

const RigHitTest::Set& RigHitTest::SelectMessages(bool japanese, int coins) const {
    if (!japanese) return messagesEn;
    // Tested from the highest limit down: 100001 and up gives messages4, 10001 to 100000 gives
    // messages3, and 5001 to 10000 falls through to messages2, as 7000 does.
    if (coins >= 100001) return messages4;
    if (coins >= 10001) return messages3;
    if (coins <= 5000) return messages;
    return messages2;
}

void RigHitTest::ChooseMessages() {
    const bool japanese = engine().device().isJapanese();
    if (!japanese) miruText->fontSize = englishFontSize;
    useMessages = &SelectMessages(japanese, status->coinCount);
}

void RigHitTest::Update() {
    if (!engine().input().pointerDown()) return;
    // A kick or any other motion is never cut short by a touch. (Her
    // controller's own check names a model left without its animator.)
    engine::Animator* ani = nekoAniMa->nekoAni;
    if (ani == nullptr || ani->GetCurrentStateName(0) != idleState) return;
    if (miruModel->HitTest(engine().input().pointerPosition(), maxHits).empty()) return;
    Say();
}

void RigHitTest::Say() {
    fukidashi->setActive(true);
    // Optional: a balloon that pops in by itself has no state machine.
    if (balloonAnimator_) balloonAnimator_->SetTrigger("MessageUpdate");
    if (useMessages == nullptr) ChooseMessages();
    // There is no element to pick from an empty set, and the table returns an empty one for a name
    // it does not know.
    if (useMessages->empty()) return;
    const Line& line =
        (*useMessages)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(useMessages->size())))];
    LOG_DEBUG("RigHitTest: \"", line.text, "\"");
    miruText->setText(line.text);
    if (line.action.empty()) return;
    if (line.action == TouchLineTable::kOkoriEgao)
        nekoAniMa->OkoriEgao();
    else if (engine::Animator* ani = nekoAniMa->nekoAni)
        ani->SetTrigger(line.action);
}

void RigHitTest::requiredReferences(std::vector<RequiredReference>& out) const {
    // status is not listed because Awake fills it in, and balloonAnimator_ because it may stay
    // null.
    out.insert(out.end(), {REQUIRED_REF(miruText), REQUIRED_REF(fukidashi), REQUIRED_REF(nekoAniMa), REQUIRED_REF(miruModel)});
}

}  // namespace miru
