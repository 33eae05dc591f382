#include "platform/store/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <limits>

#include "platform/core/Random.h"
#include "tests/platform/store/StoreTestFiles.h"

namespace {

using engine::DateTime;
using engine::PreferenceStore;
using engine::PrefType;
using engine::StoreResult;
using engine::StoreStatus;
using storetest::readBytes;
using storetest::TempDir;
using storetest::writeBytes;
namespace fs = std::filesystem;

// Writes a SQLite file made by the given statements.
void makeSqliteFile(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A store file of several pages, so that a cut can lose real data.
void makeLargeStore(const fs::path& p) {
    PreferenceStore store;
    ASSERT_EQ(store.open(p).status, StoreStatus::Created);
    for (int i = 0; i < 300; ++i)
        store.SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(store.Save().ok());
}

TEST(PreferenceStore, TypedGetsReturnTheValueOrTheDefault) {
    PreferenceStore store;
    store.SetInt("i", -7);
    store.SetFloat("f", 2.5f);
    store.SetString("s", "text");

    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        std::string asString;
    };
    // A read of another type (or of a missing key) gives the default passed in.
    const Case cases[] = {
        {"i", -7, 9.0f, "dflt"},
        {"f", 42, 2.5f, "dflt"},
        {"s", 42, 9.0f, "text"},
        {"missing", 42, 9.0f, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, 42), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, 9.0f), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "dflt"), c.asString);
    }
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.GetFloat("missing"), 0.0f);
    EXPECT_EQ(store.GetString("missing"), "");
    EXPECT_TRUE(store.HasKey("f"));
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST(PreferenceStore, SettingAnotherTypeReplacesTheKey) {
    PreferenceStore store;
    store.SetInt("k", 5);
    store.SetString("k", "five");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "five");
    store.SetFloat("k", 5.0f);
    EXPECT_EQ(store.GetString("k", "none"), "none");
    EXPECT_EQ(store.GetFloat("k"), 5.0f);

    auto entries = store.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type(), PrefType::Float);
}

TEST(PreferenceStore, InMemoryStoreWritesNothing) {
    TempDir dir;
    PreferenceStore store;
    store.SetInt("coins", 3);
    EXPECT_TRUE(store.inMemory());
    EXPECT_EQ(store.Save().status, StoreStatus::Ok);
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(store.GetInt("coins"), 3);
    EXPECT_TRUE(store.path().empty());
    EXPECT_TRUE(dir.names().empty());
}

TEST(PreferenceStore, FlushedValuesComeBackExactly) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    const std::string withNul("a\0b", 3);
    {
        PreferenceStore store;
        StoreResult r = store.open(file);
        ASSERT_EQ(r.status, StoreStatus::Created) << r.message;
        store.SetInt("max", std::numeric_limits<int32_t>::max());
        store.SetInt("min", std::numeric_limits<int32_t>::min());
        store.SetFloat("tenth", 0.1f);
        store.SetFloat("negZero", -0.0f);
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("empty", "");
        store.SetString("jp", "ミルの部屋");
        store.SetString("nul", withNul);
        store.SetInt("", 1);
        ASSERT_TRUE(store.Save().ok());
    }
    PreferenceStore store;
    StoreResult r = store.open(file);
    ASSERT_EQ(r.status, StoreStatus::Ok) << r.message;
    EXPECT_EQ(store.size(), 11u);
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat("tenth")), std::bit_cast<uint32_t>(0.1f));
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat("negZero")), std::bit_cast<uint32_t>(-0.0f));
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.0f)));
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "x"), "");
    EXPECT_EQ(store.GetString("jp"), "ミルの部屋");
    EXPECT_EQ(store.GetString("nul"), withNul);
    EXPECT_EQ(store.GetInt(""), 1);
}

TEST(PreferenceStore, UnflushedChangesAreLostOnReopen) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(file).ok());
        store.SetInt("kept", 1);
        store.SetInt("changed", 1);
        store.SetInt("deleted", 1);
        ASSERT_TRUE(store.Save().ok());
        store.SetInt("changed", 2);
        store.DeleteKey("deleted");
        store.SetInt("added", 2);
        EXPECT_TRUE(store.hasUnsavedChanges());
    }
    PreferenceStore store;
    ASSERT_EQ(store.open(file).status, StoreStatus::Ok);
    EXPECT_EQ(store.GetInt("kept"), 1);
    EXPECT_EQ(store.GetInt("changed"), 1);
    EXPECT_EQ(store.GetInt("deleted"), 1);
    EXPECT_FALSE(store.HasKey("added"));
}

