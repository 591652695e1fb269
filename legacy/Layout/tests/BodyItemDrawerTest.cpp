// The body item drawer: the cell of record 0 drawn once, moved by the
// update rectangle's offset within a cell, its elements in the item colour,
// the frame, and nothing but the frame's corner when the fill fails.
#include "CLayoutFillData.h"
#include "CLayoutItem.h"
#include "CLayoutBody.h"
#include "CLytBodyItemNDrawer.h"
#include "ColorLayoutSupport.h"
#include "LayoutPixels.h"
#include "NOffscreen.h"

#include <gtest/gtest.h>

namespace {

using layouttest::Pixel;
using layouttest::TextLayout;

using Colour = std::array<int, 4>;
// The four components stand alpha first, then red, green and blue: red has its 255 in the second
// place, blue in the last.
constexpr Colour kRed{255, 255, 0, 0}, kBlue{255, 0, 0, 255}, kWhite{255, 255, 255, 255};

// A fill source that logs the record indexes it is asked for and can be told to fail. With fails
// off it hands the work to the base class, so the real fill still runs.
class Filler : public CLayoutFillData {
public:
    void SetDataContainer(void*) override {}
    bool FillData(int32_t index, CLayoutContainer* container, int16_t write) override
    {
        filled.push_back(index);
        // The index is logged before the failure is decided, so a refused fill still shows up in
        // filled.
        return fails ? false : CLayoutFillData::FillData(index, container, write);
    }
    // Success without touching the element: its look then comes from the layout text and the
    // drawer alone.
    bool FillElement(int32_t, CLayoutElement*, int16_t, int32_t) override { return true; }
    bool fails = false;
    std::vector<int32_t> filled;
};

// A body of 20 x 10 with a red box at its top left.
constexpr const char* kBody =
    "<BODY WIDTH=\"20\" HEIGHT=\"10\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"8\" HEIGHT=\"4\" "
    "BACKGROUND=\"#FF0000\">>";

TEST(BodyItemDrawer, TheCellIsDrawnOnceFromTheRectanglesOffsetInsideItsFrame)
{
    TextLayout doc{kBody};
    Filler filler;
    const NRGBColor blue(0, 0, 65535), white(65535, 65535, 65535);
    CLytBodyItemNDrawer drawer(nullptr, &blue, nullptr);
    TLytBodyItemContext context{&doc.layout, &filler, 1.0};
    // The rectangle is top, left, bottom, right: 10 high and 40 wide, room for two cells of 20.
    ASSERT_EQ(drawer.UpdateOffscreen(NRect<long>{0, 0, 10, 40}, &context, &white, 72), 0);
    EXPECT_EQ(filler.filled, std::vector<int32_t>{0});
    NOffscreen& o = *drawer.GetOffscreen();
    EXPECT_EQ(Pixel(o, 2, 2), kRed);
    EXPECT_EQ(Pixel(o, 6, 2), kRed);
    // x 22 would be x 2 of a second cell and red if the cell were repeated across the rectangle.
    EXPECT_EQ(Pixel(o, 22, 2), kWhite);
    EXPECT_EQ(Pixel(o, 10, 5), kWhite);
    // The frame from (-1, -1) to (10, 20): its right and bottom edges.
    EXPECT_TRUE(Pixel(o, 19, 5) == kBlue || Pixel(o, 18, 5) == kBlue);
    EXPECT_TRUE(Pixel(o, 10, 9) == kBlue || Pixel(o, 10, 8) == kBlue);

    // An update from (0, 25): the cell is moved left by 25 mod 20.
    ASSERT_EQ(drawer.UpdateOffscreen(NRect<long>{0, 25, 10, 65}, &context, &white, 72), 0);
    NOffscreen& shifted = *drawer.GetOffscreen();
    // 25 mod 20 is 5, so the box from 0 to 8 now lies from -5 to 3: x 1 is inside it and x 4 is
    // past it.
    EXPECT_EQ(Pixel(shifted, 1, 2), kRed);
    EXPECT_EQ(Pixel(shifted, 4, 2), kWhite);
}

TEST(BodyItemDrawer, ItemsInTheDisabledColourKeepIt)
{
    TextLayout doc{"<BODY WIDTH=\"20\" HEIGHT=\"10\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"8\" HEIGHT=\"4\">"
                   "<ITEM TOP=\"5\" LEFT=\"0\" WIDTH=\"8\" HEIGHT=\"4\">>"};
    Filler filler;
    const NRGBColor text(0, 0, 65535), grey(30000, 30000, 30000), white(65535, 65535, 65535);
    auto item = [&](int index) { return dynamic_cast<CLayoutItem*>(doc.layout.GetBody()->GetItem(index)); };
    // Reads the colour back from the layout's own item, because the drawer changes the items
    // themselves and not a copy.
    auto fore = [&](int index) {
        RGBColor c{};
        item(index)->GetForeColor(c);
        return std::array<int, 3>{c.red, c.green, c.blue};
    };
    ASSERT_TRUE(item(0) && item(1));
    TLytBodyItemContext context{&doc.layout, &filler, 1.0};
    for (const bool keeps : {true, false}) {
        SCOPED_TRACE(keeps);
        // Both colours are set again in each round, since the draw before has overwritten them.
        item(0)->SetForeColor(RGBColor{grey.red, grey.green, grey.blue});
        item(1)->SetForeColor(RGBColor{1, 2, 3});
        // The last argument is the colour to be left alone. With grey given, item 0 matches it and
        // keeps 30000; with null, item 0 turns blue like item 1.
        CLytBodyItemNDrawer drawer(nullptr, nullptr, &text, keeps ? &grey : nullptr);
        ASSERT_EQ(drawer.UpdateOffscreen(NRect<long>{0, 0, 10, 20}, &context, &white, 72), 0);
        EXPECT_EQ(fore(0), keeps ? (std::array<int, 3>{30000, 30000, 30000}) : (std::array<int, 3>{0, 0, 65535}));
        EXPECT_EQ(fore(1), (std::array<int, 3>{0, 0, 65535}));
    }
}

TEST(BodyItemDrawer, AFailedFillDrawsNoElementAndABodylessLayoutNothing)
{
    TextLayout doc{kBody};
    Filler filler;
    filler.fails = true;
    const NRGBColor white(65535, 65535, 65535);
    CLytBodyItemNDrawer drawer;
    TLytBodyItemContext context{&doc.layout, &filler, 1.0};
    // A failed fill is not an error for the caller: the result is still 0 and there is an
    // offscreen to look at.
    ASSERT_EQ(drawer.UpdateOffscreen(NRect<long>{0, 0, 10, 20}, &context, &white, 72), 0);
    EXPECT_EQ(Pixel(*drawer.GetOffscreen(), 2, 2), kWhite);
    EXPECT_EQ(Pixel(*drawer.GetOffscreen(), 10, 9), kWhite);

    TextLayout bare{"<RULES WIDTH=\"10\" HEIGHT=\"5\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"4\" HEIGHT=\"5\">>"};
    TLytBodyItemContext none{&bare.layout, &filler, 1.0};
    // The first half of the test left an index in the log; without the clear the next check would
    // fail for the wrong reason.
    filler.filled.clear();
    ASSERT_EQ(drawer.UpdateOffscreen(NRect<long>{0, 0, 10, 20}, &none, &white, 72), 0);
    EXPECT_TRUE(filler.filled.empty());
}

} // namespace
