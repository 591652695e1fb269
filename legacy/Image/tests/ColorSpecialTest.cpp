// The special colour composition, its wrapper over a coloration and the C
// functions over the wrapper.

#include "CColoration.h"
#include "CColorationItem.h"
#include "CNewDataController.h"
#include "CStRipSettingsList.h"
#include "WColorSpecial.h"
#include "WRipSettings.h"

#include "../../../image/tests/RipSettingsTestSupport.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

using qelTypes::TImageRect;
using Bytes = std::vector<uint8_t>;

// An interleaved 8-bit block of `planes` planes over the bytes.
TImageRect Block(Bytes& bytes, int width, int height, int planes)
{
    TImageRect block{};
    block.version = 2;
    // The bounds start at 0, 0, so a row and column of a rectangle index straight into the data.
    // LayByTheRule relies on this when it works out its addresses.
    block.bounds = {0, 0, height, width};
    block.loPlane = 0;
    block.hiPlane = int16_t(planes - 1);
    block.colBytes = planes;
    block.rowBytes = int64_t(width) * planes;
    block.planeBytes = 1;
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        block.planeMap[i] = int16_t(i);
    block.data = bytes.data();
    return block;
}

// Levels not listed stay 0, which means their inks are left alone. Nothing checks the length, so
// the list must fit the recipe's array.
qelTypes::TRipInkLevels Levels(std::initializer_list<int> levels)
{
    qelTypes::TRipInkLevels recipe{};
    recipe.count = int16_t(levels.size());
    int k = 0;
    for (int level : levels)
        recipe.levels[k++] = uint8_t(level);
    return recipe;
}

// One pixel of one output ink under one entry: the ink's byte afterwards.
int LayOne(int64_t method, int64_t plane, int level, int ink, int spot)
{
    // All three blocks are one pixel of one plane, so a `plane` of 1 or more lies outside the
    // reference. The destination starts at 0 and the result is built from `ink`, which the
    // composition copies in first.
    CColorSpecialIC composition;
    TColorSpecialData& record = composition.Data();
    record.version = TColorSpecialData::kVersion;
    record.entryCount = 1;
    record.inkLevels[0] = Levels({level});
    record.channelIndex[0] = plane;
    record.channelMethod[0] = method;
    Bytes src{uint8_t(ink)}, ref{uint8_t(spot)}, dst{0};
    TImageRect s = Block(src, 1, 1, 1), r = Block(ref, 1, 1, 1), d = Block(dst, 1, 1, 1);
    qelTypes::VRect rect{0, 0, 1, 1};
    EXPECT_EQ(composition.FilterByte(&s, &r, &d, &rect, &rect, &rect), 0);
    return dst[0];
}

} // namespace

