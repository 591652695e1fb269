// Colour library records into data containers and back, and containers into
// coloration items.
#include "CDataContainer.h"
#include "CStreamData.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "NInformation.h"
#include "NInkLevels.h"
#include "NInkSchemeList.h"
#include "QelFolders.h"
#include "SyncNColorationLibraryTestSupport.h"
#include "TempDir.h"
#include "USyncNColoration.h"
#include "UVDBTable_v3.h"
#include "Utf8Path.h"
#include "qelTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using qelfolders::FourCC;

constexpr uint32_t kProfile = FourCC('f', 'v', 'P', 'f');
constexpr uint32_t kColorXML = FourCC('c', 'X', 'M', 'L');
constexpr uint32_t kGradientXML = FourCC('g', 'X', 'M', 'L');
constexpr uint32_t kRecord = FourCC('f', 'v', 'B', 'O');
constexpr uint32_t kInkLevels = FourCC('f', 'I', 'k', 'L');

struct TElement {
    uint32_t tag;
    std::string name;
    int32_t size;
};

std::vector<TElement> elementsOf(CDataContainer& data)
{
    std::vector<TElement> out;
    char* at = data.Lock();
    for (int32_t i = 0, n = data.CountItems(); i < n; ++i) {
        uint32_t tag = 0;
        int16_t id = 0;
        unsigned char name[256];
        int32_t size = 0;
        char* bytes = nullptr;
        const int32_t step = data.GetNextItemPtr(at, &tag, &id, name, &size, &bytes);
        if (step == 0)
            break;
        out.push_back({tag, std::string(reinterpret_cast<char*>(name + 1), name[0]), size});
        at += step;
    }
    data.Unlock();
    return out;
}

std::string stream(const std::vector<std::tuple<int, std::string, std::string>>& fields)
{
    std::vector<char> buffer(1 << 14);
    CStreamData writer(long(buffer.size()));
    writer.SetMarkerAtStart();
    for (const auto& [type, name, data] : fields) {
        unsigned char pascal[256];
        pascal[0] = static_cast<unsigned char>(name.size());
        std::memcpy(pascal + 1, name.data(), name.size());
        char* at = writer.WriteFieldToStream(uint8_t(type), pascal, unsigned(data.size()), buffer.data());
        std::memcpy(at, data.data(), data.size());
    }
    return std::string(buffer.data(), size_t(writer.GetMarker()));
}

template <typename T> std::string bytesOf(const T& value)
{
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

class LibraryRecords : public synctest::NamedColours {};

TEST_F(LibraryRecords, ARecordGivesItsFirstColourAndGradientPairsThenItsStream)
{
    makeLibrary(true);
    const int second = UVDBTable_v3::AddField(table, "Spot", 100, 0, 0); // a second colour field
    ASSERT_GT(second, 0);
    const fbl::REC_ID id = add("Poppy", 255, 0, 0);
    ASSERT_TRUE(table->put_RecID(id));
    const float blue[3] = {0, 0, 1};
    NGradient ramp(256, NColor(NColor::kSpaceRGB, 3, blue), false, nullptr);
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, gradientIndex, fbl::forUpdate, ramp));
    table->UpdateRecord();

    CDataContainer data(&memory, "");
    ASSERT_EQ(USyncNColoration::RegisterToDataContainer(table, unsigned(id), 0, nullptr, &data, nullptr), 0);
    std::vector<std::pair<uint32_t, std::string>> got;
    for (const TElement& e : elementsOf(data))
        got.emplace_back(e.tag, e.name);
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {kProfile, ""},          {kColorXML, "Color"}, {kGradientXML, "Color"}, {kGradientXML, "Gradient"},
        {kColorXML, "Gradient"}, {kRecord, ""}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(elementsOf(data).front().size, 256);

    // The colour pair reads back as the record's red, the gradient pair as its blue.
    NColor colour;
    ASSERT_TRUE(USyncNColoration::GetColorByField(0, &data, 1, &colour));
    EXPECT_EQ(rgb8(colour), (std::vector<int>{255, 0, 0}));
    ASSERT_TRUE(USyncNColoration::GetColorByField(0, &data, 2, &colour));
    EXPECT_EQ(rgb8(colour), (std::vector<int>{0, 0, 255}));

    // The stream form adds the stream alone.
    CDataContainer only(&memory, "");
    ASSERT_EQ(USyncNColoration::RegisterToDataContainer(table, unsigned(id), &only, nullptr), 0);
    ASSERT_EQ(elementsOf(only).size(), 1u);
    EXPECT_EQ(elementsOf(only).front().tag, kRecord);

    // No such record, no table: nothing.
    CDataContainer none(&memory, "");
    EXPECT_EQ(USyncNColoration::RegisterToDataContainer(table, 99, 0, nullptr, &none, nullptr), 0);
    EXPECT_EQ(USyncNColoration::RegisterToDataContainer(nullptr, unsigned(id), &none, nullptr), 0);
    EXPECT_EQ(none.CountItems(), 0);
}

