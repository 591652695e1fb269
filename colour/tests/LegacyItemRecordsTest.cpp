// The item records of the older binary colorations: the item record with its
// gradient and colour-library block, and the item extension record.
#include "ColorationCases.h"
#include "ColourTestSupport.h"
#include "LegacyBytes.h"
#include "NByteCursor.h"
#include "NColor.h"
#include "NColorationItem.h"
#include "NInformation.h"
#include "NProfile.h"
#include "TempDir.h"
#include "UColorationItemData.h"
#include "Utf8Marked.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using colourtest::TextOf;
using namespace legacytest;

namespace {

// Gives the library block of a loaded item as one string of [name|type|value] entries in record
// order, so a single comparison checks names, converted types, values and which fields were left
// out.
std::string libText(const NColorationItem& item)
{
    NColorLibData data = item.Information();
    return data.Data().GetMainValue();
}

// Reads one gradient step as 8-bit components. The vector is as long as the colour has components,
// three for RGB and four for CMYK, so comparing it also checks the colour model.
std::vector<int> stopBytes(const NColorationItem& item, unsigned step)
{
    const NGradient gradient = item.Gradient();
    const NColor color = gradient[step];
    std::vector<int> out;
    for (unsigned i = 0; i < color.Components(); ++i)
        out.push_back(color.Component8(i));
    return out;
}

// Exactly the record's bytes in a buffer of their own, so AddressSanitizer
// catches any read past them.
struct TExact {
    // Copies the bytes, so a temporary such as the result of ItemRecord can be passed in and may
    // end with the statement.
    explicit TExact(const TBytes& b) : bytes(b.data(), b.data() + b.size()) {}
    const char* data() const { return bytes.data(); }
    size_t size() const { return bytes.size(); }
    std::vector<char> bytes;
};

} // namespace

TEST(LegacyItemRecord, ReadsBothVersionsIntoTheItem)
{
    // Both versions get the same field values, so what differs in the results comes from the
    // version alone: the lock flag and the engine code.
    for (uint32_t version : {kV1, kV2}) {
        TItem record;
        record.version = version;
        record.channel = 4;
        record.name = "Blue";
        record.opacity = 180;
        record.method = 2;
        record.visible = 0;
        record.skipped = "skip me";
        record.lock = 1;
        const TExact bytes(ItemRecord(record));
        NColorationItem item;
        size_t length = 0;
        // The return value 0 means success, and length receives the bytes consumed. The last
        // argument is the engine code, checked below through Engine().
        ASSERT_EQ(UColorationItemData::LoadFromStream(bytes.data(), bytes.size(), &item, &length, 7), 0);
        EXPECT_EQ(length, bytes.size());
        EXPECT_EQ(item.ChannelNo(), 4);
        EXPECT_EQ(TextOf(&item, "ChannelName"), "Blue");
        EXPECT_EQ(TextOf(&item, "Opacity"), "180");
        EXPECT_EQ(TextOf(&item, "Method"), "Add");
        EXPECT_EQ(TextOf(&item, "Visible"), "N");
        EXPECT_EQ(TextOf(&item, "HSB2LCH"), "N");
        // Version 1 leaves LockEdit empty, not "N", although the record sets lock to 1. An item
        // without the setting thus stays distinct from one that is unlocked.
        EXPECT_EQ(TextOf(&item, "LockEdit"), version == kV2 ? "Y" : "");
        EXPECT_EQ(item.Engine(), version == kV1 ? 7 : 0) << "only version 1 takes the engine code";
        EXPECT_EQ(item.Gradient().Space(), unsigned(NColor::kSpaceRGB));
        // The test sets no stops, so the red at step 0 is the default stop of TItem.
        EXPECT_EQ(stopBytes(item, 0), (std::vector<int>{255, 0, 0}));
    }

    // Another version reads nothing but its 4 bytes and still marks HSB2LCH.
    const TBytes other = TBytes().be32(0x00030000).zeros(40);
    NColorationItem item;
    size_t length = 0;
    // The buffer holds 44 bytes, the version and 40 zeros. Success together with a length of 4
    // shows that the rest is neither parsed nor counted as consumed.
    ASSERT_EQ(UColorationItemData::LoadFromStream(other.data(), other.size(), &item, &length, 0), 0);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(TextOf(&item, "HSB2LCH"), "N");
}