TEST(ColorSpecialComposition, LaysEachMethodByItsRule)
{
    // Ink bytes are inverted too: 155 means a coverage of 100. An entry lays (level * amount +
    // 255) >> 8, so level 200 at amount 128 gives 100. Add takes the coverage from 100 to 200 and
    // the byte to 55; pigment on a byte of 55 (coverage 200) puts 100 in its place, giving 155. At
    // the full amount 255 level 200 lays 200, and 100 + 200 is held at 255, byte 0.
    struct Case {
        const char* what;
        int64_t method, plane;
        int level, ink, spot, expected;
    };
    // The spot byte is 255 - amount.
    const Case cases[] = {
        {"add saturates", TColorSpecialData::kAdd, 0, 200, 155, 0, 0},
        {"multiply adds like add", TColorSpecialData::kMultiply, 0, 100, 255, 0, 155},
        {"add of half a spot", TColorSpecialData::kAdd, 0, 200, 155, 127, 155 - 100},
        {"pigment at amount 0 keeps the ink", TColorSpecialData::kPigment, 0, 200, 155, 255, 155},
        {"pigment at amount 128 replaces the ink", TColorSpecialData::kPigment, 0, 200, 55, 127, 155},
        {"corrosion replaces like pigment", TColorSpecialData::kCorrosion, 0, 200, 0, 127, 155},
        {"texture leaves the ink", TColorSpecialData::kTexture, 0, 200, 77, 0, 77},
        {"disabled entry", TColorSpecialData::kDisable, 0, 200, 77, 0, 77},
        {"ignored entry", TColorSpecialData::kAdd, -1, 200, 77, 0, 77},
        {"solid entry ignores the reference", TColorSpecialData::kAdd, -2, 100, 255, 255, 155},
        {"plane the reference does not hold", TColorSpecialData::kAdd, 1, 200, 77, 0, 77},
        {"a level of 0 lays nothing", TColorSpecialData::kPigment, 0, 0, 77, 0, 77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayOne(c.method, c.plane, c.level, c.ink, c.spot), c.expected) << c.what;
}

TEST(ColorSpecialComposition, CopiesTheSourceWithoutAReferenceAndLaysEntriesInOrder)
{
    CColorSpecialIC composition;
    TColorSpecialData& record = composition.Data();
    record.entryCount = 2;
    // Entry 0 touches ink 1 alone and reads plane 1 of the reference, whose bytes are 0 in the
    // first pixel and 255 in the second. Entry 1 touches ink 0 alone and is solid, so it lays 128
    // in both pixels.
    record.inkLevels[0] = Levels({0, 255});
    record.channelIndex[0] = 1;
    record.channelMethod[0] = TColorSpecialData::kPigment;
    record.inkLevels[1] = Levels({128, 0});
    record.channelIndex[1] = -2;
    record.channelMethod[1] = TColorSpecialData::kAdd;
    // Two pixels of two inks; the reference holds three planes.
    Bytes src{10, 20, 200, 250}, ref{0, 0, 0, 9, 255, 9}, dst(4, 0);
    TImageRect s = Block(src, 2, 1, 2), r = Block(ref, 2, 1, 3), d = Block(dst, 2, 1, 2);
    qelTypes::VRect rect{0, 0, 1, 2};
    // Without a reference even the solid entry lays nothing, so the result is a plain copy of the
    // inks.
    ASSERT_EQ(composition.FilterByte(&s, nullptr, &d, &rect, nullptr, &rect), 0);
    EXPECT_EQ(dst, src);
    ASSERT_EQ(composition.FilterByte(&s, &r, &d, &rect, &rect, &rect), 0);
    // Pixel 0: ink 1 replaced by the full spot (out 0); ink 0 gains 128.
    // Pixel 1: no spot, ink 1 kept; ink 0 gains 128 from the solid entry.
    EXPECT_EQ(dst, (Bytes{0, 0, uint8_t(200 - 128), 250}));
}

TEST(ColorSpecialComposition, LaysAtMost32InksAndTheRecordsOwnEntries)
{
    CColorSpecialIC composition;
    TColorSpecialData& record = composition.Data();
    record.entryCount = 1000; // held to the record's room
    // Marked as ignored, so that entry 0, set below, is the one entry that lays ink however far
    // the loop runs.
    for (int i = 0; i < TColorSpecialData::kMaxEntries; ++i)
        record.channelIndex[i] = -1;
    qelTypes::TRipInkLevels all{};
    all.count = 32;
    std::memset(all.levels, 255, sizeof all.levels);
    record.inkLevels[0] = all;
    record.channelIndex[0] = -2;
    record.channelMethod[0] = TColorSpecialData::kAdd;
    // Source 255, destination 1 and a full ink of 0 are three different values. A byte that ends
    // as 1 was therefore neither copied nor laid. The reference must be there for the solid entry
    // to lay anything, though its value does not matter.
    Bytes src(40, 255), ref{255}, dst(40, 1);
    TImageRect s = Block(src, 1, 1, 40), r = Block(ref, 1, 1, 1), d = Block(dst, 1, 1, 40);
    qelTypes::VRect rect{0, 0, 1, 1};
    ASSERT_EQ(composition.FilterByte(&s, &r, &d, &rect, &rect, &rect), 0);
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(dst[k], 0) << k;
    for (int k = 32; k < 40; ++k)
        EXPECT_EQ(dst[k], 1) << k; // not written
}

// The composition pixel by pixel as the rule reads: copy the inks, then
// each entry in order, each ink in order.
void LayByTheRule(const TColorSpecialData& record, const TImageRect& src, const TImageRect* ref,
                  TImageRect& dst, const qelTypes::VRect& rect)
{
    const int planes = std::min(dst.hiPlane - dst.loPlane + 1, 32);
    // With no reference the count is 0, so each entry with a plane of 0 or more is skipped below.
    const int refPlanes = ref ? ref->hiPlane - ref->loPlane + 1 : 0;
    const int srcPlanes = src.hiPlane - src.loPlane + 1;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const int64_t column = x - rect.left;
            const uint8_t* s = static_cast<uint8_t*>(src.data) + y * src.rowBytes + rect.left * srcPlanes +
                               column * planes * src.planeBytes;
            uint8_t* d = static_cast<uint8_t*>(dst.data) + y * dst.rowBytes + x * dst.colBytes;
            for (int k = 0; k < planes; ++k)
                d[k * dst.planeBytes] = s[k * src.planeBytes];
            // 57 is the record's room; a larger count must not read past its arrays. The order
            // matters, because each entry works on the inks as the earlier ones left them.
            for (int64_t i = 0; i < std::min<int64_t>(record.entryCount, 57); ++i) {
                const int64_t plane = record.channelIndex[i];
                const int64_t method = record.channelMethod[i];
                // -2 is the one negative plane that goes on: it means solid. -1, anything below
                // -2, method 1 and a plane past the end of the reference lay nothing.
                if (plane == -1 || method == 1 || (plane >= 0 && plane >= refPlanes) || plane < -2)
                    continue;
                // Starting from 255 makes the amount 0 when there is no reference, for solid
                // entries as well. With a reference a solid entry takes 0, so its amount is the
                // full 255.
                int F = 255;
                if (ref)
                    F = plane == -2
                            ? 0
                            : static_cast<uint8_t*>(
                                  ref->data)[y * ref->rowBytes + x * ref->colBytes + plane * ref->planeBytes];
                const int amount = 255 - F;
                for (int k = 0; k < planes; ++k) {
                    const int G = record.inkLevels[i].levels[k];
                    // Without this skip a replacing method would wipe the ink: (0 * amount + 255)
                    // >> 8 is 0, which is byte 255.
                    if (G == 0)
                        continue;
                    // The byte is turned into coverage here and back again at the end, so adding
                    // ink makes the number grow and the cap of 255 means solid.
                    int H = 255 - d[k * dst.planeBytes];
                    // Adding 255 before the shift rounds up: level 1 at amount 1 still lays 1, and
                    // 255 at 255 lays exactly 255. Amount 0 is kept out of the replacing branch,
                    // since the result would be 0 and would clear the ink where there is no spot.
                    // Methods other than 2 to 5 leave H as it was.
                    if ((method == 4 || method == 5) && amount != 0)
                        H = (G * amount + 255) >> 8;
                    else if (method == 2 || method == 3)
                        H = std::min(255, H + ((G * amount + 255) >> 8));
                    d[k * dst.planeBytes] = uint8_t(255 - H);
                }
            }
        }
}

