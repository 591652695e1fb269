// The marked wrappers of the older colorations model: marks, and the
// flavours that carry an item to another.
#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorationMarked.h"
#include "CColorations.h"
#include "CColorationsMarked.h"
#include "CDataContainer.h"
#include "CImageFileRefs.h"
#include "CNewDataController.h"
#include "CStRipSettingsList.h"
#include "QelFolders.h"
#include "UFlavorObjects.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

using qelfolders::FourCC;

// Flavour that holds a token for a live item instead of the item's data. Tests that check the
// written-out flavours delete it first.
const uint32_t kObject = FourCC('f', 'v', 'O', 'b');
const uint32_t kPath = FourCC('p', 'a', 't', 'h');

// Fixture with one coloration and a wrapper on it. The members are built in declaration order and
// destroyed in reverse, so heap must stay before coloration, and coloration before marked, because
// each is handed the address of the one before it.
class OlderMarked : public ::testing::Test {
protected:
    OlderMarked()
    {
        // Four items give the valid indexes 0 to 3, which is why the tests can use 7 as an index
        // with no item behind it.
        for (int i = 0; i < 4; ++i)
            coloration.NewItem(nullptr);
    }
    CColorationItem* item(int n) { return coloration.ItemAt(n); }
    void paint(CColorationItem* it, uint8_t r, uint8_t g, uint8_t b)
    {
        // Colour space 0 uses three channels here, so the fourth byte is only filler and stays 0.
        const unsigned char rgb[4] = {r, g, b, 0};
        it->SetChannelColor(rgb, 0, "", 1);
    }
    // Reads back the colour at the start of the item's gradient, which is where a plain colour set
    // by paint() can be seen.
    std::vector<int> first(CColorationItem* it)
    {
        const auto* g = it->GetChannelGradient();
        return {g->colors[0][0], g->colors[0][1], g->colors[0][2]};
    }
    // The flavours of an item without its object token.
    void exportPlain(CColorationItem* it, CDataContainer& data)
    {
        // ASSERT macros leave the function they stand in and so need a void function, which is why
        // the container comes back through a parameter.
        ASSERT_EQ(marked.GetFlavors(it, &data, 0), 0);
        // With the token still present, a receiver could copy from the live item, and the round
        // trip would prove nothing about the written flavours.
        ASSERT_EQ(data.DeleteItem(kObject, 0, 1), 0);
    }

    CNewDataController heap;
    CColoration coloration{&heap, nullptr, 0, nullptr, nullptr};
    CColorationMarked marked{&coloration};
};

// The mark calls return how many items changed, not how many carry the mark, and INT_MAX as the
// index addresses all items. Items 1 and 3 are marked beforehand, so marking all four changes 2,
// and unmarking them all then changes 4.
TEST_F(OlderMarked, MarksLiveInTheItemsAndBitFourFollowsTheMaskMode)
{
    item(1)->MarkBit(0x8);
    item(3)->MarkBit(0x8);
    EXPECT_EQ(marked.MarkItemBit(INT_MAX, 0x8), 2);
    EXPECT_EQ(marked.UnmarkItemBit(INT_MAX, 0x8), 4);
    EXPECT_EQ(marked.MarkItemBit(2, 0x8), 1);
    // An index past the last item changes nothing and returns 0, and the matching test of a bit
    // answers false.
    EXPECT_EQ(marked.MarkItemBit(7, 0x8), 0);
    EXPECT_TRUE(item(2)->TestBit(0x8));
    EXPECT_FALSE(marked.TestItemBit(7, 0x8));

    // Bit 4 is worked out from the mask mode as well as from the stored marks. Mode 2 answers true
    // and mode 1 false. In mode 0 the answer is false until the item's own bit 4 is set.
    item(0)->MarkBit(0x200);
    item(0)->SetMaskMode(2);
    EXPECT_TRUE(marked.TestItemBit(0, 4));
    item(0)->SetMaskMode(1);
    EXPECT_FALSE(marked.TestItemBit(0, 4));
    item(0)->SetMaskMode(0);
    EXPECT_FALSE(marked.TestItemBit(0, 4));
    item(0)->MarkBit(4);
    EXPECT_TRUE(marked.TestItemBit(0, 4));

    // A wrapper on no coloration has to stay usable: marking changes 0 items, the count is 0, and
    // DoUndo gives 1, the same answer as when there is nothing to undo.
    CColorationMarked none(nullptr);
    EXPECT_EQ(none.MarkItemBit(INT_MAX, 1), 0);
    EXPECT_EQ(none.DoUndo(), 1);
    EXPECT_EQ(none.CountItems(), 0);
}

