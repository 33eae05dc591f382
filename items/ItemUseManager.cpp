/*
 * Carries out the use of an item picked in the item list. OnUseButton notes it for the missions,
 * starts the reaction for its kind, takes one piece from the inventory and closes the list. For a
 * Normal item the work goes on over several seconds: ItemThrow, then ItemEffectStart, then
 * ApplyEffect, which chooses the effect by item code. sc->nowItemUsing marks the slot as taken
 * during that chain, so a new path has to end in freeSlot() or leave the release to a badge or a
 * callback. The methods dereference their references freely because wired() is tested at the entry
 * points.
 */
#include "items/ItemUseManager.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "calendar/RokuyoStepper.h"
#include "calendar/RokuyoSystem.h"
#include "companion/NekoAnimationManager.h"
#include "companion/PlayMiruTalk.h"
#include "items/HyotanTouch.h"
#include "items/ItemManager.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/UseStatus.h"
#include "progression/CosPowerManager.h"
#include "progression/MissionManager.h"
#include "table/PlayEvents.h"
#include "table/Shooter.h"
#include "table/SlotController.h"

namespace miru {

namespace {

using Kind = Item::KindOfItem;
using Effect = SlotController::SpecialReelEffect;
using Talk = PlayMiruTalk::TalkIndex;
using Duration = SpecialItemEffect::ItemDurationType;
using Target = SpecialItemEffect::ItemEffectTarget;

constexpr engine::Color kGrayPanel{0, 0, 0, 0.5f};
// Timing of the throw in seconds: the picture is opaque at 0.1, starts to grow and hop at 0.3 and
// has its full size at 0.3 + 0.7 = 1.0.
constexpr float kFadeIn = 0.1f;
constexpr float kGrowDelay = 0.3f;
constexpr float kGrowSeconds = 0.7f;
constexpr float kThrowScale = 6.0f;
constexpr int kThrowHops = 3;
constexpr float kFadeOut = 1.0f;
constexpr float kShrinkScale = 0.5f;
constexpr float kShrinkSeconds = 1.5f;
constexpr float kLightMass = 1.0f;
constexpr const char* kNotWired = "ItemUseManager is not wired: the call is refused";

}  // namespace

// Scene controls use these strings, as with ItemManager, so a renamed method has to keep its bound
// name.
ItemUseManager::ItemUseManager() {
    bindOperation("OnUseButton", [this] { OnUseButton(); });
    bindOperation("OnClickReturnButton", [this] { OnClickReturnButton(); });
}

void ItemUseManager::Start() {
    // Must come before the check, because mm is one of the required references.
    if (mm == nullptr) mm = MissionManager::Instance();
    CHECK_OR_DISABLE(wired() && badgesWired(), "ItemUseManager left unset at " + engine::unsetReferenceReport(*this) +
                                  (throwGroup() ? "" : " (throwItemCanvasGroup has no CanvasGroup)") + ": no item can be used");
    // Taken once, before a throw has moved the picture; later throws start from this place and
    // return to it. It reads itemImage, so it has to stay behind the check.
    initImgPos = itemImage->transform().localPosition();
}

// For a roll of 1 to 100 the levels 1 to 4 get 49, 25, 15 and 11 chances. With the lucky costume a
// second roll of 0 to 10 lifts level 1 to level 2 on 0 to 4, so 5 times in 11: level 1 falls to
// about 27 in 100 and level 2 rises to about 47. Levels 3 and 4 are not affected.
int ItemUseManager::LuckyBagLevel(int roll, bool basuteto, int costumeRoll) {
    int level = roll <= 49 ? 1 : roll <= 74 ? 2 : roll <= 89 ? 3 : 4;
    if (basuteto && level == 1 && costumeRoll < 5) level = 2;
    return level;
}

// Gives the day an item turns the calendar to, or -1 for an item that has nothing to do with it.
// Only "fude" depends on today: it takes the next day, and the remainder brings the last day back
// to 0.
int ItemUseManager::RokuyoTarget(const std::string& code, int today) {
    if (code == "fude") return (today + 1) % RokuyoSystem::dayCount;
    if (code == "furin") return RokuyoSystem::taian;
    if (code == "kokeshi") return RokuyoSystem::sensyo;
    if (code == "sisimai") return RokuyoSystem::tomobiki;
    return -1;
}

float ItemUseManager::RokuyoPageDelay(const std::string& code) { return code == "kokeshi" ? 1.5f : 1.0f; }

// A missing source or clip means silence and nothing worse, so callers need no test of their own.
void ItemUseManager::play(engine::AudioSource* source, const std::shared_ptr<const engine::AudioClip>& clip) {
    if (source && clip) source->PlayOneShot(clip);
}

void ItemUseManager::trigger(const char* name) { nekoAni->SetTrigger(name); }

// What a use needs: every needed reference (the badges and the sounds are
// not), and a CanvasGroup on `throwItemCanvasGroup`, which the scene check
// cannot see and Start names.
bool ItemUseManager::wired() const { return requiredReferencesSet() && throwGroup(); }

// Kept apart from wired(): Start demands both, while ApplyEffect asks only for wired() and
// DispItemImage deals with missing badges itself.
bool ItemUseManager::badgesWired() const { return itemNowWorkPanel && itemNowWorkPref; }

// An empty list counts as unset, and so does a list with one null in it, because luckyBag()
// dereferences each star.
bool ItemUseManager::starsSet() const {
    return !stars.empty() && std::none_of(stars.begin(), stars.end(), [](const engine::GameObject* o) { return o == nullptr; });
}

bool ItemUseManager::tweensPresent() const { return engine().subsystem<engine::TweenManager>() != nullptr; }

// Dereferences without a test. The callers are covered by wired(), whose reference list includes
// the presence of the TweenManager.
engine::TweenManager& ItemUseManager::tweens() const { return *engine().subsystem<engine::TweenManager>(); }

engine::CanvasGroup* ItemUseManager::throwGroup() const {
    return throwItemCanvasGroup ? throwItemCanvasGroup->getComponent<engine::CanvasGroup>() : nullptr;
}

// Ends the use that OnUseButton began. Needs sc, so call it only where sc is known to be set.
void ItemUseManager::freeSlot() { sc->nowItemUsing = false; }

// ------------------------------------------------------------------ the use button

void ItemUseManager::OnUseButton() {
    const Item* item = nowSelectedItem;
    if (item == nullptr) return;
    // Off: the check at start found a reference unset (the badges too).
    CHECK_OR_RETURN(enabled() && wired(), "ItemUseManager is not wired: the item is not used");
    // Set before the reaction starts; the branches below either clear it at once or leave it to
    // the effect's own end.
    sc->nowItemUsing = true;
    if (itemManager->GetItemNum(*item) <= 0) {
        // The list disables the button for an item not held; should a press
        // come through anyway, nothing runs that would clear the flag.
        freeSlot();
        OnClickReturnButton();
        return;
    }
    mm->DailyCheck();
    mm->missionCounter.dailyItemName = item->itemCodeName;
    mm->missionCounter.itemName = item->itemCodeName;
    mm->missionCounter.isStateChanged = true;
    ++stats.itemsUsed;
    LOG_DEBUG("アイテム使用: ", item->itemCodeName);

    const int power = item->power;
    switch (item->kindOfItem) {
        // The one kind that does not free the slot here: the throw and the effect still follow,
        // and the last of them releases it. PlayEnergySE gets power 0 because it only plays the
        // sound for this kind.
        case Kind::Normal:
            pct->MessageUpdate(Talk::Use);
            play(aSource, selectSE);
            StartCoroutine(PlayEnergySE(normalSEDelay, 0, Kind::Normal, normalSE));
            throwPicture(*item);
            // The item goes along as an argument because OnClickReturnButton clears
            // nowSelectedItem long before the throw ends. The effect itself starts after
            // throwSeconds + effectDelay.
            StartCoroutine(ItemThrow(throwSeconds, item));
            nam->Korekue();
            break;
        case Kind::Food:
            pct->MessageUpdate(Talk::Eat);
            play(aSource, foodSE);
            // The food's HP arrives only after energyDelay, inside the routine, although the slot
            // is freed right away.
            StartCoroutine(PlayEnergySE(energyDelay, power, Kind::Food, energySE));
            trigger("Atariso");
            freeSlot();
            break;
        case Kind::Drink:
            pct->MessageUpdate(Talk::Drink);
            play(aSource, drinkSE);
            StartCoroutine(PlayEnergySE(energyDelay, power, Kind::Drink, energySE));
            trigger("Kasegu");
            freeSlot();
            break;
        case Kind::Weapon:
            pct->MessageUpdate(Talk::Power);
            play(aSource, weaponSE);
            // Power counts in tenths: 3 adds 0.3 to the kick power.
            useStatus->KickPowerChange(static_cast<float>(power) * 0.1f, false);
            kickPowerEffect->Play();
            trigger("Dondon");
            freeSlot();
            break;
        case Kind::Gold:
            play(aSource, goldSE);
            useStatus->CoinChange(power);
            trigger("Chance");
            freeSlot();
            break;
    }
    // Every kind pays its piece here, also a Normal item whose effect has yet to start. The call
    // saves the status and checks the trophies as well, and an entry that drops to 0 stays in the
    // map.
    itemManager->AddItemByItem(*item, -1);
    OnClickReturnButton();
}

void ItemUseManager::OnClickReturnButton() {
    // The game runs again even on a half-wired table.
    engine().time().timeScale = 1;
    nowSelectedItem = nullptr;
    CHECK_OR_RETURN(wired(), kNotWired);
    // No item is selected any more, so the button goes off with it.
    useButton->interactable = false;
    itemListCanvas->setActive(false);
}

// ------------------------------------------------------------------ routines

engine::Routine ItemUseManager::PlayEnergySE(float delay, int power, Item::KindOfItem itemType,
                                             std::shared_ptr<const engine::AudioClip> clip) {
    // The clip is taken by value: the routine keeps its own share of it through the wait, where a
    // reference might no longer be valid.
    co_await engine::WaitForSeconds{delay};  // started by a wired OnUseButton
    play(aSource2, clip);
    // A Normal item matches neither branch and gets the sound alone.
    if (itemType == Kind::Food) {
        useStatus->HPChange(power, false);
    } else if (itemType == Kind::Drink) {
        useStatus->KickEnergyChange(power, false);
        kickEngergyEffect->Play();
    }
}

void ItemUseManager::throwPicture(const Item& item) {  // from a wired OnUseButton
    itemImage->sprite = item.GetIcon();
    itemImage->gameObject().setActive(true);
    engine::Transform& t = itemImage->transform();
    // An earlier throw may have left the picture moved and enlarged, so place, scale and alpha are
    // set anew before the tweens read their starting values.
    t.setLocalPosition(initImgPos);
    t.setLocalScale({1, 1, 1});
    engine::CanvasGroup* group = throwGroup();
    group->alpha = 0;
    engine::TweenManager& tw = tweens();
    // Must run before the new tweens are made. An old one still working on the picture would go on
    // writing over the values just reset, and a later call would remove the new ones too.
    tw.KillTweensOf(itemImage->gameObject());
    tw.To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1.0f, kFadeIn)
        .SetTarget(*throwItemCanvasGroup);
    tw.Scale(t, engine::Vec3{kThrowScale, kThrowScale, 1}, kGrowSeconds).SetDelay(kGrowDelay).SetEase(ac);
    // The hops begin after the 0.3 second delay and last throwSeconds, while ItemThrow waits
    // throwSeconds alone. The fade-out therefore begins about 0.3 seconds before the last hop
    // lands.
    tw.LocalJump(t, throwTo, throwJumpHeight, kThrowHops, throwSeconds).SetDelay(kGrowDelay);
}

