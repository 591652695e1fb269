// The colour-library layout filler: prepared fields, every scalar and colour
// type both ways, the "Color"/"Gradient" fallbacks, the system fallback, the
// gap reference, ink levels and the library's profile name.
#include "CLayoutFillFromVDB.h"

#include "../../../../legacy/ColorDataBase/tests/LibraryTestSupport.h"
#include "CLayoutContainer.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "CStRipSettings.h"
#include "CVDBColorManagementInfo.h"
#include "CVDBMarked.h"
#include "NChromundCfg.h"
#include "NInkScheme.h"
#include "NString.h"
#include "TProfileDesc.h"
#include "ULayoutFilterColorDrawer.h"
#include "ULayoutItemFillerSYS.h"
#include "UVDBTable_v3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using librarytest::LibraryTest;

// Texts in these tests begin with the UTF-8 byte order mark, both as stored in a type 19 field and
// as an item returns them, so an empty text reads back as the mark alone. Being a macro, it joins
// with the literal after it: kMark "first" is one string.
#define kMark "\xEF\xBB\xBF"

// The fixture keeps one container of items and the table of the base class. A test adds its fields
// and items, stores a record, then lets a filler carry values between the two. FillElement takes
// the record index, the item, the direction (0 fills the item, 1 writes it back) and the item's
// position, or -1 to look the field up by name. FillData does the same for the whole container.
class LayoutFillFromVDB : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // A fatal failure here makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    }
    void TearDown() override
    {
        // Some tests hang the address of a local CVDBColorManagementInfo on the database. That
        // object is gone once the test body returns, so the pointer has to be cleared before the
        // base class takes the database down.
        UVDBDataBase_v3::SetXtra(db, nullptr);
        LibraryTest::TearDown();
    }
    // A new record with the code; it stays current.
    fbl::REC_ID add(uint32_t code)
    {
        // The buffer is blanked first, so that no value of the record handled before it gets into
        // the new one. The code goes in as the four raw bytes of the integer.
        UVDBTable_v3::SetBlank(table);
        UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd,
                                    reinterpret_cast<const char*>(&code), 4);
        return table->AddRecord();
    }
    // Overwrites one field of a stored record. The record has to be made current before its field
    // is set, and the change is kept only by UpdateRecord. Scalars and texts leave the size at 0;
    // colours, gradients and ink levels pass theirs. A failed ASSERT leaves this helper only, and
    // the calling test goes on.
    void put(fbl::REC_ID id, int field, const void* bytes, int size = 0)
    {
        ASSERT_TRUE(table->put_RecID(id));
        ASSERT_TRUE(
            UVDBTable_v3::SetFieldValue(table, field, fbl::forUpdate, static_cast<const char*>(bytes), size));
        table->UpdateRecord(id);
    }
    // Reads a field as raw bytes into a T, so T must have the width of the stored type. ASSERT
    // needs a function returning void, hence EXPECT here; a read that fails without writing gives
    // back the zeroed value.
    template <class T> T get(fbl::REC_ID id, int field)
    {
        T value{};
        EXPECT_TRUE(table->put_RecID(id));
        EXPECT_TRUE(
            UVDBTable_v3::GetFieldValue(table, field, reinterpret_cast<char*>(&value), int(sizeof value)));
        return value;
    }
    // Names the item and appends it, handing back the concrete type so that a test can call its
    // own setters. The order of these calls matters: an item's place in the container is its
    // position in the ids a filler prepares.
    template <class Item> Item* item(const char* name, Item* made)
    {
        made->SetFieldName(NString(name));
        container.AddItem(made);
        return made;
    }
    CLayoutFieldItem* field(const char* name)
    {
        return item(name, new CLayoutFieldItem(&memory, &container));
    }
    CLayoutFilterColorItem* swatch(const char* name)
    {
        return item(name, new CLayoutFilterColorItem(&memory, &container, ""));
    }
    CLayoutGradientItem* ramp(const char* name)
    {
        return item(name, new CLayoutGradientItem(&memory, &container));
    }

    // The container is built with the address of this controller, so the controller is declared
    // first; members are destroyed in reverse order, which lets the container go before it.
    CNewDataController memory;
    CStConvertColor converter;
    CLayoutContainer container{&memory, nullptr};
};

