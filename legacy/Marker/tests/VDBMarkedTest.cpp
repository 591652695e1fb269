#include "../../ColorDataBase/tests/LibraryTestSupport.h"
#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "CStRipSettingsList.h"
#include "CVDBColorManagementInfo.h"
#include "CVDBMarked.h"
#include "NColor.h"
#include "NGradient.h"
#include "QelFolders.h"
#include "UFlavorObjects.h"
#include "UVDBTable_v3.h"
#include "qelTypes.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using librarytest::LibraryTest;
using qelfolders::FourCC;

class VDBMarked : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(UVDBTable_v3::AddPrivateFields(table));
    }
    fbl::REC_ID add(uint32_t code)
    {
        UVDBTable_v3::SetBlank(table);
        UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetCodeIndex(table), fbl::forAdd,
                                    reinterpret_cast<const char*>(&code), 4);
        return table->AddRecord();
    }
    uint32_t codeOf(fbl::REC_ID id)
    {
        table->put_RecID(id);
        return UVDBTable_v3::GetCodeField(table)->get_Value()->get_ULong();
    }
    // The tags of the container's elements in order.
    static std::vector<std::string> tags(CDataContainer& data)
    {
        std::vector<std::string> out;
        char* at = data.Lock();
        uint32_t tag = 0;
        int16_t id = 0;
        unsigned char name[256];
        int32_t size = 0;
        char* bytes = nullptr;
        for (int32_t step; (step = data.GetNextItemPtr(at, &tag, &id, name, &size, &bytes)) > 0; at += step)
            out.push_back(std::string{char(tag >> 24), char(tag >> 16 & 0xFF), char(tag >> 8 & 0xFF),
                                      char(tag & 0xFF)});
        data.Unlock();
        return out;
    }
    static NColor rgb(double r, double g, double b)
    {
        const double v[3] = {r, g, b};
        return NColor(NColor::kSpaceRGB, 3, v);
    }

    CNewDataController memory;
    CStConvertColor converter;
};

TEST_F(VDBMarked, ItemsCountFromOneInCodeOrder)
{
    const fbl::REC_ID c = add(30), a = add(10), b = add(20);
    CVDBMarked marked(db);
    EXPECT_EQ(marked.BaseItem(), 1);
    EXPECT_EQ(marked.CountItems(), 3);
    EXPECT_EQ(marked.GetRecID(1), a);
    EXPECT_EQ(marked.GetRecID(3), c);
    EXPECT_EQ(marked.GetRecID(0), 0u);
    EXPECT_EQ(marked.GetRecID(4), 0u);
    EXPECT_EQ(marked.GetIndex(b), 2);
    EXPECT_EQ(marked.GetIndex(999), 0);
    EXPECT_EQ(marked.InsertItems(1), -1);
    CVDBMarked none(nullptr);
    EXPECT_EQ(none.CountItems(), 0);
    EXPECT_EQ(none.GetIndex(a), -1);
    EXPECT_EQ(none.MarkItemBit(1, 1), 0);
}