engine::Routine ItemUseManager::ItemThrow(float delay, const Item* item) {
    co_await engine::WaitForSeconds{delay};
    // Looked up again after the wait, since the object may have changed in the meantime.
    engine::CanvasGroup* group = throwGroup();
    // Started by a wired OnUseButton; a picture unset since then must not
    // hold the slot for an effect that never comes.
    if (itemImage == nullptr || group == nullptr) freeSlot();
    CHECK_OR_CO_RETURN(itemImage && group, "ItemUseManager lost its throw picture (itemImage, group): the item does nothing");
    // Copies for the callback below, which then does not need this component when the fade ends.
    engine::Image* picture = itemImage;
    const engine::Vec3 home = initImgPos;
    // The picture goes home only when the fade is complete and it can no longer be seen. By then,
    // 1.0 second after the fade began, the hops have been over for about 0.7 seconds and do not
    // move it away again.
    tweens()
        .To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f, kFadeOut)
        .SetTarget(*throwItemCanvasGroup)
        .OnComplete([picture, home] {
            picture->transform().setLocalPosition(home);
            picture->transform().setLocalScale({1, 1, 1});
        });
    // Stays on for effectDelay seconds; ItemEffectStart switches it off just before the effect is
    // applied.
    emitter->setActive(true);
    StartCoroutine(ItemEffectStart(effectDelay, item));
}