TEST(PreferenceStore, DeletionsReachTheFile) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    auto reopened = [&](PreferenceStore& s) {
        s.openInMemory();
        StoreResult r = s.open(file);
        ASSERT_EQ(r.status, StoreStatus::Ok) << r.message;
    };
    PreferenceStore store;
    ASSERT_TRUE(store.open(file).ok());
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetString("c", "3");
    ASSERT_TRUE(store.Save().ok());

    store.DeleteKey("a");
    store.DeleteKey("never-set");
    ASSERT_TRUE(store.Save().ok());
    reopened(store);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.size(), 2u);

    // A key deleted and set again after DeleteAll survives; the rest are gone.
    store.DeleteAll();
    store.SetInt("b", 5);
    store.DeleteKey("b");
    store.SetInt("b", 6);
    ASSERT_TRUE(store.Save().ok());
    reopened(store);
    ASSERT_EQ(store.size(), 1u);
    EXPECT_EQ(store.GetInt("b"), 6);

    store.DeleteAll();
    ASSERT_TRUE(store.Save().ok());
    reopened(store);
    EXPECT_EQ(store.size(), 0u);
}

// --- A writer killed at any moment ------------------------------------------

constexpr int kWriterKeys = 64;
// Long enough that a flush spans many pages and about thirty flushes pass the
// point where the log is folded back into the file.
const std::string kPad(2000, '#');

// A file layer over SQLite's own that kills the process at its n-th write,
// sync or truncation: the moment of a kill is chosen, not left to the
// scheduler, so what the test covers does not depend on the machine's speed.
namespace killer {

sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
long countdown = -1;  // operations left before the kill; below 0: none

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the real file, in the memory after this struct
};
sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

void tick() {
    if (countdown < 0) return;
    if (--countdown == 0) ::raise(SIGKILL);
}

