/*
 * Checks the colour-library record of an item: what is kept when a stream is stored, how a single
 * field is replaced, and what description items and colorations give back. Input is built with a
 * stream writer, and the result is read either by field name or by walking the returned stream
 * with a stream reader. Text data carries its length in the first byte, so the checks keep the
 * length of a field apart from the length of its text.
 */
#include "CColoration.h"
#include "CColorationItem.h"
#include "CNewDataController.h"
#include "CStreamData.h"
#include "NDateTime.h"

#include "ColorationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using colorationtest::pascal;
using colorationtest::TCountingConverter;

struct Field {
    uint8_t type;
    std::string name;
    std::string data;
};

std::vector<char> fields(const std::vector<Field>& list)
{
    std::vector<char> stream(4096);
    CStreamData writer(static_cast<long>(stream.size()));
    for (const Field& f : list) {
        char* at = writer.WriteFieldToStream(f.type, pascal(f.name).c_str(), static_cast<unsigned>(f.data.size()),
                                             stream.data());
        std::memcpy(at, f.data.data(), f.data.size());
    }
    stream.resize(static_cast<size_t>(writer.GetMarker()));
    return stream;
}

// The fields of a stream: type, name and data.
std::vector<Field> walk(char* stream, long length)
{
    std::vector<Field> out;
    CStreamData reader(length);
    // Reading begins at the marker, so it has to be set before the first field is read. The loop
    // ends when the reader returns null.
    reader.SetMarkerAtStart();
    uint8_t type;
    unsigned char name[256];
    unsigned size;
    while (char* data = reader.ReadFieldFromStream(&type, name, &size, stream))
        out.push_back({type, std::string(reinterpret_cast<char*>(name + 1), name[0]), std::string(data, size)});
    return out;
}

// Drops the length byte and whatever lies behind the text: "\6Red 12" gives "Red 12". The cast
// keeps lengths above 127 from turning negative. The input must not be empty.
std::string text(const std::string& pascalText)
{
    return pascalText.substr(1, static_cast<unsigned char>(pascalText[0]));
}

class ColorationLibData : public ::testing::Test {
protected:
    CColorationItem make() { return CColorationItem(&heap, 1, pascal("Red").c_str(), nullptr, nullptr); }
    // An item that returns no stream gives an empty list, so the size checks in the tests fail
    // before a field is looked at.
    std::vector<Field> record(CColorationItem& item)
    {
        unsigned size = 0;
        char* io = item.GetColorLibDataAddr(&size);
        return io ? walk(io, size) : std::vector<Field>{};
    }
    CNewDataController heap;
    TCountingConverter converter;
};

TEST_F(ColorationLibData, StoringFiltersTheItemFieldsAndAddsTheSuffix)
{
    CColorationItem item = make();
    const auto itemOnly = fields({{100, "Color", std::string(4, 'c')},
                                  {110, "Gradient", std::string(1504, 'g')},
                                  {90, "Profile", "sRGB"}});
    // The call succeeds although nothing is stored: the three fields are the item's own kind, and
    // once they are filtered out no library data remains.
    ASSERT_EQ(item.SetColorLibData(itemOnly.data(), static_cast<long>(itemOnly.size())), 0);
    EXPECT_FALSE(item.HaveColorLibData());

    const auto lib = fields({{19, "Name", std::string("\6Red 12", 7)},
                             {100, "Color", std::string(3, 'c')}, // not four bytes: kept
                             {10, "Code", std::string(33, 'x')}});
    const unsigned char suffix[] = "\1B";
    ASSERT_EQ(item.SetColorLibData(lib.data(), static_cast<long>(lib.size()), suffix), 0);
    unsigned length = 0;
    unsigned char type = 0;
    const char* name = item.GetColorLibFieldDataAddr(pascal("Name").c_str(), &length, &type);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(text(std::string(name, length)), "Red 12-B");
    // The field grows by the dash and by the whole suffix including its length byte: 7 + 1 + 2 =
    // 10. The text "Red 12-B" with its length byte takes 9 of them, so it has to be read by its
    // length and not by the field's size.
    EXPECT_EQ(length, 7u + 1 + 2);
    ASSERT_NE(item.GetColorLibFieldDataAddr(pascal("Color").c_str(), &length, &type), nullptr);
    item.GetColorLibFieldDataAddr(pascal("Code").c_str(), &length, &type);
    EXPECT_EQ(type, 19) << "an old text of 33 bytes";
    EXPECT_EQ(CColorationItem::DataTypev1tov3(8, 10), 10);

    // Storing replaces the earlier record, so the suffix from the call before must not show.
    ASSERT_EQ(item.SetColorLibData(lib.data(), static_cast<long>(lib.size())), 0);
    name = item.GetColorLibFieldDataAddr(pascal("Name").c_str(), &length, &type);
    EXPECT_EQ(text(std::string(name, length)), "Red 12");

    // A long name keeps to 255 characters.
    std::string longName(1, static_cast<char>(250));
    longName += std::string(250, 'n');
    const auto big = fields({{19, "Name", longName}});
    // "\12" is octal, a length of 10. With the dash the name would have 250 + 1 + 10 = 261
    // characters; the limit of 255 leaves room for four of the ten letters, and the dash lands at
    // byte 251, behind the length byte and the 250 n's.
    const unsigned char longSuffix[] = "\12abcdefghij";
    ASSERT_EQ(item.SetColorLibData(big.data(), static_cast<long>(big.size()), longSuffix), 0);
    name = item.GetColorLibFieldDataAddr(pascal("Name").c_str(), &length, &type);
    EXPECT_EQ(static_cast<unsigned char>(name[0]), 255);
    EXPECT_EQ(std::string(name + 251, 5), "-abcd");
}

