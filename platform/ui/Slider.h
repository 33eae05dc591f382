#pragma once
// A value between a minimum and a maximum, set by pressing and dragging along
// the slider's rectangle. The fill rectangle's anchors stretch to the value
// and the handle's anchors sit at it. onValueChanged runs whenever the value
// changes, by the pointer or by setValue (not by SetValueWithoutNotify).

#include <memory>

#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace engine {

class UIRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    Signal<float> onValueChanged;
    UIRect* fillRect = nullptr;
    UIRect* handleRect = nullptr;
    SliderDirection direction = SliderDirection::LeftToRight;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    /// Changing the range or rounding re-clamps the value (and notifies if it moves).
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool whole);

    float value() const { return value_; }
    /// Clamped to the range, rounded to a whole number when asked.
    void setValue(float v) { set(v, true); }
    void SetValueWithoutNotify(float v) { set(v, false); }
    /// The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void Awake() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void remapReferences(const std::function<GameObject*(GameObject*)>& map) override;

    std::unique_ptr<Component> clone() const override { return std::make_unique<Slider>(*this); }

private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    void updateVisuals();
    void setFromPointer(Vec2 screen);
    bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }
    bool vertical() const { return direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom; }

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace engine
