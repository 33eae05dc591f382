#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/SimCommand.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "tests/table/TableTestScene.h"

namespace {

// One seeded run on a fresh engine and an empty save.
app::SimReport simulate(const app::SimOptions& options) {
    table_test::ProcessState state;
    engine::PreferenceStore store;
    store.openInMemory();
    auto engine = std::make_unique<engine::Engine>();
    return app::runSimulation(*engine, store, options);
}

app::SimOptions minute(bool highRate, uint64_t seed) {
    app::SimOptions o;
    o.highRate = highRate;
    o.seconds = 60;
    o.seed = seed;
    o.now = engine::DateTime::fromCivil(2026, 4, 1, 12, 0, 0);
    return o;
}

// Everything but the wall-clock time.
std::string withoutWallTime(app::SimReport r) {
    r.wallSeconds = 0;
    return app::simReportJson(r);
}

TEST(TableSim, ASeededMinuteGivesTheSameReportTwice) {
    for (bool high : {false, true}) {
        SCOPED_TRACE(high ? "high" : "normal");
        const app::SimReport a = simulate(minute(high, 7));
        const app::SimReport b = simulate(minute(high, 7));
        EXPECT_EQ(withoutWallTime(a), withoutWallTime(b));
        EXPECT_EQ(a.frames, 3600u);
        EXPECT_GT(a.shots, 10);
    }
}

TEST(TableSim, AnotherSeedPlaysAnotherGame) {
    EXPECT_NE(withoutWallTime(simulate(minute(false, 7))), withoutWallTime(simulate(minute(false, 8))));
}

TEST(TableSim, EveryCoinIsAccountedFor) {
    // A new player: 100 coins, then day 1 of the login bonus (30 coins). No
    // time away, and the purse refills only below 30 coins.
    app::SimReport r = simulate(minute(false, 11));
    EXPECT_EQ(r.dailyBonusDay, 1);
    EXPECT_EQ(r.elapsedBonusCoins, 0);
    EXPECT_EQ(r.insert, r.shots);
    ASSERT_GT(r.coinCount, 30) << "no refill in this run";
    EXPECT_EQ(r.coinCount, 100 + 30 - r.insert + r.benefit + r.itemCoins);
    EXPECT_GE(r.bodiesMax, r.bodiesMin);
}

TEST(TableSim, CoinsInTheSlotPocketSpinTheSlotOnTheTable) {
    // Two minutes on the normal table: the slot pocket on the plate starts
    // spins, the reels stop and pay, and every hit is one of the reaches.
    app::SimOptions o = minute(false, 3);
    o.seconds = 120;
    app::SimReport r = simulate(o);
    EXPECT_GT(r.slotSpins, 0);
    EXPECT_LE(r.reaches, r.slotSpins);
    EXPECT_LE(r.hitsCoin + r.hitsCapsule + r.hitsSeven + r.hitsStone, r.reaches);
    EXPECT_EQ(r.bigWins, r.hitsSeven);
    if (r.hitsCoin > 0) {
        EXPECT_GT(r.bonusCoinsDropped, 0);
    }
}

// The report names each collector with what it took and paid; together
// they paid every coin won off the table.
TEST(TableSim, TheReportCountsWhatEachCollectorTook) {
    const app::SimReport r = simulate(minute(false, 11));
    std::vector<std::string> names;
    int paid = 0, coins = 0;
    for (const auto& c : r.collected) {
        names.push_back(c.name);
        paid += c.coinsPaid;
        coins += c.coins;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Floor", "FrontDrop", "LeftGutter", "RightGutter", "Saisenbako",
                                               "SlotPocket"}));
    EXPECT_GT(coins, 0);
    EXPECT_LE(paid, r.benefit) << "the slot's own payouts come on top";
    const std::string json = app::simReportJson(r);
    EXPECT_NE(json.find(R"("collected":{"Floor":{"coins":)"), std::string::npos) << json;
}

