#pragma once
// The table's item user. The use button of the item list uses the picked
// item: food, drink, weapons and gold act on Miru's status at once; a special
// item is thrown to Miru, and four seconds after the press the effect its
// code names starts: a forced slot result, a coin or calendar hold for a
// while (with a badge that counts down), more slot stock, a turned calendar,
// a free push and bridge, a better rate, the lucky bag, the gourd pickup.
// While an effect runs the slot's `nowItemUsing` is set, and the list refuses
// the other timed items.
//
// Every reference but the sounds is checked at Start: one left unset is named
// once and turns it off, and a use is then refused with a report. The sounds
// are optional: a scene built without sound has none.

#include <memory>
#include <string>
#include <vector>

#include "items/Item.h"
#include "items/SpecialItemEffect.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"
#include "platform/tween/EaseCurve.h"

namespace engine {
class AnimatorComponent;
class AudioClip;
class AudioSource;
class Button;
class CanvasGroup;
class GameObject;
class Image;
class ParticleSystem;
class Text;
class TweenManager;
}  // namespace engine

namespace miru {

class CosPowerManager;
class HyotanTouch;
class ItemManager;
class MissionManager;
class NekoAnimationManager;
class PlayEvents;
class PlayMiruTalk;
class Shooter;
class SlotController;
class UseStatus;

class ItemUseManager : public engine::Component {
public:
    using ItemDurationType = SpecialItemEffect::ItemDurationType;
    using ItemEffectTarget = SpecialItemEffect::ItemEffectTarget;

    /// The item picked in the item list; none until a slot is pressed and
    /// again once the list closes.
    static inline const Item* nowSelectedItem = nullptr;
    static void resetForTests() { nowSelectedItem = nullptr; }

    /// The rate items work while the rate is at most its cap.
    static constexpr float maxReachRate = 0.6f;
    static constexpr float maxHitRate = 0.5f;
    /// The reel stop delay with "bontyotin".
    static constexpr float shortReelStopTime = 1.4f;
    /// From the press: the throw's flight, then the wait for the effect.
    static constexpr float throwSeconds = 1.0f;
    static constexpr float effectDelay = 3.0f;
    static constexpr float energyDelay = 1.0f;
    static constexpr float normalSEDelay = 0.3f;
    static constexpr float stockDelay = 0.4f;
    static constexpr int stockUpCount = 5;
    /// The costume that may raise a level-1 lucky bag to level 2.
    static constexpr const char* luckyCostume = "SDbasuteto";
    /// Pieces a lucky bag gives of its item.
    static constexpr int luckyBagPieces = 3;

    // --- set at scene build
    engine::GameObject* itemListCanvas = nullptr;
    engine::Button* useButton = nullptr;
    UseStatus* useStatus = nullptr;
    ItemManager* itemManager = nullptr;
    /// Miru's animator (triggers "Atariso", "Kasegu", "Dondon", "Chance").
    engine::AnimatorComponent* nekoAni = nullptr;
    NekoAnimationManager* nam = nullptr;
    PlayMiruTalk* pct = nullptr;
    /// The process-wide mission manager when the scene starts, if not set.
    MissionManager* mm = nullptr;
    CosPowerManager* cpm = nullptr;
    SlotController* sc = nullptr;
    HyotanTouch* ht = nullptr;
    /// The coin shooter, for its coin templates and holds.
    Shooter* st = nullptr;
    /// The table controller (the scene's "IndicatorCanvas" role), for the free push and bridge.
    PlayEvents* pe = nullptr;

    std::shared_ptr<const engine::AudioClip> foodSE, drinkSE, energySE, goldSE, weaponSE, normalSE, stockSE, selectSE,
        itemGetSE;
    engine::AudioSource* aSource = nullptr;
    engine::AudioSource* aSource2 = nullptr;
    engine::AudioSource* getItemAudioSource = nullptr;

    engine::ParticleSystem* kickEngergyEffect = nullptr;
    engine::ParticleSystem* kickPowerEffect = nullptr;
    /// Shown while a thrown item takes effect.
    engine::GameObject* emitter = nullptr;

