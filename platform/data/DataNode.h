#pragma once
// A read-only view of one value in a loaded data table, with typed reads that
// fail with the file and the JSON pointer of the value:
//   data/items.json: /items/3/price: expected an integer, found a string "12"
// A node is only valid while its DataTable lives.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class DataNode {
public:
    using Json = nlohmann::ordered_json;

    DataNode(const Json& value, const std::string& file, std::string pointer)
        : value_(&value), file_(&file), pointer_(std::move(pointer)) {}

    /// The file the node came from, as named when it was loaded.
    const std::string& file() const { return *file_; }
    /// The JSON pointer of the node ("" for the top level).
    const std::string& pointer() const { return pointer_; }
    const Json& json() const { return *value_; }

    bool isNull() const { return value_->is_null(); }
    bool isBool() const { return value_->is_boolean(); }
    /// A number written without fraction or exponent.
    bool isInt() const { return value_->is_number_integer(); }
    bool isNumber() const { return value_->is_number(); }
    bool isString() const { return value_->is_string(); }
    bool isArray() const { return value_->is_array(); }
    bool isObject() const { return value_->is_object(); }

    /// The field `name` of an object; fails when the node is not an object or
    /// the field is missing.
    DataNode operator[](std::string_view name) const;
    /// Element `index` of an array; fails when out of range.
    DataNode operator[](size_t index) const;
    /// The field `name` of an object, or nothing when it is missing.
    std::optional<DataNode> find(std::string_view name) const;
    /// Whether an object has the field `name`.
    bool has(std::string_view name) const;
    /// Number of elements of an array or fields of an object.
    size_t size() const;
    /// The elements of an array, in file order.
    std::vector<DataNode> elements() const;
    /// The fields of an object, in file order.
    std::vector<std::pair<std::string, DataNode>> members() const;

    /// An integer that fits an int; 3.0 and "3" are refused.
    int asInt() const;
    /// An integer within [min, max].
    int asInt(int min, int max) const;
    int64_t asInt64() const;
    /// Any number.
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    /// Reads of a required field: `node.getInt("price")` is `node["price"].asInt()`.
    int getInt(std::string_view name) const { return (*this)[name].asInt(); }
    float getFloat(std::string_view name) const { return (*this)[name].asFloat(); }
    bool getBool(std::string_view name) const { return (*this)[name].asBool(); }
    std::string getString(std::string_view name) const { return (*this)[name].asString(); }
    /// Reads of an optional field: a missing field gives `fallback`, a field
    /// of the wrong type still fails.
    int getInt(std::string_view name, int fallback) const;
    float getFloat(std::string_view name, float fallback) const;
    bool getBool(std::string_view name, bool fallback) const;
    std::string getString(std::string_view name, const std::string& fallback) const;

    /// Throws a DataError "file: pointer: problem" for checks of the caller's
    /// own, such as an unknown item code.
    [[noreturn]] void fail(std::string_view problem) const;

private:
    [[noreturn]] void expected(const char* what) const;
    void requireObject() const;
    std::string childPointer(std::string_view name) const;

    const Json* value_;
    const std::string* file_;
    std::string pointer_;
};

}  // namespace engine
