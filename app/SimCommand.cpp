#include "app/SimCommand.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/GameApp.h"
#include "app/TableScenes.h"
#include "bonus/CandyDestroer.h"
#include "bonus/LuckyChance.h"
#include "calendar/RokuyoSystem.h"
#include "continuity/ContinuityBuilder.h"
#include "continuity/ResumeProcess.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/data/DataError.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "player/Status.h"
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

int itemsHeld() {
    int n = 0;
    for (const auto& [code, count] : miru::Status::playing().itemNum) n += count;
    return n;
}

// The number at the end of a text ("×12" gives 12), 0 when there is none.
int trailingNumber(const std::string& s) {
    size_t end = s.size(), begin = end;
    while (begin > 0 && s[begin - 1] >= '0' && s[begin - 1] <= '9') --begin;
    return begin == end ? 0 : std::atoi(s.c_str() + begin);
}

// Plays as a player would: taps the lane at a steady rate, one frame down
// and one frame up, and closes the welcome screens once it has read them.
class AutoPlayer {
public:
    AutoPlayer(engine::Engine& engine, engine::PreferenceStore& store, double tapsPerSecond, SimReport& report)
        : engine_(engine), store_(store), report_(report),
          tapInterval_(tapsPerSecond > 0 ? 1.0 / tapsPerSecond : std::numeric_limits<double>::infinity()) {}

    void find() {
        shooter_ = engine_.findComponent<miru::Shooter>();
        resume_ = engine_.findComponent<miru::ResumeProcess>(true);
    }

    // Feeds the input of the next frame; `t` is the simulated time it starts at.
    void beforeFrame(double t) {
        engine::Input& in = engine_.input();
        if (holding_) {
            in.pointerRelease();
            holding_ = false;
            return;
        }
        if (resume_ && closeWhenRead(resume_->dailyBonusCanvas, dailySince_, t, true)) return;
        if (resume_ && closeWhenRead(resume_->elapsedTimeBonusCanvas, elapsedSince_, t, false)) return;
        if (t + 1e-9 >= nextTap_) {
            nextTap_ += tapInterval_;
            press(laneScreenPoint());
        }
    }

private:
    void press(engine::Vec2 at) {
        engine_.input().pointerPress(at);
        holding_ = true;
    }

    // True when it pressed the screen's close button this frame.
    bool closeWhenRead(engine::GameObject* screen, double& since, double t, bool daily) {
        if (screen == nullptr || !screen->activeInHierarchy()) {
            since = -1;
            return false;
        }
        if (since < 0) {
            since = t;
            if (daily) {
                report_.dailyBonusDay = store_.GetInt(miru::BonusKeys::loginCount, 0);
            } else if (resume_->addCoinText) {
                report_.elapsedBonusCoins += trailingNumber(resume_->addCoinText->text());
            }
            return false;
        }
        if (t - since < kReadingSeconds) return false;
        engine::GameObject* close = screen->find(std::string("Panel/") + miru::ContinuityBuilder::closeButtonName);
        auto* rect = close ? close->getComponent<engine::UIRect>() : nullptr;
        if (rect == nullptr) return false;
        press(rect->screenPosition());
        since = t;  // pressed: give it a second again should it stay open
        return true;
    }

    // A random point of the lane: the lane's x maps linearly to the screen's.
    engine::Vec2 laneScreenPoint() {
        const float half = shooter_ ? shooter_->baseWidth / 2 : 3.5f;
        const float x = engine::Random::Range(-half, half);
        const float w = static_cast<float>(engine_.screenWidth());
        const float y = static_cast<float>(engine_.screenHeight()) * kTapHeight;
        float left = 0, right = 0;
        if (shooter_ == nullptr || !shooter_->PointerX({0, y}, left) || !shooter_->PointerX({w, y}, right) ||
            right == left)
            return {w / 2, y};
        return {(x - left) / (right - left) * w, y};
    }

    engine::Engine& engine_;
    engine::PreferenceStore& store_;
    SimReport& report_;
    miru::Shooter* shooter_ = nullptr;
    miru::ResumeProcess* resume_ = nullptr;
    double tapInterval_;
    double nextTap_ = 0;
    bool holding_ = false;
    double dailySince_ = -1, elapsedSince_ = -1;
};

