/*
 * Start moves each indicator outwards from its place in the scene and shrinks the slot to nothing;
 * OnMiruAnimationComplete applies the opposite shift and grows the slot. The final layout is
 * therefore the one set in the scene, provided that Start has run and the completion comes once,
 * since both shifts are relative.
 */
#include "table/IndicatorAnimation.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"

namespace miru {

IndicatorAnimation::IndicatorAnimation() {
    bindOperation("OnMiruAnimationComplete", [this] { OnMiruAnimationComplete(); });
}

std::vector<engine::GameObject*> IndicatorAnimation::left() const {
    return {coinCount, stoneCount, ballGage, homeButton, musicButton, HPGage, itemButton};
}

std::vector<engine::GameObject*> IndicatorAnimation::right() const {
    return {kickButton, bridgeButton, pushButton, shopIcon};
}

void IndicatorAnimation::Start() {
    auto shift = [](engine::GameObject* o, float dx) {
        // Indicators left unset are skipped, so a table may lack some of them.
        if (o == nullptr) return;
        engine::Vec3 p = o->transform().localPosition();
        p.x += dx;
        p.z = 1;
        o->transform().setLocalPosition(p);
    };
    // An indicator placed at x -300 waits at -750 and later slides back to -300.
    for (engine::GameObject* o : left()) shift(o, -disp);
    for (engine::GameObject* o : right()) shift(o, disp);
    if (slot) slot->transform().setLocalScale({0, 0, 0});
}

void IndicatorAnimation::OnMiruAnimationComplete() {
    auto* tweens = engine().subsystem<engine::TweenManager>();
    auto slide = [&](engine::GameObject* o, float dx) {
        if (o == nullptr) return;
        const float to = o->transform().localPosition().x + dx;
        // Without a tween manager the indicator jumps straight to its final place.
        if (tweens)
            tweens->LocalMoveX(o->transform(), to, slideSeconds).SetEase(engine::Ease::InOutSine).SetTarget(*o);
        else
            o->transform().setLocalPosition({to, o->transform().localPosition().y, o->transform().localPosition().z});
    };
    for (engine::GameObject* o : left()) slide(o, disp);
    for (engine::GameObject* o : right()) slide(o, -disp);
    // The slot ends at 2.5 on each axis, whatever scale it had in the scene.
    if (slot) {
        if (tweens)
            tweens->Scale(slot->transform(), slotScale, slotSeconds).SetEase(engine::Ease::InOutSine).SetTarget(*slot);
        else
            slot->transform().setLocalScale({slotScale, slotScale, slotScale});
    }
}

}  // namespace miru