TEST(ColorSpecialComposition, EveryRecordLaysAsThePixelRuleDoes)
{
    // The cases change the shape as well as the contents: a rectangle that starts inside the
    // blocks, more inks than the 32 that are laid, no reference, and no entries, where the result
    // must be the bare copy.
    struct Case {
        const char* what;
        int width, height, inks, refPlanes;
        qelTypes::VRect rect;
        int entries;
        bool reference;
    };
    const Case cases[] = {
        {"process inks and eight spots", 23, 7, 4, 8, {0, 0, 7, 23}, 57, true},
        {"one ink, one spot", 9, 3, 1, 1, {0, 0, 3, 9}, 12, true},
        {"a rectangle inside the blocks", 12, 8, 4, 3, {2, 3, 7, 10}, 20, true},
        {"more inks than are laid", 5, 2, 40, 3, {0, 0, 2, 5}, 30, true},
        {"no reference", 8, 2, 4, 0, {0, 0, 2, 8}, 30, false},
        {"no entries", 8, 2, 4, 2, {0, 0, 2, 8}, 0, true},
    };
    // A fixed seed makes a failure repeatable, since the standard defines this generator's output.
    // The sequence runs on through rounds and cases, so each round has its own records and pixels.
    std::mt19937 random(47);
    auto byte = [&random](int spread) { return int(random() % unsigned(spread)); };
    for (const Case& c : cases)
        for (int round = 0; round < 4; ++round) {
            CColorSpecialIC composition;
            TColorSpecialData& record = composition.Data();
            record.entryCount = c.entries;
            for (int i = 0; i < c.entries; ++i) {
                record.channelMethod[i] = byte(8);                  // 0 to 7: every method and none
                // With 8 reference planes this gives -3 to 8: below the solid mark, ignored,
                // solid, the valid planes 0 to 7, and 8, which the reference does not hold.
                record.channelIndex[i] = byte(c.refPlanes + 4) - 3; // -3 to one past the planes
                record.inkLevels[i].count = int16_t(c.inks);
                // About a third of the levels are 0 and two ninths are 255, so the skipped inks
                // and the full ones both turn up often. All 32 are filled whatever the number of
                // inks.
                for (int k = 0; k < 32; ++k) // some levels 0, some full
                    record.inkLevels[i].levels[k] = uint8_t(byte(3) == 0   ? 0
                                                            : byte(3) == 0 ? 255
                                                                           : byte(256));
            }
            Bytes src(size_t(c.width * c.height * c.inks)), ref(size_t(c.width * c.height * c.refPlanes));
            for (uint8_t& b : src)
                b = uint8_t(byte(256));
            for (uint8_t& b : ref) // spots absent, solid or between
                b = uint8_t(byte(4) == 0 ? 255 : byte(4) == 0 ? 0 : byte(256));
            // Both results start from the same filler. Bytes outside the rectangle, or past the
            // 32nd ink, must still be 7 in both, so a stray write shows up as a difference.
            Bytes got(src.size(), 7), expected(src.size(), 7);
            TImageRect s = Block(src, c.width, c.height, c.inks);
            // The case without a reference has 0 planes; one plane is claimed to keep the block's
            // plane range valid. That block is not passed on.
            TImageRect r = Block(ref, c.width, c.height, std::max(c.refPlanes, 1));
            TImageRect g = Block(got, c.width, c.height, c.inks),
                       e = Block(expected, c.width, c.height, c.inks);
            qelTypes::VRect rect = c.rect;
            TImageRect* reference = c.reference ? &r : nullptr;
            // The reference and its rectangle go together: both are given or both are null.
            ASSERT_EQ(composition.FilterByte(&s, reference, &g, &rect, reference ? &rect : nullptr, &rect),
                      0);
            LayByTheRule(record, s, reference, e, rect);
            EXPECT_EQ(got, expected) << c.what << " round " << round;
        }
}

