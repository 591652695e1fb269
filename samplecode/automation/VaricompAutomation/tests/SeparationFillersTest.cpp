// The layout fillers of the separation and palette lists.
#include "CColorIndexed.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillFromSeparation.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "CLayoutIconItem.h"
#include "CNewDataController.h"
#include "CSeparation.h"
#include "CSeparationFilter.h"
#include "CSeparationItem.h"
#include "CStConvertColor.h"
#include "NString.h"
#include "SeparationTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using septest::addItem;

// Gives a field the two properties the fillers go by. The type matters as well as the name: in the
// first test a field called "Name" with type 8 is passed over, while one with type 19 is served.
// It is a template so that one helper works for the field, colour, gradient and icon classes.
template <class Field> void name(Field& f, const char* n, uint8_t type)
{
    f.SetFieldName(NString(n));
    f.SetFieldType(type);
}

// A text without the byte-order mark that UTF-8 names carry.
std::string plain(const char* t)
{
    const std::string s(t);
    // Searching backwards from position 0 can only match at the very start, so a mark further
    // inside the text stays. Without this step a stored "Crimson" could differ from the literal by
    // three leading bytes.
    return s.rfind("\xEF\xBB\xBF", 0) == 0 ? s.substr(3) : s;
}

std::string text(CLayoutFieldItem& f)
{
    char b[256] = {};
    f.GetFieldAsString(b, sizeof b);
    return plain(b);
}

// The three components of an RGB colour field.
std::array<uint8_t, 3> rgbOf(const std::array<uint8_t, 4>& c)
{
    // The fourth byte is dropped, so comparisons made through this helper say nothing about it.
    // The CMYK checks below compare all four bytes instead.
    return {c[0], c[1], c[2]};
}

struct TColour {
    std::array<uint8_t, 4> c{};
    uint8_t space = 0;
    std::string profile;
};

// Reads value, space and profile in one call, so the three belong to the same state of the field.
// The zeroed buffer gives an empty profile if nothing is written to it.
TColour colourOf(CLayoutFilterColorItem& f)
{
    TColour out;
    char p[256] = {};
    f.GetFieldAsFilterColor(out.c.data(), &out.space, p, sizeof p);
    out.profile = p;
    return out;
}

// A set whose colour space is CMYK.
class CmykSet : public CSeparation {
public:
    using CSeparation::CSeparation;
    // The space is fixed by overriding the getter, so it stays 2 whatever is set on the object.
    // Items added to such a set still start with an RGB colour base, which is what forces a
    // conversion in the tests.
    int16_t GetColorSpace() override { return 2; }
};

class Fillers : public ::testing::Test {
protected:
    // Declared first because the set and the fields of the tests take its address. Members are
    // destroyed in reverse order, so it also outlives the set.
    CNewDataController mc;
    CStConvertColor formulas; // the registered converter
    CSeparation set{&mc};
};