TEST_F(VDBMarked, MarksAndTheBitWalks)
{
    for (uint32_t code = 1; code <= 10; ++code)
        add(code);
    CVDBMarked marked(db);
    EXPECT_EQ(marked.MarkItemBit(3, 1), 1);
    EXPECT_EQ(marked.MarkItemBit(3, 1), 0);
    EXPECT_EQ(marked.MarkItemBit(5, 2), 0); // only the selection bit marks
    EXPECT_EQ(marked.MarkItemBit(7, 1), 1);
    EXPECT_TRUE(marked.TestItemBit(3, 1));
    EXPECT_FALSE(marked.TestItemBit(3, 2));
    EXPECT_TRUE(marked.TestItemRecIDBit(marked.GetRecID(3), 2));
    EXPECT_FALSE(marked.TestItemBit(4, 1));
    EXPECT_EQ(marked.CountItemsBit(1), 2);
    EXPECT_EQ(marked.FirstItemBit(1), 3);
    EXPECT_EQ(marked.NextItemBit(3, 1), 7);
    EXPECT_EQ(marked.LastItemBit(1), 7);
    EXPECT_EQ(marked.PreviousItemBit(7, 1), 3);
    EXPECT_EQ(marked.UnmarkItemBit(3, 1), 1);
    EXPECT_EQ(marked.UnmarkItemBit(3, 1), 0);
    EXPECT_EQ(marked.MarkItemBit(2, 1), 1);
    EXPECT_EQ(marked.MarkItemBit(CVDBMarked::kAllItems, 1), 8); // 2 of 10 were marked
    EXPECT_EQ(marked.CountItemsBit(1), 10);
    EXPECT_EQ(marked.UnmarkItemBit(CVDBMarked::kAllItems, 1), 10);
    EXPECT_FALSE(marked.GetSelectionSet());
    EXPECT_EQ(marked.MarkRecIDBit(marked.GetRecID(9), 1), 1);
    EXPECT_EQ(marked.UnmarkRecIDBit(marked.GetRecID(9), 1), 1);
}

TEST_F(VDBMarked, AddedItemsFollowTheLargestCode)
{
    add(1);
    const fbl::REC_ID second = add(2);
    add(3);
    table->DeleteRecord(second); // two records, largest code 3
    CVDBMarked marked(db);
    const int item = marked.AddItems();
    EXPECT_EQ(item, 3);
    const fbl::REC_ID id = marked.GetRecID(item);
    EXPECT_EQ(codeOf(id), 4u);
    EXPECT_EQ(UVDBTable_v3::GetStatusField(table)->get_Value()->get_Byte(), 1);
    EXPECT_EQ(marked.CountItems(), 3);
}

TEST_F(VDBMarked, FlavoursAreWrittenInOrderAndTheStreamComesBack)
{
    const int colour = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
    const int gradient = UVDBTable_v3::AddField(table, "Gradient", 107, 0, 0);
    const int name = UVDBTable_v3::AddField(table, "Name", 19, 0, 63);
    add(1);
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, colour, fbl::forUpdate, rgb(1, 0, 0)));
    NGradient ramp(256, rgb(0, 0, 1), false, nullptr);
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, gradient, fbl::forUpdate, ramp));
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, name, fbl::forUpdate, "Red", 3));
    table->UpdateRecord(table->get_RecID());
    add(2);

    CVDBMarked marked(db);
    CDataContainer data(&memory);
    int32_t level = 7;
    char text[256] = "extra";
    ASSERT_EQ(marked.AddFlavors(1, &data, 0, nullptr, 0, &level, text), 0);
    EXPECT_EQ(tags(data), (std::vector<std::string>{"cXML", "gXML", "gPrL", "gPrS", "fvBO"}));
    CDataContainer plain(&memory);
    ASSERT_EQ(marked.AddFlavors(1, &plain, 0, nullptr, 1, &level, text), 0);
    EXPECT_EQ(tags(plain), (std::vector<std::string>{"cXML", "gXML", "fvBO"}));
    EXPECT_TRUE(marked.IsAvailableFlavor(0, &plain, 0));

    // The stream restores the record's fields into another record; its code stays.
    ASSERT_EQ(marked.ReciveFlavors(2, &plain, 0, nullptr), 0);
    table->put_RecID(marked.GetRecID(2));
    char back[64] = {};
    UVDBTable_v3::GetFieldValue(table, name, 19, back, sizeof back);
    EXPECT_STREQ(back + 3, "Red");
    EXPECT_EQ(UVDBTable_v3::GetCodeField(table)->get_Value()->get_ULong(), 2u);
    (void)colour;

    // Without the stream, the XML colour is received field by field.
    CDataContainer xmlOnly(&memory);
    std::vector<char> xml;
    ASSERT_TRUE(plain.CopyFirstElement(FourCC('c', 'X', 'M', 'L'), xml));
    ASSERT_EQ(xmlOnly.AddItem(FourCC('c', 'X', 'M', 'L'), 0, "", xml.data(), int32_t(xml.size()), nullptr),
              0);
    table->put_RecID(marked.GetRecID(2));
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, colour, fbl::forUpdate, rgb(0, 0, 0)));
    table->UpdateRecord(table->get_RecID());
    ASSERT_EQ(marked.ReciveFlavors(2, &xmlOnly, 0, nullptr), 0);
    table->put_RecID(marked.GetRecID(2));
    uint8_t raw[4];
    UVDBTable_v3::GetFieldValue(table, colour, 100, reinterpret_cast<char*>(raw), 4);
    EXPECT_EQ(std::vector<uint8_t>(raw, raw + 3), (std::vector<uint8_t>{255, 0, 0}));
}

