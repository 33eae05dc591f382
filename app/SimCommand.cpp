/*
 * Plays the game without a person for a given number of simulated seconds and reports what
 * happened as one line of JSON. runSim turns the command line into SimOptions, opens the save and
 * calls runSimulation, which seeds the random numbers, loads the table scene and steps it frame by
 * frame. Before each frame either ItemUser or AutoPlayer acts, both working the game through its
 * own buttons and input. The counters they keep and those of the game's components end up in a
 * SimReport, which simReportJson prints once the save is written.
 */
#include "app/SimCommand.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/BonusGames.h"
#include "app/Commands.h"
#include "app/GameApp.h"
#include "app/SimBalance.h"
#include "app/SimFill.h"
#include "app/SimPile.h"
#include "app/TableScenes.h"
#include "bonus/ChallengeBallDestroy.h"
#include "bonus/CandyDestroer.h"
#include "bonus/LuckyChance.h"
#include "bonus/RouletteManager.h"
#include "calendar/RokuyoSystem.h"
#include "continuity/ContinuityBuilder.h"
#include "continuity/ResumeProcess.h"
#include "items/CreateSlot.h"
#include "items/ItemManager.h"
#include "items/ItemUseManager.h"
#include "items/ProcessingSlot.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/data/DataError.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "player/Status.h"
#include "table/PlayEvents.h"
#include "table/PlayTableSettings.h"
#include "table/Shooter.h"
#include "table/SlotController.h"

namespace app {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// A player reads a welcome screen for a second before closing it.
constexpr double kReadingSeconds = 1.0;
// Taps land at this height of the screen, over the middle of the table.
constexpr float kTapHeight = 0.45f;
// A tap is a frame down and a frame up.
constexpr double kMaxTapsPerSecond = 30;
// About 115 days of play; enough for any study, and the frame count stays exact.
constexpr double kMaxSeconds = 1e7;
// Far more than the table holds: a fill above it just keeps adding coins.
constexpr double kMaxFillBodies = 5000;

// Adds up the pieces and not the kinds: three of one item and two of another give 5.
int itemsHeld() {
    int n = 0;
    for (const auto& [code, count] : miru::Status::playing().itemNum) n += count;
    return n;
}

// The number at the end of a text ("×12" gives 12), 0 when there is none.
int trailingNumber(const std::string& s) {
    // Walks back over the digits at the end, byte by byte; the bytes of a sign such as × are not
    // digits and stop it.
    size_t end = s.size(), begin = end;
    while (begin > 0 && s[begin - 1] >= '0' && s[begin - 1] <= '9') --begin;
    return begin == end ? 0 : std::atoi(s.c_str() + begin);
}

// Plays as a player would: taps the lane at a steady rate, one frame down
// and one frame up, and closes the welcome screens once it has read them.
class AutoPlayer {
public:
    // A rate of 0 gets an infinite interval instead of a division by 0. The engine, store and
    // report are held by reference and must outlive the player.
    AutoPlayer(engine::Engine& engine, engine::PreferenceStore& store, const SimOptions& options, SimReport& report)
        : engine_(engine), store_(store), report_(report), whenHungry_(options.whenHungry),
          tapInterval_(options.tapsPerSecond > 0 ? 1.0 / options.tapsPerSecond
                                                 : std::numeric_limits<double>::infinity()) {}

    // Call it after the scene is loaded. A component the scene lacks leaves a null pointer, and
    // the code that uses it then skips that part.
    void find() {
        shooter_ = engine_.findComponent<miru::Shooter>();
        resume_ = engine_.findComponent<miru::ResumeProcess>(true);
        lucky_ = engine_.findComponent<miru::LuckyChance>(true);
        roulette_ = engine_.findComponent<miru::RouletteManager>(true);
        events_ = engine_.findComponent<miru::PlayEvents>(true);
    }

    // Feeds the input of the next frame; `t` is the simulated time it starts at.
    void beforeFrame(double t) {
        engine::Input& in = engine_.input();
        // Lets go of the press made by the last call before doing anything else. A tap thus takes
        // two calls, which limits the rate to 30 a second at 60 frames a second.
        if (holding_) {
            in.pointerRelease();
            holding_ = false;
            return;
        }
        // The order matters: one pointer can press one thing per frame, so the welcome screens
        // come first, then the help dialog, and the table gets what is left.
        if (resume_ && closeWhenRead(resume_->dailyBonusCanvas, dailySince_, t, true)) return;
        if (resume_ && closeWhenRead(resume_->elapsedTimeBonusCanvas, elapsedSince_, t, false)) return;
        if (handleHelpDialog(t)) return;
        if (t + 1e-9 >= nextTap_) {
            // Adding to the due time, not to t, keeps the average rate exact when a tap comes a
            // frame late. It moves on before the tap is tried, so a tap that finds nothing to
            // press is dropped and not saved up.
            nextTap_ += tapInterval_;
            // The bonus games' buttons come first: a ball to drop, a wheel to kick.
            if (lucky_ && pressIfReady(lucky_->pushButton)) return;
            if (roulette_ && pressIfReady(roulette_->kickButton)) return;
            engine::Vec2 at;
            if (lanePointThatShoots(at)) press(at);
        }
    }

