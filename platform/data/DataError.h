#pragma once
// The error of a data file: what is wrong and where, ready to be shown as is.

#include <stdexcept>
#include <string>

namespace engine {

/// Thrown by the data loader and the typed reads of DataNode. what() names
/// the file and the place of the fault: "file:line:column: ..." for a syntax
/// error, "file: /json/pointer: ..." for a missing field or a wrong type.
class DataError : public std::runtime_error {
public:
    DataError(std::string file, const std::string& message) : std::runtime_error(message), file_(std::move(file)) {}
    /// The file as it was named when loaded.
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

}  // namespace engine
