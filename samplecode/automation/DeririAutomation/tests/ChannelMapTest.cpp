/*
 * Checks how a coloration is filled from a channel map and channel records, then updated or
 * synchronised when the channels change. Small builders make the records and the map, UNColoration
 * works on them, and the resulting items are read back as rows of name, number and method. The
 * update tests start from a coloration whose first spot item was edited, which shows whether an
 * item was kept or made anew. Positions count the background as item 0, while channel numbers
 * start at 0 with the first composite channel, so the two differ.
 */
#include "CStConvertColor.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NGradient.h"
#include "TChannelInfo.h"
#include "UNColoration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const NString kBackground("Background");

// Builds a zeroed record whose name starts with the UTF-8 mark, as the host's names do. The copy
// includes the terminating zero and checks no length, so the name, three mark bytes and the zero
// must fit the record's field.
TChannelInfo record(const std::string& name, bool own = false, int16_t space = 0,
                    std::array<int16_t, 4> colour = {0, 0, 0, 0})
{
    TChannelInfo out{};
    const std::string marked = "\xEF\xBB\xBF" + name;
    std::memcpy(out.name, marked.c_str(), marked.size() + 1);
    out.hasOptions = own ? 1 : 0;
    out.colorSpace = space;
    std::copy(colour.begin(), colour.end(), out.color);
    return out;
}

// Turns counts into bit masks: 3 composites give binary 111, 2 alphas give 11, and 0 gives an
// empty mask. Counts must stay below 64, the width of the shifted value.
qelTypes::TChannelMap mapOf(int16_t mode, int composites, int alphas)
{
    qelTypes::TChannelMap map{};
    map.mode = mode;
    map.composite = (uint64_t(1) << composites) - 1;
    map.extra = (uint64_t(1) << alphas) - 1;
    return map;
}

// Puts the spots behind Red, Green and Blue, so the first spot is channel 3 and the second channel
// 4.
std::vector<TChannelInfo> rgbChannels(std::vector<TChannelInfo> spots)
{
    std::vector<TChannelInfo> out = {record("Red"), record("Green"), record("Blue")};
    out.insert(out.end(), spots.begin(), spots.end());
    return out;
}

std::string textOf(const NColorationItem& item, const char* name)
{
    NString value;
    item.AttributeForKey(name, value);
    return value.Data(NString::kEncodingUTF8);
}

int numberOf(const NColorationItem& item)
{
    int value = 0;
    item.AttributeForKey("ChannelNo", &value);
    return value;
}

struct Row {
    std::string name;
    int number;
    std::string method;
};

// Walks from Begin to End, which includes the background even where a collection hides it. Each
// entry must be an NColorationItem, because the cast result is dereferenced at once.
std::vector<Row> rowsOf(const NColoration& coloration)
{
    std::vector<Row> rows;
    for (auto it = coloration.Begin(); it != coloration.End(); ++it) {
        const auto& item = *dynamic_cast<NColorationItem*>(*it);
        rows.push_back({textOf(item, "ChannelName"), numberOf(item), textOf(item, "Method")});
    }
    return rows;
}

// The size assertion keeps the loop inside both vectors. In a helper it returns only from here, so
// the calling test still runs its next lines.
void expectRows(const NColoration& coloration, const std::vector<Row>& expected)
{
    const std::vector<Row> rows = rowsOf(coloration);
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].name, expected[i].name);
        EXPECT_EQ(rows[i].number, expected[i].number);
        EXPECT_EQ(rows[i].method, expected[i].method);
    }
}

// Step 0 of the item's gradient as 8-bit model components.
std::array<int, 4> colourOf(NColorationItem* item)
{
    const NColor colour = (*item->GradientAddr())[0];
    return {colour.Component8(0), colour.Component8(1), colour.Component8(2), colour.Component8(3)};
}

// The index counts the background as 0: the first spot is item 1 without the composite channels
// and item 4 with the three of RGB. The index is not checked, so the item must exist.
NColorationItem* at(const NColoration& coloration, size_t index)
{
    return dynamic_cast<NColorationItem*>(*(coloration.Begin() + long(index)));
}

