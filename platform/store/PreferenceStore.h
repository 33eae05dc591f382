#pragma once
// The persistent key/value store: integers, floats and strings under string
// keys, held in memory and written to a SQLite file when flushed.
//
// Changes touch memory only; Save() writes everything that changed since the
// last flush in one transaction, so after a crash or a kill the file holds
// either the previous flush or the new one. A file that cannot be read as a
// store of this format is refused and never written; quarantineAndReset()
// moves it aside when the player agrees to start over. Used from the main
// thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/DateTime.h"

namespace engine {

/// The type of a stored value; the order matches the alternatives of PrefValue.
enum class PrefType : uint8_t { Int = 0, Float = 1, String = 2 };

using PrefValue = std::variant<int32_t, float, std::string>;

/// "int", "float" or "string".
const char* prefTypeName(PrefType type);

/// One stored key with its value, as listed by PreferenceStore::entries().
struct PrefEntry {
    std::string key;
    PrefValue value;
    PrefType type() const { return static_cast<PrefType>(value.index()); }
};

enum class StoreStatus {
    Ok,       ///< an existing store was opened (or a flush succeeded)
    Created,  ///< no file existed; a new empty store was created
    Failed,   ///< nothing was opened or written; `message` says why, with the full path
};

/// Why a store was refused or a flush failed: what the player can do about it.
enum class StoreProblem {
    None,        ///< nothing failed
    BadSave,     ///< not a store of ours, damaged, or holding a bad entry: only starting afresh helps
    InUse,       ///< another running program holds the save
    NoSpace,     ///< the disk is full
    Permission,  ///< the file or its folder may not be read or written
    Newer,       ///< written by a newer program: it needs that program
    Other,       ///< anything else (an input/output error, a folder in the file's place...)
};

struct StoreResult {
    StoreStatus status = StoreStatus::Ok;
    std::string message;
    StoreProblem problem = StoreProblem::None;
    bool ok() const { return status != StoreStatus::Failed; }
};

class PreferenceStore {
public:
    /// Version of the file layout, kept in the file's user_version.
    static constexpr int kFormatVersion = 1;
    /// Marks a SQLite file as a preference store ("PREF"), kept in its application_id.
    static constexpr int32_t kApplicationId = 0x50524546;

    /// A store in memory only: nothing is read or written until open().
    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// Binds the store to `file`, creating it when it does not exist, and loads
    /// every key. Unflushed changes of a previously bound file are dropped.
    /// On failure the store is empty, remembers the path for
    /// quarantineAndReset(), and refuses to write: the file stays untouched.
    /// The process holds an exclusive lock on an open file until it is closed,
    /// so a second store (in this process or another) is refused as InUse.
    StoreResult open(const std::filesystem::path& file);
    /// Reads an existing file without writing anything and without taking the
    /// lock (a running game may hold it); Save() then fails. A missing file is
    /// refused, not created.
    StoreResult openReadOnly(const std::filesystem::path& file);
    /// Drops the file binding and every key; Save() then writes nothing.
    void openInMemory();
    /// Creates a fresh empty store beside a refused file, then moves the
    /// refused file (and its journal files) aside under a new name,
    /// "<file>.bad-YYYYMMDD-HHMMSS" with "-2", "-3"... added if that name is
    /// taken, and puts the fresh store in its place. When a step fails the
    /// old file is back where it was. Call it only when the player agreed to
    /// lose the unreadable save. `nowLocal` comes from the device clock.
    StoreResult quarantineAndReset(const DateTime& nowLocal);

    bool inMemory() const { return mode_ == Mode::Memory; }
    /// True when bound to a file that was read successfully (and may be written).
    bool isOpen() const { return mode_ == Mode::File; }
    bool isReadOnly() const { return mode_ == Mode::ReadOnly; }
    /// The absolute path of the bound (or refused) file; empty in memory.
    const std::filesystem::path& path() const { return path_; }
    /// Where the last quarantineAndReset() put the refused file.
    const std::filesystem::path& quarantinedTo() const { return quarantinedTo_; }

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    /// A value stored under another type reads as the default.
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, const std::string& defaultValue = "") const;
    /// Setting a key replaces its value and its type.
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    /// Writes the changes since the last flush in one transaction. In memory
    /// this only forgets the changes; on a refused file it fails and writes
    /// nothing. A failed flush keeps the changes for the next one.
    StoreResult Save();

    /// Every key with its type and value, sorted by key (byte order).
    std::vector<PrefEntry> entries() const;
    size_t size() const { return values_.size(); }
    /// True when there are changes that Save() has not written yet.
    bool hasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }

private:
    enum class Mode { Memory, File, ReadOnly, Refused };
    struct Database;

    void set(std::string_view key, PrefValue value);
    void markDirty(std::string_view key);
    void close();
    StoreResult startOpening(const std::filesystem::path& file, bool& exists);
    StoreResult openExisting(bool readOnly);
    StoreResult createNew();
    StoreResult fail(std::string text, StoreProblem problem);
    void unlock();

    Mode mode_ = Mode::Memory;
    std::filesystem::path path_;
    std::filesystem::path quarantinedTo_;
    std::unique_ptr<Database> db_;
    // flock() on the file for as long as it is open for writing; -1 otherwise.
    // Closed only after the database handle, so SQLite's own locks on the file
    // are never dropped by closing another descriptor of it.
    int lockFd_ = -1;
    std::map<std::string, PrefValue, std::less<>> values_;
    // Keys set or deleted since the last flush; a deleted key is one that is
    // dirty but absent from values_.
    std::set<std::string, std::less<>> dirty_;
    // DeleteAll() since the last flush: the flush empties the table first.
    bool clearAll_ = false;
};

}  // namespace engine
