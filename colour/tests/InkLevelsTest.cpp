// Ink levels and ink heads: the element, the 66-byte table, keeping levels in
// step with an ink scheme, their gradient and their mix into one colour.
#include "ColourTestSupport.h"
#include "NChecksum.h"
#include "NColor.h"
#include "NGradient.h"
#include "NInkLevels.h"
#include "NInkScheme.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using colourtest::AttributesOf;
using colourtest::TAttributes;
using colourtest::TProfile;
using colourtest::XmlOf;

namespace {

using THeadList = std::vector<std::pair<std::string, std::string>>;

// Identifiers and levels are returned as texts, in list order, so a comparison also notices a
// changed spelling such as "0200" for "200". The strings are declared inside the loop so that no
// head can show text left from the one before.
THeadList HeadsOf(const NInkLevels& levels)
{
    THeadList heads;
    for (auto it = levels.Begin(); it != levels.End(); ++it) {
        NString id, level;
        (*it)->AttributeForKey("ID", id);
        (*it)->AttributeForKey("Level", level);
        heads.emplace_back(id.Data(), level.Data());
    }
    return heads;
}

// Each head is made with new and handed to PushBack by pointer; nothing here deletes it, so
// releasing it is left to the levels. The order of the list becomes the order of the heads.
NInkLevels LevelsOf(const THeadList& heads)
{
    NInkLevels levels;
    for (const auto& [id, level] : heads) {
        auto* head = new NInkHead();
        head->SetAttributeForKey("ID", id.c_str());
        head->SetAttributeForKey("Level", level.c_str());
        levels.PushBack(head);
    }
    return levels;
}

// The ink elements go inside InkSet, while the optional second text follows it as a sibling under
// the root.
NInkScheme SchemeOf(const std::string& inks, const std::string& more = "")
{
    const std::string text = "<PrintScheme><InkSet>" + inks + "</InkSet>" + more + "</PrintScheme>";
    return NInkScheme(text.data(), static_cast<unsigned>(text.size()));
}

// Looks the children up under "InkLevels", so the document passed in must have that element. The
// names keep their case, which is how "head" and "Head" are told apart.
std::vector<std::string> ChildNames(NXML& xml)
{
    std::vector<std::string> names;
    NDataContainerArray children;
    xml.GetObjectsForKey("InkLevels", children);
    for (NDataContainer* child : children)
        names.push_back(child->GetMainKey());
    return names;
}

// A new checksum is started for each object, so two results can be compared directly.
uint32_t ChecksumOf(NColorBaseXML& object)
{
    NChecksum checksum;
    object.UpdateChecksum(&checksum);
    return checksum.Checksum();
}

// Returns ints rather than bytes so that a failed comparison prints numbers and not characters.
std::vector<int> Rgb8(const NColor& color)
{
    unsigned char values[3] = {};
    color.Value(3, values);
    return {values[0], values[1], values[2]};
}

} // namespace

// --- Heads ------------------------------------------------------------------------------------------------

TEST(InkHead, DefaultsComparisonAndChecksum)
{
    NInkHead head;
    NXML saved = head.Data();
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"ID", "0"}, {"Level", "0"}}));

    NXML element = XmlOf("<Head ID=\"3\" Level=\"200\" Note=\"kept\"/>");
    NInkHead read(element);
    NInkHead copy(read);
    EXPECT_TRUE(copy == read);
    EXPECT_EQ(ChecksumOf(copy), ChecksumOf(read));
    // 0200 and 200 are the same number, but the comparison sees two different texts and the heads
    // become unequal.
    copy.SetAttributeForKey("Level", "0200");
    EXPECT_TRUE(copy != read) << "levels compare as texts";
    NXML again = read.Data();
    EXPECT_EQ(AttributesOf(again), (TAttributes{{"ID", "3"}, {"Level", "200"}, {"Note", "kept"}}));
}

// --- The element ------------------------------------------------------------------------------------------

