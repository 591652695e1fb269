/*
 * Checks how halftone settings and their channel items are written to byte streams and read back.
 * Save turns settings into bytes that tests compare whole or at fixed offsets, and Stream builds a
 * header by hand for chosen resolutions and versions. A stream has a 28-byte header, then 1024
 * bytes per item, then 1000 more bytes.
 */
#include "CHalftoneStoc.h"
#include "CNewDataController.h"
#include "CSerializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<char>;

Bytes Save(CHalftoneStoc& settings)
{
    // The filler is not zero, so a byte that SaveToStream fails to write shows up in the
    // comparisons.
    Bytes bytes(settings.GetStreamSize(), '\x55');
    EXPECT_EQ(settings.SaveToStream(bytes.data()), 0);
    return bytes;
}

// A settings stream made at the given resolutions.
Bytes Stream(double in, double out, int32_t version = 0x00010000)
{
    Bytes bytes(1028, 0);
    char* at = bytes.data();
    CSerializer s(&at);
    // 4 + 4 + 8 + 8 + 4 = 28 bytes: version, path depth 16, both resolutions and the item count.
    // The count's lowest byte is therefore at offset 27, which later tests patch.
    s << version << int32_t(16) << in << out << int32_t(0);
    return bytes;
}

class HalftoneStoc : public ::testing::Test {
protected:
    CNewDataController memory;
    CHalftoneStoc settings{&memory, 300.0, nullptr};
};

TEST_F(HalftoneStoc, EmptyStreamAndDefaults)
{
    EXPECT_EQ(settings.GetStreamSize(), 1028u);
    EXPECT_EQ(settings.GetPathDepth(), 8);
    EXPECT_EQ(settings.GetInResolution(), 300.0);
    EXPECT_EQ(settings.GetOutResolution(), 300.0);
    CHalftoneStocItem* item = settings.NewItem(nullptr);
    EXPECT_EQ(item->GetChannelNo(), 0);
    EXPECT_EQ(item->GetPatternShape(), 1);
    EXPECT_EQ(item->GetPatternVSize(), 6);
    EXPECT_EQ(item->GetPatternHSize(), 6);
    // One item adds 1024 bytes to the 1028 of empty settings.
    EXPECT_EQ(settings.GetStreamSize(), 2052u);
}

TEST_F(HalftoneStoc, ItemWritesHorizontalBeforeVertical)
{
    const unsigned char name[] = "\x07Magenta";
    CHalftoneStocItem model(3, name, nullptr);
    // Point takes the vertical size first, so this is 4 high and 8 wide. The stream has the 8 at
    // offset 44 and the 4 at 46.
    model.SetPatternSize(Point{4, 8});
    model.SetPatternShape(2);
    settings.NewItem(&model);
    const Bytes b = Save(settings);
    const size_t item = 28;
    EXPECT_EQ(b[item + 3], 0); // version low bytes
    EXPECT_EQ(b[item + 1], 1);
    EXPECT_EQ(b[item + 7], 3);
    EXPECT_EQ(b[item + 8], 7);
    EXPECT_EQ(std::memcmp(&b[item + 9], "Magenta", 7), 0);
    EXPECT_EQ(b[item + 42], 2);
    EXPECT_EQ(b[item + 44], 8);
    EXPECT_EQ(b[item + 46], 4);
    // The unused rest must be written as zeros, since Save filled the buffer with another value.
    for (size_t i = item + 47; i < b.size(); ++i)
        ASSERT_EQ(b[i], 0) << i;
}

TEST_F(HalftoneStoc, OutputResolutionFollowsTheInputResolution)
{
    struct Case {
        double storedIn, storedOut, loadedOut;
    } cases[] = {{150, 600, 1200}, {300, 200, 300}, {300, 600, 600}, {600, 1200, 600}, {0, 900, 900}};
    for (const Case& c : cases) {
        CHalftoneStoc target(&memory, 300.0, nullptr);
        const Bytes b = Stream(c.storedIn, c.storedOut);
        ASSERT_EQ(target.LoadFromStream(b.data(), long(b.size())), 0);
        EXPECT_EQ(target.GetOutResolution(), c.loadedOut) << c.storedIn << " " << c.storedOut;
        EXPECT_EQ(target.GetInResolution(), 300.0);
        EXPECT_EQ(target.GetPathDepth(), 16);
    }
}

TEST_F(HalftoneStoc, RoundTripAndLookups)
{
    const unsigned char a[] = "\x01" "A";
    CHalftoneStocItem one(1, a, nullptr), two(5, a, nullptr);
    one.SetPatternSize(Point{3, 9});
    two.SetPatternSize(Point{7, 2});
    settings.NewItem(&one);
    settings.NewItem(&two);
    Point largest{};
    // Height and width are taken separately: 7 comes from the second item and 9 from the first.
    settings.GetPatternMaxSize(&largest);
    EXPECT_EQ(largest.v, 7);
    EXPECT_EQ(largest.h, 9);
    EXPECT_EQ(settings.GetHalftoneStocItemFromChannelNo(5)->GetPatternVSize(), 7);
    EXPECT_EQ(settings.GetHalftoneStocItemFromChannelNo(4), nullptr);

    const Bytes b = Save(settings);
    CHalftoneStoc loaded(&memory, 300.0, nullptr);
    // This item has to be replaced by the load; if it stayed, the saved bytes would differ.
    loaded.NewItem(nullptr);
    ASSERT_EQ(loaded.LoadFromStream(b.data(), long(b.size())), 0);
    EXPECT_EQ(Save(loaded), b);
    CHalftoneStoc copy(loaded, nullptr);
    EXPECT_EQ(Save(copy), b);
}

TEST_F(HalftoneStoc, RefusedStreamsLeaveTheSettings)
{
    settings.NewItem(nullptr)->SetChannelNo(9);
    const Bytes before = Save(settings);
    Bytes other = Stream(150, 600, 0x00020000);
    // An unknown version returns 0 like a success, so only the unchanged settings show that it was
    // refused.
    EXPECT_EQ(settings.LoadFromStream(other.data(), long(other.size())), 0);
    EXPECT_EQ(Save(settings), before);

    Bytes counted = Stream(150, 600);
    counted[27] = 2; // two items announced, none there
    EXPECT_EQ(settings.LoadFromStream(counted.data(), long(counted.size())), -1);
    Bytes cut = before;
    // 20 bytes end inside the 28-byte header.
    EXPECT_EQ(settings.LoadFromStream(cut.data(), 20), -1);
    EXPECT_EQ(Save(settings), before);
}

TEST_F(HalftoneStoc, ItemNameIsCutTo32Characters)
{
    unsigned char name[41];
    name[0] = 40;
    std::memset(name + 1, 'n', 40);
    CHalftoneStocItem item(0, name, nullptr);
    unsigned char out[41] = {};
    item.GetChannelName(out);
    EXPECT_EQ(out[0], 32);

    // A stored length byte past the 33-byte field reads what the field holds.
    Bytes stream = Stream(300, 300);
    stream[27] = 1;
    Bytes stored(1024, 0);
    stored[1] = 1;
    // The item's name field is bytes 8 to 40, the length and 32 characters. A length of 255 would
    // reach far beyond it and must be cut to 32.
    stored[8] = char(255);
    std::memset(&stored[9], 'z', 32);
    stream.insert(stream.begin() + 28, stored.begin(), stored.end());
    ASSERT_EQ(settings.LoadFromStream(stream.data(), long(stream.size())), 0);
    settings.ItemAt(0)->GetChannelName(out);
    EXPECT_EQ(out[0], 32);
    EXPECT_EQ(out[32], 'z');
}

} // namespace
