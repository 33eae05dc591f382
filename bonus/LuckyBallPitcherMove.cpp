/*
 * Steps z by `movDIff` and turns at either end, clamping any overshoot: 2.79 + 0.03 = 2.82 becomes
 * 2.8 and the direction flips.
 */
#include "bonus/LuckyBallPitcherMove.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace miru {

void LuckyBallPitcherMove::FixedUpdate() {
    engine::Vec3 p = transform().localPosition();
    p.z += isRight ? -movDIff : movDIff;
    if (p.z <= -reach) {
        p.z = -reach;
        isRight = false;
    } else if (p.z >= reach) {
        p.z = reach;
        isRight = true;
    }
    transform().setLocalPosition(p);
}

}  // namespace miru