    /// True once the way home was pressed and let go.
    bool wentHome() const { return wentHome_ && !holding_; }

private:
    static constexpr int kLaneTries = 8;

    // Only starts the press; the next beforeFrame releases it. A caller must do nothing else with
    // the pointer in this frame.
    void press(engine::Vec2 at) {
        engine_.input().pointerPress(at);
        holding_ = true;
    }

    // Presses at the button's place on the screen instead of calling its handler, so the tap goes
    // through the input as a player's does. False, with nothing pressed, for a null, disabled or
    // hidden button.
    bool pressIfReady(engine::Button* b) {
        if (b == nullptr || !b->interactable || !b->gameObject().activeInHierarchy()) return false;
        auto* rect = b->gameObject().getComponent<engine::UIRect>();
        if (rect == nullptr) return false;
        press(rect->screenPosition());
        return true;
    }

    // True when it pressed the screen's close button this frame.
    bool closeWhenRead(engine::GameObject* screen, double& since, double t, bool daily) {
        if (screen == nullptr || !screen->activeInHierarchy()) {
            // Negative means not open. Resetting it here lets the next opening count as a new one.
            since = -1;
            return false;
        }
        if (since < 0) {
            // First frame on which the screen is seen open. The bonus is noted here, once per
            // opening, because later frames find `since` set and skip this block.
            since = t;
            if (daily) {
                report_.dailyBonusDay = store_.GetInt(miru::BonusKeys::loginCount, 0);
            } else if (resume_->addCoinText) {
                report_.elapsedBonusCoins += trailingNumber(resume_->addCoinText->text());
            }
            return false;
        }
        if (t - since < kReadingSeconds) return false;
        // A screen without this child, or whose child has no UIRect, is never pressed and stays
        // open.
        engine::GameObject* close = screen->find(std::string("Panel/") + miru::ContinuityBuilder::closeButtonName);
        auto* rect = close ? close->getComponent<engine::UIRect>() : nullptr;
        if (rect == nullptr) return false;
        press(rect->screenPosition());
        since = t;  // pressed: give it a second again should it stay open
        return true;
    }

    // The help dialog, by the policy: true when it pressed something this frame.
    bool handleHelpDialog(double t) {
        engine::GameObject* dialog = events_ ? events_->helpDialog : nullptr;
        // Without PlayEvents the dialog counts as closed, so the code below the next block may use
        // events_ freely.
        const bool open = dialog != nullptr && dialog->activeInHierarchy();
        if (!open) {
            // Closed after an advertisement was asked for: Miru was fed.
            if (helpSince_ >= 0 && adPressed_) ++report_.adsWatched;
            helpSince_ = -1;
            adPressed_ = false;
            return false;
        }
        if (helpSince_ < 0) {
            helpSince_ = t;
            // Counted on the first frame it is open; helpSince_ is then set, so one opening adds
            // one however long it stays.
            ++report_.helpDialogs;
            return false;
        }
        // Under Wait the dialog is counted but nothing is pressed; the other policies wait a
        // second first, as for the welcome screens.
        if (whenHungry_ == SimOptions::WhenHungry::Wait || t - helpSince_ < kReadingSeconds) return false;
        // An advertisement runs above it: let it play out.
        if (events_->nowReward != miru::PlayEvents::RewardState::NotShowing) return false;
        if (whenHungry_ == SimOptions::WhenHungry::Home) {
            // Home is pressed once per run. wentHome() still says no until the pointer is let go,
            // so the loop ends only after a complete tap.
            if (wentHome_) return false;
            engine::GameObject* home = dialog->find("Window/GoHomeButton");
            auto* button = home ? home->getComponent<engine::Button>() : nullptr;
            if (!pressIfReady(button)) return false;
            wentHome_ = true;
            return true;
        }
        if (!pressIfReady(events_->helpViewAdButton)) return false;
        adPressed_ = true;
        helpSince_ = t;  // one that fails is tried again a second later
        return true;
    }

    // A random point of the lane that the shooter takes, trying a few when
    // the interface or Miru covers the first; false when none is free.
    bool lanePointThatShoots(engine::Vec2& at) {
        // Each try draws a new point from the seeded generator, so the number of tries is part of
        // what a seed reproduces.
        for (int i = 0; i < kLaneTries; ++i) {
            at = laneScreenPoint();
            if (shooter_ == nullptr || shooter_->PressShoots(at)) return true;
        }
        return false;
    }

