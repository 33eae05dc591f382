#pragma once
// The commands of miru-pusher. Each returns the process exit status.

#include <ostream>

#include "app/CommandLine.h"

namespace app {

inline constexpr const char* kVersion = "0.1.0";

int runSaveDump(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err);
int runPlay(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err);
/// Plays a table headlessly and prints a JSON report (SimCommand.cpp).
int runSim(const ParsedCommandLine& cl, std::ostream& out, std::ostream& err);

/// Parses a whole non-negative number for an option; false (with a message
/// naming the option) when the text is not one.
bool parseCount(const std::string& option, const std::string& text, uint64_t& out, std::ostream& err);
bool parseSeconds(const std::string& option, const std::string& text, double& out, std::ostream& err);

}  // namespace app