engine::Routine ItemUseManager::ItemEffectStart(float delay, const Item* item) {
    co_await engine::WaitForSeconds{delay};
    emitter->setActive(false);
    if (item) ApplyEffect(*item);
}

engine::Routine ItemUseManager::StockUp(float delay, SlotController* slot) {
    CHECK_OR_CO_RETURN(slot != nullptr, "ItemUseManager has no slot (sc): no stock is added");
    // The wait comes first in each round, so the pieces arrive one by one and the slot stays taken
    // for stockUpCount times delay.
    for (int i = 0; i < stockUpCount; ++i) {
        co_await engine::WaitForSeconds{delay};
        ++slot->stock;
        ++stats.stockAdded;
        play(aSource, stockSE);
        slot->UpdateStock();
        // Play() is called only from these two states. In any other state this routine just raises
        // the stock and leaves the running game alone.
        if (slot->state == SlotController::State::Start || slot->state == SlotController::State::Wait) slot->Play();
    }
    // Only after the last piece, so no other item can be used while stock is still being added.
    freeSlot();
}

engine::Routine ItemUseManager::RokuyoChange(float delay, int destIdx) {
    const int before = RokuyoSystem::rokuyo;
    // In C++ the remainder of a negative number is negative, so dayCount is added before a second
    // remainder. With 6 days, -1 becomes -1, then 5, then 5.
    const int target = ((destIdx % RokuyoSystem::dayCount) + RokuyoSystem::dayCount) % RokuyoSystem::dayCount;
    // Counts the steps forward from today: with 6 days, from 4 to 1 is (1 - 4 + 6) % 6 = 3, and
    // the same day is 0. This method is no coroutine itself, so the count goes up at the call and
    // not when the pages turn.
    stats.calendarSteps += (target - before + RokuyoSystem::dayCount) % RokuyoSystem::dayCount;
    // The stepper gets the release of the slot as its callback, which is why ApplyEffect returns
    // without freeing it.
    return RokuyoStepper::RokuyoChange(scene(), delay, target, [this] { freeSlot(); });
}

