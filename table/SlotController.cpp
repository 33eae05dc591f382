/*
 * Runs the slot as a state machine advanced once a frame. A spin begins in Play, which draws the
 * outcome and starts the reels; Update then asks for one stop at a time, and the stops come back
 * through SetLineL, SetLineC and SetLineR. When three are in, Check names the matching symbol,
 * payResult pays it and followUp either schedules ReStart or lets the slot rest. Three sevens lead
 * instead through the Atari states into a timed mode that DelayEffect opens and StopOoatari
 * closes, perhaps into a roulette. The counters stopline_len and stopping_line_len tie requests to
 * reports, so a change to one side must keep the other in step.
 */
#include "table/SlotController.h"

#include "audio/SEManager.h"
#include "home/MusicButton.h"

#include <cmath>
#include <cstdio>

#include "bonus/LuckyChance.h"
#include "bonus/RouletteManager.h"
#include "calendar/RokuyoSystem.h"
#include "companion/MiruVoiceController.h"
#include "companion/NekoAnimationManager.h"
#include "platform/core/Check.h"
#include "companion/PlayMiruTalk.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpawnPool.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "player/UseStatus.h"
#include "progression/CosPowerManager.h"
#include "progression/MissionManager.h"
#include "table/CoinMachineAnimationManager.h"
#include "table/PlayTableSettings.h"
#include "table/ReelController.h"

