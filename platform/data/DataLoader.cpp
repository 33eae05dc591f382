/*
 * Chooses the data folder and turns the files below it into parsed tables. Failures to find, open
 * or read become a DataError that begins with the path.
 */
#include "platform/data/DataLoader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/data/DataError.h"

#ifndef MIRU_DATA_DIR_DEFAULT
#error "MIRU_DATA_DIR_DEFAULT must name the source tree's data folder"
#endif

namespace engine {
namespace fs = std::filesystem;

const char* DataLoader::processEnvironment(const char* name) { return std::getenv(name); }

fs::path DataLoader::builtInRoot() { return fs::path(MIRU_DATA_DIR_DEFAULT); }

// The first source that is set wins, and a bad folder there is an error, not a reason to try the
// next. An empty environment variable counts as unset.
fs::path DataLoader::findRoot(const fs::path& explicitRoot, const Environment& env) {
    fs::path root;
    std::string source;
    const char* fromEnv = env ? env(kEnvironmentVariable) : nullptr;
    if (!explicitRoot.empty()) {
        root = explicitRoot;
        source = "the data folder given";
    } else if (fromEnv && *fromEnv) {
        root = fromEnv;
        source = std::string("the data folder named by ") + kEnvironmentVariable;
    } else {
        root = builtInRoot();
        source = "the built-in data folder";
    }
    // With an error code, a failed lookup returns false instead of throwing a filesystem
    // exception.
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::string name = root.string();
        throw DataError(name, name + ": " + source + " does not exist or is not a folder");
    }
    return root;
}

bool DataLoader::exists(const fs::path& relativePath) const {
    std::error_code ec;
    return fs::is_regular_file(root_ / relativePath, ec);
}

DataTable DataLoader::load(const fs::path& relativePath) const {
    // Folds "." and ".." by text alone, so messages show a short path.
    const fs::path full = (root_ / relativePath).lexically_normal();
    const std::string name = full.string();
    std::error_code ec;
    // Some platforms open a folder as a stream and fail only on reading, so it is caught first.
    if (fs::is_directory(full, ec)) throw DataError(name, name + ": is a folder, not a data file");
    std::ifstream in(full, std::ios::binary);
    if (!in) throw DataError(name, name + ": cannot open the data file: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no read error; its empty text goes on to the parser.
    if (in.bad()) throw DataError(name, name + ": cannot read the data file");
    return DataTable::parse(text.str(), name);
}

}  // namespace engine