// Three items stand at positions 0, 1 and 2, and the middle one names a field the table lacks.
// Preparation keeps a 0 for its id and type instead of leaving it out, so the later positions
// still match their items.
TEST_F(LayoutFillFromVDB, PreparesFieldIdsByPositionAndFindsTheFallbackFields)
{
    const int name = UVDBTable_v3::AddField(table, "Name", 19, 0, 0);
    const int colour = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
    const int gradient = UVDBTable_v3::AddField(table, "Gradient", 121, 0, 0);
    CLayoutFieldItem* text = field("Name");
    field("Nowhere");
    swatch("Color");
    const fbl::REC_ID id = add(1);
    // The literal is split after the mark because "f" is a hexadecimal digit: written in one
    // piece, the last escape would run on into the word.
    put(id, name,
        "\xEF\xBB\xBF"
        "first");

    // Without records, preparing succeeds but filling reports false. A null container, by
    // contrast, is an error already when preparing.
    CLayoutFillFromVDB none;
    EXPECT_EQ(none.FillPrepareData(&container), 0);
    EXPECT_FALSE(none.FillData(1, &container, 0));
    CVDBMarked records(db);
    CLayoutFillFromVDB filler(&records);
    EXPECT_EQ(filler.FillPrepareData(nullptr), -108);
    ASSERT_EQ(filler.FillPrepareData(&container), 0);
    EXPECT_EQ(filler.PreparedIds(), (std::vector<uint32_t>{uint32_t(name), 0, uint32_t(colour)}));
    EXPECT_EQ(filler.PreparedTypes(), (std::vector<uint8_t>{19, 0, 100}));
    EXPECT_EQ(filler.ColorField(), uint32_t(colour));
    EXPECT_EQ(filler.GradientField(), uint32_t(gradient));

    // Prepared, the position decides; position -1 goes by the name.
    text->SetFieldName(NString("Renamed"));
    // Position 0 still holds the id of "Name", so the renamed item gets "first". With -1 the
    // filler looks for "Renamed", finds no such field and empties the text, yet still returns
    // true.
    ASSERT_TRUE(filler.FillElement(1, text, 0, 0));
    char out[64] = {};
    text->GetFieldAsString(out, sizeof out);
    EXPECT_STREQ(out, kMark "first");
    ASSERT_TRUE(filler.FillElement(1, text, 0, -1));
    text->GetFieldAsString(out, sizeof out);
    EXPECT_STREQ(out, kMark);

    // Disposing forgets the ids and both fallback fields. Filling still succeeds afterwards, so
    // preparation is not a precondition of FillData.
    EXPECT_EQ(filler.FillDisposeData(), 0);
    EXPECT_TRUE(filler.PreparedIds().empty());
    EXPECT_EQ(filler.ColorField(), 0u);
    EXPECT_TRUE(filler.FillData(1, &container, 0));
}