TEST(InkLevels, LoadsItsHeadsAndKeepsTheRest)
{
    // Only "Head" in this exact case is taken as a head; the lower-case one stays an ordinary
    // child. On saving, Num is recounted, so the 9 that was read becomes 1, and the kept children
    // come before the heads.
    NXML element = XmlOf("<InkLevels Num=\"9\" Source=\"picker\"><Head ID=\"3\" Level=\"200\"/>"
                         "<Comment>kept</Comment><head ID=\"4\"/></InkLevels>");
    NInkLevels levels(element);
    EXPECT_EQ(HeadsOf(levels), (THeadList{{"3", "200"}}));

    NXML saved = levels.Data();
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"Num", "1"}, {"Source", "picker"}}));
    EXPECT_EQ(ChildNames(saved), (std::vector<std::string>{"Comment", "head", "Head"}));

    // Loading again appends the element's heads.
    NXML more = XmlOf("<InkLevels><Head ID=\"5\" Level=\"7\"/></InkLevels>");
    EXPECT_EQ(levels.SetData(more), 0);
    EXPECT_EQ(HeadsOf(levels), (THeadList{{"3", "200"}, {"5", "7"}}));
    // GetId returns the address of the head in the list itself, not of a copy. It matches the
    // identifier as text, so "05" does not find "5".
    EXPECT_EQ(levels.GetId("5"), *(levels.End() - 1));
    EXPECT_EQ(levels.GetId("05"), nullptr);

    const std::string text = "<InkLevels><Head ID=\"1\" Level=\"9\"/></InkLevels>";
    NInkLevels fromText(text.data(), static_cast<unsigned>(text.size()));
    EXPECT_EQ(HeadsOf(fromText), (THeadList{{"1", "9"}}));
}

TEST(InkLevels, LevelsWithoutHeadsSaveNothing)
{
    // Even the Source attribute does not bring about an element when there are no heads: the save
    // gives a document without a root.
    NXML element = XmlOf("<InkLevels Num=\"0\" Source=\"picker\"/>");
    NInkLevels levels(element);
    EXPECT_TRUE(levels.Empty());
    NXML saved = levels.Data();
    EXPECT_EQ(colourtest::RootName(saved), "<none>");

    // An index past the end gives a head with default values, so its ID reads "0".
    NInkHead outOfRange = levels[3];
    NString id;
    outOfRange.AttributeForKey("ID", id);
    EXPECT_EQ(id.Data(), "0");
}

// --- The ink-levels table
// -----------------------------------------------------------------------------------

TEST(InkLevelsTable, ReadingATableMergesRepeatedIdentifiers)
{
    // The second 3 makes no new head. It overwrites the level of the first, so 10 becomes 30 while
    // the head keeps its place before 5.
    qelTypes::TRipInkLevels table{};
    table.count = 3;
    const unsigned char ids[] = {3, 5, 3}, levels[] = {10, 20, 30};
    std::memcpy(table.ids, ids, 3);
    std::memcpy(table.levels, levels, 3);
    EXPECT_EQ(HeadsOf(NInkLevels(&table)), (THeadList{{"3", "30"}, {"5", "20"}}));

    // Counts outside 0 to 32 are taken as the nearest bound.
    struct TCase {
        int16_t count;
        unsigned heads;
    };
    // The identifiers 0 to 31 are all different, so merging cannot lower the number of heads and
    // the size shows the bounded count alone. A count of -4 gives 0 heads and 200 gives 32.
    for (const TCase c : {TCase{-4, 0}, TCase{0, 0}, TCase{32, 32}, TCase{200, 32}}) {
        qelTypes::TRipInkLevels full;
        for (int i = 0; i < 32; ++i) {
            full.ids[i] = static_cast<uint8_t>(i);
            full.levels[i] = 1;
        }
        full.count = c.count;
        EXPECT_EQ(NInkLevels(&full).Size(), c.heads) << c.count;
    }
}

