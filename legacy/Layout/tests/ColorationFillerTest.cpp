/*
 * Builds small layout bodies over an in-memory coloration and checks what its filler moves between
 * fields and coloration items. A test adds named, typed fields to the body, then calls FillData
 * with a repetition, which picks the item, and a direction: 0 fills the fields from the item, 1
 * writes the fields back into it. Field name and field type together decide which attribute or
 * information entry is used, so both are set before filling. The mask filler, the calls that
 * address an item through the field name and the conversion of proofing settings are checked in
 * the same manner.
 */
#include "CLayoutBody.h"
#include "CLayoutFillFromNColoration.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "CNewDataController.h"
#include "CProofingInfo.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NProofing.h"
#include "ULayoutItemFillerCLR.h"
#include "UNProfileInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string textOf(const CLayoutFieldItem& field)
{
    // The buffer starts zeroed, so a field that writes nothing reads as an empty string. The byte
    // order mark is stripped so that results compare equal to plain literals.
    char buffer[512] = {};
    field.GetFieldAsString(buffer, sizeof buffer);
    return NString::RemoveBOMEncoding(buffer);
}

class ColorationFiller : public ::testing::Test {
protected:
    ColorationFiller()
    {
        // Three items give the valid repetitions 0 to 2, and 3 is the first one past the end.
        // Opacity starts at the full 255, so tests that need another value set it themselves.
        for (const char* name : {"Paper", "Red", "Blue"}) {
            auto* item = new NColorationItem();
            item->SetAttributeForKey("ChannelName", name);
            item->SetAttributeForKey("Opacity", 255);
            coloration.PushBack(item, false);
        }
    }

    NColorationItem* item(unsigned n) { return coloration.GetAt(n); }

    // Creates an element, names and types it, and hangs it into the body, where FillData will meet
    // it in the order of the add calls. The returned pointer is for inspecting the element while
    // the body lives; the tests don't delete it.
    template <class T> T* add(uint8_t type, const char* name)
    {
        T* element;
        // The filter colour item needs a third constructor argument. The branch has to be resolved
        // at compile time, because neither constructor call would have to compile for the other
        // types.
        if constexpr (!std::is_same_v<T, CLayoutFilterColorItem>)
            element = new T(&heap, &body);
        else
            element = new T(&heap, &body, nullptr);
        element->SetFieldName(NString(name));
        element->SetFieldType(type);
        body.AddItem(element);
        return element;
    }

    // The order of declaration matters: body takes the address of heap and filler that of
    // coloration, so both targets are constructed first and destroyed last.
    CNewDataController heap;
    NColoration coloration;
    CLayoutBody body{&heap, nullptr};
    CLayoutFillFromNColoration filler{&coloration};
};

} // namespace

TEST(ColorationFillerTypes, ColourSpacesComeFromTheFieldType)
{
    // Each pair is a field type and the expected colour space. 102 and 130 share space 2, and
    // types that stand for no colour, such as 19 or the neighbours 99 and 142, give -1.
    const std::pair<uint8_t, int> cases[] = {{100, 0}, {102, 2},  {130, 2}, {141, 6},
                                             {99, -1}, {142, -1}, {19, -1}};
    for (const auto& [type, space] : cases)
        EXPECT_EQ(CLayoutFillFromNColoration::PSColorSpaceByType(type), space) << int(type);
}

TEST_F(ColorationFiller, TextFieldsComeFromTheItemOfTheRepetition)
{
    CLayoutFieldItem* channel = add<CLayoutFieldItem>(CLayoutFieldItem::kText, "ChannelName");
    CLayoutFieldItem* order = add<CLayoutFieldItem>(CLayoutFieldItem::kLong, "__Order");
    // Repetition 1 picks the second item, "Red". "__Order" is no attribute of the item but the
    // zero-based repetition itself, hence 1.
    ASSERT_TRUE(filler.FillData(1, &body, 0));
    EXPECT_EQ(textOf(*channel), "Red");
    EXPECT_EQ(order->GetFieldAsLong(), 1);

    channel->SetFieldAsString(NString("Crimson", NString::kEncodingUTF8));
    // Direction 1 turns the copy round: the text typed into the field replaces the item's
    // "ChannelName".
    ASSERT_TRUE(filler.FillData(1, &body, 1));
    NString stored;
    item(1)->AttributeForKey("ChannelName", stored);
    EXPECT_EQ(stored.Data(), "Crimson");
}

