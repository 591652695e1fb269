/*
 * Fills, updates and synchronises colorations from a channel map and a channel list, and checks
 * the items that come out. A test takes a coloration from the fixture's collection, runs a
 * UColoration function on it and reads the result back through Items as plain values. Item 0 is
 * the paper, with channel number -2, and the channels' items follow it. Further checks cover the
 * paper colour of each space and the clearing of profile names.
 */
#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "CStProfileList.h"
#include "UColoration.h"

#include "ChannelListOf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {


struct TItem {
    int channel;
    std::string name;
    std::vector<int> colour;
    bool operator==(const TItem&) const = default;
};

// Copies the items into plain values so that a whole coloration compares in one expectation. It
// also expects method 1 of each item, so a fill that gave another method fails in the tests that
// call it.
std::vector<TItem> Items(CColoration& c)
{
    std::vector<TItem> out;
    for (int i = 0; i < c.CountItems(); ++i) {
        CColorationItem* item = c.ItemAt(i);
        unsigned char name[256] = {};
        item->GetChannelName(name);
        unsigned char colour[4] = {};
        item->GetChannelColor(colour);
        out.push_back({item->GetChannelNo(), std::string(reinterpret_cast<char*>(name + 1), name[0]),
                       std::vector<int>(colour, colour + 4)});
        EXPECT_EQ(item->GetChannelMethod(), 1);
    }
    return out;
}

// The collection is built with the address of memory, so memory is declared before it and
// destroyed after it; first points into paper's characters and needs paper declared above it in
// the same way.
class ColorationFill : public ::testing::Test {
protected:
    CStConvertColor converter;
    CNewDataController memory;
    CColorations colorations{&memory, nullptr};
    const std::string paper = std::string("\x05") + "Paper";
    const unsigned char* first = reinterpret_cast<const unsigned char*>(paper.data());
};

TEST_F(ColorationFill, AnRGBMapOnACompositeColoration)
{
    // Set before NewItem, because the new coloration takes the setting over, as the assertion
    // below checks.
    colorations.SetUseCompositeChannels(1);
    CColoration* c = colorations.NewItem(0, "");
    ASSERT_TRUE(c->UseCompositeChannels());
    auto channels = ChannelListOf({"Red", "Green", "Blue", "Gold"});
    channels[3].hasOptions = 1;
    channels[3].colorSpace = 0;
    channels[3].color[0] = 230;
    channels[3].color[1] = 180;
    channels[3].color[2] = 20;
    ASSERT_EQ(UColoration::FillColorationFromMap(c, ChannelMapOf(3, 0x7, 0x1), channels, first), 0);
    // Red, Green and Blue get white with the component of their own index set to 0; Gold lies past
    // the composite bits 0x7 and shows the colour from its own options.
    EXPECT_EQ(Items(*c), (std::vector<TItem>{{-2, "Paper", {255, 255, 255, 0}},
                                             {0, "Red", {0, 255, 255, 0}},
                                             {1, "Green", {255, 0, 255, 0}},
                                             {2, "Blue", {255, 255, 0, 0}},
                                             {3, "Gold", {230, 180, 20, 0}}}));
}

TEST_F(ColorationFill, WithoutCompositeItemsTheAlphaChannelsFollowTheModesChannels)
{
    CColoration* c = colorations.NewItem(0, "");
    ASSERT_FALSE(c->UseCompositeChannels());
    ASSERT_EQ(UColoration::FillColorationFromMap(c, ChannelMapOf(3, 0x7, 0x1), ChannelListOf({"R", "G", "B", "Spot"}), first), 0);
    const auto items = Items(*c);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].channel, 3);
    EXPECT_EQ(items[1].name, "Spot");
    // Extra bits 0x3 ask for two channels after the three of the mode, five in all, but the list
    // has four names: -50.
    CColoration* short_ = colorations.NewItem(0, "");
    EXPECT_EQ(UColoration::FillColorationFromMap(short_, ChannelMapOf(3, 0x7, 0x3), ChannelListOf({"R", "G", "B", "Spot"}), first),
              -50);
}

TEST(ColorationPaper, ThePaperOfEachSpace)
{
    // Indexed by space number. Space 2 has 255 in all four bytes, since 255 means no ink there,
    // and space 3 has its second and third bytes at the midpoint 128.
    const std::vector<std::vector<int>> papers = {{255, 255, 255, 0}, {0, 0, 255, 0},   {255, 255, 255, 255},
                                                  {255, 128, 128, 0}, {255, 0, 0, 0},   {0, 0, 255, 0},
                                                  {0, 0, 0, 0},       {0, 0, 255, 0}};
    for (int16_t space = 0; space < 8; ++space) {
        uint8_t colour[4];
        UColoration::PaperColor(space, colour);
        EXPECT_EQ(std::vector<int>(colour, colour + 4), papers[size_t(space)]) << space;
    }
}

} // namespace

