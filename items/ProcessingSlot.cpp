/*
 * Fills one slot of the item list and turns a press on it into a selection for the use button.
 * SetItemData puts an item on the slot; ClickItem then publishes it through the static
 * ItemUseManager::nowSelectedItem, reads the slot controller and the running badges, and lets
 * UseButtonState choose the label, suffix and availability. The texts and the button are scene
 * objects found by name, so every slot writes to the same ones and the last press or hover wins.
 * The lookup runs once per slot, from Start or from the first press or hover, whichever comes
 * first.
 */
#include "items/ProcessingSlot.h"

#include <cstdlib>

#include "audio/SEManager.h"
#include "items/ItemUseManager.h"
#include "items/SpecialItemEffect.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "table/SlotController.h"

namespace miru {

namespace {

using Kind = Item::KindOfItem;
using State = SlotController::State;

bool isAny(const std::string& code, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (code == c) return true;
    return false;
}

// Items that run for a while: one at a time.
bool timed(const std::string& code) {
    return isAny(code, {"daruma", "darumaw", "gamaguchi", "gunbai", "harmonica", "hyotan", "hyotanaka", "inrou",
                        "katoributa", "kozuchi", "shogi", "sogankyo", "wakka", "yawata"});
}

// Items that force the slot's result: not while the big win does.
bool forcesSlot(const std::string& code) {
    // Each code here is also in timed(), and must be: UseButtonState asks this question only
    // inside its timed branch.
    return isAny(code, {"daruma", "darumaw", "harmonica", "inrou", "kozuchi", "sogankyo", "wakka", "yawata"});
}

// The texts found here are written without null checks later, so a missing one stops the program
// at once with its name in the log.
engine::Text* textNamed(engine::Scene& s, const char* name) {
    engine::GameObject* o = s.findIncludingInactive(name);
    engine::Text* t = o ? o->getComponent<engine::Text>() : nullptr;
    if (t == nullptr) {
        LOG_ERROR("ProcessingSlot: the scene has no text \"", name, "\"");
        std::abort();
    }
    return t;
}

// Returns null when the child or its text is absent; SetItemData then skips that part of the slot.
engine::Text* childText(engine::GameObject& o, const char* path) {
    engine::GameObject* c = o.find(path);
    return c ? c->getComponent<engine::Text>() : nullptr;
}

}  // namespace

engine::Color ProcessingSlot::KindColor(Item::KindOfItem kind) {
    switch (kind) {
        case Kind::Normal: return {0.291f, 0.858f, 0.586f, 1};
        case Kind::Food: return {1, 0.5f, 0, 1};
        case Kind::Drink: return {0.476f, 0.796f, 0.971f, 1};
        case Kind::Weapon: return {1, 0.062f, 0, 1};
        case Kind::Gold: return {1, 0.881f, 0, 1};
    }
    // Reached only by a value outside the five kinds above.
    return engine::Color::white();
}

// Depends on its arguments alone. Food with power 20 in English gives "Eat", " (HP：20)" and
// allowed; the four kinds with a power return from the switch, and only Normal items go on to the
// code checks.
ProcessingSlot::UseState ProcessingSlot::UseButtonState(const Item& item, bool ja, bool bigWin, bool effectRunning) {
    auto tr = [ja](const char* japanese, const char* english) { return std::string(ja ? japanese : english); };
    const std::string power = std::to_string(item.power) + ")";
    switch (item.kindOfItem) {
        case Kind::Food: return {tr("食べる", "Eat"), tr(" (回復：", " (HP：") + power, true};
        case Kind::Drink: return {tr("飲む", "Drink"), tr(" (蹴りEN：", " (KickEN：") + power, true};
        case Kind::Weapon: return {tr("装備", "Equip"), tr(" (キック力：", " (KickPW：") + power, true};
        case Kind::Gold: return {tr("売る", "Sell"), tr(" (売値：", " (Value：") + power, true};
        case Kind::Normal: break;
    }
    const std::string& code = item.itemCodeName;
    if (code == "mikoshi") return {tr("発動中", "Activating"), "", false};
    if (isAny(code, {"disc", "hariko", "rope", "syoryoma", "tape"})) return {tr("使用不可", "Disabled"), "", false};
    if (timed(code)) {
        // Tested before effectRunning, so "daruma" during a big win names the jackpot as the
        // reason even if an effect runs too. "hyotan" forces no result and stays usable in a big
        // win while no effect runs.
        if (bigWin && forcesSlot(code)) return {tr("大当たり中禁止", "Disabled in Jackpot"), "", false};
        if (effectRunning) return {tr("他のアイテム発動中", "Other activating"), "", false};
    }
    return {tr("使う", "Use"), "", true};
}

// Keeps the item's address, not a copy: the item must outlive its use by this slot and as the
// current selection.
void ProcessingSlot::SetItemData(const Item& item, int count, bool gottenOnce) {
    myItemData = &item;
    itemNum = count;
    wasGottenOnce = gottenOnce;
    engine::GameObject& o = gameObject();
    if (auto* bg = o.getComponent<engine::Image>()) bg->color = KindColor(item.kindOfItem);
    if (engine::GameObject* icon = o.find("ItemImage"))
        if (auto* image = icon->getComponent<engine::Image>()) image->sprite = item.GetIcon();
    // A star shows while the level reaches it.
    for (int i = 1; i <= 4; ++i)
        if (engine::GameObject* star = o.find("Star" + std::to_string(i))) star->setActive(item.level >= i);
    if (engine::Text* num = childText(o, "NumBG/ItemNum")) num->setText(std::to_string(count));
    if (engine::GameObject* pow = o.find("PowBG")) {
        pow->setActive(item.kindOfItem != Kind::Normal);
        if (engine::Text* t = childText(o, "PowBG/PowText")) t->setText(std::to_string(item.power));
    }
}

void ProcessingSlot::Start() { findScene(); }

void ProcessingSlot::findScene() {
    if (found_) return;
    // Set before the lookups, so they are never repeated: an optional object added to the scene
    // later stays unknown to this slot.
    found_ = true;
    engine::Scene& s = scene();
    informationText_ = textNamed(s, informationTextName);
    nameText_ = textNamed(s, nameTextName);
    effectText_ = textNamed(s, effectTextName);
    useText_ = textNamed(s, useTextName);
    useText_->setText(engine().device().isJapanese() ? "使う" : "Use");
    if (engine::GameObject* b = s.findIncludingInactive(useButtonName)) useButton_ = b->getComponent<engine::Button>();
    if (useButton_ == nullptr) {
        LOG_ERROR("ProcessingSlot: the scene has no button \"", useButtonName, "\"");
        std::abort();
    }
    // From here on the objects are optional; ClickItem checks each for null before using it.
    badgeHolder_ = s.findIncludingInactive(badgeHolderName);
    if (engine::GameObject* o = s.findIncludingInactive(SlotController::objectName)) sc_ = o->getComponent<SlotController>();
    if (engine::GameObject* o = s.findIncludingInactive(seManagerName))
        if (auto* se = o->getComponent<SEManager>()) seSource_ = se->aSource;
}

void ProcessingSlot::ClickItem() {
    if (myItemData == nullptr) return;
    findScene();
    const Item& item = *myItemData;
    ItemUseManager::nowSelectedItem = &item;
    if (seSource_ && clickSE) seSource_->PlayOneShot(clickSE);
    // Cleared for every kind, since only Normal items write an effect text below; otherwise the
    // previous pick's text would remain.
    effectText_->setText("");

    const bool ja = engine().device().isJapanese();
    bool bigWin = false, effectRunning = false;
    if (sc_) {
        bigWin = sc_->isOoAtari || sc_->state == State::Atari || sc_->state == State::Atari_Wait ||
                 sc_->state == State::Atari_Music_Wait;
        effectRunning = sc_->nowItemUsing;
    }
    // A badge blocks timed items even when nowItemUsing is false. Children already marked for
    // destruction no longer count.
    if (badgeHolder_)
        for (const auto& child : badgeHolder_->children())
            if (!child->destroyPending() && child->getComponent<SpecialItemEffect>()) effectRunning = true;
    const UseState use = UseButtonState(item, ja, bigWin, effectRunning);
    if (item.kindOfItem == Item::KindOfItem::Normal) effectText_->setText(item.GetItemEffect(ja));
    useText_->setText(use.label);
    // With a count of 0 the label can still read "Use", but the button can't be pressed.
    useButton_->interactable = use.allowed && itemNum > 0;
    informationText_->setText(item.GetInformation(ja) + use.suffix);
    nameText_->setText(item.GetItemName(ja));

    // Resets all slots, this one included, so the enlarging must come after it. Under a parent of
    // another name, the siblings keep their scale.
    if (engine::GameObject* container = gameObject().parent(); container && container->name() == containerName)
        for (const auto& slot : container->children()) slot->transform().setLocalScale({1, 1, 1});
    transform().setLocalScale({pickedScale, pickedScale, 1});
}

// Changes only the name and description; the selection, the button and the effect text stay with
// the last pressed slot.
void ProcessingSlot::MouseOver() {
    if (myItemData == nullptr) return;
    findScene();
    const bool ja = engine().device().isJapanese();
    nameText_->setText(myItemData->GetItemName(ja));
    informationText_->setText(myItemData->GetInformation(ja));
}

void ProcessingSlot::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_SOUND(clickSE)});
}

}  // namespace miru
