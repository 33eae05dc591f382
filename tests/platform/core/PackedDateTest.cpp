/*
 * Converts local DateTime values to packed 64-bit numbers or decimal text and back, under time
 * zones that each test sets for itself. Packing subtracts the zone's offset and stores UTC ticks
 * in the low 62 bits with a flag above them; reading applies the offset of the zone then in force.
 * The zone guard must therefore be alive around both conversions. The last test covers the
 * calendar fields and the ISO parser that DateTime offers.
 */
#include "platform/core/PackedDate.h"

#include <gtest/gtest.h>

#include "tests/support/TestGame.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::PackedDate;
using testing_support::ScopedTimeZone;

namespace {
// The offset is the one expected for the 2026 date in the flag test; it need not hold for older
// dates, as the Tokyo local mean time case below shows.
struct ZoneCase {
    const char* tz;
    int offsetHours;
};
}  // namespace

class PackedDateZones : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(PackedDateZones, LocalTimesRoundTripThroughTheStoredText) {
    ScopedTimeZone zone(GetParam().tz);
    // Edge values: a leap day in a century year, the Unix epoch, the last second of year 9999 and
    // the smallest date, whose UTC count falls below zero east of Greenwich.
    const DateTime moments[] = {
        DateTime::fromCivil(2026, 12, 23, 18, 30, 15),
        DateTime::fromCivil(2000, 2, 29, 0, 0, 0),
        DateTime::fromCivil(1970, 1, 1, 0, 0, 0),
        DateTime::fromCivil(9999, 12, 31, 23, 59, 59),
        DateTime::minValue(),
    };
    for (const DateTime& m : moments) {
        SCOPED_TRACE(m.toString());
        std::string text = PackedDate::toText(m);
        // The local flag is the top bit, so the stored decimal is negative.
        EXPECT_EQ(text[0], '-');
        auto back = PackedDate::fromText(text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->ticks, m.ticks);
        EXPECT_EQ(back->kind, DateTimeKind::Local);
    }
}

TEST_P(PackedDateZones, StoresUtcTicksWithTheLocalFlag) {
    ScopedTimeZone zone(GetParam().tz);
    DateTime local = DateTime::fromCivil(2026, 1, 2, 9, 0, 0);
    int64_t packed = PackedDate::toBinary(local);
    // The flag tests work on the unsigned form, because the set top bit makes the signed number
    // negative.
    uint64_t bits = static_cast<uint64_t>(packed);
    EXPECT_EQ(bits & PackedDate::kLocalFlag, PackedDate::kLocalFlag);
    EXPECT_EQ(bits & PackedDate::kUtcFlag, 0u);
    int64_t utcTicks = static_cast<int64_t>(bits & PackedDate::kTicksMask);
    // 09:00 in Tokyo is 00:00 UTC, so the difference is 9 * 3600 = 32400 seconds of ticks; in UTC
    // it is 0. Widening the offset first keeps the product in 64 bits.
    EXPECT_EQ(local.ticks - utcTicks, int64_t{GetParam().offsetHours} * 3600 * DateTime::kTicksPerSecond);
}

// The suffix depends only on whether the offset is zero. A second zone with a non-zero offset
// would also be called Tokyo, and test names must be unique, so extend the lambda when adding one.
INSTANTIATE_TEST_SUITE_P(Zones, PackedDateZones,
                         ::testing::Values(ZoneCase{"Asia/Tokyo", 9}, ZoneCase{"UTC", 0}),
                         [](const auto& zoneCase) { return zoneCase.param.offsetHours ? std::string("Tokyo") : std::string("Utc"); });

TEST(PackedDate, MinimumDateEastOfUtcWrapsTo62Bits) {
    ScopedTimeZone zone("Asia/Tokyo");
    int64_t packed = PackedDate::toBinary(DateTime::minValue());
    uint64_t ticks = static_cast<uint64_t>(packed) & PackedDate::kTicksMask;
    // 0001-01-01 00:00 in Tokyo (local mean time there, +9:18:59) lies before
    // the tick origin in UTC, so the count wraps into the top of the 62 bits.
    EXPECT_GT(ticks, static_cast<uint64_t>(DateTime::kMaxTicks));
    // The distance below the ceiling is the offset itself: 32400 + 1080 + 59 = 33539 seconds of
    // ticks.
    EXPECT_EQ(static_cast<uint64_t>(PackedDate::kTicksCeiling) - ticks,
              static_cast<uint64_t>((9 * 3600 + 18 * 60 + 59) * DateTime::kTicksPerSecond));
    // Reading has to undo the wrap before it adds the offset back.
    EXPECT_EQ(PackedDate::fromBinary(packed), DateTime::minValue());
}

TEST(PackedDate, TheSameStoredTextReadsAsTheSameInstantInAnotherZone) {
    std::string text;
    {
        // The inner block ends the Tokyo guard before the UTC one starts, so the text is written
        // in one zone and read in the other: 09:00 less 9 hours is midnight of the same day.
        ScopedTimeZone zone("Asia/Tokyo");
        text = PackedDate::toText(DateTime::fromCivil(2026, 3, 1, 9, 0, 0));
    }
    ScopedTimeZone zone("UTC");
    auto back = PackedDate::fromText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->toString(), "2026/03/01 00:00:00");
}

TEST(PackedDate, RejectsTextThatIsNotAWholeNumber) {
    // The twenty-digit number is well formed but exceeds the int64 range, so overflow counts as a
    // failure too.
    for (const char* bad : {"", "abc", "12x", "99999999999999999999", "-"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PackedDate::fromText(bad).has_value());
    }
}

TEST(DateTime, CivilFieldsAndIsoParsing) {
    DateTime d;
    ASSERT_TRUE(DateTime::parseIsoLocal("2024-02-29T23:59:58", d));
    EXPECT_EQ(d.year(), 2024);
    EXPECT_EQ(d.month(), 2);
    EXPECT_EQ(d.day(), 29);
    EXPECT_EQ(d.hour(), 23);
    EXPECT_EQ(d.minute(), 59);
    EXPECT_EQ(d.second(), 58);
    EXPECT_EQ(d.dayOfWeek(), 4);  // a Thursday
    EXPECT_EQ(d.addSeconds(2).toString(), "2024/03/01 00:00:00");
    ASSERT_TRUE(DateTime::parseIsoLocal("2024-03-01", d));
    // The time was 23 after the first parse, so a date without a time must reset it to midnight.
    EXPECT_EQ(d.hour(), 0);
    // In order: no leap day in 2023, month 13, hour 24, wrong separators, and a zone suffix, which
    // the local format does not take.
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-01-01T24:00", "2024/01/01", "2024-01-01T10:00:00Z"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DateTime::parseIsoLocal(bad, d));
    }
}
