#include "NDateTime.h"
#include "NDateTimeFormatter.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace {

// 2026-03-01 04:05:06 UTC.
constexpr int64_t kWhen = 1772337906LL * 1000000;

TEST(DateTimeFormatter, UtcMarkerFormatsUtcTimeAsGMT)
{
    EXPECT_EQ(NDateTimeFormatter::Format(kWhen, NDateTimeFormatter::RFC1123_FORMAT, NDateTimeFormatter::kUTC),
              "Sun, 1 Mar 2026 04:05:06 GMT");
}

TEST(DateTimeFormatter, ADifferentialShiftsTheTime)
{
    EXPECT_EQ(NDateTimeFormatter::Format(kWhen, "%H:%M %z", 3600), "05:05 +01:00");
}

TEST(DateTimeFormatter, NowFollowsThePattern)
{
    const std::string now =
        NDateTimeFormatter::Format(NDateTimeFormatter::RFC1123_FORMAT, NDateTimeFormatter::kUTC);
    EXPECT_TRUE(std::regex_match(
        now, std::regex(R"([A-Z][a-z]{2}, \d{1,2} [A-Z][a-z]{2} \d{4} \d{2}:\d{2}:\d{2} GMT)")))
        << now;
}

} // namespace

namespace {

// 2024-02-03 04:05:06 UTC, a Saturday.
constexpr int64_t kSaturday = 1706933106LL * 1000000;

TEST(DateTimeFormatter, EveryNamedPattern)
{
    using F = NDateTimeFormatter;
    struct Case {
        const char* pattern;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {F::ISO8601_FORMAT, "2024-02-03T04:05:06Z"},
             {F::RFC822_FORMAT, "Sat, 3 Feb 24 04:05:06 GMT"},
             {F::RFC1123_FORMAT, "Sat, 3 Feb 2024 04:05:06 GMT"},
             {F::HTTP_FORMAT, "Sat, 03 Feb 2024 04:05:06 GMT"},
             {F::RFC850_FORMAT, "Saturday, 3-Feb-24 04:05:06 GMT"},
             {F::RFC1036_FORMAT, "Saturday, 3 Feb 24 04:05:06 GMT"},
             {F::ASCTIME_FORMAT, "Sat Feb  3 04:05:06 2024"}, // the day padded with a blank
             {F::SORTABLE_FORMAT, "2024-02-03 04:05:06"},
         }) {
        EXPECT_EQ(F::Format(kSaturday, c.pattern, F::kUTC), c.text) << c.pattern;
    }
    EXPECT_EQ(F::Format(kSaturday, F::ISO8601_FORMAT, 3600), "2024-02-03T05:05:06+01:00");
    EXPECT_EQ(F::Format(kSaturday, F::ASCTIME_FORMAT, -36000), "Fri Feb  2 18:05:06 2024");
    EXPECT_EQ(F::Format(NTimestamp(kSaturday), F::SORTABLE_FORMAT, F::kUTC), "2024-02-03 04:05:06");
    EXPECT_EQ(F::Format(NDateTime(2024, 2, 3, 4, 5, 6), F::SORTABLE_FORMAT, F::kUTC), "2024-02-03 04:05:06");
    EXPECT_STREQ(F::WEEKDAY_NAMES[6], "Saturday");
    EXPECT_STREQ(F::WEEKDAY_NAMES[0], "Sunday");
    EXPECT_STREQ(F::MONTH_NAMES[1], "February");
    EXPECT_STREQ(F::MONTH_NAMES[11], "December");
}

TEST(DateTimeFormatter, TimeZoneDifferentials)
{
    using F = NDateTimeFormatter;
    EXPECT_EQ(F::TzdISO(F::kUTC), "Z");
    EXPECT_EQ(F::TzdRFC(F::kUTC), "GMT");
    EXPECT_EQ(F::TzdISO(3600), "+01:00");
    EXPECT_EQ(F::TzdRFC(-19800), "-0530");
}

} // namespace
