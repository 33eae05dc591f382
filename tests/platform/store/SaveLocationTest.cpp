/*
 * Checks how the save folder is picked from a command line option and environment variables, and
 * how it is then created. The choose tests use made-up paths and compare only the resulting paths
 * or error, while the resolve test works in a real temporary folder. Variables come from a fake
 * lookup, so the machine's own environment has no influence.
 */
#include "platform/store/SaveLocation.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/platform/store/StoreTestFiles.h"

namespace {

using engine::SaveLocation;
namespace fs = std::filesystem;

// Mimics getenv: null for a missing name, an empty string for a variable set to nothing. The
// lambda owns a copy of the map, and the returned pointers point into that copy, so they last only
// as long as the function object does.
SaveLocation::Environment fakeEnvironment(const std::map<std::string, std::string>& vars) {
    return [vars](const char* name) -> const char* {
        auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

TEST(SaveLocation, CommandLineBeatsVariableBeatsXdg) {
    struct Case {
        const char* name;
        const char* option;
        std::map<std::string, std::string> env;
        const char* directory;  // empty: no folder can be chosen
    };
    const std::map<std::string, std::string> all = {
        {"MIRU_SAVE_DIR", "/env/saves"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};
    // The first four rows take away the winning source one at a time, so each shows which one is
    // next in line.
    const Case cases[] = {
        {"option first", "/cli/dir", all, "/cli/dir"},
        {"then the variable", "", all, "/env/saves"},
        {"then XDG_DATA_HOME", "", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/miru-pusher"},
        {"then HOME", "", {{"HOME", "/home/p"}}, "/home/p/.local/share/miru-pusher"},
        {"empty variables count as unset", "", {{"MIRU_SAVE_DIR", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
         "/home/p/.local/share/miru-pusher"},
        {"a relative XDG_DATA_HOME is ignored", "", {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}},
         "/home/p/.local/share/miru-pusher"},
        {"trailing slash and dots", "/cli/./dir/", {}, "/cli/dir"},
        {"nothing set", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveLocation loc = SaveLocation::choose(c.option, fakeEnvironment(c.env));
        if (*c.directory == '\0') {
            EXPECT_FALSE(loc.ok());
            // The message has to name the variable, so that the player learns what can be set.
            EXPECT_NE(loc.error.find("MIRU_SAVE_DIR"), std::string::npos) << loc.error;
            continue;
        }
        ASSERT_TRUE(loc.ok()) << loc.error;
        EXPECT_EQ(loc.directory, fs::path(c.directory));
        EXPECT_EQ(loc.file, fs::path(c.directory) / "save.db");
    }
}

TEST(SaveLocation, RelativeFolderBecomesAbsolute) {
    SaveLocation loc = SaveLocation::choose("saves", fakeEnvironment({}));
    EXPECT_EQ(loc.directory, fs::current_path() / "saves");
}

TEST(SaveLocation, ResolveCreatesTheMissingFolder) {
    storetest::TempDir dir;
    const fs::path wanted = dir / "a/b/c";
    SaveLocation loc = SaveLocation::resolve("", fakeEnvironment({{"MIRU_SAVE_DIR", wanted.string()}}));
    ASSERT_TRUE(loc.ok()) << loc.error;
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_EQ(loc.file, wanted / "save.db");

    // A plain file stands where the folder should be, so resolve must fail and name that path in
    // its error.
    storetest::writeBytes(dir / "plain", "x");
    loc = SaveLocation::resolve(dir / "plain", fakeEnvironment({}));
    EXPECT_FALSE(loc.ok());
    EXPECT_NE(loc.error.find((dir / "plain").string()), std::string::npos) << loc.error;
}

}  // namespace
