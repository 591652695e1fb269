/*
 * Tests the separation model itself, without layout fields or drag data. The first group builds
 * single items and checks how colour base, gradient, marks and filters depend on one another. The
 * second group fills sets and checks names, sorting, hue neighbours, the item limit, copying and
 * undo. Order matters in several tests, because a state has to be saved before the change it
 * should undo, and an index found after sorting is valid only for that sort. Comparing whole
 * streams shows that undo and redo restore the complete set.
 */
#include "SeparationTestSupport.h"

#include "CStConvertColor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace septest;

std::vector<std::string> names(CSeparation& set)
{
    std::vector<std::string> out;
    for (int i = 0; i < set.CountItems(); ++i) {
        // Stored names have at most 32 bytes, so 64 leaves room for the terminator. GetName writes
        // nothing into a buffer that is too small, and the zeroes would then show up as an empty
        // name.
        char n[64] = {};
        set.GetSeparationItem(i)->GetName(n, sizeof n);
        out.emplace_back(n);
    }
    return out;
}

TEST(SeparationItem, NewItemDefaults)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    uint8_t c[4];
    item.GetColorBase(c);
    EXPECT_EQ(std::vector<uint8_t>(c, c + 4), (std::vector<uint8_t>{255, 0, 0, 0}));
    const auto* g = item.GetGradientBase();
    EXPECT_EQ(std::vector<uint8_t>(g->colors[255], g->colors[255] + 4),
              (std::vector<uint8_t>{255, 255, 255, 0}));
    EXPECT_EQ(g->stops[0], 255);
    EXPECT_EQ(g->stops[255], 255);
    // Only the two ends of the new gradient are stops, with nothing set in between.
    for (int i = 1; i < 255; ++i)
        ASSERT_EQ(g->stops[i], 0);
    EXPECT_EQ(item.GetOpacity(), 100);
    EXPECT_EQ(item.GetMark(), 2);
    EXPECT_EQ(item.CountFilters(), 0);
    EXPECT_EQ(item.GetEnable(), 1);
    EXPECT_EQ(item.GetColorBaseSpace(), 0);
}

TEST(SeparationItem, ColourBasesInEverySpace)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    // The end colour of the gradient for the spaces 0 to 6, with the space as the row index. The
    // start of the gradient is the colour base itself.
    const uint8_t ends[7][4] = {{255, 255, 255, 0}, {0, 0, 255, 0}, {255, 255, 255, 255}, {255, 128, 128, 0},
                                {255, 0, 0, 0},     {0, 0, 255, 0}, {0, 0, 0, 0}};
    const uint8_t colour[4] = {10, 20, 30, 40};
    for (int16_t space = 0; space < 7; ++space) {
        item.SetColorBase(colour, space);
        const auto* g = item.GetGradientBase();
        EXPECT_EQ(std::memcmp(g->colors[255], ends[space], 4), 0) << space;
        EXPECT_EQ(std::memcmp(g->colors[0], colour, 4), 0) << space;
        EXPECT_EQ(item.GetColorBaseSpace(), space);
        EXPECT_NE(item.NewFilter(kHSB), nullptr) << space;
    }
    // There is no end colour for space 9, so the gradient keeps the one from the last round of the
    // loop, space 6. The space number is stored all the same.
    item.SetColorBase(colour, 9);
    EXPECT_EQ(std::memcmp(item.GetGradientBase()->colors[255], ends[6], 4), 0) << "space 9 keeps the end";
    EXPECT_EQ(item.GetColorBaseSpace(), 9);

    // A colour base in HSB is converted to RGB for the filter's hue: hue 0 at
    // full saturation and brightness is red, as (255, 0, 0) in RGB.
    CStConvertColor converter; // the process's converter while it lives
    CSeparationItem rgb(&mc, nullptr), hsb(&mc, nullptr);
    const uint8_t blue[4] = {255, 0, 0, 0}, hsbBlue[4] = {0, 255, 255, 0};
    rgb.SetColorBase(blue, 0);
    hsb.SetColorBase(hsbBlue, 1);
    auto* a = static_cast<CSepFilterHSB*>(rgb.NewFilter(kHSB));
    auto* b = static_cast<CSepFilterHSB*>(hsb.NewFilter(kHSB));
    EXPECT_TRUE(*a->GetCurveHue() == *b->GetCurveHue());
}

