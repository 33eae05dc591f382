#pragma once
// A moment as a count of 100-nanosecond ticks since 0001-01-01 00:00:00 on the
// calendar of its kind (local wall time or UTC). Local/UTC conversion uses the
// process time zone (TZ), so tests can switch zones with setenv + tzset.

#include <cstdint>
#include <string>

namespace engine {

enum class DateTimeKind { Unspecified, Utc, Local };

struct DateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;
    /// Ticks of 9999-12-31 23:59:59.9999999, the last representable moment.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
    /// Ticks of 1970-01-01 00:00:00.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    static DateTime fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              DateTimeKind kind = DateTimeKind::Local, int millisecond = 0);
    static DateTime minValue(DateTimeKind kind = DateTimeKind::Local) { return {0, kind}; }
    /// Seconds since 1970 in UTC to a UTC moment.
    static DateTime fromUnixSeconds(int64_t seconds, int64_t extraTicks = 0);
    /// Parses "YYYY-MM-DD[THH:MM[:SS]]" (also with a space) as a local time; false on bad input.
    static bool parseIsoLocal(const std::string& text, DateTime& out);

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;
    /// 0 = Sunday .. 6 = Saturday.
    int dayOfWeek() const;
    int dayOfYear() const;
    /// Midnight of the same day, same kind.
    DateTime date() const;

    DateTime toUniversalTime() const;
    DateTime toLocalTime() const;
    /// UTC seconds since 1970 (after converting a local time).
    int64_t toUnixSeconds() const;

    DateTime addTicks(int64_t t) const { return {ticks + t, kind}; }
    DateTime addSeconds(double s) const { return addTicks(static_cast<int64_t>(s * kTicksPerSecond)); }
    DateTime addDays(double d) const { return addSeconds(d * 86400.0); }
    /// Seconds from `other` to this moment, both taken on their own calendars.
    double secondsSince(const DateTime& other) const {
        return static_cast<double>(ticks - other.ticks) / kTicksPerSecond;
    }

    /// "YYYY/MM/DD HH:MM:SS".
    std::string toString() const;
    /// "YYYY-MM-DDTHH:MM:SS".
    std::string toIsoString() const;

    auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
    bool operator==(const DateTime& o) const { return ticks == o.ticks; }
};

/// Offset of local time from UTC, in seconds, at the given UTC moment.
int64_t localUtcOffsetSeconds(int64_t unixSeconds);

}  // namespace engine
