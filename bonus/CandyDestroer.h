#pragma once
// A collector: the trigger area that takes whatever falls into it. Coins pay
// their face value times `reward` to the player (0 or less makes a losing
// gutter), add to the visit's winnings and to the running streak, and show a
// floating "+N"; the slot pocket (`isRoulette`) starts a spin or adds a spin
// to the stock; capsules give a random item by their rarity, stones a stone,
// red balls a place in the lucky-chance gauge. During the lucky chance
// nothing is paid. The gourd pickup hands tapped pieces to OnTriggerEnter.

#include <array>
#include <memory>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsListener.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Image;
class ParticleSystem;
class SpawnPool;
class Text;
}  // namespace engine

namespace miru {

class CandyHolder;
class CosPowerManager;
class ItemManager;
class LuckyChance;
class MissionManager;
class NekoAnimationManager;
class PlayMiruTalk;
class SlotController;
class StoneGetManager;
class TotalCoinGet;

class CandyDestroer : public engine::Component, public engine::PhysicsListener {
public:
    /// The mission completed by every capsule collected.
    static constexpr int capsuleMission = 2;
    /// The costume that sometimes raises a level-1 capsule item to level 2.
    static constexpr const char* luckyCostume = "SDbasuteto";
    /// Pop-ups: their way up, their hold, their way to the coin counter, their fade.
    static constexpr float popupStartY = -2500.0f;
    static constexpr float popupTopY = -1350.0f;
    static constexpr float popupBelowCounter = 150.0f;
    static constexpr float popupLife = 2.5f;

    /// A coin on the table for free (the headless sim's fill): a collector
    /// returns it to the pool and counts it; it pays nothing and feeds no slot.
    static constexpr const char* freeCoinTag = "FreeCoin";
    /// The coin value a tag stands for; 0 for a tag that is not a coin's
    /// (a free coin's included).
    static int CoinValue(std::string_view tag);
    /// The level a capsule gives after the costume's chance: with "SDbasuteto"
    /// a level 1 becomes 2 when `costumeRoll` (uniform in [0, 10)) is at most 4.
    static int CostumeLevel(int level, bool basuteto, int costumeRoll);

    // Set on the scene object.
    int reward = 1;
    bool isRoulette = false;
    /// Shown where a coin enters the slot pocket, turned by `effectRotation`.
    engine::ParticleSystem* effect = nullptr;
    engine::Quat effectRotation{};
    CandyHolder* candyHolder = nullptr;
    SlotController* sc = nullptr;
    ItemManager* im = nullptr;
    LuckyChance* lc = nullptr;
    StoneGetManager* sgm = nullptr;
    /// The mission manager; the process-wide one when the scene starts if not set.
    MissionManager* mm = nullptr;
    PlayMiruTalk* pct = nullptr;
    NekoAnimationManager* nekoAniMa = nullptr;
    CosPowerManager* cpm = nullptr;
    /// The pool the pieces go back to; "CoinPool" when the scene starts if not set.
    engine::SpawnPool* pool = nullptr;

    std::shared_ptr<const engine::AudioClip> itemGetSE;
    std::shared_ptr<const engine::AudioClip> rouletteSE;
    std::shared_ptr<const engine::AudioClip> coinGetSE;
    std::shared_ptr<const engine::AudioClip> ballGetSE;
    /// The collector's own source.
    engine::AudioSource* getSound = nullptr;
    /// Plays the item fanfare.
    engine::AudioSource* getItemAudioSource = nullptr;

    // The item-get panel.
    engine::Image* grayPanel = nullptr;
    engine::GameObject* GetItem = nullptr;  ///< shows the icon; its animator plays "ItemGet"
    engine::Text* itemText = nullptr;
    std::array<engine::GameObject*, 4> stars{};  ///< star1..star4

    // The coin pop-ups and the totals.
    engine::GameObject* coinGetTemplate = nullptr;
    engine::GameObject* coinGetParent = nullptr;
    /// Where pop-ups come from and go back to; none: they are made and destroyed.
    engine::SpawnPool* popupPool = nullptr;
    /// The coin counter the pop-ups fly to.
    engine::GameObject* coinCount = nullptr;
    /// The running-total display; credits reach it while it is active.
    engine::GameObject* coinGetSumObject = nullptr;
    TotalCoinGet* totalCoinGet = nullptr;
    /// The big-win running total.
    engine::Text* atariNowTotalCountText = nullptr;

    CandyDestroer();

    void Start() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    /// A body entered the area (also a piece handed over by the gourd pickup).
    void OnTriggerEnter(engine::Collider& other) override;

    /// Pop-ups shown so far (for tests and diagnostics).
    int popups() const { return popups_; }

    /// What this collector has taken, by kind, and the coins it paid.
    struct Collected {
        int coins = 0;
        int capsules = 0;
        int stones = 0;
        int redBalls = 0;
        int challengeBalls = 0;
        int freeCoins = 0;
        int coinsPaid = 0;
    };
    const Collected& collected() const { return collected_; }

private:
    void collectCoin(engine::GameObject& piece, int value);
    void collectCapsule(engine::GameObject& piece);
    void showItem(int level);
    void showPopup(engine::Vec3 world, int add);
    void despawn(engine::GameObject& piece);
    void play(const std::shared_ptr<const engine::AudioClip>& clip);
    int coinRate() const;

    int popups_ = 0;
    Collected collected_;
};

}  // namespace miru
