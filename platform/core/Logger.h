#pragma once
// The one logger of the program. Messages below the current level are not
// even formatted: the macros test the level before building the text.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

class Logger {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void setLevel(LogLevel level);
    static LogLevel level();
    static bool enabled(LogLevel level) { return level >= level_ && level_ != LogLevel::Off; }
    /// Replaces the output (stderr by default); an empty sink restores stderr.
    static void setSink(Sink sink);
    static void write(LogLevel level, std::string_view message);
    /// Parses "debug", "info", "warn", "error", "off"; returns false when unknown.
    static bool parseLevel(std::string_view text, LogLevel& out);

private:
    static inline LogLevel level_ = LogLevel::Warn;
};

namespace detail {
template <typename... Args>
std::string concat(const Args&... args) {
    std::ostringstream os;
    (os << ... << args);
    return os.str();
}
}  // namespace detail

}  // namespace engine

#define MIRU_LOG(lvl, ...)                                                               \
    do {                                                                                 \
        if (::engine::Logger::enabled(lvl))                                              \
            ::engine::Logger::write(lvl, ::engine::detail::concat(__VA_ARGS__));        \
    } while (0)
#define LOG_DEBUG(...) MIRU_LOG(::engine::LogLevel::Debug, __VA_ARGS__)
#define LOG_INFO(...) MIRU_LOG(::engine::LogLevel::Info, __VA_ARGS__)
#define LOG_WARN(...) MIRU_LOG(::engine::LogLevel::Warn, __VA_ARGS__)
#define LOG_ERROR(...) MIRU_LOG(::engine::LogLevel::Error, __VA_ARGS__)