TEST_F(VDBMarked, FloatFlavoursAreConvertedIntoTheFieldsSpace)
{
    const int lab = UVDBTable_v3::AddField(table, "Color", 131, 0, 0);
    add(1);
    CVDBMarked marked(db);
    CDataContainer data(&memory);
    const float white[4] = {1, 1, 1, 0};
    ASSERT_EQ(data.AddItem(FourCC('f', 'R', 'G', 'B'), 0, "", white, 16, nullptr), 0);
    EXPECT_TRUE(marked.IsAvailableFlavor(0, &data, 0));
    ASSERT_EQ(marked.ReciveFlavors(1, &data, 0, nullptr), 0);
    table->put_RecID(marked.GetRecID(1));
    float got[4];
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, lab, 131, reinterpret_cast<char*>(got), 16));
    EXPECT_NEAR(got[0], 100, 0.5);
    EXPECT_NEAR(got[1], 0, 0.5);
}

TEST_F(VDBMarked, AGradientRecordGivesAColourAndAColourAFlatGradient)
{
    const int cmyk = UVDBTable_v3::AddField(table, "Color", 102, 0, 0);
    add(1);
    CVDBMarked marked(db);
    auto record = std::make_unique<qelTypes::TGradientType32>();
    std::memset(record.get(), 0, sizeof *record);
    for (int i = 0; i < 256; ++i) {
        // Stored CMYK: 1 is no ink; full cyan at every step.
        const float c[4] = {0, 1, 1, 1};
        std::memcpy(record->colors[i], c, sizeof c);
    }
    record->stops[0] = record->stops[255] = 255;
    CDataContainer data(&memory);
    ASSERT_EQ(data.AddItem(FourCC('g', 'C', 'M', 'Y'), 0, "", record.get(), int32_t(sizeof *record), nullptr),
              0);
    ASSERT_EQ(marked.ReciveFlavors(1, &data, 0, nullptr), 0);
    table->put_RecID(marked.GetRecID(1));
    uint8_t ink[4];
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, cmyk, 102, reinterpret_cast<char*>(ink), 4));
    EXPECT_EQ(std::vector<uint8_t>(ink, ink + 4), (std::vector<uint8_t>{0, 255, 255, 255}));

    // A library of one space at a time: mixed ones convert on every write.
    table->DropField(UVDBTable_v3::GetField(table, cmyk).get());
    const int labGradient = UVDBTable_v3::AddField(table, "Gradient", 138, 0, 0);
    CDataContainer colourOnly(&memory);
    const float lab[4] = {50, 20, -30, 0};
    ASSERT_EQ(colourOnly.AddItem(FourCC('f', 'L', 'a', 'b'), 0, "", lab, 16, nullptr), 0);
    ASSERT_EQ(marked.ReciveFlavors(1, &colourOnly, 0, nullptr), 0);
    table->put_RecID(marked.GetRecID(1));
    auto flat = std::make_unique<qelTypes::TGradientType32>();
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, labGradient, 138, reinterpret_cast<char*>(flat.get()),
                                            int(sizeof *flat)));
    EXPECT_NEAR(flat->colors[0][0], 50, 0.01);
    EXPECT_NEAR(flat->colors[255][1], 20, 0.01);
    EXPECT_NEAR(flat->colors[128][2], -30, 0.01);
}

