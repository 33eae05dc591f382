/*
 * Carries out the play and save-dump commands and holds the strict number readers for option
 * values, which arrive as text. Playing checks its numbers first, seeds the random generator and
 * opens the save. It then hands the game to a window or, when a duration is given or no display is
 * found, runs the demonstration for a fixed simulated time. Dumping opens the save read-only. Exit
 * status 2 means a bad option value, 1 another failure and 0 success.
 */
#include "app/Commands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/DemoScene.h"
#include "app/GameApp.h"
#include "app/SceneRegistry.h"
#include "platform/data/DataError.h"
#include "app/GameWindow.h"
#include "platform/core/Random.h"
#include "platform/store/SaveDump.h"
#include "platform/store/SaveLocation.h"

namespace app {

// strtoull turns "-1" into a huge number instead of failing, hence the look at the first
// character. Empty text leaves *end at the terminator just as a good number does, so it needs its
// own test; "12x" stops at the x. On failure out keeps its old value.
bool parseCount(const std::string& option, const std::string& text, uint64_t& out, std::ostream& err) {
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || errno == ERANGE || *end != '\0') {
        err << "miru-pusher: bad value '" << text << "' for " << option << " (a whole number is needed)\n";
        return false;
    }
    out = v;
    return true;
}

// strtod also reads "inf" and "nan" without a range error, so the finite test turns them away. out
// is written only on success.
bool parseSeconds(const std::string& option, const std::string& text, double& out, std::ostream& err) {
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || errno == ERANGE || *end != '\0' || !std::isfinite(v) || v < 0) {
        err << "miru-pusher: bad value '" << text << "' for " << option << " (seconds, 0 or more)\n";
        return false;
    }
    out = v;
    return true;
}

int runSaveDump(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    engine::SaveLocation where = engine::SaveLocation::choose(cl.get("--save-dir"));
    if (!where.ok()) {
        err << "miru-pusher: " << where.error << "\n";
        return 1;
    }
    // Only a folder or a file that plainly does not exist means "nothing
    // saved yet"; anything that cannot be looked at is an error.
    std::error_code ec;
    // Looks at the link itself, so a link whose target is gone still counts as present and ends in
    // an error below, not in an empty dump.
    const fs::file_status dir = fs::symlink_status(where.directory, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        err << "miru-pusher: " << where.directory.string() << ": cannot look at the save folder: " << ec.message() << "\n";
        return 1;
    }
    if (fs::exists(dir)) {
        // This look follows the link, so a link to a real folder passes.
        const fs::file_status target = fs::status(where.directory, ec);
        if (ec || !fs::is_directory(target)) {
            err << "miru-pusher: " << where.directory.string() << ": "
                << (ec ? "a link to nothing: " + ec.message() : std::string("not a folder")) << "\n";
            return 1;
        }
        const fs::file_status file = fs::symlink_status(where.file, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            err << "miru-pusher: " << where.file.string() << ": cannot look at the save: " << ec.message() << "\n";
            return 1;
        }
        if (fs::exists(file)) {
            // Only read: a running game may hold the save, and a save that may
            // not be written can still be shown.
            engine::PreferenceStore store;
            engine::StoreResult r = store.openReadOnly(where.file);
            if (!r.ok()) {
                err << "miru-pusher: " << r.message << "\n";
                return 1;
            }
            out << engine::SaveDump(store) << "\n";
            return 0;
        }
    }
    // Nothing saved yet; do not create a save just to show it is empty.
    out << "{}\n";
    return 0;
}

int runPlay(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err) {
    uint64_t seed = 0;
    double seconds = 5;
    if (cl.has("--seed") && !parseCount("--seed", cl.get("--seed"), seed, err)) return 2;
    if (cl.has("--seconds") && !parseSeconds("--seconds", cl.get("--seconds"), seconds, err)) return 2;
    // Tests for the option, not for a nonzero seed, so that --seed 0 counts as a chosen seed too.
    // Without the option the clock in whole seconds seeds the run.
    engine::Random::InitState(cl.has("--seed") ? seed : static_cast<uint64_t>(std::time(nullptr)));

    GameApp game;
    if (!game.openSave({cl.get("--save-dir"), cl.has("--discard-bad-save")}, err)) return 1;
    const std::string scene = cl.get("--scene", kFirstSceneName);
    const auto& names = sceneNames();
    if (std::find(names.begin(), names.end(), scene) == names.end()) {
        err << "miru-pusher: bad value '" << scene << "' for --scene (known scenes:";
        for (const auto& n : names) err << " " << n;
        err << ")\n";
        return 2;
    }
    if (!cl.has("--seconds")) {
        WindowOutcome outcome;
        try {
            outcome = runWindow(game.engine(), game.store(), scene, out, err);
        } catch (const engine::DataError& e) {
            err << "miru-pusher: " << e.what() << "\n";
            return 1;
        }
        // Closed and Failed end the game here. NoDisplay leaves it open, because the headless run
        // below goes on with the same engine.
        switch (outcome) {
            case WindowOutcome::Closed: game.quit(); return 0;
            case WindowOutcome::Failed: game.quit(); return 1;
            case WindowOutcome::NoDisplay: break;
        }
        out << "Running the engine headlessly instead.\n";
    }
    // Headlessly only the demonstration table runs: the game's own screens
    // would play on the save. `sim` plays a table headlessly on a save of its choosing.
    if (scene != kDemoSceneName)
        out << "Headless runs show the demonstration table, not " << scene
            << "; 'miru-pusher sim' plays a table headlessly.\n";
    // When this is reached for want of a display, --seconds was not given and seconds still holds
    // its default of 5.
    DemoReport report = runDemo(game.engine(), seconds);
    out << report.text;
    game.quit();
    return 0;
}

}  // namespace app