// ------------------------------------------------------------------ effects

void ItemUseManager::slotEffect(const Item& item, int spins, int effect) {
    // The reel effect and its badge get the same number of spins; change one without the other and
    // the badge shows a wrong remainder.
    sc->specialReelEffectRemaining = spins;
    sc->specialReelEffect = static_cast<Effect>(effect);
    DispItemImage(item, Duration::TIMES, Target::HIT, static_cast<float>(spins), nullptr);
}

void ItemUseManager::rateUp(float& rate, float cap, float add) {
    // One step may go past the cap (0.5 becomes 0.6); past it the item is spent for nothing.
    if (rate <= cap) rate += add;
}

// Runs the effect that belongs to the item's code. Each branch that returns early leaves the slot
// taken, because a routine or a badge is to release it; the instant effects fall through to
// freeSlot() at the bottom. A new code has to go into the group that fits its duration. A code
// that matches nothing only frees the slot, and its piece is already spent.
void ItemUseManager::ApplyEffect(const Item& item) {
    CHECK_OR_RETURN(wired(), kNotWired);
    const std::string& code = item.itemCodeName;
    ++stats.effectsStarted;
    LOG_DEBUG("アイテム効果: ", code);

    // Day 0 is a real day, so the test is for 0 or more.
    if (const int day = RokuyoTarget(code, RokuyoSystem::rokuyo); day >= 0) {
        StartCoroutine(RokuyoChange(RokuyoPageDelay(code), day));
        return;
    }
    if (code == "denden") {
        StartCoroutine(StockUp(stockDelay, sc));
        return;
    }

    // Timed effects: the badge frees the slot when it ends.
    if (code == "daruma") return slotEffect(item, 1, static_cast<int>(Effect::ALL_COIN_ALWAYS));
    // Same effect as "daruma", for 3 spins where that one has 1.
    if (code == "darumaw") return slotEffect(item, 3, static_cast<int>(Effect::ALL_COIN_ALWAYS));
    if (code == "inrou") return slotEffect(item, 1, static_cast<int>(Effect::ALL_SEVEN_ALWAYS));
    if (code == "kozuchi") return slotEffect(item, 3, static_cast<int>(Effect::ALL_CAPSULE_ALWAYS));
    if (code == "sogankyo") return slotEffect(item, 1, static_cast<int>(Effect::HIT_ALWAYS));
    if (code == "wakka") return slotEffect(item, 3, static_cast<int>(Effect::HIT_ALWAYS));
    if (code == "yawata") return slotEffect(item, 1, static_cast<int>(Effect::REACH_ALWAYS));
    if (code == "harmonica") {
        // Does not go through slotEffect(), because that makes a badge counted in spins, and this
        // one runs for 20 seconds.
        sc->specialReelEffectRemaining = 20;
        sc->specialReelEffect = Effect::ALL_STONE_ALWAYS;
        DispItemImage(item, Duration::SECONDS, Target::HIT, 20, nullptr);
        return;
    }
    if (code == "gamaguchi" || code == "hyotanaka") {
        // The dearer coin lasts half as long: coinTemplate5 for 30 seconds against coinTemplate2
        // for 60.
        const bool five = code == "gamaguchi";
        st->itemEffectCoin = five ? st->coinTemplate5 : st->coinTemplate2;
        DispItemImage(item, Duration::SECONDS, Target::SHOOTER, five ? 30.0f : 60.0f, nullptr);
        return;
    }
    if (code == "gunbai" || code == "shogi") {
        // No other state is set here: the badge with its code and its time, 10 or 5 minutes, is
        // all this method contributes.
        DispItemImage(item, Duration::SECONDS, Target::SHOOTER, code == "gunbai" ? 600.0f : 300.0f, nullptr);
        return;
    }
    if (code == "katoributa") {
        sc->isCoin2 = true;
        DispItemImage(item, Duration::SECONDS, Target::BONUS, 600, nullptr);
        return;
    }
    if (code == "hyotan") {
        ht->HyotanStart();
        // The only badge that is given ht, the component whose pick-up was just switched on for
        // these 5 seconds.
        DispItemImage(item, Duration::SECONDS, Target::HYOTAN, 5, ht);
        return;
    }

    // Instant effects: the slot is free again at once.
    if (code == "bontyotin") {
        sc->reelStopTime = shortReelStopTime;
    } else if (code == "fukubukuro") {
        // Stops the game time, yet the slot is still freed below in the same call.
        luckyBag();
    } else if (code == "furosiki") {
        scaleTableObjects();
    } else if (code == "utsuro") {
        lightenTableObjects();
    } else if (code == "garapon") {
        sc->RouletteKakuteiAdd(1);
        sc->isRouletteGarapon = true;
    } else if (code == "kadomatsu") {
        // Spent even when the day refuses the skills.
        pe->Push(true);
        pe->Bridge(true);
    } else if (code == "makimono") {
        // A static member, so the shorter time holds for the class as a whole and not just for pe.
        // Nothing in this class sets it back.
        PlayEvents::bridgeCoolTime = 0.1f;
    } else if (code == "okarina") {
        rateUp(sc->nowHitRate, maxHitRate, 0.1f);
    } else if (code == "uchiwa") {
        // Half the step of "okarina" under the same cap; "rikoda" and "sai" stand in the same
        // relation for the reach rate.
        rateUp(sc->nowHitRate, maxHitRate, 0.05f);
    } else if (code == "rikoda") {
        rateUp(sc->nowReachRate, maxReachRate, 0.1f);
    } else if (code == "sai") {
        rateUp(sc->nowReachRate, maxReachRate, 0.05f);
    }
    freeSlot();
}

