/*
 * Turns a range of seeds into one JSON document by starting this same program once per seed and
 * reading what it prints. runSimBalance checks the options and builds the arguments the runs
 * share, runSeeds hands the seeds to worker threads that call playSeed, and summarizeRuns reduces
 * the reports to quartiles. A run that goes wrong carries a message in SeedRun::error, so the
 * other seeds still play and the exit status tells of it at the end. The report is read by key, so
 * the keys used here must match those simReportJson writes.
 */
#include "app/SimBalance.h"

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "platform/core/DateTime.h"
#include "platform/core/Device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace app {
namespace {

// Reads all a child writes on `fd` until it closes it.
std::string readAll(int fd) {
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            // A signal interrupted the read before data came; the pipe is still good, so it reads
            // again.
            continue;
        } else {
            // 0 means the last write end was closed. A real error ends the loop too, and the
            // caller gets the text read so far.
            break;
        }
    }
    return text;
}

// Keeps the tail of the text, cut by length and not at a line start: of 1000 chars the last 400
// remain, after an ellipsis.
std::string lastLines(const std::string& text, size_t maxChars = 400) {
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t.size() > maxChars ? "…" + t.substr(t.size() - maxChars) : t;
}

// Plays one seed in a child process on a fresh save folder of its own.
SeedRun playSeed(const BalanceOptions& o, uint64_t seed, const std::filesystem::path& saveDir) {
    SeedRun run;
    run.seed = seed;
    std::error_code ec;
    std::filesystem::create_directories(saveDir, ec);
    if (ec) {
        run.error = "cannot create " + saveDir.string() + ": " + ec.message();
        return run;
    }
    // argv points into these strings, so args must not change between the building of argv and the
    // spawn.
    std::vector<std::string> args = {o.executable.string(), "sim", "--seed", std::to_string(seed),
                                     "--save-dir", saveDir.string()};
    args.insert(args.end(), o.simArgs.begin(), o.simArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    // Several workers spawn at the same time. Without O_CLOEXEC another seed's child could inherit
    // this write end, and readAll would not see the end of the text until that child exited too.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        run.error = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    // Errors go to a file and not to a second pipe, so there is only one pipe to drain and neither
    // side can block on the other.
    const std::string errPath = (saveDir / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // posix_spawn returns the error number itself, so the message comes from `spawned` and not
    // from errno.
    if (spawned != 0) {
        ::close(out[0]);
        run.error = "cannot start " + o.executable.string() + ": " + std::strerror(spawned);
        return run;
    }
    // Read to the end before waiting: a child whose report is larger than the pipe's buffer blocks
    // until someone reads, and would never exit.
    const std::string text = readAll(out[0]);
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // WEXITSTATUS means something only after a normal exit; a child killed by a signal is reported
    // with the signal's number.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string why = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                            : "signal " + std::to_string(WTERMSIG(status));
        std::string errText;
        if (FILE* f = std::fopen(errPath.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) errText.append(buf, n);
            std::fclose(f);
        }
        run.error = "seed " + std::to_string(seed) + " failed (" + why + ")" +
                    (errText.empty() ? std::string() : ": " + lastLines(errText));
        return run;
    }
    try {
        run.report = nlohmann::ordered_json::parse(text);
        // The run's save was a folder of its own, gone with the run.
        run.report.erase("save");
    } catch (const nlohmann::json::exception& e) {
        run.error = "seed " + std::to_string(seed) + ": the report is not JSON (" + e.what() + ")";
    }
    return run;
}

// Rounds to whole seconds before splitting them, so 59.6 gives "1m0s" and not "60s"; 125 gives
// "2m5s". A negative time counts as 0.
std::string duration(double seconds) {
    const long s = std::lround(std::max(0.0, seconds));
    return s >= 60 ? std::to_string(s / 60) + "m" + std::to_string(s % 60) + "s" : std::to_string(s) + "s";
}

// Quartiles with linear interpolation between the closest ranks.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // For 10, 20, 30, 40 and q 0.25, pos is 0.75, so lo is 0, hi is 1 and the result is 10 + 10 *
    // 0.75 = 17.5. The min on hi keeps q = 1 inside the vector.
    const double pos = q * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(std::floor(pos));
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

nlohmann::ordered_json spread(const std::vector<double>& v) {
    nlohmann::ordered_json j;
    j["q1"] = quantile(v, 0.25);
    j["median"] = quantile(v, 0.5);
    j["q3"] = quantile(v, 0.75);
    j["min"] = v.empty() ? 0 : *std::min_element(v.begin(), v.end());
    j["max"] = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
    return j;
}

// A missing or non-numeric key reads as 0, so a key renamed in the report shows up as zeros in the
// summary and not as an error.
double number(const nlohmann::ordered_json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

}  // namespace

bool parseSeedRange(const std::string& text, uint64_t& first, uint64_t& last) {
    auto parse = [](const std::string& s, uint64_t& out) {
        // At most 19 digits, because the largest such number still fits in 64 bits; strtoull then
        // needs no overflow check.
        if (s.empty() || s.size() > 19 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        out = std::strtoull(s.c_str(), nullptr, 10);
        return true;
    };
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!parse(text, first)) return false;
        last = first;
        return true;
    }
    // An empty side fails in parse, so "5-" and "-5" are refused, as is "9-3". `first` may already
    // be written when this returns false.
    return parse(text.substr(0, dash), first) && parse(text.substr(dash + 1), last) && first <= last;
}