    /// The throw picture, with its group's opacity and easing of the grow.
    engine::Image* itemImage = nullptr;
    engine::GameObject* throwItemCanvasGroup = nullptr;
    engine::EaseCurve ac;
    engine::Vec3 initImgPos{};
    /// Where the picture jumps, and the height of its three hops, in its
    /// parent's units.
    engine::Vec3 throwTo{0, 1, 0};
    float throwJumpHeight = 3.0f;

    /// The badge holder and the badge template.
    engine::GameObject* itemNowWorkPanel = nullptr;
    engine::GameObject* itemNowWorkPref = nullptr;

    /// The lucky bag's get panel.
    engine::Image* grayPanel = nullptr;
    engine::GameObject* GetItem = nullptr;
    engine::Text* itemText = nullptr;
    std::vector<engine::GameObject*> stars;  ///< star1..star4

    /// The parent of every coin and piece on the table.
    engine::GameObject* spawnPool = nullptr;

    /// What the item uses did since the scene started, for reports and tests.
    struct Stats {
        int itemsUsed = 0;
        int effectsStarted = 0;
        int stockAdded = 0;
        int calendarSteps = 0;
    };
    Stats stats;

    ItemUseManager();

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Start() override;

    /// Uses `nowSelectedItem`.
    void OnUseButton();
    /// Closes the list: the game runs again and the selection is cleared.
    void OnClickReturnButton();

    engine::Routine ItemThrow(float delay, const Item* item);
    engine::Routine ItemEffectStart(float delay, const Item* item);
    /// After `delay`: plays `clip` and gives the item's power to HP (food) or
    /// kick energy (drink).
    engine::Routine PlayEnergySE(float delay, int power, Item::KindOfItem itemType,
                                 std::shared_ptr<const engine::AudioClip> clip);
    engine::Routine StockUp(float delay, SlotController* slot);
    /// Turns the calendar page by page, `delay` apart, to the day `destIdx`.
    engine::Routine RokuyoChange(float delay, int destIdx);

    /// A badge for a running timed effect.
    SpecialItemEffect* DispItemImage(const Item& item, ItemDurationType durationType, ItemEffectTarget effectTarget,
                                     float remainTime, HyotanTouch* other);
    /// Ends every badge of target HIT at once (the big win takes over the
    /// slot); how many there were.
    int RemoveHitItemEffects();
    /// Badges that exist (arriving, counting or fading away).
    int BadgeCount() const;

    /// Applies the effect of a special item's code now.
    void ApplyEffect(const Item& item);

    /// The lucky bag's level for a roll in [1, 100] and, with the costume on,
    /// the costume's roll in [0, 11): below 5 raises level 1 to 2.
    static int LuckyBagLevel(int roll, bool basuteto, int costumeRoll);
    /// The day a calendar item turns to from `today`, or -1 for other codes.
    static int RokuyoTarget(const std::string& code, int today);
    static float RokuyoPageDelay(const std::string& code);

private:
    void throwPicture(const Item& item);
    void slotEffect(const Item& item, int spins, int effect);
    void rateUp(float& rate, float cap, float add);
    void luckyBag();
    void scaleTableObjects();
    void lightenTableObjects();
    /// True when everything a use needs is set: every reference but the
    /// sounds and the badges, which DispItemImage checks itself (an effect
    /// runs without its badge).
    bool wired() const;
    /// The badge holder and its template.
    bool badgesWired() const;
    /// The lucky bag's stars: at least one, none null.
    bool starsSet() const;
    bool tweensPresent() const;
    engine::TweenManager& tweens() const;
    /// The throw picture's group, on `throwItemCanvasGroup`.
    engine::CanvasGroup* throwGroup() const;
    void freeSlot();
    void play(engine::AudioSource* source, const std::shared_ptr<const engine::AudioClip>& clip);
    void trigger(const char* name);
};

}  // namespace miru