class ColorSpecial : public ::testing::Test {
protected:
    CNewDataController heap;
    CColoration coloration{&heap, nullptr, 0, "sRGB", nullptr};

    // Each item starts visible and with its ink on, the two conditions for entering the record. A
    // test that needs one off changes it through the returned pointer.
    CColorationItem* Item(int channel, int method, int opacity, std::initializer_list<int> levels)
    {
        CColorationItem* item = coloration.NewItem(nullptr);
        item->SetChannelNo(int16_t(channel));
        item->SetChannelMethod(int16_t(method));
        item->SetOpacity(int16_t(opacity));
        item->SetVisible(1);
        item->SetInkEnable(1);
        // The recipe dies when this function returns, so the tests rely on the item keeping its
        // own copy.
        const qelTypes::TRipInkLevels recipe = Levels(levels);
        item->SetInkLevels(&recipe);
        return item;
    }
};

TEST_F(ColorSpecial, FillsTheRecordFromTheVisibleInkedItems)
{
    // The second and third items fail one condition each, so the record closes up: channel 3 lands
    // in entry 1 and the solid item in entry 2.
    Item(0, 2, 255, {200, 10});
    Item(1, 4, 128, {200, 0, 7})->SetVisible(0);
    Item(2, 4, 128, {200, 0, 7})->SetInkEnable(0);
    Item(3, 4, 128, {200, 1, 0});
    Item(-2, 3, 255, {5});
    WColorSpecial wrapper;
    ASSERT_EQ(wrapper.SetColoration(&coloration), 0);
    ASSERT_EQ(wrapper.DoParameters(4, nullptr, 0), 0);
    const TColorSpecialData& record = wrapper.Composition()->Data();
    EXPECT_EQ(record.version, 65536);
    EXPECT_EQ(record.inkColors, nullptr);
    ASSERT_EQ(record.entryCount, 3);
    EXPECT_EQ(record.channelIndex[0], 0);
    EXPECT_EQ(record.channelMethod[0], 2);
    // The opacity is folded into the levels with the same rounding up as the composition uses.
    // Level 200 stays 200 at 255 and becomes 100 at 128, and level 1 at 128 is still 1, so a faint
    // ink does not vanish.
    EXPECT_EQ(record.inkLevels[0].levels[0], (200 * 255 + 255) >> 8);
    EXPECT_EQ(record.channelIndex[1], 3);
    EXPECT_EQ(record.inkLevels[1].levels[0], (200 * 128 + 255) >> 8);
    EXPECT_EQ(record.inkLevels[1].levels[1], (1 * 128 + 255) >> 8);
    EXPECT_EQ(record.channelIndex[2], -2);
    EXPECT_EQ(record.channelMethod[2], 3);
}

