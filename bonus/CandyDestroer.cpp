/*
 * Turns each piece that enters a trigger area into its reward. OnTriggerEnter tallies the piece,
 * checks the references and the lucky chance, then branches on the tag. Coins go through
 * collectCoin, which adds to the totals, shows the credit with showPopup and may feed the slot;
 * capsules go through collectCapsule, which stops game time and hands the rolled level to
 * showItem. Pieces go back to their pool or are destroyed on the way, so whatever is needed of one
 * must be read before that.
 */
#include "bonus/CandyDestroer.h"

#include <string>

#include "bonus/CandyHolder.h"
#include "bonus/CapsuleParameter.h"
#include "bonus/LuckyChance.h"
#include "bonus/StoneGetManager.h"
#include "companion/NekoAnimationManager.h"
#include "companion/PlayMiruTalk.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PoolManager.h"
#include "platform/physics/SpawnPool.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "player/UseStatus.h"
#include "progression/CosPowerManager.h"
#include "progression/MissionManager.h"
#include "table/PlayTableSettings.h"
#include "table/SlotController.h"
#include "table/TotalCoinGet.h"

namespace miru {
namespace {

using State = SlotController::State;

constexpr const char* kPoolName = "CoinPool";
// Credits up to this many coins make Miru smile and say so.
constexpr int kSmallCredit = 99;
constexpr engine::Color kBigCredit{0.95f, 0.07f, 0.2f, 1.0f};
constexpr engine::Color kGoodCredit{1.0f, 0.99f, 0.0f, 1.0f};
constexpr engine::Color kGrayPanel{0, 0, 0, 0.5f};
constexpr engine::Vec3 kPopupScale{1.5f, 1.5f, 1.0f};
constexpr int kEffectParticles = 24;

struct CoinTag {
    const char* tag;
    int value;
};
constexpr CoinTag kCoinTags[] = {
    {"Coin", 1}, {"Coin2", 2}, {"Coin5", 5}, {"Coin10", 10}, {"Coin20", 20}, {"Coin50", 50}, {"Coin100", 100},
};

// The states in which a coin in the slot pocket starts a spin at once instead of joining the
// stock.
bool isIdle(State s) { return s == State::Start || s == State::Stay; }

engine::Text* textOf(engine::GameObject& o) { return o.getComponentInChildren<engine::Text>(true); }

}  // namespace

int CandyDestroer::CoinValue(std::string_view tag) {
    // "FreeCoin" contains "Coin" as well, hence its own test. "Coin50" gives 50, "Capsule" gives
    // 0, and an unlisted tag such as "Coin3" falls through to 1.
    if (tag.find("Coin") == std::string_view::npos || tag == freeCoinTag) return 0;
    for (const CoinTag& c : kCoinTags)
        if (tag == c.tag) return c.value;
    return 1;  // any other coin counts as a 1-coin
}

int CandyDestroer::CostumeLevel(int level, bool basuteto, int costumeRoll) {
    // Rolls 0 to 4 of the ten possible ones pass, so the costume raises a level 1 half of the
    // time; other levels come back unchanged.
    return basuteto && level == 1 && costumeRoll <= 4 ? 2 : level;
}

CandyDestroer::CandyDestroer() = default;

void CandyDestroer::Start() {
    // References set on the scene object win; the lookups fill in what was left empty.
    if (mm == nullptr) mm = MissionManager::Instance();
    if (pool == nullptr) pool = engine::PoolManager::find(engine(), kPoolName);
}

// The fallback of 1 leaves the pop-up's colour limits at 5 and 10 coins.
int CandyDestroer::coinRate() const { return sc && sc->pts ? sc->pts->coinRate : 1; }

// The sounds stay optional: a silent scene makes none.
void CandyDestroer::play(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (getSound && clip) getSound->PlayOneShot(clip);
}

void CandyDestroer::despawn(engine::GameObject& piece) {
    // Only the table's pieces go back; whatever else touches the area (the
    // plate under the slot pocket) is left alone.
    if (pool && pool->IsSpawned(piece)) pool->Despawn(piece);
}

void CandyDestroer::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& piece = other.gameObject();
    const std::string& tag = piece.tag();
    LOG_DEBUG("回収 ", gameObject().name(), ": ", tag);

