#pragma once
// The badge of a running timed item effect, one object under the badge
// holder per effect. A badge counted in slot spins mirrors the slot's forced
// spins left and pops when the count drops; one counted in seconds runs its
// own clock and drives the shooter's coin or calendar hold, or the slot's
// forced spins. When nothing is left it ends the effect, frees the slot for
// the next item, fades away and is destroyed.

#include <cstddef>
#include <string>

#include "platform/scene/Component.h"

namespace engine {
class CanvasGroup;
class GameObject;
class ParticleSystem;
class Text;
}  // namespace engine

namespace miru {

class HyotanTouch;
class Item;
class Shooter;
class SlotController;

class SpecialItemEffect : public engine::Component {
public:
    enum class ItemDurationType : int {
        TIMES = 0,    ///< counted in slot spins
        SECONDS = 1,
        /// No item uses it; the trailing underscore because <cmath> takes INFINITY.
        INFINITY_ = 2,
    };
    enum class ItemEffectTarget : int {
        HIT = 0,
        REACH = 1,
        SHOOTER = 2,
        ROKUYO = 3,
        SAISENBAKO = 4,
        KICK = 5,
        HIT_RATE_UP = 6,
        REACH_RATE_UP = 7,
        ROULETTE = 8,
        HYOTAN = 9,
        BONUS = 10,
    };

    /// The badge's child text.
    static constexpr const char* durationTextName = "Duration";
    /// The grow and fade of the badge's arrival and departure, and its pop.
    static constexpr float fadeSeconds = 0.7f;
    static constexpr float bigScale = 6.0f;
    static constexpr float popScale = 3.0f;

    const Item* item = nullptr;
    ItemDurationType durationType = ItemDurationType::TIMES;
    ItemEffectTarget effectTarget = ItemEffectTarget::HIT;
    /// Spins or seconds left.
    float remainTime = 0;
    /// The count shown last, for the pop.
    float remainTimePre = 0;
    engine::Text* durationText = nullptr;
    /// Found by their scene-object names "SlotController" and "Shooter".
    SlotController* sc = nullptr;
    Shooter* st = nullptr;
    /// The gourd pickup a "hyotan" badge ends.
    HyotanTouch* otherObject = nullptr;

    /// Stores the effect, writes the first count and finds the slot and the
    /// shooter; then the badge shrinks from its big size and fades in. A
    /// badge without its count text, canvas group, slot or shooter is
    /// reported and ends at once, freeing the slot.
    void Create(const Item& item, ItemDurationType durationType, ItemEffectTarget effectTarget, float remainTime,
                HyotanTouch* other);

    void Update() override;

    /// The effect has ended and the badge is fading away.
    bool ending() const { return ending_; }
    /// "あと3回", "あと19.5秒" (English: "3 more", "19.5 s").
    static std::string DurationLabel(ItemDurationType type, float remain, bool japanese);
    /// The same into `out` (at least 32 bytes), without allocating; its length.
    static size_t FormatDuration(char* out, size_t size, ItemDurationType type, float remain, bool japanese);

private:
    void showCount();
    void end();
    bool coinItem() const;

    engine::CanvasGroup* group_ = nullptr;
    // Written every frame, so kept in place.
    char label_[48] = {};
    bool ending_ = false;
};

}  // namespace miru
