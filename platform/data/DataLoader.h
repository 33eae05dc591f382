#pragma once
// Finds the folder of the game's data tables and loads its JSON files.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/data/DataTable.h"

namespace engine {

class DataLoader {
public:
    /// Reads an environment variable; null when it is not set.
    using Environment = std::function<const char*(const char*)>;
    static const char* processEnvironment(const char* name);

    static constexpr const char* kEnvironmentVariable = "MIRU_DATA_DIR";

    /// The data folder: `explicitRoot` when given, else MIRU_DATA_DIR when
    /// set and not empty, else the source tree's data folder built into the
    /// program. Throws a DataError naming the folder and where it came from
    /// when it is not a folder.
    static std::filesystem::path findRoot(const std::filesystem::path& explicitRoot = {},
                                          const Environment& env = processEnvironment);
    /// The data folder built into the program.
    static std::filesystem::path builtInRoot();

    explicit DataLoader(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    /// Reads and parses root / `relativePath`. Errors (a missing file, a
    /// syntax error, later a wrong field) name the file as root / path.
    DataTable load(const std::filesystem::path& relativePath) const;
    bool exists(const std::filesystem::path& relativePath) const;

private:
    std::filesystem::path root_;
};

}  // namespace engine
