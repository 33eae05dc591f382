#pragma once
// The command line of miru-pusher: an optional command with its own options;
// the global options may stand before or after the command words. Parsing
// never exits; errors come back as text that names the offending word.

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct ParsedCommandLine {
    std::vector<std::string> command;              ///< e.g. {"save", "dump"}; empty: play
    std::map<std::string, std::string> options;    ///< "--save-dir" -> "DIR"; flags map to ""
    /// Every option as given, in order; repeatable options are read from here.
    std::vector<std::pair<std::string, std::string>> given;
    std::string error;                             ///< empty when parsing succeeded
    bool has(const std::string& option) const { return options.count(option) > 0; }
    std::string get(const std::string& option, const std::string& fallback = "") const {
        auto it = options.find(option);
        return it == options.end() ? fallback : it->second;
    }
    /// Every value given to a repeatable option, in order.
    std::vector<std::string> getAll(const std::string& option) const {
        std::vector<std::string> out;
        for (const auto& [name, value] : given)
            if (name == option) out.push_back(value);
        return out;
    }
};

/// The options a command accepts: name -> takes a value.
using OptionSpec = std::map<std::string, bool>;

using CommandRunner = int (*)(const ParsedCommandLine&, std::ostream& out, std::ostream& err);

/// The commands (as word lists) and the options each accepts besides the
/// global ones. A new command is one more entry in commands().
struct CommandSpec {
    std::vector<std::string> words;
    OptionSpec options;
    std::string usage;
    std::string summary;
    CommandRunner run = nullptr;
};

const std::vector<CommandSpec>& commands();
const OptionSpec& globalOptions();

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
void printHelp(std::ostream& out);
/// The usage of one command and the options every command takes.
void printCommandHelp(const CommandSpec& command, std::ostream& out);

/// Runs the program with the given arguments (without the program name);
/// returns the exit status.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