TEST_F(ColorationFiller, ARepetitionPastTheItemsHidesItsFirstElement)
{
    CLayoutFieldItem* first = add<CLayoutFieldItem>(CLayoutFieldItem::kText, "ChannelName");
    CLayoutFieldItem* second = add<CLayoutFieldItem>(CLayoutFieldItem::kText, "Comments");
    // Hidden by hand before the fill, so that finding it still hidden afterwards shows that the
    // fill did not make it visible.
    second->Hide();
    EXPECT_FALSE(filler.FillData(3, &body, 0));
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible()); // the walk ended before it

    // A filler without a coloration fails even for repetition 0, which would be valid with the
    // fixture's items.
    CLayoutFillFromNColoration empty;
    EXPECT_FALSE(empty.FillData(0, &body, 0));
}

TEST_F(ColorationFiller, WithoutAnItemOnlyThePrefixDispatcherFills)
{
    // This name belongs to the coloration as a whole. The "__CLR_" field can therefore be filled
    // with repetition -1, which selects no item, while the item field "ChannelName" stays empty.
    coloration.SetAttributeForKey("Name", "Spring");
    CLayoutFieldItem* name = add<CLayoutFieldItem>(CLayoutFieldItem::kText, "__CLR_Name");
    CLayoutFieldItem* channel = add<CLayoutFieldItem>(CLayoutFieldItem::kText, "ChannelName");
    ASSERT_TRUE(filler.FillData(-1, &body, 0));
    EXPECT_EQ(textOf(*name), "Spring");
    EXPECT_EQ(textOf(*channel), "");
}

TEST_F(ColorationFiller, InformationEntriesAreSetByTheirType)
{
    // The "Name" entry is shown with the opacity appended: 128 of 255 is 50.2 percent, which
    // appears as "-50%" after "Red".
    item(1)->SetAttributeForKey("Opacity", 128);
    item(1)->InformationAddr()->SetValueForKey("Name", NString("Red", NString::kEncodingUTF8), 19);
    // The last argument is the type of the entry. The text "yes" stored with type 2 reaches the
    // boolean field as true.
    item(1)->InformationAddr()->SetValueForKey("Shown", NString("yes", NString::kEncodingUTF8), 2);
    CLayoutFieldItem* name = add<CLayoutFieldItem>(CLayoutFieldItem::kText, "Name");
    CLayoutFieldItem* shown = add<CLayoutFieldItem>(CLayoutFieldItem::kBoolean, "Shown");
    // A text-typed "Opacity" is not the item's opacity row.
    CLayoutFieldItem* opacity = add<CLayoutFieldItem>(CLayoutFieldItem::kText, "Opacity");
    ASSERT_TRUE(filler.FillData(1, &body, 0));
    EXPECT_EQ(textOf(*name), "Red-50%");
    EXPECT_TRUE(shown->GetFieldAsBoolean());
    EXPECT_EQ(textOf(*opacity), "");
}

TEST_F(ColorationFiller, ColourTextsAreReadOnlyIntoTheColour)
{
    // More values than a colour holds: only the first four are read, CMYK
    // stored inverted.
    item(1)->InformationAddr()->SetValueForKey("Swatch", NString("10,20,30,40,50,60,70,80,90", 4), 102);
    auto* swatch = add<CLayoutFilterColorItem>(102, "Swatch");
    ASSERT_TRUE(filler.FillData(1, &body, 0));
    unsigned char colour[4] = {};
    // Starts at a value that none of the expected spaces has, so the check fails if the getter
    // leaves it untouched.
    uint8_t space = 9;
    char profile[64] = {};
    swatch->GetFieldAsFilterColor(colour, &space, profile, sizeof profile);
    EXPECT_EQ(space, 2);
    // Inversion means 255 minus the stored number: 10, 20, 30 and 40 become 245, 235, 225 and 215.
    // The fifth and later numbers have no place in the four bytes.
    EXPECT_EQ(colour[0], 245);
    EXPECT_EQ(colour[1], 235);
    EXPECT_EQ(colour[2], 225);
    EXPECT_EQ(colour[3], 215);

    // A piece that is no number ends the reading; what came before stays.
    item(1)->InformationAddr()->SetValueForKey("Swatch", NString("10,x,30", 4), 100);
    // The field type has to follow the entry, which is now stored with type 100.
    swatch->SetFieldType(100);
    ASSERT_TRUE(filler.FillData(1, &body, 0));
    // The array still holds 245, 235 and 225 from the first reading, so the zeros checked below
    // were really written. In space 0 nothing is inverted and the 10 stays 10.
    swatch->GetFieldAsFilterColor(colour, &space, profile, sizeof profile);
    EXPECT_EQ(space, 0);
    EXPECT_EQ(colour[0], 10);
    EXPECT_EQ(colour[1], 0);
    EXPECT_EQ(colour[2], 0);
}

