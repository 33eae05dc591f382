/*
 * Supplies the default answers to what the game asks of the system: wall clock, language, opening
 * addresses and network state. The constructor installs these defaults as a clock pointer and two
 * callables, which the setters in the header can swap. Low-memory listeners are kept in
 * registration order and called on the thread that calls notifyLowMemory.
 */
#include "platform/core/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/core/Logger.h"

extern char** environ;

namespace engine {
namespace {

bool hasUpNonLoopbackInterface() {
    struct ifaddrs* list = nullptr;
    // A failed query counts as not reachable.
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (struct ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr) continue;
        unsigned flags = it->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up;
}

void openWithXdg(const std::string& address) {
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", address.c_str(), nullptr};
    // posix_spawnp returns the error code itself rather than setting errno, so rc goes straight to
    // strerror.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    if (rc != 0) {
        LOG_WARN("could not open ", address, ": ", std::strerror(rc));
        return;
    }
    // Reap in the background would need a thread; xdg-open returns quickly.
    int status = 0;
    // Collects the child so it does not remain a zombie; the caller waits until xdg-open exits.
    waitpid(pid, &status, 0);
}

}  // namespace

DateTime SystemClock::nowLocal() const {
    using namespace std::chrono;
    auto since = system_clock::now().time_since_epoch();
    // A tick is 100 ns, hence the division.
    int64_t ticks = duration_cast<nanoseconds>(since).count() / 100;
    DateTime utc{DateTime::kUnixEpochTicks + ticks, DateTimeKind::Utc};
    return utc.toLocalTime();
}

Device::Device()
    : clock_(&systemClock_),
      language_(languageFromEnvironment()),
      version_("0.1.0"),
      opener_(openWithXdg),
      reachability_(hasUpNonLoopbackInterface) {}

SystemLanguage Device::languageFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // An empty variable counts as unset. The first non-empty one decides alone: LC_ALL=en_US
        // with LANG=ja_JP gives English.
        if (v && *v) return std::strncmp(v, "ja", 2) == 0 ? SystemLanguage::Japanese : SystemLanguage::English;
    }
    return SystemLanguage::English;
}

void Device::openURL(const std::string& address) {
    LOG_INFO("open address ", address);
    if (opener_) opener_(address);
}

Device::ListenerId Device::onLowMemory(std::function<void()> listener) {
    // Ids count up and are not reused, so removing an old id cannot hit a newer listener.
    const ListenerId id = nextListener_++;
    lowMemory_.emplace_back(id, std::move(listener));
    return id;
}

void Device::removeLowMemoryListener(ListenerId id) {
    std::erase_if(lowMemory_, [id](const auto& l) { return l.first == id; });
}

void Device::notifyLowMemory() {
    // A copy, so listeners may come and go while it runs.
    const auto listeners = lowMemory_;
    // The lookup in the live list skips a listener removed earlier in this round; one added
    // meanwhile waits for the next notice.
    for (const auto& [id, listener] : listeners)
        if (std::any_of(lowMemory_.begin(), lowMemory_.end(), [id = id](const auto& l) { return l.first == id; }))
            listener();
}

}  // namespace engine
