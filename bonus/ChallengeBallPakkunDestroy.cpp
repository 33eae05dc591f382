/*
 * Counts a challenge ball when it leaves the gate's trigger, then raises the lucky chance's
 * multiplier and plays the show around it. The ball itself is left alone, so it rolls on and can
 * still be paid by a pocket at the raised value. The label copies and the spin are tweens that
 * clean up after themselves, and without a tween manager the bonus is multiplied all the same.
 */
#include "bonus/ChallengeBallPakkunDestroy.h"

#include "bonus/LuckyChance.h"
#include "companion/MiruVoiceController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace miru {
namespace {
constexpr int kEffectParticles = 30;
}  // namespace

void ChallengeBallPakkunDestroy::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& ball = other.gameObject();
    // This id belongs to the one gate, unlike the pockets' shared one, so a ball counted here is
    // still new to a pocket.
    if (ball.tag() != LuckyChance::challengeBallTag || ball.id() == nowCheckedBall) return;
    if (se && destroySE) se->PlayOneShot(destroySE);
    nowCheckedBall = ball.id();
    ++passes_;
    // From here on `lc`, `bonusText` and `coinGetParent` are used without null tests.
    CHECK_OR_RETURN(requiredReferencesSet(),
                    "ChallengeBallPakkunDestroy left unset at " + engine::unsetReferenceReport(*this) +
                        ": the gate multiplies nothing");
    if (lc->cvc) lc->cvc->MiruSpeach(MiruVoiceController::MiRuVoiceName::BallBonus);
    // The burst is optional: the board may be built without one.
    if (effect) effect->EmitAt(ball.transform().position(), kEffectParticles);
    flyLabels();
    lc->MultiplyBonus(bonusMultiplier);

    auto* tweens = engine().subsystem<engine::TweenManager>();
    if (tweens) {
        engine::GameObject& label = bonusText->gameObject();
        // A second ball may pass during the 3 s spin, so the old spin is killed and the angle
        // zeroed before four new turns (1440 degrees) start.
        tweens->KillTweensOf(label);
        label.transform().setLocalEulerAngles({});
        isRotate = true;
        tweens->LocalRotate(label.transform(), {1440, 0, 0}, 3.0f, engine::RotateMode::FastBeyond360)
            .OnComplete([this] { isRotate = false; })
            .SetTarget(label);
    }
}

void ChallengeBallPakkunDestroy::flyLabels() {
    auto* tweens = engine().subsystem<engine::TweenManager>();
    if (tweens == nullptr) return;
    auto* parent = coinGetParent->getComponent<engine::UIRect>();
    auto* fromRect = bonusText->gameObject().getComponent<engine::UIRect>();
    engine::Vec2 from{};
    // Both ends of the flight are converted to the parent's local space, because the copies become
    // its children and move by local position.
    if (parent == nullptr || fromRect == nullptr || !parent->screenToLocalPoint(fromRect->screenPosition(), from)) return;
    for (engine::GameObject* target : lowerBonusTextObjs) {
        auto* toRect = target ? target->getComponent<engine::UIRect>() : nullptr;
        engine::Vec2 to{};
        if (toRect == nullptr || !parent->screenToLocalPoint(toRect->screenPosition(), to)) continue;
        engine::GameObject& copy = engine().instantiate(bonusText->gameObject(), coinGetParent);
        engine::Transform& t = copy.transform();
        t.setLocalPosition({from.x, from.y, 0});
        // The source label may be in mid-spin when it is copied, so the copy is set upright.
        t.setLocalEulerAngles({});
        t.setLocalScale({2.5f, 2.5f, 1});
        engine::Text* text = copy.getComponent<engine::Text>();
        engine::Sequence seq = tweens->NewSequence();
        seq.Append(tweens->Scale(t, 1.5f, 0.5f));
        seq.Append(tweens->Scale(t, 1.0f, 0.5f));
        // The move runs beside the shrinking from time 0 and lands at 0.8 s; the fade then lasts
        // until 1.6 s, when the copy is destroyed.
        seq.Insert(0, tweens->LocalMove(t, {to.x, to.y, 0}, 0.8f));
        if (text)
            seq.Insert(0.8f, tweens->Fade([text] { return text->color; }, [text](engine::Color c) { text->color = c; },
                                          0, 0.8f));
        seq.AppendCallback([this, &copy] { engine().destroy(copy); });
        seq.SetTarget(copy);
    }
}

void ChallengeBallPakkunDestroy::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(lc), REQUIRED_REF(bonusText), REQUIRED_REF(coinGetParent), REQUIRED_SOUND(se), REQUIRED_SOUND(destroySE)});
}

}  // namespace miru
