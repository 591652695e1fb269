/*
 * Checks how a coloration is written to and read from flat memory blocks in format versions 20 to
 * 61. A small builder assembles old blocks byte by byte, and the tests read them into colorations
 * that already have items, because reading fills existing items and adds none. One test writes a
 * block with the class itself and reads it back. The others cover blocks with too many items, the
 * headerless version 20, and damaged or shortened blocks, which must be refused with an error
 * code.
 */
#include "CColoration.h"
#include "CColorationItem.h"
#include "CDataContainer.h"
#include "CNewDataController.h"

#include "ColorationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using colorationtest::Bytes;
using colorationtest::pascal;
using colorationtest::TCountingConverter;

constexpr int16_t kBad = -36;

// Writes blocks the way older documents hold them, field by field.
class Block {
public:
    // Numbers are stored high byte first whatever the machine's own order: 300 becomes 1, 44.
    Block& i16(int value)
    {
        bytes.push_back(static_cast<char>(value >> 8));
        bytes.push_back(static_cast<char>(value));
        return *this;
    }
    Block& i32(int32_t value)
    {
        // Shifts by 24, 16, 8 and 0 put the high byte first. The cast to unsigned keeps this well
        // defined for negative values, so -1 becomes four 0xFF bytes.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(static_cast<uint32_t>(value) >> (24 - 8 * i)));
        return *this;
    }
    Block& raw(const void* data, size_t size)
    {
        const char* p = static_cast<const char*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    Block& zeros(size_t size)
    {
        bytes.resize(bytes.size() + size);
        return *this;
    }
    Block& name(const std::string& text)
    {
        auto p = pascal(text);
        // The field is a length byte and 32 characters, padded with zeros. A longer text would be
        // cut while its length byte kept the old value, so keep names within 32 characters.
        p.resize(33);
        return raw(p.data(), 33);
    }
    // An item block of the version with one RGB colour at full ink.
    Block& item(int version, int number, const std::string& text, Bytes rgb, int opacity, int method)
    {
        // The layout grows with the version: a number from 40, a flag byte and a 32-bit field from
        // 30, a library length and 20 more bytes from 50. One item takes 41 bytes in version 20,
        // 1572 in 60 and 1574 in 61.
        if (version >= 40)
            i16(number);
        name(text);
        if (version < 50) {
            raw(rgb.data(), 4);
        } else if (version < 52) {
            raw(rgb.data(), 4).zeros(1020);
        } else {
            qelTypes::TGradientType8 g = {};
            // Only the two ends of the gradient are filled, the given colour at entry 0 and white
            // at entry 255, and both are flagged in stops.
            std::memcpy(g.colors[0], rgb.data(), 4);
            std::memset(g.colors[255], 255, 3);
            g.stops[0] = g.stops[255] = 0xFF;
            raw(&g, sizeof g);
            if (version == 61)
                i16(0);
        }
        i16(opacity).i16(method);
        if (version >= 30)
            raw("\1", 1).i32(0);
        if (version >= 50)
            i32(0).zeros(20);
        return *this;
    }
    // 33 + 4 + 2 = 39 bytes. The middle field is the length of a curve that would stand before the
    // count, and it is 0 here, so items start at offset 39.
    Block& header(const std::string& text, int count) { return name(text).i32(0).i16(count); }
    std::vector<char> bytes;
};

Bytes stopColour(CColorationItem* item, int index)
{
    const auto* g = item->GetChannelGradient();
    return {g->colors[index][0], g->colors[index][1], g->colors[index][2], g->colors[index][3]};
}

class ColorationPtr : public ::testing::Test {
protected:
    // Gives the items a colour and numbers that the blocks do not use, so a value that was not
    // read shows up.
    void fill(CColoration& c, int count)
    {
        for (int i = 0; i < count; ++i) {
            CColorationItem* it = c.NewItem(nullptr);
            it->SetChannelNo(static_cast<int16_t>(i));
            const unsigned char colour[4] = {9, 9, 9, 0};
            it->SetChannelColor(colour, 0, nullptr, 0);
        }
    }
    std::vector<char> iData(int32_t value)
    {
        CDataContainer container(&heap, "");
        container.AddItem(qelfolders::FourCC('t', 'e', 's', 't'), 1, "v", &value, 4, nullptr);
        std::vector<char> out(container.GetStreamSize());
        container.SaveToStream(out.data());
        return out;
    }
    CNewDataController heap;
    TCountingConverter converter;
};

TEST_F(ColorationPtr, Version60RoundTripsThroughTheRGBView)
{
    CColoration a(&heap, nullptr, 0, "sRGB", nullptr);
    a.SetName(pascal("Spring").c_str());
    const unsigned char colours[3][4] = {{200, 10, 10, 0}, {10, 200, 10, 0}, {0, 0, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        CColorationItem* it = a.NewItem(nullptr);
        it->SetChannelColor(colours[i], 0, nullptr, 0);
        // The third item becomes the composite channel, whose name is not written even though it
        // is set on the next line.
        it->SetChannelNo(i == 2 ? CColorationItem::kCompositeChannel : static_cast<int16_t>(i + 1));
        it->SetChannelName(pascal("Ink").c_str());
        it->SetChannelMethod(static_cast<int16_t>(2 + i));
        it->GetColorColorationRGB(nullptr, 0, -1, -1);
    }
    std::vector<char> block(a.GetPtrSize());
    int16_t version = 0;
    ASSERT_EQ(a.GetAsPtr(block.data(), &version), 0);
    EXPECT_EQ(version, 60);
    EXPECT_EQ(a.GetStreamVersion(), 60);
    EXPECT_EQ(a.ItemAt(0)->GetPtrSizeV60(), 1572);
    EXPECT_EQ(CColoration::CountItemsFromPtr(block.data(), static_cast<long>(block.size()), 60), 3);
    // The composite channel's name field is all zeros.
    const size_t composite = 39 + 2 * 1572 + 2;
    EXPECT_EQ(std::string(&block[composite], 33), std::string(33, '\0'));
    EXPECT_EQ(block[39 + 2], 3) << "a named channel keeps its name";

    CColoration b(&heap, nullptr, 0, "sRGB", nullptr);
    fill(b, 3);
    // Item 1 starts in colour space 2, so the check for space 0 below proves that reading sets the
    // space as well as the colours.
    b.ItemAt(1)->SetChannelGradient(b.ItemAt(1)->GetChannelGradient(), 2, nullptr, 0);
    ASSERT_EQ(b.SetFromPtr(block.data(), static_cast<long>(block.size()), 60), 0);
    for (int i = 0; i < 3; ++i) {
        CColorationItem* it = b.ItemAt(i);
        EXPECT_EQ(it->GetChannelColorSpace(), 0) << i;
        EXPECT_EQ(stopColour(it, 0), stopColour(a.ItemAt(i), 0)) << i;
        EXPECT_EQ(it->GetChannelMethod(), 2 + i);
    }
    EXPECT_EQ(b.ItemAt(2)->GetChannelNo(), CColorationItem::kCompositeChannel);
    unsigned char name[33];
    b.GetName(name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Spring");
}

TEST_F(ColorationPtr, BlocksForMoreItemsThanExistAreSteppedOverOrLeft)
{
    const Bytes rgb[5] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}, {5, 0, 0, 0}};
    const auto data = iData(42);
    for (int version : {61, 50}) {
        Block b;
        b.header("Five", 5);
        for (int i = 0; i < 5; ++i)
            b.item(version, 10 + i, "Ink", rgb[i], 200, 3);
        auto comments = pascal("from the block");
        comments.resize(256);
        // Comments and data follow the last item, at 39 + 5 * 1574 = 7909 in version 61. The
        // reader finds them only if it steps over the two blocks that have no item to fill.
        b.raw(comments.data(), 256).i32(static_cast<int32_t>(data.size())).raw(data.data(), data.size());
        CColoration c(&heap, nullptr, 0, "sRGB", nullptr);
        fill(c, 3);
        ASSERT_EQ(c.SetFromPtr(b.bytes.data(), static_cast<long>(b.bytes.size()), static_cast<int16_t>(version)), 0);
        EXPECT_EQ(c.CountItems(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(stopColour(c.ItemAt(i), 0)[0], rgb[i][0]) << version;
            EXPECT_EQ(c.ItemAt(i)->GetChannelNo(), 10 + i) << version;
            EXPECT_EQ(c.ItemAt(i)->GetOpacity(), 200);
        }
        unsigned char read[256];
        c.GetComments(read);
        int32_t value = 0;
        int32_t size = 4;
        const int16_t found = c.GetIDataContainer()->GetItemIndexed(qelfolders::FourCC('t', 'e', 's', 't'), 1, 1,
                                                                  &value, &size);
        if (version == 61) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(read + 1), read[0]), "from the block");
            EXPECT_EQ(found, 0);
            EXPECT_EQ(value, 42);
        } else {
            EXPECT_EQ(read[0], 0) << "version 50 has no comments";
        }
    }
}

