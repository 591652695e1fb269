// The engine's page caps: a page is measured in pixels as the ticket gives
// it, and one beyond the pixel cap, the output-byte cap or the image
// engine's largest side is refused with its figure and the limit; one at a
// cap passes.

#include "NRipJobLimits.h"
#include "QelRipEngineExceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Restores the limits the other tests run with.
struct LimitsScope {
    LimitsScope() : saved(RipJobLimits()) {}
    ~LimitsScope() { SetRipJobLimits(saved); }
    TRipJobLimits saved;
};

// The message of the refusal, or "" when the page passes.
std::string Refusal(double width, double height, int32_t bands, int32_t bytes)
{
    try {
        CheckPageSize("The page 1", width, height, bands, bytes);
    } catch (const QelRuntimeException& exc) {
        return exc.message();
    }
    return "";
}

TEST(RipJobLimits, APageBeyondACapIsRefusedWithItsFigureAndTheLimit)
{
    LimitsScope scope;
    SetRipJobLimits({1000, 3000});
    const struct {
        double width, height;
        int32_t bands, bytes;
        std::string said; // "" passes
    } cases[] = {
        {100, 10, 3, 1, ""},                 // 1000 pixels, 3000 bytes: at both caps
        {100.4, 10.4, 3, 1, ""},             // rounded as the canvas is
        {101, 10, 1, 1, "The page 1 is 101 x 10 pixels (1010 pixels): more than the limit of 1000 pixels a page"},
        {100, 10, 4, 1, "The page 1 is 100 x 10 pixels of 4 bands (4000 bytes of output): more than the limit of "
                        "3000 bytes a page"},
        {50, 10, 3, 2, ""}, // 16 bits at the cap
        {51, 10, 3, 2, "The page 1 is 51 x 10 pixels of 3 bands (3060 bytes of output)"},
        {10000001, 1, 1, 1, "The page 1 is 10000001 x 1 pixels: a page side may have at most 10000000 pixels"},
        {1, 2e12, 1, 1, "The page 1 is 1 x 2000000000000 pixels: a page side may have at most"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string said = Refusal(c.width, c.height, c.bands, c.bytes);
        if (c.said.empty())
            EXPECT_EQ(said, "");
        else
            EXPECT_EQ(said.substr(0, c.said.size()), c.said) << said;
    }
}

TEST(RipJobLimits, TheDefaultsTakeALargeTextilePrintAndRefuseAHugePage)
{
    LimitsScope scope;
    SetRipJobLimits({0, -1}); // back to the defaults
    EXPECT_EQ(RipJobLimits().maxPixels, TRipJobLimits::kDefaultMaxPixels);
    EXPECT_EQ(RipJobLimits().maxOutputBytes, TRipJobLimits::kDefaultMaxOutputBytes);
    // 3.2 m x 10 m at 600 dpi in eight 8-bit plates.
    EXPECT_EQ(Refusal(3200 / 25.4 * 600, 10000 / 25.4 * 600, 8, 1), "");
    // 300 000 points a side at 150 dpi.
    EXPECT_NE(Refusal(625000, 625000, 3, 1).find("more than the limit of 20000000000 pixels"), std::string::npos);
}

} // namespace
