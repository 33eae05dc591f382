/*
 * Builds a temporary data folder for each test and checks how the loader picks its root, opens
 * files below it and words its errors. Root lookup takes its environment as a function, so the
 * tests supply variables from a map and leave the process environment alone. Failures arrive as
 * DataError, which a helper turns into text for comparison with the full message.
 */
#include "platform/data/DataLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "platform/data/DataError.h"

namespace {

using engine::DataError;
using engine::DataLoader;
namespace fs = std::filesystem;

class DataLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and dir_
        // may be taken from it only after the call succeeded.
        std::string pattern = (fs::temp_directory_path() / "miru-data-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& relative, const std::string& text) {
        fs::path p = dir_ / relative;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test loads the file.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    static DataLoader::Environment environment(std::map<std::string, std::string> vars) {
        // The lambda owns the map, and the pointers it returns lead into that map. They stay valid
        // only as long as this function object does. A name that is absent gives null, as getenv
        // does.
        return [vars = std::move(vars)](const char* name) -> const char* {
            auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
    }
    // Only DataError is caught; another exception escapes and fails the test. The fixed text for
    // the case without an error makes a missing throw show up as a mismatch.
    static std::string errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const DataError& e) {
            return e.what();
        }
        return "(no error)";
    }

    fs::path dir_;
};

TEST_F(DataLoaderTest, FindsTheRootGivenThenNamedThenBuiltIn) {
    const fs::path given = dir_ / "given", named = dir_ / "named";
    fs::create_directories(given);
    fs::create_directories(named);
    const std::string namedText = named.string();
    // Both folders exist, so this result can come only from precedence: the given path beats the
    // variable.
    EXPECT_EQ(DataLoader::findRoot(given, environment({{"MIRU_DATA_DIR", namedText}})), given);
    EXPECT_EQ(DataLoader::findRoot({}, environment({{"MIRU_DATA_DIR", namedText}})), named);
    // The built-in folder may be absent where the tests run, so this case is conditional. An empty
    // variable counts as not set.
    if (fs::is_directory(DataLoader::builtInRoot())) {
        EXPECT_EQ(DataLoader::findRoot({}, environment({{"MIRU_DATA_DIR", ""}})), DataLoader::builtInRoot());
    }
    EXPECT_EQ(DataLoader::builtInRoot().filename(), "data");

    const fs::path missing = dir_ / "missing";
    // A bad path given or named is an error that states its source; the search does not fall
    // through to the next candidate.
    EXPECT_EQ(errorOf([&] { DataLoader::findRoot(missing, environment({})); }),
              missing.string() + ": the data folder given does not exist or is not a folder");
    EXPECT_EQ(errorOf([&] { DataLoader::findRoot({}, environment({{"MIRU_DATA_DIR", missing.string()}})); }),
              missing.string() + ": the data folder named by MIRU_DATA_DIR does not exist or is not a folder");
}

TEST_F(DataLoaderTest, LoadsByRelativePathAndNamesTheFileInErrors) {
    write("tables/items.json", R"({"items": [{"code": "mikoshi", "price": "12"}]})");
    write("broken.json", "{\n  \"a\": [1, 2,\n}\n");
    DataLoader loader(dir_);
    const std::string items = (dir_ / "tables/items.json").string();

    ASSERT_TRUE(loader.exists("tables/items.json"));
    engine::DataTable table = loader.load("tables/items.json");
    EXPECT_EQ(table.file(), items);
    EXPECT_EQ(table.root()["items"][0].getString("code"), "mikoshi");
    EXPECT_EQ(errorOf([&] { table.root()["items"][0].getInt("price"); }),
              items + ": /items/0/price: expected an integer, found a string \"12\"");

    EXPECT_EQ(errorOf([&] { loader.load("broken.json"); }).rfind((dir_ / "broken.json").string() + ":3:1: ", 0), 0u);
    EXPECT_FALSE(loader.exists("absent.json"));
    EXPECT_EQ(errorOf([&] { loader.load("absent.json"); }),
              (dir_ / "absent.json").string() + ": cannot open the data file: No such file or directory");
    EXPECT_EQ(errorOf([&] { loader.load("tables"); }), (dir_ / "tables").string() + ": is a folder, not a data file");
}

}  // namespace
