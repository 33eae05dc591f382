#pragma once
// `miru-pusher sim --seeds A-B`: the balance report. Each seed of the range is
// played as its own `sim` run in a child process, on a fresh save of its own
// (a new player), several at once; the per-seed reports and a summary of the
// economy come out as one JSON document. A child process per run keeps each
// run single-threaded and makes a seed's report the same whether it runs
// alone or among others.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

struct BalanceOptions {
    uint64_t firstSeed = 0;
    uint64_t lastSeed = 0;
    unsigned jobs = 1;
    /// The program that plays one run; it is called as `EXE sim --seed N
    /// --save-dir DIR` followed by `simArgs`.
    std::filesystem::path executable;
    std::vector<std::string> simArgs;
    /// Shows a progress line (runs done, time left) on `progress` when set.
    std::ostream* progress = nullptr;
};

/// One seed's run: its report as `sim` printed it, or what went wrong.
struct SeedRun {
    uint64_t seed = 0;
    nlohmann::ordered_json report;
    std::string error;  ///< empty when the run succeeded
};

/// Plays every seed; the runs come back in seed order.
std::vector<SeedRun> runSeeds(const BalanceOptions& options);

/// The summary of the reports of the runs that succeeded: quartiles of the
/// return (benefit / insert), of the coins at the end and of the most bodies
/// on the table, rates per hour of play, and how many players could still
/// shoot at the end.
nlohmann::ordered_json summarizeRuns(const std::vector<SeedRun>& runs);

struct ParsedCommandLine;

/// The command `sim --seeds A-B [--jobs N]` with the options of one run,
/// which every run gets alike; prints the JSON document on `out`.
int runSimBalance(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err);

/// Parses "A-B" (or a single "A") into a seed range; false when it is not one.
bool parseSeedRange(const std::string& text, uint64_t& first, uint64_t& last);

}  // namespace app
