#include "platform/store/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/core/Logger.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The file layout of format version 1. `type` holds a PrefType; `value` has no
// declared type, so SQLite keeps each value exactly as bound (integer, real or
// text). A NaN float is stored as NULL, as SQLite itself turns NaN into NULL.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value)";

constexpr const char* kUpsertSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";

// A `save dump` reading while the game flushes waits for the lock instead of
// failing at once.
constexpr int kBusyTimeoutMs = 2000;

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

std::string describe(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int sys = db ? sqlite3_system_errno(db) : 0;
    if (sys != 0) {
        text += " (";
        text += std::strerror(sys);
        text += ")";
    }
    return text;
}

// The problem of a file that SQLite could not read.
std::string unreadable(sqlite3* db, int rc) {
    switch (rc & 0xFF) {
        case SQLITE_NOTADB: return "not a preference store file (" + describe(db, rc) + ")";
        case SQLITE_CORRUPT: return "the file is damaged (" + describe(db, rc) + ")";
        default: return "cannot read the file: " + describe(db, rc);
    }
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool prepared() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Moves `from` to `to` unless `to` exists. Returns 0, EEXIST when the name is
// taken, or another errno.
int moveNoClobber(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    int e = errno;
    if (e == EEXIST) return EEXIST;
    if (e != EINVAL && e != ENOSYS && e != ENOTSUP) return e;
    // The file system cannot rename without replacing: a hard link fails
    // atomically when the name is taken.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    e = errno;
    if (e == EEXIST) return EEXIST;
    // No hard links either (or a directory): check, then rename.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
    if (::rename(from.c_str(), to.c_str()) == 0) return 0;
    return errno;
}

// Moves `from` to `base`, or `base-2`, `base-3`... whichever is free first.
// Returns the new path, or an empty path with `error` set.
fs::path moveToUniqueName(const fs::path& from, const fs::path& base, int& error) {
    for (int n = 1; n < 10000; ++n) {
        fs::path to = n == 1 ? base : withSuffix(base, "-" + std::to_string(n));
        error = moveNoClobber(from, to);
        if (error == 0) return to;
        if (error != EEXIST) return {};
    }
    error = EEXIST;
    return {};
}

void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string stampOf(const DateTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year(), t.month(), t.day(), t.hour(), t.minute(),
                  t.second());
    return buf;
}

}  // namespace

const char* prefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "?";
}

struct PreferenceStore::Database {
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    ~Database() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_close_v2(handle);
    }
};