TEST_F(ColorSpecial, PlacesChannelsByTheMapAndTheLeadingPlane)
{
    // Channel 5 shows the steps. Copy source with a map takes off the composite channels (5 - 3 =
    // 2 in mode 3, 5 - 4 = 1 in mode 4). Transparency adds one from the first spot channel on, so
    // 5 becomes 6 but 2 stays 2. The leading plane adds one more: 2 - 3 + 1 = 0 for the RGB case.
    // A solid item with a leading plane reads that plane, 0, and otherwise stays -2; -1 is not
    // moved.
    struct Case {
        const char* what;
        int channel;
        bool copySource, map, transparency;
        int leading;
        int16_t mode;
        int64_t expected;
    };
    const Case cases[] = {
        {"plain", 5, false, false, false, 0, 3, 5},
        {"leading plane", 5, false, false, false, 1, 3, 6},
        {"copy source without a map keeps its number", 5, true, false, false, 0, 3, 5},
        {"copy source with a map", 5, true, true, false, 0, 3, 2},
        {"a plane between composite and spot channels", 5, false, true, true, 0, 3, 6},
        {"composite channel before that plane", 2, false, true, true, 0, 3, 2},
        {"RGB copy source, leading plane, second set", 2, true, true, true, 1, 3, 0},
        {"solid with a leading plane", -2, false, false, false, 1, 3, 0},
        {"solid without", -2, false, false, false, 0, 3, -2},
        {"other negatives unchanged", -1, false, false, false, 1, 3, -1},
        {"CMYK composite count", 5, true, true, false, 0, 4, 1},
    };
    for (const Case& c : cases) {
        // A coloration of its own for each case keeps the record at one entry and the copy-source
        // setting from carrying over.
        CColoration own(&heap, nullptr, 0, "sRGB", nullptr);
        CColorationItem* item = own.NewItem(nullptr);
        item->SetChannelNo(int16_t(c.channel));
        item->SetVisible(1);
        item->SetInkEnable(1);
        own.CopySource(c.copySource ? 1 : 0);
        qelTypes::TChannelMap map{};
        map.transparency = c.transparency ? 1 : 0;
        WColorSpecial wrapper;
        wrapper.SetColoration(&own);
        ASSERT_EQ(wrapper.DoParameters(c.mode, c.map ? &map : nullptr, c.leading), 0) << c.what;
        ASSERT_EQ(wrapper.Composition()->Data().entryCount, 1) << c.what;
        EXPECT_EQ(wrapper.Composition()->Data().channelIndex[0], c.expected) << c.what;
    }
}

