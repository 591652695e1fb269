// The mask separation cards: every field name filled from an item and
// stored back, fields of another type left alone, missing items hidden and
// the group colours, negative groups included.
#include "CLayoutFieldItem.h"
#include "CLayoutFillFromNMSeparation.h"
#include "CLayoutFilterColorItem.h"
#include "CNewDataController.h"
#include "NMSeparation.h"
#include "NString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr uint8_t kBoolean = 2, kShort = 4, kText = 19;

// Gives each test a fresh separation of three items with known names and colours and a filler
// already bound to it. The tests call FillElement with direction 0 to fill and 1 to store.
class MaskSeparationFiller : public ::testing::Test {
protected:
    void SetUp() override
    {
        separation.SetAttributeForKey("ProfileName", "sRGB IEC61966-2.1");
        for (int i = 0; i < 3; ++i) {
            auto* item = new NMSeparationItem();
            item->SetAttributeForKey("Name", ("Ink " + std::to_string(i)).c_str());
            // The two colours differ in every component, so a filler that mixed up separation and
            // coloration would be noticed.
            const float separationColour[4] = {0.5f, 0.25f, 1.0f, 0};
            const float colorationColour[4] = {1.0f, 0.5f, 0.0f, 0};
            item->SetSeparationRGB(separationColour);
            item->SetColorationRGB(colorationColour);
            separation.PushBack(item, false);
        }
        // TextFieldsBothWays relies on this numbering: the third item must then show the ID 2.
        separation.UpdateIDs();
    }
    // Builds a free-standing element without a container around it, so the index given to
    // FillElement is used unmapped.
    std::unique_ptr<CLayoutFieldItem> field(const char* name, uint8_t type)
    {
        auto f = std::make_unique<CLayoutFieldItem>(&memory, nullptr);
        f->SetFieldName(NString(name));
        f->SetFieldType(type);
        return f;
    }
    // No type is set here, because the filler recognises colour elements by their class and not by
    // a type code.
    std::unique_ptr<CLayoutFilterColorItem> colourField(const char* name)
    {
        auto f = std::make_unique<CLayoutFilterColorItem>(&memory, nullptr, nullptr);
        f->SetFieldName(NString(name));
        return f;
    }
    static std::string text(const CLayoutFieldItem& f)
    {
        char buffer[256] = {};
        f.GetFieldAsString(buffer, sizeof buffer);
        return NString::RemoveBOMEncoding(buffer);
    }
    // Reads the item directly and not through the filler, so a stored value is checked
    // independently of the code that stored it.
    std::string attribute(int index, const char* key)
    {
        NString value;
        separation.GetAt(unsigned(index))->AttributeForKey(key, value);
        return NString::RemoveBOMEncoding(value.Data(NString::kEncodingUTF8));
    }
    CNewDataController memory;
    NMSeparation separation;
    // Holds a bare pointer to separation, which is declared before it and so outlives it.
    CLayoutFillFromNMSeparation filler{&separation};
};

// Each field is filled, compared, edited and stored again, with the item itself checked after the
// store.
TEST_F(MaskSeparationFiller, TextFieldsBothWays)
{
    auto name = field("name", kText); // names compare without regard to case
    ASSERT_TRUE(filler.FillElement(1, name.get(), 0, 0));
    EXPECT_EQ(text(*name), "Ink 1");
    name->SetFieldAsString(NString("Madder"));
    ASSERT_TRUE(filler.FillElement(1, name.get(), 1, 0));
    EXPECT_EQ(attribute(1, "Name"), "Madder");

    auto rgbName = field("ColorationRGBName", kText);
    ASSERT_TRUE(filler.FillElement(0, rgbName.get(), 0, 0));
    // The coloration colour is (1, 0.5, 0), and 0.5 * 255 = 127.5 rounds to 128.
    EXPECT_EQ(text(*rgbName), "255,128,0");
    rgbName->SetFieldAsString(NString("255,0,0"));
    ASSERT_TRUE(filler.FillElement(0, rgbName.get(), 1, 0));
    float colour[4] = {};
    separation.GetAt(0)->ColorationRGB(colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[1], 0.0f);
    EXPECT_FLOAT_EQ(colour[2], 0.0f);

    auto id = field("ID", kShort);
    ASSERT_TRUE(filler.FillElement(2, id.get(), 0, 0));
    EXPECT_EQ(id->GetFieldAsShort(), 2);
    id->SetFieldAsShort(9);
    ASSERT_TRUE(filler.FillElement(2, id.get(), 1, 0));
    EXPECT_EQ(attribute(2, "colorID"), "9");

    auto visible = field("Visible", kBoolean);
    ASSERT_TRUE(filler.FillElement(0, visible.get(), 0, 0));
    EXPECT_TRUE(visible->GetFieldAsBoolean());
    visible->SetFieldAsBoolean(false);
    ASSERT_TRUE(filler.FillElement(0, visible.get(), 1, 0));
    // Starts as true, so the expectation below holds only if the stored false is really read back.
    bool shown = true;
    separation.GetAt(0)->AttributeForKey("Visible", &shown);
    EXPECT_FALSE(shown);
}