namespace {

StoreProblem problemOfErrno(int e) {
    switch (e) {
        case ENOSPC:
        case EDQUOT: return StoreProblem::NoSpace;
        case EACCES:
        case EPERM:
        case EROFS: return StoreProblem::Permission;
        default: return StoreProblem::Other;
    }
}

// What the player can do about a failed SQLite call.
StoreProblem problemOf(sqlite3* db, int rc) {
    switch (rc & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR: return StoreProblem::BadSave;
        case SQLITE_FULL: return StoreProblem::NoSpace;
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_AUTH: return StoreProblem::Permission;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return StoreProblem::InUse;
        default: break;
    }
    const int sys = db ? sqlite3_system_errno(db) : 0;
    return sys ? problemOfErrno(sys) : StoreProblem::Other;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;
PreferenceStore::~PreferenceStore() { close(); }

void PreferenceStore::close() {
    db_.reset();
    unlock();
}

void PreferenceStore::unlock() {
    if (lockFd_ < 0) return;
    ::close(lockFd_);  // closing the descriptor releases the flock
    lockFd_ = -1;
}

void PreferenceStore::openInMemory() {
    close();
    mode_ = Mode::Memory;
    path_.clear();
    values_.clear();
    dirty_.clear();
    clearAll_ = false;
}

StoreResult PreferenceStore::fail(std::string text, StoreProblem problem) {
    close();
    values_.clear();
    dirty_.clear();
    clearAll_ = false;
    mode_ = Mode::Refused;
    StoreResult r{StoreStatus::Failed, path_.string() + ": " + text, problem};
    // The caller shows the message; the log only records it.
    LOG_INFO(r.message);
    return r;
}

StoreResult PreferenceStore::open(const fs::path& file) {
    bool exists = false;
    if (StoreResult looked = startOpening(file, exists); !looked.ok()) return looked;
    return exists ? openExisting(false) : createNew();
}

StoreResult PreferenceStore::openReadOnly(const fs::path& file) {
    bool exists = false;
    if (StoreResult looked = startOpening(file, exists); !looked.ok()) return looked;
    if (!exists) return fail("there is no such file", StoreProblem::Other);
    return openExisting(true);
}

// Closes what was open, takes the new path and looks whether a file is there.
StoreResult PreferenceStore::startOpening(const fs::path& file, bool& exists) {
    close();
    values_.clear();
    dirty_.clear();
    clearAll_ = false;
    std::error_code ec;
    fs::path abs = fs::absolute(file, ec);
    path_ = (ec ? file : abs).lexically_normal();
    mode_ = Mode::Refused;
    fs::file_status st = fs::symlink_status(path_, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return fail("cannot look at the file: " + ec.message(), problemOfErrno(ec.value()));
    exists = fs::exists(st);
    return {};
}

StoreResult PreferenceStore::openExisting(bool readOnly) {
    std::error_code ec;
    fs::file_status st = fs::status(path_, ec);
    if (ec) return fail("cannot look at the file: " + ec.message(), problemOfErrno(ec.value()));
    if (!fs::is_regular_file(st)) return fail("not a regular file", StoreProblem::Other);
    const bool hasWal = fs::exists(withSuffix(path_, "-wal"), ec);
    const bool hasShm = fs::exists(withSuffix(path_, "-shm"), ec);
    // Reading a file in WAL mode makes an empty log and an index beside it;
    // a refused file is left as it was found, without them. A reader leaves
    // them to the game that may be running on the file.
    struct Tidy {
        PreferenceStore& store;
        bool hadWal, hadShm, reader;
        ~Tidy() {
            if (store.mode_ != Mode::Refused || reader) return;
            store.close();
            std::error_code e;
            const fs::path wal = withSuffix(store.path_, "-wal");
            if (!hadWal && fs::file_size(wal, e) == 0 && !e) fs::remove(wal, e);
            if (!hadShm) fs::remove(withSuffix(store.path_, "-shm"), e);
        }
    } tidy{*this, hasWal, hasShm, readOnly};
    if (fs::file_size(path_, ec) == 0 && !ec && !hasWal)
        return fail("the file is empty; it is not a preference store", StoreProblem::BadSave);
    auto denied = [](const char* what) { return std::string("no permission to ") + what + " (" + std::strerror(errno) + ")"; };
    if (::access(path_.c_str(), R_OK) != 0) return fail(denied("read the file"), StoreProblem::Permission);
    if (!readOnly) {
        if (::access(path_.c_str(), W_OK) != 0) return fail(denied("write the file"), StoreProblem::Permission);
        // The log and the journal are made beside the file.
        if (::access(path_.parent_path().c_str(), W_OK) != 0)
            return fail(denied("write in its folder"), StoreProblem::Permission);
        // One writer per save: a second one would overwrite the first's
        // progress with its own at every flush.
        lockFd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (lockFd_ < 0) return fail(std::string("cannot open the file: ") + std::strerror(errno), problemOfErrno(errno));
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            if (e == EWOULDBLOCK)
                return fail("the save is in use by another running miru-pusher", StoreProblem::InUse);
            return fail(std::string("cannot lock the file: ") + std::strerror(e), problemOfErrno(e));
        }
    }

    db_ = std::make_unique<Database>();
    int rc = SQLITE_OK;
    if (readOnly && !hasWal) {
        // No log: no game has the file open. Read it as it stands, without
        // making the log and index a WAL file otherwise needs beside it.
        std::string uri = "file:";
        for (char ch : path_.string()) {
            if (ch == '%') uri += "%25";
            else if (ch == '?') uri += "%3f";
            else if (ch == '#') uri += "%23";
            else uri += ch;
        }
        uri += "?immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &db_->handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        rc = sqlite3_open_v2(path_.c_str(), &db_->handle, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                             nullptr);
    }
    sqlite3* db = db_->handle;
    auto failDb = [&](const std::string& what, int code) { return fail(what + describe(db, code), problemOf(db, code)); };
    auto failRead = [&](int code) { return fail(unreadable(db, code), problemOf(db, code)); };
    if (rc != SQLITE_OK) return failDb("cannot open the file: ", rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must not checkpoint a WAL
    // left by another program into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1)
        return fail("no permission to write the file", StoreProblem::Permission);

    // Check and load inside one read transaction, so a flush by another
    // process cannot slip between the checks and the rows.
    if ((rc = exec(db, "BEGIN")) != SQLITE_OK) return failRead(rc);
    auto readInt = [&](const char* sql, int& out) -> int {
        Statement s(db, sql);
        if (!s.prepared()) return s.rc();
        int step = sqlite3_step(s.get());
        if (step != SQLITE_ROW) return step == SQLITE_DONE ? SQLITE_CORRUPT : step;
        out = sqlite3_column_int(s.get(), 0);
        return SQLITE_OK;
    };
    int appId = 0;
    if ((rc = readInt("PRAGMA application_id", appId)) != SQLITE_OK) return failRead(rc);
    if (appId != kApplicationId) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "not a preference store file (application id 0x%08X, expected 0x%08X)",
                      static_cast<unsigned>(appId), static_cast<unsigned>(kApplicationId));
        return fail(buf, StoreProblem::BadSave);
    }
    int version = 0;
    if ((rc = readInt("PRAGMA user_version", version)) != SQLITE_OK) return failRead(rc);
    if (version > kFormatVersion)
        return fail("format version " + std::to_string(version) + " was written by a newer program; this one reads version " +
                        std::to_string(kFormatVersion),
                    StoreProblem::Newer);
    if (version != kFormatVersion)
        return fail("unknown format version " + std::to_string(version) + "; this program reads version " +
                        std::to_string(kFormatVersion),
                    StoreProblem::BadSave);
    {
        // The full check, not the quick one: only it compares the key index
        // with the table, and a disagreement between the two lets a flush
        // write a second row for a key. The file is a few kilobytes.
        Statement check(db, "PRAGMA integrity_check(1)");
        if (!check.prepared()) return failRead(check.rc());
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failRead(rc);
        const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
        std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
        if (text != "ok") return fail("the file is damaged: " + text, StoreProblem::BadSave);
    }
    {
        Statement rows(db, "SELECT key, type, value FROM prefs");
        if (!rows.prepared())
            return fail("unexpected table layout: " + describe(db, rows.rc()), StoreProblem::BadSave);
        sqlite3_stmt* s = rows.get();
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT)
                return fail("damaged entry: a key that is not text", StoreProblem::BadSave);
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            const int valueType = sqlite3_column_type(s, 2);
            const sqlite3_int64 type = sqlite3_column_int64(s, 1);
            bool good = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
            PrefValue value;
            if (good && type == static_cast<int>(PrefType::Int)) {
                sqlite3_int64 v = sqlite3_column_int64(s, 2);
                good = valueType == SQLITE_INTEGER && v >= std::numeric_limits<int32_t>::min() &&
                       v <= std::numeric_limits<int32_t>::max();
                value = static_cast<int32_t>(v);
            } else if (good && type == static_cast<int>(PrefType::Float)) {
                good = valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER || valueType == SQLITE_NULL;
                value = valueType == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                 : static_cast<float>(sqlite3_column_double(s, 2));
            } else if (good && type == static_cast<int>(PrefType::String)) {
                good = valueType == SQLITE_TEXT;
                if (good)
                    value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                                        static_cast<size_t>(sqlite3_column_bytes(s, 2)));
            } else {
                good = false;
            }
            if (!good) return fail("damaged entry for the key \"" + key + "\"", StoreProblem::BadSave);
            // Keys are unique in a sound file: two rows mean the table and its
            // index disagree, and which one holds the progress is unknown.
            if (!values_.emplace(key, std::move(value)).second)
                return fail("the file is damaged: the key \"" + key + "\" is stored twice", StoreProblem::BadSave);
        }
        if (rc != SQLITE_DONE) return failRead(rc);
    }
    if ((rc = exec(db, "COMMIT")) != SQLITE_OK) return failRead(rc);

    if (readOnly) {
        mode_ = Mode::ReadOnly;
        LOG_INFO("preferences read from ", path_.string(), " (", values_.size(), " keys)");
        return {StoreStatus::Ok, {}};
    }

    // Write-ahead log with full sync. Any SQLite transaction survives a killed
    // process whole or not at all; WAL keeps that when the machine loses power
    // too (a commit appends to the log, the old pages stay untouched until a
    // checkpoint), lets `save dump` read while the game writes, and makes a
    // flush one sequential append. FULL syncs the log at every commit, so a
    // flush that returned is on disk. The log is folded back into the file and
    // removed when the store is closed.
    {
        Statement mode(db, "PRAGMA journal_mode=WAL");
        rc = mode.prepared() ? sqlite3_step(mode.get()) : mode.rc();
        if (rc != SQLITE_ROW) return failDb("cannot set the journal mode: ", rc);
        const unsigned char* name = sqlite3_column_text(mode.get(), 0);
        if (!name || std::strcmp(reinterpret_cast<const char*>(name), "wal") != 0)
            LOG_WARN(path_.string(), ": write-ahead log not available, using a rollback journal");
    }
    if ((rc = exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failDb("cannot set the sync mode: ", rc);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    if ((rc = sqlite3_prepare_v3(db, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &db_->upsert, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(db, kDeleteSql, -1, SQLITE_PREPARE_PERSISTENT, &db_->remove, nullptr)) != SQLITE_OK)
        return fail("unexpected table layout: " + describe(db, rc), StoreProblem::BadSave);

    mode_ = Mode::File;
    LOG_INFO("preferences loaded from ", path_.string(), " (", values_.size(), " keys)");
    return {StoreStatus::Ok, {}};
}

namespace {

// Builds an empty store of our format at `file` (which must not exist).
// Returns an empty text, or why it failed with `problem` set.
std::string buildEmptyStore(const fs::path& file, StoreProblem& problem) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(withSuffix(file, suffix), ec);
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string setup = "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; BEGIN;"
                        " PRAGMA application_id=" + std::to_string(PreferenceStore::kApplicationId) +
                        "; PRAGMA user_version=" + std::to_string(PreferenceStore::kFormatVersion) + "; " +
                        kCreateSchema + "; COMMIT;";
    if (rc == SQLITE_OK) rc = exec(handle, setup.c_str());
    std::string why;
    if (rc != SQLITE_OK) {
        why = describe(handle, rc);
        // Creating a file meets no bad save: a refusal here is about the disk.
        problem = problemOf(handle, rc);
        if (problem == StoreProblem::BadSave) problem = StoreProblem::Other;
    }
    sqlite3_close_v2(handle);
    if (rc != SQLITE_OK) {
        fs::remove(file, ec);
        fs::remove(withSuffix(file, "-journal"), ec);
    }
    return why;
}

}  // namespace

StoreResult PreferenceStore::createNew() {
    std::error_code ec;
    // A log or journal without its file belongs to a file that is gone; SQLite
    // would replay it into the new one. Keep it aside rather than lose it.
    for (const char* suffix : {"-wal", "-journal"}) {
        fs::path orphan = withSuffix(path_, suffix);
        if (!fs::exists(fs::symlink_status(orphan, ec))) continue;
        int error = 0;
        fs::path aside = moveToUniqueName(orphan, withSuffix(orphan, ".orphan"), error);
        if (aside.empty())
            return fail("cannot move the orphaned " + orphan.string() + " aside: " + std::strerror(error),
                        problemOfErrno(error));
        LOG_WARN(orphan.string(), " had no database file; moved to ", aside.string());
    }
    fs::remove(withSuffix(path_, "-shm"), ec);

    // Build the new file under a temporary name and rename it into place, so
    // the store's name never holds a half-made file.
    const fs::path temp = withSuffix(path_, ".new");
    StoreProblem problem = StoreProblem::Other;
    if (std::string why = buildEmptyStore(temp, problem); !why.empty())
        return fail("cannot create the file: " + why, problem);
    int error = moveNoClobber(temp, path_);
    if (error == EEXIST) {
        // Another process created the store meanwhile; use its file.
        fs::remove(temp, ec);
        return openExisting(false);
    }
    if (error != 0) {
        fs::remove(temp, ec);
        return fail(std::string("cannot create the file: ") + std::strerror(error), problemOfErrno(error));
    }
    syncDirectory(path_.parent_path());

    StoreResult r = openExisting(false);
    if (!r.ok()) return r;
    LOG_INFO("created a new preference store at ", path_.string());
    return {StoreStatus::Created, path_.string() + ": created a new preference store"};
}

StoreResult PreferenceStore::quarantineAndReset(const DateTime& nowLocal) {
    if (path_.empty())
        return {StoreStatus::Failed, "the preference store is in memory; there is no file to move aside",
                StoreProblem::Other};
    close();
    values_.clear();
    dirty_.clear();
    clearAll_ = false;
    mode_ = Mode::Refused;

    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path_, ec))) return open(path_);

    // The new save exists before the old one moves: a full disk must not
    // leave the player without either.
    const fs::path temp = withSuffix(path_, ".new");
    StoreProblem problem = StoreProblem::Other;
    if (std::string why = buildEmptyStore(temp, problem); !why.empty())
        return fail("cannot create a new save (the old one was left in place): " + why, problem);

    // Every move done so far, undone in reverse order when a later step fails.
    std::vector<std::pair<fs::path, fs::path>> moved;
    auto rollBack = [&](const std::string& why, int error) {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            if (::rename(it->second.c_str(), it->first.c_str()) != 0)
                LOG_ERROR("could not move ", it->second.string(), " back to ", it->first.string(), ": ",
                          std::strerror(errno));
        fs::remove(temp, ec);
        return fail(why + ": " + std::strerror(error) + " (the old save was left in place)", problemOfErrno(error));
    };
    int error = 0;
    fs::path aside = moveToUniqueName(path_, withSuffix(path_, ".bad-" + stampOf(nowLocal)), error);
    if (aside.empty()) return rollBack("cannot move the file aside", error);
    moved.emplace_back(path_, aside);
    // Its log and journal go with it: replayed into the new file they
    // would corrupt it.
    for (const char* suffix : {"-wal", "-journal"}) {
        fs::path companion = withSuffix(path_, suffix);
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::path to = moveToUniqueName(companion, withSuffix(aside, suffix), error);
        if (to.empty()) return rollBack("cannot move " + companion.string() + " aside", error);
        moved.emplace_back(companion, to);
    }
    error = moveNoClobber(temp, path_);
    if (error != 0) return rollBack("cannot put the new save in place", error);
    fs::remove(withSuffix(path_, "-shm"), ec);
    syncDirectory(path_.parent_path());
    quarantinedTo_ = aside;
    LOG_WARN("moved the unreadable preference store ", path_.string(), " to ", aside.string());

    StoreResult r = openExisting(false);
    if (!r.ok()) return r;
    return {StoreStatus::Created,
            path_.string() + ": started a new preference store; the unreadable file was moved to " +
                quarantinedTo_.string()};
}