TEST(LegacyItemRecord, ColourModelsAndStops)
{
    TItem cmyk;
    cmyk.model = 2;
    // Each stored byte is 255 minus the ink value: {255, 255, 255, 0} loads as {0, 0, 0, 255}, and
    // {0, 255, 255, 255} as {255, 0, 0, 0}.
    cmyk.stops = {{0, {255, 255, 255, 0}}, {128, {0, 255, 255, 255}}};
    NColorationItem item;
    const TExact bytes(ItemRecord(cmyk));
    // The length output is optional; a null pointer is accepted where the caller does not need the
    // consumed size.
    ASSERT_EQ(UColorationItemData::LoadFromStream(bytes.data(), bytes.size(), &item, nullptr, 0), 0);
    EXPECT_EQ(item.Gradient().Space(), unsigned(NColor::kSpaceCMYK));
    EXPECT_EQ(stopBytes(item, 0), (std::vector<int>{0, 0, 0, 255})) << "CMYK is stored complemented";
    EXPECT_EQ(stopBytes(item, 128), (std::vector<int>{255, 0, 0, 0}));

    TItem lab;
    lab.model = 3;
    NColorationItem labItem;
    const TExact labBytes(ItemRecord(lab));
    ASSERT_EQ(UColorationItemData::LoadFromStream(labBytes.data(), labBytes.size(), &labItem, nullptr, 0), 0);
    EXPECT_EQ(labItem.Gradient().Space(), unsigned(NColor::kSpaceLab));

    // Only marked steps are stops: without marks the gradient is empty.
    TItem unmarked;
    // The default record carries a stop, so it has to be cleared to get a gradient without marks.
    // The load itself still succeeds.
    unmarked.stops.clear();
    NColorationItem empty;
    const TExact emptyBytes(ItemRecord(unmarked));
    ASSERT_EQ(UColorationItemData::LoadFromStream(emptyBytes.data(), emptyBytes.size(), &empty, nullptr, 0), 0);
    const NGradient emptyGradient = empty.Gradient();
    EXPECT_EQ(emptyGradient.Begin(), emptyGradient.End());

    // An unknown model rejects the record and sets no length.
    TItem unknown;
    unknown.model = 1;
    NColorationItem rejected;
    // 99 is a marker the loader would not produce for this record, so finding it afterwards proves
    // that the failed load did not write a length, not even 0.
    size_t length = 99;
    const TExact rejectedBytes(ItemRecord(unknown));
    EXPECT_EQ(UColorationItemData::LoadFromStream(rejectedBytes.data(), rejectedBytes.size(), &rejected, &length, 0),
              -1);
    EXPECT_EQ(length, 99u);
}

TEST(LegacyItemRecord, BlendMethodCodes)
{
    // Codes 1 to 7 have names of their own. 0 and 8 sit just outside that range and end as
    // "Multiply", the same text as code 3, without failing the load.
    const std::vector<std::pair<int16_t, std::string>> codes = {
        {1, "Disable"}, {2, "Add"}, {3, "Multiply"}, {4, "Pigment"}, {5, "Corrosion"},
        {6, "Texture"}, {7, "Normal"}, {0, "Multiply"}, {8, "Multiply"}};
    for (const auto& [code, name] : codes) {
        TItem record;
        record.method = code;
        NColorationItem item;
        const TExact bytes(ItemRecord(record));
        ASSERT_EQ(UColorationItemData::LoadFromStream(bytes.data(), bytes.size(), &item, nullptr, 0), 0);
        EXPECT_EQ(TextOf(&item, "Method"), name) << code << " (other codes keep the default)";
    }
}

