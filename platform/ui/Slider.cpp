/*
 * Keeps a number inside a range and shows it through the anchors of two optional rectangles. A
 * press or drag becomes a fraction of the slider's own rectangle, then a value; the pointer and
 * the setters all end in set, which clamps, stores, moves the rectangles and only then notifies.
 * The bounds may be given in either order.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/ui/UIRect.h"

namespace engine {

float Slider::clampValue(float v) const {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    // std::clamp lets NaN through, and NaN never equals itself, so set would notify every time.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return whole_ ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    float nv = clampValue(v);
    if (nv == value_) return;
    value_ = nv;
    updateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::setMinValue(float v) {
    min_ = v;
    setValue(value_);
    // set returns early when the value stays put, yet its fraction moves with the range: 5 in 0 to
    // 10 sits at 0.5, in -10 to 10 at 0.75.
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    max_ = v;
    setValue(value_);
    updateVisuals();
}

void Slider::setWholeNumbers(bool whole) {
    whole_ = whole;
    setValue(value_);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) { setValue(lerp(min_, max_, std::clamp(n, 0.0f, 1.0f))); }

void Slider::updateVisuals() {
    float n = normalizedValue();
    int axis = vertical() ? 1 : 0;
    auto put = [&](Vec2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
    if (fillRect) {
        Vec2 lo{0, 0}, hi{1, 1};
        if (reversed()) put(lo, 1 - n);
        else put(hi, n);
        fillRect->setAnchors(lo, hi);
    }
    if (handleRect) {
        Vec2 lo{0, 0}, hi{1, 1};
        float at = reversed() ? 1 - n : n;
        put(lo, at);
        put(hi, at);
        handleRect->setAnchors(lo, hi);
    }
}

void Slider::setFromPointer(Vec2 screen) {
    UILayout l = UIRect::layoutOf(gameObject());
    Vec2 local;
    if (!l.toLocal(screen, local)) return;
    float span = vertical() ? l.rect.height : l.rect.width;
    if (span == 0) return;
    float n = vertical() ? (local.y - l.rect.yMin()) / span : (local.x - l.rect.xMin()) / span;
    n = std::clamp(n, 0.0f, 1.0f);
    // Undoes the flip in updateVisuals: a press at 0.25 on a reversed slider stores 0.75, and the
    // handle lands at 1 - 0.75, under the pointer.
    setNormalizedValue(reversed() ? 1 - n : n);
}

void Slider::Awake() {
    Selectable::Awake();
    // Written directly, so no listener hears of this clamp.
    value_ = clampValue(value_);
    updateVisuals();
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (pressAccepted()) setFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    Selectable::OnDrag(e);
    if (pressAccepted() && IsInteractable()) setFromPointer(e.position);
}

void Slider::remapReferences(const std::function<GameObject*(GameObject*)>& map) {
    Selectable::remapReferences(map);
    auto follow = [&](UIRect*& r) {
        if (!r) return;
        GameObject* o = map(&r->gameObject());
        if (o && o != &r->gameObject()) r = o->getComponent<UIRect>();
    };
    follow(fillRect);
    follow(handleRect);
}

}  // namespace engine