// A type mismatch still answers true, so only the unchanged values show that nothing was moved.
TEST_F(MaskSeparationFiller, FieldsOfAnotherTypeAreLeftAlone)
{
    auto visible = field("Visible", kText);
    visible->SetFieldAsString(NString("keep"));
    ASSERT_TRUE(filler.FillElement(0, visible.get(), 0, 0));
    EXPECT_EQ(text(*visible), "keep");
    ASSERT_TRUE(filler.FillElement(0, visible.get(), 1, 0));
    // SetUp never sets this attribute, so the "1" is the item's own starting value and the text
    // "keep" did not reach it.
    EXPECT_EQ(attribute(0, "Visible"), "1");
    auto name = field("Name", kShort);
    ASSERT_TRUE(filler.FillElement(0, name.get(), 1, 0));
    EXPECT_EQ(attribute(0, "Name"), "Ink 0");
}

TEST_F(MaskSeparationFiller, ColoursCarryTheSeparationsProfile)
{
    for (const char* which : {"SeparationRGB", "ColorationRGB"}) {
        SCOPED_TRACE(which);
        auto colour = colourField(which);
        ASSERT_TRUE(filler.FillElement(1, colour.get(), 0, 0));
        float shown[4] = {};
        // Starts at 9 so that the 0 expected below proves the fill wrote the colour space.
        uint8_t space = 9;
        char profile[256] = {};
        colour->GetFieldAsFilterColor(shown, &space, profile, sizeof profile);
        float expected[4] = {};
        std::string(which) == "SeparationRGB" ? separation.GetAt(1)->SeparationRGB(expected)
                                              : separation.GetAt(1)->ColorationRGB(expected);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(shown[c], expected[c], 1e-3) << c;
        EXPECT_EQ(space, 0);
        EXPECT_EQ(NString::RemoveBOMEncoding(profile), "sRGB IEC61966-2.1");

        // Pure green differs from both starting colours in red and in green, so the two checks
        // after the store cannot pass on old values.
        const float edited[4] = {0.0f, 1.0f, 0.0f, 0};
        // The edited field carries no profile name; only the colour is compared after the store.
        colour->SetFieldAsFilterColor(edited, 0, nullptr, nullptr, nullptr);
        ASSERT_TRUE(filler.FillElement(1, colour.get(), 1, 0));
        float stored[4] = {};
        std::string(which) == "SeparationRGB" ? separation.GetAt(1)->SeparationRGB(stored)
                                              : separation.GetAt(1)->ColorationRGB(stored);
        EXPECT_NEAR(stored[1], 1.0f, 1e-3);
        EXPECT_NEAR(stored[0], 0.0f, 1e-3);
    }
}

// Covers the first and last rows of the colour table, the wrap past its end and three negative
// groups. In C++ -13 % 6 is -1, so the remainder alone would not keep a negative group inside the
// table.
TEST_F(MaskSeparationFiller, GroupColoursAndNegativeGroups)
{
    struct TCase {
        // Group 7 wraps to row 7 % 6 = 1 and must show that row's colour.
        int group;
        bool visible;
        uint8_t rgb[3];
    } cases[] = {{0, true, {0, 255, 255}}, {7, true, {255, 0, 255}}, {5, true, {0, 0, 255}},
                 {-1, false, {}},          {-2, false, {}},          {-13, false, {}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.group);
        separation.GetAt(0)->SetAttributeForKey("group", c.group);
        // A new element for each case, so a hidden one cannot influence the next.
        auto colour = colourField("GroupColor");
        ASSERT_TRUE(filler.FillElement(0, colour.get(), 0, 0));
        EXPECT_EQ(colour->IsVisible(), c.visible);
        // A hidden element was given no colour, so there is nothing to compare.
        if (!c.visible)
            continue;
        uint8_t shown[4] = {};
        uint8_t space = 0;
        char profile[256] = {};
        colour->GetFieldAsFilterColor(shown, &space, profile, sizeof profile);
        EXPECT_EQ(shown[0], c.rgb[0]);
        EXPECT_EQ(shown[1], c.rgb[1]);
        EXPECT_EQ(shown[2], c.rgb[2]);
    }
}

// One element passes through all the calls, which shows that hiding is undone by the next call
// that finds an item.
TEST_F(MaskSeparationFiller, MissingItemsAndNoSeparation)
{
    auto name = field("Name", kText);
    // The items have the indexes 0 to 2, so 3 is the first one without an item.
    EXPECT_FALSE(filler.FillElement(3, name.get(), 0, 0)) << "a card past the last item";
    EXPECT_FALSE(name->IsVisible());
    EXPECT_FALSE(filler.FillElement(-1, name.get(), 0, 0));
    ASSERT_TRUE(filler.FillElement(0, name.get(), 0, 0));
    EXPECT_TRUE(name->IsVisible()) << "shown again for an item";
    CLayoutFillFromNMSeparation none;
    EXPECT_FALSE(none.FillElement(0, name.get(), 0, 0));
    // The same filler starts to work once it is given a separation, without being rebuilt.
    none.SetDataContainer(&separation);
    EXPECT_TRUE(none.FillElement(0, name.get(), 0, 0));
}

} // namespace