TEST_F(LibraryRecords, ContainersWriteTheStreamAloneOrFieldByField)
{
    makeLibrary(true);
    const fbl::REC_ID poppy = add("Poppy", 255, 0, 0);
    CDataContainer record(&memory, "");
    ASSERT_EQ(USyncNColoration::RegisterToDataContainer(table, unsigned(poppy), 0, nullptr, &record, nullptr),
              0);
    // A colour of its own beside the stream is not written.
    const float green[4] = {0, 1, 0, 0};
    record.AddItem(FourCC('f', 'R', 'G', 'B'), 0, "", green, 16, nullptr);

    const fbl::REC_ID blank = add("", 0, 0, 0);
    const uint8_t status = 1;
    ASSERT_TRUE(table->put_RecID(blank));
    ASSERT_TRUE(UVDBTable_v3::SetFieldValue(table, UVDBTable_v3::GetStatusIndex(table), fbl::forUpdate,
                                            reinterpret_cast<const char*>(&status), 1));
    table->UpdateRecord();
    ASSERT_EQ(USyncNColoration::DataContainerToRegister(table, unsigned(blank), &record, 1, fbl::forUpdate,
                                                        nullptr),
              0);
    ASSERT_TRUE(table->put_RecID(blank));
    unsigned char rgb[4] = {};
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, colourIndex, reinterpret_cast<char*>(rgb), 4));
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), (std::vector<int>{255, 0, 0}));
    char name[64] = {};
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, nameIndex, name, sizeof name));
    EXPECT_EQ(NString::RemoveBOMEncoding(name), "Poppy");

    // Field by field: the colour in the field's depth, the gradient its
    // flat ramp, private fields left alone.
    CDataContainer colours(&memory, "");
    colours.AddItem(FourCC('f', 'R', 'G', 'B'), 0, "", green, 16, nullptr);
    ASSERT_EQ(USyncNColoration::DataContainerToRegister(table, unsigned(blank), &colours, 1, fbl::forUpdate,
                                                        nullptr),
              0);
    ASSERT_TRUE(table->put_RecID(blank));
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, colourIndex, reinterpret_cast<char*>(rgb), 4));
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), (std::vector<int>{0, 255, 0}));
    NGradient ramp;
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, gradientIndex, &ramp));
    EXPECT_EQ(rgb8(ramp[0]), (std::vector<int>{0, 255, 0}));
    uint8_t kept = 0;
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, UVDBTable_v3::GetStatusIndex(table),
                                            reinterpret_cast<char*>(&kept), 1));
    EXPECT_EQ(kept, 1);
    ASSERT_TRUE(UVDBTable_v3::GetFieldValue(table, nameIndex, name, sizeof name));
    EXPECT_EQ(NString::RemoveBOMEncoding(name), "Poppy");

    EXPECT_EQ(USyncNColoration::DataContainerToRegister(nullptr, 1, &colours, 1, fbl::forUpdate, nullptr), 0);
    EXPECT_EQ(USyncNColoration::DataContainerToRegister(table, 99, &colours, 1, fbl::forUpdate, nullptr), 0);
}

class ContainerToItem : public synctest::NamedColours {
protected:
    void SetUp() override
    {
        NamedColours::SetUp();
        coloration.PushBack(new NColorationItem(), false);
        item = coloration.GetAt(0);
        paint(*item, 0.5f, 0.5f, 0.5f);
    }
    NColoration coloration;
    NColorationItem* item = nullptr;
};