TEST(LegacyColorLibData, FieldsBecomeTypedValues)
{
    // Numbers inside the fields are little-endian, so -7 is stored as F9 FF FF FF, while the
    // record version and the block total are big-endian.
    TBytes four;
    four.le32(uint32_t(-7));
    TBytes eight;
    eight.leDouble(3.14159);
    // The stored value's width and sign matter: 0xFE in type 3 is a signed byte and reads as -2,
    // while 65000 in type 5 stays unsigned. Type 9 appears twice because its length decides the
    // result: 4 bytes stay an integer of type 9, 8 bytes become a double of type 13.
    const TBytes block = LibBlock({
        LibField(2, "Flag", TBytes().u8(1)),
        LibField(3, "Byte", TBytes().u8(0xFE)),
        LibField(4, "Short", TBytes().le16(-300)),
        LibField(5, "UShort", TBytes().le16(65000)),
        LibField(9, "Int", four),
        LibField(9, "Wide", eight),
        LibField(10, "Name", TBytes().pascal("Red 032")),
        LibField(19, "Profile", TBytes().pascal("sRGB")),
        LibField(99, "Color", TBytes().zeros(3)),
    });
    TItem record;
    record.library = block;
    NColorationItem item;
    const TExact bytes(ItemRecord(record));
    ASSERT_EQ(UColorationItemData::LoadFromStream(bytes.data(), bytes.size(), &item, nullptr, 0), 0);
    // The middle part of each entry is the type after conversion, not the one in the record:
    // "Name" goes in as 10 and comes out as 19. Doubles are printed with two decimals, so 3.14159
    // gives 3.14. "Profile" and "Color" are the skipped names.
    EXPECT_EQ(libText(item), "[Flag|2|Y][Byte|3|-2][Short|4|-300][UShort|5|65000][Int|9|-7][Wide|13|3.14]"
                             "[Name|19|Red 032]")
        << "skipped names leave no entry, whatever their type";
}

TEST(LegacyColorLibData, TypeConversionTable)
{
    // Each row is old type, value length, new type. Several types depend on the length: 27 with 8
    // bytes becomes 10, but with 4 bytes stays 27.
    const std::vector<std::tuple<unsigned char, int, unsigned char>> table = {
        {6, 3, 6},    {6, 4, 8},    {7, 3, 7},    {7, 2, 9},    {9, 4, 9},    {9, 8, 13},   {10, 1, 19},
        {12, 2, 16},  {13, 8, 13},  {13, 4, 17},  {14, 10, 14}, {14, 8, 18},  {15, 1, 18},  {21, 1, 23},
        {27, 8, 10},  {27, 4, 27},  {28, 8, 11},  {28, 2, 28},  {19, 5, 19},  {2, 1, 2},
    };
    // DataTypev1tov3 takes the length first and the type second, the reverse of the table's column
    // order. Both are numbers, so a swap would still compile.
    for (const auto& [type, length, converted] : table)
        EXPECT_EQ(UColorLibData::DataTypev1tov3(length, type), converted) << int(type) << "/" << length;

    // Type 12 becomes 16, which has no value text: the whole load fails.
    TItem record;
    record.library = LibBlock({LibField(12, "Old", TBytes().zeros(2))});
    NColorationItem item;
    const TExact bytes(ItemRecord(record));
    // The error from the library block comes back from the record loader as it is, distinct from
    // the -39 given for data that is too short.
    EXPECT_EQ(UColorationItemData::LoadFromStream(bytes.data(), bytes.size(), &item, nullptr, 0),
              UColorLibData::kErrUnknownType);
}

TEST(LegacyColorLibData, FieldsRunningPastTheBlockEndTheFields)
{
    // The second field claims a 500-byte value inside a block that ends
    // sooner; the record after the block still reads.
    TBytes block = LibBlock({LibField(2, "Kept", TBytes().u8(0)), LibField(19, "Long", TBytes().pascal("abc"))});
    // The index counts the 4-byte total, the first field (type 1, name 5, length 4, value 1), then
    // the second field's type and name, which leads to its big-endian length at byte 21. Setting
    // its two low bytes, 23 and 24, to 01 F4 makes 500. Other names or values in the block would
    // shift these offsets.
    block.bytes[4 + 1 + 5 + 4 + 1 + 1 + 5 + 2] = 0x01;
    block.bytes[4 + 1 + 5 + 4 + 1 + 1 + 5 + 3] = 0xF4;
    TItem record;
    // Version 2 is needed here because the lock flag, read after the library block, is what shows
    // that reading resumed at the right place.
    record.version = kV2;
    record.lock = 1;
    record.library = block;
    NColorationItem item;
    const TExact bytes(ItemRecord(record));
    ASSERT_EQ(UColorationItemData::LoadFromStream(bytes.data(), bytes.size(), &item, nullptr, 0), 0);
    // The field before the bad one is kept, and the bad one ends the list without an error.
    EXPECT_EQ(libText(item), "[Kept|2|N]");
    EXPECT_EQ(TextOf(&item, "LockEdit"), "Y");

    // A total that runs past the record fails it.
    TItem overlong;
    // The total claims 4000 bytes but only 14 are written for the block, so the end of the block
    // would lie beyond the record.
    overlong.library = TBytes().be32(4000).zeros(10);
    NColorationItem failed;
    const TExact overlongBytes(ItemRecord(overlong));
    EXPECT_EQ(UColorationItemData::LoadFromStream(overlongBytes.data(), overlongBytes.size(), &failed, nullptr, 0),
              -39);
    // A total below its own 4 bytes too.
    overlong.library = TBytes().be32(2);
    const TExact shortBytes(ItemRecord(overlong));
    EXPECT_EQ(UColorationItemData::LoadFromStream(shortBytes.data(), shortBytes.size(), &failed, nullptr, 0), -39);
}