TEST_F(ColorSpecial, KeepsAtMostTheRecordsRoomOfItems)
{
    // More items than the record has room for: the first ones are kept in order and the surplus is
    // dropped without an error.
    for (int i = 0; i < 60; ++i)
        Item(i, 2, 255, {1});
    WColorSpecial wrapper;
    wrapper.SetColoration(&coloration);
    ASSERT_EQ(wrapper.DoParameters(7, nullptr, 0), 0);
    EXPECT_EQ(wrapper.Composition()->Data().entryCount, TColorSpecialData::kMaxEntries);
    EXPECT_EQ(wrapper.Composition()->Data().channelIndex[56], 56);
}

TEST_F(ColorSpecial, CompositeChannelsByHostMode)
{
    // The index is the mode. These counts are what the copy-source and transparency placement
    // works from; modes outside the list, such as -1, count no composite channels.
    const int expected[] = {0, 1, 1, 3, 4, 3, 3, 0, 0, 3, 1, 3, 0};
    for (int mode = 0; mode <= 12; ++mode)
        EXPECT_EQ(WColorSpecial::CompositeChannels(int16_t(mode)), expected[mode]) << mode;
    EXPECT_EQ(WColorSpecial::CompositeChannels(-1), 0);
}

TEST_F(ColorSpecial, FiltersWholeBlocksOfOneSize)
{
    Item(0, 2, 255, {200, 0});
    WColorSpecial wrapper;
    wrapper.SetColoration(&coloration);
    ASSERT_EQ(wrapper.DoParameters(7, nullptr, 0), 0);
    Bytes src{155, 9, 155, 9}, ref{0, 255}, dst(4, 1), small(2, 1);
    TImageRect s = Block(src, 2, 1, 2), r = Block(ref, 2, 1, 1), d = Block(dst, 2, 1, 2);
    // Each of these is one pixel wide against a source of two. Both calls must fail on size alone,
    // before the destination changes.
    TImageRect shortDst = Block(small, 1, 1, 2), shortRef = Block(ref, 1, 1, 1);
    EXPECT_EQ(wrapper.DoFilter(&s, &r, &shortDst), -1);
    EXPECT_EQ(wrapper.DoFilter(&s, &shortRef, &d), -1);
    EXPECT_EQ(dst, Bytes(4, 1)); // nothing written
    ASSERT_EQ(wrapper.DoFilter(&s, &r, &d), 0);
    // Pixel 0 has the full spot: coverage 100 + 200 is held at 255, byte 0. Pixel 1 has no spot
    // and keeps 155. Ink 1 has level 0 and stays 9 in both.
    EXPECT_EQ(dst, (Bytes{0, 9, 155, 9}));
    EXPECT_EQ(wrapper.DoFinish(), 0);
}

