/*
 * Fills the mission list for one tab, pays claimed rewards through StatusManager and lists them in
 * the reward panel. A mission's state is kept by MissionManager under its ID; a claim pays out
 * only from Achieved, sets Received and saves. Rows are instantiated from two templates and their
 * parts are filled without null tests, so loading and the press handlers first check wired(). Row
 * buttons keep pointers into the mission table, which has to outlive the rows.
 */
#include "progression/MissionListManager.h"

#include <map>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "player/StatusManager.h"
#include "progression/MissionManager.h"

namespace miru {
namespace {

using State = MissionManager::MissionState;

template <typename T>
T* part(engine::GameObject& row, const char* path) {
    // Null when the path finds no object or the object lacks the component. Outside the whole-row
    // checks the result is used untested.
    engine::GameObject* o = row.find(path);
    return o ? o->getComponent<T>() : nullptr;
}

// The rows are copies of their templates, checked whole at start.
void setText(engine::GameObject& row, const char* path, const std::string& value) {
    part<engine::Text>(row, path)->setText(value);
}

// The parts a mission row and a reward row are filled through.
bool rowWhole(engine::GameObject& row) {
    // Each path that load fills has to be tested here, since load uses the parts without a null
    // test.
    engine::GameObject* button = row.find("Button");
    return part<engine::Text>(row, "MissionText") && part<engine::Text>(row, "MissionRewardBg/MissionRewardNum") &&
           part<engine::Image>(row, "MissionRewardBg/MissionRewardImg") && button &&
           button->getComponent<engine::Button>() && part<engine::Text>(*button, "ReceiveText");
}
bool rewardRowWhole(engine::GameObject& row) {
    return part<engine::Text>(row, "GetRewardNum") && part<engine::Image>(row, "GetRewardBg/GetRewardImg") &&
           part<engine::Text>(row, "GetRewardItem");
}

constexpr const char* kNotWired = "MissionListManager is not wired: the press is refused";

const char* receivedText(bool ja) { return ja ? "受け取り済" : "Received"; }

void placeRow(engine::GameObject& row, size_t index, float height) {
    // Offsets a row by its index plus half a height: with a height of 100, row 0 sits at -50 and
    // row 2 at -250. The index becomes a float before the minus, as negating an unsigned size
    // would wrap.
    if (auto* r = row.getComponent<engine::UIRect>())
        r->setAnchoredPosition({0, -static_cast<float>(index) * height - height * 0.5f});
}

}  // namespace

// A manager set on the component wins over the shared instance. The result can be null, so callers
// test it.
MissionManager* MissionListManager::manager() { return mm ? mm : MissionManager::Instance(); }

// Beyond the references: every row is a copy of its template, so a template
// missing a part would make rows missing it. The scene check names the
// references only; Start reports a template that lacks a part.
bool MissionListManager::wired() const {
    return requiredReferencesSet() && rowWhole(*rowTemplate) && rewardRowWhole(*rewardRowTemplate);
}

void MissionListManager::Start() {
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "MissionListManager left unset at " + engine::unsetReferenceReport(*this) +
                         ": the mission list is off");
    CHECK_OR_DISABLE(wired(), "MissionListManager's rowTemplate or rewardRowTemplate lacks a part: the mission list is off");
    getRewardListPanel->setActive(false);
    if (manager()) DailyLoad();
}

std::string MissionListManager::rewardSprite(const std::string& reward, const std::string& itemType) const {
    if (reward == "coin") return "coin";
    if (reward == "stone") return "stone";
    if (reward == "item" && status)
        for (const Item* item : status->items)
            if (item->itemCodeName == itemType) return item->icon;
    return "";
}