class ChannelMap : public ::testing::Test {
protected:
    // The host's colour converter the alpha colours go through.
    CStConvertColor _converter;
    // GoogleTest builds a new fixture for each test, so this coloration starts out empty every
    // time.
    NColoration _rgb{int(NColor::kSpaceRGB), NString(""), 0, nullptr};
};

TEST_F(ChannelMap, RGBDocumentWithSpotsAndItsCompositeChannels)
{
    qelTypes::TChannelMap map = mapOf(3, 3, 2);
    const auto channels = rgbChannels(
        {record("Spot A", true, 0, {10, 20, 30, 0}), record("Spot B", true, 0, {200, 100, 0, 0})});
    UNColoration::FillColorationFromMap(&_rgb, &map, channels, kBackground, true, 0);
    expectRows(_rgb, {{"Background", -2, "Disable"},
                      {"Red", 0, "Multiply"},
                      {"Green", 1, "Multiply"},
                      {"Blue", 2, "Multiply"},
                      {"Spot A", 3, "Multiply"},
                      {"Spot B", 4, "Multiply"}});
    // With Multiply each composite needs the ink that absorbs its light, hence 0, 255, 255 for
    // Red. The spots keep the colours of their records, and the unused fourth component reads 0.
    const std::array<int, 4> colours[] = {{255, 255, 255, 0}, {0, 255, 255, 0}, {255, 0, 255, 0},
                                          {255, 255, 0, 0},   {10, 20, 30, 0},  {200, 100, 0, 0}};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(colourOf(at(_rgb, i)), colours[i]);
        EXPECT_EQ(at(_rgb, i)->GradientAddr()->Space(), unsigned(NColor::kSpaceRGB));
        // IDs follow the position in the coloration and not the channel number: Red is channel 0
        // but has ID 1. Starting from -1 makes an ID that was never set fail.
        int id = -1;
        at(_rgb, i)->AttributeForKey("ID", &id);
        EXPECT_EQ(id, int(i));
    }

    // With the composite flag off, the RGB items are left out but the spots keep channel numbers 3
    // and 4, their places in the full record list.
    NColoration spotsOnly(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    UNColoration::FillColorationFromMap(&spotsOnly, &map, channels, kBackground, false, 0);
    expectRows(spotsOnly,
               {{"Background", -2, "Disable"}, {"Spot A", 3, "Multiply"}, {"Spot B", 4, "Multiply"}});

    // The map decides which channels are used: with no alpha bit set, the two spot records are
    // present but make no items.
    qelTypes::TChannelMap none = mapOf(3, 3, 0);
    NColoration background(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    UNColoration::FillColorationFromMap(&background, &none, channels, kBackground, false, 0);
    expectRows(background, {{"Background", -2, "Disable"}});
}

TEST_F(ChannelMap, CompositeColoursFollowTheMode)
{
    NColoration cmyk(int(NColor::kSpaceCMYK), NString(""), 0, nullptr);
    qelTypes::TChannelMap map = mapOf(4, 4, 1);
    // A spot given in CMYK percentages, as the host keeps it.
    const std::vector<TChannelInfo> channels = {record("Cyan"), record("Magenta"), record("Yellow"),
                                                record("Black"), record("Spot", true, 2, {0, 60, 100, 20})};
    // The CMYK percentages of the spot become 8-bit ink: 60 percent is 153, 100 is 255 and 20 is
    // 51.
    UNColoration::FillColorationFromMap(&cmyk, &map, channels, kBackground, true, 0);
    ASSERT_EQ(cmyk.Size(NColoration::kSizeAll), 6);
    for (int c = 0; c < 4; ++c) {
        std::array<int, 4> ink = {0, 0, 0, 0};
        // Each process colour is full strength in its own component alone, so Cyan, item 1, is
        // 255, 0, 0, 0.
        ink[size_t(c)] = 255;
        EXPECT_EQ(colourOf(at(cmyk, size_t(c + 1))), ink) << c;
    }
    // The model holds ink, not its complement.
    EXPECT_EQ(colourOf(at(cmyk, 5)), (std::array<int, 4>{0, 153, 255, 51}));

    // Multichannel channels take their records' colours; other modes white.
    NColoration multi(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    // Neither record has its own options set, yet in mode 7 both give their colour. The second
    // stays in gray although the coloration is RGB, unlike alpha colours, which are converted.
    qelTypes::TChannelMap multiMap = mapOf(7, 2, 0);
    UNColoration::FillColorationFromMap(
        &multi, &multiMap, {record("One", false, 0, {1, 2, 3, 0}), record("Two", false, 4, {77, 0, 0, 0})},
        kBackground, true, 0);
    EXPECT_EQ(colourOf(at(multi, 1)), (std::array<int, 4>{1, 2, 3, 0}));
    EXPECT_EQ(at(multi, 2)->GradientAddr()->Space(), unsigned(NColor::kSpaceGray));
    NColoration gray(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    qelTypes::TChannelMap grayMap = mapOf(1, 1, 0);
    UNColoration::FillColorationFromMap(&gray, &grayMap, {record("Gray")}, kBackground, true, 0);
    EXPECT_EQ(colourOf(at(gray, 1)), (std::array<int, 4>{255, 255, 255, 0}));
}

TEST_F(ChannelMap, AlphaColoursAreConvertedIntoTheColorationsSpace)
{
    // The spot is given in CMYK as 0, 100, 100, 0 and has to come out as plain RGB red. With the
    // composites off it is item 1.
    qelTypes::TChannelMap map = mapOf(3, 3, 1);
    UNColoration::FillColorationFromMap(
        &_rgb, &map, rgbChannels({record("Red spot", true, 2, {0, 100, 100, 0})}), kBackground, false, 0);
    NColorationItem* spot = at(_rgb, 1);
    EXPECT_EQ(spot->GradientAddr()->Space(), unsigned(NColor::kSpaceRGB));
    EXPECT_EQ(colourOf(spot), (std::array<int, 4>{255, 0, 0, 0}));
}

TEST_F(ChannelMap, AMissingRecordThrowsAndKeepsWhatWasMade)
{
    // The map announces two alphas but only four records exist, so the lookup of channel 4 throws.
    qelTypes::TChannelMap map = mapOf(3, 3, 2);
    EXPECT_THROW(UNColoration::FillColorationFromMap(&_rgb, &map, rgbChannels({record("Only spot", true)}),
                                                     kBackground, true, 0),
                 std::out_of_range);
    // Nothing is rolled back: the background, three composites and the one spot with a record
    // remain, five items in all.
    EXPECT_EQ(_rgb.Size(NColoration::kSizeAll), 5);
}

// Starts each test with Background, A as channel 3 and B as channel 4. A gets a blue gradient and
// the method "Pigment", which a newly made item would not have, so these values show that A's item
// survived.
class ChannelMapUpdate : public ChannelMap {
protected:
    void SetUp() override
    {
        qelTypes::TChannelMap map = mapOf(3, 3, 2);
        UNColoration::FillColorationFromMap(&_rgb, &map, rgbChannels({record("A", true), record("B", true)}),
                                            kBackground, false, 0);
        // Marks the items carry before are lost.
        for (auto it = _rgb.Begin(); it != _rgb.End(); ++it)
            dynamic_cast<NColorationItem*>(*it)->SetUserMark(0x300);
        _blue = NColor(NColor::kSpaceRGB, 3, std::array<uint8_t, 3>{0, 0, 255}.data());
        at(_rgb, 1)->SetGradient(NGradient(256, _blue, false, nullptr));
        at(_rgb, 1)->SetAttributeForKey("Method", "Pigment");
    }

    // Kept items leave with mark 1, the channels added with none.
    void update(qelTypes::TChannelMap map, const std::vector<TChannelInfo>& channels, bool composite = false,
                const std::vector<std::string>& added = {})
    {
        // The map was taken by value, so its address here is that of a local copy and the caller's
        // map cannot change.
        UNColoration::UpdateColorationFromMap(&_rgb, &map, channels, kBackground, composite, 0, NString(""),
                                              0);
        for (auto it = _rgb.Begin(); it != _rgb.End(); ++it) {
            auto* item = dynamic_cast<NColorationItem*>(*it);
            const std::string name = textOf(*item, "ChannelName");
            const bool isNew = std::find(added.begin(), added.end(), name) != added.end();
            // This also proves that the 0x300 set in SetUp is gone: a kept item ends with exactly
            // 1, a new one with 0.
            EXPECT_EQ(item->UserMark(), isNew ? 0 : 1) << name;
        }
    }

    NColor _blue;
};

// No item is called A2, so channel 3 falls to the item that had number 3. It takes the new name
// and keeps its method and colour.
TEST_F(ChannelMapUpdate, ARenamedChannelKeepsItsItem)
{
    update(mapOf(3, 3, 2), rgbChannels({record("A2", true), record("B", true)}));
    expectRows(_rgb, {{"Background", -2, "Disable"}, {"A2", 3, "Pigment"}, {"B", 4, "Multiply"}});
    EXPECT_EQ(colourOf(at(_rgb, 1)), (std::array<int, 4>{0, 0, 255, 0}));
}

// Names are matched before numbers, otherwise A's edits would end up on B. The items keep their
// order in the coloration, so number 4 now stands before number 3.
TEST_F(ChannelMapUpdate, SwappedChannelsAreFollowedByName)
{
    update(mapOf(3, 3, 2), rgbChannels({record("B", true), record("A", true)}));
    expectRows(_rgb, {{"Background", -2, "Disable"}, {"A", 4, "Pigment"}, {"B", 3, "Multiply"}});
    EXPECT_EQ(colourOf(at(_rgb, 1)), (std::array<int, 4>{0, 0, 255, 0}));
}

// B takes channel 3 by name. A's name is gone and its old number 3 is taken, so its item is
// dropped. Channel 4 has no item left to claim it and gets a new one, disabled, with the colour of
// its record.
TEST_F(ChannelMapUpdate, DeletedChannelsGoAndNewOnesComeDisabled)
{
    update(mapOf(3, 3, 2), rgbChannels({record("B", true), record("New", true, 0, {9, 8, 7, 0})}), false,
           {"New"});
    expectRows(_rgb, {{"Background", -2, "Disable"}, {"B", 3, "Multiply"}, {"New", 4, "Disable"}});
    EXPECT_EQ(colourOf(at(_rgb, 2)), (std::array<int, 4>{9, 8, 7, 0}));
}

TEST_F(ChannelMapUpdate, CompositeChannelsSwitchedOnStandAfterTheBackground)
{
    // Composite items added by an update come with Multiply at once, unlike a new spot, which
    // comes disabled.
    update(mapOf(3, 3, 2), rgbChannels({record("A", true), record("B", true)}), true,
           {"Red", "Green", "Blue"});
    expectRows(_rgb, {{"Background", -2, "Disable"},
                      {"Red", 0, "Multiply"},
                      {"Green", 1, "Multiply"},
                      {"Blue", 2, "Multiply"},
                      {"A", 3, "Pigment"},
                      {"B", 4, "Multiply"}});
    // IDs are renumbered after the insertion: B was item 2 and is now item 5.
    int id = -1;
    at(_rgb, 5)->AttributeForKey("ID", &id);
    EXPECT_EQ(id, 5);
}

TEST_F(ChannelMapUpdate, OfTwoItemsOfOneNameTheFirstTakesTheChannel)
{
    // The second "A" keeps channel 4 by number only while no item took 4
    // by name.
    at(_rgb, 2)->SetAttributeForKey("ChannelName", "A");
    // The first A takes channel 3 by name. The second finds no further A, but its number 4 is
    // still free, so it becomes C and keeps Multiply.
    update(mapOf(3, 3, 2), rgbChannels({record("A", true), record("C", true)}));
    expectRows(_rgb, {{"Background", -2, "Disable"}, {"A", 3, "Pigment"}, {"C", 4, "Multiply"}});

    at(_rgb, 2)->SetAttributeForKey("ChannelName", "A");
    // Now A is channel 4. The first A takes it by name, the second finds its number 4 taken and is
    // dropped, and C on channel 3 is made anew.
    update(mapOf(3, 3, 2), rgbChannels({record("C", true), record("A", true)}), false, {"C"});
    expectRows(_rgb, {{"Background", -2, "Disable"}, {"A", 4, "Pigment"}, {"C", 3, "Disable"}});
}

TEST_F(ChannelMap, SynchronisingRenumbersDropsAndAdds)
{
    qelTypes::TChannelMap map = mapOf(3, 3, 2);
    UNColoration::FillColorationFromMap(&_rgb, &map, rgbChannels({record("A", true), record("B", true)}),
                                        kBackground, true, 0);
    // B moved to 3, A gone, a spot C and a composite channel arrive.
    const std::vector<TChannelInfo> channels = {record("Red"), record("Green"), record("B", true),
                                                record("C", true, 0, {1, 2, 3, 0}), record("Extra")};
    // Synchronising takes neither a background name nor a composite flag. Items are matched by
    // name, so B goes from number 4 to 2, Blue and A are dropped, and C and Extra are added
    // disabled.
    UNColoration::SyncronizeColorationFromMap(&_rgb, &map, channels);
    expectRows(_rgb, {{"Background", -2, "Disable"},
                      {"Red", 0, "Multiply"},
                      {"Green", 1, "Multiply"},
                      {"B", 2, "Multiply"},
                      {"C", 3, "Disable"},
                      {"Extra", 4, "Disable"}});
    EXPECT_EQ(colourOf(at(_rgb, 4)), (std::array<int, 4>{1, 2, 3, 0}));
    // Channel 4 of an RGB mode has no composite colour of its own: white.
    EXPECT_EQ(colourOf(at(_rgb, 5)), (std::array<int, 4>{255, 255, 255, 0}));
}

// A collection that hides the background changes what GetAt returns but not what Begin walks over.
// The update and the synchronising must still find the hidden item, or they would add a second
// one.
TEST_F(ChannelMap, ABackgroundTheCollectionHidesIsKeptOnce)
{
    NColorations collection;
    collection.SetHideBackground(true);
    auto* coloration = new NColoration(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    collection.PushBack(coloration, false);
    qelTypes::TChannelMap map = mapOf(3, 3, 1);
    const auto channels = rgbChannels({record("Spot", true)});
    UNColoration::FillColorationFromMap(coloration, &map, channels, kBackground, true, 0);
    const std::vector<Row> filled = {{"Background", -2, "Disable"},
                                     {"Red", 0, "Multiply"},
                                     {"Green", 1, "Multiply"},
                                     {"Blue", 2, "Multiply"},
                                     {"Spot", 3, "Multiply"}};
    expectRows(*coloration, filled);
    // Confirms that the hiding is in effect; without it the rest of the test would prove nothing
    // about a hidden background.
    ASSERT_NE(coloration->GetAt(0), coloration->Background()) << "the collection hides it";

    // The channels are the same as in the fill, so nothing may change. A second background would
    // show up as a sixth row.
    UNColoration::UpdateColorationFromMap(coloration, &map, channels, kBackground, true, 0, NString(""), 0);
    expectRows(*coloration, filled);
    UNColoration::SyncronizeColorationFromMap(coloration, &map, channels);
    expectRows(*coloration, filled);
}

// The match is on the whole name and on case, and the first of two equal names wins: both spots
// are called Spot and channel 3 is returned, not 4. No match and an empty list both give -1.
TEST(ChannelMapLookup, NamesMatchExactly)
{
    const std::vector<TChannelInfo> channels = rgbChannels({record("Spot", true), record("Spot", true)});
    EXPECT_EQ(UNColoration::GetChannelNoFromChannelInfo(NString("Spot"), channels), 3);
    EXPECT_EQ(UNColoration::GetChannelNoFromChannelInfo(NString("Green"), channels), 1);
    EXPECT_EQ(UNColoration::GetChannelNoFromChannelInfo(NString("spot"), channels), -1);
    EXPECT_EQ(UNColoration::GetChannelNoFromChannelInfo(NString("Spo"), channels), -1);
    EXPECT_EQ(UNColoration::GetChannelNoFromChannelInfo(NString("Spot"), {}), -1);
}

} // namespace
