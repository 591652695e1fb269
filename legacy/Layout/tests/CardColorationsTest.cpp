// The card marks its colorations while it draws, so that the hidden test
// reads each item's own choice for the design areas or the layouts.
#include "CCardColorations.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationMarked.h"
#include "NColorations.h"

#include <gtest/gtest.h>

TEST(CardColorations, DrawingPassesReadTheirOwnItemBits)
{
    NColorations document(0);
    NColoration coloration(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    NColorationItem item(0, nullptr);
    coloration.PushBack(&item, true);
    document.PushBack(&coloration, true);
    document.PushBack(&coloration, true);
    for (int c = 0; c < 2; ++c) {
        document.GetAt(unsigned(c))->SetUserMark(0x1);
        document.GetAt(unsigned(c))->GetAt(0)->SetUserMark(0x100); // off in the design areas only
    }

    CCardColorations card(&document);
    NColorationMarked marked(document.GetAt(1));
    EXPECT_FALSE(marked.TestItemBit(0, 4));
    card.StartFilterRects();
    EXPECT_EQ(document.GetAt(0)->UserMark(), 0x11);
    EXPECT_TRUE(marked.TestItemBit(0, 4));
    card.StopFilterRects();
    card.StartLayouts();
    EXPECT_EQ(document.GetAt(1)->UserMark(), 0x21);
    EXPECT_FALSE(marked.TestItemBit(0, 4));
    card.StopLayouts();
    EXPECT_EQ(document.GetAt(0)->UserMark(), 0x1);
    EXPECT_EQ(document.GetAt(1)->UserMark(), 0x1);

    CCardColorations none;
    none.StartFilterRects(); // no document: nothing to mark
    none.StopLayouts();
}