// `--pile`: every piece on the table is counted once, in one region and as
// one kind, at each sample and at the moment of the most bodies.
TEST(TableSim, ThePileCensusCountsEveryPieceOnce) {
    app::SimOptions o = minute(false, 11);
    o.seconds = 18;
    o.pileEvery = 5;
    const app::SimReport r = simulate(o);
    ASSERT_TRUE(r.pile.contains("samples"));
    const auto& samples = r.pile["samples"];
    ASSERT_EQ(samples.size(), 4u) << "at the first frame, then every 5 s";
    auto sum = [](const nlohmann::ordered_json& counts) {
        int n = 0;
        for (const auto& [name, count] : counts.items()) n += count.get<int>();
        return n;
    };
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.dump());
        EXPECT_EQ(sum(sample["regions"]), sum(sample["kinds"]));
        EXPECT_EQ(sum(sample["fieldBands"]), sample["regions"].value("field", 0));
        EXPECT_EQ(sum(sample["fieldLayers"]), sample["regions"].value("field", 0));
        EXPECT_TRUE(sample["coinsTaken"].contains("FrontDrop"));
    }
    // The fresh table: thirty coins and a new player's two capsules, all on the field.
    EXPECT_EQ(samples[0]["kinds"].value("Capsule", 0), 2);
    EXPECT_EQ(sum(samples[0]["kinds"]), 32);
    EXPECT_EQ(samples[0]["regions"].value("field", 0), 32);
    EXPECT_EQ(r.pile["atMostBodies"]["bodies"].get<size_t>(), r.bodiesMax);
    // Without the option the report has no census.
    app::SimOptions plain = o;
    plain.pileEvery = 0;
    plain.seconds = 1;
    EXPECT_EQ(app::simReportJson(simulate(plain)).find("\"pile\""), std::string::npos);
}

// `--fill`: free coins hold the table at the fill; they are no shots and
// nothing pays for them, so the purse still adds up and the collectors took
// no more coins than came onto the table.
TEST(TableSim, TheFillHoldsTheTableWithCoinsThatNobodyPaysFor) {
    constexpr size_t kFill = 150;
    app::SimOptions o = minute(false, 11);
    o.seconds = 20;
    o.pileEvery = 1;
    o.fillBodies = kFill;
    const app::SimReport r = simulate(o);

    std::vector<size_t> held;
    for (const auto& sample : r.pile["samples"])
        if (sample["t"].get<double>() >= 3) held.push_back(sample["bodies"].get<size_t>());
    ASSERT_FALSE(held.empty());
    std::sort(held.begin(), held.end());
    EXPECT_GE(held[held.size() / 2], kFill);
    EXPECT_GE(held.front(), kFill * 95 / 100) << "a frame that loses more than it can add is made up soon after";
    EXPECT_LE(r.bodiesMax, kFill + 20) << "a frame's few free coins beyond the fill, and shots and bonus coins on top";

    const auto& fill = r.fill;
    int freeTaken = 0;
    for (const auto& [name, n] : fill["coinsTaken"].items()) freeTaken += n.get<int>();
    EXPECT_GT(freeTaken, 100) << "the fill is crowded enough to spill";
    EXPECT_GE(fill["coinsAdded"].get<int>(), freeTaken + 100);
    EXPECT_EQ(fill["stretches"].size(), 1u);

    EXPECT_EQ(r.insert, r.shots);
    int coins = 0;
    for (const auto& c : r.collected) coins += c.coins;
    EXPECT_LE(coins, 30 + r.shots + r.bonusCoinsDropped) << "free coins counted as coins";
    ASSERT_GT(r.coinCount, 30) << "no refill in this run";
    EXPECT_EQ(r.coinCount, 100 + 30 - r.insert + r.benefit + r.itemCoins);
}

TEST(TableSim, NoTapsNoShots) {
    app::SimOptions o = minute(false, 3);
    o.tapsPerSecond = 0;
    o.seconds = 10;
    app::SimReport r = simulate(o);
    EXPECT_EQ(r.shots, 0);
    EXPECT_EQ(r.frames, 600u);
    // The fresh table stays whole under the plate's strokes and pays nothing.
    EXPECT_GE(r.bodiesMin, 36u) << "the plate, the push bar, two rails, 30 coins and 2 capsules";
    EXPECT_EQ(r.bodiesMax, r.bodiesMin) << "a piece left the table";
    EXPECT_EQ(r.benefit, 0);
}