TEST_F(LayoutFillFromVDB, EveryScalarTypeBothWays)
{
    struct Case {
        uint8_t type;
        double stored, edited;
    };
    // The stored values need the full range of their type: 200 does not fit a signed byte, 65000 a
    // signed short, nor 4000000000 a signed long. The fractions are exact in binary, so the test
    // can compare with equality. Each edited value differs from the stored one, which shows up a
    // write that did nothing.
    const Case cases[] = {{2, 1, 0},          {3, 200, 7},          {4, -300, 1200},  {5, 65000, 3},
                          {8, -70000, 90000}, {9, 4000000000.0, 5}, {12, 1.5, -2.25}, {13, 1e10, -0.125}};
    std::vector<int> ids;
    std::vector<CLayoutFieldItem*> items;
    for (const Case& c : cases) {
        const std::string name = "F" + std::to_string(c.type);
        ids.push_back(UVDBTable_v3::AddField(table, name.c_str(), c.type, 0, 0));
        items.push_back(field(name.c_str()));
    }
    const int date = UVDBTable_v3::AddField(table, "When", 16, 0, 0);
    const int time = UVDBTable_v3::AddField(table, "At", 17, 0, 0);
    const int text = UVDBTable_v3::AddField(table, "Text", 19, 0, 0);
    CLayoutFieldItem* dateItem = field("When");
    CLayoutFieldItem* timeItem = field("At");
    CLayoutFieldItem* textItem = field("Text");
    const fbl::REC_ID id = add(1);
    // Narrows the double to the field's own type before copying its bytes. Copying the front of
    // the double instead would store part of its floating-point pattern. Types not listed go in as
    // all eight bytes.
    auto store = [&](int field, uint8_t type, double v) {
        char bytes[8] = {};
        switch (type) {
        case 2:
        case 3: {
            const uint8_t b = uint8_t(v);
            std::memcpy(bytes, &b, 1);
            break;
        }
        case 4: {
            const int16_t s = int16_t(v);
            std::memcpy(bytes, &s, 2);
            break;
        }
        case 5: {
            const uint16_t s = uint16_t(v);
            std::memcpy(bytes, &s, 2);
            break;
        }
        case 8: {
            const int32_t l = int32_t(v);
            std::memcpy(bytes, &l, 4);
            break;
        }
        case 9: {
            const uint32_t l = uint32_t(v);
            std::memcpy(bytes, &l, 4);
            break;
        }
        case 12: {
            const float f = float(v);
            std::memcpy(bytes, &f, 4);
            break;
        }
        default:
            std::memcpy(bytes, &v, 8);
            break;
        }
        put(id, field, bytes);
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        store(ids[i], cases[i].type, cases[i].stored);
    // The table packs a date as year << 9, month << 5 and day, so 29 February 2024 is 1036288 + 64
    // + 29 = 1036381. A time is hour << 27, minute << 21 and second << 15, with the low 15 bits
    // left zero here. The unsigned literals matter, since hours from 16 on would reach the top
    // bit.
    const uint32_t day = (2024u << 9) | (2u << 5) | 29u, noon = (12u << 27) | (30u << 21) | (15u << 15);
    put(id, date, &day);
    put(id, time, &noon);
    put(id, text, kMark "Crème");

    CVDBMarked records(db);
    CLayoutFillFromVDB filler(&records);
    ASSERT_EQ(filler.FillPrepareData(&container), 0);
    ASSERT_TRUE(filler.FillData(1, &container, 0));
    // Reads each item through the getter of its field's type, then widens to double, which holds
    // every value of the table above exactly.
    auto value = [](CLayoutFieldItem* item, uint8_t type) -> double {
        switch (type) {
        case 2:
            return item->GetFieldAsBoolean();
        case 3:
            return item->GetFieldAsByte();
        case 4:
            return item->GetFieldAsShort();
        case 5:
            return item->GetFieldAsUShort();
        case 8:
            return item->GetFieldAsLong();
        case 9:
            return item->GetFieldAsULong();
        case 12:
            return item->GetFieldAsFloat();
        default:
            return item->GetFieldAsDouble();
        }
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(value(items[i], cases[i].type), cases[i].stored) << int(cases[i].type);
    // Dates and times show as the items' own packing of the same values.
    auto shown = [](CLayoutFieldItem* item) {
        char out[64] = {};
        item->GetFieldAsString(out, sizeof out);
        return std::string(out);
    };
    // The expected texts come from items too, so the test does not depend on how a date or time is
    // written out. The unequal comparison below makes sure the two texts really differ, since
    // equal checks alone would also pass if every item showed the same text.
    CLayoutFieldItem dateShown(&memory, nullptr), timeShown(&memory, nullptr);
    dateShown.SetFieldAsDate(ULayoutItemFillerSYS::PackDate(2024, 2, 29));
    timeShown.SetFieldAsTime(ULayoutItemFillerSYS::PackTime(12, 30, 15));
    EXPECT_EQ(shown(dateItem), shown(&dateShown));
    EXPECT_NE(shown(dateItem), shown(&timeShown));
    EXPECT_EQ(shown(timeItem), shown(&timeShown));
    EXPECT_EQ(shown(textItem), kMark "Crème");

    items[0]->SetFieldAsBoolean(false);
    items[1]->SetFieldAsByte(7);
    items[2]->SetFieldAsShort(1200);
    items[3]->SetFieldAsUShort(3);
    items[4]->SetFieldAsLong(90000);
    items[5]->SetFieldAsULong(5);
    items[6]->SetFieldAsFloat(-2.25f);
    items[7]->SetFieldAsDouble(-0.125);
    textItem->SetFieldAsString(NString("edited"));
    ASSERT_TRUE(filler.FillData(1, &container, 1));
    EXPECT_EQ(get<uint8_t>(id, ids[0]), 0);
    EXPECT_EQ(get<uint8_t>(id, ids[1]), 7);
    EXPECT_EQ(get<int16_t>(id, ids[2]), 1200);
    EXPECT_EQ(get<uint16_t>(id, ids[3]), 3);
    EXPECT_EQ(get<int32_t>(id, ids[4]), 90000);
    EXPECT_EQ(get<uint32_t>(id, ids[5]), 5u);
    EXPECT_EQ(get<float>(id, ids[6]), -2.25f);
    EXPECT_EQ(get<double>(id, ids[7]), -0.125);
    // An item gives no date back: the stored one stays.
    EXPECT_EQ(get<uint32_t>(id, date), day);
    // The bytes are read straight from the table, which shows that the mark is stored with the
    // text although the item was given "edited" without it.
    char back[32] = {};
    ASSERT_TRUE(table->put_RecID(id));
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, text, back, sizeof back));
    EXPECT_STREQ(back, kMark "edited");
}

