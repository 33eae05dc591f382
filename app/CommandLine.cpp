/*
 * Turns the program's arguments into one command run and an exit code. Two static tables drive it:
 * one of options that every command accepts, one of commands with their own options, usage text
 * and entry function. The same tables feed both parsing and most of the help text, so a new
 * command needs only a new entry. Parsing fills a ParsedCommandLine and stops at the first
 * mistake, leaving its message in `error`. The runner reports that message, answers help and
 * version requests itself, checks the log level and the save folder, and then hands the parsed
 * line to the command's function.
 */
#include "app/CommandLine.h"

#include <algorithm>

#include "app/Commands.h"
#include "app/GalleryCommand.h"
#include "app/ScreenshotCommand.h"
#include "platform/core/Logger.h"

namespace app {

// Maps each option name to whether it takes a value. `--help` and `-h` are separate keys, not
// aliases, so code that asks for help has to test both.
const OptionSpec& globalOptions() {
    static const OptionSpec spec = {
        {"--save-dir", true},
        {"--log-level", true},
        {"--discard-bad-save", false},
        {"--help", false},
        {"-h", false},
        {"--version", false},
    };
    return spec;
}

// The first entry must stay the one with no command words: parseCommandLine starts from the front
// of this list and falls back to it when no words match. The list is a function-local static, so
// pointers to its entries stay valid after the lookups return. A null function, as `help` has,
// means that the general help is printed instead of running anything. Continuation lines inside a
// summary carry their own six-space indent to line up with the one the printers add before the
// first line.
const std::vector<CommandSpec>& commands() {
    static const std::vector<CommandSpec> list = {
        {{}, {{"--seed", true}, {"--seconds", true}, {"--scene", true}}, "miru-pusher [--scene NAME] [--seed N] [--seconds S]",
         "open the game window on the normal table (--scene GameMainHigh: the high-rate table,\n"
         "      HomeScene: the home screen, Demo: the demonstration table); with --seconds, or without a\n"
         "      display, run the demonstration table S simulated seconds headlessly instead and print\n"
         "      what happened (sim plays a table headlessly)",
         runPlay},
        {{"screenshot"},
         {{"--scene", true}, {"--seconds", true}, {"--out", true}, {"--size", true}, {"--coins", true}, {"--stats", false},
          {"--render-scale", true}, {"--pass-times", false}, {"--force-roulette", false}, {"--force-lucky", false},
          {"--lang", true}},
         "miru-pusher screenshot --scene NAME --seconds S --out FILE.png [--size WxH] [--coins N] [--stats]\n"
         "                       [--pass-times] [--render-scale F] [--force-roulette] [--force-lucky] [--lang ja|en]",
         "run a scene (Demo) headlessly for S simulated seconds and write its last frame as a\n"
         "      PNG (default size 720x1280); --coins sets the demo's starting coins (on a table:\n"
         "      the bodies piled on it), --stats draws every frame and prints the time of logic,\n"
         "      physics and drawing (--pass-times: of each drawing pass too, waiting for the GPU after\n"
         "      each); --render-scale draws the 3D pass at F (0.25 to 1) of the\n"
         "      resolution, the interface at full; on a table, --force-roulette spins at once into a short\n"
         "      big win and the roulette (the wheel shows about 35 s in), --force-lucky opens the lucky\n"
         "      chance (it plays about 13 s in); --lang plays in Japanese or English whatever the\n"
         "      system's language. It plays on a throwaway save unless --save-dir is given",
         runScreenshot},
        {{"sim"},
         {{"--table", true}, {"--seconds", true}, {"--seed", true}, {"--taps-per-second", true}, {"--now", true},
          {"--coins", true}, {"--seeds", true}, {"--jobs", true}, {"--use", true},
          {"--force-roulette", false}, {"--force-lucky", false}, {"--when-hungry", true}, {"--pile", true},
          {"--fill", true}, {"--reference-physics", false}, {"--plain-physics", false},
          {"--plain-physics-part", true}},
         "miru-pusher sim --table normal|high --seconds S --seed N [--taps-per-second R] [--now TIME]\n"
         "                [--coins C] [--use CODE@SECONDS]... [--force-roulette] [--force-lucky]\n"
         "                [--when-hungry ad|home|wait] [--pile P] [--fill N]\n"
         "                [--reference-physics | --plain-physics] [--plain-physics-part rest|pairs|boxes|rims]...\n"
         "                [--save-dir DIR]\n"
         "  miru-pusher sim --seeds A-B [--jobs J] --table normal|high --seconds S [...]",
         "play a table headlessly for S simulated seconds, tapping the lane R times a second\n"
         "      (default 2), and print a JSON report; TIME (YYYY-MM-DDTHH:MM) sets the clock,\n"
         "      C the coins held when the table opens. --use (repeatable) uses the item CODE at\n"
         "      that second (given if not held); without it the player uses what it holds now\n"
         "      and then. --force-roulette makes the next spin a big win that ends in the\n"
         "      roulette; --force-lucky fills the lucky-chance gauge so the mode opens when the\n"
         "      slot rests. When Miru is too hungry to go on, --when-hungry says what the player\n"
         "      does with the help dialog: ad (the default) watches its advertisement, home goes\n"
         "      home and ends the run, wait leaves it open. --pile counts every P seconds where\n"
         "      the pieces lie (by region, depth, layer and kind) and what each collector took.\n"
         "      --fill holds the table at N bodies or more with free coins dropped where the\n"
         "      shots land (not shots: neither insert nor benefit counts them, a collector pays\n"
         "      nothing for one); the report's \"fill\" says how many came and went.\n"
         "      --reference-physics plays with every coin awake and Bullet's contacts for coins\n"
         "      on boxes and side by side (coins face on face keep their own): run a range of\n"
         "      seeds with and without it to see that the physics leaves the return and the\n"
         "      pile as they were. --plain-physics plays with Bullet's own contacts for coin\n"
         "      pairs and coins on boxes and no resting coins.\n"
         "      --plain-physics-part (repeatable) turns off one part alone: rest (no resting\n"
         "      coins), pairs (Bullet's contacts for coin pairs), boxes (for coins on boxes),\n"
         "      rims (coin pairs keep only their face-on-face contacts; the rest is Bullet's).\n"
         "      It plays on the save and names it in\n"
         "      the report: give it a --save-dir\n"
         "      of its own to keep yours untouched. With --seeds, every seed from A to B plays\n"
         "      as a new player on a save of its own, J at once (default: the machine's cores),\n"
         "      and one JSON document gives each report and a summary",
         runSim},
        {{"gallery"}, {{"--out", true}, {"--sounds", false}, {"--no-screens", false}},
         "miru-pusher gallery --out DIR [--sounds] [--no-screens]",
         "write every picture, and both tables and the home screen with each of their panels in\n"
         "      both languages, as PNG files under DIR; --sounds also writes every sound clip as a\n"
         "      WAV file with a list of their loudness",
         runGallery},
        {{"save", "dump"}, {}, "miru-pusher save dump [--save-dir DIR]",
         "print every saved key with its type and value as JSON, sorted by key; the save is\n"
         "      only read",
         runSaveDump},
        {{"help"}, {}, "miru-pusher help", "show this text", nullptr},
    };
    return list;
}

namespace {

// This text is written by hand and not built from globalOptions(), so an option added there has to
// be described here too.
void printGlobalOptions(std::ostream& out) {
    out << "\nOptions for every command, before or after the command words:\n"
           "  --save-dir DIR       where the save lives (default: $MIRU_SAVE_DIR, else\n"
           "                       $XDG_DATA_HOME/miru-pusher, else ~/.local/share/miru-pusher)\n"
           "  --log-level LEVEL    debug, info, warn, error or off (default: warn)\n"
           "  --discard-bad-save   if the save cannot be read, keep it under a new name\n"
           "                       beside the old one and start afresh\n"
           "  --help, -h           show this text\n"
           "  --version            show the version\n";
}

}  // namespace

void printHelp(std::ostream& out) {
    out << "miru-pusher: a shrine-themed coin pusher with Miru, the cat girl on the machine.\n\n"
           "Usage:\n";
    // Commands appear in table order, which puts the one without command words first.
    for (const CommandSpec& c : commands()) out << "  " << c.usage << "\n      " << c.summary << "\n";
    printGlobalOptions(out);
}

void printCommandHelp(const CommandSpec& command, std::ostream& out) {
    out << "Usage:\n  " << command.usage << "\n      " << command.summary << "\n";
    printGlobalOptions(out);
}

namespace {

// Reads the option at args[i] (and its value) into `p`; false with p.error set.
bool takeOption(const std::vector<std::string>& args, size_t& i, const CommandSpec* command, ParsedCommandLine& p) {
    // Refers to the element itself, so it still names the option after `i` moves on to the value.
    const std::string& a = args[i];
    std::string name = a, value;
    bool inlineValue = false;
    // Only names starting with two dashes are split at the first `=`: `--use=A=B` gives the name
    // `--use` and the value `A=B`, while `-h=1` stays whole and is then refused as unknown.
    if (size_t eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
        name = a.substr(0, eq);
        value = a.substr(eq + 1);
        inlineValue = true;
    }
    // Stays null when neither table knows the name. `command` is null while the options before the
    // command words are read, so only global ones can match then.
    const OptionSpec* spec = nullptr;
    if (globalOptions().count(name)) spec = &globalOptions();
    else if (command && command->options.count(name)) spec = &command->options;
    if (!spec) {
        // Joins the command words with spaces for the message, for instance `for 'save dump'`.
        // With no command, or one without words, that part is left out.
        std::string words;
        if (command)
            for (const std::string& w : command->words) words += (words.empty() ? "" : " ") + w;
        p.error = "unknown option '" + name + "'" + (words.empty() ? std::string() : " for '" + words + "'") +
                  " (see --help)";
        return false;
    }
    const bool takesValue = spec->at(name);
    if (takesValue && !inlineValue) {
        // The next argument is taken as the value whatever it looks like, even with a leading
        // dash, so `--coins -5` passes the text `-5` on. Only the end of the arguments counts as a
        // missing value here.
        if (i + 1 >= args.size()) {
            p.error = "option '" + name + "' needs a value";
            return false;
        }
        // Leaves `i` on the value, so that the caller's own increment steps past both arguments.
        value = args[++i];
    } else if (!takesValue && inlineValue) {
        // The test is on the `=` and not on the value, so `--stats=` is refused just like
        // `--stats=1`.
        p.error = "option '" + name + "' takes no value";
        return false;
    }
    // A repeated option overwrites its entry here, so the last value wins, while `given` keeps
    // each occurrence in order. After `--use A@1 --use B@2`, `options` holds `B@2` and `given`
    // holds both, which repeatable options depend on. A flag is stored with an empty value, so its
    // presence is what counts.
    p.options[name] = value;
    p.given.emplace_back(name, value);
    return true;
}

// A lone `-` is not an option and ends up reported as an unknown argument.
bool isOption(const std::string& a) { return a.size() > 1 && a[0] == '-'; }

// Needs an exact match of all words; an empty list finds the entry without command words.
const CommandSpec* findCommand(const std::vector<std::string>& words) {
    for (const CommandSpec& c : commands())
        if (c.words == words) return &c;
    return nullptr;
}

}  // namespace

// Works in two passes around the command words: `--log-level info save dump` reads the global
// option first, matches `save dump` at index 2, then has nothing left. On a mistake it returns at
// once with `error` set, and what was parsed so far is incomplete.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine p;
    // Global options may come first; the command words follow them.
    size_t i = 0;
    while (i < args.size() && isOption(args[i])) {
        // Without an `=`, find gives npos and substr keeps the whole argument.
        std::string name = args[i].substr(0, args[i].find('='));
        // The break leaves `i` on that option, where no command words can match. So `--seed 5 sim`
        // is read as the wordless command with a seed, and `sim` is then refused as an unknown
        // argument.
        if (!globalOptions().count(name)) break;  // the play command's own options
        if (!takeOption(args, i, nullptr, p)) return p;
        ++i;
    }
    // The longest known command whose words stand here.
    const CommandSpec* best = &commands().front();
    for (const CommandSpec& c : commands()) {
        // The length test has to come before the comparison, which would otherwise read past the
        // end of `args`. `i` is at most args.size() here, so the subtraction cannot wrap around.
        if (c.words.empty() || c.words.size() > args.size() - i) continue;
        // Part of a command's words is no match: `save` alone keeps the wordless entry, and the
        // loop below then reports `save` as unknown.
        if (std::equal(c.words.begin(), c.words.end(), args.begin() + static_cast<std::ptrdiff_t>(i)) &&
            c.words.size() > best->words.size())
            best = &c;
    }
    p.command = best->words;
    // Starts just past the command words, which is no step at all for the wordless entry. Global
    // options are accepted here as well, since takeOption looks in both tables.
    for (i += best->words.size(); i < args.size(); ++i) {
        if (!isOption(args[i])) {
            p.error = "unknown command or argument '" + args[i] + "' (see --help)";
            return p;
        }
        if (!takeOption(args, i, best, p)) return p;
    }
    return p;
}