// `--reference-physics` and `--plain-physics` play the real table in a
// world that rests no coin, with their contacts; by default coins rest on it.
TEST(TableSim, ThePhysicsSwitchesPlayTheRealTable) {
    struct Case {
        const char* name;
        std::optional<engine::PhysicsSettings> physics;
        bool ownPairs, ownRims, rests;
    };
    const Case cases[] = {
        {"defaults", std::nullopt, true, true, true},
        {"reference", engine::referencePhysicsSettings(), true, false, false},
        {"plain", engine::plainBulletSettings(), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table_test::ProcessState state;
        engine::PreferenceStore store;
        store.openInMemory();
        auto engine = std::make_unique<engine::Engine>();
        app::SimOptions o = minute(false, 5);
        o.seconds = 20;
        o.physics = c.physics;
        const app::SimReport r = app::runSimulation(*engine, store, o);
        const engine::PhysicsWorld* world = engine::PhysicsWorld::of(*engine);
        ASSERT_NE(world, nullptr);
        EXPECT_GT(r.shots, 5);
        EXPECT_EQ(world->settings().coinPairContacts, c.ownPairs);
        EXPECT_EQ(world->settings().coinRimContacts, c.ownRims);
        EXPECT_EQ(world->restingCount() > 0, c.rests);
    }
}

// --- items in the autoplayer's play

// A run on a save that holds `items` (code, count).
app::SimReport simulateHolding(const app::SimOptions& options, std::vector<std::pair<const char*, int>> items) {
    table_test::ProcessState state;
    engine::PreferenceStore store;
    store.openInMemory();
    // A player who has played before, so that the save is read.
    store.SetInt("coinCount", 100);
    for (const auto& [code, n] : items) store.SetInt(code, n);
    auto engine = std::make_unique<engine::Engine>();
    return app::runSimulation(*engine, store, options);
}

// --- a hungry Miru and the help dialog

TEST(TableSim, TheHelpDialogIsHandledByTheStatedPolicy) {
    using When = app::SimOptions::WhenHungry;
    struct Case {
        const char* name;
        When when;
        bool fedAgain, wentHome;
    };
    const Case cases[] = {
        {"ad", When::Ad, true, false},
        {"home", When::Home, false, true},
        // The taps land only where the lane takes them: none of them may
        // press the dialog's advertisement button by chance.
        {"wait", When::Wait, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::SimOptions o = minute(false, 5);
        o.seconds = 40;
        o.startHP = 1;  // the next HP check of the shooter empties it
        o.whenHungry = c.when;
        const app::SimReport r = simulate(o);
        EXPECT_EQ(r.hpMin, 0);
        EXPECT_EQ(r.helpDialogs, 1);
        EXPECT_EQ(r.adsWatched, c.fedAgain ? 1 : 0);
        EXPECT_EQ(r.wentHome, c.wentHome);
        if (c.wentHome) {
            EXPECT_LT(r.seconds, 30);
        } else {
            EXPECT_EQ(r.seconds, 40);
        }
    }
}

TEST(TableSim, TheReportCountsTheSecondsWithoutCoinsToShoot) {
    app::SimOptions o = minute(false, 5);
    o.seconds = 20;
    o.startCoins = 1;  // a player who returns with the coin rate and no more
    app::SimReport broke = simulateHolding(o, {});
    o.startCoins = 500;
    app::SimReport stocked = simulateHolding(o, {});
    EXPECT_GT(broke.secondsWithoutCoins, 0);
    EXPECT_EQ(stocked.secondsWithoutCoins, 0);
}

TEST(TableSim, PlannedUsesGiveTheItemAndCountTheirEffects) {
    app::SimOptions o = minute(false, 3);
    o.seconds = 30;
    o.uses = {{"fude", 12}, {"denden", 5}};
    app::SimReport r = simulateHolding(o, {});
    EXPECT_EQ(r.itemsUsed, 2);
    EXPECT_EQ(r.stockAdded, 5);
    EXPECT_EQ(r.calendarSteps, 1);
    EXPECT_EQ(r.itemCoins, 0);
}

TEST(TableSim, ThePlayerUsesWhatItHoldsByItsPolicy) {
    app::SimOptions o = minute(false, 3);
    o.seconds = 40;
    // Gold is sold, a weapon equipped (one use every 5 s); food waits for a
    // hungry Miru.
    app::SimReport r = simulateHolding(o, {{"koban", 2}, {"nunchaku", 1}, {"onigiri", 3}});
    EXPECT_GE(r.itemsUsed, 3);
    EXPECT_LE(r.itemsUsed, 7);
    EXPECT_EQ(r.itemCoins, 200);
    o.useHeldItems = false;
    EXPECT_EQ(simulateHolding(o, {{"koban", 2}}).itemsUsed, 0);
}

TEST(TableSim, TheCommandNamesWhatItCannotUse) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {
        {{"sim", "--table", "middle"}, "--table"},
        {{"sim", "--seconds", "-5"}, "--seconds"},
        {{"sim", "--seconds", "soon"}, "--seconds"},
        {{"sim", "--seed", "-1"}, "--seed"},
        {{"sim", "--taps-per-second", "100"}, "--taps-per-second"},
        {{"sim", "--now", "2026-02-30T10:00"}, "--now"},
        {{"sim", "--speed", "2"}, "--speed"},
        {{"sim", "--seconds"}, "--seconds"},
        {{"sim", "--use", "nothing@3"}, "--use"},
        {{"sim", "--use", "wakka"}, "--use"},
        {{"sim", "--use", "wakka@soon"}, "--use"},
        {{"sim", "--when-hungry", "cry"}, "--when-hungry"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_NE(app::runCommandLine(c.args, out, err), 0) << c.named;
        EXPECT_NE(err.str().find(c.named), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty());
    }
}

}  // namespace
