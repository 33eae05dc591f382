#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/store/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {

struct CommandRun {
    int status;
    std::string out, err;
};

CommandRun run(std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = app::runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("miru-app-test-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter()++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static int& counter() {
        static int c = 0;
        return c;
    }
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(CommandLine, BadInputIsRefusedWithAMessageThatNamesIt) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"save", "dump", "--seed", "1"}, "--seed"},
        {{"--seed", "abc"}, "abc"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--log-level", "loud"}, "loud"},
        {{"--save-dir"}, "--save-dir"},
        {{"frobnicate"}, "frobnicate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        CommandRun r = run(c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
}

TEST(CommandLine, HelpListsTheCommands) {
    CommandRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("save dump"), std::string::npos);
    EXPECT_NE(r.out.find("--save-dir"), std::string::npos);
}

TEST(SaveDumpCommand, PrintsEveryKeySortedWithTypeAndValue) {
    TempDir dir;
    {
        engine::PreferenceStore store;
        ASSERT_TRUE(store.open(dir.path / "save.db").ok());
        store.SetInt("coinCount", 120);
        store.SetFloat("kickPower", 1.5f);
        store.SetString("nowTime", "-8584000000000000000");
        ASSERT_TRUE(store.Save().ok());
    }
    CommandRun r = run({"save", "dump", "--save-dir", dir.path.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"coinCount", "kickPower", "nowTime"}));
    EXPECT_EQ(j["coinCount"]["type"], "int");
    EXPECT_EQ(j["coinCount"]["value"], 120);
    EXPECT_EQ(j["kickPower"]["type"], "float");
    EXPECT_EQ(j["nowTime"]["value"], "-8584000000000000000");
}

TEST(SaveDumpCommand, NoSaveYetPrintsAnEmptyObjectAndCreatesNothing) {
    TempDir dir;
    CommandRun r = run({"save", "dump", "--save-dir", (dir.path / "none").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{}\n");
    EXPECT_FALSE(fs::exists(dir.path / "none" / "save.db"));
}

TEST(PlayCommand, UnreadableSaveIsLeftAloneUnlessThePlayerAgrees) {
    TempDir dir;
    const std::string garbage = "this is not a save file at all";
    { std::ofstream(dir.path / "save.db", std::ios::binary) << garbage; }

    CommandRun refused = run({"--save-dir", dir.path.string(), "--seconds", "0.1"});
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find((dir.path / "save.db").string()), std::string::npos) << refused.err;
    EXPECT_EQ(readAll(dir.path / "save.db"), garbage);

    CommandRun agreed = run({"--save-dir", dir.path.string(), "--seconds", "0.1", "--discard-bad-save"});
    EXPECT_EQ(agreed.status, 0) << agreed.err;
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().rfind("save.db.bad-", 0) == 0) {
            ++kept;
            EXPECT_EQ(readAll(e.path()), garbage);
        }
    EXPECT_EQ(kept, 1);
    engine::PreferenceStore fresh;
    EXPECT_TRUE(fresh.open(dir.path / "save.db").ok());
    EXPECT_EQ(fresh.size(), 0u);
}

TEST(PlayCommand, AHeadlessRunSaysItShowsTheDemonstrationTable) {
    TempDir dir;
    CommandRun table = run({"--save-dir", dir.path.string(), "--scene", "GameMain", "--seconds", "0.1"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("demonstration table, not GameMain"), std::string::npos) << table.out;
    CommandRun demo = run({"--save-dir", dir.path.string(), "--scene", "Demo", "--seconds", "0.1"});
    EXPECT_EQ(demo.status, 0) << demo.err;
    EXPECT_EQ(demo.out.find("demonstration table, not"), std::string::npos) << demo.out;
}
