#pragma once
// An X display for a test: the one DISPLAY names, or else an Xvfb server
// that this object starts (on a free display number, chosen by the server)
// and stops again. While it lives DISPLAY names it.

#include <string>
#include <sys/types.h>

namespace sdl_test {

class XvfbDisplay {
public:
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    /// ":N"
    const std::string& name() const { return name_; }
    bool startedHere() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    std::string name_, error_;
};

/// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    /// `value` null unsets it.
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();

private:
    std::string name_, old_;
    bool had_ = false;
};

}  // namespace sdl_test
