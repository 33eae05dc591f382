#pragma once
// Miru's balloon lines on the tables: one Japanese and one English list per
// talk situation, read from data/companion/talk_lines.json. A broken file
// stops the load with an engine::DataError naming the file and the place.

#include <array>
#include <string>
#include <vector>

#include "companion/PlayMiruTalk.h"

namespace engine {
class DataLoader;
class DataTable;
}  // namespace engine

namespace miru {

class TalkLineTable {
public:
    static constexpr const char* kFile = "companion/talk_lines.json";

    struct Lines {
        std::vector<std::string> ja;
        std::vector<std::string> en;
    };

    /// The key of a situation in the file: the TalkIndex value's name ("CoinGet").
    static const char* keyOf(PlayMiruTalk::TalkIndex idx);

    /// Every situation must be there with at least one non-empty line per language.
    static TalkLineTable read(const engine::DataTable& table);
    static TalkLineTable load(const engine::DataLoader& loader);
    /// The table of the game's data folder, loaded on first use.
    static const TalkLineTable& shared();

    const Lines& of(PlayMiruTalk::TalkIndex idx) const { return lines_[static_cast<size_t>(idx)]; }

private:
    std::array<Lines, PlayMiruTalk::talkIndexCount> lines_;
};

}  // namespace miru
