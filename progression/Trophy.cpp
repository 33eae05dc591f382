/*
 * Turns the trophy table into Trophy records, checking each entry as it is read. load() fetches
 * the data and hands it to parse(), which maps the kind text to its enum value, copies the fields
 * and rejects a code name that does not match the kind and threshold.
 */
#include "progression/Trophy.h"

#include <set>

#include "platform/data/DataLoader.h"
#include "platform/data/DataNode.h"

namespace miru {
namespace {
// Indexed by the enum's integer value, so the order must follow KindOfValue. These names are also
// the spelling the table must use, matched exactly, and part of every code name.
constexpr const char* kNames[Trophy::kKinds] = {"TotalCoin", "Stone",     "PlayTime",  "KickPower",
                                               "ItemNum",   "MiruTouch", "PlayCount", "BuyCount"};
}

const char* Trophy::kindName(KindOfValue kind) {
    const int i = static_cast<int>(kind);
    return i >= 0 && i < kKinds ? kNames[i] : "";
}

std::optional<Trophy::KindOfValue> Trophy::kindFromName(std::string_view name) {
    for (int i = 0; i < kKinds; ++i)
        if (name == kNames[i]) return static_cast<KindOfValue>(i);
    return std::nullopt;
}

TrophyTable TrophyTable::parse(const engine::DataTable& table) {
    TrophyTable out;
    std::set<std::string> codes;
    for (const engine::DataNode& node : table.root()["trophies"].elements()) {
        Trophy t;
        const engine::DataNode kind = node["kindOfValue"];
        std::optional<Trophy::KindOfValue> k = Trophy::kindFromName(kind.asString());
        if (!k) kind.fail("unknown trophy kind \"" + kind.asString() + "\"");
        t.kindOfValue = *k;
        t.val = node.getInt("val");
        t.trophyCodeName = node.getString("trophyCodeName");
        t.trophyName = node.getString("trophyName");
        t.trophyNameEn = node.getString("trophyNameEn");
        t.trophyInformation = node.getString("trophyInformation");
        t.trophyInformationEn = node.getString("trophyInformationEn");
        t.order = node.getInt("order");
        // The code name repeats the kind and threshold: TotalCoin with 100 must be
        // "TROPHY_TotalCoin_100". Two entries of the same kind and threshold therefore collide in
        // `codes`.
        const std::string expected = std::string("TROPHY_") + Trophy::kindName(t.kindOfValue) + "_" + std::to_string(t.val);
        if (t.trophyCodeName != expected) node["trophyCodeName"].fail("the code name must be \"" + expected + "\"");
        if (!codes.insert(t.trophyCodeName).second) node["trophyCodeName"].fail("the code name is used twice");
        out.trophies.push_back(std::move(t));
    }
    return out;
}

TrophyTable TrophyTable::load(const engine::DataLoader& loader) { return parse(loader.load(kFile)); }

}  // namespace miru