int xClose(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return inner(f)->pMethods->xRead(inner(f), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    tick();
    return inner(f)->pMethods->xWrite(inner(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    tick();
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    tick();
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return inner(f)->pMethods->xFileSize(inner(f), s); }
int xLock(sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); }
int xUnlock(sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return inner(f)->pMethods->xCheckReservedLock(inner(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return inner(f)->pMethods->xFileControl(inner(f), op, a); }
int xSectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }
int xShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
    return inner(f)->pMethods->xShmMap(inner(f), i, sz, ext, p);
}
int xShmLock(sqlite3_file* f, int o, int n, int fl) { return inner(f)->pMethods->xShmLock(inner(f), o, n, fl); }
void xShmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
int xShmUnmap(sqlite3_file* f, int d) { return inner(f)->pMethods->xShmUnmap(inner(f), d); }

// Version 2: no memory-mapped reads, so every page goes through xRead.
const sqlite3_io_methods kMethods = {2,      xClose,      xRead,        xWrite,      xTruncate,
                                     xSync,  xFileSize,   xLock,        xUnlock,     xCheckReservedLock,
                                     xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                     xShmBarrier, xShmUnmap, nullptr, nullptr};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = real->xOpen(real, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

// Makes the layer the default for every database opened afterwards.
void install() {
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.pNext = nullptr;
    vfs.zName = "killer";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = xOpen;
    sqlite3_vfs_register(&vfs, 1);
}

}  // namespace killer

// Where a writer dies: at the `op`-th file operation of its flush number
// `flush` (0: while opening or creating the store), or with `op` 0 just after
// that flush returned.
struct KillPoint {
    int flush;
    long op;
};

// Every flush writes one generation: every key holds its number, and the key
// "even" exists only in even generations. Before each flush the writer sends
// 'B' down the pipe and after it 'E'. It never exits but by its kill.
[[noreturn]] void runWriter(const fs::path& file, int pipeOut, KillPoint kill) {
    killer::install();
    if (kill.flush == 0) killer::countdown = kill.op;
    PreferenceStore store;
    if (!store.open(file).ok()) ::_exit(2);
    if (kill.flush == 0) ::raise(SIGKILL);
    int32_t g = store.GetInt("generation", 0);
    for (int flush = 1;; ++flush) {
        ++g;
        for (int k = 0; k < kWriterKeys; ++k) {
            const std::string n = std::to_string(k);
            store.SetInt("i" + n, g);
            store.SetFloat("f" + n, static_cast<float>(g));
            store.SetString("s" + n, std::to_string(g) + kPad);
        }
        if (g % 2 == 0) store.SetInt("even", g);
        else store.DeleteKey("even");
        store.SetInt("generation", g);
        char mark = 'B';
        if (::write(pipeOut, &mark, 1) != 1) ::_exit(3);
        if (flush == kill.flush) killer::countdown = kill.op;
        if (!store.Save().ok()) ::_exit(4);
        mark = 'E';
        if (::write(pipeOut, &mark, 1) != 1) ::_exit(3);
        // Also when the chosen operation lay beyond the end of the flush.
        if (flush == kill.flush) ::raise(SIGKILL);
    }
}

// Opens the file and checks that every key holds one generation; returns it
// (0 for a store without keys).
int32_t checkedGeneration(const fs::path& file) {
    PreferenceStore store;
    StoreResult r = store.open(file);
    EXPECT_TRUE(r.ok()) << r.message;
    if (store.size() == 0) return 0;
    const int32_t g = store.GetInt("generation", -1);
    EXPECT_GT(g, 0);
    bool same = store.size() == static_cast<size_t>(1 + 3 * kWriterKeys + (g % 2 == 0 ? 1 : 0));
    same = same && store.GetInt("even", -1) == (g % 2 == 0 ? g : -1);
    for (int k = 0; k < kWriterKeys && same; ++k) {
        const std::string n = std::to_string(k);
        same = store.GetInt("i" + n, -1) == g && store.GetFloat("f" + n, -1.0f) == static_cast<float>(g) &&
               store.GetString("s" + n) == std::to_string(g) + kPad;
    }
    EXPECT_TRUE(same) << "keys of mixed generations around " << g;
    return g;
}

TEST(PreferenceStore, KilledWriterLeavesOneWholeGeneration) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    int killedInFlush = 0, killedBetween = 0, killedOpening = 0;
    int32_t generation = 0;
    // Operations into a flush: its first page, pages in the middle, its last
    // pages and syncs, and (in long runs, where the log is folded back into
    // the file) the fold.
    const long kOps[] = {0, 1, 3, 17, 33, 38, 41, 44, 60, 120};
    constexpr int kRuns = 66;

    for (int run = 0; run < kRuns; ++run) {
        KillPoint kill{1 + run % 4, kOps[run % std::size(kOps)]};
        if (run % 11 == 0) {
            // Now and then start from nothing and kill the creation.
            for (const char* suffix : {"", "-wal", "-shm", ".new", ".new-journal"})
                fs::remove(fs::path(file.string() + suffix));
            generation = 0;
            kill = {0, 1 + run / 11};
        } else if (run % 5 == 0) {
            kill.flush = 26 + run % 7;
        }
        SCOPED_TRACE("run " + std::to_string(run) + ": flush " + std::to_string(kill.flush) + ", operation " +
                     std::to_string(kill.op));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runWriter(file, fds[1], kill);
        }
        ::close(fds[1]);
        int begun = 0, ended = 0;
        char last = 0, c = 0;
        while (::read(fds[0], &c, 1) == 1) {
            last = c;
            (c == 'B' ? begun : ended)++;
        }
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);
        if (begun == 0) ++killedOpening;
        else (last == 'B' ? killedInFlush : killedBetween)++;

        // The file holds a whole generation: none older than the last finished
        // flush, none newer than the last begun.
        const int32_t found = checkedGeneration(file);
        ASSERT_FALSE(testing::Test::HasFailure());
        EXPECT_GE(found, generation + ended);
        EXPECT_LE(found, generation + begun);
        generation = found;
    }
    // The moments are chosen, so the tally is the same on any machine.
    EXPECT_GE(killedInFlush, 40);
    EXPECT_GE(killedBetween, 10);
    EXPECT_EQ(killedOpening, 6);
}