TEST(InkLevelsTable, WritingATableFillsItsBytes)
{
    // 261 is 256 + 5 and is stored as 5; 300 is 256 + 44 and is stored as 44. The buffer has 8
    // bytes more than the table, filled with AA, so that a write past the table's end would show.
    NInkLevels levels = LevelsOf({{"3", "200"}, {"261", "300"}, {"12", "0"}});
    std::array<unsigned char, 66 + 8> bytes;
    bytes.fill(0xAA);
    levels.InkLevels(reinterpret_cast<qelTypes::TRipInkLevels*>(bytes.data()));
    EXPECT_EQ(sizeof(qelTypes::TRipInkLevels), 66u);
    int16_t count = 0;
    // The count takes the first 2 bytes, the 32 identifiers start at byte 2 and the 32 levels at
    // byte 34. The copy reads the count without treating the byte array as another type.
    std::memcpy(&count, bytes.data(), 2);
    EXPECT_EQ(count, 3);
    // The AA after the third identifier shows that slots past the count are not written, so a
    // caller must clear the table first if those bytes matter.
    EXPECT_EQ((std::vector<int>{bytes[2], bytes[3], bytes[4], bytes[5]}), (std::vector<int>{3, 5, 12, 0xAA}))
        << "ids, the low 8 bits of each";
    EXPECT_EQ((std::vector<int>{bytes[34], bytes[35], bytes[36], bytes[37]}),
              (std::vector<int>{200, 44, 0, 0xAA}))
        << "levels: 300 keeps its low 8 bits";

    // More heads than the table has room for: 32, and nothing beyond.
    NInkLevels many;
    for (int i = 0; i < 40; ++i) {
        auto* head = new NInkHead();
        head->SetAttributeForKey("ID", i);
        head->SetAttributeForKey("Level", 7);
        many.PushBack(head);
    }
    bytes.fill(0xAA);
    many.InkLevels(reinterpret_cast<qelTypes::TRipInkLevels*>(bytes.data()));
    std::memcpy(&count, bytes.data(), 2);
    EXPECT_EQ(count, 32);
    // Byte 65 is 34 + 31, the level of the last slot, so the table is filled to its very end.
    EXPECT_EQ(bytes[65], 7);
    for (size_t i = 66; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0xAA) << "byte " << i;

    // A table read back gives the same heads (as the table holds them).
    qelTypes::TRipInkLevels table{};
    levels.InkLevels(&table);
    EXPECT_EQ(HeadsOf(NInkLevels(&table)), (THeadList{{"3", "200"}, {"5", "44"}, {"12", "0"}}));
}

// --- Levels and their scheme
// ----------------------------------------------------------------------------------

TEST(InkLevels, SyncedToASchemeFollowItsInks)
{
    // The result follows the order of the scheme's inks. Head 4 matches an ink and keeps its 80,
    // head 7 has no ink and is dropped, and inks 1 and 2 get new heads at level 0.
    NInkScheme scheme = SchemeOf("<Ink ID=\"1\"/><Ink ID=\"2\"/><Ink ID=\"4\"/>");
    NXML element = XmlOf("<InkLevels Source=\"old\"><Head ID=\"4\" Level=\"80\"/><Head ID=\"7\" Level=\"5\"/>"
                         "<Comment/></InkLevels>");
    NInkLevels levels(element);
    levels.SyncLevels(scheme);
    EXPECT_EQ(HeadsOf(levels), (THeadList{{"1", "0"}, {"2", "0"}, {"4", "80"}}));
    // The kept element goes with the heads it held.
    NXML saved = levels.Data();
    EXPECT_EQ(AttributesOf(saved), (TAttributes{{"Num", "3"}}));
    EXPECT_EQ(ChildNames(saved), (std::vector<std::string>{"Head", "Head", "Head"}));

    // Unlike SyncLevels, Reset does not carry over levels: head 4 goes from 80 to 0.
    levels.Reset(scheme);
    EXPECT_EQ(HeadsOf(levels), (THeadList{{"1", "0"}, {"2", "0"}, {"4", "0"}}));

    // Inks without an identifier have the default "0".
    NInkScheme defaults = SchemeOf("<Ink/>");
    EXPECT_EQ(HeadsOf(NInkLevels(defaults)), (THeadList{{"0", "0"}}));
}

