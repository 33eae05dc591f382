/*
 * Loads mission states from the store, tests open missions against the counters and plays
 * completions one after another as a timed stamp. Awake() claims the shared instance and loads,
 * then Start() runs the day check and looks up the panel. From then on Update() retests when the
 * counters report a change and advances the stamp. Completions from the tests and from
 * DirectMissionComplete() both pass through complete(), which saves and queues them. The lists
 * hold pointers into `missions`, so that table must stay unchanged while this object lives.
 */
#include "progression/MissionManager.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/core/PackedDate.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace miru {

MissionManager* MissionManager::mInstance = nullptr;

namespace {

// "dailyKickPower" and "kick" carry their threshold as decimal text.
float thresholdOf(const std::string& text) {
    // strtof leaves `end` at the start when it reads no number, as with an empty text. The huge
    // value returned then keeps the threshold <= power test in holds() false. Only the leading
    // number is read, so "1.5x" gives 1.5.
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) {
        LOG_WARN("MissionManager: the kick threshold \"", text, "\" is not a number; the mission cannot complete");
        return 1e30f;
    }
    return v;
}

// Counts the non-blank entries of a comma-separated list: "a, ,b" gives 2. The last entry has no
// comma after it, so the return line adds it.
int ownedCostumes(const engine::PreferenceStore* prefs) {
    if (!prefs) return 0;
    const std::string list = prefs->GetString("COSTUMES");
    int n = 0;
    bool blank = true;
    for (char c : list) {
        if (c == ',') {
            n += blank ? 0 : 1;
            blank = true;
        } else if (c != ' ' && c != '\t') {
            blank = false;
        }
    }
    return n + (blank ? 0 : 1);
}

}  // namespace

void MissionManager::Awake() {
    // A later copy leaves before load(), so it neither reads the store nor runs a daily clear that
    // would overwrite the states already saved.
    if (mInstance && mInstance != this) {
        engine().destroy(gameObject());
        return;
    }
    mInstance = this;
    if (!gameObject().parent()) engine().dontDestroyOnLoad(gameObject());
    load();
}

void MissionManager::load() {
    if (missions) {
        for (auto* list : {&missions->Easy, &missions->Daily, &missions->Hard, &missions->Season})
            for (const MissionItemEntity& m : *list) allMissions.push_back(&m);
    }
    const engine::DateTime now = engine().device().now();
    if (prefs && prefs->HasKey(kAchievedKey)) {
        for (const auto& [id, state] : PrefsUtility::LoadDict<MissionState>(*prefs, kAchievedKey)) {
            // A state the game does not know is dropped; the mission starts again below.
            if (static_cast<int>(state) >= 0 && static_cast<int>(state) <= 2) achievedMissionList[id] = state;
        }
    }
    std::optional<engine::DateTime> last;
    if (prefs && prefs->HasKey(kLastCheckKey)) last = engine::PackedDate::fromText(prefs->GetString(kLastCheckKey));
    // try_emplace leaves stored states alone and adds only the missions the save lacks, so a
    // mission new to the table starts as NotAchieved.
    for (const MissionItemEntity* m : allMissions) achievedMissionList.try_emplace(m->missionID, MissionState::NotAchieved);
    if (last) {
        lastCheckDateTime = *last;
    } else {
        lastCheckDateTime = now;
        dailyClear();
    }
}

void MissionManager::Start() {
    DailyCheck();
    missionCompPanel = gameObject().find("Canvas/MissionCompPanel");
    if (missionCompPanel) {
        missionCompPanelCanvasGroup = missionCompPanel->getComponent<engine::CanvasGroup>();
        if (engine::GameObject* img = missionCompPanel->find("CompImage")) compImage = img->getComponent<engine::Image>();
        if (engine::GameObject* t = missionCompPanel->find("MissionCompText")) compText_ = t->getComponent<engine::Text>();
        if (missionCompPanelCanvasGroup) missionCompPanelCanvasGroup->alpha = 0;
        missionCompPanel->setActive(false);
    }
}

void MissionManager::OnDestroy() {
    // A destroyed duplicate must not clear the pointer to the manager still in use.
    if (mInstance == this) mInstance = nullptr;
}

void MissionManager::DailyCheck() {
    const engine::DateTime now = engine().device().now();
    const engine::DateTime last = lastCheckDateTime.toLocalTime();
    // Calendar fields are compared, not elapsed time, so any different day counts, including an
    // earlier one after the clock is set back.
    if (now.year() != last.year() || now.month() != last.month() || now.day() != last.day()) dailyClear();
    lastCheckDateTime = now;
    CHECK_OR_RETURN(prefs != nullptr, "MissionManager has no store: the day's check is not saved");
    prefs->SetString(kLastCheckKey, engine::PackedDate::toText(now));
}

// Clears the daily counters together with the states: with the old counts left in place, the next
// test would complete the same missions again. Received missions reopen too, while stamps already
// queued still play.
void MissionManager::dailyClear() {
    LOG_DEBUG("MissionManager: デイリーミッションをリセット");
    missionCounter.dailyCoinComboCount = 0;
    missionCounter.dailyKickPower = 0;
    missionCounter.dailyItemName.clear();
    if (missions)
        for (const MissionItemEntity& m : missions->Daily) achievedMissionList[m.missionID] = MissionState::NotAchieved;
    SaveMissionAchievement();
}

void MissionManager::SaveMissionAchievement() {
    CHECK_OR_RETURN(prefs != nullptr, "MissionManager has no store: the missions are not saved");
    PrefsUtility::SaveDict(*prefs, kAchievedKey, achievedMissionList);
}

MissionManager::MissionState MissionManager::stateOf(int missionID) const {
    auto it = achievedMissionList.find(missionID);
    return it == achievedMissionList.end() ? MissionState::NotAchieved : it->second;
}