// A field is identified by name and type together. "Code" of type 8 is removed from the middle and
// written again at the end, while "Code" of type 3 matches nothing and is added after it.
TEST_F(ColorationLibData, SettingAFieldReplacesItAtTheEnd)
{
    CColorationItem item = make();
    const auto lib = fields({{19, "Name", "\1A"}, {8, "Code", "abcd"}, {3, "Flag", "f"}});
    ASSERT_EQ(item.SetColorLibData(lib.data(), static_cast<long>(lib.size())), 0);
    ASSERT_EQ(item.SetColorLibFieldData("wxyz", 4, pascal("Code").c_str(), 8), 0);
    ASSERT_EQ(item.SetColorLibFieldData("q", 1, pascal("Code").c_str(), 3), 0) << "another type is another field";
    // The record's fields in order, from the item description.
    const auto described = record(item);
    // Only a lower bound, since the description also holds the item's own fields behind those of
    // the record.
    ASSERT_GE(described.size(), 4u);
    EXPECT_EQ(described[0].name, "Name");
    EXPECT_EQ(described[1].name, "Flag");
    EXPECT_EQ(described[2].name, "Code");
    EXPECT_EQ(described[2].data, "wxyz");
    EXPECT_EQ(described[3].type, 3);
}

TEST_F(ColorationLibData, DescriptionsOfItemsAndColorations)
{
    CColorationItem item = make();
    auto described = record(item);
    ASSERT_EQ(described.size(), 4u);
    EXPECT_EQ(described[0].type, 100);
    EXPECT_EQ(described[0].name, "Color");
    EXPECT_EQ(described[1].type, 107);
    EXPECT_EQ(described[1].data.size(), 1504u);
    EXPECT_EQ(described[2].type, 90);
    EXPECT_EQ(described[2].data.size(), 64u);
    EXPECT_EQ(described[3].name, "Channel");
    EXPECT_EQ(text(described[3].data), "Red");
    item.SetChannelGradient(item.GetChannelGradient(), 3, nullptr, 0);
    described = record(item);
    // The type numbers of the colour and the gradient follow the space: 100 and 107 in space 0
    // become 103 and 110 in space 3.
    EXPECT_EQ(described[0].type, 103);
    EXPECT_EQ(described[1].type, 110);

    const NDateTime when(2024, 4, 3, 14, 5, 9);
    // The year sits in the low bits, the month starts at bit 23 and the day at bit 27. The time is
    // packed alike, with the hour lowest, the minutes from bit 20 and the seconds from bit 26.
    EXPECT_EQ(CColoration::PackDate(when), ((3 << 27) + 2024) | (4 << 23));
    EXPECT_EQ(CColoration::PackTime(when), ((5 << 20) + 14) | (9 << 26));
    CColoration coloration(&heap, nullptr, 0, "sRGB", nullptr);
    coloration.SetName(pascal("Autumn").c_str());
    unsigned size = 0;
    char* io = coloration.GetColorLibDataAddr(&size);
    ASSERT_NE(io, nullptr);
    const auto own = walk(io, size);
    ASSERT_EQ(own.size(), 4u);
    EXPECT_EQ(own[0].name, "__ColorationName");
    EXPECT_EQ(text(own[0].data), "Autumn");
    EXPECT_EQ(own[1].data.size(), 256u);
    EXPECT_EQ(own[2].type, 16);
    EXPECT_EQ(own[3].name, "__Time");
    EXPECT_EQ(own[3].data.size(), 8u);
}

} // namespace