    // Tallied before the checks below, so a piece counts even when a missing reference or the
    // lucky chance stops the payment.
    if (CoinValue(tag) > 0) ++collected_.coins;
    else if (tag == "Capsule") ++collected_.capsules;
    else if (tag == "Stone") ++collected_.stones;
    else if (tag == "LuckyBall") ++collected_.redBalls;
    else if (tag == "ChallengeBall") ++collected_.challengeBalls;
    else if (tag == freeCoinTag) ++collected_.freeCoins;
    CHECK_OR_RETURN(requiredReferencesSet(),
                    "CandyDestroer on " + gameObject().path() + " is missing a reference: nothing is paid");

    // 1. The lucky chance pays nothing.
    if (LuckyChance::ls != LuckyChance::LuckyState::STOP) {
        if (tag == "LuckyBall") engine().destroy(piece);
        else despawn(piece);
        return;
    }
    // 2-6. By the piece's tag.
    if (const int value = CoinValue(tag); value > 0) {
        collectCoin(piece, value);
    } else if (tag == "Capsule") {
        collectCapsule(piece);
    } else if (tag == "Stone") {
        despawn(piece);
        if (reward >= 1) sgm->StoneGet(1, true);
    } else if (tag == "LuckyBall") {
        if (reward > 0) {
            lc->BallSet();
            play(ballGetSE);
        }
        engine().destroy(piece);
    } else if (tag == "ChallengeBall") {
        engine().destroy(piece);
    } else if (tag == freeCoinTag) {
        despawn(piece);
    }
}

void CandyDestroer::collectCoin(engine::GameObject& piece, int value) {
    // A "Coin5" at reward 2 adds 10; at reward 0 the coin adds nothing but may still feed the
    // slot.
    const int add = value * reward;
    // Read before the piece is despawned, as the pop-up and the slot effect both need the place.
    const engine::Vec3 at = piece.transform().position();

    // a, b. The big-win total and the visit's winnings count every coin.
    if (sc->isOoAtari) {
        sc->atariTotalCount += add;
        atariNowTotalCountText->setText("+" + std::to_string(sc->atariTotalCount));
    }
    sc->benefit += add;

    // c. A paying collector credits the player.
    if (reward > 0) {
        candyHolder->AddCoin(add);
        collected_.coinsPaid += add;
        showPopup(at, add);
        if (coinGetSumObject->activeInHierarchy()) totalCoinGet->CoinAdd(add);
        if (add <= kSmallCredit && pct->elapsedTime <= 0) {
            pct->MessageUpdate(PlayMiruTalk::TalkIndex::CoinGet);
            nekoAniMa->Egao();
        }
    }

    // d.
    const State before = sc->state;
    // The state is copied first: Play() below may change it, and the later tests ask what the slot
    // was doing when the coin came in.
    despawn(piece);

    // e. The slot pocket feeds the slot, except in the big-win mode.
    if (isRoulette && !sc->isOoAtari) {
        if (isIdle(before)) {
            sc->Play();
        } else if (sc->stock < SlotController::maxStock) {
            // At maxStock the coin adds no further spin, though its value was already counted
            // above.
            ++sc->stock;
            sc->UpdateStock();
        }
        // During a reach (and the big-win states) the stock is added silently.
        if (isIdle(before) || before == State::Playing || before == State::Wait) {
            if (effect) {
                effect->transform().setRotation(effectRotation);
                effect->EmitAt(at, kEffectParticles);
            }
            nekoAniMa->Dondon();
            play(rouletteSE);
        }
        // Pocket coins end here, without the common coin sound. In the big-win mode this block is
        // skipped and they go on like other coins.
        return;
    }

    // f. Miru is annoyed now and then at a coin lost while the slot waits.
    if (isIdle(before) && reward == 0 && engine::Random::Range(0, 2) == 0) nekoAniMa->OkoriEgao();
    play(coinGetSE);
}

