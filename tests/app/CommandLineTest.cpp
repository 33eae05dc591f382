/*
 * Drives the program's command line inside the test process and checks its exit status, its output
 * and its error text. Each test hands run() the words a player would type and works in a TempDir
 * of its own, so the saves of different tests do not meet. Where a save must already exist, be
 * held open or be inspected afterwards, the test opens save.db itself through PreferenceStore,
 * before or after the command. Across the tests, status 0 means success, 2 means words that were
 * refused, and 1 means a task that could not be done.
 */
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

// The words start after the program's name, unlike argv. Output and errors go to separate streams,
// so a test can demand that a refusal leaves the output empty.
CommandRun run(std::vector<std::string> args) {
    std::ostringstream out, err;
    int status = app::runCommandLine(args, out, err);
    return {status, out.str(), err.str()};
}

// Owns a fresh, empty folder for as long as it lives. Do not copy one: the first copy destroyed
// would delete the folder under the other.
struct TempDir {
    fs::path path;
    TempDir() {
        // The process id keeps test programs running at the same time apart, and the counter keeps
        // apart the folders made within one process.
        path = fs::temp_directory_path() / ("miru-app-test-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter()++));
        // Process ids are reused, so a run that was killed may have left a folder of this very
        // name; its old save must not leak into this test.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    static int& counter() {
        static int c = 0;
        return c;
    }
};

// Reads in binary so that contents compare byte for byte. A file that cannot be opened reads as an
// empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// The cases cover an unknown option, an option of another command, bad values, a missing value, an
// unknown command and two options that exclude each other. The message must quote the word at
// fault, which for the excluding pair is the second one.
TEST(CommandLine, BadInputIsRefusedWithAMessageThatNamesIt) {
    TempDir saves;  // for a run that would go ahead against its error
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
        {{"sim", "--seconds", "1", "--plain-physics-part", "walls", "--save-dir", saves.path.string()}, "walls"},
        {{"sim", "--seconds", "1", "--plain-physics", "--reference-physics", "--save-dir", saves.path.string()},
         "--reference-physics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        CommandRun r = run(c.args);
        // Any failing status will do here; the tests that care which one it is compare the number.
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
        // The inner block ends this store's life before the command runs, so the dump can only
        // come from what Save() wrote to the file.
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
    // The text looks like a number but was stored as a string. This comparison fails if the dump
    // prints it as a JSON number.
    EXPECT_EQ(j["nowTime"]["value"], "-8584000000000000000");
}

TEST(SaveDumpCommand, NoSaveYetPrintsAnEmptyObjectAndCreatesNothing) {
    TempDir dir;
    // The folder itself is absent, not just the file. That counts as a player who has not saved
    // yet, so the dump succeeds, and looking must not create a save.
    CommandRun r = run({"save", "dump", "--save-dir", (dir.path / "none").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{}\n");
    EXPECT_FALSE(fs::exists(dir.path / "none" / "save.db"));
}

TEST(PlayCommand, UnreadableSaveIsLeftAloneUnlessThePlayerAgrees) {
    TempDir dir;
    const std::string garbage = "this is not a save file at all";
    { std::ofstream(dir.path / "save.db", std::ios::binary) << garbage; }

    // Without consent the run must stop, and its message must name both the file and the option
    // that gives consent.
    CommandRun refused = run({"--save-dir", dir.path.string(), "--seconds", "0.1"});
    EXPECT_NE(refused.status, 0);
    EXPECT_NE(refused.err.find((dir.path / "save.db").string()), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--discard-bad-save"), std::string::npos) << refused.err;
    // Comparing the bytes shows that the refused run neither truncated nor rewrote the file.
    EXPECT_EQ(readAll(dir.path / "save.db"), garbage);

    // With consent the old file is kept under a name beginning with save.db.bad- and a new save
    // takes its place, so agreeing still destroys nothing.
    CommandRun agreed = run({"--save-dir", dir.path.string(), "--seconds", "0.1", "--discard-bad-save"});
    EXPECT_EQ(agreed.status, 0) << agreed.err;
    // Exactly one file may be set aside, and it must still hold the original bytes. rfind with
    // position 0 matches only at the start of the name.
    int kept = 0;
    for (auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().rfind("save.db.bad-", 0) == 0) {
            ++kept;
            EXPECT_EQ(readAll(e.path()), garbage);
        }
    EXPECT_EQ(kept, 1);
    engine::PreferenceStore fresh;
    EXPECT_TRUE(fresh.open(dir.path / "save.db").ok());
    // The new save opens and holds no key, so nothing of the garbage was carried over and so short
    // a run stored nothing.
    EXPECT_EQ(fresh.size(), 0u);
}

// The note appears only when the scene asked for is not the one shown: asking for GameMain prints
// it, asking for Demo does not.
TEST(PlayCommand, AHeadlessRunSaysItShowsTheDemonstrationTable) {
    TempDir dir;
    CommandRun table = run({"--save-dir", dir.path.string(), "--scene", "GameMain", "--seconds", "0.1"});
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_NE(table.out.find("demonstration table, not GameMain"), std::string::npos) << table.out;
    CommandRun demo = run({"--save-dir", dir.path.string(), "--scene", "Demo", "--seconds", "0.1"});
    EXPECT_EQ(demo.status, 0) << demo.err;
    EXPECT_EQ(demo.out.find("demonstration table, not"), std::string::npos) << demo.out;
}

TEST(CommandLine, GlobalOptionsStandBeforeOrAfterTheCommandWords) {
    TempDir dir;
    const std::string d = dir.path.string();
    // Options first, options split around the words, and a value joined with an equals sign must
    // all mean the same. The folder is empty, so each form prints the same empty object.
    const std::vector<std::string> forms[] = {
        {"--log-level", "warn", "save", "dump", "--save-dir", d},
        {"--save-dir", d, "save", "dump"},
        {"save", "dump", "--save-dir=" + d, "--log-level", "warn"},
    };
    for (const auto& args : forms) {
        SCOPED_TRACE(args.front());
        CommandRun r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "{}\n");
    }
    // A command's own option before its words is still unknown to the others.
    EXPECT_EQ(run({"--table", "high", "save", "dump"}).status, 2);
}

// Help asked for together with a command shows that command's usage and not another's, whichever
// of the two comes first. The shared options, such as --save-dir, appear every time.
TEST(CommandLine, EachCommandsHelpShowsItsUsage) {
    struct Case {
        std::vector<std::string> args;
        const char* usage;
        const char* notShown;
    } cases[] = {
        {{"sim", "--help"}, "miru-pusher sim --table", "save dump ["},
        {{"--help", "sim"}, "miru-pusher sim --table", "save dump ["},
        {{"screenshot", "-h"}, "miru-pusher screenshot --scene", "miru-pusher sim"},
        {{"save", "dump", "--help"}, "miru-pusher save dump", "miru-pusher sim"},
        {{"--help"}, "miru-pusher sim --table", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        CommandRun r = run(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(c.usage), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--save-dir DIR"), std::string::npos) << r.out;
        // The general help lists several commands, so its case has no text that must be absent.
        if (c.notShown) {
            EXPECT_EQ(r.out.find(c.notShown), std::string::npos) << r.out;
        }
    }
}

// An empty folder name must not pass for an option that was left out, which would let the command
// go on with some other save. Both spellings are tried, and also a line with no command words.
TEST(CommandLine, AnEmptySaveDirIsRefused) {
    // The first element spells out its type because the loop's list type is deduced from it; the
    // bare braces after it then convert to the same type.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--save-dir", "", "save", "dump"}, {"sim", "--save-dir="}, {"--save-dir", ""}}) {
        CommandRun r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--save-dir needs a folder"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// An existence check that follows links sees a dangling link as nothing there, which would turn
// these cases into the empty object of a player without a save. They must fail with a reason
// instead.
TEST(SaveDumpCommand, ASaveItCannotLookAtIsAnError) {
    struct Case {
        const char* name;
        // Builds the obstacle inside the test's folder. The lambdas capture nothing, so they
        // convert to this plain function pointer.
        void (*make)(const fs::path& dir);
        const char* saveDir;  // under the test's folder
        const char* reason;
    } cases[] = {
        {"a file in place of the folder", [](const fs::path& d) { std::ofstream(d / "file") << "x"; }, "file",
         "not a folder"},
        {"a dangling link as the folder", [](const fs::path& d) { fs::create_directory_symlink(d / "gone", d / "link"); },
         "link", "a link to nothing"},
        {"a dangling link as the save",
         [](const fs::path& d) {
             fs::create_directory(d / "s");
             fs::create_symlink(d / "gone.db", d / "s" / "save.db");
         },
         "s", "save.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir.path);
        CommandRun r = run({"save", "dump", "--save-dir", (dir.path / c.saveDir).string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

TEST(SaveDumpCommand, ReadsASaveThatARunningGameHolds) {
    TempDir dir;
    // This store stays open while the command runs. Dumping only reads, so it must work where a
    // second game run would be refused.
    engine::PreferenceStore game;
    ASSERT_TRUE(game.open(dir.path / "save.db").ok());
    game.SetInt("coinCount", 77);
    ASSERT_TRUE(game.Save().ok());
    CommandRun r = run({"save", "dump", "--save-dir", dir.path.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["coinCount"]["value"], 77);
}

TEST(SimCommand, NamesItsSaveAndRefusesOneThatAnotherRunHolds) {
    TempDir dir;
    const std::string d = dir.path.string();
    // This run has finished when run() returns, so it leaves a save that is free again for the
    // store below to take.
    CommandRun first = run({"sim", "--seconds", "1", "--seed", "3", "--save-dir", d});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(nlohmann::json::parse(first.out)["save"], (dir.path / "save.db").string());

    engine::PreferenceStore running;
    ASSERT_TRUE(running.open(dir.path / "save.db").ok());
    // The second round adds the option that agrees to discard a bad save. A save in use is not a
    // bad one, so the option must change neither the refusal nor its message.
    for (const char* discard : {"--log-level=warn", "--discard-bad-save"}) {
        SCOPED_TRACE(discard);
        CommandRun second = run({"sim", "--seconds", "1", "--seed", "3", "--save-dir", d, discard});
        EXPECT_EQ(second.status, 1);
        EXPECT_NE(second.err.find("in use"), std::string::npos) << second.err;
        // Not a bad save: no offer to start afresh, and nothing moved aside.
        EXPECT_EQ(second.err.find("--discard-bad-save"), std::string::npos) << second.err;
    }
    // The file names are searched as well, since the message alone would not show that a save had
    // been moved.
    for (auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename().string().find(".bad-"), std::string::npos) << e.path();
}

// The language of a shot is Japanese or English, named as the game names
// them; anything else is refused before a scene runs.
TEST(ScreenshotCommand, RefusesALanguageItDoesNotSpeak) {
    TempDir dir;
    // A language unknown to the command, the right letters in the wrong case, and a full name in
    // place of the short one.
    for (const char* lang : {"fr", "JA", "english"}) {
        SCOPED_TRACE(lang);
        CommandRun r = run({"screenshot", "--scene", "Demo", "--seconds", "0.1", "--lang", lang, "--out",
                            (dir.path / "shot.png").string()});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("for --lang (ja or en)"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.path / "shot.png"));
    }
}

TEST(ScreenshotCommand, ChecksItsOutputBeforeRunningAndNeverTouchesTheSave) {
    TempDir dir;
    // The player's save, as the environment names it.
    ::setenv("MIRU_SAVE_DIR", (dir.path / "player").c_str(), 1);
    // A folder whose name ends like a picture's, so the name alone cannot pass the check.
    fs::create_directory(dir.path / "a-folder.png");
    struct Case {
        fs::path out;
        const char* reason;
    } cases[] = {
        {dir.path / "missing" / "shot.png", "does not exist"},
        {dir.path / "a-folder.png", "it is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out.string());
        CommandRun r = run({"screenshot", "--scene", "Demo", "--seconds", "0.1", "--out", c.out.string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("cannot write " + c.out.string() + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    // Whether or not a display lets it draw, it plays on a throwaway save.
    run({"screenshot", "--scene", "GameMain", "--seconds", "0.1", "--out", (dir.path / "shot.png").string()});
    // The environment names this folder as the player's, so a save.db here would mean the shot had
    // played on the real save. It is an EXPECT so that a failure still goes on to clear the
    // variable for later tests.
    EXPECT_FALSE(fs::exists(dir.path / "player" / "save.db"));
    ::unsetenv("MIRU_SAVE_DIR");
}
