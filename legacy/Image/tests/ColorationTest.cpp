/*
 * Checks how colorations and collections of them behave in memory: defaults, ownership and
 * copying, colour space conversion, ink levels and location masks. Many tests change a setting on
 * the owner and read the effect back from its items. The owner keeps what NewItem hands out, so
 * the raw pointers here are good only until the item is disposed of or its owner goes away. Colour
 * spaces are passed as plain numbers, 0 for RGB and 2 for CMYK.
 */
#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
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

std::string nameOf(CColoration* coloration)
{
    // GetName fills in a Pascal string of at most 32 characters, so the text starts behind the
    // length byte.
    unsigned char name[33];
    coloration->GetName(name);
    return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

class Coloration : public ::testing::Test {
protected:
    CNewDataController heap;
    TCountingConverter converter;
};

TEST_F(Coloration, DefaultsAndDarkPredominance)
{
    CColoration coloration(&heap, nullptr, 0, "sRGB", nullptr);
    EXPECT_EQ(coloration.GetClassID(), qelfolders::FourCC('C', 'o', 'l', 'o'));
    EXPECT_EQ(coloration.GetBackPredominance(), 255u);
    EXPECT_EQ(coloration.GetForePredominance(), 255u);
    EXPECT_EQ(coloration.GetDarkPredominance(), 102u);
    EXPECT_EQ(coloration.GetSupportDensity(), 255u);
    EXPECT_EQ(coloration.GetMaxInk(), 2295u);
    EXPECT_EQ(coloration.GetSimulationType(), 1u);
    EXPECT_EQ(coloration.GetStreamVersion(), 0x20000);
    EXPECT_NE(coloration.GetIDataContainer(), nullptr);
    EXPECT_FALSE(coloration.CanUndo());
    EXPECT_EQ(coloration.UseCompositeChannels(), 0);

    // The setter stops at 254, so 255 cannot be reached through it.
    coloration.SetDarkPredominance(255);
    EXPECT_EQ(coloration.GetDarkPredominance(), 254u);
    coloration.SetDarkPredominance(40);
    EXPECT_EQ(coloration.GetDarkPredominance(), 40u);

    coloration.SetRGBWorkingProfile(std::string(65, 'x').c_str());
    // The buffer is filled beforehand, so the empty result shows that the getter does write to it,
    // although the name of 65 characters was not kept.
    char profile[80] = "unchanged";
    coloration.GetRGBWorkingProfile(profile, sizeof profile);
    EXPECT_STREQ(profile, "");
    coloration.SetCMYKWorkingProfile("Coated");
    // The size counts characters without the terminator: 6 is enough for the six letters of
    // "Coated", while 3 gives an empty string and not a shortened name.
    coloration.GetCMYKWorkingProfile(profile, 3);
    EXPECT_STREQ(profile, ""); // too short a destination
    coloration.GetCMYKWorkingProfile(profile, 6);
    EXPECT_STREQ(profile, "Coated");
}

TEST_F(Coloration, ItemsAreOwnedFoundAndCopied)
{
    CColoration coloration(&heap, nullptr, 0, nullptr, nullptr);
    coloration.SetName(pascal("Summer").c_str());
    for (int16_t channel : {1, 2, 3}) {
        CColorationItem* item = coloration.NewItem(nullptr);
        item->SetChannelNo(channel);
        item->SetChannelName(pascal("Ink " + std::to_string(channel)).c_str());
        EXPECT_EQ(item->GetSuper(), &coloration);
    }
    EXPECT_EQ(coloration.CountItems(), 3);
    EXPECT_EQ(coloration.GetColorationItemFromChannelNo(2), coloration.ItemAt(1));
    EXPECT_EQ(coloration.GetColorationItemFromChannelNo(9), nullptr);
    EXPECT_EQ(coloration.GetColorationItemFromChannelName(pascal("Ink 3").c_str()), coloration.ItemAt(2));
    // Names have to match as a whole; a common beginning is not enough.
    EXPECT_EQ(coloration.GetColorationItemFromChannelName(pascal("Ink").c_str()), nullptr);
    // The mask mode is set on the coloration and read back from an item, so the setter has to
    // reach the items too.
    coloration.SetMaskMode(2);
    EXPECT_EQ(coloration.ItemAt(0)->GetMaskMode(), 2);

    // The copy is deep: it has items of its own, and their super is the copy and not the source.
    // Equality compares contents, so the two are equal in spite of that.
    CColoration copy(coloration, nullptr);
    EXPECT_EQ(nameOf(&copy), "Summer");
    EXPECT_EQ(copy.CountItems(), 3);
    EXPECT_NE(copy.ItemAt(0), coloration.ItemAt(0));
    EXPECT_EQ(copy.ItemAt(0)->GetSuper(), &copy);
    EXPECT_TRUE(copy == coloration);

    // Load paths and working profiles are not compared.
    copy.SetLoadPath("/somewhere/else.xcm");
    copy.SetRGBWorkingProfile("Another RGB");
    EXPECT_TRUE(copy == coloration);
    copy.SetMaxInk(3000);
    EXPECT_FALSE(copy == coloration);

    // This is the item with channel number 2. Disposing of it also takes it out of the list, which
    // the lookup by number confirms. A null item is accepted as well.
    coloration.DisposeItem(coloration.ItemAt(1));
    EXPECT_EQ(coloration.CountItems(), 2);
    EXPECT_EQ(coloration.GetColorationItemFromChannelNo(2), nullptr);
    coloration.DisposeItem(nullptr);

    // The dark predominance of 255 is copied as 102.
    CColoration old(&heap, nullptr, 0, nullptr, nullptr);
    old.SetDarkPredominance(254);
    // The highest value that the setter lets through must survive a copy unchanged.
    CColoration same(old, nullptr);
    EXPECT_EQ(same.GetDarkPredominance(), 254u);
}

TEST_F(Coloration, ConversionFollowsThePreserveFlag)
{
    CColoration coloration(&heap, nullptr, 0, nullptr, nullptr);
    const unsigned char red[4] = {255, 0, 0, 0};
    // In CMYK a component of 0 is full ink and 255 is none, so this is pure cyan.
    const unsigned char ink[4] = {0, 255, 255, 255};
    CColorationItem* rgb = coloration.NewItem(nullptr);
    rgb->SetChannelColor(red, 0, nullptr, 0);
    CColorationItem* cmyk = coloration.NewItem(nullptr);
    cmyk->SetChannelColor(ink, 2, nullptr, 0);
    CColorationItem* own = coloration.NewItem(nullptr);
    own->SetChannelColor(red, 0, "Own", 1); // uses its own profile
    // The record is 16 bytes long, as its first four bytes say in big-endian order: 15 are spelled
    // out and the literal's own terminator is the last. The literal is split before "Code" because
    // the C is a hex digit and would otherwise be read as part of \x04.
    const char record[] = "\0\0\0\x10\x08\x04"
                          "Code\0\0\0\x01"
                          "x";
    for (CColorationItem* item : {rgb, cmyk, own})
        ASSERT_EQ(item->SetColorLibData(record, 16), 0);

    // Only the CMYK item is really converted, and it loses its library data in doing so. The two
    // items that are already in RGB keep theirs, among them the one with a profile of its own.
    coloration.ConvertColorSpace(0, "Wide", 1, -1, -1);
    EXPECT_TRUE(rgb->HaveColorLibData()); // already RGB: untouched
    EXPECT_EQ(rgb->GetChannelColorSpace(), 0);
    EXPECT_FALSE(cmyk->HaveColorLibData());
    EXPECT_EQ(cmyk->GetChannelColorSpace(), 0);
    EXPECT_TRUE(own->HaveColorLibData());
    EXPECT_EQ(coloration.GetColorSpace(), 0);
    char profile[65] = {};
    coloration.GetColorProfileName(profile, 64);
    EXPECT_STREQ(profile, "Wide");
}

TEST_F(Coloration, EmbeddedSRGBData)
{
    CColoration coloration(&heap, nullptr, 2, "Coated", nullptr);
    // Without items there is nothing that could be stale, so an empty coloration counts as valid.
    EXPECT_TRUE(coloration.IsValidEnmbededSRGBData());
    const unsigned char ink[4] = {0, 255, 255, 255};
    CColorationItem* item = coloration.NewItem(nullptr);
    item->SetChannelColor(ink, 2, nullptr, 0); // the sRGB gradient is stale now
    EXPECT_FALSE(coloration.IsValidEnmbededSRGBData());
    // The coloration switches to RGB and the generic profile even though its data is not valid,
    // while the item with the stale gradient stays in CMYK.
    coloration.UseEnmbededSRGBData();
    EXPECT_EQ(item->GetChannelColorSpace(), 2);
    EXPECT_EQ(coloration.GetColorSpace(), 0);
    char profile[65] = {};
    coloration.GetColorProfileName(profile, 64);
    EXPECT_STREQ(profile, "Generic sRGB Profile");

    // Brings the stale gradient up to date; after that the same call can move the item to RGB too.
    item->UpdateColorColorationSRGB(1);
    ASSERT_TRUE(coloration.IsValidEnmbededSRGBData());
    coloration.UseEnmbededSRGBData();
    EXPECT_EQ(item->GetChannelColorSpace(), 0);
    EXPECT_EQ(item->GetUseColorProfile(), 0);
    Bytes colour;
    item->GetChannelColor(colour.data());
    EXPECT_LT(colour[0], 60); // cyan has little red
    EXPECT_NE(item->GetChannelGradientSRGB(0), nullptr);
}

// Makes an ink set in which the first ink is magenta (255, 0, 255) and the others are white. White
// leaves a mixture unchanged, so a test can trace the resulting colour to the first ink alone. The
// ids must fit the fixed arrays, as the size is not checked.
qelTypes::TRipInkColors inkSet(std::vector<uint8_t> ids, uint16_t space)
{
    qelTypes::TRipInkColors inks = {};
    inks.count = static_cast<int16_t>(ids.size());
    inks.colorSpace = space;
    for (size_t i = 0; i < ids.size(); ++i) {
        inks.ids[i] = ids[i];
        inks.colors[i][0] = 255;
        inks.colors[i][1] = static_cast<uint8_t>(i == 0 ? 0 : 255);
        inks.colors[i][2] = 255;
    }
    return inks;
}

TEST_F(Coloration, InkSettingsCarryTheLevelsOver)
{
    CColoration coloration(&heap, nullptr, 0, nullptr, nullptr);
    CColorationItem* enabled = coloration.NewItem(nullptr);
    enabled->SetInkEnable(1);
    qelTypes::TRipInkLevels levels = {};
    levels.count = 2;
    // 0xFF marks an unused id slot, so the two inks set below are the only ones present.
    std::memset(levels.ids, 0xFF, sizeof levels.ids);
    levels.ids[0] = 5;
    levels.levels[0] = 255;
    levels.ids[1] = 9;
    levels.levels[1] = 100;
    enabled->SetInkLevels(&levels);
    CColorationItem* disabled = coloration.NewItem(nullptr);

    const auto inks = inkSet({9, 5, 7}, qelTypes::TRipInkColors::kSpaceRGB);
    // Levels follow the ink's id and not its slot. The item had ink 5 at 255 and ink 9 at 100; the
    // new order 9, 5, 7 gives 100, 255 and, for the ink it did not have, 0.
    EXPECT_EQ(coloration.SetInkSettingName("Scheme", &inks), 1);
    enabled->GetInkLevels(&levels);
    EXPECT_EQ(levels.count, 3);
    EXPECT_EQ((std::vector<int>{levels.ids[0], levels.ids[1], levels.ids[2], levels.ids[3]}),
              (std::vector<int>{9, 5, 7, 0xFF}));
    EXPECT_EQ((std::vector<int>{levels.levels[0], levels.levels[1], levels.levels[2]}),
              (std::vector<int>{100, 255, 0}));
    // Ink 9 (magenta, level 100) mixed in: green falls, red and blue stay.
    Bytes colour;
    enabled->GetChannelColor(colour.data());
    EXPECT_EQ(colour[0], 255);
    EXPECT_EQ(colour[2], 255);
    // The 255 added before the division keeps white neutral: 39780 / 256 gives 155, where 39525 /
    // 256 would give 154.
    EXPECT_EQ(colour[1], 155); // ramp 155, times white (255 * 155 + 255) / 256
    // An item whose inks are not enabled gets the new ids too, with a level of 0.
    disabled->GetInkLevels(&levels);
    EXPECT_EQ(levels.count, 3);
    EXPECT_EQ(levels.ids[1], 5);
    EXPECT_EQ(levels.levels[1], 0);

    // A name of 64 characters still updates the items, and answers 0.
    const auto fewer = inkSet({5}, qelTypes::TRipInkColors::kSpaceCMYK);
    // The result speaks only of the name, so a caller must not take 0 to mean that nothing
    // changed: ink 5 has moved to the first slot with its level of 255.
    EXPECT_EQ(coloration.SetInkSettingName(std::string(64, 'n').c_str(), &fewer), 0);
    enabled->GetInkLevels(&levels);
    EXPECT_EQ(levels.count, 1);
    EXPECT_EQ(levels.levels[0], 255);

    // Enabling on the coloration does not switch on an item that is off, whereas disabling reaches
    // the items that are on.
    coloration.SetInkEnable(1);
    EXPECT_EQ(disabled->IsInkEnable(), 0);
    EXPECT_EQ(enabled->IsInkEnable(), 1);
    coloration.SetInkEnable(0);
    EXPECT_EQ(enabled->IsInkEnable(), 0);
    EXPECT_EQ(coloration.ClearInkSettingName(), 1);
    char name[70] = "x";
    coloration.GetInkSettingName(name, sizeof name);
    EXPECT_STREQ(name, "");
}

class Colorations : public ::testing::Test {
protected:
    // Adds an item that stays owned by the collection, so the returned pointer must not be
    // deleted.
    CColoration* add(const std::string& name, int32_t location)
    {
        // The typed zero cannot be taken for a null pointer, as a literal 0 could.
        CColoration* coloration = collection.NewItem(int16_t{0}, nullptr);
        coloration->SetName(pascal(name).c_str());
        coloration->SetLocation(location);
        return coloration;
    }
    CNewDataController heap;
    TCountingConverter converter;
    // Declared after heap because it is built with its address: members are destroyed in reverse
    // order, so the collection goes first.
    CColorations collection{&heap, nullptr};
};

TEST_F(Colorations, LocationFiltersAndSearches)
{
    CColoration* a = add("beta", 1);
    CColoration* b = add("Alpha", 2);
    // Locations are bit masks. This item has 5, so it is found with mask 4 as well as with mask 1,
    // while -1 has all bits set and lets each of the three items through.
    CColoration* c = add("ALPHA2", 4 | 1);
    EXPECT_EQ(collection.NextItem(nullptr, -1), a);
    EXPECT_EQ(collection.NextItem(a, 4), c);
    EXPECT_EQ(collection.NextItem(nullptr, 2), b);
    EXPECT_EQ(collection.NextItem(c, -1), nullptr);
    EXPECT_EQ(collection.SearchItem(pascal("Alpha").c_str(), nullptr), b);
    // The search starts behind the item that is passed in, and "ALPHA2" is no match for "Alpha".
    EXPECT_EQ(collection.SearchItem(pascal("Alpha").c_str(), b), nullptr);
    EXPECT_EQ(a->GetSuper(), &collection);

    EXPECT_EQ(collection.Sort(), 0);
    std::vector<std::string> order;
    for (int i = 0; i < collection.CountItems(); ++i)
        order.push_back(nameOf(collection.ItemAt(i)));
    // Sorting ignores case. By byte value "ALPHA2" would come first, since 'L' is lower than 'l'.
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "ALPHA2", "beta"}));

    // Mask 1 takes over beta (1) and ALPHA2 (5) but not Alpha (2). With 0 as the middle argument
    // no items are copied, even though the last one is -1.
    CColorations filtered(collection, 1, 1);
    EXPECT_EQ(filtered.CountItems(), 2);
    CColorations bare(collection, 0, -1);
    EXPECT_EQ(bare.CountItems(), 0);
    // Sorting moved the items within the list but left the objects in place, so b can still be
    // used here.
    collection.DisposeItem(b);
    EXPECT_EQ(collection.CountItems(), 2);
}

