// The contrast dialog's scale: the item's 0 to 255 in the opposite sense of
// the shown 1 to 100, both ways.
#include "SeparationContrastDialog.h"

#include <gtest/gtest.h>

namespace {

TEST(ContrastScale, ShownValuesAndItemContrastsBothWays)
{
    struct TCase {
        int32_t shown, item;
    } toItem[] = {{100, 0}, {1, 252}, {50, 127}, {99, 3}};
    for (const TCase& c : toItem)
        EXPECT_EQ(SeparationContrastDialog::ItemContrast(c.shown), c.item) << c.shown;
    struct TBack {
        int32_t item, shown;
    } toShown[] = {{0, 100}, {255, 0}, {252, 1}, {127, 50}, {-10, 104}};
    for (const TBack& c : toShown)
        EXPECT_EQ(SeparationContrastDialog::ShownContrast(c.item), c.shown) << c.item;
}

} // namespace
