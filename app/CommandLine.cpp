#include "app/CommandLine.h"

#include <algorithm>

#include "app/Commands.h"
#include "app/ScreenshotCommand.h"
#include "platform/core/Logger.h"

namespace app {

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

const std::vector<CommandSpec>& commands() {
    static const std::vector<CommandSpec> list = {
        {{}, {{"--seed", true}, {"--seconds", true}, {"--scene", true}}, "miru-pusher [--scene NAME] [--seed N] [--seconds S]",
         "open the game window on the normal table (--scene GameMainHigh: the high-rate table,\n"
         "      HomeScene: the home screen, Demo: the demonstration table); with --seconds, or without a\n"
         "      display, run the demonstration table S simulated seconds headlessly instead and print\n"
         "      what happened (sim plays a table headlessly)"},
        {{"screenshot"},
         {{"--scene", true}, {"--seconds", true}, {"--out", true}, {"--size", true}, {"--coins", true}, {"--stats", false}},
         "miru-pusher screenshot --scene NAME --seconds S --out FILE.png [--size WxH] [--coins N] [--stats]",
         "run a scene (Demo) headlessly for S simulated seconds and write its last frame as a\n"
         "      PNG (default size 720x1280); --coins sets the demo's starting coins (on a table:\n"
         "      the bodies piled on it), --stats draws every frame and prints the time of logic,\n"
         "      physics and drawing"},
        {{"sim"},
         {{"--table", true}, {"--seconds", true}, {"--seed", true}, {"--taps-per-second", true}, {"--now", true}},
         "miru-pusher sim --table normal|high --seconds S --seed N [--taps-per-second R] [--now TIME]\n"
         "                [--save-dir DIR]",
         "play a table headlessly for S simulated seconds, tapping the lane R times a second\n"
         "      (default 2), and print a JSON report; TIME (YYYY-MM-DDTHH:MM) sets the clock.\n"
         "      It plays on the save: give it a --save-dir of its own to keep yours untouched"},
        {{"save", "dump"}, {}, "miru-pusher save dump [--save-dir DIR]",
         "print every saved key with its type and value as JSON, sorted by key"},
        {{"help"}, {}, "miru-pusher help", "show this text"},
    };
    return list;
}

void printHelp(std::ostream& out) {
    out << "miru-pusher: a shrine-themed coin pusher with Miru, the cat girl on the machine.\n\n"
           "Usage:\n";
    for (const CommandSpec& c : commands()) out << "  " << c.usage << "\n      " << c.summary << "\n";
    out << "\nOptions for every command:\n"
           "  --save-dir DIR       where the save lives (default: $MIRU_SAVE_DIR, else\n"
           "                       $XDG_DATA_HOME/miru-pusher, else ~/.local/share/miru-pusher)\n"
           "  --log-level LEVEL    debug, info, warn, error or off (default: warn)\n"
           "  --discard-bad-save   if the save cannot be read, keep it under a new name\n"
           "                       beside the old one and start afresh\n"
           "  --help, -h           show this text\n"
           "  --version            show the version\n";
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine p;
    // Command words come first, as far as they match a known command.
    size_t i = 0;
    const CommandSpec* best = &commands().front();
    for (const CommandSpec& c : commands()) {
        if (c.words.empty() || c.words.size() > args.size()) continue;
        if (std::equal(c.words.begin(), c.words.end(), args.begin()) && c.words.size() > best->words.size())
            best = &c;
    }
    p.command = best->words;
    i = best->words.size();
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("-", 0) != 0) {
            p.error = "unknown command or argument '" + a + "' (see --help)";
            return p;
        }
        std::string name = a, value;
        bool inlineValue = false;
        if (size_t eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        if (globalOptions().count(name)) spec = &globalOptions();
        else if (best->options.count(name)) spec = &best->options;
        if (!spec) {
            p.error = "unknown option '" + name + "'" +
                      (best->words.empty() ? std::string() : " for '" + args[0] + (best->words.size() > 1 ? " " + best->words[1] : "") + "'") +
                      " (see --help)";
            return p;
        }
        bool takesValue = spec->at(name);
        if (takesValue && !inlineValue) {
            if (i + 1 >= args.size()) {
                p.error = "option '" + name + "' needs a value";
                return p;
            }
            value = args[++i];
        } else if (!takesValue && inlineValue) {
            p.error = "option '" + name + "' takes no value";
            return p;
        }
        p.options[name] = value;
    }
    return p;
}

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ParsedCommandLine p = parseCommandLine(args);
    if (!p.error.empty()) {
        err << "miru-pusher: " << p.error << "\n";
        return 2;
    }
    if (p.has("--help") || p.has("-h") || p.command == std::vector<std::string>{"help"}) {
        printHelp(out);
        return 0;
    }
    if (p.has("--version")) {
        out << "miru-pusher " << kVersion << "\n";
        return 0;
    }
    if (p.has("--log-level")) {
        engine::LogLevel level;
        if (!engine::Logger::parseLevel(p.get("--log-level"), level)) {
            err << "miru-pusher: bad value '" << p.get("--log-level")
                << "' for --log-level (debug, info, warn, error or off)\n";
            return 2;
        }
        engine::Logger::setLevel(level);
    }
    if (p.command == std::vector<std::string>{"save", "dump"}) return runSaveDump(p, out, err);
    if (p.command == std::vector<std::string>{"sim"}) return runSim(p, out, err);
    if (p.command == std::vector<std::string>{"screenshot"}) return runScreenshot(p, out, err);
    return runPlay(p, out, err);
}

}  // namespace app
