/*
 * Both trigger callbacks run one routine that destroys a ball, then has the lucky chance switch
 * its push button back on and pay label `i`.
 */
#include "bonus/ChallengeBallDestroy.h"

#include "bonus/LuckyChance.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace miru {

void ChallengeBallDestroy::take(engine::Collider& other) {
    engine::GameObject& ball = other.gameObject();
    // Enter and Stay can report the same ball repeatedly, so its id must be stored before the
    // payout.
    if (ball.tag() != LuckyChance::challengeBallTag || ball.id() == nowCheckedBall) return;
    if (se && destroySE) se->PlayOneShot(destroySE);
    nowCheckedBall = ball.id();
    engine().destroy(ball);
    // Without `lc` the ball is still used up.
    CHECK_OR_RETURN(lc != nullptr, "ChallengeBallDestroy on " + gameObject().path() +
                                       " has no lucky chance (lc): the ball's bonus is lost");
    lc->BallOut();
    lc->TotalBonusText(i);
}

void ChallengeBallDestroy::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(lc), REQUIRED_SOUND(se), REQUIRED_SOUND(destroySE)});
}

}  // namespace miru