TEST_F(ColorationFiller, TextureItemsShowTheirPath)
{
    // With this method the colour field gets the file path of the item's texture in place of a
    // colour.
    item(2)->SetAttributeForKey("Method", "Texture");
    item(2)->TextureAddr()->SetAttributeForKey("Path", "/textures/wool.tif");
    auto* colour = add<CLayoutFilterColorItem>(100, "Color");
    ASSERT_TRUE(filler.FillData(2, &body, 0));
    // The field shows the path as a filter colour item keeps it.
    CLayoutFilterColorItem expected(&heap, nullptr, nullptr);
    // Passing the expected path through the same setter keeps the comparison independent of the
    // form in which the field stores paths.
    expected.SetFilePath(NString("/textures/wool.tif", NString::kEncodingUTF8));
    char path[256] = {};
    char wanted[256] = {};
    colour->GetFieldAsPath(path, sizeof path);
    expected.GetFieldAsPath(wanted, sizeof wanted);
    EXPECT_STREQ(path, wanted);
    // Two empty paths would also compare equal, so the content is checked as well.
    EXPECT_NE(std::string(path).find("textures/wool.tif"), std::string::npos);
}

TEST_F(ColorationFiller, WritingTheColourOfADisabledItemMultiplies)
{
    item(1)->SetAttributeForKey("Method", "Disable");
    item(1)->SetAttributeForKey("Opacity", 40);
    auto* colour = add<CLayoutFilterColorItem>(100, "Color");
    // Components are given as floats from 0 to 1, here pure red in space 0.
    const float red[4] = {1, 0, 0, 0};
    colour->SetFieldAsFilterColor(red, 0, nullptr, nullptr, nullptr);
    // Storing a colour into a disabled item also switches it on: the method becomes "Multiply" and
    // the opacity goes from 40 to the full 255.
    ASSERT_TRUE(filler.FillData(1, &body, 1));
    NString method;
    item(1)->AttributeForKey("Method", method);
    EXPECT_EQ(method.Data(), "Multiply");
    int opacity = 0;
    item(1)->AttributeForKey("Opacity", &opacity);
    EXPECT_EQ(opacity, 255);
}

TEST_F(ColorationFiller, TheMaskPaintsColoursBlackAndLeavesTextures)
{
    item(2)->SetAttributeForKey("Method", "Texture");
    CLayoutFillMaskFromNColoration mask(&coloration);
    auto* colour = add<CLayoutFilterColorItem>(100, "Color");
    auto* gradient = add<CLayoutGradientItem>(107, "Gradient");

    // A texture item's gradient is left as it was (blank).
    qelTypes::TGradientType8 blank{};
    qelTypes::TGradientType8 table{};
    uint8_t space = 0;
    char profile[64] = {};
    // Reading the blanked gradient first gives a baseline to compare with after the mask has run.
    gradient->SetFieldBlank();
    gradient->GetFieldAsGradient(blank, &space, profile, sizeof profile);
    // Kept apart because the next read overwrites space.
    const uint8_t blankSpace = space;
    ASSERT_TRUE(mask.FillData(2, &body, 0));
    gradient->GetFieldAsGradient(table, &space, profile, sizeof profile);
    EXPECT_EQ(space, blankSpace);
    EXPECT_EQ(std::memcmp(table.colors, blank.colors, sizeof table.colors), 0);

    ASSERT_TRUE(mask.FillData(1, &body, 0));
    // Preset to 1 so that the expected 0 can't be a leftover.
    unsigned char bytes[4] = {1, 1, 1, 1};
    colour->GetFieldAsFilterColor(bytes, &space, profile, sizeof profile);
    EXPECT_EQ(space, 4);
    EXPECT_EQ(bytes[0], 0);
    gradient->GetFieldAsGradient(table, &space, profile, sizeof profile);
    EXPECT_EQ(space, 4);
    // The mask's gradient is a ramp, not plain black: entry 0 is 0 and entry 255 is 255.
    EXPECT_EQ(table.colors[0][0], 0);
    EXPECT_EQ(table.colors[255][0], 255);
    EXPECT_FALSE(mask.FillData(3, &body, 0));
}