    // A random point of the lane: the lane's x maps linearly to the screen's.
    engine::Vec2 laneScreenPoint() {
        // Half the lane's width on each side of its middle, with a fixed width of 7 when there is
        // no shooter.
        const float half = shooter_ ? shooter_->baseWidth / 2 : 3.5f;
        const float x = engine::Random::Range(-half, half);
        const float w = static_cast<float>(engine_.screenWidth());
        const float y = static_cast<float>(engine_.screenHeight()) * kTapHeight;
        float left = 0, right = 0;
        if (shooter_ == nullptr || !shooter_->PointerX({0, y}, left) || !shooter_->PointerX({w, y}, right) ||
            right == left)
            return {w / 2, y};
        // Asks the shooter for the lane's x at both screen edges and inverts the line between
        // them. With left -5, right 5, a width of 1000 and x 2, the point is (2 + 5) / 10 * 1000 =
        // 700. Equal edges would divide by 0, so they give the middle of the screen above.
        return {(x - left) / (right - left) * w, y};
    }

    engine::Engine& engine_;
    engine::PreferenceStore& store_;
    SimReport& report_;
    SimOptions::WhenHungry whenHungry_;
    miru::Shooter* shooter_ = nullptr;
    miru::ResumeProcess* resume_ = nullptr;
    miru::LuckyChance* lucky_ = nullptr;
    miru::RouletteManager* roulette_ = nullptr;
    miru::PlayEvents* events_ = nullptr;
    double tapInterval_;
    double nextTap_ = 0;
    bool holding_ = false;
    // The simulated time at which each screen was first seen open, or last pressed; -1 while it is
    // closed.
    double dailySince_ = -1, elapsedSince_ = -1;
    double helpSince_ = -1;
    // Remembers, until the dialog closes, that the advertisement button was pressed; a dialog that
    // closes without it adds nothing to adsWatched.
    bool adPressed_ = false;
    bool wentHome_ = false;
};

// ---------------------------------------------------------------- items
//
// The autoplayer's item use: it opens the item list (one frame, so the
// slots start), presses the item's slot (another frame) and then the use
// button, or closes the list when the button refuses.

class ItemUser {
public:
    // Works on its own copy of the planned uses. The policy is on only when no use is planned, so
    // the two never compete.
    ItemUser(engine::Engine& engine, const SimOptions& options, SimReport& report)
        : engine_(engine), report_(report), planned_(options.uses), policy_(options.useHeldItems && options.uses.empty()) {
        // startUse looks only at the front, so the list must be in order of time; the stable sort
        // keeps uses of the same second in the order given.
        std::stable_sort(planned_.begin(), planned_.end(),
                         [](const SimOptions::ItemUse& a, const SimOptions::ItemUse& b) { return a.seconds < b.seconds; });
    }

    void find() {
        iu_ = engine_.findComponent<miru::ItemUseManager>(true);
        list_ = engine_.findComponent<miru::CreateSlot>(true);
        items_ = engine_.findComponent<miru::ItemManager>(true);
        pe_ = engine_.findComponent<miru::PlayEvents>(true);
        sc_ = engine_.findComponent<miru::SlotController>(true);
    }

    // True when it acted this frame (the autoplayer then leaves the screen alone).
    bool beforeFrame(double t) {
        // The steps below use these pointers without checking them, so a scene that lacks one of
        // the five gets no item use at all.
        if (!iu_ || !list_ || !items_ || !pe_ || !sc_) return false;
        // One step per frame. The game needs a frame between the steps to react to the last one.
        switch (step_) {
            case Step::Idle: return startUse(t);
            case Step::Opened: return pressSlot();
            case Step::Picked: return pressUse(t);
        }
        return false;
    }

    // Counts the spins an item forced, around one frame.
    void aroundFrame(bool before) {
        if (!sc_) return;
        if (before) {
            // Whether the spins are forced is settled before the frame, as the frame itself may
            // end the effect. The call after it adds the spins made in between.
            spinsBefore_ = sc_->stats.spins;
            // The big-win mode forces its spins too; only an item's count.
            forced_ = sc_->specialReelEffect != miru::SlotController::SpecialReelEffect::NONE && !sc_->isOoAtari &&
                      !bigWin() && iu_ && (sc_->nowItemUsing || iu_->BadgeCount() > 0);
        } else if (forced_) {
            report_.forcedSpins += sc_->stats.spins - spinsBefore_;
        }
    }

    void finish() {
        // Copies running totals out of the component, so it belongs after the last frame and while
        // the scene still exists.
        if (!iu_) return;
        report_.stockAdded = iu_->stats.stockAdded;
        report_.calendarSteps = iu_->stats.calendarSteps;
    }

private:
    enum class Step { Idle, Opened, Picked };
    static constexpr double kPolicyPeriod = 5.0;
    static constexpr double kRetry = 1.0;
    // The policy eats only at this HP or below.
    static constexpr int kFoodHP = 50;