namespace miru {

namespace {
using Talk = PlayMiruTalk::TalkIndex;
using Voice = MiruVoiceController::MiRuVoiceName;
using Effect = SlotController::SpecialReelEffect;

constexpr float kTwoPi = 6.2831855f;
// Added once per FixedUpdate: 6.2831855 / 0.08 is about 78.5, so the reach light goes round in 79
// steps.
constexpr float kReachAngleStep = 0.08f;
constexpr double kCaptionSeconds = 3.0;
constexpr double kReachCaptionSeconds = 5.0;
constexpr const char* kSantaCostume = "SDsanta";

// A missing object gives a warning and null rather than a stop. Start judges afterwards whether
// the null matters: the gates may stay null, the three particle effects may not.
template <typename T>
T* findNamed(engine::Scene& s, const char* name) {
    engine::GameObject* o = s.findIncludingInactive(name);
    if (o == nullptr) {
        LOG_WARN("SlotController: no scene object ", name);
        return nullptr;
    }
    return o->getComponent<T>();
}
}  // namespace

// Invoke and CancelInvoke below name these methods by string, so each name bound here must stay
// the same as the one used there.
SlotController::SlotController() {
    bindOperation("ReStart", [this] { ReStart(); });
    bindOperation("SlotBonusTextRemove", [this] { SlotBonusTextRemove(); });
    bindOperation("ReachTextRemove", [this] { ReachTextRemove(); });
    bindOperation("DelayEffect", [this] { DelayEffect(); });
}

// The lookups come before the required-reference check so that what they find counts as set. The
// lines after the check use the references without asking for null.
void SlotController::Start() {
    // The scene's pool, effects and gates, where the scene left them to be found.
    engine::Scene& s = scene();
    if (pool == nullptr)
        if (engine::GameObject* o = s.find("CoinPool")) pool = o->getComponent<engine::SpawnPool>();
    if (!oatariCharacter) oatariCharacter = findNamed<engine::ParticleSystem>(s, "OatariCharacter");
    if (!sakura) sakura = findNamed<engine::ParticleSystem>(s, "sakura_alpha");
    if (!reachEffect) reachEffect = findNamed<engine::ParticleSystem>(s, "ReachEffect");
    if (!gateL) gateL = findNamed<engine::AnimatorComponent>(s, "HidarimonPoint");
    if (!gateR) gateR = findNamed<engine::AnimatorComponent>(s, "MigimonPoint");
    CHECK_OR_DISABLE(requiredReferencesSet(), "SlotController left unset at " + engine::unsetReferenceReport(*this));

    // Kept before any fade has run. fadeBackground works from this colour, so dimming and
    // restoring do not build on each other.
    bgRestColor = bg->color;
    // 1. No roulette is promised at the start of a visit.
    isRouletteKakutei = false;
    rouletteKakuteiMarker->setActive(false);
    rouletteKakuteiCountObj->setActive(false);

    // 2. This visit's rates; a lucky visit shows the white background.
    const float reach = pts->defaultReachRate;
    const float hit = pts->defaultHitRate;
    // Each rate gets its own bonus of up to 0.1 for the visit. With base rates of 0.5 and 0.35 the
    // sum lies between 0.85 and 1.05, so the white background needs bonuses of at least 0.15
    // together.
    nowReachRate = reach + engine::Random::Range(0.0f, 0.1f);
    nowHitRate = hit + engine::Random::Range(0.0f, 0.1f);
    LOG_DEBUG("Rate: ", nowReachRate, ", ", nowHitRate);
    whiteBG->setActive(nowReachRate + nowHitRate >= 1.0f);

    // 3.
    for (size_t i = 0; i < tyotin.size(); ++i) colourLamp(static_cast<int>(i), 1, 1, 1);
    isOoAtari = false;
    state = State::Start;
    nowPause = false;
    // The lamps were turned white just above; this sets which of them are lit for the present
    // stock.
    UpdateStock();

    // 4.
    musicButton->PlayNormalBGM();
    slotBonusTextObj->setActive(false);
    reachTextObj->setActive(false);
}

// ------------------------------------------------------------------ spins

void SlotController::Play() {
    CHECK_OR_RETURN(requiredReferencesSet(), "SlotController is not wired");
    // Update leaves the roulette wait by itself once the wheel has ended. A spin begun here would
    // overwrite that state and the wait would be lost.
    if (state == State::ROULETTE_WAIT) return;
    slotWaitByRoulette = false;
    cmam->StartChochinFlush();
    // Spins inside the big-win mode are left out of the player's spin count.
    if (!isOoAtari) useStatus->RoleCountChange(false);

    // Both counters at zero with the state Playing is what makes the next Update request the first
    // stop. A line of -1 means that reel has not reported yet.
    stopping_line_len = 0;
    state = State::Playing;
    reachGet = hitGet = false;
    lineL = lineC = lineR = -1;
    stopline_len = 0;

    if (!isOoAtari) {
        const float r = engine::Random::Range(0.0f, 1.0f);
        // ReStart takes the spin out of stock before calling Play, so the chance lamp with index 3
        // acts on the spin that brings the stock from 4 to 3, the one that puts this lamp out.
        const bool chance = chanceTyotinIdx != -1 && stock == chanceTyotinIdx;
        if (r <= nowReachRate || specialReelEffect == Effect::REACH_ALWAYS || chance) {
            if (chance) chanceTyotinIdx = -1;  // the chance lamp is used up
            // Used up even when the draw alone would have given the reach.
            if (specialReelEffect == Effect::REACH_ALWAYS) --specialReelEffectRemaining;
            reachGet = true;
            // The hit is drawn only within a reach, so the two rates multiply: 0.5 and 0.35 give a
            // hit on about 17.5 percent of ordinary spins.
            const float r2 = engine::Random::Range(0.0f, 1.0f);
            if (r2 <= nowHitRate) hitGet = true;
        }
    }
    // Relies on the order of the enum values: everything from HIT_ALWAYS to ALL_STONE_ALWAYS
    // overrides the draw above. In the big-win mode the count is left alone, because Update
    // refills it each frame it runs.
    if (specialReelEffect >= Effect::HIT_ALWAYS && specialReelEffect <= Effect::ALL_STONE_ALWAYS) {
        reachGet = hitGet = true;
        if (!isOoAtari) --specialReelEffectRemaining;
    }
    ++stats.spins;
    if (reachGet) ++stats.reaches;
    for (ReelController* reel : rc) reel->Reel_Move();
}

// A restart scheduled by followUp can come due after the roulette wait has begun. It is then noted
// and the stock left untouched; Update runs it when the roulette ends.
void SlotController::ReStart() {
    if (state == State::ROULETTE_WAIT) {
        slotWaitByRoulette = true;
        return;
    }
    slotWaitByRoulette = false;
    // Must come before UpdateStock and Play, since both compare the remaining stock with the
    // chance lamp's index.
    --stock;
    UpdateStock();
    Play();
}

// Takes a reel's report: the reel moves from the stopping count to the stopped count. Each report
// needs one earlier request that raised stopping_line_len, and a second report for the same stop
// would count twice.
void SlotController::SetLineL(int line) {
    lineL = line;
    ++stopline_len;
    --stopping_line_len;
}
void SlotController::SetLineC(int line) {
    lineC = line;
    ++stopline_len;
    --stopping_line_len;
}
void SlotController::SetLineR(int line) {
    lineR = line;
    ++stopline_len;
    --stopping_line_len;
}

// The tests against -1 keep two reels that are still turning from passing as a pair. With L=2,
// C=-1 and R=2 the first two tests fail and the third gives 2.
int SlotController::ReachCheck() const {
    int shared = -1;
    if (lineL != -1 && lineL == lineC)
        shared = lineL;
    else if (lineC != -1 && lineC == lineR)
        shared = lineC;
    else if (lineL != -1 && lineL == lineR)
        shared = lineL;
    if (shared != -1) LOG_DEBUG("リーチ");
    return shared;
}

int SlotController::Check() {
    LOG_DEBUG("L:", lineL, " C:", lineC, " R:", lineR);
    // Play lowers the count when the spin starts, but the effect itself is cleared here, after the
    // reels have stopped. It therefore stays set during the last spin it covers.
    if (specialReelEffectRemaining <= 0) specialReelEffect = Effect::NONE;
    if (lineL == lineC && lineC == lineR) {
        LOG_DEBUG("揃ったよ");
        return lineL;
    }
    return -1;
}

// ------------------------------------------------------------------ frame

void SlotController::Update() {
    // Skips the whole frame, so the big-win timer, the coin drops and the reel requests all hold
    // where they were until the lucky chance is over.
    if (LuckyChance::ls != LuckyChance::LuckyState::STOP) return;
    const float dt = static_cast<float>(engine().time().deltaTime);

    // 1. The big-win timer.
    if (atarityuTimeRemaining > 0) {
        atarityuTimeRemaining -= dt;
        atarityuText->setText(TimerText(atarityuTimeRemaining));
        // Runs once per mode, because the enclosing test lets no further frame in after the time
        // has reached zero.
        if (atarityuTimeRemaining <= 0) {
            atarityu->setActive(false);
            StopOoatari();
        }
    }

    // 2. Bonus coins, one every shotTimeDuration.
    if (bonusCoinRemain > 0) {
        shotTimeProgress += dt;
        // At most one coin falls per frame and time beyond the interval is not carried over. With
        // frames of 0.04 s a coin falls every third frame, so 15 coins take about 1.8 s instead of
        // 1.5 s.
        if (shotTimeProgress >= shotTimeDuration) {
            dropBonusCoin();
            shotTimeProgress = 0;
            --bonusCoinRemain;
        }
    }

    // 3. Reel stops; a step taken here skips the states.
    bool skipStates = true;
    // payResult moves the state away from Playing and PlayingReach in each of its cases, so a
    // result is paid once although stopline_len stays at 3 until the next spin. The initial
    // stopline_len of 3 likewise keeps the slot still before the first spin.
    if (stopline_len == 3 && (state == State::Playing || state == State::PlayingReach)) {
        const int result = Check();
        cmam->StopChochinFlush();
        payResult(result);
    } else if (stopline_len < 3 && stopping_line_len == 0 && state != State::ROULETTE_WAIT &&
               (stopline_len < 2 || state == State::Playing)) {
        // Not while the roulette is awaited: that state stops the turning
        // reels itself, and a second request made a stopped reel seek again
        // and drove the count of stopping reels below zero.
        requestStops();
    } else {
        skipStates = false;
    }

    // 4. States.
    if (!skipStates) {
        // Lasts a single frame: it starts the show and passes to Atari_Wait, which waits for the
        // particle effect to finish.
        if (state == State::Atari) {
            musicButton->BGMStop();
            useStatus->AtariCountChange(false);
            seManager->PlayAtariSE();
            oatariCharacter->Play();
            nekoAni->Yatta();
            voice(static_cast<int>(Voice::Ooatarinya));
            state = State::Atari_Wait;
            nowItemUsing = false;
            // The callback is optional. Double-value coins end here if it reports at least one
            // removed effect.
            if (removeHitItemEffects && removeHitItemEffects() > 0) isCoin2 = false;
            specialReelEffectRemaining = 0;
        } else if (state == State::Atari_Wait) {
            if (!oatariCharacter->isPlaying() && !nowPause) {
                // Update has no branch for Atari_Music_Wait; the slot leaves it when DelayEffect
                // calls Play a second later.
                state = State::Atari_Music_Wait;
                if (pts->coinRate > 5) fadeBackground(0.4f);
                Invoke("DelayEffect", 1.0);
                specialReelEffectRemaining = atariEffectSpins;
                // Set before DelayEffect runs, so the first spin of the mode is already a forced
                // coin hit although isOoAtari is still false then.
                specialReelEffect = Effect::ALL_COIN_ALWAYS;
                // At least 1, because followUp schedules another spin only while stock is above
                // zero. A buffer of 0 would end the chain of spins after the first one.
                stockBuf = stock == 0 ? 1 : stock;
                atariTotalCount = 0;
                atariNowTotalCountText->setText("+0");
            }
        } else if (state == State::ROULETTE_WAIT) {
            // The big-win timer can run out in the middle of a spin, so reels may still be turning
            // here. A reel with Turn_Off pending has its stop request already. The spin cut off
            // this way is not paid, since the state is no longer Playing.
            for (ReelController* reel : rc)
                if (reel->turn == ReelController::Turning && !reel->IsInvoking("Turn_Off")) {
                    ++stopping_line_len;  // each stop reported takes one off
                    reel->Reel_Stop(atariStopTime);
                }
            if (rouletteManager && rouletteManager->rouletteStatus == RouletteManager::RouletteStatus::END) {
                rouletteManager->rouletteStatus = RouletteManager::RouletteStatus::BEFORE_START;
                // Has to precede ReStart, which in the roulette state would only note the request
                // again.
                state = State::Wait;
                rouletteCanvas->setActive(false);
                musicButton->PlayNormalBGM();
                if (slotWaitByRoulette) {
                    slotWaitByRoulette = false;
                    ReStart();
                } else if (stock > 0) {
                    ReStart();
                }
            }
        }
    }

    // 5. The big-win hold: the stock is frozen and every spin is a coin hit.
    if (isOoAtari) {
        // Done every frame of the mode, so the spins taken by ReStart do not drain the stock, and
        // any other change to stock is overwritten too.
        stock = stockBuf;
        specialReelEffectRemaining = atariEffectSpins;
        specialReelEffect = Effect::ALL_COIN_ALWAYS;
    }
}

// Picks the next reel and its delay. Expects fewer than three reels stopped and none on its way,
// which Update checks before calling.
void SlotController::requestStops() {
    ReelController* reel = nullptr;
    float delay = reelStopTime;
    if (stopline_len == 0) {
        // The upper bound is exclusive, so the index is 0, 1 or 2.
        reel = rc[static_cast<size_t>(engine::Random::Range(0, 3))];
        if (isOoAtari) delay = atariFirstStopTime;
    } else if (stopline_len == 1) {
        // The second reel follows the first: right then left, left then centre, centre then right.
        if (lineR != -1)
            reel = rc[0];
        else if (lineL != -1)
            reel = rc[1];
        else
            reel = rc[2];
        if (isOoAtari) delay = atariStopTime;
    } else {
        // Goes by the symbols that have actually stopped, not by reachGet. A pair of any other
        // symbol gets no announcement and keeps the usual delay.
        if (ReachCheck() == symbolSeven) {
            talk(static_cast<int>(Talk::Reach));
            reachEffect->Play();
            musicButton->PlayReachBGM();
            seManager->PlayReachSE();
            nekoAni->OatariNextTrigger();
            voice(static_cast<int>(Voice::Kurukanya));
            state = State::PlayingReach;
            reachTextObj->setActive(true);
            reachAnimation = true;
            Invoke("ReachTextRemove", kReachCaptionSeconds);
            delay = reachStopTime;
        } else if (isOoAtari) {
            delay = atariStopTime;
        }
        if (lineL == -1)
            reel = rc[0];
        else if (lineC == -1)
            reel = rc[1];
        else
            reel = rc[2];
    }
    // Holds Update back from another request until this reel has reported its stop.
    ++stopping_line_len;
    reel->Reel_Stop(delay);
}

// Turns a result into prizes and the next state. Each case that sets Wait does so before followUp,
// because followUp may replace it with Stay; in the other order an empty slot would remain in
// Wait.
void SlotController::payResult(int result) {
    // A miss (-1) is kept away from the array index, and sevens during the big-win mode are not
    // counted, as they pay nothing there.
    if (result == symbolCoin || result == symbolCapsule || result == symbolStone) {
        ++stats.hitsBySymbol[static_cast<size_t>(result)];
    } else if (result == symbolSeven && !isOoAtari) {
        ++stats.hitsBySymbol[symbolSeven];
        ++stats.bigWins;
    }
    const int coinRate = pts->coinRate;
    const bool tomobiki = RokuyoSystem::rokuyo == RokuyoSystem::tomobiki;
    switch (result) {
        case symbolCoin: {
            state = State::Wait;
            int coins = bonusCoins;
            if (tomobiki) {
                coins *= 2;
                LOG_DEBUG("友引効果");
                talk(static_cast<int>(Talk::CoinHitTomobiki));
            } else {
                talk(static_cast<int>(Talk::CoinHit));
            }
            StartCoroutine(AddBonusCoin(1.0f, coins));
            // The caption gives the value, not the number of pieces. At a coin rate of 10 on a
            // tomobiki day with double coins, 30 pieces fall and the text reads +600 Coins!
            showCaption("+" + std::to_string(coinRate * coins * (isCoin2 ? 2 : 1)) + " Coins!");
            if (engine::Random::Range(0, 2) == 0) {
                nekoAni->SayuPyon();
            } else {
                nekoAni->Richi();
            }
            seManager->PlayCoinGetSE();
            followUp(10);
            break;
        }
        case symbolCapsule: {
            state = State::Wait;
            // openGates starts one routine per entry and does not empty the list, so entries left
            // from an earlier win would be paid out again.
            gateEvents_.clear();
            GateAddEvent(ItemFromGate::ItemType::Capsule, 0.7f);
            int n = 1;
            std::string word;
            float next = 1.0f;
            if (tomobiki) {
                GateAddEvent(ItemFromGate::ItemType::Capsule, 1.0f);
                n = 2;
                talk(static_cast<int>(Talk::CapsuleHitTomobiki));
                word = " Capsules!";
                next = 1.3f;
            } else {
                talk(static_cast<int>(Talk::CapsuleHit));
                word = " Capsule!";
            }
            // The costume's extra capsule takes the next free moment: 1.0 s normally, 1.3 s when
            // the tomobiki capsule already holds 1.0 s. Both together give capsules at 0.7, 1.0
            // and 1.3 s and the caption +3 Capsules!
            if (cpm->nowCostume == kSantaCostume && engine().device().now().month() == 12) {
                GateAddEvent(ItemFromGate::ItemType::Capsule, next);
                ++n;
                talk(static_cast<int>(Talk::Santa));
                word = " Capsules!";
            }
            showCaption("+" + std::to_string(n) + word);
            // Called after the last GateAddEvent, since an event added later would not be
            // scheduled.
            openGates();
            if (engine::Random::Range(0, 2) == 0) {
                nekoAni->SayuPyon();
            } else {
                nekoAni->Nakanaka();
            }
            seManager->PlayCapsuleGetSE();
            seManager->PlayCoinGetSE();
            followUp(10);
            break;
        }
        case symbolStone: {
            state = State::Wait;
            gateEvents_.clear();
            GateAddEvent(ItemFromGate::ItemType::Stone, 0.7f);
            int n = 1;
            if (tomobiki) {
                GateAddEvent(ItemFromGate::ItemType::Stone, 1.0f);
                n = 2;
                talk(static_cast<int>(Talk::StoneHitTomobiki));
            } else {
                talk(static_cast<int>(Talk::StoneHit));
            }
            showCaption("+" + std::to_string(n) + " Stones");
            openGates();
            if (engine::Random::Range(0, 2) == 0) {
                nekoAni->Nakanaka();
            } else {
                nekoAni->Chance();
            }
            seManager->PlayCapsuleGetSE();
            seManager->PlayCoinGetSE();
            followUp(10);
            break;
        }
        default:
            // Leaves without followUp: the Atari states take over, and a restart scheduled here
            // would cut into them. Sevens inside the mode drop through and are treated as a miss.
            if (result == symbolSeven && !isOoAtari) {
                talk(static_cast<int>(Talk::Ooatari));
                state = State::Atari;
                if (MissionManager* mm = MissionManager::Instance()) mm->DirectMissionComplete(8);
                break;
            }
            // Just an announced reach changed the music and the cat's animation, so an ordinary
            // miss has nothing to put back.
            if (state == State::PlayingReach) {
                talk(static_cast<int>(Talk::Hazure));
                nekoAni->ReachReset();
                musicButton->PlayNormalBGM();
            }
            state = State::Wait;
            followUp(100);
            break;
    }
}

// Decides what follows a paid or missed spin. The red ball comes once in n on average, so a win
// (10) brings it ten times as often as a miss (100), and never during the big-win mode.
void SlotController::followUp(int n) {
    if (stock > 0)
        Invoke("ReStart", 1.0);
    else
        state = State::Stay;
    if (!isOoAtari && engine::Random::Range(0, n) == 0) Akadama();
}

// ------------------------------------------------------------------ the big win

void SlotController::DelayEffect() {
    sakura->Play();
    musicButton->PlayAtariBGM();
    cmam->StartChochinFlush();
    Play();  // still counted as a spin: the mode is not yet set
    isOoAtari = true;
    // From the next frame on Update counts this down, and reaching zero there calls StopOoatari.
    atarityuTimeRemaining = pts->ooatariTime;
    atarityu->setActive(true);
    // The running total shows with the timer, for the whole mode.
    atariNowTotalCountText->gameObject().setActive(true);
}

void SlotController::StopOoatari() {
    // 1.-2.
    if (pts->coinRate > 5) fadeBackground(1.0f);
    // Update's big-win hold runs later in the same frame. Clearing isOoAtari here keeps it from
    // setting the forced coin effect again.
    specialReelEffectRemaining = 0;
    specialReelEffect = Effect::NONE;
    isOoAtari = false;
    atariNowTotalCountText->gameObject().setActive(false);
    LOG_DEBUG("当たり曲停止");
    cmam->StopChochinFlush();
    musicButton->BGMStop();
    sakura->Stop();

    // 3. The total of the mode, stretched in.
    atariAfterTotalText->setText("+" + std::to_string(atariTotalCount));
    engine::Transform& t = atariAfterTotalText->transform();
    // Starts very wide and nearly flat; the tween then brings it to normal size within a second.
    t.setLocalScale({10, 0.1f, 0});
    if (auto* tweens = engine().subsystem<engine::TweenManager>())
        tweens->Scale(t, engine::Vec3{1, 1, 1}, 1.0f).SetEase(engine::Ease::InOutSine).SetTarget(t.gameObject());
    AtariAfterCanvas->setActive(true);
    seManager->TotalAtariSE();
    StartCoroutine(HideAfterPanel());

    // 4.-5. The roulette, surely while it is promised.
    const float r = engine::Random::Range(0.0f, 1.0f);
    LOG_DEBUG("rouletteHantei:", r);
    const bool isRoulette = pts->isRoulette;
    if (isRoulette && (r < pts->rouletteProbability || isRouletteKakutei)) {
        // Set at once although the canvas opens 5 s later, so that no new spin starts in between.
        state = State::ROULETTE_WAIT;
        // Handed over before the flag is cleared at the end of this method.
        rouletteManager->isRouletteGarapon = isRouletteGarapon;
        rouletteManager->ChangeRouletteMat();
        StartCoroutine(OpenRoulette());
        // One promise is used up even if the draw alone would have opened the roulette.
        RouletteKakuteiAdd(-1);
    } else {
        musicButton->PlayNormalBGM();
        // Without a roulette this time there is one chance in ten of promising the next one,
        // provided no promise is held already.
        if (isRoulette && engine::Random::Range(0.0f, 1.0f) < 0.1f && rouletteKakuteiRemain == 0 &&
            !isRouletteKakutei)
            RouletteKakuteiAdd(1);
    }
    // 6.
    isRouletteGarapon = false;
}

engine::Routine SlotController::HideAfterPanel() {
    co_await engine::WaitForSeconds{6.0};  // the 1 s stretch, then 5 s on show
    AtariAfterCanvas->setActive(false);
}

engine::Routine SlotController::OpenRoulette() {
    co_await engine::WaitForSeconds{5.0};
    rouletteCanvas->setActive(true);
    rouletteManager->StartRoulette();
}

// Keeps the flag, the marker and the number in line with the count. With one promise left the
// marker shows alone; from two on the number appears beside it.
void SlotController::RouletteKakuteiAdd(int add) {
    CHECK_OR_RETURN(requiredReferencesSet(), "SlotController is not wired");
    rouletteKakuteiRemain += add;
    if (rouletteKakuteiRemain <= 0) {
        isRouletteKakutei = false;
        rouletteKakuteiMarker->setActive(false);
        rouletteKakuteiCountObj->setActive(false);
        return;
    }
    isRouletteKakutei = true;
    rouletteKakuteiMarker->setActive(true);
    const bool showCount = rouletteKakuteiRemain >= 2;
    rouletteKakuteiCountObj->setActive(showCount);
    if (showCount) rouletteKakuteiCount->setText(std::to_string(rouletteKakuteiRemain));
}

std::string SlotController::TimerText(float seconds) {
    // Rounds down and treats negative time as zero, so 100.9 s reads 01:40 and the last fraction
    // of a second reads 00:00.
    const int whole = seconds > 0 ? static_cast<int>(std::floor(seconds)) : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", whole / 60, whole % 60);
    return buf;
}

// ------------------------------------------------------------------ payouts

void SlotController::GateAddEvent(ItemFromGate::ItemType type, float time) {
    gateEvents_.emplace_back(type, time);
}

// Type and time are passed by value and live in the coroutine, so clearing gateEvents_ for a later
// win does not disturb items still on their way.
engine::Routine SlotController::GateEvent(ItemFromGate::ItemType type, float time) {
    co_await engine::WaitForSeconds{time};
    itemFromGate->OnItemFromGate(type);
}

void SlotController::openGates() {
    // The animators are optional. A table without them still gets its items, as the timing below
    // does not depend on the animation.
    if (gateL) gateL->Play("GateItemOpenClose_L");
    if (gateR) gateR->Play("GateItemOpenClose_R");
    // The gate opening's events, timed from its start.
    for (const auto& [type, time] : gateEvents_) StartCoroutine(GateEvent(type, time));
}

engine::Routine SlotController::AddBonusCoin(float delay, int coins) {
    co_await engine::WaitForSeconds{delay};
    // Added rather than assigned, so a win that arrives while coins are still dropping lengthens
    // the queue instead of replacing it. Update empties it.
    bonusCoinRemain += coins;
}

void SlotController::dropBonusCoin() {
    ++stats.bonusCoinsDropped;
    playSE("coinInSE");
    engine::GameObject* coin = isCoin2 ? coinBonus2 : coinBonus;
    engine::Vec3 at = coinBonusPoint->transform().position();
    // Spreads the coins up to 1.9 units to either side of the drop point.
    at.x += engine::Random::Range(-1.9f, 1.9f);
    engine::GameObject& body =
        pool->Spawn(*coin, at, engine::Quat::euler({90, 0, 0}), engine::Vec3{0.7f, 0.7f, 0.7f}, spawnPool);
    if (auto* rb = body.getComponent<engine::Rigidbody>()) {
        rb->setVelocity({0, -10, 0});
        rb->setMass(2);
        const float tx = engine::Random::Range(-shotTorque, shotTorque);
        const float tz = engine::Random::Range(-shotTorque, shotTorque);
        rb->AddTorque({tx, 0, tz});
    }
}

void SlotController::Akadama() {
    ++stats.redBalls;
    pool->Spawn(*akadamaObj, coinBonusPoint->transform().position(), engine::Quat::identity(),
                coinHolder ? coinHolder : spawnPool);
    talk(static_cast<int>(Talk::Akadama));
}

// ------------------------------------------------------------------ lamps and captions

void SlotController::colourLamp(int index, float r, float g, float b) {
    // The chance lamp is drawn from chanceLampCount indices whatever the number of lanterns, and a
    // slot may have fewer, so an index without a lantern is ignored.
    if (index < 0 || static_cast<size_t>(index) >= tyotin.size()) return;
    if (engine::Material* m = tyotin[static_cast<size_t>(index)]) m->setColor({r, g, b, 1});
}

void SlotController::UpdateStock() {
    // 1.
    for (size_t i = 0; i < tyotin.size(); ++i) {
        if (tyotin[i] == nullptr) continue;
        if (static_cast<int>(i) < stock)
            tyotin[i]->EnableKeyword("_EMISSION");
        else
            tyotin[i]->DisableKeyword("_EMISSION");
    }
    // 2.-3.
    if (!isLampUpdate) {
        if (stock > 0) {
            isLampUpdate = isChanceNow = true;
            LOG_DEBUG("isLampUpdate,isChanceNowオン");
            return;
        }
    } else if (stock > 0) {
        // Indices run from 0 to 5, all below the stock of at least 7, so the chosen lamp is lit
        // and its turn is still to come.
        if (isChanceNow && stock > 6 && chanceTyotinIdx == -1) {
            chanceTyotinIdx = engine::Random::Range(0, chanceLampCount);
            colourLamp(chanceTyotinIdx, 1, 0.1f, 0);
            LOG_DEBUG("チャンスランプ点灯:", chanceTyotinIdx);
        } else if (stock == chanceTyotinIdx) {
            colourLamp(stock, 1, 1, 1);
            // chanceTyotinIdx is left set because Play, called right after by ReStart, needs it to
            // grant the reach. With isChanceNow off, no new chance lamp is picked until the stock
            // has been empty once.
            isChanceNow = false;
            LOG_DEBUG("チャンス提灯使うのでisChanceNowリセット");
        }
        return;
    }
    // 4.
    isLampUpdate = isChanceNow = false;
    // A chance lamp at index 0 comes due when the stock reaches 0, which the branch above does not
    // handle, so its colour is put back here.
    colourLamp(0, 1, 1, 1);
    LOG_DEBUG("isLampUpdate,isChanceNowリセット");
}

void SlotController::showCaption(const std::string& text) {
    slotBonusText->setText(text);
    slotBonusTextObj->setActive(true);
    bonusAnimation = true;
    // Drops the removal still pending from an earlier caption. Without this, a caption shown 2 s
    // after another would vanish after 1 s.
    CancelInvoke("SlotBonusTextRemove");
    Invoke("SlotBonusTextRemove", kCaptionSeconds);
}

void SlotController::SlotBonusTextRemove() {
    slotBonusTextObj->setActive(false);
    bonusAnimation = false;
}

void SlotController::ReachTextRemove() {
    reachTextObj->setActive(false);
    reachAnimation = false;
}

void SlotController::FixedUpdate() {
    if (bonusAnimation) {
        // The direction turns after a limit has been passed, so the glow can overshoot by up to
        // one step. It starts at -1, below the minimum, and the first step therefore sends it
        // upwards.
        bonusGlowOffset += bonusGlowUp ? bonusGlowOffsetUnit : -bonusGlowOffsetUnit;
        if (bonusGlowOffset > maxBonusGlowOffset) bonusGlowUp = false;
        if (bonusGlowOffset < minBonusGlowOffset) bonusGlowUp = true;
        if (bonusGlowMaterial) bonusGlowMaterial->SetFloat("_GlowInner", bonusGlowOffset);
    }
    if (reachAnimation) {
        reachAnimationAngle += kReachAngleStep;
        if (reachAnimationAngle >= kTwoPi) reachAnimationAngle = 0;
        if (reachMaterial) reachMaterial->SetFloat("_LightAngle", reachAnimationAngle);
        if (reachTextMaterial) reachTextMaterial->SetFloat("_LightAngle", reachAnimationAngle);
    }
}

// Scales the resting colour and keeps the present alpha: a channel resting at 0.8 goes to 0.32 for
// a grey of 0.4, and back to 0.8 for 1.0. Without a tween manager the change is immediate.
void SlotController::fadeBackground(float grey) {
    auto* tweens = engine().subsystem<engine::TweenManager>();
    engine::Graphic* g = bg;
    const engine::Color to{bgRestColor.r * grey, bgRestColor.g * grey, bgRestColor.b * grey, g->color.a};
    if (tweens == nullptr) {
        g->color = to;
        return;
    }
    tweens->To([g] { return g->color; }, [g](engine::Color c) { g->color = c; }, to, 0.8f).SetTarget(g->gameObject());
}

// ------------------------------------------------------------------ Miru and sound

void SlotController::talk(int idx) {
    // The header only forward-declares PlayMiruTalk and so cannot name its nested enum; the index
    // travels as an int and is cast back here. voice does the same.
    pmt->MessageUpdate(static_cast<Talk>(idx));
}

void SlotController::voice(int name) {
    mvc->MiruSpeach(static_cast<Voice>(name));
}

void SlotController::playSE(const char* name) {
    // Sound is optional, and a clip name the library does not have is passed over silently.
    if (seSource == nullptr || clips == nullptr) return;
    if (auto clip = clips->get(name)) seSource->PlayOneShot(clip);
}

// The references every spin and payout uses without asking. The real options
// are in the header.
void SlotController::requiredReferences(std::vector<RequiredReference>& out) const {
    // A pointer that code here uses without a null test belongs in this list. One left out, such
    // as coinHolder or the gates, needs its test at each place of use.
    out.insert(out.end(), {REQUIRED_REF(pts), REQUIRED_REF(rc[0]), REQUIRED_REF(rc[1]), REQUIRED_REF(rc[2]), REQUIRED_REF(useStatus), REQUIRED_REF(nekoAni), REQUIRED_REF(pmt), REQUIRED_REF(mvc), REQUIRED_REF(cpm), REQUIRED_REF(cmam), REQUIRED_REF(rouletteManager), REQUIRED_REF(itemFromGate), REQUIRED_REF(pool), REQUIRED_REF(spawnPool), REQUIRED_REF(coinBonusPoint), REQUIRED_REF(coinBonus), REQUIRED_REF(coinBonus2), REQUIRED_REF(akadamaObj), REQUIRED_REF(seManager), REQUIRED_REF(musicButton), REQUIRED_REF(bg), REQUIRED_REF(whiteBG), REQUIRED_REF(slotBonusTextObj), REQUIRED_REF(slotBonusText), REQUIRED_REF(reachTextObj), REQUIRED_REF(atarityu), REQUIRED_REF(atarityuText), REQUIRED_REF(AtariAfterCanvas), REQUIRED_REF(atariAfterTotalText), REQUIRED_REF(atariNowTotalCountText), REQUIRED_REF(rouletteCanvas), REQUIRED_REF(rouletteKakuteiMarker), REQUIRED_REF(rouletteKakuteiCountObj), REQUIRED_REF(rouletteKakuteiCount),
                           REQUIRED_REF(oatariCharacter), REQUIRED_REF(sakura), REQUIRED_REF(reachEffect), REQUIRED_SOUND(seSource)});
}

}  // namespace miru