void ItemUseManager::scaleTableObjects() {
    engine::TweenManager& tw = tweens();
    std::vector<engine::Transform*> all;
    // Walks the tree below spawnPool with its own stack. The pool itself is never put in the list,
    // so it keeps its scale.
    std::vector<engine::GameObject*> stack{spawnPool};
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& child : o->children()) {
            // An inactive object is not pushed either, so everything below it is left out as well.
            if (!child->activeInHierarchy()) continue;
            all.push_back(&child->transform());
            stack.push_back(child.get());
        }
    }
    // Starts the tweens only when the walk is over, so the tree is not being changed while it is
    // read.
    for (engine::Transform* t : all) tw.Scale(*t, engine::Vec3{kShrinkScale, kShrinkScale, kShrinkScale}, kShrinkSeconds);
}

void ItemUseManager::lightenTableObjects() {
    std::vector<engine::Rigidbody*> bodies;
    spawnPool->getComponentsInChildren(bodies, false);
    // Sets a fixed mass instead of scaling it, so a second use changes nothing on the same pieces.
    // Pieces that join the pool later keep their own mass.
    for (engine::Rigidbody* rb : bodies) rb->setMass(kLightMass);
}

void ItemUseManager::luckyBag() {
    grayPanel->color = kGrayPanel;
    grayPanel->gameObject().setActive(true);
    if (aSource) {
        aSource->setClip(itemGetSE);
        aSource->Stop();
    }
    if (getItemAudioSource) getItemAudioSource->Play();
    // Holds the game while the gift is shown. In this class OnClickReturnButton sets the scale
    // back to 1, and so does the branch below that finds no item; a new early return needs to do
    // the same.
    engine().time().timeScale = 0;

    // The upper bound is exclusive, as in the index draw of ItemManager, so this gives 1 to 100.
    const int roll = engine::Random::Range(1, 101);
    const bool basuteto = cpm->nowCostume == luckyCostume;
    // Without the costume 10 stands in for the roll; it is not below 5, and LuckyBagLevel would
    // ignore it anyway.
    const int costumeRoll = basuteto ? engine::Random::Range(0, 11) : 10;
    const int level = LuckyBagLevel(roll, basuteto, costumeRoll);
    const Item* got = itemManager->GetRandomItemAndAdd(level);
    // Happens only when the scene's item list is empty.
    if (got == nullptr) {
        LOG_WARN("ItemUseManager: the lucky bag found no item of level ", level);
        engine().time().timeScale = 1;
        grayPanel->gameObject().setActive(false);
        return;
    }
    // The draw has already added one piece, so only the rest is added: for 3 pieces, 2 more. This
    // call also runs the trophy check, which the draw leaves out.
    itemManager->AddItemByItem(*got, luckyBagPieces - 1);
    LOG_DEBUG("福袋: ", got->itemCodeName, " (レベル", level, ")");
    GetItem->setActive(true);
    if (auto* icon = GetItem->getComponent<engine::Image>()) icon->sprite = got->GetIcon();
    if (auto* ani = GetItem->getComponent<engine::AnimatorComponent>()) ani->Play("ItemGet");
    itemText->setText(got->GetItemName(engine().device().isJapanese()) + "×" + std::to_string(luckyBagPieces));
    itemText->color = engine::Color::white();
    // Lights as many stars as the level drawn: level 3 lights those at 0, 1 and 2, and 3 > 3
    // leaves the next one dark.
    for (size_t i = 0; i < stars.size(); ++i) stars[i]->setActive(level > static_cast<int>(i));
}