const MissionItemEntity* MissionManager::find(int missionID) const {
    for (const MissionItemEntity* m : allMissions)
        if (m->missionID == missionID) return m;
    return nullptr;
}

void MissionManager::Update() {
    if (missionCounter.isStateChanged) {
        testMissions();
        missionCounter.isStateChanged = false;
    }
    if (stamp_ == Stamp::Idle && !missionCompletedQueue.empty()) showNext();
    if (stamp_ != Stamp::Idle) stepStamp(static_cast<float>(engine().time().deltaTime));
}

bool MissionManager::holds(const MissionItemEntity& m) const {
    const MissionCounter& c = missionCounter;
    const std::string& kind = m.conditionType1;
    if (kind == "dailyCoin") return c.dailyCoinComboCount >= m.conditionCount;
    if (kind == "coin") return c.coinComboCount >= m.conditionCount;
    if (kind == "dailyKickPower") return thresholdOf(m.conditionType2) <= c.dailyKickPower;
    if (kind == "kick") return thresholdOf(m.conditionType2) <= c.kickPower;
    if (kind == "dailyItemUse")
        return (m.conditionType2 == "any" && !c.dailyItemName.empty()) || m.conditionType2 == c.dailyItemName;
    if (kind == "costume") {
        if (costumes_ < 0) costumes_ = ownedCostumes(prefs);
        return costumes_ >= m.conditionCount;
    }
    // A lower rank is better: with a count of 100, rank 57 holds and rank 101 does not.
    if (kind == "ranking") return m.conditionCount >= c.ranking;
    return false;  // "dailyAll" below; any other kind only by a direct completion
}

void MissionManager::testMissions() {
    // The snapshot's storage is kept, so a report during play allocates nothing.
    open_.clear();
    costumes_ = -1;  // counted once per pass, when a costume mission asks
    for (const auto& [id, state] : achievedMissionList)
        if (state == MissionState::NotAchieved) open_.push_back(id);
    for (int id : open_) {
        const MissionItemEntity* m = find(id);
        if (!m || m->conditionType1.empty()) continue;
        if (holds(*m)) complete(*m);
    }
    if (!missions) return;
    // Runs after the loop above, so the last ordinary daily mission and the "dailyAll" one can
    // complete in the same pass. Achieved and Received both count as done; a single NotAchieved
    // daily mission, even one without a condition, holds it back.
    const MissionItemEntity* all = nullptr;
    bool othersDone = true;
    for (const MissionItemEntity& m : missions->Daily) {
        if (m.conditionType1 == "dailyAll") {
            if (!all && stateOf(m.missionID) == MissionState::NotAchieved) all = &m;
        } else if (stateOf(m.missionID) == MissionState::NotAchieved) {
            othersDone = false;
        }
    }
    if (all && othersDone) complete(*all);
}

// Does not check the state itself: callers pass only NotAchieved missions, or a stamp would play
// twice. The state is saved at once but the queue is not, so a stamp cut off by a quit is not
// shown again.
void MissionManager::complete(const MissionItemEntity& m) {
    LOG_DEBUG("MissionManager: ミッション達成 ", m.missionID);
    achievedMissionList[m.missionID] = MissionState::Achieved;
    missionCompletedQueue.push_back(&m);
    SaveMissionAchievement();
}

void MissionManager::DirectMissionComplete(int missionID) {
    // stateOf() also gives NotAchieved for an unknown ID, so find() decides whether there is a
    // mission to complete.
    if (stateOf(missionID) != MissionState::NotAchieved) return;
    if (const MissionItemEntity* m = find(missionID)) complete(*m);
}

void MissionManager::showNext() {
    if (missionCompPanelCanvasGroup && missionCompPanelCanvasGroup->alpha != 0) return;
    stamp_ = Stamp::Showing;
    stampTime_ = 0;
    // Without a panel the stamp still runs its time, so the queue empties.
    if (!missionCompPanel) return;
    missionCompPanel->setActive(true);
    if (compText_) compText_->setText(missionCompletedQueue.front()->Description(engine().device().isJapanese()));
    if (compImage) compImage->color = {1, 1, 1, 0};
}

void MissionManager::stepStamp(float dt) {
    stampTime_ += dt;
    float alpha = 0;
    if (stamp_ == Stamp::Showing) {
        alpha = std::min(1.0f, stampTime_ / kFadeInSeconds);
        // The stamp lands: it comes in large and settles on the panel.
        if (compImage) {
            // After 0.15 s t is 0.5, which gives half opacity at scale 1.5; from 0.3 s on the
            // image stays opaque at scale 1.
            const float t = std::min(1.0f, stampTime_ / 0.3f);
            compImage->color = {1, 1, 1, t};
            const float s = 2.0f - t;
            compImage->transform().setLocalScale({s, s, 1});
        }
        // The time includes the fade-in, so the panel is fully opaque for about 2.3 of the 2.5
        // seconds. The mission stays at the front of the queue until this point.
        if (stampTime_ >= kHideDelaySeconds) {
            missionCompletedQueue.pop_front();
            stamp_ = Stamp::Hiding;
            stampTime_ = 0;
            alpha = 1;
        }
    } else {
        // After 0.25 s of fading alpha is 0.5; at 0.5 s it reaches 0 and the next Update() can
        // show another queued mission.
        alpha = std::max(0.0f, 1.0f - stampTime_ / kFadeOutSeconds);
        if (alpha <= 0) {
            stamp_ = Stamp::Idle;
            if (missionCompPanel) missionCompPanel->setActive(false);
        }
    }
    if (missionCompPanelCanvasGroup) missionCompPanelCanvasGroup->alpha = alpha;
}

void MissionManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(prefs)});
}

}  // namespace miru
