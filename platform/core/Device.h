#pragma once
// What the game asks of the device: the clock, the system language, the
// application version, opening an address, network reachability and the
// low-memory notice. Every piece can be replaced, which the tests do.

#include <cstdint>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"

namespace engine {

/// The device clock, in local time.
class DeviceClock {
public:
    virtual ~DeviceClock() = default;
    virtual DateTime nowLocal() const = 0;
};

/// The machine's wall clock.
class SystemClock final : public DeviceClock {
public:
    DateTime nowLocal() const override;
};

/// A clock that moves only when told; the engine advances it with unscaled
/// frame time in headless runs, so a simulation's clock follows its frames.
class SimulatedClock final : public DeviceClock {
public:
    explicit SimulatedClock(DateTime startLocal) : now_(startLocal.toLocalTime()) {}
    DateTime nowLocal() const override { return now_; }
    void set(DateTime local) { now_ = local.toLocalTime(); }
    void advance(double seconds) { now_ = now_.addSeconds(seconds); }

private:
    DateTime now_;
};

enum class SystemLanguage { English, Japanese };

class Device {
public:
    Device();

    DateTime now() const { return clock_->nowLocal(); }
    DeviceClock& clock() { return *clock_; }
    /// The clock is not owned; it must outlive the device's use of it.
    void setClock(DeviceClock& clock) { clock_ = &clock; }

    SystemLanguage systemLanguage() const { return language_; }
    void setSystemLanguage(SystemLanguage l) { language_ = l; }
    bool isJapanese() const { return language_ == SystemLanguage::Japanese; }
    /// Japanese when LC_ALL, LC_MESSAGES or LANG (the first one set) starts with "ja".
    static SystemLanguage languageFromEnvironment();

    const std::string& appVersion() const { return version_; }
    void setAppVersion(std::string v) { version_ = std::move(v); }

    /// Opens an address in the system browser or store. The default hands it
    /// to xdg-open as a single argument (no shell involved).
    void openURL(const std::string& address);
    void setUrlOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }

    bool isNetworkReachable() const { return reachability_(); }
    void setReachability(std::function<bool()> probe) { reachability_ = std::move(probe); }

    /// Registers a listener for the low-memory notice; the id removes it.
    using ListenerId = uint64_t;
    ListenerId onLowMemory(std::function<void()> listener);
    void removeLowMemoryListener(ListenerId id);
    /// Tells every listener (a listener may remove itself or others meanwhile).
    void notifyLowMemory();
    std::size_t lowMemoryListeners() const { return lowMemory_.size(); }

private:
    SystemClock systemClock_;
    DeviceClock* clock_;
    SystemLanguage language_;
    std::string version_;
    std::function<void(const std::string&)> opener_;
    std::function<bool()> reachability_;
    std::vector<std::pair<ListenerId, std::function<void()>>> lowMemory_;
    ListenerId nextListener_ = 1;
};

}  // namespace engine