// ------------------------------------------------------------------ badges

SpecialItemEffect* ItemUseManager::DispItemImage(const Item& item, ItemDurationType durationType,
                                                 ItemEffectTarget effectTarget, float remainTime, HyotanTouch* other) {
    // The effect itself still runs: only its badge is missing.
    CHECK_OR_RETURN(badgesWired(),
                    "ItemUseManager left unset at " + engine::unsetReferenceReport(*this) + ": the effect of " +
                        item.itemCodeName + " runs without a badge",
                    nullptr);
    engine::GameObject& badge = engine().instantiate(*itemNowWorkPref, itemNowWorkPanel);
    badge.setName("Badge_" + item.itemCodeName);
    badge.setActive(true);
    if (auto* icon = badge.getComponent<engine::Image>()) icon->sprite = item.GetIcon();
    // The component is added here and not expected in the template. RemoveHitItemEffects and
    // BadgeCount know a badge by it, so a child of the panel without it is passed over.
    auto& effect = badge.addComponent<SpecialItemEffect>();
    effect.Create(item, durationType, effectTarget, remainTime, other);
    return &effect;
}

int ItemUseManager::RemoveHitItemEffects() {
    CHECK_OR_RETURN(badgesWired(), "ItemUseManager has no badges (itemNowWorkPanel, itemNowWorkPref): none is removed", 0);
    int removed = 0;
    for (const auto& child : itemNowWorkPanel->children()) {
        // A destroyed badge can stay among the children for a while. Without this test a second
        // call would count it again.
        if (child->destroyPending()) continue;
        auto* badge = child->getComponent<SpecialItemEffect>();
        if (badge == nullptr || badge->effectTarget != Target::HIT) continue;
        // The loop is still walking the panel's children, so it depends on destroy() leaving the
        // child in the list for now.
        engine().destroy(*child);
        ++removed;
    }
    return removed;
}