// --- Files that are not a store of ours ---------------------------------------

struct BadFile {
    const char* name;
    void (*make)(const fs::path&);
    const char* reason;  // part of the message
    engine::StoreProblem problem = engine::StoreProblem::BadSave;
};

void garbage(const fs::path& p) {
    engine::Random::InitState(7);
    std::string bytes(6000, '\0');
    for (char& b : bytes) b = static_cast<char>(engine::Random::next());
    writeBytes(p, bytes);
}

// A store of several pages, cut to `keep(size)` bytes.
void cut(const fs::path& p, size_t (*keep)(size_t)) {
    makeLargeStore(p);
    const std::string bytes = readBytes(p);
    writeBytes(p, bytes.substr(0, keep(bytes.size())));
}

// A store whose key index no longer matches its table: the copy of the key in
// the index page differs from the one in the table page. A quick check does
// not see it; a flush would then add a second row for the key.
void indexOutOfStep(const fs::path& p) {
    {
        PreferenceStore store;
        ASSERT_EQ(store.open(p).status, StoreStatus::Created);
        store.SetInt("coinCount", 500);
        store.SetInt("stoneCount", 3);
        ASSERT_TRUE(store.Save().ok());
    }
    std::string bytes = readBytes(p);
    const size_t inTable = bytes.find("coinCount");
    const size_t inIndex = bytes.find("coinCount", inTable + 1);
    ASSERT_NE(inIndex, std::string::npos);
    bytes[inIndex + 8] = 'T';
    writeBytes(p, bytes);
}

// Our marks (application id, format version) on SQLite files of other layouts.
const std::string kOurs = "PRAGMA application_id=1347568966; PRAGMA user_version=1; ";
const std::string kPrefsTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";

const BadFile kBadFiles[] = {
    {"garbage", garbage, "not a preference store"},
    {"text", [](const fs::path& p) { writeBytes(p, "coinCount=100\n"); }, "not a preference store"},
    {"empty", [](const fs::path& p) { writeBytes(p, ""); }, "empty"},
    {"header only", [](const fs::path& p) { cut(p, [](size_t) -> size_t { return 100; }); }, "damaged"},
    {"cut in half", [](const fs::path& p) { cut(p, [](size_t n) { return n / 2; }); }, "damaged"},
    {"last page lost", [](const fs::path& p) { cut(p, [](size_t n) { return n - 4096; }); }, "damaged"},
    {"other program's database",
     [](const fs::path& p) { makeSqliteFile(p, "CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('a');"); },
     "application id"},
    {"newer format",
     [](const fs::path& p) { makeSqliteFile(p, "PRAGMA application_id=1347568966; PRAGMA user_version=2; " + kPrefsTable); },
     "newer", engine::StoreProblem::Newer},
    {"unknown format",
     [](const fs::path& p) { makeSqliteFile(p, "PRAGMA application_id=1347568966; " + kPrefsTable); },
     "unknown format version 0"},
    {"other layout", [](const fs::path& p) { makeSqliteFile(p, kOurs + "CREATE TABLE prefs(a, b);"); }, "layout"},
    {"bad entry",
     [](const fs::path& p) { makeSqliteFile(p, kOurs + kPrefsTable + " INSERT INTO prefs VALUES('coinCount', 0, 'x');"); },
     "\"coinCount\""},
    {"index disagrees with the table", indexOutOfStep, "damaged"},
    {"key stored twice",
     [](const fs::path& p) {
         makeSqliteFile(p, kOurs + "CREATE TABLE prefs(key TEXT NOT NULL, type INTEGER NOT NULL, value);"
                                   " INSERT INTO prefs VALUES('coinCount', 0, 5), ('coinCount', 0, 7);");
     },
     "\"coinCount\" is stored twice"},
};