namespace {

TEST_F(ColorationFill, UpdatingKeepsItemsByNameThenByNumber)
{
    CColoration* c = colorations.NewItem(0, "");
    ASSERT_EQ(UColoration::FillColorationFromMap(c, ChannelMapOf(3, 0x7, 0x7), ChannelListOf({"R", "G", "B", "Gold", "Silver", "Tin"}),
                                                 first),
              0);
    c->ItemAt(1)->SetOpacity(40); // Gold's own setting
    // Gold moved to 4; Silver's channel is gone; Tin's channel (5) was renamed Zinc,
    // so Tin keeps its place as Zinc; Copper (3) is new.
    const auto now = ChannelListOf({"R", "G", "B", "Copper", "Gold", "Zinc"});
    ASSERT_EQ(UColoration::UpdateColorationFromMap(c, ChannelMapOf(3, 0x7, 0x7), now, first, 0, ""), 0);
    std::vector<std::pair<int, std::string>> got;
    for (const TItem& item : Items(*c))
        got.emplace_back(item.channel, item.name);
    // Names are matched first, so Gold moves from 3 to 4; by number alone it would have become
    // Copper. Silver's old number 4 now belongs to Gold, so Silver goes. Tin's 5 is unclaimed, so
    // it takes the name Zinc. The new Copper goes to the end, not in channel order.
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{-2, "Paper"}, {4, "Gold"}, {5, "Zinc"}, {3, "Copper"}}));
    EXPECT_EQ(c->ItemAt(1)->GetOpacity(), 40);
}

} // namespace

namespace {

TEST_F(ColorationFill, SynchronisingRenumbersByNameAndAddsWhatIsMissing)
{
    CColoration* c = colorations.NewItem(0, "");
    ASSERT_EQ(UColoration::FillColorationFromMap(c, ChannelMapOf(3, 0x7, 0x3), ChannelListOf({"R", "G", "B", "Gold", "Silver"}),
                                                 first),
              0);
    auto now = ChannelListOf({"Green", "Silver", "Red", "Blue", "Mint"});
    now[4].hasOptions = 1;
    now[4].colorSpace = 0;
    now[4].color[1] = 200;
    // Unlike the update above, this keeps no item by its number: Gold had 3, which is now Blue,
    // and is dropped. Channels without an item are appended in channel order, here 0, 2, 3 and 4.
    ASSERT_EQ(UColoration::SyncronizeColorationFromMap(c, ChannelMapOf(3, 0x7, 0x3), now), 0);
    std::vector<TItem> items = Items(*c);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].channel, -2);
    EXPECT_EQ(items[1].name, "Silver"); // Gold went; Silver is channel 1 now
    EXPECT_EQ(items[1].channel, 1);
    // Green (0), Red (2), Blue (3) are colour channels of the mode: coloured by their index.
    EXPECT_EQ(items[2], (TItem{0, "Green", {0, 255, 255, 0}}));
    EXPECT_EQ(items[3], (TItem{2, "Red", {255, 255, 0, 0}}));
    EXPECT_EQ(items[4].channel, 3);
    // Past the mode's three components nothing is cleared: white.
    EXPECT_EQ(items[4].colour, (std::vector<int>{255, 255, 255, 0}));
    EXPECT_EQ(items[5], (TItem{4, "Mint", {0, 200, 0, 0}}));
}

} // namespace

namespace {

TEST_F(ColorationFill, ProfilesTheListLacksAreCleared)
{
    CStProfileList profiles;
    CColoration* c = colorations.NewItem(0, "@sRGB");
    ASSERT_EQ(UColoration::FillColorationFromMap(c, ChannelMapOf(3, 0x7, 0x1), ChannelListOf({"R", "G", "B", "Gold"}), first), 0);
    EXPECT_TRUE(UColoration::SyncColorationProfiles(c));
    c->SetProofingProfileName("No Such Proofing Profile");
    c->ItemAt(1)->SetChannelColorProfile(0, "No Such Channel Profile");
    // The result is false when a name had to be cleared; the call at the end returns true again
    // because the unknown names are gone by then.
    EXPECT_FALSE(UColoration::SyncColorationProfiles(c));
    char name[65] = {};
    c->GetProofingProfileName(name, 64);
    EXPECT_STREQ(name, "");
    c->ItemAt(1)->GetChannelColorProfile(name, 64);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(c->ItemAt(1)->GetChannelColorSpace(), 0);
    c->GetColorProfileName(name, 64);
    EXPECT_STREQ(name, "@sRGB");
    EXPECT_TRUE(UColoration::SyncColorationProfiles(c));
}

} // namespace