int ItemUseManager::BadgeCount() const {
    CHECK_OR_RETURN(badgesWired(), "ItemUseManager has no badges (itemNowWorkPanel, itemNowWorkPref): none is counted", 0);
    int n = 0;
    // Counts badges of every target, unlike RemoveHitItemEffects, but skips those on their way out
    // in the same manner.
    for (const auto& child : itemNowWorkPanel->children())
        if (!child->destroyPending() && child->getComponent<SpecialItemEffect>()) ++n;
    return n;
}

void ItemUseManager::requiredReferences(std::vector<RequiredReference>& out) const {
    // wired() rests on this list, so a reference that a use dereferences has to be entered here.
    // The two badge references are optional, which keeps them out of that test. The stars and the
    // TweenManager are no single pointers, so they are entered by name with the result of their
    // own check.
    out.insert(out.end(), {REQUIRED_REF(itemListCanvas), REQUIRED_REF(useButton), REQUIRED_REF(useStatus), REQUIRED_REF(itemManager), REQUIRED_REF(nekoAni), REQUIRED_REF(nam), REQUIRED_REF(pct), REQUIRED_REF(mm), REQUIRED_REF(cpm), REQUIRED_REF(sc), REQUIRED_REF(ht), REQUIRED_REF(st), REQUIRED_REF(pe), REQUIRED_REF(kickEngergyEffect), REQUIRED_REF(kickPowerEffect), REQUIRED_REF(emitter), REQUIRED_REF(itemImage), REQUIRED_REF(throwItemCanvasGroup), OPTIONAL_REF(itemNowWorkPanel), OPTIONAL_REF(itemNowWorkPref), REQUIRED_REF(grayPanel), REQUIRED_REF(GetItem), REQUIRED_REF(itemText), REQUIRED_REF(spawnPool),
                           RequiredReference{"stars", starsSet()}, RequiredReference{"TweenManager", tweensPresent()},
                           REQUIRED_SOUND(foodSE), REQUIRED_SOUND(drinkSE), REQUIRED_SOUND(energySE), REQUIRED_SOUND(goldSE), REQUIRED_SOUND(weaponSE), REQUIRED_SOUND(normalSE), REQUIRED_SOUND(stockSE), REQUIRED_SOUND(selectSE), REQUIRED_SOUND(itemGetSE), REQUIRED_SOUND(aSource), REQUIRED_SOUND(aSource2), REQUIRED_SOUND(getItemAudioSource)});
}

}  // namespace miru