// Runs a 16-bit colour of each space through a fill and a write-back. The item's space is the
// field type less 114, so type 117 gives space 3.
TEST_F(LayoutFillFromVDB, ColoursOfEachDepthAndSpaceReachTheItemsAsFloats)
{
    struct Case {
        uint8_t type;
        uint16_t words[4];
        float expected[4];
    };
    // 16-bit fields by the scales of their space.
    const Case cases[] = {
        {114, {65535, 0, 32768, 0}, {1, 0, float(32768 / 65535.0), 0}},
        {115, {13107, 65535, 0, 0}, {0.2f, 1, 0, 0}},
        {116, {0, 65535, 13107, 65535}, {0, 1, 0.2f, 1}},
        {117, {65535, 32896, 0, 0}, {100, 0, -128, 0}},
        {118, {32768, 0, 0, 65535}, {float(32768 / 65535.0), 0, 0, 1}},
    };
    const fbl::REC_ID id = add(1);
    for (const Case& c : cases) {
        const std::string name = "C" + std::to_string(c.type);
        const int f = UVDBTable_v3::AddField(table, name.c_str(), c.type, 0, 0);
        CLayoutFilterColorItem* item = swatch(name.c_str());
        put(id, f, c.words, 8);
        CVDBMarked records(db);
        CLayoutFillFromVDB filler(&records);
        // This filler was not prepared, so position -1 makes it find the field by the item's name.
        ASSERT_TRUE(filler.FillElement(1, item, 0, -1));
        float colour[4] = {};
        uint8_t space = 0;
        char profile[8] = {};
        item->GetFieldAsFilterColor(colour, &space, profile, sizeof profile);
        EXPECT_EQ(space, c.type - 114);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(colour[i], c.expected[i], 1e-5) << int(c.type) << " " << i;
        // Written back, a 16-bit field gets its own components again.
        ASSERT_TRUE(filler.FillElement(1, item, 1, -1));
        // One 64-bit read compares all four words at once. The match is exact, so the way back has
        // to round: 32768 / 65535 is not exact as a float but must return as 32768.
        const uint64_t raw = get<uint64_t>(id, f);
        uint64_t expected = 0;
        std::memcpy(&expected, c.words, 8);
        EXPECT_EQ(raw, expected) << int(c.type);
    }

    // 8 bits go through the byte setter, 32 bits as they are.
    const int c8 = UVDBTable_v3::AddField(table, "C8", 103, 0, 0);
    const int c32 = UVDBTable_v3::AddField(table, "C32", 130, 0, 0);
    CLayoutFilterColorItem* lab8 = swatch("C8");
    CLayoutFilterColorItem* cmyk32 = swatch("C32");
    // Lab in bytes: 255 becomes 100 for the lightness, while 128 and 0 become 0 and -128 for the
    // other two. The middle of the byte range is 128, not 127.5, which keeps neutral colours at
    // exactly 0.
    const unsigned char lab[4] = {255, 128, 0, 0};
    put(id, c8, lab, 4);
    const float ink[4] = {0.25f, 0.5f, 0.75f, 1};
    put(id, c32, ink, 16);
    CVDBMarked records(db);
    CLayoutFillFromVDB filler(&records);
    ASSERT_TRUE(filler.FillElement(1, lab8, 0, -1));
    ASSERT_TRUE(filler.FillElement(1, cmyk32, 0, -1));
    EXPECT_FLOAT_EQ(lab8->Colour()[0], 100);
    EXPECT_FLOAT_EQ(lab8->Colour()[1], 0);
    EXPECT_FLOAT_EQ(lab8->Colour()[2], -128);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(cmyk32->Colour()[i], ink[i]);
    EXPECT_FALSE(lab8->IsInkSupported());
}

