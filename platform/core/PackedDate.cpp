/*
 * Converts moments to and from one signed 64-bit number, and reads that number from text. Flags in
 * the top two bits tell the kinds apart; fromText checks the tick range before it hands the value
 * to fromBinary, which does not check.
 */
#include "platform/core/PackedDate.h"

#include <cerrno>
#include <cstdlib>

namespace engine {

int64_t PackedDate::toBinary(const DateTime& moment) {
    switch (moment.kind) {
        case DateTimeKind::Local: {
            int64_t utc = moment.toUniversalTime().ticks;
            // One hour before 0001-01-01 UTC is -36,000,000,000 ticks. Adding 2^62 keeps the count
            // inside the low 62 bits, clear of both flags.
            if (utc < 0) utc += kTicksCeiling;
            return static_cast<int64_t>(static_cast<uint64_t>(utc) | kLocalFlag);
        }
        case DateTimeKind::Utc:
            return static_cast<int64_t>(static_cast<uint64_t>(moment.ticks) | kUtcFlag);
        case DateTimeKind::Unspecified:
            break;
    }
    return moment.ticks;
}

DateTime PackedDate::fromBinary(int64_t value) {
    uint64_t bits = static_cast<uint64_t>(value);
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if (bits & kLocalFlag) {
        // A count above the largest date can only be a wrapped negative one here.
        if (ticks > DateTime::kMaxTicks) ticks -= kTicksCeiling;
        return DateTime{ticks, DateTimeKind::Utc}.toLocalTime();
    }
    if (bits & kUtcFlag) return {ticks, DateTimeKind::Utc};
    return {ticks, DateTimeKind::Unspecified};
}

std::optional<DateTime> PackedDate::fromText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would reject good text.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end == text.c_str() || *end != '\0') return std::nullopt;
    // Ticks beyond the last moment of 9999 are no date this form can write
    // (a local moment just after 0001-01-01 wraps to the very top, and is one).
    const uint64_t bits = static_cast<uint64_t>(v);
    const int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    const bool wrapped = (bits & kLocalFlag) && ticks >= kTicksCeiling - kMaxWrap;
    if (ticks > DateTime::kMaxTicks && !wrapped) return std::nullopt;
    return fromBinary(static_cast<int64_t>(v));
}

}  // namespace engine