TEST(SeparationItem, MarksNamesAndFilterKinds)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    // Visibility owns bit 2 of the mark and nothing else. Hiding takes 11 to 9 and showing brings
    // back 11, so the bits 1 and 8 survive both.
    item.SetMark(2 | 1 | 8);
    item.SetVisible(0);
    EXPECT_EQ(item.GetMark(), 1 | 8);
    item.SetVisible(1);
    EXPECT_EQ(item.GetMark(), 1 | 2 | 8);
    item.SetEnable(0);
    EXPECT_EQ(item.GetMark(), 1 | 2 | 8) << "an item's enable flag has no mark";

    // Forty characters go in and the first 32 are kept.
    item.SetName("0123456789012345678901234567890123456789");
    char buffer[64];
    item.GetName(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "01234567890123456789012345678901");
    std::memset(buffer, 'x', sizeof buffer);
    // The name has 32 characters and needs a 33rd byte for the terminator. The call then leaves
    // the buffer alone instead of cutting the name, so a caller has to initialise it.
    item.GetName(buffer, 32);
    EXPECT_EQ(buffer[0], 'x') << "a buffer not larger than the name stays untouched";

    // An unknown kind gives a null pointer and adds no entry to the chain, so callers must check
    // the result before using it.
    EXPECT_EQ(item.NewFilter(QelFourCC("sXYZ")), nullptr);
    EXPECT_EQ(item.CountFilters(), 0);
    CSeparationFilter* f = item.NewFilter(kHSB);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetClassID(), 0x73485342u);
    EXPECT_EQ(f->GetSuper(), reinterpret_cast<char*>(&item));
    f->SetEnable(0);
    EXPECT_EQ(f->GetMark() & 2, 0);
    f->SetEnable(1);
    EXPECT_EQ(f->GetMark() & 2, 2);

    CSeparationFilter base(nullptr);
    EXPECT_EQ(base.GetClassID(), QelFourCC("sStd"));
    EXPECT_EQ(base.GetStreamSize(), 1062u);
    EXPECT_EQ(item.NewFilter(&base), nullptr) << "a kind this build does not make";

    // Copying an item copies its filters too. Each copy has to point back to the new item; a
    // pointer to the old one would dangle once that is destroyed.
    CSeparationItem copy(&item, nullptr);
    ASSERT_EQ(copy.CountFilters(), 1);
    EXPECT_NE(copy.GetFilter(0), f);
    EXPECT_EQ(copy.GetFilter(0)->GetSuper(), reinterpret_cast<char*>(&copy));
    item.DisposeFilter(f);
    item.DisposeFilter(nullptr);
    EXPECT_EQ(item.CountFilters(), 0);
}

TEST(SeparationItem, BlueMakesAnHSBFilterAtHue170)
{
    CNewDataController mc;
    CSeparationItem item(&mc, nullptr);
    const uint8_t blue[4] = {0, 0, 255, 0};
    item.SetColorBase(blue, 0);
    auto* f = static_cast<CSepFilterHSB*>(item.NewFilter(kHSB));
    CCurveHue256 expected(&mc);
    // Hue runs from 0 to 255 instead of 0 to 360 degrees, so blue at 240 degrees becomes 240 * 255
    // / 360 = 170.
    const int32_t hue = 170;
    expected.Reset(3, &hue);
    EXPECT_TRUE(*f->GetCurveHue() == expected);
}

TEST(Separation, NewSetAndNames)
{
    CNewDataController mc;
    CSeparation set(&mc);
    EXPECT_EQ(set.GetStreamSize(), 1032u);
    unsigned char name[40] = {};
    set.GetName(name);
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(set.GetColorSpace(), 0);
    EXPECT_EQ(set.GetSortMode(), 0);

    unsigned char longName[41];
    // The name starts with its length and has no terminator. The set keeps 32 of the 40 characters
    // and corrects the length byte to match.
    longName[0] = 40;
    std::memset(longName + 1, 'n', 40);
    set.SetName(longName);
    set.GetName(name);
    EXPECT_EQ(name[0], 32);

    // A profile name of 256 characters is refused as a whole and not shortened, so the stored name
    // stays empty. One character less is accepted.
    std::string profile(256, 'p');
    set.SetColorInfo(3, profile.c_str());
    char out[300] = "x";
    set.GetColorProfileName(out, 300);
    EXPECT_STREQ(out, "");
    profile.pop_back();
    set.SetColorInfo(3, profile.c_str());
    EXPECT_EQ(set.GetColorProfileName(out, 300), 1);
    EXPECT_EQ(std::string(out), profile);
    EXPECT_EQ(set.GetColorSpace(), 3);
    set.GetColorProfileName(out, 10);
    EXPECT_STREQ(out, "") << "a name longer than the maximum is not copied";
    set.InitSeparation();
    EXPECT_EQ(set.GetColorSpace(), 0);
}