    // Reads sc_ unchecked; callers make sure that it is set.
    bool bigWin() const {
        using State = miru::SlotController::State;
        return sc_->isOoAtari || sc_->state == State::Atari || sc_->state == State::Atari_Wait ||
               sc_->state == State::Atari_Music_Wait;
    }

    // True only while the table is in normal play: time at full speed, shooting allowed, nobody on
    // the way home and the item list closed. Opening the list in another state would cut into what
    // is running.
    bool tableRuns() const {
        return engine_.time().timeScale == 1.0f && miru::Shooter::canShoot && !pe_->nowGoHome &&
               !(pe_->itemListCanvas && pe_->itemListCanvas->activeSelf());
    }

    bool startUse(double t) {
        if (!tableRuns()) return false;
        const miru::Item* item = nullptr;
        if (!planned_.empty()) {
            // Only the front is looked at. A later use waits behind one that is being tried again,
            // even when its own time has come.
            if (t < planned_.front().seconds) return false;
            item = items_->GetItemByCodeName(planned_.front().code);
            if (item == nullptr) {
                // A code the item manager does not know can never be used; dropping it lets the
                // rest of the plan go on.
                planned_.erase(planned_.begin());
                return false;
            }
            // A planned use does not depend on what the player owns: one piece is added when none
            // is held.
            if (items_->GetItemNum(*item) <= 0) items_->AddItemByItem(*item, 1);
            fromPlan_ = true;
        } else if (policy_ && t >= nextPolicy_) {
            // Set before choosing, so a search that finds nothing also waits the full period: a
            // look at 5 s is followed by one at 10 s.
            nextPolicy_ = t + kPolicyPeriod;
            item = choose();
            fromPlan_ = false;
        }
        if (item == nullptr) return false;
        // Kept over the next two frames, in which pressSlot and pressUse work on this same item.
        chosen_ = item;
        pe_->ItemListShow();
        step_ = Step::Opened;
        return true;
    }

    // The policy: the first held item that the button allows and that helps now.
    const miru::Item* choose() const {
        if (sc_->nowItemUsing) return nullptr;
        const miru::Status& st = miru::Status::playing();
        const bool busy = iu_->BadgeCount() > 0;
        for (const miru::Item* item : items_->items) {
            if (items_->GetItemNum(*item) <= 0) continue;
            // Food is skipped above 50 HP and a drink at 100 kick energy or more, so neither is
            // spent while the player has plenty.
            if (item->kindOfItem == miru::Item::KindOfItem::Food && st.HP > kFoodHP) continue;
            if (item->kindOfItem == miru::Item::KindOfItem::Drink && st.kickEnergy >= 100) continue;
            // Asks the game's own rule for the button, so the list is not opened for an item it
            // would refuse at this moment.
            if (miru::ProcessingSlot::UseButtonState(*item, true, bigWin(), busy).allowed) return item;
        }
        return nullptr;
    }

    bool pressSlot() {
        // Finds the slot by the address of its item, so the slots must point at the same objects
        // that items_ hands out.
        for (miru::ProcessingSlot* slot : list_->slots())
            if (slot->myItemData == chosen_) {
                slot->ClickItem();
                step_ = Step::Picked;
                return true;
            }
        close();
        return true;
    }

    bool pressUse(double t) {
        engine::Button* use = iu_->useButton;
        if (use && use->interactable) {
            // Taken before the click, because the handler changes the balance directly; the
            // difference afterwards is what a Gold item paid.
            const int coins = miru::Status::playing().coinCount;
            const bool gold = chosen_->kindOfItem == miru::Item::KindOfItem::Gold;
            use->onClick.Invoke();
            ++report_.itemsUsed;
            if (gold) report_.itemCoins += miru::Status::playing().coinCount - coins;
            if (fromPlan_) planned_.erase(planned_.begin());
            step_ = Step::Idle;
            return true;
        }
        // Refused: a planned use waits and tries again.
        if (fromPlan_ && !planned_.empty()) planned_.front().seconds = t + kRetry;
        // The refused use stays at the front with a new time: refused at 20 s, it is due again at
        // 21 s. A policy use is simply dropped until the next search.
        close();
        return true;
    }

    void close() {
        iu_->OnClickReturnButton();
        step_ = Step::Idle;
    }