TEST(PreferenceStore, RefusesFilesItCannotReadAndLeavesThemUntouched) {
    static_assert(PreferenceStore::kApplicationId == 1347568966);
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        TempDir dir;
        const fs::path file = dir / "save.db";
        bad.make(file);
        const std::string before = readBytes(file);
        const auto namesBefore = dir.names();
        {
            PreferenceStore store;
            StoreResult r = store.open(file);
            EXPECT_EQ(r.status, StoreStatus::Failed);
            EXPECT_NE(r.message.find(file.string() + ": "), std::string::npos) << r.message;
            EXPECT_NE(r.message.find(bad.reason), std::string::npos) << r.message;
            EXPECT_EQ(r.problem, bad.problem);
            EXPECT_FALSE(store.isOpen());
            EXPECT_EQ(store.size(), 0u);
            // Nothing the game does afterwards may write over it.
            store.SetInt("coinCount", 1);
            StoreResult saved = store.Save();
            EXPECT_EQ(saved.status, StoreStatus::Failed);
            EXPECT_NE(saved.message.find(file.string()), std::string::npos);
        }
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(dir.names(), namesBefore);
    }
}

TEST(PreferenceStore, RefusesAFolderInPlaceOfTheFile) {
    TempDir dir;
    fs::create_directory(dir / "save.db");
    PreferenceStore store;
    StoreResult r = store.open(dir / "save.db");
    EXPECT_EQ(r.status, StoreStatus::Failed);
    EXPECT_NE(r.message.find((dir / "save.db").string() + ": not a regular file"), std::string::npos) << r.message;
    EXPECT_NE(r.problem, engine::StoreProblem::BadSave);
}

TEST(PreferenceStore, OneWriterAtATime) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    PreferenceStore first;
    ASSERT_TRUE(first.open(file).ok());
    first.SetInt("coinCount", 40);
    ASSERT_TRUE(first.Save().ok());

    PreferenceStore second;
    StoreResult r = second.open(file);
    EXPECT_EQ(r.status, StoreStatus::Failed);
    EXPECT_EQ(r.problem, engine::StoreProblem::InUse);
    EXPECT_NE(r.message.find("in use"), std::string::npos) << r.message;
    // Another process meets the same lock.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PreferenceStore other;
        ::_exit(other.open(file).problem == engine::StoreProblem::InUse ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A reader does not need the lock and writes nothing.
    PreferenceStore reader;
    r = reader.openReadOnly(file);
    ASSERT_EQ(r.status, StoreStatus::Ok) << r.message;
    EXPECT_TRUE(reader.isReadOnly());
    EXPECT_EQ(reader.GetInt("coinCount"), 40);
    reader.SetInt("coinCount", 1);
    EXPECT_FALSE(reader.Save().ok());
    reader.openInMemory();

    first.openInMemory();
    r = second.open(file);
    ASSERT_EQ(r.status, StoreStatus::Ok) << r.message;
    EXPECT_EQ(second.GetInt("coinCount"), 40);
}

TEST(PreferenceStore, ReadOnlyOpenCreatesNothing) {
    TempDir dir;
    PreferenceStore store;
    StoreResult r = store.openReadOnly(dir / "save.db");
    EXPECT_EQ(r.status, StoreStatus::Failed);
    EXPECT_TRUE(dir.names().empty());

    // A closed save is read without a log or an index made beside it.
    {
        PreferenceStore writer;
        ASSERT_TRUE(writer.open(dir / "save.db").ok());
        writer.SetInt("coinCount", 9);
        ASSERT_TRUE(writer.Save().ok());
    }
    const std::string before = readBytes(dir / "save.db");
    r = store.openReadOnly(dir / "save.db");
    ASSERT_EQ(r.status, StoreStatus::Ok) << r.message;
    EXPECT_EQ(store.GetInt("coinCount"), 9);
    store.openInMemory();
    EXPECT_EQ(dir.names(), std::set<std::string>{"save.db"});
    EXPECT_EQ(readBytes(dir / "save.db"), before);
}

TEST(PreferenceStore, RefusesAFileWithoutPermission) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads and writes any file";
    struct Case {
        const char* name;
        fs::perms perms;
        const char* reason;
    };
    const Case cases[] = {
        {"unreadable", fs::perms::owner_write, "no permission to read"},
        {"read-only", fs::perms::owner_read, "no permission to write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "save.db";
        makeLargeStore(file);
        const std::string before = readBytes(file);
        fs::permissions(file, c.perms);
        PreferenceStore store;
        StoreResult r = store.open(file);
        EXPECT_EQ(r.status, StoreStatus::Failed);
        EXPECT_NE(r.message.find(file.string() + ": " + c.reason), std::string::npos) << r.message;
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readBytes(file), before);
    }
}