std::vector<SeedRun> runSeeds(const BalanceOptions& o) {
    // Needs firstSeed <= lastSeed, which parseSeedRange ensures; otherwise the unsigned
    // subtraction wraps to a huge count.
    const size_t count = static_cast<size_t>(o.lastSeed - o.firstSeed + 1);
    std::vector<SeedRun> runs(count);
    char pattern[] = "/tmp/miru-balance-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) {
        for (size_t i = 0; i < count; ++i) {
            runs[i].seed = o.firstSeed + i;
            runs[i].error = std::string("cannot make a folder for the saves: ") + std::strerror(errno);
        }
        return runs;
    }
    const std::filesystem::path root = made;

    std::atomic<size_t> next{0};
    std::mutex progressMutex;
    size_t done = 0;
    const auto start = std::chrono::steady_clock::now();
    auto worker = [&] {
        // The atomic counter gives each index to one worker. A free worker takes the next seed at
        // once, so a slow seed holds up no fixed share of the work.
        for (size_t i = next++; i < count; i = next++) {
            const uint64_t seed = o.firstSeed + i;
            // No lock is needed: runs has its full size already, and each worker writes only the
            // elements whose index it drew.
            runs[i] = playSeed(o, seed, root / std::to_string(seed));
            if (o.progress == nullptr) continue;
            std::lock_guard lock(progressMutex);
            ++done;
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Elapsed time per finished run already includes the gain from parallel jobs: 3 of 12
            // runs done after 30 s gives 10 s * 9 = 90 s left.
            const double left = elapsed / static_cast<double>(done) * static_cast<double>(count - done);
            *o.progress << "\rsim: " << done << "/" << count << " runs done, about " << duration(left) << " left   "
                        << std::flush;
        }
    };
    const unsigned jobs = std::max(1u, std::min<unsigned>(o.jobs, static_cast<unsigned>(count)));
    std::vector<std::thread> threads;
    for (unsigned j = 0; j < jobs; ++j) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    if (o.progress) *o.progress << "\n";
    std::error_code ec;
    // Runs after the joins, when no child uses the folders any more. A failed removal is ignored,
    // as the reports are already in memory.
    std::filesystem::remove_all(root, ec);
    return runs;
}

nlohmann::ordered_json summarizeRuns(const std::vector<SeedRun>& runs) {
    std::vector<double> ret, coins, bodies, spins, reaches, bigWins, items;
    int withCoins = 0, failed = 0;
    for (const SeedRun& r : runs) {
        // Failed runs are counted but left out of the samples, where their empty reports would
        // pull the quartiles towards 0.
        if (!r.error.empty()) {
            ++failed;
            continue;
        }
        const auto& j = r.report;
        const double insert = number(j, "insert");
        ret.push_back(insert > 0 ? number(j, "benefit") / insert : 0.0);
        coins.push_back(number(j, "coinCount"));
        bodies.push_back(number(j, "bodiesMax"));
        const double hours = number(j, "seconds") / 3600.0;
        // Scales a count to an hour of simulated play: 30 spins in 600 seconds are 180 per hour. A
        // run of no length gives 0 instead of dividing by it.
        auto perHour = [&](const char* key) { return hours > 0 ? number(j, key) / hours : 0.0; };
        spins.push_back(perHour("slotSpins"));
        reaches.push_back(perHour("reaches"));
        bigWins.push_back(perHour("bigWins"));
        items.push_back(perHour("itemsGained"));
        // The shooter takes a shot only while more than the coin rate is left.
        if (number(j, "coinCount") > number(j, "coinRate")) ++withCoins;
    }
    nlohmann::ordered_json s;
    s["runs"] = runs.size();
    s["save"] = "each seed played as a new player on a save of its own, removed afterwards";
    s["failed"] = failed;
    s["return"] = spread(ret);
    s["coinsAtEnd"] = spread(coins);
    s["bodiesMax"] = spread(bodies);
    s["perHour"] = {{"spins", spread(spins)},
                    {"reaches", spread(reaches)},
                    {"bigWins", spread(bigWins)},
                    {"items", spread(items)}};
    s["playersWithCoins"] = withCoins;
    return s;
}

