#pragma once
// The packed date form of saved moments: a signed 64-bit value whose low 62
// bits count 100-ns ticks since 0001-01-01 UTC and whose top bit marks a local
// time. It is stored as its decimal text, so a stored local moment is negative.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/DateTime.h"

namespace engine {

struct PackedDate {
    static constexpr uint64_t kLocalFlag = 0x8000'0000'0000'0000ull;
    static constexpr uint64_t kUtcFlag = 0x4000'0000'0000'0000ull;
    static constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
    /// 2^62: a negative UTC tick count wraps by this much.
    static constexpr int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;

    /// Packs a moment. A local moment is converted to UTC and flagged local;
    /// a UTC moment is flagged UTC; an unspecified one is stored bare.
    static int64_t toBinary(const DateTime& moment);
    /// Unpacks to a local time (a local-flagged value) or the stored kind.
    /// A wrapped tick count (a local time just after 0001-01-01 east of UTC)
    /// is unwrapped, so every packed value reads back as the moment written.
    static DateTime fromBinary(int64_t value);

    static std::string toText(const DateTime& moment) { return std::to_string(toBinary(moment)); }
    /// The furthest a local moment east of UTC wraps below 2^62: 14 hours.
    static constexpr int64_t kMaxWrap = 14LL * 3600 * 10'000'000;
    /// Parses the decimal text; empty when it is not a whole signed 64-bit
    /// number or holds a moment beyond the form's maximum.
    static std::optional<DateTime> fromText(const std::string& text);
};

}  // namespace engine