TEST_F(ContainerToItem, SourcesAreTakenInOrderAndWrongSizesIgnored)
{
    const float red[4] = {1, 0, 0, 0};
    const float cyan[4] = {0.25f, 0, 0, 0}; // host CMYK: inverted, so 75 % cyan
    auto record = std::make_unique<qelTypes::TGradientType32>();
    std::memset(record.get(), 0, sizeof *record);
    record->colors[0][2] = 1; // blue at the first stop
    record->stops[0] = 0xFF;
    record->colors[255][0] = record->colors[255][1] = record->colors[255][2] = 1;
    record->stops[255] = 0xFF;
    NGradient green(256, NColor(NColor::kSpaceRGB, 3, std::vector<float>{0, 1, 0}.data()), false, nullptr);
    std::ostringstream greenXML;
    green.Data().SaveToStream(greenXML, 0);

    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, std::string>> elements;
        std::vector<int> colour;
    };
    const std::string redBytes(reinterpret_cast<const char*>(red), 16);
    const std::string recordBytes(reinterpret_cast<const char*>(record.get()), sizeof *record);
    const std::vector<Case> cases = {
        {"gradient XML before the rest",
         {{FourCC('f', 'R', 'G', 'B'), redBytes}, {kGradientXML, greenXML.str() + std::string(1, '\0')}},
         {0, 255, 0}},
        {"an 'r' record before 'g' and colours",
         {{FourCC('g', 'R', 'G', 'B'), std::string(4576, '\0')}, {FourCC('r', 'R', 'G', 'B'), recordBytes}},
         {0, 0, 255}},
        {"a 'g' record",
         {{FourCC('f', 'R', 'G', 'B'), redBytes}, {FourCC('g', 'R', 'G', 'B'), recordBytes}},
         {0, 0, 255}},
        {"a 'g' record of another size: the colours",
         {{FourCC('g', 'R', 'G', 'B'), recordBytes.substr(0, 1504)}, {FourCC('f', 'R', 'G', 'B'), redBytes}},
         {255, 0, 0}},
        {"a colour of another size: nothing",
         {{FourCC('f', 'R', 'G', 'B'), redBytes.substr(0, 12)}},
         {128, 128, 128}},
        {"nothing", {}, {128, 128, 128}},
    };
    for (const Case& c : cases) {
        paint(*item, 0.5f, 0.5f, 0.5f);
        CDataContainer data(&memory, "");
        for (const auto& [tag, bytes] : c.elements)
            data.AddItem(tag, 0, "", bytes.data(), int32_t(bytes.size()), nullptr);
        EXPECT_EQ(USyncNColoration::DataContainerToColorationItem(&data, item), 0);
        EXPECT_EQ(firstColour(*item), c.colour) << c.what;
        EXPECT_FALSE(data.IsLocked());
    }

    // CMYK colours are held inverted in the container.
    CDataContainer cmyk(&memory, "");
    cmyk.AddItem(FourCC('f', 'C', 'M', 'Y'), 0, "", cyan, 16, nullptr);
    ASSERT_EQ(USyncNColoration::DataContainerToColorationItem(&cmyk, item), 0);
    const NColor ink = item->Gradient()[0];
    EXPECT_EQ(ink.Space(), unsigned(NColor::kSpaceCMYK));
    EXPECT_NEAR(ink[0], 0.75, 1e-6);
    EXPECT_NEAR(ink[3], 1.0, 1e-6);
    EXPECT_TRUE(item->Gradient().UseProfile());
    EXPECT_EQ(USyncNColoration::DataContainerToColorationItem(&cmyk, nullptr), 0);
}

TEST_F(ContainerToItem, TheStreamBecomesInformationByNormalisedType)
{
    const double code = 2.5;
    const int16_t small = -7;
    const uint32_t wide = 4000000000u;
    const std::string fields = stream({
        {19, "Name", "\xEF\xBB\xBFPoppy" + std::string(1, '\0')},
        {9, "Weight", bytesOf(code)}, // 8 bytes: a 64-bit float
        {2, "Matt", std::string(1, '\1')},
        {4, "Shift", bytesOf(small)},
        {28, "Count", bytesOf(uint64_t(wide))}, // 8 bytes: unsigned 32-bit
        {11, "Short", std::string(2, '\0')},    // too short for its type
        {100, "Color", std::string(4, '\0')},
        {90, "Profile", std::string(256, '\0')},
        {107, "Gradient", std::string(1504, '\0')},
        {100, "Spot", std::string(4, '\0')}, // another colour: not information
    });
    const std::string suffix = std::string(1, '\2') + "42" + std::string(253, '\0');
    auto record = std::make_unique<qelTypes::TGradientType32>();
    std::memset(record.get(), 0, sizeof *record);
    record->stops[0] = 0xFF;
    CDataContainer data(&memory, "");
    data.AddItem(kRecord, 0, "", fields.data(), int32_t(fields.size()), nullptr);
    data.AddItem(FourCC('g', 'P', 'r', 'S'), 0, "", suffix.data(), 256, nullptr);
    data.AddItem(FourCC('r', 'L', 'a', 'b'), 0, "", record.get(), int32_t(sizeof *record), nullptr);
    ASSERT_EQ(USyncNColoration::DataContainerToColorationItem(&data, item), 0);

    NInformation& info = *item->InformationAddr();
    struct Expected {
        const char* key;
        const char* value;
        int type;
    } const expected[] = {{"Name", "Poppy-42", 19},
                          {"Weight", "2.50", 13},
                          {"Matt", "Y", 2},
                          {"Shift", "-7", 4},
                          {"Count", "4000000000", 11}};
    EXPECT_EQ(info.Size(), std::size(expected));
    for (const Expected& e : expected) {
        NString value;
        int type = 0;
        ASSERT_TRUE(info.ValueForKey(e.key, value, &type)) << e.key;
        EXPECT_EQ(NString::RemoveBOMEncoding(value.Data(NString::kEncodingUTF8)), e.value) << e.key;
        EXPECT_EQ(type, e.type) << e.key;
    }
    EXPECT_EQ(item->Gradient().Space(), unsigned(NColor::kSpaceLab));

    // Without an 'r' element the suffix is not used.
    CDataContainer plain(&memory, "");
    plain.AddItem(kRecord, 0, "", fields.data(), int32_t(fields.size()), nullptr);
    plain.AddItem(FourCC('g', 'P', 'r', 'S'), 0, "", suffix.data(), 256, nullptr);
    item->InformationAddr()->Clear();
    ASSERT_EQ(USyncNColoration::DataContainerToColorationItem(&plain, item), 0);
    EXPECT_EQ(infoName(*item), "Poppy");
}

