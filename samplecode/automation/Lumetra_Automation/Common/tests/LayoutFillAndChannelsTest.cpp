/*
 * Covers two separate things: copying panel properties to and from layout items, and looking up
 * channels in a list. The fill tests create an item whose field name selects the property, then
 * call FillElement with a panel index; a third argument of 0 copies from panel to item, 1 from
 * item to panel. Group colours go only to colour and gradient items, which are hidden for group 0.
 * The channel tests need no fixture, as the lookups are static and work on a plain vector.
 */
#include "CLayoutContainer.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillFromLumetra.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "NString.h"
#include "UPSDocumentInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct LayoutFill : ::testing::Test {
    CNewDataController memory;
    CLayoutContainer container{&memory, nullptr};
    CLumetraData data{&memory, 100, 100, 72};

    LayoutFill()
    {
        // Two panels make 0 and 1 the valid indices, so 2 is the first one missing.
        for (int i = 0; i < 2; ++i)
            data.Adopt(new CLumetraPanel(&memory, 72.0, qelTypes::VRect{0, 0, 10, 10}));
    }
    // Name and type are set before the item joins the container. The concrete type is returned so
    // that a test can call, say, GetFieldAsFilterColor without a cast.
    template <class Item> Item* item(const char* name, uint8_t type, Item* made)
    {
        made->SetFieldName(NString(name));
        made->SetFieldType(type);
        container.AddItem(made);
        return made;
    }
    CLumetraPanel* panel(int i) { return data.ItemAt(i); }
};

TEST_F(LayoutFill, VisibleAndNameTravelBothWaysAndNamesIgnoreCase)
{
    CLayoutFillFromLumetra filler(&data);
    auto* visible = item("visible", 2, new CLayoutFieldItem(&memory, &container));
    auto* name = item("NAME", 19, new CLayoutFieldItem(&memory, &container));
    panel(1)->SetVisible(0);
    panel(1)->SetName("sleeve");
    ASSERT_TRUE(filler.FillElement(1, visible, 0, 0));
    ASSERT_TRUE(filler.FillElement(1, name, 0, 0));
    EXPECT_FALSE(visible->GetFieldAsBoolean());
    char text[256] = {};
    name->GetFieldAsString(text, sizeof text);
    // The name is searched for, not compared, so other characters around it in the field are
    // accepted.
    EXPECT_NE(std::string(text).find("sleeve"), std::string::npos);

    visible->SetFieldAsBoolean(true);
    name->SetFieldAsString(NString("collar"));
    // The values go to panel 0, not to panel 1 they were first read from, so a match below can
    // only come from this copy back.
    ASSERT_TRUE(filler.FillElement(0, visible, 1, 0));
    ASSERT_TRUE(filler.FillElement(0, name, 1, 0));
    EXPECT_EQ(panel(0)->GetVisible(), 1);
    EXPECT_EQ(panel(0)->Name(), NString("collar"));
    // Four fills, two in each direction, must leave no lock behind on the data.
    EXPECT_FALSE(data.IsLocked());
}

TEST_F(LayoutFill, MissingPanelElementOrDataAnswerFalse)
{
    CLayoutFillFromLumetra filler(&data);
    auto* visible = item("Visible", 2, new CLayoutFieldItem(&memory, &container));
    EXPECT_FALSE(filler.FillElement(2, visible, 0, 0));
    EXPECT_FALSE(filler.FillElement(0, nullptr, 0, 0));
    // A filler made without data answers false until SetDataContainer gives it some; the same call
    // then succeeds.
    CLayoutFillFromLumetra empty;
    EXPECT_FALSE(empty.FillElement(0, visible, 0, 0));
    empty.SetDataContainer(&data);
    EXPECT_TRUE(empty.FillElement(0, visible, 0, 0));
}