// Returns 2 for a command line it refuses, 0 after printing help or the version, and otherwise
// whatever the command returns. The order of the checks matters: `--help` beside a bad log level
// still prints help, but an unknown option is an error even with `--help`.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedCommandLine p = parseCommandLine(args);
    if (!p.error.empty()) {
        err << "miru-pusher: " << p.error << "\n";
        return 2;
    }
    // Cannot be null here, because without an error `p.command` was copied from an entry of the
    // same table.
    const CommandSpec* command = findCommand(p.command);
    // The null test also protects the call at the end, which has no check of its own.
    if (p.has("--help") || p.has("-h") || !command->run) {
        // `--help` alone prints everything, while `sim --help` and `--help sim` print only that
        // command's usage.
        if (command->words.empty() || !command->run) printHelp(out);
        else printCommandHelp(*command, out);
        return 0;
    }
    if (p.has("--version")) {
        out << "miru-pusher " << kVersion << "\n";
        return 0;
    }
    // Set before the command runs, so the chosen level applies to all of its work.
    if (p.has("--log-level")) {
        engine::LogLevel level;
        if (!engine::Logger::parseLevel(p.get("--log-level"), level)) {
            err << "miru-pusher: bad value '" << p.get("--log-level")
                << "' for --log-level (debug, info, warn, error or off)\n";
            return 2;
        }
        engine::Logger::setLevel(level);
    }
    // The parser accepts empty values, so both `--save-dir=` and an empty argument after
    // `--save-dir` get this far. Leaving the option out is fine and passes.
    if (p.has("--save-dir") && p.get("--save-dir").empty()) {
        // An empty folder name would quietly mean the player's own save.
        err << "miru-pusher: --save-dir needs a folder; an empty value is refused\n";
        return 2;
    }
    return command->run(p, out, err);
}

}  // namespace app