TEST_F(ColorationFiller, ItemColoursTravelThroughColourFields)
{
    const float teal[3] = {0.2f, 0.6f, 0.6f};
    // All 256 entries hold the same colour, so the item reads as one plain colour: 0.2 * 255 = 51
    // and 0.6 * 255 = 153.
    item(1)->SetGradient(NGradient(256, NColor(NColor::kSpaceRGB, 3, teal), false, nullptr));
    CLayoutFilterColorItem shown(&heap, nullptr, nullptr);
    shown.SetFieldType(100);
    // The number within the name is the zero-based item index, so no repetition is passed. A
    // result of 0 means success.
    ASSERT_EQ(ULayoutItemFillerNCLR::FillLayoutItem(&shown, "ITM_1_FullColor", &coloration), 0);
    unsigned char bytes[4] = {};
    uint8_t space = 9;
    char profile[256] = {};
    shown.GetFieldAsFilterColor(bytes, &space, profile, sizeof profile);
    EXPECT_EQ(space, 0);
    EXPECT_EQ(bytes[0], 51);
    EXPECT_EQ(bytes[1], 153);
    EXPECT_EQ(bytes[2], 153);

    // Written back into another item and read from there.
    ASSERT_EQ(ULayoutItemFillerNCLR::FillDataItem(&shown, "ITM_2_Color", &coloration), 0);
    int opacity = 0;
    item(2)->AttributeForKey("Opacity", &opacity);
    EXPECT_EQ(opacity, 255);
    CLayoutFilterColorItem again(&heap, nullptr, nullptr);
    again.SetFieldType(100);
    ULayoutItemFillerNCLR::FillLayoutItem(&again, "ITM_2_FullColor", &coloration);
    unsigned char copied[4] = {};
    again.GetFieldAsFilterColor(copied, &space, profile, sizeof profile);
    // Only three bytes are compared because an RGB colour uses no fourth one.
    EXPECT_EQ(std::memcmp(copied, bytes, 3), 0);
}

TEST(ColorationSettings, ProofingGamutTextsAreReadOnlyIntoTheColour)
{
    NProofing proofing;
    proofing.SetAttributeForKey("ProfileName", "Press");
    proofing.SetAttributeForKey("GammutSpace", "RGB");
    // Ten numbers are given but the gamut colour has room for three bytes, so reading must stop
    // after 10, 20 and 30.
    proofing.SetAttributeForKey("GammutColor", "10,20,30,40,50,60,70,80,90,100");
    CProofingInfo info(nullptr);
    // Set before the conversion, because the proofing has no attribute for it and the value must
    // survive.
    info.SetWhitePaper(1);
    UNProofing2ProofingInfo::toCProofingInfo(&proofing, &info);
    uint8_t gamut[3] = {};
    info.GetColorGammut(gamut);
    EXPECT_EQ(info.GetColorGammutSpace(), 0);
    EXPECT_EQ(gamut[0], 10);
    EXPECT_EQ(gamut[1], 20);
    EXPECT_EQ(gamut[2], 30);
    NString name;
    info.GetProfileName(name);
    EXPECT_EQ(NString::RemoveBOMEncoding(name.Data(NString::kEncodingUTF8)), "Press");
    EXPECT_EQ(info.GetWhitePaper(), 1); // absent attributes leave the settings alone
}
