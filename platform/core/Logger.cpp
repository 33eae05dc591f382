/*
 * Sends each message to one replaceable sink or, while none is set, to stderr. write() does not
 * test the level, so code that calls it directly bypasses the threshold.
 */
#include "platform/core/Logger.h"

#include <cstdio>

namespace engine {
namespace {
// A function-local static is built on first use, so logging also works during the start-up of
// other statics.
Logger::Sink& sink() {
    static Logger::Sink s;
    return s;
}
const char* levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warn: return "warn";
        case LogLevel::Error: return "error";
        case LogLevel::Off: return "off";
    }
    return "?";
}
}  // namespace

void Logger::setLevel(LogLevel level) { level_ = level; }
LogLevel Logger::level() { return level_; }
void Logger::setSink(Sink s) { sink() = std::move(s); }

void Logger::write(LogLevel level, std::string_view message) {
    if (sink()) {
        sink()(level, message);
        return;
    }
    // A string_view need not end in a null byte, so the length goes in as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
}

bool Logger::parseLevel(std::string_view text, LogLevel& out) {
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warn, LogLevel::Error, LogLevel::Off}) {
        if (text == levelName(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

}  // namespace engine