    engine::Engine& engine_;
    SimReport& report_;
    std::vector<SimOptions::ItemUse> planned_;
    bool policy_;
    miru::ItemUseManager* iu_ = nullptr;
    miru::CreateSlot* list_ = nullptr;
    miru::ItemManager* items_ = nullptr;
    miru::PlayEvents* pe_ = nullptr;
    miru::SlotController* sc_ = nullptr;
    Step step_ = Step::Idle;
    const miru::Item* chosen_ = nullptr;
    bool fromPlan_ = false;
    // The policy first looks for an item five seconds into the run.
    double nextPolicy_ = kPolicyPeriod;
    int spinsBefore_ = 0;
    bool forced_ = false;
};

bool parseUses(const std::vector<std::string>& values, std::vector<SimOptions::ItemUse>& out, std::ostream& err) {
    for (const std::string& v : values) {
        const size_t at = v.find('@');
        SimOptions::ItemUse use;
        // The value is split at its first @. Without one, both code and seconds stay empty and the
        // check below refuses it.
        use.code = at == std::string::npos ? std::string() : v.substr(0, at);
        const miru::Item* item = use.code.empty() ? nullptr : miru::ItemCatalogue::shared().find(use.code);
        char* end = nullptr;
        const std::string secs = at == std::string::npos ? std::string() : v.substr(at + 1);
        // strtod leaves errno alone on success, so an old ERANGE would otherwise make a good value
        // look bad.
        errno = 0;
        use.seconds = std::strtod(secs.c_str(), &end);
        // strtod also accepts "nan" and "inf", hence isfinite; *end catches text after the number,
        // as in "5s".
        if (item == nullptr || secs.empty() || errno == ERANGE || *end != '\0' || !std::isfinite(use.seconds) ||
            use.seconds < 0) {
            err << "miru-pusher: bad value '" << v << "' for --use (CODE@SECONDS, CODE an item of the catalogue)\n";
            return false;
        }
        out.push_back(use);
    }
    return true;
}

// ---------------------------------------------------------------- end of items

// A run starts as the game does in a new process: the process-wide values
// of an earlier run in this process (the tests make several) are cleared.
void startAfresh() {
    // Belongs before the scene is loaded; later it would wipe values the new run has set.
    miru::Status::resetForTests();
    miru::Shooter::resetForTests();
    miru::LuckyChance::resetForTests();
    miru::ChallengeBallDestroy::resetForTests();
    miru::RokuyoSystem::resetForTests();
    miru::ItemUseManager::resetForTests();
}

// Takes a finite number from 0 to max, both included, and leaves `out` as it was on failure, so a
// default set earlier survives.
bool parseNumber(const std::string& option, const std::string& text, double max, double& out, std::ostream& err) {
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || errno == ERANGE || *end != '\0' || !std::isfinite(v) || v < 0 || v > max) {
        err << "miru-pusher: bad value '" << text << "' for " << option << " (a number from 0 to " << max << ")\n";
        return false;
    }
    out = v;
    return true;
}

bool parseSeed(const std::string& text, uint64_t& out, std::ostream& err) {
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // strtoull accepts a leading minus and wraps: "-1" would become 18446744073709551615. The
    // first character is therefore checked; a number above that value shows as ERANGE.
    if (text.empty() || text[0] == '-' || errno == ERANGE || *end != '\0') {
        err << "miru-pusher: bad value '" << text << "' for --seed (a whole number is needed)\n";
        return false;
    }
    out = v;
    return true;
}

}  // namespace

