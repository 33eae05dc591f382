#pragma once
// `miru-pusher sim`: plays a table headlessly. An autoplayer taps random
// positions of the shooting lane (2 taps a second unless told otherwise) and
// closes each welcome screen a second after it opens, as a player would;
// frames are stepped at 60 per simulated second as fast as the machine
// allows, and one JSON object reports what happened. The same seed and
// options give the same report, apart from the wall-clock time it took.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"

namespace engine {
class Engine;
class PreferenceStore;
}  // namespace engine

namespace app {

struct SimOptions {
    bool highRate = false;  ///< "GameMainHigh" instead of "GameMain"
    double seconds = 60;
    uint64_t seed = 0;
    double tapsPerSecond = 2;
    /// The device clock at the start, local time; none: the machine's clock now.
    std::optional<engine::DateTime> now;
    /// The data folder; empty: engine::DataLoader::findRoot().
    std::filesystem::path dataRoot;
};

struct SimReport {
    double seconds = 0;
    uint64_t frames = 0;
    uint64_t physicsSteps = 0;
    int shots = 0;
    int insert = 0;   ///< coins put into the table
    int benefit = 0;  ///< coins won on it
    int coinCount = 0;
    int stoneCount = 0;
    /// Bodies in the physics world, from the first physics step on.
    size_t bodiesMin = 0;
    size_t bodiesMax = 0;
    /// Items held at the end minus items held at the start.
    int itemsGained = 0;
    /// The login day granted by the daily bonus; 0 when none was.
    int dailyBonusDay = 0;
    int elapsedBonusCoins = 0;
    // The slot.
    int slotSpins = 0;
    int reaches = 0;
    int hitsCoin = 0, hitsCapsule = 0, hitsSeven = 0, hitsStone = 0;
    int bigWins = 0;
    int bonusCoinsDropped = 0;
    int redBalls = 0;
    /// Per collector (front drop, slot pocket, each gutter, offering box),
    /// by object name: the bodies it took by kind and the coins it paid.
    struct Collector {
        std::string name;
        int coins = 0, capsules = 0, stones = 0, redBalls = 0, challengeBalls = 0, coinsPaid = 0;
    };
    std::vector<Collector> collected;
    double wallSeconds = 0;
};

/// Plays the table in `engine` (fresh, without scenes; it gets the table's
/// subsystems) with `store` as the save, starting as a new process would.
/// Throws an engine::DataError when a data table is not well formed.
SimReport runSimulation(engine::Engine& engine, engine::PreferenceStore& store, const SimOptions& options);

/// The report as one JSON object, fields in the order of SimReport.
std::string simReportJson(const SimReport& report);

// The command itself, runSim (declared with the other commands in
// Commands.h): the options, the save (--save-dir, else the usual place), the
// run, the report on its output and the save flushed.

}  // namespace app
