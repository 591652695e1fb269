// The detection question's format comes from a translation catalog: only a
// format with two texts and then one floating value is used as a format.
#include "RapportTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(DetectionQuestion, OnlyTwoTextsAndAFloatingValueAreAFormat)
{
    struct Case {
        const char* format;
        bool used;
    };
    const Case cases[] = {
        {"Drop %s (%s): %.0f %%", true},
        {"%-8s %5s %g", true},
        {"%s %s", false},
        {"%s %d %f", false},
        {"%s %s %f %s", false},
        {"%f %s %s", false},
        {"%s %s %n", false},
        {"%s %s %ls", false},
        {"%s %s %*f", false},
        {"no conversion", false},
        {"%s %s %.2Lf", false},
        {"ends in %", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rapporttexts::IsDetectionFormat(c.format), c.used) << c.format;

    EXPECT_EQ(rapporttexts::DetectionQuestion("Drop %s (%s): %.0f %%", "1/2", "rows", 87.4),
              "Drop 1/2 (rows): 87 %");
    // A hostile catalog text is never given to the formatter.
    const std::string fallback = rapporttexts::DetectionQuestion("%s %s %s %n", "1/2", "rows", 50);
    EXPECT_NE(fallback.find("1/2"), std::string::npos);
    EXPECT_NE(fallback.find("50.0"), std::string::npos);
}

} // namespace