TEST_F(VDBMarked, BrokenFlavoursArePassedOver)
{
    const int colour = UVDBTable_v3::AddField(table, "Color", 128, 0, 0);
    add(1);
    CVDBMarked marked(db);
    auto stored = [&] {
        table->put_RecID(marked.GetRecID(1));
        float got[4] = {};
        UVDBTable_v3::GetFieldValue(table, colour, 128, reinterpret_cast<char*>(got), 16);
        return std::vector<float>(got, got + 3);
    };
    const std::vector<float> before = stored();
    NColor live = rgb(0, 1, 0);
    const uint64_t token = UFlavorObjects::Register(UFlavorObjects::Kind::kColor, &live, this);
    const void* address = &live;
    const float short3[3] = {1, 0, 0};
    struct Case {
        const char* what;
        uint32_t tag;
        std::string bytes;
    } cases[] = {
        {"a colour of 12 bytes", FourCC('f', 'R', 'G', 'B'),
         std::string(reinterpret_cast<const char*>(short3), 12)},
        {"an address instead of a token", FourCC('c', 'P', 'T', 'R'),
         std::string(reinterpret_cast<const char*>(&address), sizeof address) + std::string(8, '\0')},
        {"a token of another kind", FourCC('g', 'P', 'T', 'R'),
         std::string(reinterpret_cast<const char*>(&token), 8)},
        {"XML without its zero byte", FourCC('c', 'X', 'M', 'L'), "<Color Space=\"RGB\">1,0,0</Color>"},
        {"text that is not XML", FourCC('c', 'X', 'M', 'L'), std::string("<Color", 7)},
        {"a gradient record cut short", FourCC('g', 'R', 'G', 'B'), std::string(4000, '\0')},
    };
    for (const Case& c : cases) {
        CDataContainer data(&memory);
        ASSERT_EQ(data.AddItem(c.tag, 0, "", c.bytes.data(), int32_t(c.bytes.size()), nullptr), 0);
        EXPECT_EQ(marked.ReciveFlavors(1, &data, 0, nullptr), 0) << c.what;
        EXPECT_EQ(stored(), before) << c.what;
    }
    // The token of the live colour is honoured.
    CDataContainer data(&memory);
    ASSERT_EQ(data.AddItem(FourCC('c', 'P', 'T', 'R'), 0, "", &token, 8, nullptr), 0);
    ASSERT_EQ(marked.ReciveFlavors(1, &data, 0, nullptr), 0);
    EXPECT_NEAR(stored()[1], 1.0f, 1e-4);
    UFlavorObjects::Forget(this);
    // A profile name that does not end within its 256 bytes counts as none.
    CDataContainer profiled(&memory);
    const std::string full(256, 'x');
    const float red[4] = {1, 0, 0, 0};
    ASSERT_EQ(profiled.AddItem(FourCC('f', 'v', 'P', 'f'), 0, "", full.data(), 256, nullptr), 0);
    ASSERT_EQ(profiled.AddItem(FourCC('f', 'R', 'G', 'B'), 0, "", red, 16, nullptr), 0);
    ASSERT_EQ(marked.ReciveFlavors(1, &profiled, 0, nullptr), 0);
    EXPECT_NEAR(stored()[0], 1.0f, 1e-4);
}

