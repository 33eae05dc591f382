/*
 * Logs failed checks and counts them in one process-wide counter, atomic so that failures reported
 * from several threads are all counted.
 */
#include "platform/core/Check.h"

#include <atomic>

#include "platform/core/Logger.h"

namespace engine {

namespace {
std::atomic<int> failures{0};
}

void reportCheckFailure(const char* file, int line, const char* condition, std::string_view reason) {
    ++failures;
    LOG_ERROR(file, ":", line, ": ", reason, " (", condition, ")");
}

int checkFailures() { return failures.load(); }
void resetCheckFailures() { failures = 0; }

}  // namespace engine
