/*
 * Turns taps, held presses and the space key into coins on the table, and lays the coins it opens
 * with. Update decides whether a press counts, Shot converts the pointer to a lane position, and
 * ShotAt applies the remaining rules before it spawns the coin, takes payment and power, and
 * advances the counts. SampleCoin chooses the template for shots and opening layout alike, from a
 * running item effect or the shared calendar day in RokuyoSystem. Start has to find the pusher and
 * the pool first: pointer positions are measured at the pusher's depth, and the coins come from
 * the pool.
 */
#include "table/Shooter.h"

#include <string>

#include "bonus/CandyHolder.h"
#include "calendar/RokuyoSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/physics/PoolManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpawnPool.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Input.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UISystem.h"
#include "platform/model2d/Model2DRenderer.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "progression/CosPowerManager.h"
#include "table/PlayTableSettings.h"
#include "table/SlotController.h"
#include "table/TableLayout.h"

namespace miru {
namespace {

constexpr const char* kPoolName = "CoinPool";
// The calendar's shot counter wraps here.
constexpr int kShotCountWrap = 1000;
constexpr int kFullKickEnergy = 100;

const engine::Quat kLyingFlat = engine::Quat::euler({90, 0, 0});

}  // namespace

Shooter::Shooter() {
    bindOperation("Shot", [this] { Shot(); });
    bindOperation("CoinArrangement", [this] { CoinArrangement(); });
}

void Shooter::Start() {
    pusher_ = scene().find(pusherName);
    CHECK_OR_DISABLE(pusher_ != nullptr, "Shooter on " + gameObject().path() + ": the scene has no object \"" +
                                             pusherName + "\"");
    // A pool set at scene build wins over the lookup. The check must come before CoinArrangement,
    // which dereferences the pool.
    if (pool == nullptr) pool = engine::PoolManager::find(engine(), kPoolName);
    CHECK_OR_DISABLE(pool != nullptr, "Shooter on " + gameObject().path() + ": no spawn pool \"" + kPoolName + "\"");
    shotPower = MaxShotPower;
    UpdateShotPower(shotPower);
    CoinArrangement();
}

bool Shooter::costumeIs(const char* name) const { return cpm != nullptr && cpm->nowCostume == name; }

void Shooter::Update() {
    const engine::Input& in = engine().input();
    const bool paused = engine().time().timeScale == 0;
    // Judged only when the press begins and then kept, so a hold that starts on the interface does
    // not fire even after it slides onto the lane.
    if (in.pointerDown()) pressOnLane_ = PressShoots(in.pointerPosition());
    if (in.keyDown("space")) {
        // The keyboard shoots at the centre of the lane.
        if (paused)
            refuse(Refusal::Paused, powerLamps);
        else
            ShotAt(0);
    }
    if (!pressOnLane_) return;
    if (costumeIs(autoFireCostume)) {
        // The first shot leaves at once, the next ones every 0.2 s while held.
        if (in.pointerHeld() && !paused) {
            // 0 marks a hold that has not fired yet. The time is added after the shot, so at 0.07
            // s per frame the timer reads 0.07, 0.14 and 0.21, and every third frame fires.
            if (shotTimer >= autoFireInterval || shotTimer == 0) {
                Shot();
                shotTimer = 0;
            }
            shotTimer += static_cast<float>(engine().time().deltaTime);
        } else {
            shotTimer = 0;
        }
        return;
    }
    if (in.pointerDown()) {
        if (paused)
            refuse(Refusal::Paused, powerLamps);
        else
            Shot();
    }
}

bool Shooter::PressShoots(engine::Vec2 screen) const {
    if (engine::UISystem::isPointerOverUI(engine())) return false;
    if (miruModel != nullptr && miruModel->gameObject().activeInHierarchy() && !miruModel->HitTest(screen, 1).empty())
        return false;
    float x = 0;
    // With a width of 7 the press must fall between -3.5 and 3.5; without a main camera or pusher
    // it does not shoot.
    return PointerX(screen, x) && x >= -baseWidth / 2 && x <= baseWidth / 2;
}

void Shooter::refuse(Refusal why, engine::GameObject* counter) {
    lastRefusal = why;
    if (counter != nullptr) {
        if (auto* tweens = engine().subsystem<engine::TweenManager>()) {
            // On real time, so that it shows on a paused table too; a new
            // shake replaces a running one, which would drift the counter.
            tweens->KillTweensOf(*counter, true);
            tweens->ShakePosition(counter->transform(), refuseShakeSeconds, {8, 0, 0}, 20, 0, true)
                .SetUpdate(engine::UpdateMode::Unscaled)
                .SetTarget(*counter);
        }
    }
    if (shotSound && refuseSE) shotSound->PlayOneShot(refuseSE);
}

bool Shooter::PointerX(engine::Vec2 screen, float& x) const {
    const engine::Camera* cam = engine::Camera::main(engine());
    if (cam == nullptr || pusher_ == nullptr) return false;
    const engine::Vec3 lanePoint{0, 0, pusher_->transform().position().z};
    // Measured afresh at every call, because the pusher's z changes as the plate slides.
    const float depth = engine::distance(cam->transform().position(), lanePoint);
    x = cam->screenToWorldPoint(screen, depth, engine().screenWidth(), engine().screenHeight()).x;
    return true;
}

void Shooter::Shot() {
    float x = 0;
    if (!PointerX(engine().input().pointerPosition(), x)) return;
    ShotAt(x);
}

bool Shooter::ShotAt(float x) {
    // 1-3. The refusals: switched off, too few coins (the last `coinRate`
    // coins cannot be shot), no power, outside the lane. Coins and power
    // shake their counter; a switched-off shooter (a dialog or a bonus game
    // has the screen) and a tap beside the lane say nothing.
    CHECK_OR_RETURN(sc != nullptr && sc->pts != nullptr && candyHolder != nullptr && useStatus != nullptr &&
                        useStatus->playingStatus != nullptr && pool != nullptr && rokuyoSystem != nullptr,
                    "Shooter: the scene left its slot, purse, status, pool or calendar unset", false);
    if (!canShoot) {
        lastRefusal = Refusal::Off;
        return false;
    }
    const int coinRate = sc->pts->coinRate;
    if (candyHolder->GetCoinAmount() <= coinRate) {
        refuse(Refusal::Coins, coinCounter);
        return false;
    }
    if (shotPower <= 0) {
        refuse(Refusal::Power, powerLamps);
        return false;
    }
    // Needed although PressShoots tested the press: a held pointer can drift off the lane between
    // automatic shots.
    if (x < -baseWidth / 2 || x > baseWidth / 2) {
        lastRefusal = Refusal::OutsideLane;
        return false;
    }
    lastRefusal = Refusal::None;

    // 4. The coin, lying flat, at the tapped width.
    engine::GameObject* coin = SampleCoin();
    const engine::Vec3 at = transform().position() + engine::Vec3{x, 0, 0};
    engine::GameObject& body =
        pool->Spawn(*coin, at, kLyingFlat, engine::Vec3::one() * shotScale, spawnPool);
    if (auto* rb = body.getComponent<engine::Rigidbody>()) {
        rb->setVelocity(transform().forward() * shotSpeed);
        rb->setMass(shotMass);
        rb->AddTorque({0, shotTorque, 0});
    }

    // 5-7. Payment, power and sound.
    candyHolder->ConsumeCoin(coinRate);
    ConsumePower();
    if (shotSound && shotSE) shotSound->PlayOneShot(shotSE);

    // 8-11. The counts. Kick energy and HP read the count after a day change
    // reset it to 0, so the shot that turns the day also passes both tests.
    ++shotCount;
    // A local copy, so the extension never piles up: the default 50 becomes 70 for this test only.
    int period = shotRokuyoCheck;
    if (costumeIs(longTomobikiCostume) && RokuyoSystem::rokuyo == RokuyoSystem::tomobiki) period += longTomobikiShots;
    // While an item holds the day, the count runs on past the period. If the hold ends at 73, the
    // day turns at 100, the next multiple of 50. The period must not be 0.
    if (itemRokuyoEffectRemain <= 0 && shotCount % period == 0) {
        rokuyoSystem->CalendarChange(false);
        shotCount = 0;
    }
    const Status& status = *useStatus->playingStatus;
    // With the default checks, a day of 50 shots passes the energy test at 3, 6 and so on to 48
    // and again on the turning shot, 17 times in all; the HP test passes at 15, 30, 45 and the
    // turning shot, 4 times.
    if (status.kickEnergy < kFullKickEnergy && shotCount % shotKickEnergyCheck == 0) useStatus->KickEnergyChange(1, false);
    if (status.HP > 0 && shotCount % shotHPCheck == 0) useStatus->HPChange(-1, false);
    // Wraps after the tests, so shot 1000 is tested as 1000 and passes neither default check; as 0
    // it would pass both.
    if (shotCount >= kShotCountWrap) shotCount = 0;

    // 12. The visit's put-in count.
    sc->insert += coinRate;
    return true;
}

// On sensyo one roll in two gives the 2-coin. On the days that draw from 50, rolls 0 to 2 give the
// 2-coin (6%), roll 3 the 5-coin (2%) and the rest the 1-coin (92%).
engine::GameObject* Shooter::CoinOfDay(int rokuyo, int roll) const {
    switch (rokuyo) {
        case RokuyoSystem::sensyo: return roll == 0 ? coinTemplate2 : coinTemplate;
        case RokuyoSystem::sakimake: return coinTemplate;
        default:
            if (roll <= 2) return coinTemplate2;
            if (roll == 3) return coinTemplate5;
            return coinTemplate;
    }
}

engine::GameObject* Shooter::SampleCoin() {
    // Both conditions are needed: with time left but no coin set, the day's coin is used instead
    // of a null template.
    if (itemEffectRemain > 0 && itemEffectCoin != nullptr) return itemEffectCoin;
    const int day = RokuyoSystem::rokuyo;
    if (day == RokuyoSystem::sensyo) return CoinOfDay(day, engine::Random::Range(0, 2));
    if (day == RokuyoSystem::sakimake) return CoinOfDay(day, 0);
    return CoinOfDay(day, engine::Random::Range(0, 50));
}

// Spawns directly and not through ShotAt, so the layout costs no coins or power and adds nothing
// to the shot counts.
void Shooter::CoinArrangement() {
    using namespace table_layout;
    for (const StartingPiece& c : kStartingCoins)
        pool->Spawn(*SampleCoin(), {c.x, kStartingCoinY + static_cast<float>(c.layer) * kStartingLayerStep, c.z},
                    kLyingFlat, spawnPool);
    if (useStatus->playingStatus->playTime <= newPlayerSeconds && capsuleTemplate != nullptr)
        for (const StartingPiece& c : kStartingCapsules)
            pool->Spawn(*capsuleTemplate, {c.x, kStartingCapsuleY, c.z}, engine::Quat::identity(), spawnPool);
}

void Shooter::ConsumePower() {
    --shotPower;
    UpdateShotPower(shotPower);
    // Every shot has its own recovery: the power refills a unit per shot.
    StartCoroutine(Recover());
}

// Each shot waits by itself: shots at 0, 0.2 and 0.4 s give their units back at about 3, 3.2 and
// 3.4 s. A unit returns only after it was spent, so recovery alone does not lift the power above
// its starting value.
engine::Routine Shooter::Recover() {
    co_await engine::WaitForSeconds{static_cast<double>(RecoverySeconds)};
    ++shotPower;
    UpdateShotPower(shotPower);
}

void Shooter::UpdateShotPower(int num) {
    // Bounded by the lamps and not by `num`, so more power than lamps simply lights them all.
    for (size_t i = 0; i < icons.size(); ++i)
        if (icons[i]) icons[i]->setActive(static_cast<int>(i) < num);
}

void Shooter::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(useStatus), REQUIRED_REF(sc), REQUIRED_REF(rokuyoSystem), REQUIRED_REF(candyHolder), REQUIRED_REF(cpm), REQUIRED_REF(pool), REQUIRED_REF(spawnPool), REQUIRED_REF(coinTemplate), REQUIRED_REF(coinTemplate2), REQUIRED_REF(coinTemplate5), REQUIRED_REF(capsuleTemplate), REQUIRED_REF(miruModel), REQUIRED_REF(coinCounter), REQUIRED_REF(powerLamps),
                           REQUIRED_SOUND(shotSound), REQUIRED_SOUND(shotSE), REQUIRED_SOUND(refuseSE)});
}

}  // namespace miru
