// The trapping settings kept in step with the document's channels: made for
// the channels of a map, and kept through renamed, reordered, added and
// removed channels.
#include "CNewDataController.h"
#include "CTrapping.h"
#include "UTrapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Makes trapping settings from a list of channel names and a channel map, changes the list and
// checks what the settings became. Channels and Map build the two inputs, and Describe turns all
// items and elements into one string, so a single comparison covers names, numbers and order. The
// update tests run in a fixed order: fill, set the user's values on one element, update with new
// names, then look those values up under the names they should now have.
std::vector<TChannelInfo> Channels(std::initializer_list<const char*> names)
{
    std::vector<TChannelInfo> out;
    for (const char* name : names) {
        // Zeroed first, and strncpy stops one short of the array, so the name ends in a zero byte
        // however long it is.
        TChannelInfo info{};
        std::strncpy(info.name, name, sizeof info.name - 1);
        out.push_back(info);
    }
    return out;
}

qelTypes::TChannelMap Map(int16_t mode, int alphas)
{
    qelTypes::TChannelMap map{};
    map.mode = mode;
    // Sets one bit per channel from the lowest up: 3 gives binary 111, which is 7. The count must
    // stay below 64, the width of the shifted value.
    map.extra = (uint64_t(1) << alphas) - 1;
    return map;
}

// "name:no[elements name:no ...]" of every item, for comparing whole lists.
std::string Describe(CTrapping& t)
{
    std::string out;
    for (int i = 0; i < t.CountItems(); ++i) {
        CTrappingItem* item = t.ItemAt(i);
        out += std::string(item->ChannelName().CStr()) + ":" + std::to_string(item->GetChannelNo()) + "[";
        for (int j = 0; j < item->CountItems(); ++j) {
            CTrappingItemElement* e = item->ElementAt(j);
            out +=
                std::string(j ? " " : "") + e->ChannelName().CStr() + ":" + std::to_string(e->GetChannelNo());
        }
        // The blank follows every item, the last one too, so each expected string ends in a space.
        out += "] ";
    }
    return out;
}

// Gives the first item of that name, or null when there is none, which callers test before using
// it.
CTrappingItem* ItemNamed(CTrapping& t, const char* name)
{
    for (int i = 0; i < t.CountItems(); ++i)
        if (t.ItemAt(i)->ChannelName() == name)
            return t.ItemAt(i);
    return nullptr;
}

CTrappingItemElement* ElementNamed(CTrappingItem& item, const char* name)
{
    for (int i = 0; i < item.CountItems(); ++i)
        if (item.ElementAt(i)->ChannelName() == name)
            return item.ElementAt(i);
    return nullptr;
}

class TrappingSettings : public ::testing::Test {
protected:
    CNewDataController memory;
    // Built with the address of memory, so it has to be declared after it; members are destroyed
    // in reverse order and the settings go first.
    CTrapping trapping{&memory, nullptr};

    // The user's settings on channel "Red": its element "Blue" radius 7.
    void SetUpUsersSettings()
    {
        CTrappingItem* red = ItemNamed(trapping, "Red");
        ASSERT_NE(red, nullptr);
        // Enable 0 and radius 7 differ from the 1 and 0 that an added channel starts with, so
        // settings that were lost and made anew can't pass for kept ones.
        red->SetEnable(0);
        CTrappingItemElement* blue = ElementNamed(*red, "Blue");
        ASSERT_NE(blue, nullptr);
        blue->SetRadix(7);
        blue->SetMethod(2);
        blue->SetHardness(30);
    }
    void ExpectUsersSettings(const char* item, const char* element)
    {
        // Looks under the names valid after the update, which may differ from "Red" and "Blue"
        // when the channels were renamed.
        CTrappingItem* red = ItemNamed(trapping, item);
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(red->GetEnable(), 0);
        CTrappingItemElement* blue = ElementNamed(*red, element);
        ASSERT_NE(blue, nullptr);
        EXPECT_EQ(blue->GetRadix(), 7);
        EXPECT_EQ(blue->GetMethod(), 2);
        EXPECT_EQ(blue->GetHardness(), 30);
    }
};

TEST_F(TrappingSettings, FillMakesAnItemForEveryChannelWithAnElementForEveryOther)
{
    const auto channels = Channels({"Red", "Blue", "Green"});
    const auto map = Map(7, 3);
    UTrapping::FillTrappingFromMap(&trapping, &map, channels);
    EXPECT_EQ(Describe(trapping), "Red:0[Blue:1 Green:2] Blue:1[Red:0 Green:2] Green:2[Red:0 Blue:1] ");
}

