/*
 * Lets the player pick table pieces by tapping while isHyotan is on. Update first closes an ended
 * fade through finish(), then looks for a new tap and gives the piece it hits to pick(), which
 * starts the next fade. The tween's callbacks only set flags in the shared Fade record; the
 * hand-over waits for a later Update, and nowDestroyProcess turns away other taps until then.
 */
#include "items/HyotanTouch.h"

#include <string>

#include "bonus/CandyDestroer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Logger.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Input.h"
#include "platform/tween/TweenManager.h"

namespace miru {

bool HyotanTouch::IsPickable(const std::string& tag) {
    static constexpr const char* kTags[] = {"LuckyBall", "Coin",   "Coin2", "Coin5",  "Coin10",
                                            "Coin20",    "Coin50", "Stone", "Capsule"};
    for (const char* t : kTags)
        if (tag == t) return true;
    return false;
}

void HyotanTouch::HyotanStart() {
    isHyotan = true;
    nowDestroyProcess = false;
    nowDestroyingCollider = nullptr;
    if (seSource && se) seSource->PlayOneShot(se);
}

void HyotanTouch::HyotanEnd() { isHyotan = false; }

void HyotanTouch::Update() {
    // Comes before the isHyotan test so that a fade still running when HyotanEnd is called gets
    // finished too.
    if (fade_ && fade_->done) finish();
    if (!isHyotan || nowDestroyProcess) return;
    engine::Input& in = engine().input();
    if (!in.pointerDown()) return;
    if (!engine::Physics::RaycastFromScreen(engine(), in.pointerPosition(), rayLength, _hit) || _hit.collider == nullptr)
        return;
    if (!IsPickable(_hit.collider->gameObject().tag())) return;
    pick(*_hit.collider);
}

void HyotanTouch::pick(engine::Collider& piece) {
    nowDestroyProcess = true;
    nowDestroyingCollider = &piece;
    engine::GameObject& o = piece.gameObject();
    auto* renderer = o.getComponentInChildren<engine::MeshRenderer>(true);
    material_ = renderer ? &renderer->material() : nullptr;
    // finish() puts this colour back, since the fade leaves the material white at alpha 0.
    cBuf = material_ ? material_->color() : engine::Color::white();
    auto* tweens = engine().subsystem<engine::TweenManager>();
    // With nothing to fade, or nothing to fade it with, finish() runs without a Fade record and
    // hands the piece over at once.
    if (tweens == nullptr || material_ == nullptr) {
        finish();
        return;
    }
    engine::Material* m = material_;
    fade_ = std::make_shared<Fade>();
    std::shared_ptr<Fade> f = fade_;
    tweens->To([m] { return m->color(); }, [m](engine::Color c) { m->setColor(c); }, engine::Color{1, 1, 1, 0},
               fadeSeconds)
        .SetTarget(o)
        .OnComplete([f] { f->completed = true; })
        .OnKill([f] { f->done = true; });
}

void HyotanTouch::finish() {
    // A fade that ended without completing means the piece went away first, so neither its
    // collider nor its material is touched below. With no fade at all the piece counts as present.
    const bool destroyed = fade_ && !fade_->completed;
    fade_.reset();
    engine::Collider* piece = destroyed ? nullptr : nowDestroyingCollider;
    if (material_ && !destroyed) material_->setColor(cBuf);
    material_ = nullptr;
    nowDestroyingCollider = nullptr;
    nowDestroyProcess = false;
    // A piece that fell into a collector during the fade has been paid already.
    if (piece == nullptr || !piece->gameObject().activeInHierarchy() || cd == nullptr) return;
    ++picked;
    LOG_DEBUG("ひょうたん: ", piece->gameObject().tag());
    cd->OnTriggerEnter(*piece);
}

void HyotanTouch::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_SOUND(se), REQUIRED_SOUND(seSource)});
}

}  // namespace miru
