#pragma once
// The coin shooter: a tap inside the shooting lane pays the table's coin rate
// and drops a coin body into the lane with a forward speed. The coin depends
// on the calendar day and on a running coin item; every shot spends a unit of
// shot power that comes back a few seconds later, and the shots are counted
// for the calendar, Miru's kick energy and her HP. When the table opens the
// shooter lays the starting coins (and two capsules for a new player).

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Model2DRenderer;
class SpawnPool;
}  // namespace engine

namespace miru {

class CandyHolder;
class CosPowerManager;
class RokuyoSystem;
class SlotController;
class UseStatus;

class Shooter : public engine::Component {
public:
    /// The master switch of shooting, one for the process: false until the
    /// welcome check of a table ends; dialogs and bonus games turn it off and on.
    static inline bool canShoot = false;
    /// Tests: shooting switched off again.
    static void resetForTests() { canShoot = false; }

    /// The scene object whose z gives the depth of the shooting lane.
    static constexpr const char* pusherName = "Pusher";
    /// The costume that fires while the pointer is held, and its interval.
    static constexpr const char* autoFireCostume = "SDgamer";
    static constexpr float autoFireInterval = 0.2f;
    /// With this costume a tomobiki day lasts this many shots longer.
    static constexpr const char* longTomobikiCostume = "SDshiropareo";
    static constexpr int longTomobikiShots = 20;
    static constexpr float shotSpeed = 10.0f;
    static constexpr float shotMass = 2.0f;
    static constexpr float shotScale = 0.7f;
    /// New players (this much play time or less) find two capsules on the table.
    static constexpr int newPlayerSeconds = 300;
    static constexpr float refuseShakeSeconds = 0.3f;

    // Set at scene build.
    UseStatus* useStatus = nullptr;
    SlotController* sc = nullptr;
    RokuyoSystem* rokuyoSystem = nullptr;
    CandyHolder* candyHolder = nullptr;
    CosPowerManager* cpm = nullptr;
    /// The pool "CoinPool"; found by name when the shooter starts if not set.
    engine::SpawnPool* pool = nullptr;
    /// Where the table's bodies are put (all coins and pieces on the table).
    engine::GameObject* spawnPool = nullptr;
    engine::GameObject* coinTemplate = nullptr;   ///< value 1
    engine::GameObject* coinTemplate2 = nullptr;  ///< value 2
    engine::GameObject* coinTemplate5 = nullptr;  ///< value 5
    engine::GameObject* capsuleTemplate = nullptr;
    engine::AudioSource* shotSound = nullptr;
    std::shared_ptr<const engine::AudioClip> shotSE;
    /// One lamp per unit of shot power.
    std::vector<engine::GameObject*> icons;
    /// Miru's model: a press on her is a touch, never a shot.
    engine::Model2DRenderer* miruModel = nullptr;
    /// What a refused shot shakes: the coin counter (too few coins), the
    /// row of power lamps (no power; also a paused table), with a soft sound.
    engine::GameObject* coinCounter = nullptr;
    engine::GameObject* powerLamps = nullptr;
    std::shared_ptr<const engine::AudioClip> refuseSE;

    int MaxShotPower = 5;
    int RecoverySeconds = 3;
    /// Spin given to a shot coin about the vertical axis.
    float shotTorque = 5.0f;
    /// Width of the shooting lane, centred on the shooter.
    float baseWidth = 7.0f;

    int shotPower = 0;
    /// Shots since the last calendar change, wrapped at 1000.
    int shotCount = 0;
    int shotRokuyoCheck = 50;
    int shotKickEnergyCheck = 3;
    int shotHPCheck = 15;
    /// Seconds left of a coin item effect, and the coin it shoots (set by the items).
    float itemEffectRemain = 0;
    engine::GameObject* itemEffectCoin = nullptr;
    /// Seconds left of an item that holds the calendar day.
    float itemRokuyoEffectRemain = 0;
    /// Auto-fire timer.
    float shotTimer = 0;

    Shooter();

    void Start() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Update() override;

    /// Fires one coin at the pointer if the rules allow.
    void Shot();
    /// Fires one coin at lane width `x` if the rules allow; a shot refused
    /// for coins, power or a paused table shakes the counter that is short.
    /// Answers whether the coin left.
    bool ShotAt(float x);
    /// Why the last shot was refused (None after one that left).
    enum class Refusal { None, Off, Coins, Power, Paused, OutsideLane };
    Refusal lastRefusal = Refusal::None;
    /// The press that began on the lane, with nothing of the interface or
    /// Miru over it: only such a press shoots (and, held, fires on).
    bool PressShoots(engine::Vec2 screen) const;
    /// Lays the 30 starting coins, and two capsules for a new player.
    void CoinArrangement();
    /// The template of the next coin.
    engine::GameObject* SampleCoin();
    /// The coin of a day for a given roll: `roll` is the uniform draw the day
    /// asks for ([0, 2) on sensyo, [0, 50) on the days that draw; unused on sakimake).
    engine::GameObject* CoinOfDay(int rokuyo, int roll) const;
    /// Spends one unit of shot power; it comes back RecoverySeconds later.
    void ConsumePower();
    /// Shows lamp i exactly when i < num.
    void UpdateShotPower(int num);

    /// The world x under a screen point at the depth of the pusher plate,
    /// which the lane test uses; false without a main camera or before the
    /// shooter has started.
    bool PointerX(engine::Vec2 screen, float& x) const;

private:
    engine::Routine Recover();
    void refuse(Refusal why, engine::GameObject* counter);
    /// The current press began where it shoots.
    bool pressOnLane_ = false;
    bool costumeIs(const char* name) const;

    engine::GameObject* pusher_ = nullptr;
};

}  // namespace miru