TEST_F(ColorationPtr, Version20SkipsTheFirstItem)
{
    Block b;
    // Version 20 has neither header nor count, so the count comes from the size: 82 / 41 = 2. The
    // blocks go to items 1 and 2, and item 0 stays as it was.
    b.item(20, 0, "One", {50, 0, 0, 0}, 100, 1).item(20, 0, "Two", {60, 0, 0, 0}, 120, 2);
    ASSERT_EQ(b.bytes.size(), 82u);
    EXPECT_EQ(CColoration::CountItemsFromPtr(b.bytes.data(), 82, 20), 2);
    CColoration c(&heap, nullptr, 0, "sRGB", nullptr);
    fill(c, 3);
    const Bytes first = stopColour(c.ItemAt(0), 0);
    ASSERT_EQ(c.SetFromPtr(b.bytes.data(), 82, 20), 0);
    EXPECT_EQ(stopColour(c.ItemAt(0), 0), first);
    EXPECT_EQ(c.ItemAt(0)->GetChannelNo(), 0);
    EXPECT_EQ(stopColour(c.ItemAt(1), 0)[0], 50);
    EXPECT_EQ(stopColour(c.ItemAt(2), 0)[0], 60);
    EXPECT_EQ(c.ItemAt(1)->GetChannelMethod(), 2) << "counted from 0 then";
    EXPECT_EQ(c.ItemAt(2)->GetChannelMethod(), 3);
    // Blocks before version 40 hold no channel number, so the 1 set by fill() is replaced by -1.
    EXPECT_EQ(c.ItemAt(1)->GetChannelNo(), -1);
}