// This wrapper keeps its marks in an array of its own, one word per item, and leaves the items'
// marks alone. The last check shows it: bit 1 of item 4 is still clear in the item after the
// wrapper has marked it.
TEST_F(OlderMarked, CommonMarksAreTheWrappersOwn)
{
    // With no coloration the array still has one word, yet index 0 is refused, because there is no
    // item for it.
    CColorationCommonMarked empty(&heap, nullptr);
    EXPECT_EQ(empty.MarkWords(), 1);
    EXPECT_EQ(empty.MarkItemBit(0, 1), 0);
    EXPECT_FALSE(empty.TestItemBit(0, 1));

    CNewDataController memory;
    CColoration three(&memory, nullptr, 0, nullptr, nullptr);
    for (int i = 0; i < 3; ++i)
        three.NewItem(nullptr);
    CColorationCommonMarked common(&memory, &three);
    // These two items arrive after the wrapper took its size from three items, so index 4 is valid
    // in the coloration but lies past the wrapper's array.
    three.NewItem(nullptr);
    three.NewItem(nullptr);
    // Testing a bit beyond the array answers false and does not grow it, so the word count is
    // still 3. Marking item 4 does grow it, to 5 words.
    EXPECT_FALSE(common.TestItemBit(4, 1));
    EXPECT_EQ(common.MarkWords(), 3);
    EXPECT_EQ(common.MarkItemBit(4, 1), 1);
    EXPECT_EQ(common.MarkWords(), 5);
    EXPECT_EQ(common.MarkItemBit(1, 1), 1);
    // Of five items, 4 and 1 are already marked, so marking all changes the other 3. Unmarking all
    // then changes 5.
    EXPECT_EQ(common.MarkItemBit(INT_MAX, 1), 3);
    EXPECT_EQ(common.UnmarkItemBit(INT_MAX, 1), 5);
    EXPECT_FALSE(three.ItemAt(4)->TestBit(1));
}