TEST(PreferenceStore, QuarantineMovesTheBadFileAsideAndStartsEmpty) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    const DateTime now = DateTime::fromCivil(2024, 3, 5, 7, 15, 9);
    const std::string stale = "stale log of the bad file";
    garbage(file);
    writeBytes(dir / "save.db-wal", stale);
    const std::string bad = readBytes(file);

    PreferenceStore store;
    ASSERT_FALSE(store.open(file).ok());
    StoreResult r = store.quarantineAndReset(now);
    ASSERT_EQ(r.status, StoreStatus::Created) << r.message;
    const fs::path aside = dir / "save.db.bad-20240305-071509";
    EXPECT_EQ(store.quarantinedTo(), aside);
    EXPECT_NE(r.message.find(aside.string()), std::string::npos) << r.message;
    EXPECT_EQ(readBytes(aside), bad);
    EXPECT_EQ(readBytes(dir / "save.db.bad-20240305-071509-wal"), stale);
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.size(), 0u);
    store.SetInt("coinCount", 30);
    ASSERT_TRUE(store.Save().ok());

    // Again within the same second: the first file kept aside is not replaced.
    store.openInMemory();
    writeBytes(file, "second bad file");
    ASSERT_FALSE(store.open(file).ok());
    r = store.quarantineAndReset(now);
    ASSERT_EQ(r.status, StoreStatus::Created) << r.message;
    EXPECT_EQ(store.quarantinedTo(), dir / "save.db.bad-20240305-071509-2");
    EXPECT_EQ(readBytes(aside), bad);
    EXPECT_EQ(readBytes(store.quarantinedTo()), "second bad file");

    store.openInMemory();
    PreferenceStore reopened;
    r = reopened.open(file);
    EXPECT_EQ(r.status, StoreStatus::Ok) << r.message;
    EXPECT_EQ(reopened.size(), 0u);
}

TEST(PreferenceStore, QuarantineThatCannotCreateTheNewSaveKeepsTheOldOne) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    garbage(file);
    const std::string bad = readBytes(file);
    // The new save is built beside the old one; a folder in its way stands
    // for a disk that cannot take it.
    fs::create_directories(dir / "save.db.new" / "in-the-way");
    PreferenceStore store;
    ASSERT_FALSE(store.open(file).ok());
    StoreResult r = store.quarantineAndReset(DateTime::fromCivil(2024, 3, 5, 7, 15, 9));
    EXPECT_EQ(r.status, StoreStatus::Failed);
    EXPECT_NE(r.problem, engine::StoreProblem::BadSave);
    EXPECT_NE(r.message.find("left in place"), std::string::npos) << r.message;
    EXPECT_EQ(readBytes(file), bad);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"save.db", "save.db.new"}));
}

TEST(PreferenceStore, NewFileIgnoresALogLeftWithoutItsFile) {
    TempDir dir;
    const fs::path file = dir / "save.db";
    std::string log;
    {
        // While the store is open its flushes sit in the log.
        PreferenceStore store;
        ASSERT_TRUE(store.open(file).ok());
        store.SetInt("old", 1);
        ASSERT_TRUE(store.Save().ok());
        log = readBytes(dir / "save.db-wal");
    }
    ASSERT_FALSE(log.empty());
    fs::remove(file);
    writeBytes(dir / "save.db-wal", log);

    PreferenceStore store;
    ASSERT_EQ(store.open(file).status, StoreStatus::Created);
    EXPECT_FALSE(store.HasKey("old"));
    EXPECT_EQ(readBytes(dir / "save.db-wal.orphan"), log);
    store.SetInt("new", 2);
    ASSERT_TRUE(store.Save().ok());
    store.openInMemory();
    ASSERT_EQ(store.open(file).status, StoreStatus::Ok);
    EXPECT_EQ(store.size(), 1u);
    EXPECT_EQ(store.GetInt("new"), 2);
}

}  // namespace