// Multiplying by 257 spreads 0..255 over the whole 16-bit range: step 255 gives 65535 and step 128
// gives 32896, which comes back as 128 / 255. The first component rises, the second stays full and
// the third falls, so swapped components would show.
TEST_F(LayoutFillFromVDB, GradientFieldsReachTheGradientItemsAsFloats)
{
    const int g = UVDBTable_v3::AddField(table, "Ramp", 121, 0, 0);
    CLayoutGradientItem* item = ramp("Ramp");
    const fbl::REC_ID id = add(1);
    auto words = std::make_unique<qelTypes::TGradientType16>();
    for (int i = 0; i < 256; ++i) {
        words->colors[i][0] = uint16_t(i * 257);
        words->colors[i][1] = 65535;
        words->colors[i][2] = uint16_t(65535 - i * 257);
    }
    // Every step a stop, so the table keeps every entry as written.
    std::memset(words->stops, 255, sizeof words->stops);
    put(id, g, words.get(), int(sizeof *words));
    CVDBMarked records(db);
    CLayoutFillFromVDB filler(&records);
    ASSERT_TRUE(filler.FillElement(1, item, 0, -1));
    for (int i : {0, 128, 255}) {
        EXPECT_NEAR(item->Gradient().colors[i][0], i / 255.0, 1e-5) << i;
        EXPECT_NEAR(item->Gradient().colors[i][1], 1.0, 1e-5) << i;
        EXPECT_NEAR(item->Gradient().colors[i][2], 1 - i / 255.0, 1e-5) << i;
    }
}