TEST_F(OlderMarked, GradientItemsRoundTripWithProfileOpacityAndLibraryData)
{
    paint(item(0), 200, 10, 20);
    item(0)->SetChannelColorProfile(0, "Wide RGB");
    item(0)->SetOpacity(120);
    CDataContainer data(&heap);
    exportPlain(item(0), data);
    EXPECT_TRUE(marked.IsAvailableFlavor(0, &data, 0));
    EXPECT_EQ(data.CountItems(FourCC('g', 'R', 'G', 'B'), 0), 1);
    // No ink levels were set on this item and it has no texture file, so neither of those flavours
    // is written.
    EXPECT_EQ(data.CountItems(FourCC('f', 'I', 'k', 'L'), 0), 0);
    EXPECT_EQ(data.CountItems(kPath, 0), 0);

    // The receiver starts as a texture so that the test can see the incoming gradient change its
    // method from 6 to 3.
    item(1)->SetChannelMethod(6);
    ASSERT_EQ(marked.ReciveFlavors(1, &data, 0, nullptr), 0);
    EXPECT_EQ(first(item(1)), (std::vector<int>{200, 10, 20}));
    EXPECT_EQ(item(1)->GetOpacity(), 120);
    EXPECT_EQ(item(1)->GetChannelMethod(), 3); // a texture becomes a colour
    char profile[65] = {};
    item(1)->GetChannelColorProfile(profile, 64);
    EXPECT_STREQ(profile, "Wide RGB");

    // A single colour in its host space; the opacity from the level.
    CDataContainer colour(&heap);
    const unsigned char cmyk[4] = {10, 20, 30, 40};
    const int32_t level = 55;
    ASSERT_EQ(colour.AddItem(FourCC('f', 'C', 'M', 'Y'), 0, "Color", cmyk, 4, nullptr), 0);
    ASSERT_EQ(colour.AddItem(FourCC('g', 'P', 'r', 'L'), 0, "Level", &level, 4, nullptr), 0);
    // The flag makes the receiver take the opacity from the level, which runs the other way: 255 -
    // 55 = 200. The colour keeps its own space, 2, with all four channels, so the fourth one is
    // still 40.
    CColorationMarked::SetFlavors(item(2), &colour, CColorationMarked::kOpacityFromLevel);
    EXPECT_EQ(item(2)->GetChannelColorSpace(), 2);
    EXPECT_EQ(item(2)->GetChannelGradient()->colors[0][3], 40);
    EXPECT_EQ(item(2)->GetOpacity(), 200);
}

// A level or an opacity another program gives beyond 0 to 255, up to the
// ends of its 32 bits, gives the opacity at the nearer end of 0 to 255.
TEST_F(OlderMarked, AnOpacityBeyondItsRangeIsHeldAtItsEnds)
{
    struct TRow {
        bool fromLevel;
        int32_t value;
        int opacity;
    };
    // A level gives 255 minus its value, held to 0 to 255. The lowest rows guard the arithmetic:
    // 255 - INT32_MIN is 2147483903, past the int32_t maximum of 2147483647, so subtracting in 32
    // bits before limiting would overflow.
    const TRow rows[] = {
        {true, -2147483604, 255}, {true, INT32_MIN, 255}, {true, -1, 255}, {true, 0, 255},
        {true, 255, 0},           {true, 300, 0},         {true, INT32_MAX, 0},
        {false, -5, 0},           {false, INT32_MIN, 0},  {false, 70000, 255}, {false, INT32_MAX, 255},
        {false, 128, 128},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE((row.fromLevel ? "level " : "opacity ") + std::to_string(row.value));
        // 90 is not the expected result of any row, so a receiver that left the opacity alone
        // would fail each of them.
        item(0)->SetOpacity(90);
        CDataContainer data(&heap);
        const unsigned char cmyk[4] = {10, 20, 30, 40};
        ASSERT_EQ(data.AddItem(FourCC('f', 'C', 'M', 'Y'), 0, "Color", cmyk, 4, nullptr), 0);
        // A level needs both its own flavour type and the flag passed to SetFlavors below. A plain
        // opacity has another type and goes without the flag.
        const uint32_t type = row.fromLevel ? FourCC('g', 'P', 'r', 'L') : FourCC('c', 'O', 'p', 't');
        ASSERT_EQ(data.AddItem(type, 0, "Level", &row.value, 4, nullptr), 0);
        CColorationMarked::SetFlavors(item(0), &data, row.fromLevel ? CColorationMarked::kOpacityFromLevel : 0);
        EXPECT_EQ(item(0)->GetOpacity(), row.opacity);
    }
}

