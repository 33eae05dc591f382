#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

// In a sanitizer build, the leak checker is told that the font libraries'
// process-long caches (fontconfig, pango, harfbuzz) are not leaks; an unused
// function otherwise.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\n";
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::runCommandLine(args, std::cout, std::cerr);
}
