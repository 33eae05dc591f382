/*
 * Measures a balloon's text, sizes the balloon to it, then places the balloon and its tail from
 * the speaker's projected point. The steps run in that order because the tail is worked out from
 * the balloon's own layout, read back after size and position are set. Points pass from world to
 * screen, into the parent's units for the offset, and into the balloon's units for the tail.
 */
#include "platform/ui/Balloon.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace engine {
namespace {

// The tail keeps this far from a corner, so it never leaves the rounded edge.
constexpr float kTailInset = 26.0f;

}  // namespace

Vec2 Balloon::fittedSize() const {
    if (text == nullptr) return minSize;
    const FontMetrics& metrics = FontMetrics::active();
    const Vec2 box = maxSize - padding;
    // Layout is recomputed only when one of these remembered inputs differs, so a balloon whose
    // text stands still costs a few comparisons a frame.
    if (text->text() != measuredText_ || &metrics != measuredWith_ || text->fontSize != measuredSize_ ||
        text->minFontSize != measuredMin_ || text->wrap != measuredWrap_ || box != measuredBox_) {
        measuredText_ = text->text();
        measuredWith_ = &metrics;
        measuredSize_ = text->fontSize;
        measuredMin_ = text->minFontSize;
        measuredWrap_ = text->wrap;
        measuredBox_ = box;
        measure_.compute(text->text(), {text->font, text->fontSize, text->minFontSize, text->lineSpacing, text->wrap, box},
                         metrics);
    }
    const TextLayout& l = measure_;
    // With the default sizes, text 50 wide gives 50 + 32 = 82, raised to the minimum of 120.
    return {std::clamp(l.width() + padding.x, minSize.x, maxSize.x),
            std::clamp(l.height() + padding.y, minSize.y, maxSize.y)};
}

void Balloon::Fit() {
    UIRect* rect = gameObject().getComponent<UIRect>();
    if (rect == nullptr) return;
    // Comes before the early returns, so a balloon without a speaker or main camera is still
    // sized.
    rect->setSize(fittedSize());
    if (speaker == nullptr || gameObject().parent() == nullptr) return;
    const Camera* camera = Camera::main(engine());
    if (camera == nullptr) return;

    const Vec3 s3 = camera->worldToScreenPoint(speaker->transformPoint(speakerPoint), engine().screenWidth(),
                                               engine().screenHeight());
    const Vec2 screen{s3.x, s3.y};
    const UILayout parent = UIRect::layoutOf(*gameObject().parent());
    Vec2 inParent;
    if (!parent.toLocal(screen, inParent)) return;
    rect->setScreenPosition(parent.toScreen.apply(inParent + offset));

    // The tail on the edge that faces her: the one her point lies furthest beyond.
    const UILayout own = rect->layout();
    if (!own.toLocal(screen, speakerLocal_)) return;
    const Vec2 half = own.rect.size() * 0.5f;
    const Vec2 d = speakerLocal_ - own.rect.center();
    const float beyondX = std::fabs(d.x) - half.x, beyondY = std::fabs(d.y) - half.y;
    // Capping the inset at the half size keeps the clamp ranges below from inverting: a half width
    // of 20 leaves only 0.
    const float insetX = std::min(kTailInset, half.x), insetY = std::min(kTailInset, half.y);
    // For half sizes 100 and 50 and d = (30, -120), beyondX is -70 and beyondY is 70, so the base
    // is (30, -50). Ties take this branch.
    if (beyondY >= beyondX)
        tailBase_ = {std::clamp(d.x, -half.x + insetX, half.x - insetX), d.y < 0 ? -half.y : half.y};
    else
        tailBase_ = {d.x < 0 ? -half.x : half.x, std::clamp(d.y, -half.y + insetY, half.y - insetY)};
    tailBase_ = tailBase_ + own.rect.center();
    // A speaker straight along -y gives -90 degrees, less 45 is -135, which turns the corner at 45
    // to -90.
    const Vec2 towards = speakerLocal_ - tailBase_;
    // A square's corner lies 45 degrees round from its sides.
    const float degrees = std::atan2(towards.y, towards.x) * 57.29578f - 45.0f;
    for (GameObject* part : tailParts) {
        auto* r = part ? part->getComponent<UIRect>() : nullptr;
        if (r == nullptr) continue;
        // Anchored at the balloon's centre, whatever its pivot.
        r->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        r->setAnchoredPosition(tailBase_ - own.rect.center());
        part->transform().setLocalEulerAngles({0, 0, degrees});
    }
}

}  // namespace engine