void MissionListManager::load(Tab tab) {
    CHECK_OR_RETURN(wired(), kNotWired);
    MissionManager* m = manager();
    // Remembered even when no rows can be built, because OnClickAllReceiveButton reloads this tab.
    activeTab = tab;
    if (!m) return;  // no missions in this process
    std::vector<engine::GameObject*> old;
    // Collected first, since destroying objects while walking children() could change the list
    // being walked.
    for (auto& c : listContent->children()) old.push_back(c.get());
    for (engine::GameObject* o : old) engine().destroy(*o);
    // Tested after the clearing, so without a table the tab ends up empty rather than showing old
    // rows.
    if (!m->missions) return;
    const Mission& t = *m->missions;
    const std::vector<MissionItemEntity>& list = tab == Tab::Daily  ? t.Daily
                                                 : tab == Tab::Easy ? t.Easy
                                                 : tab == Tab::Hard ? t.Hard
                                                                    : t.Season;
    const bool ja = engine().device().isJapanese();
    for (size_t i = 0; i < list.size(); ++i) {
        const MissionItemEntity& mission = list[i];
        engine::GameObject& row = engine().instantiate(*rowTemplate, listContent);
        row.setName(std::to_string(mission.missionID));
        row.setActive(true);
        placeRow(row, i, rowHeight);
        setText(row, "MissionText", mission.Description(ja));
        setText(row, "MissionRewardBg/MissionRewardNum", "×" + std::to_string(mission.rewardValue));
        part<engine::Image>(row, "MissionRewardBg/MissionRewardImg")->sprite =
            rewardSprite(mission.rewardType, mission.itemType);
        engine::GameObject* buttonObj = row.find("Button");
        engine::Button* button = buttonObj->getComponent<engine::Button>();
        const State state = m->stateOf(mission.missionID);
        // Only an achieved mission gets a pressable button and a listener; the other states differ
        // in their text alone.
        button->interactable = state == State::Achieved;
        if (state == State::Achieved) {
            setText(*buttonObj, "ReceiveText", ja ? "受け取る" : "Receive");
            const MissionItemEntity* mp = &mission;
            // Captures the pointers by value, since the loop's locals are gone when the press
            // comes. They stay good while the row and the mission table exist.
            button->onClick.AddListener([this, button, mp] {
                OnClickReceiveButton(*button, mp->missionID, mp->rewardType, mp->rewardValue, mp->itemType);
            });
        } else {
            setText(*buttonObj, "ReceiveText",
                    state == State::Received ? receivedText(ja) : (ja ? "未達成" : "Not Achieved"));
        }
    }
}

void MissionListManager::OnClickReceiveButton(engine::Button& button, int missionID, const std::string& reward,
                                              int value, const std::string& itemType) {
    CHECK_OR_RETURN(wired(), kNotWired);
    MissionManager* m = manager();
    // A second press in the same frame, or a stale row, must not pay twice.
    if (!m || m->stateOf(missionID) != State::Achieved) return;
    if (reward == "coin") status->CoinAdd(value);
    else if (reward == "stone") status->StoneAdd(value);
    else if (reward == "item") status->ItemAdd(itemType, value);
    if (audioSource && receiveSE) audioSource->PlayOneShot(receiveSE);
    // The row is changed in place, because a reload would destroy the row whose listener is
    // running.
    button.interactable = false;
    setText(button.gameObject(), "ReceiveText", receivedText(engine().device().isJapanese()));
    // This mark is what stops the second press tested for above, and it is set before the save so
    // that the save can include it.
    m->achievedMissionList[missionID] = State::Received;
    m->SaveMissionAchievement();
    // The panel lists this claim alone; rows of an earlier one go first.
    clearRewards();
    addRewardRow(reward, value, itemType);
    getRewardListPanel->setActive(true);
}

