#pragma once
// `miru-pusher sim`: plays a table headlessly. An autoplayer taps random
// positions of the shooting lane (2 taps a second unless told otherwise) and
// closes each welcome screen a second after it opens, as a player would; a
// tap lands only where the lane takes it (nothing of the interface or Miru
// above it), and the help dialog is handled by SimOptions::whenHungry; in
// the bonus games it drops the lucky chance's balls and kicks the roulette
// when it can;
// frames are stepped at 60 per simulated second as fast as the machine
// allows, and one JSON object reports what happened. The same seed and
// options give the same report, apart from the wall-clock time it took.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/DateTime.h"
#include "platform/physics/PhysicsSettings.h"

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
    /// Coins the player holds when the table opens (a stocked player); none:
    /// whatever the save holds.
    std::optional<int> startCoins;
    /// The device clock at the start, local time; none: the machine's clock now.
    std::optional<engine::DateTime> now;
    /// The data folder; empty: engine::DataLoader::findRoot().
    std::filesystem::path dataRoot;

    // --- items
    /// `--use CODE@SECONDS`: at that moment the autoplayer gives the player one
    /// of the item if none is held, opens the item list and uses it; a use the
    /// list refuses is tried again every second until it goes through.
    struct ItemUse {
        std::string code;
        double seconds = 0;
    };
    std::vector<ItemUse> uses;
    /// Without `uses`, the autoplayer uses what it holds (see heldItemPolicy).
    bool useHeldItems = true;
    /// The next spin is three sevens and its big win ends in a sure roulette.
    bool forceRoulette = false;
    /// The gauge is filled at the start, so the lucky chance opens once the slot rests.
    bool forceLucky = false;

    /// What the autoplayer does when Miru's HP runs out and the help dialog
    /// opens (`--when-hungry`), a second after it opened: Ad presses the
    /// dialog's advertisement button and lets the advertisement run to its
    /// end; Home presses the way home, and the run ends there; Wait leaves
    /// the dialog open (the table stays paused).
    enum class WhenHungry { Ad, Home, Wait };
    WhenHungry whenHungry = WhenHungry::Ad;
    /// Miru's HP once the table has started; none: what the table gives her.
    std::optional<int> startHP;
    /// The settings of the table's physics world; none: the defaults.
    /// `--reference-physics` gives engine::referencePhysicsSettings, against
    /// which a change to the physics is checked; `--plain-physics`
    /// engine::plainBulletSettings (Bullet's own contacts, no resting coins);
    /// `--plain-physics-part` turns off one part of the defaults alone.
    std::optional<engine::PhysicsSettings> physics;
    /// `--pile S`: every S seconds the report's "pile" counts where the pieces
    /// lie (app/SimPile.h); 0: no census.
    double pileEvery = 0;
    /// `--fill N`: the table is held at N bodies or more by free coins
    /// (app/SimFill.h); 0: no fill.
    size_t fillBodies = 0;
};

/// The autoplayer's use of the items it holds when no `--use` is given:
/// every 5 s of play, while the table runs and no item effect does, it uses
/// the first held item of the list (in catalogue order) that the use button
/// allows, skipping food while Miru's HP is above 50 and drinks while her
/// kick energy is full.
inline constexpr const char* heldItemPolicy =
    "every 5 s: the first held item the use button allows; food only at HP 50 or less, drinks only below full "
    "kick energy";

struct SimReport {
    std::string save;  ///< the save file played on
    double seconds = 0;
    uint64_t frames = 0;
    uint64_t physicsSteps = 0;
    int shots = 0;
    int insert = 0;   ///< coins put into the table
    int benefit = 0;  ///< coins won on it
    int coinCount = 0;
    int coinRate = 1;  ///< the table's coins a shot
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
    // Items.
    int itemsUsed = 0;
    /// Spins whose result an item forced.
    int forcedSpins = 0;
    /// Slot stock added by items.
    int stockAdded = 0;
    /// Calendar pages turned by items.
    int calendarSteps = 0;
    /// Coins from sold gold items.
    int itemCoins = 0;
    // Miru and the help dialog.
    int hpMin = 0;
    int helpDialogs = 0;
    /// Advertisements that ran to their end from the help dialog.
    int adsWatched = 0;
    /// Simulated seconds in which the player could not shoot for want of coins
    /// (no more than the coin rate held).
    double secondsWithoutCoins = 0;
    /// The run ended early on the way home (`--when-hungry home`), at `seconds`.
    bool wentHome = false;
    // The bonus games.
    int roulettes = 0;
    int rouletteCoins = 0;
    int luckyChances = 0;
    int luckyAwards = 0;
    /// Per collector (front drop, slot pocket, each gutter, offering box),
    /// by object name: the bodies it took by kind and the coins it paid.
    struct Collector {
        std::string name;
        int coins = 0, capsules = 0, stones = 0, redBalls = 0, challengeBalls = 0, coinsPaid = 0;
    };
    std::vector<Collector> collected;
    /// The census of `--pile`, empty without it.
    nlohmann::ordered_json pile;
    /// What `--fill` added, null without it.
    nlohmann::ordered_json fill;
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