TEST_F(ColorationPtr, CountsAndShortBlocks)
{
    Block counted;
    // The name takes 33 bytes, the length 4 and the curve 10, which puts the count at offset 47.
    counted.name("Curve").i32(10).zeros(10).i16(7);
    EXPECT_EQ(CColoration::CountItemsFromPtr(counted.bytes.data(), static_cast<long>(counted.bytes.size()), 60), 7);
    EXPECT_EQ(counted.bytes[47] * 256 + counted.bytes[48], 7) << "the count at offset 47";
    EXPECT_EQ(CColoration::CountItemsFromPtr(counted.bytes.data(), 40, 60), 0) << "cut before the count";
    EXPECT_EQ(CColoration::CountItemsFromPtr(counted.bytes.data(), 48, 70), 0);

    Block b;
    b.header("Two", 2).item(61, 1, "A", {1, 2, 3, 0}, 255, 3).item(61, 2, "B", {1, 2, 3, 0}, 255, 3);
    b.zeros(256).i32(0);
    const long whole = static_cast<long>(b.bytes.size());
    struct Case {
        const char* what;
        long size;
    };
    // Each size ends inside a different part of the 3447-byte block: the header, either item, the
    // comments (10 of 256 bytes left), and the data length (2 of 4 bytes left).
    const Case cases[] = {{"no header", 20},        {"cut in the first item", 100},
                          {"cut in the second item", 39 + 1574 + 40}, {"no comments", 39 + 2 * 1574 + 10},
                          {"no IData length", whole - 2}};
    for (const Case& c : cases) {
        CColoration target(&heap, nullptr, 0, "sRGB", nullptr);
        fill(target, 2);
        EXPECT_EQ(target.SetFromPtr(b.bytes.data(), c.size, 61), kBad) << c.what;
    }
    // A curve length past the block, and a negative one.
    for (int32_t length : {5000, -1}) {
        Block bad;
        // A length of -1 would move the count back to offset 36, inside the length field itself,
        // so a check against the end of the block alone would miss it.
        bad.name("X").i32(length).i16(0);
        CColoration target(&heap, nullptr, 0, "sRGB", nullptr);
        EXPECT_EQ(target.SetFromPtr(bad.bytes.data(), static_cast<long>(bad.bytes.size()), 60), kBad) << length;
    }
    // An item block whose library length passes its end changes nothing.
    Block item;
    item.item(60, 4, "Lib", {7, 7, 7, 0}, 255, 3);
    // The library length is the 32-bit field before the last 20 bytes. Its high byte comes first,
    // so 0x7F here makes the length 2130706432.
    item.bytes[item.bytes.size() - 24] = 0x7F;
    CColorationItem target(&heap, 1, pascal("Keep").c_str(), nullptr, nullptr);
    // Copied before the call, so the comparison also catches a read that set some fields before it
    // reached the bad length.
    CColorationItem before(target, nullptr);
    EXPECT_EQ(target.SetFromPtr(item.bytes.data(), static_cast<long>(item.bytes.size()), 60), kBad);
    EXPECT_TRUE(target == before);
}

} // namespace