TEST(LegacyItemExtRecord, TextureInksAndComments)
{
    TItemExt record;
    record.texture = "/textures/linen.tif";
    record.repeat = 2;
    record.originH = 12.5;
    // Unit codes count from 0, so 3 is millimeter. The vertical code 9 lies beyond the last known
    // code, 7.
    record.unitH = 3;
    record.originV = 4;
    record.unitV = 9;
    record.scale = 1.5;
    // Stored as the complement: 255 - 55 gives the 200 expected below.
    record.transparency = 55;
    record.hasInks = 1;
    record.inkCount = 2;
    // Three entries are filled but inkCount is 2, so the third pair, 77 and 33, must not show up
    // in the loaded levels.
    record.ids = {5, 9, 77};
    record.levels = {100, 200, 33};
    record.comments = "note";
    const TBytes bytes = ItemExtRecord(record);
    ASSERT_EQ(bytes.size(), UColorationItemEXTData::kSize);
    const TExact exact(bytes);
    NColorationItem item;
    size_t length = 0;
    // The three null pointers stand for the coloration's profile, the profile resolver and the
    // resolver's user pointer; the last argument is the engine code.
    ASSERT_EQ(UColorationItemEXTData::LoadFromStream(exact.data(), exact.size(), &item, &length, nullptr, nullptr,
                                                     nullptr, 6),
              0);
    EXPECT_EQ(length, 2161u);
    // Channel 3 and "Magenta" are defaults of TItemExt, as the test sets neither.
    EXPECT_EQ(item.ChannelNo(), 3);
    EXPECT_EQ(TextOf(&item, "ChannelName"), "Magenta");
    EXPECT_EQ(item.Engine(), 6);
    const NTexture texture = item.Texture();
    EXPECT_EQ(TextOf(&texture, "Path"), "/textures/linen.tif");
    EXPECT_EQ(TextOf(&texture, "RepeatMode"), "Fullrapport");
    EXPECT_EQ(TextOf(&texture, "OriginH"), "12.5 millimeter");
    EXPECT_EQ(TextOf(&texture, "OriginV"), "4 ") << "an unknown unit code gives no unit name";
    // The record stores a factor and the texture a percentage: 1.5 becomes 150.
    EXPECT_EQ(TextOf(&texture, "Scale"), "150");
    EXPECT_EQ(TextOf(&item, "Transparency"), "200");
    EXPECT_EQ(TextOf(&item, "Comments"), "note");
    const NInkLevels levels = item.InkLevels();
    ASSERT_EQ(levels.Size(), 2u) << "the count says how many of the 32 entries count";
    const NInkHead first = levels[0];
    const NInkHead second = levels[1];
    EXPECT_EQ(TextOf(&first, "ID"), "5");
    EXPECT_EQ(TextOf(&second, "Level"), "200");

    // Scale 0 is 100 %; without a path the texture is not taken.
    TItemExt plain;
    plain.scale = 0;
    NColorationItem other;
    const TExact plainBytes(ItemExtRecord(plain));
    ASSERT_EQ(UColorationItemEXTData::LoadFromStream(plainBytes.data(), plainBytes.size(), &other, nullptr, nullptr,
                                                     nullptr, nullptr, 0),
              0);
    const NTexture untouched = other.Texture();
    const NTexture fresh;
    // Compared with a newly made texture rather than a fixed text, so the check holds whatever the
    // default origin is.
    EXPECT_EQ(TextOf(&untouched, "OriginH"), TextOf(&fresh, "OriginH")) << "the item's texture is left as it was";
    EXPECT_EQ(other.InkLevels().Size(), 0u) << "without the flag the ink block is not taken";
}

