/*
 * Checks how coloration items are made from a channel map and later matched to a changed one, and
 * how channels are looked up by name. FillColorationFromMap creates the items,
 * UpdateColorationFromMap adapts them to new channels, and Items turns the result into pairs that
 * can be compared. Names are passed as a length byte followed by the letters, which P builds and U
 * hands over as a pointer.
 */
#include "CColorationEXT.h"
#include "CColorationItemEXT.h"
#include "CNewDataController.h"
#include "UColoration.h"
#include "UColorationEXT.h"

#include "ChannelListOf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {



std::string P(const std::string& s)
{
    return std::string(1, char(s.size())) + s;
}

// The pointer leads into the string and is valid only while the string lives. A temporary as in
// U(P("Spot")) lasts until the end of the full call expression, which is enough for these tests.
const unsigned char* U(const std::string& p)
{
    return reinterpret_cast<const unsigned char*>(p.data());
}

// The items as (channel number, name).
std::vector<std::pair<int, std::string>> Items(CColorationEXT& c)
{
    std::vector<std::pair<int, std::string>> out;
    for (int i = 0; i < c.CountItems(); ++i) {
        unsigned char name[256] = {};
        c.ItemAt(i)->GetChannelName(name);
        out.emplace_back(c.ItemAt(i)->GetChannelNo(), std::string(reinterpret_cast<char*>(name + 1), name[0]));
    }
    return out;
}

class ColorationFromMap : public ::testing::Test {
protected:
    CNewDataController memory;
    CColorationEXT ext{&memory, nullptr, 0, "", nullptr, nullptr};
    const std::string paper = P("Paper");
};

TEST_F(ColorationFromMap, ItemsForTheCompositeAndAlphaSets)
{
    const auto channels = ChannelListOf({"Red", "Green", "Blue", "Alpha 1", "Alpha 2", "Alpha 3"});
    struct Case {
        const char* what;
        bool composite;
        uint64_t compositeSet, alphaSet;
        std::vector<std::pair<int, std::string>> items;
    };
    // The background comes first, with number -2. Alpha numbers start after the three composite
    // channels even when those are not items, so alpha bit 0 is channel 3. The set 0x5 also gives
    // the unset position between its two bits, and bit 32 gives nothing.
    const Case cases[] = {
        {"composite channels as items", true, 0x7, 0x1,
         {{-2, "Paper"}, {0, "Red"}, {1, "Green"}, {2, "Blue"}, {3, "Alpha 1"}}},
        {"composite channels not items", false, 0x7, 0x1, {{-2, "Paper"}, {3, "Alpha 1"}}},
        {"every index up to the highest bit", false, 0x7, 0x5,
         {{-2, "Paper"}, {3, "Alpha 1"}, {4, "Alpha 2"}, {5, "Alpha 3"}}},
        {"only the lower 32 bits", false, 0, 0x100000000ull, {{-2, "Paper"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without items, so that the comparison sees only what this one call
        // made.
        ext.DisposeAllItems();
        ASSERT_EQ(UColorationEXT::FillColorationFromMap(&ext, c.composite, ChannelMapOf(3, c.compositeSet, c.alphaSet),
                                                        channels, U(paper)),
                  0);
        EXPECT_EQ(Items(ext), c.items);
    }
    // A position past the channel list.
    ext.DisposeAllItems();
    // The set 0xF asks for channels 3 to 6, but the six names end at 5, so the call is refused
    // with -50.
    EXPECT_EQ(UColorationEXT::FillColorationFromMap(&ext, false, ChannelMapOf(3, 0x7, 0xF), channels, U(paper)), -50);
}

TEST_F(ColorationFromMap, UpdatingKeepsItemsByNameThenByNumber)
{
    ASSERT_EQ(UColorationEXT::FillColorationFromMap(&ext, false, ChannelMapOf(3, 0x7, 0x3),
                                                    ChannelListOf({"R", "G", "B", "Gold", "Silver"}), U(paper)),
              0);
    // Gold moved, Silver gone, two new channels after the kept items.
    const auto now = ChannelListOf({"R", "G", "B", "Copper", "Gold", "Bronze"});
    // Gold is found by name and keeps its place with the new number 4. Silver had number 4, but
    // that channel is now Gold, so its item goes; Copper and Bronze are appended in channel order.
    ASSERT_EQ(UColorationEXT::UpdateColorationFromMap(&ext, false, ChannelMapOf(3, 0x7, 0x7), now, U(paper)), 0);
    EXPECT_EQ(Items(ext), (std::vector<std::pair<int, std::string>>{
                              {-2, "Paper"}, {4, "Gold"}, {3, "Copper"}, {5, "Bronze"}}));
    // An item whose channel was renamed keeps its place by number; items whose channels went are removed.
    ASSERT_EQ(UColorationEXT::UpdateColorationFromMap(&ext, false, ChannelMapOf(3, 0x7, 0x1), ChannelListOf({"R", "G", "B", "Gilt"}),
                                                      U(paper)),
              0);
    EXPECT_EQ(Items(ext), (std::vector<std::pair<int, std::string>>{{-2, "Paper"}, {3, "Gilt"}}));
}

TEST(ChannelList, NamesAreFoundByTheirLengthPrefixedForm)
{
    const auto channels = ChannelListOf({"Cyan", "Spot", "Spot"});
    // Two channels are called "Spot", and the first one, index 1, is returned. The whole name has
    // to match, so "Spo" finds nothing.
    EXPECT_EQ(UColoration::GetChannelNoFromChannelInfo(U(P("Spot")), channels), 1);
    EXPECT_EQ(UColoration::GetChannelNoFromChannelInfo(U(P("Spo")), channels), -1);
    EXPECT_EQ(UColoration::GetChannelNoFromChannelInfo(U(P("")), channels), -1);
    EXPECT_EQ(UColoration::CountSetIndices(0), 0);
    // The result is the position of the highest set bit plus one, not the number of set bits: 0x5
    // gives 3. Bits above the lower 32 do not count, so forty set bits give 32.
    EXPECT_EQ(UColoration::CountSetIndices(0x5), 3);
    EXPECT_EQ(UColoration::CountSetIndices(0xFFFFFFFFFFull), 32);
}

} // namespace