TEST_F(Fillers, SeparationFieldsFillAndStore)
{
    CSeparationItem* item = addItem(set, "Red", 200, 10, 10);
    item->SetOpacity(70);
    CLayoutFillFromSeparation filler(&set);

    CLayoutFieldItem visible(&mc, nullptr), title(&mc, nullptr), opacity(&mc, nullptr),
        wrongType(&mc, nullptr);
    // The odd spelling is deliberate: field names are matched without regard to case.
    name(visible, "vIsIbLe", 2);
    name(title, "NAME", 19);
    name(opacity, "Opacity", 8);
    name(wrongType, "Name", 8);
    // A recognisable value that must survive the fill, since a type 8 field is no match for the
    // name.
    wrongType.SetFieldAsLong(5);
    // The third argument gives the direction: 0 fills the field from the separation, 1 stores the
    // field into it. The call also succeeds for the field of the wrong type, so true does not mean
    // that something was copied.
    for (CLayoutFieldItem* f : {&visible, &title, &opacity, &wrongType})
        ASSERT_TRUE(filler.FillElement(0, f, 0, 0));
    EXPECT_TRUE(visible.GetFieldAsBoolean());
    EXPECT_EQ(text(title), "Red");
    EXPECT_EQ(opacity.GetFieldAsLong(), 70);
    EXPECT_EQ(wrongType.GetFieldAsLong(), 5) << "a name field of another type is ignored";

    visible.SetFieldAsBoolean(false);
    title.SetFieldAsString(NString("Crimson"));
    opacity.SetFieldAsLong(30);
    // The field of the wrong type comes last on purpose. If its 5 were stored as a name, it would
    // overwrite the "Crimson" just written by the title field.
    for (CLayoutFieldItem* f : {&visible, &title, &opacity, &wrongType})
        ASSERT_TRUE(filler.FillElement(0, f, 1, 0));
    char n[64] = {};
    item->GetName(n, sizeof n);
    EXPECT_EQ(plain(n), "Crimson");
    EXPECT_EQ(item->GetVisible(), 0);
    EXPECT_EQ(item->GetOpacity(), 30);

    // The set holds one item, so index 1 is the first invalid one. A bad index, a null field and a
    // filler without a container are reported with false, unlike a field that merely does not
    // match.
    EXPECT_FALSE(filler.FillElement(1, &title, 0, 0)) << "past the end";
    EXPECT_FALSE(filler.FillElement(0, nullptr, 0, 0));
    // A filler built without a set refuses to work until SetDataContainer gives it one; after that
    // the same call succeeds.
    CLayoutFillFromSeparation empty;
    EXPECT_FALSE(empty.FillElement(0, &title, 0, 0));
    empty.SetDataContainer(&set);
    EXPECT_TRUE(empty.FillElement(0, &title, 0, 0));
    CLayoutIconItem icon(&mc, nullptr);
    name(icon, "Name", 19);
    icon.SetFieldAsString(NString("kept"));
    EXPECT_TRUE(filler.FillElement(0, &icon, 0, 0));
    EXPECT_EQ(text(icon), "kept") << "another class changes nothing";
}

// Rows loaded from layout texts keep their field names with the mark of
// UTF-8 text; the mark is no part of the name.
TEST_F(Fillers, NamesMarkedAsUTF8AreTheSameNames)
{
    addItem(set, "Red", 200, 10, 10);
    CLayoutFillFromSeparation filler(&set);
    CLayoutFieldItem title(&mc, nullptr);
    // The hex escape ends before "name" only because n is not a hexadecimal digit. A name starting
    // with a to f would be swallowed into the escape and would need a split literal.
    name(title, "\xEF\xBB\xBFname", 19);
    ASSERT_TRUE(filler.FillElement(0, &title, 0, 0));
    EXPECT_EQ(text(title), "Red");
}