// The gradient item has to take its ramp from the "Color" field and the swatch its colour from the
// "Gradient" field. Each kind thus gets converted into the other, in both directions.
TEST_F(LayoutFillFromVDB, ItemsWithoutAFieldUseColorAndGradientBothWays)
{
    const int colour = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
    const int gradient = UVDBTable_v3::AddField(table, "Gradient", 135, 0, 0);
    CLayoutGradientItem* fromColour = ramp("");
    CLayoutFilterColorItem* fromGradient = swatch("");
    CLayoutFieldItem* plain = field("");
    plain->SetFieldAsString(NString("kept?"));
    const fbl::REC_ID id = add(1);
    const unsigned char red[4] = {255, 0, 0, 0};
    put(id, colour, red, 4);
    auto floats = std::make_unique<qelTypes::TGradientType32>();
    for (int i = 0; i < 256; ++i)
        floats->colors[i][0] = floats->colors[i][1] = floats->colors[i][2] = float(i / 255.0);
    // The grey ramp would start at 0 in every component. Setting just this one to 0.5 proves that
    // the swatch takes the gradient's first step, and keeps its components apart.
    floats->colors[0][0] = 0.5f;
    floats->stops[0] = floats->stops[255] = 255;
    put(id, gradient, floats.get(), int(sizeof *floats));

    CVDBMarked records(db);
    CLayoutFillFromVDB filler(&records);
    ASSERT_EQ(filler.FillPrepareData(&container), 0);
    ASSERT_TRUE(filler.FillData(1, &container, 0));
    // The ramp of red: red at step 0, white at the last step.
    EXPECT_NEAR(fromColour->Gradient().colors[0][0], 1, 1e-3);
    EXPECT_NEAR(fromColour->Gradient().colors[0][1], 0, 1e-3);
    EXPECT_NEAR(fromColour->Gradient().colors[255][1], 1, 1e-3);
    EXPECT_NEAR(fromGradient->Colour()[0], 0.5, 1e-5);
    EXPECT_NEAR(fromGradient->Colour()[1], 0, 1e-5);

    // Back: the ramp's first colour becomes the colour, the swatch's colour
    // the first step of a new gradient.
    const float green[4] = {0, 1, 0, 0};
    // Both items change before the one write-back, so each field must receive the value of the
    // other kind of item: green goes into the gradient, blue into the colour.
    fromGradient->SetFieldAsFilterColor(green, 0, "", nullptr, nullptr);
    auto blue = std::make_unique<qelTypes::TGradientType32>();
    for (auto& entry : blue->colors)
        entry[0] = entry[1] = entry[2] = 1;
    // All steps are white; clearing the first two components of step 0 leaves blue there. The
    // colour written back must come from this step and not from the white ones.
    blue->colors[0][0] = blue->colors[0][1] = 0;
    blue->stops[0] = blue->stops[255] = 255;
    fromColour->SetFieldAsGradient(*blue, 0, "", nullptr, nullptr);
    ASSERT_TRUE(filler.FillData(1, &container, 1));
    const uint32_t stored = get<uint32_t>(id, colour);
    // The four colour bytes are read as one little-endian integer: 0, 0, 255, 0 is 0x00FF0000,
    // blue with an unused last byte.
    EXPECT_EQ(stored, 0x00FF0000u);
    auto back = std::make_unique<qelTypes::TGradientType32>();
    ASSERT_TRUE(table->put_RecID(id));
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, gradient, 135, reinterpret_cast<char*>(back.get()),
                                            int(sizeof *back)));
    EXPECT_NEAR(back->colors[0][0], 0, 1e-3);
    EXPECT_NEAR(back->colors[0][1], 1, 1e-3);
}

// A plain text item on an ink level field stays empty, although the field exists. Names beginning
// with "__SYS_" have no field in the table and are filled from the system instead.
TEST_F(LayoutFillFromVDB, ShortTextIsNeitherFilledNorSentToTheSystemFallback)
{
    UVDBTable_v3::AddField(table, "Inks", UVDBTable_v3::kTypeInkLevels, 0, 0);
    CLayoutFieldItem* inks = field("Inks");
    CLayoutFieldItem* system = field("__SYS_Date");
    CLayoutFieldItem* missing = field("__SYS_Time");
    add(1);
    CVDBMarked records(db);
    CLayoutFillFromVDB filler(&records);
    ASSERT_TRUE(filler.FillData(1, &container, 0));
    char out[64] = {};
    inks->GetFieldAsString(out, sizeof out);
    EXPECT_STREQ(out, kMark);
    CLayoutFieldItem today(&memory, nullptr);
    today.SetFieldAsDate(ULayoutItemFillerSYS::PackedDate());
    char expected[64] = {};
    today.GetFieldAsString(expected, sizeof expected);
    system->GetFieldAsString(out, sizeof out);
    EXPECT_STREQ(out, expected);
    // A record that is not there fills from the system too.
    ASSERT_TRUE(filler.FillElement(5, missing, 0, -1));
    missing->GetFieldAsString(out, sizeof out);
    // The time of day changes from run to run, so the test checks only that some text was filled
    // in.
    EXPECT_STRNE(out, kMark);
}