StoreResult PreferenceStore::Save() {
    if (mode_ == Mode::Memory) {
        dirty_.clear();
        clearAll_ = false;
        return {};
    }
    if (mode_ == Mode::Refused)
        return {StoreStatus::Failed, path_.string() + ": the preference store was not opened; nothing was written",
                StoreProblem::Other};
    if (mode_ == Mode::ReadOnly)
        return {StoreStatus::Failed, path_.string() + ": the preference store was opened to read only; nothing was written",
                StoreProblem::Other};
    if (!hasUnsavedChanges()) return {};

    sqlite3* db = db_->handle;
    auto failed = [&](int rc) {
        std::string why = describe(db, rc);
        if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
        StoreResult r{StoreStatus::Failed, path_.string() + ": saving failed: " + why, problemOf(db, rc)};
        LOG_ERROR(r.message);
        return r;
    };
    // IMMEDIATE takes the write lock up front, so the transaction cannot fail
    // half way for want of it.
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return failed(rc);
    if (clearAll_ && (rc = exec(db, "DELETE FROM prefs")) != SQLITE_OK) return failed(rc);
    for (const std::string& key : dirty_) {
        auto it = values_.find(key);
        sqlite3_stmt* s = it == values_.end() ? db_->remove : db_->upsert;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            const PrefValue& v = it->second;
            sqlite3_bind_int(s, 2, static_cast<int>(v.index()));
            if (const int32_t* i = std::get_if<int32_t>(&v)) {
                sqlite3_bind_int(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                if (std::isnan(*f)) sqlite3_bind_null(s, 3);
                else sqlite3_bind_double(s, 3, static_cast<double>(*f));
            } else {
                const std::string& text = std::get<std::string>(v);
                sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) return failed(rc);
    }
    if ((rc = exec(db, "COMMIT")) != SQLITE_OK) return failed(rc);
    dirty_.clear();
    clearAll_ = false;
    return {};
}

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::markDirty(std::string_view key) {
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(key);
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    markDirty(key);
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void PreferenceStore::set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    markDirty(key);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) { set(key, PrefValue(std::in_place_index<0>, value)); }
void PreferenceStore::SetFloat(std::string_view key, float value) { set(key, PrefValue(std::in_place_index<1>, value)); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    set(key, PrefValue(std::in_place_index<2>, value));
}

std::vector<PrefEntry> PreferenceStore::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back({key, value});
    return out;
}

}  // namespace engine