int runSimBalance(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err) {
    BalanceOptions o;
    if (!parseSeedRange(cl.get("--seeds"), o.firstSeed, o.lastSeed)) {
        err << "miru-pusher: bad value '" << cl.get("--seeds") << "' for --seeds (A-B, whole numbers, A <= B)\n";
        return 2;
    }
    // The difference is one less than the number of seeds: 1-10000 passes with 9999, 0-10000 is
    // refused.
    if (o.lastSeed - o.firstSeed >= 10000) {
        err << "miru-pusher: --seeds covers at most 10000 seeds\n";
        return 2;
    }
    if (cl.has("--seed") || cl.has("--save-dir")) {
        err << "miru-pusher: --seeds plays every seed on a new save of its own; it takes neither --seed nor --save-dir\n";
        return 2;
    }
    // hardware_concurrency may return 0 when the number is not known, hence at least one job.
    o.jobs = std::max(1u, std::thread::hardware_concurrency());
    if (cl.has("--jobs")) {
        uint64_t v = 0;
        if (!parseCount("--jobs", cl.get("--jobs"), v, err)) return 2;
        if (v < 1 || v > 1024) {
            err << "miru-pusher: --jobs takes a number from 1 to 1024\n";
            return 2;
        }
        o.jobs = static_cast<unsigned>(v);
    }
    std::error_code ec;
    o.executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        err << "miru-pusher: cannot find the program to run the seeds: " << ec.message() << "\n";
        return 1;
    }
    // Every run gets the options of one run; the clock is fixed once, so all
    // runs start at the same moment.
    const auto& simOptions = std::find_if(commands().begin(), commands().end(), [](const CommandSpec& c) {
                                 return c.words == std::vector<std::string>{"sim"};
                             })->options;
    for (const auto& [name, value] : cl.given) {
        // Left out so that a child takes the path of a single run; with --seeds it would start a
        // whole range again.
        if (name == "--seeds" || name == "--jobs") continue;
        auto spec = simOptions.find(name);
        if (spec == simOptions.end() && name != "--log-level") continue;
        o.simArgs.push_back(name);
        // An option that takes no value is passed by its name alone. --log-level goes along with
        // its value even when `sim` does not list it.
        if (spec == simOptions.end() || spec->second) o.simArgs.push_back(value);
    }
    if (!cl.has("--now")) {
        o.simArgs.push_back("--now");
        o.simArgs.push_back(engine::SystemClock().nowLocal().toIsoString());
    }
    // The progress line rewrites itself with a carriage return, which only suits a terminal; a
    // redirected stderr gets just the messages.
    if (::isatty(STDERR_FILENO)) o.progress = &err;

    const std::vector<SeedRun> runs = runSeeds(o);
    nlohmann::ordered_json doc;
    doc["seeds"] = nlohmann::ordered_json::array();
    int failed = 0;
    for (const SeedRun& r : runs) {
        nlohmann::ordered_json one;
        one["seed"] = r.seed;
        if (r.error.empty()) {
            one["report"] = r.report;
        } else {
            one["error"] = r.error;
            err << "miru-pusher: " << r.error << "\n";
            ++failed;
        }
        doc["seeds"].push_back(std::move(one));
    }
    doc["summary"] = summarizeRuns(runs);
    out << doc.dump(2) << "\n";
    // The document is printed even when seeds failed; status 1 then tells a script that it is not
    // complete.
    return failed == 0 ? 0 : 1;
}

}  // namespace app