TEST_F(TrappingSettings, TheWalkStartsAfterTheModesCompositeChannels)
{
    const auto channels = Channels({"R", "G", "B", "Spot 1", "Spot 2"});
    // Mode 3 passes over the first three names. The spot channels keep their place in the full
    // list as their number, 3 and 4, and don't start again at 0.
    const auto map = Map(3, 2);
    UTrapping::FillTrappingFromMap(&trapping, &map, channels);
    EXPECT_EQ(Describe(trapping), "Spot 1:3[Spot 2:4] Spot 2:4[Spot 1:3] ");
}

TEST_F(TrappingSettings, ARenamedChannelKeepsItsSettingsByNumber)
{
    const auto map = Map(7, 3);
    UTrapping::FillTrappingFromMap(&trapping, &map, Channels({"Red", "Blue", "Green"}));
    SetUpUsersSettings();
    // "Rouge" and "Bleu" match no stored name, so their numbers 0 and 1 are all that leads back to
    // the old settings.
    UTrapping::UpdateTrappingFromMap(&trapping, &map, Channels({"Rouge", "Bleu", "Green"}));
    EXPECT_EQ(Describe(trapping), "Rouge:0[Bleu:1 Green:2] Bleu:1[Rouge:0 Green:2] Green:2[Rouge:0 Bleu:1] ");
    ExpectUsersSettings("Rouge", "Bleu");
}

TEST_F(TrappingSettings, ReorderedChannelsTakeTheirSettingsByName)
{
    const auto map = Map(7, 3);
    UTrapping::FillTrappingFromMap(&trapping, &map, Channels({"Red", "Blue", "Green"}));
    SetUpUsersSettings();
    // Here name and number disagree: number 0 was "Red" and is now "Green". The name has to win,
    // or Green would take over the user's settings.
    UTrapping::UpdateTrappingFromMap(&trapping, &map, Channels({"Green", "Red", "Blue"}));
    EXPECT_EQ(Describe(trapping), "Green:0[Red:1 Blue:2] Red:1[Green:0 Blue:2] Blue:2[Green:0 Red:1] ");
    ExpectUsersSettings("Red", "Blue");
}

TEST_F(TrappingSettings, AddedChannelsGetDefaultsAndRemovedOnesAreDropped)
{
    const auto three = Map(7, 3), four = Map(7, 4);
    UTrapping::FillTrappingFromMap(&trapping, &three, Channels({"Red", "Blue", "Green"}));
    SetUpUsersSettings();
    // The tolerance belongs to the settings as a whole and not to an item, so it has to outlast an
    // update that drops and adds items.
    trapping.SetTolerance(40);
    // "Green" is gone; two channels are new, the last beyond the old numbers.
    UTrapping::UpdateTrappingFromMap(&trapping, &four, Channels({"Blue", "Red", "Gold", "Black"}));
    EXPECT_EQ(Describe(trapping),
              "Blue:0[Red:1 Gold:2 Black:3] Red:1[Blue:0 Gold:2 Black:3] Gold:2[Blue:0 Red:1 Black:3] "
              "Black:3[Blue:0 Red:1 Gold:2] ");
    ExpectUsersSettings("Red", "Blue");
    EXPECT_EQ(trapping.GetTolerance(), 40);
    // Defaults are checked on "Black" because no old item had its number 3, while "Gold" takes
    // number 2, which "Green" had before.
    CTrappingItem* black = ItemNamed(trapping, "Black");
    EXPECT_EQ(black->GetEnable(), 1);
    EXPECT_EQ(black->ElementAt(0)->GetRadix(), 0);
}

TEST_F(TrappingSettings, ChannelNumbersAreFoundByExactName)
{
    const auto channels = Channels({"Red", "Blue", "blue"});
    // Position 2 and not 1 shows that case counts. "Blu" shows that a prefix is no match, and both
    // a missing name and a null one give -1.
    EXPECT_EQ(UTrapping::GetChannelNoFromChannelInfo("blue", channels), 2);
    EXPECT_EQ(UTrapping::GetChannelNoFromChannelInfo("Blu", channels), -1);
    EXPECT_EQ(UTrapping::GetChannelNoFromChannelInfo(nullptr, channels), -1);
}

TEST_F(TrappingSettings, AMapBeyondTheChannelListIsAnError)
{
    // Four channels in the map against two names: the fill has to throw and not make items for the
    // names it has.
    const auto map = Map(7, 4);
    EXPECT_THROW(UTrapping::FillTrappingFromMap(&trapping, &map, Channels({"A", "B"})), std::out_of_range);
}

} // namespace