TEST_F(VDBMarked, GradientsTakeTheOpacityWhenAsked)
{
    add(1);
    CVDBMarked marked(db);
    NGradient blue(256, rgb(0, 0, 1), false, nullptr);
    const uint64_t token = UFlavorObjects::Register(UFlavorObjects::Kind::kGradient, &blue, this);
    CDataContainer data(&memory);
    ASSERT_EQ(data.AddItem(FourCC('g', 'P', 'T', 'R'), 0, "", &token, 8, nullptr), 0);
    const int32_t half = 128;
    ASSERT_EQ(data.AddItem(FourCC('c', 'O', 'p', 't'), 0, "", &half, 4, nullptr), 0);
    NGradient plain, faded;
    ASSERT_TRUE(marked.GetGradientByField(107, 0, &data, &plain));
    ASSERT_TRUE(marked.GetGradientByField(107, CVDBMarked::kOpacityFlag, &data, &faded));
    EXPECT_FALSE(plain == faded);
    EXPECT_TRUE(plain == blue);
    UFlavorObjects::Forget(this);
    NGradient gone;
    EXPECT_FALSE(marked.GetGradientByField(107, 0, &data, &gone));
}

TEST_F(VDBMarked, TheProfileAndInkLevelsTravelWithTheRecord)
{
    CStRipSettingsList schemes;
    TProfileDesc description;
    description.name = NString("@sRGB");
    CVDBColorManagementInfo info(nullptr, nullptr, 0, &description, nullptr, nullptr, 1,
                                 "Generic RGB Inkset");
    UVDBDataBase_v3::SetXtra(db, &info);
    const int colour = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
    const int inks = UVDBTable_v3::AddField(table, "Inks", UVDBTable_v3::kTypeInkLevels, 0, 0);
    add(1);
    const std::string levels = "\x0b"
                               "C=255|M=128";
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, inks, fbl::forUpdate, levels.data(), 256));
    table->UpdateRecord(table->get_RecID());
    add(2);

    CVDBMarked marked(db);
    CDataContainer data(&memory);
    int32_t level = 3;
    ASSERT_EQ(marked.AddFlavors(1, &data, 0, nullptr, 0, &level, nullptr), 0);
    EXPECT_EQ(tags(data), (std::vector<std::string>{"cXML", "fIkL", "fIkC", "gPrL", "fvPf", "fvBO"}));
    std::vector<char> bytes;
    ASSERT_TRUE(data.CopyFirstElement(FourCC('f', 'I', 'k', 'L'), bytes));
    EXPECT_EQ(bytes.size(), sizeof(qelTypes::TRipInkLevels));
    ASSERT_TRUE(data.CopyFirstElement(FourCC('f', 'I', 'k', 'C'), bytes));
    EXPECT_EQ(bytes.size(), sizeof(qelTypes::TRipInkColors));
    ASSERT_TRUE(data.CopyFirstElement(FourCC('f', 'v', 'P', 'f'), bytes));
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_STREQ(bytes.data(), "@sRGB");

    // The levels alone make the text and the base colour of another record.
    CDataContainer levelsOnly(&memory);
    ASSERT_TRUE(data.CopyFirstElement(FourCC('f', 'I', 'k', 'L'), bytes));
    ASSERT_EQ(
        levelsOnly.AddItem(FourCC('f', 'I', 'k', 'L'), 0, "", bytes.data(), int32_t(bytes.size()), nullptr),
        0);
    ASSERT_EQ(marked.ReciveFlavors(2, &levelsOnly, 0, nullptr), 0);
    table->put_RecID(marked.GetRecID(2));
    char text[256] = {};
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, inks, text, 256));
    EXPECT_EQ(std::string(text + 1, uint8_t(text[0])), "C=255|M=128");
    const uint32_t stored = UVDBTable_v3::GetField(table, colour)->get_Value()->get_ULong();
    EXPECT_NEAR(int(stored >> 24), 0, 1);
    EXPECT_NEAR(int(stored >> 8 & 0xFF), 255, 1);
    UVDBDataBase_v3::SetXtra(db, nullptr);
}

} // namespace