void CandyDestroer::collectCapsule(engine::GameObject& piece) {
    // A capsule without the component counts as NORMAL. The rarity is read before despawn gives
    // the piece back for reuse.
    CapsuleParameter::CupsuleType rarity = CapsuleParameter::CupsuleType::NORMAL;
    if (auto* p = piece.getComponent<CapsuleParameter>()) rarity = p->isRare;
    despawn(piece);
    if (reward < 1) {
        if (pct->elapsedTime <= 0) pct->MessageUpdate(PlayMiruTalk::TalkIndex::Anger);
        nekoAniMa->Mottainai();
        return;
    }

    // a, b. The mission, and the game stands still under the get panel until
    // its animation ends.
    if (mm) mm->DirectMissionComplete(capsuleMission);
    grayPanel->color = kGrayPanel;
    grayPanel->gameObject().setActive(true);
    if (getSound) {
        getSound->setClip(itemGetSE);
        getSound->Stop();
    }
    if (getItemAudioSource) getItemAudioSource->Play();
    engine().time().timeScale = 0;

    // c, d. The level by the rarity, and the costume's chance.
    int level = CapsuleParameter::LevelFor(rarity, engine::Random::Range(0, CapsuleParameter::levelRollEnd));
    // The second roll is drawn only for a level 1 under the lucky costume, so changing this
    // condition shifts the random numbers that follow.
    if (level == 1 && cpm->nowCostume == luckyCostume) level = CostumeLevel(level, true, engine::Random::Range(0, 10));

    // e, f.
    showItem(level);
    pct->MessageUpdate(level <= 2 ? PlayMiruTalk::TalkIndex::ItemGet : PlayMiruTalk::TalkIndex::RareItemGet);
}

void CandyDestroer::showItem(int level) {
    const Item* item = im->GetRandomItemAndAdd(level);
    if (item == nullptr) {
        LOG_WARN("CandyDestroer: no item of level ", level);
        return;
    }
    LOG_DEBUG("カプセル: ", item->itemCodeName, " (レベル", level, ")");
    if (auto* icon = GetItem->getComponent<engine::Image>()) icon->sprite = item->GetIcon();
    if (auto* ani = GetItem->getComponent<engine::AnimatorComponent>()) ani->Play("ItemGet");
    itemText->setText(item->GetItemName(engine().device().isJapanese()));
    itemText->color = engine::Color::white();
    // Level 3 lights stars 0, 1 and 2 and turns star 3 off, so none stays lit from an earlier
    // item.
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->setActive(level > static_cast<int>(i));
}