TEST_F(LayoutFill, GroupColourShowsTheGroupsColourCyclicallyAndHidesGroupZero)
{
    // Each row is four bytes, and the memcmp below covers all 24, so both the order of the rows
    // and the order within them count.
    const uint8_t expected[6][4] = {{0, 255, 255, 255}, {255, 0, 255, 255}, {255, 128, 0, 255},
                                    {255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255}};
    ASSERT_EQ(CLayoutFillFromLumetra::GetGroupColorsCount(), 6);
    EXPECT_EQ(std::memcmp(CLayoutFillFromLumetra::GetGroupColorsAddr(), expected, sizeof expected), 0);

    CLayoutFillFromLumetra filler(&data);
    auto* swatch = item("GroupColor", 100, new CLayoutFilterColorItem(&memory, &container, ""));
    auto* ramp = item("groupcolor", 100, new CLayoutGradientItem(&memory, &container));
    auto* plain = item("GroupColor", 19, new CLayoutFieldItem(&memory, &container));
    panel(0)->SetGroupID(7);
    ASSERT_TRUE(filler.FillElement(0, swatch, 0, 0));
    unsigned char colour[4] = {};
    uint8_t space = 9;
    char profile[64] = {};
    swatch->GetFieldAsFilterColor(colour, &space, profile, sizeof profile);
    // Group numbers start at 1 and wrap after six: (7 - 1) % 6 = 0 picks the first row.
    EXPECT_EQ(std::vector<int>(colour, colour + 3), (std::vector<int>{0, 255, 255})) << "group 7 is cyan";
    EXPECT_TRUE(swatch->IsVisible());
    panel(0)->SetGroupID(3);
    ASSERT_TRUE(filler.FillElement(0, ramp, 0, 0));
    EXPECT_TRUE(ramp->IsVisible());
    panel(1)->SetGroupID(0);
    ASSERT_TRUE(filler.FillElement(1, swatch, 0, 0));
    // The swatch was visible for group 7 above, so this shows that group 0 hides it and does not
    // merely leave it as it was.
    EXPECT_FALSE(swatch->IsVisible());
    // A plain field item never takes a group colour.
    ASSERT_TRUE(filler.FillElement(0, plain, 0, 0));
    EXPECT_TRUE(plain->IsVisible());
}

TEST(ChannelInfo, NumbersAndNamesByPositionCaseIncluded)
{
    std::vector<TChannelInfo> infos(4);
    const char* names[] = {"Red", "Mask", "Shadows", "Spot"};
    for (int i = 0; i < 4; ++i)
        std::strcpy(infos[size_t(i)].name, names[i]);
    infos[1].hasOptions = 1;
    infos[3].hasOptions = 1;

    // The result is the zero-based position in the whole list, whatever hasOptions says. The name
    // must match in full and in case; otherwise, or with no list, the answer is -1.
    EXPECT_EQ(UPSDocumentInfo::GetChannelNoFromChannelInfo("Shadows", &infos), 2);
    EXPECT_EQ(UPSDocumentInfo::GetChannelNoFromChannelInfo("shadows", &infos), -1);
    EXPECT_EQ(UPSDocumentInfo::GetChannelNoFromChannelInfo("Shadow", &infos), -1);
    EXPECT_EQ(UPSDocumentInfo::GetChannelNoFromChannelInfo("Red", nullptr), -1);

    char name[8] = "x";
    EXPECT_TRUE(UPSDocumentInfo::GetChannelNameFromChannelInfo(2, false, &infos, name, sizeof name));
    EXPECT_STREQ(name, "Shadows");
    // With true, only entries with hasOptions set are counted, from 0: Mask is 0 and Spot is 1, so
    // position 2 is past the end.
    EXPECT_TRUE(UPSDocumentInfo::GetChannelNameFromChannelInfo(1, true, &infos, name, sizeof name));
    EXPECT_STREQ(name, "Spot");
    EXPECT_FALSE(UPSDocumentInfo::GetChannelNameFromChannelInfo(2, true, &infos, name, sizeof name));
    EXPECT_STREQ(name, "");
    // "Shadows" needs eight bytes with its terminator.
    char small[7] = "x";
    // A name that does not fit is not cut short: the call fails and leaves an empty string, as it
    // does for a missing position.
    EXPECT_FALSE(UPSDocumentInfo::GetChannelNameFromChannelInfo(2, false, &infos, small, sizeof small));
    EXPECT_STREQ(small, "");
}

} // namespace
