/*
 * Builds a JSON listing of a store by joining text by hand, so that each key gets its own line,
 * and leaves the escaping of keys and strings to the JSON library. Entries keep the order in which
 * the store lists them.
 */
#include "platform/store/SaveDump.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;

// The replace handler keeps dump() from throwing on invalid UTF-8.
std::string jsonText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json floatValue(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // The float's own shortest form, read back as a double, prints as that
    // same short text ("0.1", not "0.10000000149011612").
    char buf[32];
    // The end passed is one short of the buffer, leaving room for the terminator that strtod
    // needs.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf - 1, f);
    *end = '\0';
    return std::strtod(buf, nullptr);
}

}  // namespace

std::string SaveDump(const PreferenceStore& store) {
    std::vector<PrefEntry> entries = store.entries();
    if (entries.empty()) return "{}";
    std::string out = "{\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const PrefEntry& e = entries[i];
        Json value;
        switch (e.type()) {
            case PrefType::Int: value = std::get<int32_t>(e.value); break;
            case PrefType::Float: value = floatValue(std::get<float>(e.value)); break;
            case PrefType::String: value = std::get<std::string>(e.value); break;
        }
        out += "  ";
        out += jsonText(e.key);
        out += ": {\"type\": \"";
        out += prefTypeName(e.type());
        out += "\", \"value\": ";
        out += jsonText(value);
        // JSON forbids a trailing comma, so the last entry gets none.
        out += i + 1 < entries.size() ? "},\n" : "}\n";
    }
    out += "}";
    return out;
}

}  // namespace engine
