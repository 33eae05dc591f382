/*
 * Converts between tick counts, calendar fields, Unix seconds and ISO text. Fields are computed on
 * demand: ticks are floored to a day number, which civilFromDays turns into year, month and day,
 * while fromCivil goes the other way through daysFromCivil. Local and UTC times differ by the
 * offset that localUtcOffsetSeconds reads from the system's zone rules, and the tick count itself
 * is shifted on conversion. Parsing checks the fields first, because fromCivil does not.
 */
#include "platform/core/DateTime.h"

#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Civil date <-> days since 0001-01-01, proleptic Gregorian (H. Hinnant's algorithm,
// shifted from the 1970 epoch).
constexpr int64_t kDaysFrom0001To1970 = 719162;

int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls at the end of a year and January and
    // February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day within the March-based year: 1 March gives 0 and 1 January gives 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years always have 146097 days. For 0001-01-01 the shifted year is 0 and doe is 306, and
    // the two constants subtract 306, giving day 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + kDaysFrom0001To1970;
}

void civilFromDays(int64_t days0001, int64_t& y, unsigned& m, unsigned& d) {
    int64_t z = days0001 - kDaysFrom0001To1970 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days, so that the last day of a 4-, 100- or 400-year cycle
    // does not spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Rounds down where plain division rounds towards zero: floorDiv(-1, 86400) is -1, so a moment
// just before an epoch lands in the day or second before it.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

int64_t localUtcOffsetSeconds(int64_t unixSeconds) {
    time_t t = static_cast<time_t>(unixSeconds);
    struct tm local {};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

DateTime DateTime::fromCivil(int year, int month, int day, int hour, int minute, int second, DateTimeKind k,
                             int millisecond) {
    // The month must be 1 to 12. Day and time fields may run over and simply carry: hour 25 gives
    // 01:00 on the next day.
    int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return {secs * kTicksPerSecond + int64_t{millisecond} * 10'000, k};
}

DateTime DateTime::fromUnixSeconds(int64_t seconds, int64_t extraTicks) {
    return {kUnixEpochTicks + seconds * kTicksPerSecond + extraTicks, DateTimeKind::Utc};
}

bool DateTime::parseIsoLocal(const std::string& text, DateTime& out) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int consumed = 0;
    // %n stores how far the scan got and is not counted in the result, hence the comparison with
    // 3.
    int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &consumed);
    if (n != 3) return false;
    size_t pos = static_cast<size_t>(consumed);
    if (pos < text.size()) {
        sep = text[pos];
        // A separator commits the text to a time: "2024-05-01" is midnight, but "2024-05-01T"
        // fails below.
        if (sep != 'T' && sep != ' ') return false;
        int c2 = 0;
        int m = std::sscanf(text.c_str() + pos + 1, "%2d:%2d%n", &h, &mi, &c2);
        if (m != 2) return false;
        pos += 1 + static_cast<size_t>(c2);
        if (pos < text.size()) {
            int c3 = 0;
            if (std::sscanf(text.c_str() + pos, ":%2d%n", &s, &c3) != 1) return false;
            pos += static_cast<size_t>(c3);
        }
        if (pos != text.size()) return false;
    }
    auto daysIn = [](int yy, int mm) {
        static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        bool leap = (yy % 4 == 0 && yy % 100 != 0) || yy % 400 == 0;
        return mm == 2 && leap ? 29 : kDays[mm - 1];
    };
    // The month is tested before daysIn runs, since daysIn uses it as an array index. On failure
    // out is left untouched.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > daysIn(y, mo) || h > 23 || mi > 59 || s > 59 || h < 0 ||
        mi < 0 || s < 0)
        return false;
    out = fromCivil(y, mo, d, h, mi, s, DateTimeKind::Local);
    return true;
}

int DateTime::year() const {
    int64_t y; unsigned m, d;
    civilFromDays(floorDiv(ticks, kTicksPerDay), y, m, d);
    return static_cast<int>(y);
}
int DateTime::month() const {
    int64_t y; unsigned m, d;
    civilFromDays(floorDiv(ticks, kTicksPerDay), y, m, d);
    return static_cast<int>(m);
}
int DateTime::day() const {
    int64_t y; unsigned m, d;
    civilFromDays(floorDiv(ticks, kTicksPerDay), y, m, d);
    return static_cast<int>(d);
}
int DateTime::hour() const { return static_cast<int>((ticks - floorDiv(ticks, kTicksPerDay) * kTicksPerDay) / (kTicksPerSecond * 3600)); }
int DateTime::minute() const { return static_cast<int>((ticks / (kTicksPerSecond * 60)) % 60); }
int DateTime::second() const { return static_cast<int>((ticks / kTicksPerSecond) % 60); }
int DateTime::millisecond() const { return static_cast<int>((ticks / 10'000) % 1000); }
int DateTime::dayOfWeek() const {
    // 0001-01-01 was a Monday.
    int64_t days = floorDiv(ticks, kTicksPerDay);
    // Day 0 gives 1 for Monday and day 6 gives 0 for Sunday; the extra + 7 keeps days before 0001
    // from giving a negative result.
    return static_cast<int>(((days + 1) % 7 + 7) % 7);
}
int DateTime::dayOfYear() const {
    return static_cast<int>(floorDiv(ticks, kTicksPerDay) - daysFromCivil(year(), 1, 1)) + 1;
}
DateTime DateTime::date() const { return {floorDiv(ticks, kTicksPerDay) * kTicksPerDay, kind}; }

DateTime DateTime::toUniversalTime() const {
    // An Unspecified time is treated as local here, but as UTC in toLocalTime.
    if (kind == DateTimeKind::Utc) return *this;
    // Local -> UTC: the offset depends on the UTC moment, so refine once
    // (exact except inside a daylight-saving gap or overlap).
    int64_t localSecs = floorDiv(ticks - kUnixEpochTicks, kTicksPerSecond);
    // The first lookup treats local seconds as if they were UTC, which can pick the wrong side of
    // a clock change; the second uses the nearly right moment.
    int64_t guess = localSecs - localUtcOffsetSeconds(localSecs);
    int64_t utc = localSecs - localUtcOffsetSeconds(guess);
    // Subtracts the offset in whole seconds, so the fraction of a second is kept.
    return {ticks - (localSecs - utc) * kTicksPerSecond, DateTimeKind::Utc};
}

DateTime DateTime::toLocalTime() const {
    if (kind == DateTimeKind::Local) return *this;
    int64_t utcSecs = floorDiv(ticks - kUnixEpochTicks, kTicksPerSecond);
    return {ticks + localUtcOffsetSeconds(utcSecs) * kTicksPerSecond, DateTimeKind::Local};
}

int64_t DateTime::toUnixSeconds() const {
    DateTime u = toUniversalTime();
    // Half a second before 1970 gives -1, not 0.
    return floorDiv(u.ticks - kUnixEpochTicks, kTicksPerSecond);
}

std::string DateTime::toString() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", year(), month(), day(), hour(), minute(), second());
    return buf;
}

std::string DateTime::toIsoString() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year(), month(), day(), hour(), minute(), second());
    return buf;
}

}  // namespace engine