TEST_F(Colorations, NamesCompositeChannelsAndComparison)
{
    // A name that is too long is cut to 32 characters, unlike the profile name above, which is
    // dropped.
    collection.SetName(pascal(std::string(40, 'n')).c_str());
    unsigned char name[33];
    collection.GetName(name);
    EXPECT_EQ(name[0], 32);
    EXPECT_EQ(collection.GetClassID(), qelfolders::FourCC('C', 'o', 'l', 's'));

    add("one", 0);
    CColorations copy(&heap, nullptr);
    copy = collection;
    EXPECT_EQ(copy.CountItems(), 1);
    EXPECT_TRUE(copy == collection);

    // The next-call flag leaves the current setting alone and takes no part in the comparison,
    // while the current setting does.
    copy.SetUseCompositeChannelsNextCall(1);
    EXPECT_EQ(copy.UseCompositeChannels(), 0);
    EXPECT_TRUE(copy == collection);
    copy.SetUseCompositeChannels(1);
    EXPECT_FALSE(copy == collection);

    // The operator appends to the items that are already there, so the one copied by the
    // assignment remains and the count becomes 2.
    copy += collection;
    EXPECT_EQ(copy.CountItems(), 2);
    CColoration* inCopy = copy.ItemAt(0);
    // A coloration inside a collection answers with the collection's setting; one without a super
    // answered 0 in the first test.
    EXPECT_EQ(inCopy->UseCompositeChannels(), 1);
    // Ends the life of the items, so inCopy must not be used after this.
    copy.DisposeAllItems();
    EXPECT_EQ(copy.CountItems(), 0);
}

} // namespace
