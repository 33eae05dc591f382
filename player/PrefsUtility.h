#pragma once
// A dictionary kept under one preference key as one string: the object graph
// that .NET's BinaryFormatter writes for a Dictionary<int, TEnum> (the record
// format [MS-NRBF]), then Base64 (standard alphabet, "=" padding, no line
// breaks). Saves written by the older .NET build of the game load here, and
// .NET loads ours.
//
// The reader trusts nothing: a string that is not Base64, not a record stream,
// or not a dictionary of whole numbers is reported and read as absent.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {
class PreferenceStore;
}

namespace miru {

/// The .NET identity of an enumeration stored as a dictionary value; each
/// stored enumeration specializes it beside its declaration.
template <typename T>
struct DotNetEnum;

/// The code library that defines the game's own stored types.
inline constexpr const char* kGameAssembly = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

class PrefsUtility {
public:
    using Entries = std::vector<std::pair<int32_t, int32_t>>;

    // --- the untyped core: int keys, enumeration values as their numbers ---
    /// The record stream of a Dictionary<int, `enumType`> in `enumAssembly`,
    /// followed by zero bytes up to the size of .NET's growing buffer.
    static std::vector<uint8_t> EncodeDictionary(const Entries& entries, std::string_view enumType,
                                                 std::string_view enumAssembly);
    /// Reads a record stream back; empty with `error` set when it is not a
    /// dictionary with whole-number keys and values. Bytes after the end record are ignored.
    static std::optional<Entries> DecodeDictionary(const std::vector<uint8_t>& bytes, std::string* error = nullptr);

    static std::string ToBase64(const std::vector<uint8_t>& bytes);
    /// Whitespace is skipped; anything else outside the alphabet fails.
    static std::optional<std::vector<uint8_t>> FromBase64(std::string_view text);

    // --- the typed operations ---
    template <typename V>
    static std::string Serialize(const std::map<int, V>& value) {
        static_assert(std::is_enum_v<V>);
        Entries entries;
        for (const auto& [k, v] : value) entries.emplace_back(k, static_cast<int32_t>(v));
        return ToBase64(EncodeDictionary(entries, DotNetEnum<V>::typeName, DotNetEnum<V>::assembly));
    }
    /// Empty with `error` set when `text` cannot be read.
    template <typename V>
    static std::optional<std::map<int, V>> Deserialize(std::string_view text, std::string* error = nullptr) {
        std::optional<Entries> entries = decodeText(text, error);
        if (!entries) return std::nullopt;
        std::map<int, V> out;
        for (const auto& [k, v] : *entries) out[k] = static_cast<V>(v);
        return out;
    }

    /// Stores `Serialize(value)` under `key`; the store is not flushed.
    template <typename V>
    static void SaveDict(engine::PreferenceStore& prefs, std::string_view key, const std::map<int, V>& value) {
        saveString(prefs, key, Serialize(value));
    }
    /// The dictionary under `key`; empty when the key is absent, and empty
    /// with an error logged when its string cannot be read.
    template <typename V>
    static std::map<int, V> LoadDict(const engine::PreferenceStore& prefs, std::string_view key) {
        std::optional<std::string> text = loadString(prefs, key);
        if (!text) return {};
        std::string error;
        if (auto d = Deserialize<V>(*text, &error)) return *d;
        reportUnreadable(key, error);
        return {};
    }

private:
    static std::optional<Entries> decodeText(std::string_view text, std::string* error);
    static void saveString(engine::PreferenceStore& prefs, std::string_view key, const std::string& text);
    static std::optional<std::string> loadString(const engine::PreferenceStore& prefs, std::string_view key);
    static void reportUnreadable(std::string_view key, const std::string& error);
};

}  // namespace miru