SimReport runSimulation(engine::Engine& engine, engine::PreferenceStore& store, const SimOptions& options) {
    const auto wallStart = std::chrono::steady_clock::now();
    SimReport report;
    report.seconds = options.seconds;

    startAfresh();
    // Seeded before the scene is built, so draws made while loading repeat with the seed as well.
    engine::Random::InitState(options.seed);
    // The start time is an input like the seed. Without options.now it comes from the machine, and
    // what depends on the date may differ from run to run.
    engine::SimulatedClock clock(options.now ? *options.now : engine::SystemClock().nowLocal());
    engine.device().setClock(clock);
    // The engine now holds the address of a local clock, which must be taken back before this
    // function returns.
    engine.setSteppedClock(&clock);

    if (options.physics) {
        // The world takes its settings when it is made, before the table's.
        if (engine::PhysicsWorld::of(engine))
            throw std::logic_error("runSimulation: physics settings need an engine without a physics world");
        engine.addSubsystem<engine::PhysicsWorld>(*options.physics);
    }
    addTableSubsystems(engine);
    GameContext context;
    context.store = &store;
    context.dataRoot = options.dataRoot;
    registerTableScenes(engine, context);
    // Goes into the store before the scene is loaded, so that the game can pick it up as it would
    // a saved balance.
    if (options.startCoins) store.SetInt(miru::StatusKeys::coinCount, *options.startCoins);
    engine.loadSceneNow(options.highRate ? kGameMainHighScene : kGameMainScene);
    // Counted after loading, when the items of the save are in place, so that these are not taken
    // for gains.
    const int itemsAtStart = itemsHeld();

    AutoPlayer player(engine, store, options, report);
    player.find();
    ItemUser itemUser(engine, options, report);
    itemUser.find();
    engine::PhysicsWorld* world = engine::PhysicsWorld::of(engine);
    // Starts at the largest value so that the first sample replaces it; the same goes for hpMin.
    report.bodiesMin = std::numeric_limits<size_t>::max();
    // Rounds to whole frames: 10 s gives 600 frames, 0.02 s gives 1.
    const auto frames = static_cast<uint64_t>(std::llround(options.seconds / kFrame));
    const auto* slotOfTable = engine.findComponent<miru::SlotController>(true);
    report.hpMin = std::numeric_limits<int>::max();
    std::optional<PileSampler> pile;
    if (options.pileEvery > 0) pile.emplace(engine, options.pileEvery);
    std::optional<TableFill> fill;
    if (options.fillBodies > 0) fill.emplace(engine, options.fillBodies);
    for (uint64_t f = 0; f < frames; ++f) {
        // Multiplied from the frame number and not summed up, so rounding errors do not build up
        // over a long run.
        const double t = static_cast<double>(f) * kFrame;
        if (fill) fill->beforeFrame();
        // One hand on the screen: the player gets a frame only when the item user did nothing in
        // it. A press it still holds is then released on its next turn.
        if (!itemUser.beforeFrame(t)) player.beforeFrame(t);
        itemUser.aroundFrame(true);
        engine.frame(kFrame);
        itemUser.aroundFrame(false);
        // After the first frame: the slot's start clears any promise.
        if (f == 0) {
            forceBonusGames(engine, options.forceRoulette, options.forceLucky);
            // Set once the first frame is over, and before hpMin takes its first sample below.
            if (options.startHP) miru::Status::playing().HP = *options.startHP;
        }
        // Until the physics has made a step, the body count would say nothing of play and could
        // leave a false minimum.
        if (world && engine.time().physicsStepCount > 0) {
            report.bodiesMin = std::min(report.bodiesMin, world->bodyCount());
            report.bodiesMax = std::max(report.bodiesMax, world->bodyCount());
            // The samples carry the time at the end of the frame, while t is its start.
            if (pile) pile->afterFrame(t + kFrame, world->bodyCount());
            if (fill) fill->afterFrame(t + kFrame, world->bodyCount());
        }
        const miru::Status& now = miru::Status::playing();
        report.hpMin = std::min(report.hpMin, now.HP);
        const int rate = slotOfTable && slotOfTable->pts ? slotOfTable->pts->coinRate : 1;
        // A balance equal to the rate counts as without coins too: at a rate of 5, exactly 5 coins
        // are not enough.
        if (now.coinCount <= rate) report.secondsWithoutCoins += kFrame;
        // The way home ends the visit: the report is the table's as it was left.
        if (player.wentHome()) {
            report.wentHome = true;
            // Time really played, counting this frame: leaving in the frame with f = 599 gives 10
            // seconds.
            report.seconds = static_cast<double>(f + 1) * kFrame;
            break;
        }
    }
    // Only a run of no frames still has the starting value; it reports the present HP, and 0
    // bodies below.
    if (report.hpMin == std::numeric_limits<int>::max()) report.hpMin = miru::Status::playing().HP;
    if (report.bodiesMin == std::numeric_limits<size_t>::max()) report.bodiesMin = 0;

    const engine::Time& time = engine.time();
    report.frames = time.frameCount;
    report.physicsSteps = time.physicsStepCount;
    if (const auto* slot = engine.findComponent<miru::SlotController>(true)) {
        report.insert = slot->insert;
        report.benefit = slot->benefit;
        const int rate = slot->pts ? slot->pts->coinRate : 1;
        report.coinRate = rate;
        // insert counts coins, so it is divided by the coins per shot: 500 coins at a rate of 5
        // are 100 shots.
        report.shots = rate > 0 ? slot->insert / rate : 0;
        report.slotSpins = slot->stats.spins;
        report.reaches = slot->stats.reaches;
        report.hitsCoin = slot->stats.hitsBySymbol[miru::SlotController::symbolCoin];
        report.hitsCapsule = slot->stats.hitsBySymbol[miru::SlotController::symbolCapsule];
        report.hitsSeven = slot->stats.hitsBySymbol[miru::SlotController::symbolSeven];
        report.hitsStone = slot->stats.hitsBySymbol[miru::SlotController::symbolStone];
        report.bigWins = slot->stats.bigWins;
        report.bonusCoinsDropped = slot->stats.bonusCoinsDropped;
        report.redBalls = slot->stats.redBalls;
    }
    itemUser.finish();
    if (const auto* roulette = engine.findComponent<miru::RouletteManager>(true)) {
        report.roulettes = roulette->stats.roulettes;
        report.rouletteCoins = roulette->stats.coins;
    }
    if (const auto* lucky = engine.findComponent<miru::LuckyChance>(true)) {
        report.luckyChances = lucky->stats.modes;
        report.luckyAwards = lucky->stats.awards;
    }
    std::vector<miru::CandyDestroer*> collectors;
    if (engine.activeScene()) engine.activeScene()->findComponents(collectors, true);
    for (const miru::CandyDestroer* cd : collectors) {
        const auto& c = cd->collected();
        report.collected.push_back({cd->gameObject().name(), c.coins, c.capsules, c.stones, c.redBalls,
                                    c.challengeBalls, c.coinsPaid});
    }
    // Sorted by name so that the report does not depend on the order in which the scene lists its
    // objects.
    std::sort(report.collected.begin(), report.collected.end(),
              [](const SimReport::Collector& a, const SimReport::Collector& b) { return a.name < b.name; });
    const miru::Status& status = miru::Status::playing();
    report.coinCount = status.coinCount;
    report.stoneCount = status.stoneCount;
    // A net figure: items used up during the run lower it, and it can be negative.
    report.itemsGained = itemsHeld() - itemsAtStart;
    if (pile) report.pile = pile->result();
    if (fill) report.fill = fill->result();

    // The clock goes with this call; the engine returns to the machine's.
    static engine::SystemClock machineClock;
    // The simulated clock dies with this call, so the engine and the device must let go of it
    // here. The machine's clock is static because the device keeps using it afterwards.
    engine.setSteppedClock(nullptr);
    engine.device().setClock(machineClock);
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return report;
}

