#pragma once
// Where the preference store lives: the folder given on the command line, else
// the one named by MIRU_SAVE_DIR, else the user's XDG data folder.

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

struct SaveLocation {
    /// Reads an environment variable; null when it is not set.
    using Environment = std::function<const char*(const char*)>;
    /// The process environment (getenv).
    static const char* processEnvironment(const char* name);

    static constexpr const char* kEnvironmentVariable = "MIRU_SAVE_DIR";
    /// The folder under $XDG_DATA_HOME (or ~/.local/share).
    static constexpr const char* kApplicationFolder = "miru-pusher";
    static constexpr const char* kFileName = "save.db";

    /// The chosen folder, absolute.
    std::filesystem::path directory;
    /// `directory` / "save.db".
    std::filesystem::path file;
    /// Empty when a folder was found (and, for resolve(), exists).
    std::string error;

    bool ok() const { return error.empty(); }

    /// Picks the folder without touching the disk. `saveDirOption` is the
    /// value of --save-dir, empty when not given. An empty variable counts as
    /// unset, and a relative XDG_DATA_HOME is ignored, as the XDG rules say.
    static SaveLocation choose(const std::filesystem::path& saveDirOption, const Environment& env = processEnvironment);
    /// choose(), then creates the folder (and its parents) when missing.
    static SaveLocation resolve(const std::filesystem::path& saveDirOption, const Environment& env = processEnvironment);
};

}  // namespace engine