TEST(LegacyItemExtRecord, OriginUnitCodes)
{
    // The position in this list is the unit code in the record, so the order must not change.
    const std::vector<std::string> units = {"pixels", "point",  "inch",   "millimeter",
                                            "centimeter", "pica", "repeat", "meter"};
    for (int16_t code = 0; code < 8; ++code) {
        TItemExt record;
        // The path is required: without one the loader does not take the texture, and the origin
        // would never reach the item.
        record.texture = "t.tif";
        record.originH = 1;
        record.unitH = code;
        NColorationItem item;
        const TExact bytes(ItemExtRecord(record));
        ASSERT_EQ(UColorationItemEXTData::LoadFromStream(bytes.data(), bytes.size(), &item, nullptr, nullptr,
                                                         nullptr, nullptr, 0),
                  0);
        const NTexture texture = item.Texture();
        EXPECT_EQ(TextOf(&texture, "OriginH"), "1 " + units[size_t(code)]);
    }
}

TEST(LegacyItemExtRecord, OtherVersionsAreSkippedWhole)
{
    TItemExt record;
    record.version = 0x00020000;
    const TExact bytes(ItemExtRecord(record));
    // Four bytes more than the 2161 of the version that is read. The loader must skip this larger
    // size, or whatever follows the record would be read from the wrong place.
    ASSERT_EQ(bytes.size(), 2165u);
    NColorationItem item;
    size_t length = 0;
    ASSERT_EQ(UColorationItemEXTData::LoadFromStream(bytes.data(), bytes.size(), &item, &length, nullptr, nullptr,
                                                     nullptr, 0),
              0);
    EXPECT_EQ(length, 2165u);
    // The record does hold the default name "Magenta", so an empty ChannelName shows that no field
    // was taken from it.
    EXPECT_EQ(TextOf(&item, "ChannelName"), "");
    // A skipped record must still be complete: 2164 bytes, one too few, fail just as a short
    // readable record does.
    EXPECT_EQ(UColorationItemEXTData::LoadFromStream(bytes.data(), 2164, &item, &length, nullptr, nullptr, nullptr,
                                                     0),
              -39);
}

// The fixed fields of an extension record are read within their bounds:
// texts without terminator, length bytes that lie, ink counts above 32.
TEST(LegacyItemExtRecord, MalformedFieldsStayInsideTheirBounds)
{
    TItemExt record;
    record.name = std::string(40, 'm');
    record.texture = std::string(255, 'p');
    record.comments = std::string(256, 'c'); // fills the field, no terminator
    record.profile = std::string(64, 'n');   // the same
    record.hasInks = 1;
    record.inkCount = 40;
    record.ids = std::vector<uint8_t>(32, 1);
    record.levels = std::vector<uint8_t>(32, 2);
    // The length byte is altered in the finished bytes because the record builder writes a length
    // of its own from the name.
    TBytes bytes = ItemExtRecord(record);
    // The channel name's length byte claims 200 bytes in its 33-byte field.
    bytes.bytes[6] = 200;
    const TExact exact(bytes);
    NColorationItem item;
    ASSERT_EQ(UColorationItemEXTData::LoadFromStream(exact.data(), exact.size(), &item, nullptr, nullptr, nullptr,
                                                     nullptr, 0),
              0);
    // One of the 33 bytes is the length, which leaves 32 characters. The claimed 200 is cut to
    // that.
    EXPECT_EQ(TextOf(&item, "ChannelName").size(), 32u);
    EXPECT_EQ(TextOf(&item, "Comments"), std::string(256, 'c'));
    const NTexture texture = item.Texture();
    EXPECT_EQ(TextOf(&texture, "Path").size(), 255u);
    EXPECT_EQ(item.InkLevels().Size(), 32u) << "40 inks are capped at the 32 the block holds";

    // The ink flag is still 1, so the count alone makes the list empty. Taken as unsigned, -3
    // would be a huge count and be capped at 32 instead of giving none.
    record.inkCount = -3;
    const TExact negative(ItemExtRecord(record));
    NColorationItem none;
    ASSERT_EQ(UColorationItemEXTData::LoadFromStream(negative.data(), negative.size(), &none, nullptr, nullptr,
                                                     nullptr, nullptr, 0),
              0);
    EXPECT_EQ(none.InkLevels().Size(), 0u);

    // One byte short of the record's size fails, and changes nothing.
    NColorationItem untouched;
    // The default record has a channel name, so the empty ChannelName below shows that the size is
    // checked before that field is stored.
    const TBytes whole = ItemExtRecord(TItemExt());
    const TExact cut(whole.cut(whole.size() - 1));
    EXPECT_EQ(UColorationItemEXTData::LoadFromStream(cut.data(), cut.size(), &untouched, nullptr, nullptr, nullptr,
                                                     nullptr, 0),
              -39);
    EXPECT_EQ(TextOf(&untouched, "ChannelName"), "");
}

