// The golden run: a short seeded sim of each table, compared field by field
// with the report kept in tests/table/golden/. Two runs compared with each
// other only catch randomness leaking in; this catches a rule that changed
// by accident. A deliberate change of the game's rules or physics changes
// these files: regenerate them with
//
//     MIRU_UPDATE_GOLDEN=1 ctest --preset ci -R SimGolden
//
// and say in the commit why the figures moved.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/SimCommand.h"
#include "platform/data/DataLoader.h"
#include "platform/scene/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "tests/table/TableTestScene.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

fs::path goldenFile(bool highRate) {
    return engine::DataLoader::builtInRoot().parent_path() / "tests" / "table" / "golden" /
           (highRate ? "sim_high.json" : "sim_normal.json");
}

ordered_json goldenRun(bool highRate) {
    table_test::ProcessState state;
    engine::PreferenceStore store;
    store.openInMemory();
    auto engine = std::make_unique<engine::Engine>();
    app::SimOptions o;
    o.highRate = highRate;
    o.seconds = 60;
    o.seed = 20260401;
    o.now = engine::DateTime::fromCivil(2026, 4, 1, 12, 0, 0);
    ordered_json j = ordered_json::parse(app::simReportJson(app::runSimulation(*engine, store, o)));
    j.erase("wallSeconds");
    return j;
}

// Every leaf of `want`, by its path, against `got`; fields only one side has are named.
void compare(const ordered_json& want, const ordered_json& got, const std::string& path) {
    if (want.is_object() && got.is_object()) {
        for (const auto& [key, value] : want.items()) {
            if (!got.contains(key)) {
                ADD_FAILURE() << path + key << " is gone from the report";
                continue;
            }
            compare(value, got.at(key), path + key + ".");
        }
        for (const auto& [key, value] : got.items())
            if (!want.contains(key)) ADD_FAILURE() << path + key << " is new in the report: " << value.dump();
        return;
    }
    EXPECT_EQ(got, want) << path.substr(0, path.size() - 1);
}

TEST(SimGolden, EachTablesSeededMinuteMatchesItsKeptReport) {
    const bool update = std::getenv("MIRU_UPDATE_GOLDEN") != nullptr;
    for (bool highRate : {false, true}) {
        SCOPED_TRACE(highRate ? "high rate" : "normal");
        const ordered_json got = goldenRun(highRate);
        const fs::path file = goldenFile(highRate);
        if (update) {
            fs::create_directories(file.parent_path());
            std::ofstream(file) << got.dump(2) << "\n";
            continue;
        }
        std::ifstream in(file);
        ASSERT_TRUE(in) << file << " is missing; MIRU_UPDATE_GOLDEN=1 writes it";
        std::stringstream text;
        text << in.rdbuf();
        compare(ordered_json::parse(text.str()), got, "");
    }
}

}  // namespace
