#pragma once
// Shows on the kick button why a press would do nothing now: the slot shows
// a reach or a win, the day is butsumetsu, or Miru is too weak to kick. While
// the kick only charges, the button shows its percentage (the status display
// writes it); ready, it is drawn white and bare.
//
// The reason reads from the table controller's own kick rule, so the button
// never says "ready" when the kick would be refused.
//
// Its references are checked at Start: one left unset is named once and
// turns it off.

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "table/PlayEvents.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace miru {

class KickButtonState : public engine::Component {
public:
    /// The kick button's picture, greyed while a press is refused.
    engine::Image* kickButton = nullptr;
    /// The reason's plate and its text, shown only while a press is refused.
    engine::GameObject* refusal = nullptr;
    engine::Text* refusalText = nullptr;
    PlayEvents* pe = nullptr;
    bool japanese = true;

    /// The button's tint while refused (the same grey as while charging).
    static constexpr engine::Color refusedTint{0.4f, 0.4f, 0.4f, 1.0f};

    /// The reason shown for a readiness, in the player's language; null when
    /// the button shows no reason (free, charging, ready).
    static const char* reason(PlayEvents::KickReadiness readiness, bool japanese);

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Start() override;
    void LateUpdate() override;

    PlayEvents::KickReadiness shown() const { return shown_; }

private:
    void show(PlayEvents::KickReadiness readiness);

    PlayEvents::KickReadiness shown_ = PlayEvents::KickReadiness::Charging;
};

}  // namespace miru