class ContainerToInkItem : public ContainerToItem {
protected:
    qeltest::TempDir schemes;
    void SetUp() override
    {
        ContainerToItem::SetUp();
        schemes.write("press.xml", "<PrintScheme Name=\"Press A\"><InkSet>"
                                   "<Ink ID=\"1\" ShortName=\"C\" LongName=\"Cyan\" RGB=\"0,255,255\"/>"
                                   "<Ink ID=\"7\" ShortName=\"Rd\" LongName=\"Red\" RGB=\"255,0,0\"/>"
                                   "</InkSet></PrintScheme>");
        ASSERT_EQ(NInkSchemeList::LoadFolder(qeltest::Utf8Marked(schemes.path()).c_str(), 0), 0);
        coloration.InkSettingAddr()->SetAttributeForKey("Name", "Press A");
    }
    void TearDown() override
    {
        NInkSchemeList::Clear();
        ContainerToItem::TearDown();
    }
};

TEST_F(ContainerToInkItem, LevelsRecolourUnlessTheColourCameFromAColourElementAndAreClearedWhenAbsent)
{
    qelTypes::TRipInkLevels levels{};
    levels.count = 2;
    levels.ids[0] = 1;
    levels.levels[0] = 255;
    levels.ids[1] = 7;
    const float red[4] = {1, 0, 0, 0};

    CDataContainer withColour(&memory, "");
    withColour.AddItem(FourCC('f', 'R', 'G', 'B'), 0, "", red, 16, nullptr);
    withColour.AddItem(kInkLevels, 0, "", &levels, sizeof levels, nullptr);
    ASSERT_EQ(USyncNColoration::DataContainerToColorationItem(&withColour, item), 0);
    EXPECT_EQ(firstColour(*item), (std::vector<int>{255, 0, 0}));
    EXPECT_FALSE(item->InkLevelsAddr()->Empty());

    CDataContainer levelsOnly(&memory, "");
    levelsOnly.AddItem(kInkLevels, 0, "", &levels, sizeof levels, nullptr);
    ASSERT_EQ(USyncNColoration::DataContainerToColorationItem(&levelsOnly, item), 0);
    EXPECT_EQ(firstColour(*item)[0], 0); // full cyan mixed from the scheme
    EXPECT_FALSE(item->InkLevelsAddr()->Empty());

    // Levels of another size count as none: the item's levels are cleared.
    CDataContainer wrong(&memory, "");
    wrong.AddItem(kInkLevels, 0, "", &levels, sizeof levels - 1, nullptr);
    ASSERT_EQ(USyncNColoration::DataContainerToColorationItem(&wrong, item), 0);
    EXPECT_TRUE(item->InkLevelsAddr()->Empty());
}

TEST_F(LibraryRecords, ARecordReachesAnItemThroughItsContainer)
{
    makeLibrary();
    const fbl::REC_ID id = add("Poppy", 0, 0, 255);
    CDataContainer data(&memory, "");
    ASSERT_EQ(USyncNColoration::RegisterToDataContainer(table, unsigned(id), 0, nullptr, &data, nullptr), 0);
    NColorationItem item;
    ASSERT_EQ(USyncNColoration::DataContainerToColorationItem(&data, &item), 0);
    EXPECT_EQ(firstColour(item), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(infoName(item), "Poppy");
    NString value;
    EXPECT_FALSE(item.InformationAddr()->ValueForKey("Color", value, nullptr));
}

} // namespace