// A run starts as the game does in a new process: the process-wide values
// of an earlier run in this process (the tests make several) are cleared.
void startAfresh() {
    miru::Status::resetForTests();
    miru::Shooter::resetForTests();
    miru::LuckyChance::resetForTests();
    miru::RokuyoSystem::resetForTests();
}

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
    engine::Random::InitState(options.seed);
    engine::SimulatedClock clock(options.now ? *options.now : engine::SystemClock().nowLocal());
    engine.device().setClock(clock);
    engine.setSteppedClock(&clock);

    addTableSubsystems(engine);
    GameContext context;
    context.store = &store;
    context.dataRoot = options.dataRoot;
    registerTableScenes(engine, context);
    engine.loadSceneNow(options.highRate ? kGameMainHighScene : kGameMainScene);
    const int itemsAtStart = itemsHeld();

    AutoPlayer player(engine, store, options.tapsPerSecond, report);
    player.find();
    engine::PhysicsWorld* world = engine::PhysicsWorld::of(engine);
    report.bodiesMin = std::numeric_limits<size_t>::max();
    const auto frames = static_cast<uint64_t>(std::llround(options.seconds / kFrame));
    for (uint64_t f = 0; f < frames; ++f) {
        player.beforeFrame(static_cast<double>(f) * kFrame);
        engine.frame(kFrame);
        if (world && engine.time().physicsStepCount > 0) {
            report.bodiesMin = std::min(report.bodiesMin, world->bodyCount());
            report.bodiesMax = std::max(report.bodiesMax, world->bodyCount());
        }
    }
    if (report.bodiesMin == std::numeric_limits<size_t>::max()) report.bodiesMin = 0;

    const engine::Time& time = engine.time();
    report.frames = time.frameCount;
    report.physicsSteps = time.physicsStepCount;
    if (const auto* slot = engine.findComponent<miru::SlotController>(true)) {
        report.insert = slot->insert;
        report.benefit = slot->benefit;
        const int rate = slot->pts ? slot->pts->coinRate : 1;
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
    std::vector<miru::CandyDestroer*> collectors;
    if (engine.activeScene()) engine.activeScene()->findComponents(collectors, true);
    for (const miru::CandyDestroer* cd : collectors) {
        const auto& c = cd->collected();
        report.collected.push_back({cd->gameObject().name(), c.coins, c.capsules, c.stones, c.redBalls,
                                    c.challengeBalls, c.coinsPaid});
    }
    std::sort(report.collected.begin(), report.collected.end(),
              [](const SimReport::Collector& a, const SimReport::Collector& b) { return a.name < b.name; });
    const miru::Status& status = miru::Status::playing();
    report.coinCount = status.coinCount;
    report.stoneCount = status.stoneCount;
    report.itemsGained = itemsHeld() - itemsAtStart;

    // The clock goes with this call; the engine returns to the machine's.
    static engine::SystemClock machineClock;
    engine.setSteppedClock(nullptr);
    engine.device().setClock(machineClock);
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return report;
}

std::string simReportJson(const SimReport& r) {
    nlohmann::ordered_json j;
    j["seconds"] = r.seconds;
    j["frames"] = r.frames;
    j["physicsSteps"] = r.physicsSteps;
    j["shots"] = r.shots;
    j["insert"] = r.insert;
    j["benefit"] = r.benefit;
    j["coinCount"] = r.coinCount;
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
    nlohmann::ordered_json collected = nlohmann::ordered_json::object();
    for (const SimReport::Collector& c : r.collected)
        collected[c.name] = {{"coins", c.coins},         {"capsules", c.capsules},
                             {"stones", c.stones},       {"redBalls", c.redBalls},
                             {"challengeBalls", c.challengeBalls}, {"coinsPaid", c.coinsPaid}};
    j["collected"] = collected;
    j["wallSeconds"] = r.wallSeconds;
    return j.dump();
}

int runSim(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err) {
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
    if (cl.has("--now")) {
        engine::DateTime now;
        if (!engine::DateTime::parseIsoLocal(cl.get("--now"), now)) {
            err << "miru-pusher: bad value '" << cl.get("--now")
                << "' for --now (a local time, YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS])\n";
            return 2;
        }
        options.now = now;
    }

    GameApp game;
    if (!game.openSave({cl.get("--save-dir"), cl.has("--discard-bad-save")}, err)) return 1;
    SimReport report;
    try {
        report = runSimulation(game.engine(), game.store(), options);
    } catch (const engine::DataError& e) {
        err << "miru-pusher: " << e.what() << "\n";
        return 1;
    }
    engine::StoreResult saved = game.store().Save();
    if (!saved.ok()) {
        err << "miru-pusher: could not save: " << saved.message << "\n";
        return 1;
    }
    out << simReportJson(report) << "\n";
    return 0;
}

}  // namespace app
