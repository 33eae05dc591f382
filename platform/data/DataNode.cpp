/*
 * Gives checked, typed access to a parsed JSON tree. Each step down to a child extends a JSON
 * pointer, so a node knows its own place in the file. The reads test the JSON type first and never
 * convert between kinds, except that an integer may be read as a floating-point number. Every
 * failure ends in fail(), which throws a DataError with file, place and problem.
 */
#include "platform/data/DataNode.h"

#include <algorithm>
#include <limits>

#include "platform/data/DataError.h"

namespace engine {
namespace {

// Counted in bytes, so text outside ASCII is cut after fewer characters.
constexpr size_t kQuoteLimit = 40;

// Describes a value for the "found ..." part of a message. Scalars show their value, while arrays
// and objects are only named, which keeps the message short.
std::string found(const DataNode::Json& v) {
    switch (v.type()) {
        case DataNode::Json::value_t::null: return "null";
        case DataNode::Json::value_t::boolean: return std::string("a boolean (") + (v.get<bool>() ? "true" : "false") + ")";
        case DataNode::Json::value_t::number_integer:
        case DataNode::Json::value_t::number_unsigned: return "an integer (" + v.dump() + ")";
        case DataNode::Json::value_t::number_float: return "a number with a fraction (" + v.dump() + ")";
        case DataNode::Json::value_t::string: {
            std::string text = v.get<std::string>();
            // If byte 40 continues a two-byte character that starts at byte 39, the cut moves back
            // to 39 and drops the whole character.
            if (text.size() > kQuoteLimit) {
                // Cut on a character boundary, not inside a UTF-8 sequence.
                size_t cut = kQuoteLimit;
                while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
                text = text.substr(0, cut) + "...";
            }
            // Dumping it as JSON adds quotes and escapes control characters. The replace handler
            // matters because dump would otherwise throw its own exception on invalid UTF-8 and
            // hide the real error.
            return "a string " + DataNode::Json(text).dump(-1, ' ', false, DataNode::Json::error_handler_t::replace);
        }
        case DataNode::Json::value_t::array: return "an array";
        case DataNode::Json::value_t::object: return "an object";
        default: return "an unreadable value";
    }
}

}  // namespace

// Does not return. The reads rely on this: after a failed check they go on without a return value
// or another test.
void DataNode::fail(std::string_view problem) const {
    std::string where = pointer_.empty() ? "(top level)" : pointer_;
    throw DataError(*file_, *file_ + ": " + where + ": " + std::string(problem));
}

void DataNode::expected(const char* what) const { fail(std::string("expected ") + what + ", found " + found(*value_)); }

void DataNode::requireObject() const {
    if (!value_->is_object()) expected("an object");
}

// Escapes the name as JSON Pointer requires, so a '/' inside a name isn't taken for a level:
// "a/b~c" becomes "/a~1b~0c". Working on one input character at a time keeps the '~' of a new
// escape from being escaped again.
std::string DataNode::childPointer(std::string_view name) const {
    std::string out = pointer_;
    out += '/';
    for (char c : name) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

DataNode DataNode::operator[](std::string_view name) const {
    requireObject();
    auto it = value_->find(name);
    // The temporary node exists only to carry the missing field's pointer, so the error names that
    // field and not its parent.
    if (it == value_->end()) DataNode(*value_, *file_, childPointer(name)).fail("required field is missing");
    return DataNode(*it, *file_, childPointer(name));
}

DataNode DataNode::operator[](size_t index) const {
    if (!value_->is_array()) expected("an array");
    std::string child = pointer_ + "/" + std::to_string(index);
    // As with a missing field, the error carries the pointer of the absent element. Index 3 in an
    // array of 3 already fails.
    if (index >= value_->size())
        DataNode(*value_, *file_, child).fail("no such element: the array has " + std::to_string(value_->size()) +
                                              " elements");
    return DataNode((*value_)[index], *file_, child);
}

// Only an absent field gives an empty result. A field that is present but null gives a node, and a
// typed read of it then throws.
std::optional<DataNode> DataNode::find(std::string_view name) const {
    requireObject();
    auto it = value_->find(name);
    if (it == value_->end()) return std::nullopt;
    return DataNode(*it, *file_, childPointer(name));
}

bool DataNode::has(std::string_view name) const {
    requireObject();
    return value_->contains(name);
}

// The check is needed because the JSON library reports size 1 for a plain scalar and 0 for null,
// which would pass for real counts.
size_t DataNode::size() const {
    if (!value_->is_array() && !value_->is_object()) expected("an array or an object");
    return value_->size();
}

std::vector<DataNode> DataNode::elements() const {
    if (!value_->is_array()) expected("an array");
    std::vector<DataNode> out;
    out.reserve(value_->size());
    for (size_t i = 0; i < value_->size(); ++i) out.emplace_back((*value_)[i], *file_, pointer_ + "/" + std::to_string(i));
    return out;
}

// The names are returned as written in the file; only the pointers hold the escaped form.
std::vector<std::pair<std::string, DataNode>> DataNode::members() const {
    requireObject();
    std::vector<std::pair<std::string, DataNode>> out;
    out.reserve(value_->size());
    for (auto it = value_->begin(); it != value_->end(); ++it)
        out.emplace_back(it.key(), DataNode(it.value(), *file_, childPointer(it.key())));
    return out;
}

// The library keeps signed and unsigned integers apart, and is_number_integer is true for both. An
// unsigned value is therefore compared with the signed maximum before the cast:
// 9223372036854775808 is refused, one less is accepted.
int64_t DataNode::asInt64() const {
    if (value_->is_number_integer() && !value_->is_number_unsigned()) return value_->get<int64_t>();
    if (value_->is_number_unsigned()) {
        uint64_t u = value_->get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return static_cast<int64_t>(u);
        fail("expected a 64-bit integer, found " + found(*value_) + " which is too large");
    }
    expected("an integer");
}

int DataNode::asInt() const {
    return asInt(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Both bounds are included. A number written as 1.0 is refused, since the library stores it as
// floating point.
int DataNode::asInt(int min, int max) const {
    if (!value_->is_number_integer()) expected("an integer");
    bool inRange = false;
    if (value_->is_number_unsigned()) {
        uint64_t u = value_->get<uint64_t>();
        // Negative bounds would turn huge when cast to unsigned. So a negative max fails at once
        // and a negative min counts as 0: for -5 to 10, the value 7 is tested against 0 to 10.
        inRange = max >= 0 && u >= static_cast<uint64_t>(std::max(min, 0)) && u <= static_cast<uint64_t>(max);
    } else {
        int64_t v = value_->get<int64_t>();
        inRange = v >= min && v <= max;
    }
    if (!inRange)
        fail("expected an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", found " +
             value_->dump());
    return static_cast<int>(value_->get<int64_t>());
}

double DataNode::asDouble() const {
    if (!value_->is_number()) expected("a number");
    return value_->get<double>();
}

// The range is tested before narrowing, because converting a double beyond the float range is
// undefined. So 1e39 throws, while extra digits are simply rounded.
float DataNode::asFloat() const {
    double d = asDouble();
    if (d > std::numeric_limits<float>::max() || d < -std::numeric_limits<float>::max())
        fail("number " + value_->dump() + " is too large for a float");
    return static_cast<float>(d);
}

bool DataNode::asBool() const {
    if (!value_->is_boolean()) expected("a boolean");
    return value_->get<bool>();
}

std::string DataNode::asString() const {
    if (!value_->is_string()) expected("a string");
    return value_->get<std::string>();
}

// The fallback covers only an absent field. A wrong type, a null or an out-of-range number still
// throws, so a mistake in the data isn't hidden; the getters below work the same way.
int DataNode::getInt(std::string_view name, int fallback) const {
    std::optional<DataNode> n = find(name);
    return n ? n->asInt() : fallback;
}

float DataNode::getFloat(std::string_view name, float fallback) const {
    std::optional<DataNode> n = find(name);
    return n ? n->asFloat() : fallback;
}

bool DataNode::getBool(std::string_view name, bool fallback) const {
    std::optional<DataNode> n = find(name);
    return n ? n->asBool() : fallback;
}

std::string DataNode::getString(std::string_view name, const std::string& fallback) const {
    std::optional<DataNode> n = find(name);
    return n ? n->asString() : fallback;
}

}  // namespace engine