// Every flavour here except the four-byte colour has a size its reader does not accept: a
// 1000-byte gradient, a 10-byte profile, a 2-byte opacity, a 100-byte path and 65 bytes of ink
// levels. Each must be passed over without spoiling the one that fits.
TEST_F(OlderMarked, FlavoursOfTheWrongSizeAreLeftOut)
{
    paint(item(0), 1, 2, 3);
    item(0)->SetOpacity(90);
    CDataContainer data(&heap);
    const std::vector<char> shortGradient(1000, 'g');
    const char profile[10] = "Short";
    const int16_t opacity = 7;
    const std::vector<char> shortPath(100, 5);
    const unsigned char colour[4] = {9, 9, 9, 0};
    ASSERT_EQ(data.AddItem(FourCC('g', 'R', 'G', 'B'), 0, "G", shortGradient.data(), 1000, nullptr), 0);
    ASSERT_EQ(data.AddItem(FourCC('f', 'v', 'P', 'f'), 0, "P", profile, 10, nullptr), 0);
    ASSERT_EQ(data.AddItem(FourCC('c', 'O', 'p', 't'), 0, "O", &opacity, 2, nullptr), 0);
    ASSERT_EQ(data.AddItem(kPath, 0, "D", shortPath.data(), 100, nullptr), 0);
    ASSERT_EQ(data.AddItem(FourCC('f', 'I', 'k', 'L'), 0, "L", shortGradient.data(), 65, nullptr), 0);
    ASSERT_EQ(data.AddItem(FourCC('f', 'R', 'G', 'B'), 0, "C", colour, 4, nullptr), 0);
    CColorationMarked::SetFlavors(item(0), &data, 0);
    EXPECT_EQ(first(item(0)), (std::vector<int>{9, 9, 9})); // the colour, not the short gradient
    // Neither the old 90 nor the 7 from the short flavour survives. Without a usable opacity
    // flavour the item goes to full opacity.
    EXPECT_EQ(item(0)->GetOpacity(), 255);
    EXPECT_FALSE(item(0)->HaveImageFile());
    // One byte more than the 64 passed on, and zeroed, so the text is terminated in any case.
    char name[65] = {};
    item(0)->GetChannelColorProfile(name, 64);
    EXPECT_STREQ(name, "");
}

TEST_F(OlderMarked, TextureItemsCarryTheirFile)
{
    item(0)->SetChannelMethod(6);
    ASSERT_EQ(item(0)->SetImageFile(NString("/textures/linen.tif"), false), 0);
    CDataContainer data(&heap);
    ASSERT_EQ(marked.GetFlavors(item(0), &data, 0), 0);
    EXPECT_EQ(data.CountItems(kPath, 0), 1);
    // A texture item is described by its path alone, with no gradient flavour beside it that a
    // receiver could pick instead.
    EXPECT_EQ(data.CountItems(FourCC('g', 'R', 'G', 'B'), 0), 0);
    // From here only the path flavour can bring the file and method 6 to item 1.
    data.DeleteItem(kObject, 0, 1);
    CColorationMarked::SetFlavors(item(1), &data, 0);
    EXPECT_EQ(item(1)->GetChannelMethod(), 6);
    NString path;
    item(1)->GetImageFile(path);
    // The encoded text may start with a byte order mark, which has to go before a comparison with
    // a plain string.
    EXPECT_EQ(NString::RemoveBOMEncoding(path.Data(NString::kEncodingUTF8)), "/textures/linen.tif");

    // A path that does not fit the flavour is not cut to name another file.
    ASSERT_EQ(item(2)->SetImageFile(NString("/" + std::string(300, 'p') + ".tif"), false), 0);
    item(2)->SetChannelMethod(6);
    CDataContainer longPath(&heap);
    ASSERT_EQ(marked.GetFlavors(item(2), &longPath, 0), 0);
    // The path is 1 + 300 + 4 = 305 bytes long. The flavour is a 256-byte field whose first byte
    // is the length, so at most 255 bytes of path fit and no path flavour is written.
    EXPECT_EQ(longPath.CountItems(kPath, 0), 0);
}