void CandyDestroer::showPopup(engine::Vec3 world, int add) {
    engine::GameObject* popup = popupPool ? &popupPool->Spawn(*coinGetTemplate, {}, engine::Quat::identity(), coinGetParent)
                                          : &engine().instantiate(*coinGetTemplate, coinGetParent);
    ++popups_;

    // Above the coin, low on the screen; then up, and to the coin counter.
    engine::Vec3 start{0, popupStartY, 0};
    // Kept when the counter's place cannot be found: x 0 and y -1350 - 150 = -1500.
    engine::Vec3 target{0, popupTopY - popupBelowCounter, 0};
    auto* parentRect = coinGetParent->getComponent<engine::UIRect>();
    const engine::Camera* cam = engine::Camera::main(engine());
    engine::Vec2 local;
    if (parentRect && cam) {
        // Only x follows the coin; the height stays at popupStartY. Without a camera or a parent
        // rectangle the pop-up starts at x 0.
        engine::Vec3 s = cam->worldToScreenPoint(world, engine().screenWidth(), engine().screenHeight());
        if (parentRect->screenToLocalPoint({s.x, s.y}, local)) start.x = local.x;
    }
    if (parentRect)
        if (auto* counterRect = coinCount->getComponent<engine::UIRect>())
            if (parentRect->screenToLocalPoint(counterRect->screenPosition(), local))
                target = {local.x, local.y - popupBelowCounter, 0};
    popup->transform().setLocalPosition(start);
    popup->transform().setLocalScale(kPopupScale);

    engine::Text* text = textOf(*popup);
    if (text) {
        const engine::Text* model = textOf(*coinGetTemplate);
        // A pooled pop-up may come back with the alpha of 0 that its last fade left, so the colour
        // is set anew from the template.
        text->color = model ? model->color : engine::Color::white();
        // With a coin rate of 2, credits from 20 up take the first colour, 10 to 19 the second,
        // and smaller ones keep the template's.
        if (add >= 10 * coinRate()) text->color = kBigCredit;
        else if (add >= 5 * coinRate()) text->color = kGoodCredit;
        text->setText("+" + std::to_string(add));
    }

    // A copy, so the pop-up goes back to the pool it came from even if popupPool changes
    // meanwhile.
    engine::SpawnPool* from = popupPool;
    auto release = [this, popup, from] {
        if (from) from->Despawn(*popup);
        else engine().destroy(*popup);
    };
    auto* tweens = engine().subsystem<engine::TweenManager>();
    if (tweens == nullptr) {
        // Without tweens the pop-up stands still and is released after the same time.
        engine().scheduleCall(this, popupLife, true, release);
        return;
    }
    engine::Transform& t = popup->transform();
    // Up until 0.5 s, hold until 1.5, to the counter until 2.0 with the fade done by 1.8, release
    // at 2.5. Longer moves need a larger popupLife, or the pop-up is released while still under
    // way.
    engine::Sequence seq = tweens->NewSequence();
    seq.Append(tweens->LocalMoveY(t, popupTopY, 0.5f).SetEase(engine::Ease::InOutSine));
    seq.AppendInterval(1.0f);
    // It fades as it sets off for the counter, so it is gone before it could
    // cover the coin or the stone counter.
    seq.Append(tweens->LocalMove(t, target, 0.5f).SetEase(engine::Ease::InOutSine));
    if (text)
        seq.Join(tweens->Fade([text] { return text->color; }, [text](engine::Color c) { text->color = c; }, 0.0f, 0.3f)
                     .SetEase(engine::Ease::InOutSine));
    seq.InsertCallback(popupLife, release);
    seq.SetTarget(*popup);
}

void CandyDestroer::requiredReferences(std::vector<RequiredReference>& out) const {
    // mm, pool, effect, popupPool and the stars are left out because their uses above test for
    // null. A new use without such a test needs its member listed here.
    out.insert(out.end(), {REQUIRED_REF(candyHolder), REQUIRED_REF(sc), REQUIRED_REF(im), REQUIRED_REF(lc), REQUIRED_REF(sgm), REQUIRED_REF(pct), REQUIRED_REF(nekoAniMa), REQUIRED_REF(cpm), REQUIRED_REF(grayPanel), REQUIRED_REF(GetItem), REQUIRED_REF(itemText), REQUIRED_REF(coinGetTemplate), REQUIRED_REF(coinGetParent), REQUIRED_REF(coinCount), REQUIRED_REF(coinGetSumObject), REQUIRED_REF(totalCoinGet), REQUIRED_REF(atariNowTotalCountText),
                           REQUIRED_SOUND(itemGetSE), REQUIRED_SOUND(rouletteSE), REQUIRED_SOUND(coinGetSE), REQUIRED_SOUND(ballGetSE), REQUIRED_SOUND(getSound), REQUIRED_SOUND(getItemAudioSource)});
}

}  // namespace miru