TEST(Separation, SortsByHueAndByTheNumbersInNames)
{
    CNewDataController mc;
    CSeparation set(&mc);
    addItem(set, "Sep 2", 0, 0, 255);  // hue 170
    addItem(set, "Sep 10", 255, 0, 0); // hue 0
    addItem(set, "-5", 0, 255, 0);     // hue 85
    addItem(set, "Plain", 255, 255, 0);
    addItem(set, "Other", 0, 255, 255);
    ASSERT_EQ(set.SortByName(), 0);
    // The names are ordered by their numbers: -5, 0, 0, 2, 10. As plain text "Sep 10" would come
    // before "Sep 2". The two names without digits count as 0 and keep the order in which they
    // were added.
    EXPECT_EQ(names(set), (std::vector<std::string>{"-5", "Plain", "Other", "Sep 2", "Sep 10"}));
    ASSERT_EQ(set.SortByValue(), 0);
    EXPECT_EQ(names(set), (std::vector<std::string>{"Sep 10", "Plain", "-5", "Other", "Sep 2"}));

    // A character that is no digit acts like a 0: A gives 0, 1 gives 1, B gives 10 and 2 gives
    // 102. Leading letters therefore change nothing, but letters between digits shift the number.
    EXPECT_EQ(CSeparation::NumberOfName("A1B2", 4), 102);
    EXPECT_EQ(CSeparation::NumberOfName("Sep 12", 6), 12);
    EXPECT_EQ(CSeparation::NumberOfName("\xEF\xBB\xBF-3", 5), 3) << "a UTF-8 name never counts as negative";
    // 4294967297 is 2 to the power of 32 plus 1, so 1 remains. 2147483648 is one more than the
    // largest positive value and turns into the smallest negative one.
    EXPECT_EQ(CSeparation::NumberOfName("4294967297", 10), 1) << "wrapping 32-bit arithmetic";
    EXPECT_EQ(CSeparation::NumberOfName("2147483648", 10), INT32_MIN);
    // The difference wraps too: 2147483647 - (-1) compares as negative.
    CSeparation wrap(&mc);
    addItem(wrap, "2147483647", 0, 0, 0);
    addItem(wrap, "-1", 0, 0, 0);
    wrap.SortByName();
    EXPECT_EQ(names(wrap), (std::vector<std::string>{"2147483647", "-1"}));
    // The index belongs to the order left by SortByValue, where the green item with hue 85 stands
    // third. No item has hue 17, which gives -1.
    EXPECT_EQ(set.FindItemByHue(85), 2);
    EXPECT_EQ(set.FindItemByHue(17), -1);
}

TEST(Separation, NeighboursWrapAround)
{
    CNewDataController mc;
    CSeparation set(&mc);
    unsigned char hsl[4] = {9, 9, 9, 9};
    // An empty set has no neighbour and answers -1. With a single item, the item is its own
    // neighbour on both sides.
    EXPECT_EQ(set.GetPrevSeparationValue(-1, 0, hsl), -1);
    addItem(set, "a", 255, 0, 0);
    EXPECT_EQ(set.GetPrevSeparationValue(0, 0, hsl), 0);
    EXPECT_EQ(set.GetPostSeparationValue(0, 0, hsl), 0);
    addItem(set, "b", 0, 255, 0);
    addItem(set, "c", 0, 0, 255);
    EXPECT_EQ(set.GetPrevSeparationValue(0, 0, hsl), 2);
    // Going back from index 0 leads to the last item, blue. Its lightness is (255 + 0) / 2 =
    // 127.5, cut to 127.
    EXPECT_EQ(std::vector<int>(hsl, hsl + 4), (std::vector<int>{170, 255, 127, 0}));
    EXPECT_EQ(set.GetPostSeparationValue(2, 0, hsl), 0);
    EXPECT_EQ(hsl[0], 0);
    // The first value has to lie within the tolerance of at least one of the next two, limit
    // included. 10 and 15 differ by 5 and pass; 10 is 6 away from both 16 and 4 and fails.
    EXPECT_TRUE(CSeparation::ExamineManualSeparationTolerance(10, 15, 100, 5));
    EXPECT_TRUE(CSeparation::ExamineManualSeparationTolerance(10, 100, 5, 5));
    EXPECT_FALSE(CSeparation::ExamineManualSeparationTolerance(10, 16, 4, 5));
}