TEST_F(ColorSpecial, FindsThePrintSchemeByTheInkSettingName)
{
    qeltest::TempDir dir;
    dir.write("schemes/press.xml", riptest::Scheme("Press", riptest::InkSet(4)));
    WColorSpecial wrapper;
    wrapper.SetColoration(&coloration);
    EXPECT_EQ(wrapper.DoPrepare(), -1); // no ink setting
    // The scheme is called "Press"; the lookup ignores case, so "PRESS" here and "press" further
    // down both find it.
    ASSERT_EQ(coloration.SetInkSettingName("PRESS", nullptr), 1);
    WRipSettings settings;
    EXPECT_EQ(wrapper.DoPrepare(&settings), -1); // no folder yet
    ASSERT_EQ(settings.Load(qeltest::Utf8Marked(dir / "schemes").c_str()), 0);
    ASSERT_EQ(wrapper.DoPrepare(&settings), 0);
    // The record points at the wrapper's own ink colours and does not hold a copy, so the pointer
    // is good for no longer than the wrapper.
    EXPECT_EQ(wrapper.Composition()->Data().inkColors, &wrapper.InkColors());
    EXPECT_EQ(wrapper.InkColors().count, 4);
    ASSERT_EQ(wrapper.DoParameters(4, nullptr, 0), 0);
    // DoParameters clears the ink colours, so a caller that needs them must call DoPrepare after
    // it, not before.
    EXPECT_EQ(wrapper.Composition()->Data().inkColors, nullptr);
    ASSERT_EQ(coloration.SetInkSettingName("Other", nullptr), 1);
    EXPECT_EQ(wrapper.DoPrepare(&settings), -1);
    {
        // Without an argument DoPrepare searches the list that is alive at the time. The block
        // ends that list's life, so the same call fails again afterwards.
        CStRipSettingsList list;
        CStRipSettingsList::SetFolder(qeltest::Utf8Marked(dir / "schemes").c_str(), false);
        ASSERT_EQ(coloration.SetInkSettingName("press", nullptr), 1);
        EXPECT_EQ(wrapper.DoPrepare(), 0);
    }
    EXPECT_EQ(wrapper.DoParameters(4, nullptr, 0), 0);
    EXPECT_EQ(wrapper.DoPrepare(), -1); // no system list
}

TEST_F(ColorSpecial, CFunctionsForwardToTheWrapper)
{
    Item(-2, 2, 255, {100});
    void* handle = qel_InitColorSpecial();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(qel_SetColorationColorSpecial(handle, &coloration), 0);
    EXPECT_EQ(qel_DoParametersColorSpecial(handle, 1, nullptr, 0), 0);
    // No ink setting has been named, so both forms of prepare fail. The filter calls below work
    // all the same, because composing does not depend on a successful prepare.
    EXPECT_EQ(qel_DoPrepareColorSpecial(handle), -1);
    WRipSettings settings;
    EXPECT_EQ(qel_DoPrepareColorSpecialRS(handle, &settings), -1);
    Bytes src{255}, ref{255}, dst{0};
    TImageRect s = Block(src, 1, 1, 1), r = Block(ref, 1, 1, 1), d = Block(dst, 1, 1, 1);
    EXPECT_EQ(qel_DoFilterColorSpecial(handle, &s, &r, &d), 0);
    // The reference byte 255 means no spot, but the item is solid and lays its full 100 on an
    // empty ink: 255 - 100 = 155.
    EXPECT_EQ(dst[0], 155);
    EXPECT_EQ(qel_DoFilterColorSpecial(handle, &s, nullptr, &d), 0);
    // Without a reference the source byte comes through unchanged, even under a solid item.
    EXPECT_EQ(dst[0], 255);
    EXPECT_EQ(qel_DoFinishColorSpecial(handle), 0);
    EXPECT_EQ(qel_EndColorSpecial(handle), 0);
    EXPECT_EQ(qel_EndColorSpecial(nullptr), 0);
}