TEST(InkLevels, CopiesAndComparison)
{
    NInkLevels levels = LevelsOf({{"1", "10"}, {"2", "20"}});
    NInkLevels copy(levels);
    EXPECT_TRUE(copy == levels);
    EXPECT_EQ(ChecksumOf(copy), ChecksumOf(levels));
    // One level differs by 1, which is enough to change the checksum. The comparison further down
    // holds the same heads in another order and is unequal too.
    NInkLevels other = LevelsOf({{"1", "10"}, {"2", "21"}});
    EXPECT_NE(ChecksumOf(copy), ChecksumOf(other));
    EXPECT_TRUE(LevelsOf({{"2", "20"}, {"1", "10"}}) != levels) << "order counts";
    NInkLevels assigned;
    assigned = levels;
    EXPECT_EQ(HeadsOf(assigned), HeadsOf(levels));
    assigned.Clear();
    EXPECT_TRUE(assigned.Empty());
}

TEST(InkLevels, GradientStartsFromTheLevelsAsAMultichannelColour)
{
    // The expected components follow level * factor / 65025, where 65025 is 255 * 255. The
    // argument 0 gives the factor 255, so level 255 becomes 1 and level 51 becomes 0.2. The
    // argument 127.5 gives the factor 127.5, so level 255 becomes 0.5.
    NInkLevels levels = LevelsOf({{"1", "255"}, {"2", "0"}, {"3", "51"}});
    const NGradient gradient = levels.Gradient(0);
    EXPECT_EQ(gradient.Space(), NColor::kSpaceMultichannel);
    EXPECT_EQ(gradient.Steps(), 256u);
    const NColor& start = *gradient.Begin();
    ASSERT_EQ(start.Components(), 3u);
    EXPECT_DOUBLE_EQ(start[0], 255 * 255 / 65025.0);
    EXPECT_DOUBLE_EQ(start[1], 0);
    EXPECT_DOUBLE_EQ(start[2], 51 * 255 / 65025.0);

    const NGradient half = levels.Gradient(127.5);
    EXPECT_DOUBLE_EQ((*half.Begin())[0], 255 * 127.5 / 65025);

    // Sixteen heads fill a colour; a seventeenth would be lost, so the
    // gradient has no stops to give.
    THeadList heads;
    for (int i = 0; i < 17; ++i)
        heads.emplace_back(std::to_string(i), "255");
    NGradient refused = LevelsOf(heads).Gradient(0);
    // The refused gradient is still a usable object: its range is empty, its space is set, and
    // asking it for a buffer returns an error code.
    EXPECT_EQ(refused.Begin(), refused.End());
    EXPECT_EQ(refused.Space(), NColor::kSpaceMultichannel);
    unsigned char ramp[4] = {};
    size_t length = sizeof ramp;
    EXPECT_EQ(refused.BufferAddr(ramp, length), NGradient::kErrNoStops);
    // Dropping one head leaves sixteen, the largest number accepted, so both sides of the limit
    // are tested.
    heads.pop_back();
    const NGradient full = LevelsOf(heads).Gradient(0);
    ASSERT_NE(full.Begin(), full.End());
    EXPECT_EQ(full.Begin()->Components(), 16u);
}

// --- Mixing levels into a colour
// -------------------------------------------------------------------------------

