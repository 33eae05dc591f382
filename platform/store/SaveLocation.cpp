/*
 * Picks the save folder from an ordered list of sources and builds the file path inside it.
 * choose() only computes paths; resolve() runs it first and then touches the disk. A folder that
 * cannot be found or created is reported in error, so callers must check ok() before using the
 * paths.
 */
#include "platform/store/SaveLocation.h"

#include <cstdlib>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Calling an empty std::function would throw, so it is tested first and reads as if the variable
// were unset.
const char* nonEmpty(const SaveLocation::Environment& env, const char* name) {
    const char* v = env ? env(name) : nullptr;
    return v && *v ? v : nullptr;
}

SaveLocation located(const fs::path& dir) {
    std::error_code ec;
    fs::path abs = fs::absolute(dir, ec);
    SaveLocation out;
    // If the absolute path cannot be worked out, the folder is used as given.
    out.directory = (ec ? dir : abs).lexically_normal();
    // "a/b/" normalizes to "a/b/"; keep the folder name without the slash.
    if (!out.directory.has_filename() && out.directory.has_parent_path() && out.directory != out.directory.root_path())
        out.directory = out.directory.parent_path();
    out.file = out.directory / SaveLocation::kFileName;
    return out;
}

}  // namespace

const char* SaveLocation::processEnvironment(const char* name) { return std::getenv(name); }

SaveLocation SaveLocation::choose(const fs::path& saveDirOption, const Environment& env) {
    if (!saveDirOption.empty()) return located(saveDirOption);
    if (const char* dir = nonEmpty(env, kEnvironmentVariable)) return located(dir);
    // With XDG_DATA_HOME=/data the file is /data/miru-pusher/save.db; a relative value falls
    // through to HOME.
    if (const char* xdg = nonEmpty(env, "XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute())
        return located(fs::path(xdg) / kApplicationFolder);
    if (const char* home = nonEmpty(env, "HOME")) return located(fs::path(home) / ".local" / "share" / kApplicationFolder);
    SaveLocation none;
    none.error = std::string("cannot choose a save folder: none of --save-dir, ") + kEnvironmentVariable +
                 ", XDG_DATA_HOME or HOME is set";
    return none;
}

SaveLocation SaveLocation::resolve(const fs::path& saveDirOption, const Environment& env) {
    SaveLocation out = choose(saveDirOption, env);
    if (!out.ok()) return out;
    std::error_code ec;
    fs::create_directories(out.directory, ec);
    if (ec) {
        out.error = out.directory.string() + ": cannot create the save folder: " + ec.message();
        return out;
    }
    // A failed query also returns false, so it is reported as not a folder too.
    if (!fs::is_directory(out.directory, ec)) out.error = out.directory.string() + ": not a folder";
    return out;
}

}  // namespace engine