void MissionListManager::OnClickAllReceiveButton() {
    CHECK_OR_RETURN(wired(), kNotWired);
    MissionManager* m = manager();
    if (!m) return;
    clearRewards();
    // Sums first and pays once per kind: missions of 100 and 50 coins give one CoinAdd of 150 and
    // one row.
    int coins = 0, stones = 0;
    std::map<std::string, int> items;  // by item code; one row per code
    std::vector<std::string> itemOrder;
    bool any = false;
    // Walks the manager's allMissions, not just the list of the shown tab.
    for (const MissionItemEntity* mission : m->allMissions) {
        if (m->stateOf(mission->missionID) != State::Achieved) continue;
        any = true;
        if (mission->rewardType == "coin") coins += mission->rewardValue;
        else if (mission->rewardType == "stone") stones += mission->rewardValue;
        else if (mission->rewardType == "item") {
            // The count test has to come before the next line, where operator[] creates the entry.
            // itemOrder keeps the order of first appearance, which the map, sorted by code, does
            // not.
            if (!items.count(mission->itemType)) itemOrder.push_back(mission->itemType);
            items[mission->itemType] += mission->rewardValue;
        }
        m->achievedMissionList[mission->missionID] = State::Received;
    }
    // With nothing to claim there is no sound, payment or save, and the panel is neither opened
    // nor closed.
    if (!any) return;
    if (audioSource && receiveSE) audioSource->PlayOneShot(receiveSE);
    if (coins > 0) status->CoinAdd(coins);
    if (stones > 0) status->StoneAdd(stones);
    for (const std::string& code : itemOrder) status->ItemAdd(code, items[code]);
    if (coins > 0) addRewardRow("coin", coins, "");
    if (stones > 0) addRewardRow("stone", stones, "");
    for (const std::string& code : itemOrder) addRewardRow("item", items[code], code);
    m->SaveMissionAchievement();
    // Runs after the marks are set, so the rebuilt rows show the claimed missions as received.
    load(activeTab);
    getRewardListPanel->setActive(true);
}

void MissionListManager::clearRewards() {
    for (engine::GameObject* o : rewardRows_) engine().destroy(*o);
    // The pointers are stale after the destroy, and the size has to return to 0 because it
    // positions the next row.
    rewardRows_.clear();
}

void MissionListManager::addRewardRow(const std::string& reward, int amount, const std::string& itemType) {
    engine::GameObject& row = engine().instantiate(*rewardRowTemplate, rewardContent);
    row.setActive(true);
    placeRow(row, rewardRows_.size(), rewardRowHeight);
    rewardRows_.push_back(&row);
    setText(row, "GetRewardNum", "×" + std::to_string(amount));
    const bool ja = engine().device().isJapanese();
    std::string label;
    if (reward == "coin") label = ja ? "コイン" : "Coins";
    else if (reward == "stone") label = ja ? "紫魂石" : "Gems";
    else if (reward == "item")
        for (const Item* item : status->items)
            if (item->itemCodeName == itemType) label = ja ? item->itemName : item->itemNameEn;
    setText(row, "GetRewardItem", label);
    part<engine::Image>(row, "GetRewardBg/GetRewardImg")->sprite = rewardSprite(reward, itemType);
}

void MissionListManager::OnClickCloseGetRewardList() {
    CHECK_OR_RETURN(wired(), kNotWired);
    // Hides the panel only; its rows remain until the next claim clears them.
    getRewardListPanel->setActive(false);
}

void MissionListManager::OnClickCloseMissionListBGPanel() {
    CHECK_OR_RETURN(wired(), kNotWired);
    missionListPanel->setActive(true);
    missionListBGPanel->setActive(false);
}

void MissionListManager::requiredReferences(std::vector<RequiredReference>& out) const {
    // mm is left out because manager() falls back to the shared instance.
    out.insert(out.end(), {REQUIRED_REF(rowTemplate), REQUIRED_REF(listContent), REQUIRED_REF(rewardRowTemplate),
                           REQUIRED_REF(getRewardListPanel), REQUIRED_REF(rewardContent), REQUIRED_REF(missionListPanel),
                           REQUIRED_REF(missionListBGPanel), REQUIRED_REF(status), REQUIRED_SOUND(audioSource), REQUIRED_SOUND(receiveSE)});
}

}  // namespace miru