namespace {

// Passed through the resolver's user pointer: path is the answer to give, while asked and calls
// record what the loader did. The member order matters, as the test fills it with a braced list.
struct TResolverCall {
    std::string asked;
    std::string path;
    int calls = 0;
};

// Stands in for a caller's profile lookup and always reports success with 1. The path is handed
// over as memory from strdup, so whoever receives it has to release it with free.
int resolveTo(const char* path, const char*, char** resolved, void* user)
{
    // The cast is valid only because each load that passes resolveTo also passes a TResolverCall
    // as user pointer.
    auto* call = static_cast<TResolverCall*>(user);
    ++call->calls;
    call->asked = path;
    *resolved = strdup(call->path.c_str());
    return 1;
}

} // namespace

TEST(LegacyItemExtRecord, GradientProfileByResolverOrColoration)
{
    qeltest::TempDir dir;
    const std::string file = dir.write("found.icc", colourtest::RgbProfileBytes("Found RGB"));
    TResolverCall call{"", qeltest::Utf8Marked(file), 0};

    TItemExt record;
    record.profile = "Missing Profile";
    // With the flag at 0 the gradient still receives a profile, here through the resolver, but
    // UseProfile() stays false. Having a profile and using it are separate states.
    record.useProfile = 0;
    NColorationItem item;
    const TExact bytes(ItemExtRecord(record));
    ASSERT_EQ(UColorationItemEXTData::LoadFromStream(bytes.data(), bytes.size(), &item, nullptr, nullptr,
                                                     resolveTo, &call, 0),
              0);
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.asked, "Missing Profile") << "a Mac Roman name has no byte-order mark to go with it";
    EXPECT_FALSE(item.Gradient().UseProfile());
    EXPECT_NE(item.Gradient().ProfileAddr(false), nullptr);
    // The name comes from the profile file that was found, not from the "Missing Profile" the
    // record asked for.
    EXPECT_EQ(TextOf(item.GradientAddr(), "ProfileName"), "Found RGB");

    // The coloration's profile of the gradient's space comes first.
    NProfile rgb(unsigned(NColor::kSpaceRGB), 0, nullptr);
    // The path is only a filler here, since the expected call count is 0.
    TResolverCall unused{"", file, 0};
    NColorationItem second;
    ASSERT_EQ(UColorationItemEXTData::LoadFromStream(bytes.data(), bytes.size(), &second, nullptr, &rgb,
                                                     resolveTo, &unused, 0),
              0);
    EXPECT_EQ(unused.calls, 0);
    EXPECT_NE(second.Gradient().ProfileAddr(false), nullptr);

    // With the use-profile flag the gradient uses its own profile; a name no
    // installed profile has leaves the name only.
    record.useProfile = 1;
    // The bytes must be built again, because the earlier buffer was made while the flag was still
    // 0.
    const TExact own(ItemExtRecord(record));
    NColorationItem third;
    ASSERT_EQ(UColorationItemEXTData::LoadFromStream(own.data(), own.size(), &third, nullptr, nullptr, nullptr,
                                                     nullptr, 0),
              0);
    // The flag is kept even though the load gets neither a resolver nor a coloration profile, and
    // the unknown name does not make it fail.
    EXPECT_TRUE(third.Gradient().UseProfile());
}
