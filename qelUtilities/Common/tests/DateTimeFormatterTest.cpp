#include "NDateTimeFormatter.h"

#include <gtest/gtest.h>

#include <regex>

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
