/*
 * Turns the talk file into one Japanese and one English list per situation, held in an array
 * indexed by TalkIndex. shared loads the table once through load and read; read takes each list
 * through readList and fails on anything missing, empty or unknown, so a loaded table has a line
 * for every situation in both languages.
 */
#include "companion/TalkLineTable.h"

#include "platform/core/Logger.h"
#include "platform/data/DataError.h"
#include "platform/data/DataLoader.h"
#include "platform/data/DataTable.h"

namespace miru {

namespace {

// In TalkIndex order.
constexpr const char* kKeys[PlayMiruTalk::talkIndexCount] = {
    "CoinGet", "CoinManyGet", "StoneGet", "ItemGet", "Use", "Eat", "Drink", "Power", "Kick",
    "Reach", "CoinHit", "CoinHitTomobiki", "StoneHit", "StoneHitTomobiki", "CapsuleHit",
    "CapsuleHitTomobiki", "Ooatari", "Hazure", "Start", "Anger", "VeryHungry", "Home", "Push",
    "Bridge", "Record", "Tomobiki", "RareItemGet", "Jackpot", "JackpotHazure", "NotKick", "Akadama",
    "Santa",
};

std::vector<std::string> readList(const engine::DataNode& list) {
    if (!list.isArray()) list.fail("expected a list of lines");
    if (list.size() == 0) list.fail("no lines");
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const engine::DataNode& line : list.elements()) {
        std::string text = line.asString();
        if (text.empty()) line.fail("empty line");
        out.push_back(std::move(text));
    }
    return out;
}

}  // namespace

// idx is used as an index without a range check, so it must be a declared TalkIndex value: Kick is
// 8 and gives kKeys[8], "Kick".
const char* TalkLineTable::keyOf(PlayMiruTalk::TalkIndex idx) { return kKeys[static_cast<size_t>(idx)]; }

TalkLineTable TalkLineTable::read(const engine::DataTable& table) {
    const engine::DataNode lines = table.root()["lines"];
    TalkLineTable out;
    for (size_t i = 0; i < out.lines_.size(); ++i) {
        // The same i picks the key and the slot, so kKeys must keep the enum's order or lines land
        // under another situation.
        const engine::DataNode situation = lines[kKeys[i]];
        out.lines_[i].ja = readList(situation["ja"]);
        out.lines_[i].en = readList(situation["en"]);
    }
    // A situation the code does not know is a typo of one it does.
    for (const auto& [key, node] : lines.members()) {
        // The loop above finds missing keys, this one extra ones: "CoinGett" beside a correct
        // "CoinGet" passes the first and stops here.
        bool known = false;
        for (const char* k : kKeys) known = known || key == k;
        if (!known) node.fail("unknown talk situation \"" + key + "\"");
    }
    return out;
}

TalkLineTable TalkLineTable::load(const engine::DataLoader& loader) { return read(loader.load(kFile)); }

const TalkLineTable& TalkLineTable::shared() {
    // Nothing catches a broken table: the program stops with its file and place.
    static const TalkLineTable table = [] {
        try {
            return load(engine::DataLoader(engine::DataLoader::findRoot()));
        } catch (const engine::DataError& e) {
            LOG_ERROR("TalkLineTable: ", e.what());
            // Leaving the initializer by an exception keeps the static uninitialised, so no
            // half-read table is handed out.
            throw;
        }
    }();
    return table;
}

}  // namespace miru