TEST(Separation, HoldsAtMost56Items)
{
    CNewDataController mc;
    CSeparation set(&mc);
    for (int i = 0; i < 56; ++i)
        ASSERT_NE(set.NewItem(nullptr), nullptr) << i;
    EXPECT_EQ(set.NewItem(nullptr), nullptr);
    EXPECT_EQ(set.CountItems(), 56);
    CSeparation other(&mc);
    addItem(other, "x", 1, 2, 3);
    // Copying into a full set adds nothing, so the limit holds for this way in as well as for
    // NewItem.
    set.CopySeparation(other);
    EXPECT_EQ(set.CountItems(), 56);
}

TEST(Separation, CopyAppendsAndEnableAll)
{
    CNewDataController mc;
    CSeparation a(&mc), b(&mc);
    fill(a);
    addItem(b, "mine", 1, 2, 3);
    b.SetColorInfo(2, "Profile");
    b.CopySeparation(a);
    // Copied items go behind the existing ones, and the set keeps its own colour space instead of
    // taking over that of the source.
    EXPECT_EQ(names(b), (std::vector<std::string>{"mine", "Sep 1", "Sep 2"}));
    EXPECT_EQ(b.GetColorSpace(), 2);
    EXPECT_EQ(b.GetSeparationItem(2)->CountFilters(), 1);
    b.SetEnableAll(0);
    for (int i = 0; i < b.CountItems(); ++i)
        EXPECT_EQ(b.GetSeparationItem(i)->GetEnable(), 0);
    b.DisposeItem(b.GetSeparationItem(0));
    b.DisposeItem(nullptr);
    EXPECT_EQ(b.CountItems(), 2);
}

TEST(Separation, FortyUndoStatesWithRedo)
{
    CNewDataController mc;
    CSeparation set(&mc);
    EXPECT_EQ(set.DoUndo(), 1);
    EXPECT_EQ(set.DoRedo(), 1);
    // Each round saves first and adds afterwards, so the state of round i holds i items. Only 40
    // of the 45 states are kept: rounds 0 to 4 are released, and the oldest one left is that of
    // round 5 with 5 items.
    for (int i = 0; i < 45; ++i) {
        ASSERT_EQ(set.SaveState(1), 0);
        addItem(set, ("Sep " + std::to_string(i)).c_str(), uint8_t(i), 0, 0);
    }
    const std::vector<char> last = streamOf(set);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(set.DoUndo(), 0) << i;
    EXPECT_FALSE(set.CanUndo());
    EXPECT_EQ(set.DoUndo(), 1);
    EXPECT_EQ(set.CountItems(), 5) << "the oldest five states were released";
    EXPECT_TRUE(set.CanRedo());
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(set.DoRedo(), 0) << i;
    // After as many redo steps as undo steps the set must equal the last state in its whole
    // stream, not just in the number of items.
    EXPECT_EQ(streamOf(set), last);

    // A saved state followed by a change undoes to the snapshot; a new
    // state with the redo flag empties the redo list.
    set.SaveState(1);
    const std::vector<char> before = streamOf(set);
    set.GetSeparationItem(0)->SetOpacity(3);
    ASSERT_EQ(set.DoUndo(), 0);
    EXPECT_EQ(streamOf(set), before);
    EXPECT_TRUE(set.CanRedo());
    set.SaveState(1);
    EXPECT_FALSE(set.CanRedo());
    set.RemoveState();
    set.SaveState(0);
    set.EmptyRedo();
    EXPECT_FALSE(set.CanRedo());
}

} // namespace