// For an item with a gap, the filler also puts the colour of the record before into the static
// sGapLastColor, as the raw bytes of the field. Being static, it outlives a single fill, so the
// first record has to clear it or it would show the colour of an earlier fill.
TEST_F(LayoutFillFromVDB, GapReferenceIsTheRecordBeforeAndResetAtTheFirst)
{
    const int colour = UVDBTable_v3::AddField(table, "Swatch", 103, 0, 0);
    CLayoutFilterColorItem* item = swatch("Swatch");
    item->SetOptionValue("GAP_WIDTH=", "2", 1, "");
    ASSERT_TRUE(item->IsGapEnable());
    const unsigned char first[4] = {200, 100, 150, 0}, second[4] = {50, 128, 128, 0};
    put(add(1), colour, first, 4);
    put(add(2), colour, second, 4);
    CVDBMarked records(db);
    CLayoutFillFromVDB filler(&records);
    ASSERT_TRUE(filler.FillElement(2, item, 0, -1));
    // Record 2 was filled, yet the reference holds the bytes of record 1, while the item itself
    // has the lightness of record 2: 50 * 100 / 255, about 19.6.
    EXPECT_EQ(std::memcmp(ULayoutFilterColorDrawer::sGapLastColor, first, 3), 0);
    EXPECT_EQ(item->Colour()[0], 50 * 100.0f / 255);
    ASSERT_TRUE(filler.FillElement(1, item, 0, -1));
    const unsigned char zero[4] = {};
    EXPECT_EQ(std::memcmp(ULayoutFilterColorDrawer::sGapLastColor, zero, 4), 0);
    // A negative index fills from the current record, and the gap is reset.
    ASSERT_TRUE(table->put_RecID(records.GetRecID(2)));
    ASSERT_TRUE(filler.FillElement(-1, item, 0, -1));
    EXPECT_EQ(item->Colour()[0], 50 * 100.0f / 255);
}

