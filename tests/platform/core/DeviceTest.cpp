/*
 * Checks the environment-based language lookup and the replaceable services of a Device. The
 * language test rewrites the process environment, which the whole test binary shares, so a scoped
 * guard puts the old values back. The other tests each build their own Device, so clocks, handlers
 * and listeners set in one do not reach another.
 */
#include "platform/core/Device.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstdlib>

using engine::Device;
using engine::SystemLanguage;

namespace {
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv or unsetenv runs, because either may invalidate
        // the pointer from getenv. had_ tells a variable that was set but empty from one that was
        // unset.
        if (const char* o = std::getenv(name)) old_ = o, had_ = true;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* name_;
    std::string old_;
    bool had_ = false;
};
}  // namespace

TEST(Device, LanguageFollowsTheFirstLocaleVariableThatIsSet) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        SystemLanguage expected;
    } cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", SystemLanguage::Japanese},
        {nullptr, nullptr, "en_US.UTF-8", SystemLanguage::English},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", SystemLanguage::Japanese},
        {"C.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", SystemLanguage::English},
        {nullptr, nullptr, nullptr, SystemLanguage::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang ? c.lang : "(none)");
        // Setting all three for every row keeps the host's own locale out of the result. In the
        // fourth row LC_ALL names no language but still wins over two Japanese values, giving
        // English.
        ScopedEnv a("LC_ALL", c.lcAll), b("LC_MESSAGES", c.lcMessages), l("LANG", c.lang);
        EXPECT_EQ(Device::languageFromEnvironment(), c.expected);
    }
}

TEST(Device, EveryServiceCanBeReplaced) {
    Device d;
    engine::SimulatedClock clock(engine::DateTime::fromCivil(2026, 1, 1, 8, 0, 0));
    d.setClock(clock);
    // The clock moves after it was handed over, so the expected 08:01:30 (08:00:00 plus 90 s)
    // needs the device to read this very object.
    clock.advance(90);
    EXPECT_EQ(d.now().toString(), "2026/01/01 08:01:30");

    std::string opened;
    d.setUrlOpener([&](const std::string& url) { opened = url; });
    d.openURL("market://details?id=x");
    EXPECT_EQ(opened, "market://details?id=x");

    d.setReachability([] { return false; });
    EXPECT_FALSE(d.isNetworkReachable());

    int notices = 0;
    d.onLowMemory([&] { ++notices; });
    d.notifyLowMemory();
    EXPECT_EQ(notices, 1);
}

TEST(Device, LowMemoryListenersLeaveEvenWhileTheNoticeRuns) {
    Device d;
    std::vector<int> heard;
    // Declared ahead of the first listener, which captures it by reference, and filled in once the
    // second is registered. By the time the notice runs it holds the real id.
    Device::ListenerId second = 0;
    const Device::ListenerId first = d.onLowMemory([&] {
        heard.push_back(1);
        d.removeLowMemoryListener(second);  // the second one goes before its turn
    });
    second = d.onLowMemory([&] { heard.push_back(2); });
    d.onLowMemory([&] { heard.push_back(3); });
    d.notifyLowMemory();
    EXPECT_EQ(heard, (std::vector<int>{1, 3}));
    d.removeLowMemoryListener(first);
    d.removeLowMemoryListener(first);  // twice is harmless
    heard.clear();
    d.notifyLowMemory();
    EXPECT_EQ(heard, std::vector<int>{3});
}