// A path flavour whose text the path syntax rejects sets no texture file,
// and the item's flavours are made again without raising.
TEST_F(OlderMarked, APathFlavourThatIsNoPathSetsNoTextureFile)
{
    // The field has the full 256 bytes and a correct length byte, 9 for this text, so the size
    // check cannot be what turns it down. Only the text itself can.
    unsigned char field[256] = {};
    const std::string bad = "[[[[[.tif";
    field[0] = static_cast<unsigned char>(bad.size());
    std::memcpy(field + 1, bad.data(), bad.size());
    CDataContainer data(&heap);
    ASSERT_EQ(data.AddItem(kPath, 0, "DataObject", field, sizeof field, nullptr), 0);
    EXPECT_EQ(CColorationMarked::SetFlavors(item(1), &data, 0), 0);
    EXPECT_FALSE(item(1)->HaveImageFile());
    CDataContainer out(&heap);
    EXPECT_EQ(marked.GetFlavors(item(1), &out, 0), 0);
    EXPECT_EQ(out.CountItems(kPath, 0), 0);
}

// Ink levels are matched to the inks of the scheme that the receiving item's coloration names, so
// the same flavour gives different results with and without a scheme.
TEST_F(OlderMarked, InkLevelsFollowTheColorationsPrintScheme)
{
    CStRipSettingsList schemes;
    coloration.SetInkSettingName("Generic RGB Inkset", nullptr);
    qelTypes::TRipInkLevels levels{};
    levels.count = 2;
    levels.ids[0] = 0, levels.levels[0] = 255; // cyan
    levels.ids[1] = 9, levels.levels[1] = 100; // no ink of the scheme
    item(0)->SetInkLevels(&levels);
    item(0)->SetInkEnable(1);
    CDataContainer data(&heap);
    exportPlain(item(0), data);
    ASSERT_EQ(data.CountItems(FourCC('f', 'I', 'k', 'L'), 0), 1);

    CColorationMarked::SetFlavors(item(1), &data, 0);
    EXPECT_EQ(item(1)->IsInkEnable(), 1);
    qelTypes::TRipInkLevels got{};
    item(1)->GetInkLevels(&got);
    // Two levels were sent but four come back. Id 0 keeps its 255, id 9 matches no ink and its 100
    // is dropped, and the remaining entries are 0.
    EXPECT_EQ(got.count, 4);
    EXPECT_EQ(got.levels[0], 255);
    EXPECT_EQ(got.levels[1] + got.levels[2] + got.levels[3], 0);
    // The receiver also gets a display colour mixed from its inks. The first ink at full strength
    // gives about 0, 181, 255, and the tolerance of 2 leaves room for rounding in the conversion.
    const auto mixed = first(item(1));
    EXPECT_NEAR(mixed[0], 0, 2);
    EXPECT_NEAR(mixed[1], 181, 2);
    EXPECT_NEAR(mixed[2], 255, 2);

    // Without a scheme the levels have nothing to mean.
    coloration.ClearInkSettingName();
    CColorationMarked::SetFlavors(item(2), &data, 0);
    EXPECT_EQ(item(2)->IsInkEnable(), 0);
}