// The keys come out in the order they are set. summarizeRuns reads several of them by name and
// takes a missing one as 0, so a rename has to be made there too.
std::string simReportJson(const SimReport& r) {
    nlohmann::ordered_json j;
    j["seconds"] = r.seconds;
    j["frames"] = r.frames;
    j["physicsSteps"] = r.physicsSteps;
    j["shots"] = r.shots;
    j["insert"] = r.insert;
    j["benefit"] = r.benefit;
    j["coinCount"] = r.coinCount;
    j["coinRate"] = r.coinRate;
    j["stoneCount"] = r.stoneCount;
    j["bodiesMin"] = r.bodiesMin;
    j["bodiesMax"] = r.bodiesMax;
    j["itemsGained"] = r.itemsGained;
    j["dailyBonusDay"] = r.dailyBonusDay;
    j["elapsedBonusCoins"] = r.elapsedBonusCoins;
    j["slotSpins"] = r.slotSpins;
    j["reaches"] = r.reaches;
    j["hitsBySymbol"] = {{"coin", r.hitsCoin}, {"capsule", r.hitsCapsule}, {"seven", r.hitsSeven}, {"stone", r.hitsStone}};
    j["bigWins"] = r.bigWins;
    j["bonusCoinsDropped"] = r.bonusCoinsDropped;
    j["redBalls"] = r.redBalls;
    j["itemsUsed"] = r.itemsUsed;
    j["forcedSpins"] = r.forcedSpins;
    j["stockAdded"] = r.stockAdded;
    j["calendarSteps"] = r.calendarSteps;
    j["itemCoins"] = r.itemCoins;
    j["hpMin"] = r.hpMin;
    j["helpDialogs"] = r.helpDialogs;
    j["adsWatched"] = r.adsWatched;
    j["secondsWithoutCoins"] = r.secondsWithoutCoins;
    j["wentHome"] = r.wentHome;
    j["roulettes"] = r.roulettes;
    j["rouletteCoins"] = r.rouletteCoins;
    j["luckyChances"] = r.luckyChances;
    j["luckyAwards"] = r.luckyAwards;
    // Made an object from the start, so that a table without collectors prints {} and not null.
    nlohmann::ordered_json collected = nlohmann::ordered_json::object();
    for (const SimReport::Collector& c : r.collected)
        collected[c.name] = {{"coins", c.coins},         {"capsules", c.capsules},
                             {"stones", c.stones},       {"redBalls", c.redBalls},
                             {"challengeBalls", c.challengeBalls}, {"coinsPaid", c.coinsPaid}};
    j["collected"] = collected;
    // Null unless the run was asked for the sampling, so the key is then left out altogether.
    if (!r.pile.is_null()) j["pile"] = r.pile;
    if (!r.fill.is_null()) j["fill"] = r.fill;
    // Real time spent, which differs between two runs of the same seed; leave it out when
    // comparing reports.
    j["wallSeconds"] = r.wallSeconds;
    j["save"] = r.save;
    // Without indentation the report is a single line.
    return j.dump();
}

