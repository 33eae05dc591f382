#pragma once
// One vocabulary for programmer errors (a scene that left a reference unset,
// a template missing a part): the failed condition is logged at error level
// with its file, line and reason, counted, and the caller returns or turns
// the component off. The game keeps running; the tests read the count.

#include <string_view>

namespace engine {

/// Logs a failed check and counts it.
void reportCheckFailure(const char* file, int line, const char* condition, std::string_view reason);
/// Failed checks since the program began (or the last reset).
int checkFailures();
void resetCheckFailures();

}  // namespace engine

/// Returns from the function (with the value after the reason, if any) when
/// `cond` is false.
#define CHECK_OR_RETURN(cond, reason, ...)                                         \
    do {                                                                           \
        if (!(cond)) {                                                             \
            ::engine::reportCheckFailure(__FILE__, __LINE__, #cond, reason);       \
            return __VA_ARGS__;                                                    \
        }                                                                          \
    } while (0)

/// Reports and goes on, for a caller that must still do its part (a save)
/// when a reference is missing.
#define CHECK_OR_REPORT(cond, reason)                                              \
    do {                                                                           \
        if (!(cond)) ::engine::reportCheckFailure(__FILE__, __LINE__, #cond, reason); \
    } while (0)

/// The form for a coroutine (a routine), which ends with co_return.
#define CHECK_OR_CO_RETURN(cond, reason)                                           \
    do {                                                                           \
        if (!(cond)) {                                                             \
            ::engine::reportCheckFailure(__FILE__, __LINE__, #cond, reason);       \
            co_return;                                                             \
        }                                                                          \
    } while (0)

/// Turns the component off and returns from the function when `cond` is false.
#define CHECK_OR_DISABLE(cond, reason)                                             \
    do {                                                                           \
        if (!(cond)) {                                                             \
            ::engine::reportCheckFailure(__FILE__, __LINE__, #cond, reason);       \
            setEnabled(false);                                                     \
            return;                                                                \
        }                                                                          \
    } while (0)