TEST_F(LayoutFillFromVDB, InkLevelsWithTheInkSetsEngineConfiguration)
{
    CStRipSettings settings;
    qelTypes::TRipInkColors inkColours{};
    inkColours.count = 2;
    inkColours.colorSpace = 2;
    inkColours.ids[0] = 1;
    inkColours.ids[1] = 2;
    std::strcpy(inkColours.shortNames[0], "C");
    std::strcpy(inkColours.shortNames[1], "M");
    // The test goes on using this pointer after AppendSettings, and its later changes reach the
    // filler. The list therefore holds this very object, not a copy.
    auto* scheme = new NInkScheme(&inkColours, nullptr);
    scheme->SetAttributeForKey("Name", "Print Set");
    scheme->ChromundCfgAddr()->SetAttributeForKey("Version", "1");
    scheme->ChromundCfgAddr()->SetAttributeForKey("BaseConfig", "base");
    scheme->ChromundCfgAddr()->SetAttributeForKey("ExtraParams", "extra");
    CStRipSettings::AppendSettings(scheme);
    TProfileDesc description;
    description.name = NString("@sRGB");
    // The ink set is given as "print set" while the scheme is named "Print Set", so the lookup
    // must ignore case. The object has to live through all the fills below, since the database
    // gets its address.
    CVDBColorManagementInfo info(nullptr, nullptr, 0, &description, nullptr, nullptr, 1, "print set");
    UVDBDataBase_v3::SetXtra(db, &info);

    const int colour = UVDBTable_v3::AddField(table, "Swatch", 102, 0, 0);
    const int inks = UVDBTable_v3::AddField(table, "InkLevels", UVDBTable_v3::kTypeInkLevels, 0, 0);
    CLayoutFilterColorItem* item = swatch("Swatch");
    const fbl::REC_ID id = add(1);
    const unsigned char cmyk[4] = {255, 255, 255, 255};
    put(id, colour, cmyk, 4);
    // Ink levels are stored as a length byte and then the text; "C=200|M=9" has 9 characters. The
    // literal is split because "C" is a hexadecimal digit and would otherwise become part of the
    // escape.
    const std::string levels = "\x09"
                               "C=200|M=9";
    put(id, inks, levels.data(), 256);

    CVDBMarked records(db);
    CLayoutFillFromVDB filler(&records);
    ASSERT_TRUE(filler.FillElement(1, item, 0, -1));
    EXPECT_STREQ(item->ProfileName(), "@sRGB");
    EXPECT_TRUE(item->IsInkSupported());
    EXPECT_TRUE(item->IsInkEnable());
    qelTypes::TRipInkLevels read{};
    item->GetInkLevels(read);
    ASSERT_EQ(read.count, 2);
    EXPECT_EQ(read.levels[0], 200);
    EXPECT_EQ(read.levels[1], 9);
    // Version 1 hands on the BaseConfig and ExtraParams attributes as they are, with the mark in
    // front.
    EXPECT_EQ(item->GetChromundVersion(), 1);
    EXPECT_EQ(std::string(item->GetChromundBaseConfigAddr()), "\xEF\xBB\xBF"
                                                              "base");
    EXPECT_EQ(std::string(item->GetChromundExtraParamsAddr()), "\xEF\xBB\xBF"
                                                               "extra");

    // Written back: the levels as text; with inks off, an empty text.
    read.levels[1] = 50;
    item->SetInkLevels(read);
    ASSERT_TRUE(filler.FillElement(1, item, 1, -1));
    char text[256] = {};
    ASSERT_TRUE(table->put_RecID(id));
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, inks, text, sizeof text));
    // The length byte is now 10. The cast to unsigned keeps a length above 127 from turning
    // negative where char is signed.
    EXPECT_EQ(std::string(text + 1, uint8_t(text[0])), "C=200|M=50");
    item->SetInkEnable(false);
    ASSERT_TRUE(filler.FillElement(1, item, 1, -1));
    ASSERT_TRUE(table->put_RecID(id));
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, inks, text, sizeof text));
    EXPECT_EQ(text[0], 0);
    // An empty text disables the inks when filling.
    item->SetInkEnable(true);
    ASSERT_TRUE(filler.FillElement(1, item, 0, -1));
    EXPECT_FALSE(item->IsInkEnable());

    // A version 2 scheme names files beside it only.
    scheme->ChromundCfgAddr()->SetAttributeForKey("Version", "2");
    scheme->ChromundCfgAddr()->SetAttributeForKey("Configuration", "../../outside.cfg");
    scheme->ChromundCfgAddr()->SetAttributeForKey("Variables", "vars.txt");
    ASSERT_TRUE(filler.FillElement(1, item, 0, -1));
    EXPECT_EQ(item->GetChromundVersion(), 2);
    EXPECT_STREQ(item->GetChromundBaseConfigAddr(), "");
    // Searches for the name instead of comparing the whole text, which may hold more than the bare
    // file name.
    EXPECT_NE(std::string(item->GetChromundExtraParamsAddr()).find("vars.txt"), std::string::npos);
}

// A profile name of 257 characters is left out whole, not cut short, since a shortened name could
// denote another profile. The fill still succeeds and the colour arrives: 9 / 255, about 0.035.
TEST_F(LayoutFillFromVDB, ALongLibraryProfileNameIsDropped)
{
    TProfileDesc description;
    description.name = NString(std::string(257, 'p').c_str());
    CVDBColorManagementInfo info(nullptr, nullptr, 0, &description, nullptr, nullptr, 0, "");
    UVDBDataBase_v3::SetXtra(db, &info);
    const int colour = UVDBTable_v3::AddField(table, "Swatch", 100, 0, 0);
    CLayoutFilterColorItem* item = swatch("Swatch");
    const unsigned char grey[4] = {9, 9, 9, 0};
    put(add(1), colour, grey, 4);
    CVDBMarked records(db);
    CLayoutFillFromVDB filler(&records);
    ASSERT_TRUE(filler.FillElement(1, item, 0, -1));
    EXPECT_STREQ(item->ProfileName(), "");
    EXPECT_FLOAT_EQ(item->Colour()[0], 9 / 255.0f);
}

} // namespace