int runSim(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err) {
    // A range of seeds takes its own path before the other options are read. Its children come
    // back here without --seeds and play one run each.
    if (cl.has("--seeds")) return runSimBalance(cl, out, err);
    SimOptions options;
    if (cl.has("--table")) {
        const std::string table = cl.get("--table");
        if (table != "normal" && table != "high") {
            err << "miru-pusher: bad value '" << table << "' for --table (normal or high)\n";
            return 2;
        }
        options.highRate = table == "high";
    }
    if (cl.has("--seconds") && !parseNumber("--seconds", cl.get("--seconds"), kMaxSeconds, options.seconds, err))
        return 2;
    if (cl.has("--seed") && !parseSeed(cl.get("--seed"), options.seed, err)) return 2;
    if (cl.has("--taps-per-second") &&
        !parseNumber("--taps-per-second", cl.get("--taps-per-second"), kMaxTapsPerSecond, options.tapsPerSecond, err))
        return 2;
    if (cl.has("--coins")) {
        double coins = 0;
        if (!parseNumber("--coins", cl.get("--coins"), std::numeric_limits<int>::max(), coins, err)) return 2;
        // The fraction is cut off: 12.7 starts with 12 coins. The limit given to parseNumber keeps
        // the value within an int.
        options.startCoins = static_cast<int>(coins);
    }
    if (cl.has("--now")) {
        engine::DateTime now;
        if (!engine::DateTime::parseIsoLocal(cl.get("--now"), now)) {
            err << "miru-pusher: bad value '" << cl.get("--now")
                << "' for --now (a local time, YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS])\n";
            return 2;
        }
        options.now = now;
    }
    try {
        // Looking up an item reads the catalogue, which can throw DataError. Such a failure
        // returns 1, while a bad value on the command line returns 2.
        if (!parseUses(cl.getAll("--use"), options.uses, err)) return 2;
    } catch (const engine::DataError& e) {
        err << "miru-pusher: " << e.what() << "\n";
        return 1;
    }

    if (cl.has("--when-hungry")) {
        const std::string policy = cl.get("--when-hungry");
        if (policy == "ad") {
            options.whenHungry = SimOptions::WhenHungry::Ad;
        } else if (policy == "home") {
            options.whenHungry = SimOptions::WhenHungry::Home;
        } else if (policy == "wait") {
            options.whenHungry = SimOptions::WhenHungry::Wait;
        } else {
            err << "miru-pusher: bad value '" << policy << "' for --when-hungry (ad, home or wait)\n";
            return 2;
        }
    }
    if (cl.has("--pile") && (!parseNumber("--pile", cl.get("--pile"), kMaxSeconds, options.pileEvery, err) ||
                             options.pileEvery <= 0)) {
        // parseNumber accepts 0, but a sampling period of 0 would mean no sampling, so it is
        // refused here.
        if (options.pileEvery <= 0) err << "miru-pusher: --pile takes a number of seconds above 0\n";
        return 2;
    }
    if (cl.has("--fill")) {
        double bodies = 0;
        if (!parseNumber("--fill", cl.get("--fill"), kMaxFillBodies, bodies, err)) return 2;
        // A fraction is refused here and not cut off: 12.5 is an error.
        if (bodies != std::floor(bodies)) {
            err << "miru-pusher: --fill takes a whole number of bodies\n";
            return 2;
        }
        options.fillBodies = static_cast<size_t>(bodies);
    }
    options.forceRoulette = cl.has("--force-roulette");
    options.forceLucky = cl.has("--force-lucky");
    if (cl.has("--plain-physics") && cl.has("--reference-physics")) {
        err << "miru-pusher: --plain-physics and --reference-physics are two different worlds; give one\n";
        return 2;
    }
    if (cl.has("--plain-physics")) options.physics = engine::plainBulletSettings();
    if (cl.has("--reference-physics")) options.physics = engine::referencePhysicsSettings();
    for (const std::string& part : cl.getAll("--plain-physics-part")) {
        // The parts change the world chosen above, or the default settings when neither was named,
        // so this loop must come after that choice.
        if (!options.physics) options.physics.emplace();
        if (part == "rest") {
            options.physics->restTime = 0;
        } else if (part == "pairs") {
            options.physics->coinPairContacts = false;
        } else if (part == "boxes") {
            options.physics->coinBoxContacts = false;
        } else if (part == "rims") {
            options.physics->coinRimContacts = false;
        } else {
            err << "miru-pusher: bad value '" << part << "' for --plain-physics-part (rest, pairs, boxes or rims)\n";
            return 2;
        }
    }

    GameApp game;
    // Opened only when the options have passed, so a mistake on the command line does not touch
    // the save.
    if (!game.openSave({cl.get("--save-dir"), cl.has("--discard-bad-save")}, err)) return 1;
    SimReport report;
    try {
        report = runSimulation(game.engine(), game.store(), options);
    } catch (const engine::DataError& e) {
        err << "miru-pusher: " << e.what() << "\n";
        return 1;
    }
    report.save = game.savePath().string();
    // Saved before anything is printed: when saving fails, stdout stays empty and no report claims
    // a result that the save does not hold.
    engine::StoreResult saved = game.store().Save();
    if (!saved.ok()) {
        err << "miru-pusher: could not save: " << saved.message << "\n";
        return 1;
    }
    out << simReportJson(report) << "\n";
    return 0;
}

}  // namespace app