// A token is looked up among registered objects and never used as a pointer. It has to be known,
// be of the right kind and belong to a wrapper that still exists, or the receiving item keeps what
// it has.
TEST_F(OlderMarked, ObjectTokensNameOnlyLiveItemsOfTheirWrapper)
{
    paint(item(0), 5, 6, 7);
    item(0)->SetOpacity(33);
    CDataContainer data(&heap);
    ASSERT_EQ(marked.AddFlavors(0, &data, 0, nullptr, 0, nullptr, nullptr), 0);
    CNewDataController other;
    // The receiver belongs to another coloration on another data controller, so the token is shown
    // to work across colorations.
    CColoration target(&other, nullptr, 0, nullptr, nullptr);
    CColorationItem* into = target.NewItem(nullptr);
    // Only the token: the flavours after it are dropped to show it is used.
    CDataContainer tokenOnly(&heap);
    uint64_t token = 0;
    // Holds the room in the buffer before the call, so it must be set to the token's size first.
    int32_t size = sizeof token;
    ASSERT_EQ(data.GetItemIndexed(kObject, 0, 1, &token, &size), 0);
    ASSERT_EQ(tokenOnly.AddItem(kObject, 0, "DataObject", &token, sizeof token, nullptr), 0);
    CColorationMarked::SetFlavors(into, &tokenOnly, 0);
    EXPECT_EQ(first(into), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(into->GetOpacity(), 33);

    // An address, a token of another kind, a token whose wrapper is gone.
    CDataContainer forged(&heap);
    // On a 64-bit build an address is as wide as a token, so its size alone cannot tell the two
    // apart.
    const void* address = item(0);
    ASSERT_EQ(forged.AddItem(kObject, 0, "DataObject", &address, sizeof address, nullptr), 0);
    // A new colour, unlike the source's 5, 6, 7, makes any copy through the tokens below visible.
    paint(into, 1, 1, 1);
    CColorationMarked::SetFlavors(into, &forged, 0);
    EXPECT_EQ(first(into), (std::vector<int>{1, 1, 1}));
    const int owner = 0;
    // The same live item is registered under another kind, with the address of a local variable as
    // the owner key. Forget() with that key removes the registration again.
    const uint64_t otherKind = UFlavorObjects::Register(UFlavorObjects::Kind::kItem, item(0), &owner);
    CDataContainer wrongKind(&heap);
    ASSERT_EQ(wrongKind.AddItem(kObject, 0, "DataObject", &otherKind, sizeof otherKind, nullptr), 0);
    CColorationMarked::SetFlavors(into, &wrongKind, 0);
    EXPECT_EQ(first(into), (std::vector<int>{1, 1, 1}));
    UFlavorObjects::Forget(&owner);
    {
        // The inner scope ends this wrapper's life while its token lives on as a copy in
        // tokenOnly. The item still exists, so only the end of the wrapper can make the token
        // invalid.
        CColorationMarked passing(&coloration);
        CDataContainer gone(&heap);
        ASSERT_EQ(passing.AddFlavors(0, &gone, 0, nullptr, 0, nullptr, nullptr), 0);
        // The valid token from the first part must go, or it would be used instead of the one
        // tested here.
        tokenOnly.Empty();
        ASSERT_EQ(gone.GetItemIndexed(kObject, 0, 1, &token, &size), 0);
        ASSERT_EQ(tokenOnly.AddItem(kObject, 0, "DataObject", &token, sizeof token, nullptr), 0);
    }
    CColorationMarked::SetFlavors(into, &tokenOnly, 0);
    EXPECT_EQ(first(into), (std::vector<int>{1, 1, 1}));
}

// Counts the shared-file references the wrapper takes and releases.
class CountingRefs : public CImageFileRefs {
public:
    int AddFileRef(const std::string& path) override
    {
        // A path seen for the first time starts at 0. Entries stay in the map when they fall back
        // to 0, so comparing whole maps also shows paths that were touched.
        ++counts[path];
        return 0;
    }
    int RemoveFileRef(const std::string& path) override
    {
        --counts[path];
        return 0;
    }
    std::map<std::string, int> counts;
};

TEST_F(OlderMarked, TextureReferencesAreTakenAndReleasedOncePerFile)
{
    CountingRefs refs;
    // The list is reached through a global pointer. The counter goes in before any file is set, so
    // those calls are counted too, and the old pointer goes back at the end because refs lives on
    // this function's stack.
    CImageFileRefs* old = sFileSharedList;
    sFileSharedList = &refs;
    ASSERT_EQ(item(0)->SetImageFile(NString("/t/a.tif"), false), 0);
    ASSERT_EQ(item(2)->SetImageFile(NString("/t/b.tif"), false), 0);
    // Setting the files already counts references, so the checks compare with this state and not
    // with zero.
    const auto before = refs.counts;
    marked.AddTextureRef();
    EXPECT_EQ(refs.counts["/t/a.tif"], before.at("/t/a.tif") + 1);
    EXPECT_EQ(refs.counts["/t/b.tif"], before.at("/t/b.tif") + 1);
    // Items 1 and 3 have no file and must not add an entry of their own, such as one for an empty
    // path.
    EXPECT_EQ(refs.counts.size(), 2u);
    marked.RemoveFileRef();
    EXPECT_EQ(refs.counts, before);
    // Nothing to undo: the coloration's answer, the references as they were.
    EXPECT_EQ(marked.DoUndo(), 1);
    EXPECT_EQ(refs.counts, before);
    sFileSharedList = old;
}

TEST(OlderColorationsMarked, FlavourNamesPickAnItemOfTheColoration)
{
    CNewDataController heap;
    CColorations colorations(&heap, nullptr);
    CColoration* first = colorations.NewItem(int16_t(0), "");
    CColoration* second = colorations.NewItem(int16_t(0), "");
    // placeholder
    for (int i = 0; i < 3; ++i)
        second->NewItem(nullptr);
    first->NewItem(nullptr);
    CColorationsMarked marked(&colorations);
    EXPECT_EQ(marked.GetContainer(), &colorations);
    EXPECT_EQ(marked.CountItems(), 2);
    EXPECT_EQ(marked.MarkItemBit(INT_MAX, 2), 2);
    EXPECT_TRUE(second->TestBit(2));
    EXPECT_FALSE(marked.IsAvailableFlavor(0, nullptr, 0));

    struct Case {
        const char* name;
        // The number counts only between the full prefix and a closing underscore. A missing
        // leading or closing underscore, no digits, a letter, or a number too large for an int
        // gives -1.
        int number;
    } const names[] = {{"__CLR_ITM_2_Color", 2}, {"__CLR_ITM_0_", 0},
                       {"__CLR_ITM_3_Color", 3}, {"__CLR_ITM_x_", -1},
                       {"CLR_ITM_1_", -1},       {"__CLR_ITM_1", -1},
                       {"__CLR_ITM__", -1},      {"__CLR_ITM_99999999999_", -1}};
    for (const auto& c : names) {
        EXPECT_EQ(CColorationsMarked::ItemNumberOfName(c.name, 64), c.number) << c.name;
        CDataContainer data(&heap);
        char name[64] = {};
        std::strcpy(name, c.name);
        marked.AddFlavors(1, &data, 0, name, sizeof name, nullptr, nullptr);
        // A token appears only when the number names an existing item of coloration 1, so 0 and 2
        // give one, while 3 and -1 give none.
        EXPECT_EQ(data.CountItems(kObject, 0), c.number >= 0 && c.number < 3 ? 1 : 0) << c.name;
    }

    // A dropped item's flavours go to the named item unless it is locked.
    const unsigned char red[4] = {250, 0, 0, 0};
    second->ItemAt(0)->SetChannelColor(red, 0, "", 1);
    CDataContainer data(&heap);
    char from[] = "__CLR_ITM_0_Color";
    ASSERT_EQ(marked.AddFlavors(1, &data, 0, from, sizeof from, nullptr, nullptr), 0);
    char to[] = "__CLR_ITM_1_Color";
    const uint8_t was = second->ItemAt(1)->GetChannelGradient()->colors[0][0];
    // If the target were already 250, the checks before and after the unlock could not tell a
    // refused drop from an accepted one.
    ASSERT_NE(was, 250);
    second->ItemAt(1)->LockEdit(1);
    // The same data and name are sent twice, and only the lock differs, so the lock alone explains
    // why the first drop changes nothing.
    marked.ReciveFlavors(1, &data, 0, to);
    EXPECT_EQ(second->ItemAt(1)->GetChannelGradient()->colors[0][0], was);
    second->ItemAt(1)->UnlockEdit();
    marked.ReciveFlavors(1, &data, 0, to);
    EXPECT_EQ(second->ItemAt(1)->GetChannelGradient()->colors[0][0], 250);
}

} // namespace