TEST_F(Fillers, ColourBasesAreShownAndStoredInTheSetsSpace)
{
    CSeparationItem* item = addItem(set, "Blue", 20, 40, 220);
    CLayoutFillFromSeparation filler(&set);
    CLayoutFilterColorItem colour(&mc, nullptr, nullptr);
    name(colour, "colorbase", 100);

    // RGB into an RGB set without profile: unchanged.
    ASSERT_TRUE(filler.FillElement(0, &colour, 0, 0));
    EXPECT_EQ(colourOf(colour).c, (std::array<uint8_t, 4>{20, 40, 220, 0}));
    const uint8_t rgb[4] = {1, 2, 3, 0};
    // Space 0 is RGB, the same as the set's, so the three bytes must arrive in the item
    // unconverted.
    colour.SetFieldAsFilterColor(rgb, 0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(filler.FillElement(0, &colour, 1, 0));
    uint8_t got[4] = {};
    item->GetColorBase(got);
    EXPECT_EQ((std::array<uint8_t, 3>{got[0], got[1], got[2]}), (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(item->GetColorBaseSpace(), 0);

    // A CMYK set: the RGB field is converted and stored in CMYK; the item's
    // RGB colour is shown converted.
    CmykSet cmyk(&mc);
    CSeparationItem* inked = addItem(cmyk, "Green", 30, 200, 60);
    CLayoutFillFromSeparation cmykFiller(&cmyk);
    // The expected value comes from the same converter the filler uses, not from fixed numbers, so
    // the test checks that a conversion takes place and does not depend on the formulas.
    // ConvertColor works in place: the array holds RGB before the call and CMYK after it.
    uint8_t expected[4] = {30, 200, 60, 0};
    ASSERT_TRUE(CStConvertColor::ConvertColor(expected, 0, 2, nullptr, nullptr, -1, -1, nullptr, -1, -1,
                                              false, -1, nullptr));
    ASSERT_TRUE(cmykFiller.FillElement(0, &colour, 0, 0));
    // The field takes over the space of the set, not the space 0 in which the item keeps its
    // colour.
    EXPECT_EQ(colourOf(colour).space, 2);
    EXPECT_EQ(colourOf(colour).c,
              (std::array<uint8_t, 4>{expected[0], expected[1], expected[2], expected[3]}));
    const uint8_t red[4] = {255, 0, 0, 0};
    // The same field object is reused. It held a CMYK colour from the fill above, and this call
    // puts it back to space 0 so that the store has something to convert.
    colour.SetFieldAsFilterColor(red, 0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(cmykFiller.FillElement(0, &colour, 1, 0));
    uint8_t want[4] = {255, 0, 0, 0};
    ASSERT_TRUE(CStConvertColor::ConvertColor(want, 0, 2, nullptr, nullptr, -1, -1, nullptr, -1, -1, false,
                                              -1, nullptr));
    // Storing changes both the bytes and the space of the item. All four bytes are compared here
    // because the fourth carries a component in CMYK.
    inked->GetColorBase(got);
    EXPECT_EQ(inked->GetColorBaseSpace(), 2);
    EXPECT_EQ((std::array<uint8_t, 4>{got[0], got[1], got[2], got[3]}),
              (std::array<uint8_t, 4>{want[0], want[1], want[2], want[3]}));

    // A gradient field shows the item's own record.
    CLayoutGradientItem gradient(&mc, nullptr);
    name(gradient, "ColorBase", 107);
    ASSERT_TRUE(filler.FillElement(0, &gradient, 0, 0));
    qelTypes::TGradientType8 table{};
    // Starts at a value the item does not have, so a call that left the space unwritten would be
    // noticed. The item was stored in space 0 above.
    uint8_t space = 9;
    char profile[256] = {};
    gradient.GetFieldAsGradient(table, &space, profile, sizeof profile);
    EXPECT_EQ(space, 0);
    EXPECT_EQ(std::memcmp(&table, item->GetGradientBase(), sizeof table), 0);
}

// A converter that converts nothing.
class Refusing : public CStConvertColor {
protected:
    // ConvertColor is static and reaches the formulas through this hook of the current converter,
    // so returning false here makes each conversion the filler asks for fail.
    bool CustomConvertColor(unsigned char*, short, short, const char*, const char*, short, char, const char*,
                            char, char, bool, char, const unsigned char*) override
    {
        return false;
    }
};

TEST_F(Fillers, AColourThatCannotBeConvertedIsReportedAndNotStored)
{
    CmykSet cmyk(&mc);
    CSeparationItem* item = addItem(cmyk, "Green", 30, 200, 60);
    CLayoutFillFromSeparation filler(&cmyk);
    CLayoutFilterColorItem colour(&mc, nullptr, nullptr);
    name(colour, "ColorBase", 100);
    const uint8_t red[4] = {255, 0, 0, 0};
    colour.SetFieldAsFilterColor(red, 0, nullptr, nullptr, nullptr);
    // Built after the fixture's converter, it takes over from here to the end of the test.
    // Creating it earlier would not change the setup, as adding the item and setting the field
    // need no conversion.
    Refusing refusing;
    EXPECT_FALSE(filler.FillElement(0, &colour, 1, 0));
    // A failed store must leave no half result: neither the three bytes nor the space may have
    // moved towards CMYK.
    uint8_t got[4] = {};
    item->GetColorBase(got);
    EXPECT_EQ((std::array<uint8_t, 3>{got[0], got[1], got[2]}), (std::array<uint8_t, 3>{30, 200, 60}));
    EXPECT_EQ(item->GetColorBaseSpace(), 0);
    // Filling needs a conversion as well, from the item's RGB to the set's CMYK, and so it fails
    // in the same way. The field keeps the red that was set before the store.
    EXPECT_FALSE(filler.FillElement(0, &colour, 0, 0));
    EXPECT_EQ(rgbOf(colourOf(colour).c), (std::array<uint8_t, 3>{255, 0, 0}))
        << "the field is left as it was";
}

TEST_F(Fillers, FilterFieldsFillAndStore)
{
    CSeparationItem* item = addItem(set, "a", 1, 2, 3);
    CSeparationFilter* f = item->NewFilter(QelFourCC("sHSL"));
    f->SetName("Reds");
    // This filler works on one separation, so the index passed to FillElement counts the filters
    // of that item and not the items of a set.
    CLayoutFillFromSepItem filler(item);
    CLayoutFieldItem enable(&mc, nullptr), title(&mc, nullptr);
    name(enable, "ENABLE", 2);
    name(title, "name", 19);
    ASSERT_TRUE(filler.FillElement(0, &enable, 0, 0));
    ASSERT_TRUE(filler.FillElement(0, &title, 0, 0));
    EXPECT_TRUE(enable.GetFieldAsBoolean());
    EXPECT_EQ(text(title), "Reds");
    enable.SetFieldAsBoolean(false);
    title.SetFieldAsString(NString("Warm"));
    ASSERT_TRUE(filler.FillElement(0, &enable, 1, 0));
    ASSERT_TRUE(filler.FillElement(0, &title, 1, 0));
    // Storing into the filter has to go through its enable setter, or the flag and mark bit 2
    // would drift apart.
    EXPECT_EQ(f->GetEnable(), 0);
    EXPECT_FALSE(f->TestBit(2)) << "the check mark follows";
    char n[64] = {};
    f->GetName(n, sizeof n);
    EXPECT_EQ(plain(n), "Warm");
    EXPECT_FALSE(filler.FillElement(1, &title, 0, 0));
}

TEST_F(Fillers, PaletteColoursShowInvertedEntriesInverted)
{
    CColorIndexed palette(&mc);
    CColorIndexedItem* entry = palette.NewItem(nullptr);
    const uint8_t c[4] = {10, 20, 30, 40};
    entry->SetColorBase(c);
    CLayoutFillFromColorIndexedList filler(&palette);
    CLayoutFilterColorItem colour(&mc, nullptr, nullptr);
    name(colour, "ColorBase", 100);
    ASSERT_TRUE(filler.FillElement(0, &colour, 0, 0));
    EXPECT_EQ(rgbOf(colourOf(colour).c), (std::array<uint8_t, 3>{10, 20, 30}));
    entry->SetInverted(1);
    ASSERT_TRUE(filler.FillElement(0, &colour, 0, 0));
    // Inversion is 255 minus the component: 255 - 10 = 245, 255 - 20 = 235 and 255 - 30 = 225.
    EXPECT_EQ(rgbOf(colourOf(colour).c), (std::array<uint8_t, 3>{245, 235, 225}));
    EXPECT_EQ(colourOf(colour).space, 0);

    const uint8_t edited[4] = {1, 2, 3, 0};
    colour.SetFieldAsFilterColor(edited, 0, nullptr, nullptr, nullptr);
    // The same field under another name and type now reaches the same colour base. The entry is
    // still inverted here, yet 1, 2, 3 is stored as entered: inversion applies to showing a
    // colour, not to storing it.
    name(colour, "gradientbase", 101);
    ASSERT_TRUE(filler.FillElement(0, &colour, 1, 0));
    uint8_t got[4] = {};
    entry->GetColorBase(got);
    EXPECT_EQ((std::array<uint8_t, 3>{got[0], got[1], got[2]}), (std::array<uint8_t, 3>{1, 2, 3}));
}

// Checks the grey computed for a palette entry first, then how the filler shows it and how it
// serves the selection field.
TEST_F(Fillers, IntensityGreyWithSignInversionAndSpot)
{
    CColorIndexed palette(&mc);
    CColorIndexedItem* entry = palette.NewItem(nullptr);
    // The inputs of one grey value and the result. At 50 percent the grey lies halfway to white:
    // 128 + 127 * 50 / 100 = 191 in whole numbers. A spot of 0 or below gives the same grey as a
    // spot of 1, and a sign of -1 turns the 128 of the first row into 255.
    struct Case {
        int32_t intensity, contrast, sign, spot, percent;
        uint8_t grey;
    } cases[] = {
        {128, 0, 1, 1, 100, 128},  {128, 0, 1, 255, 100, 0}, {128, 0, -1, 1, 100, 255},
        {128, 255, 1, 1, 100, 0},  {0, 0, 1, 1, 100, 0},     {255, 0, 1, 1, 100, 255},
        {128, 0, 1, 1, 50, 191},   {128, 0, 1, 0, 100, 128}, {128, 0, 1, -3, 100, 128},
        {100, 100, 1, 16, 100, 0},
    };
    for (const Case& c : cases) {
        // All five inputs are set in each round, so one entry can be reused without a value left
        // over from the case before.
        entry->SetIntensity(c.intensity);
        entry->SetContrast(c.contrast);
        entry->SetIntensitySgn(c.sign);
        entry->SetSpot(c.spot);
        entry->SetSeparationIntensity(c.percent);
        // The casts make a failure print numbers; a uint8_t would be printed as a character.
        EXPECT_EQ(int(CLayoutFillFromColorIndexedIntensityList::IntensityGrey(*entry)), int(c.grey))
            << c.intensity << " contrast " << c.contrast << " sign " << c.sign << " spot " << c.spot << " "
            << c.percent << "%";
    }

    // The last case left other values behind. These are the inputs of the first case again, so the
    // grey shown below must be 128.
    entry->SetIntensity(128);
    entry->SetContrast(0);
    entry->SetIntensitySgn(1);
    entry->SetSpot(1);
    entry->SetSeparationIntensity(100);
    CLayoutFillFromColorIndexedIntensityList filler(&palette);
    CLayoutFilterColorItem colour(&mc, nullptr, nullptr);
    name(colour, "colorBase", 100);
    ASSERT_TRUE(filler.FillElement(0, &colour, 0, 0));
    EXPECT_EQ(rgbOf(colourOf(colour).c), (std::array<uint8_t, 3>{128, 128, 128}));
    entry->SetInverted(1);
    ASSERT_TRUE(filler.FillElement(0, &colour, 0, 0));
    // The finished grey is inverted, 255 - 128 = 127, and not the intensity that goes into it.
    EXPECT_EQ(rgbOf(colourOf(colour).c), (std::array<uint8_t, 3>{127, 127, 127}));

    CLayoutFieldItem select(&mc, nullptr);
    name(select, "SeparationSelect", 2);
    entry->MarkBit(2);
    ASSERT_TRUE(filler.FillElement(0, &select, 0, 0));
    EXPECT_TRUE(select.GetFieldAsBoolean());
    entry->UnmarkBit(2);
    // The field still says true while the bit is clear. If this call stored anything, the bit
    // would be set again and the next fill would read true.
    ASSERT_TRUE(filler.FillElement(0, &select, 1, 0)) << "fill only";
    ASSERT_TRUE(filler.FillElement(0, &select, 0, 0));
    EXPECT_FALSE(select.GetFieldAsBoolean());
    // Here an icon item is filled, whereas the separation filler leaves one unchanged. The two
    // fillers differ in the field classes they accept.
    CLayoutIconItem icon(&mc, nullptr);
    name(icon, "SeparationSelect", 2);
    entry->MarkBit(2);
    ASSERT_TRUE(filler.FillElement(0, &icon, 0, 0));
    EXPECT_TRUE(icon.GetFieldAsBoolean()) << "icon items are served too";
    EXPECT_FALSE(filler.FillElement(3, &icon, 0, 0));
}

} // namespace