TEST(InkLevelsMix, InksMultiplyIntoWhite)
{
    NInkScheme scheme = SchemeOf("<Ink ID=\"1\" RGB=\"0,0,0\"/><Ink ID=\"2\" RGB=\"255,0,0\"/>"
                                 "<Ink ID=\"3\" RGB=\"0,0,255\"/>");
    struct TCase {
        const char* what;
        THeadList heads;
        std::vector<int> rgb;
    };
    // Level 100 is expected at step 155 of the ramp, which is 255 - 100: step 0 is the full ink,
    // and higher steps are lighter. Taking the value from a gradient keeps this test in line with
    // the gradient's own rounding.
    const NGradient blackRamp(256, NColor(NColor::kSpaceRGB, 8, "0,0,0"), false, nullptr);
    const std::vector<int> blackAt100 = Rgb8(blackRamp[155]);
    // Each ink multiplies the colour so far, channel by channel, starting from white. Red times
    // blue leaves no channel above 0, which gives black. Levels are held to 0 to 255, so 300 acts
    // as 255 and -40 as 0, and a head whose identifier has no ink changes nothing. The formula for
    // level 100 is one such step: (255 * v + 255) >> 8 gives v back for any byte v, so white
    // leaves the ink's colour as it is.
    const TCase cases[] = {
        {"no heads", {}, {255, 255, 255}},
        {"levels of 0", {{"1", "0"}, {"2", "0"}}, {255, 255, 255}},
        {"full black", {{"1", "255"}}, {0, 0, 0}},
        {"full red and blue", {{"2", "255"}, {"3", "255"}}, {0, 0, 0}},
        {"full red", {{"2", "255"}}, {255, 0, 0}},
        {"a head of no ink", {{"9", "255"}}, {255, 255, 255}},
        {"black above full", {{"1", "300"}}, {0, 0, 0}},
        {"black below none", {{"1", "-40"}}, {255, 255, 255}},
        {"black at 100",
         {{"1", "100"}},
         {(255 * blackAt100[0] + 255) >> 8, (255 * blackAt100[1] + 255) >> 8,
          (255 * blackAt100[2] + 255) >> 8}},
    };
    for (const TCase& c : cases) {
        NInkLevels levels = LevelsOf(c.heads);
        // Starting in Lab shows that MixLevels sets the space itself and does not depend on what
        // the caller's colour held.
        NColor out(NColor::kSpaceLab);
        EXPECT_EQ(scheme.MixLevels(out, levels, 0), 0) << c.what;
        EXPECT_EQ(out.Space(), NColor::kSpaceRGB) << c.what;
        EXPECT_EQ(Rgb8(out), c.rgb) << c.what;
        EXPECT_EQ(out.ProfileAddr(false), nullptr) << "a scheme without profile leaves the plain mix";
    }
}

TEST(InkLevelsMix, TheMixIsBroughtIntoTheOutputProfile)
{
    NInkLevels levels = LevelsOf({{"2", "255"}});
    // The table describes a single ink with identifier 2, matching the only head in the levels.
    // Without that match the mix would stay white and the checks on red would fail.
    qelTypes::TRipInkColors table{};
    table.count = 1;
    table.ids[0] = 2;
    const unsigned char red[4] = {255, 0, 0, 0};
    std::memcpy(table.colors[0], red, 4);
    table.positions[0] = 255;

    // An RGB profile is given to the mix as it is.
    TProfile srgb(qelCMM_LoadStandardProfile(2));
    NInkScheme rgb(&table, srgb.get());
    NColor out;
    EXPECT_EQ(rgb.MixLevels(out, levels, 0), 0);
    // The addresses are compared, so the result must refer to the very profile the scheme was
    // given. The values stay 255, 0, 0 because attaching the profile converts nothing.
    EXPECT_EQ(out.ProfileAddr(false), srgb.get());
    EXPECT_EQ(Rgb8(out), (std::vector<int>{255, 0, 0}));

    // Another space is converted into.
    TProfile euroscale(qelCMM_LoadStandardProfile(7));
    NInkScheme cmyk(&table, euroscale.get());
    // The same output colour is used again, so the RGB space and the profile from the first mix
    // must both be replaced.
    EXPECT_EQ(cmyk.MixLevels(out, levels, 0), 0);
    EXPECT_EQ(out.Space(), NColor::kSpaceCMYK);
    EXPECT_EQ(out.ProfileAddr(false), euroscale.get());
    // Component 1 of a CMYK colour is magenta. Only a lower bound is checked, since the exact
    // amount depends on the profile's conversion.
    EXPECT_GT(out[1], 0.5) << "red prints magenta";
}
