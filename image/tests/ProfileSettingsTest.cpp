// Profile and proofing settings: defaults, the fixed blocks at their
// offsets, both block versions, the container form, copy and compare.

#include "CDataContainer.h"
#include "CNewDataController.h"
#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "USettingsText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using USettingsText::Tag;

// The NString's UTF-8 data becomes a std::string, so a failed comparison prints readable text and
// an empty name compares equal to "".
std::string text(const NString& s)
{
    return s.Data(NString::kEncodingUTF8);
}

// Copies `count` bytes as unsigned values, so a stored 0xFF compares as 255 even where char is
// signed. There is no bounds check: from + count must stay within the buffer, as 268 + 804 = 1072
// does below.
std::vector<uint8_t> bytes(const char* data, size_t from, size_t count)
{
    return std::vector<uint8_t>(data + from, data + from + count);
}

TEST(ProfileSettings, ANewProfileBlockHoldsTheDefaultsAtTheirOffsets)
{
    // Just the address of this int matters: the profile hands back the pointer it was given.
    int owner = 0;
    CProfileInfo info(&owner);
    EXPECT_EQ(info.GetSuper(), &owner);
    EXPECT_EQ(info.GetClassID(), 0x5072666Cu); // 'Prfl'
    ASSERT_EQ(info.GetStreamSize(), 1072u);
    // The block starts out as 0x55 in every byte, so a byte that SaveToStream skipped would show
    // up in the comparisons below instead of passing as a zero.
    std::vector<char> block(1072, 0x55);
    ASSERT_EQ(info.SaveToStream(block.data()), 0);
    // The version comes first, high byte first: 0, 2, 0, 0 is 0x00020000. The checks from here on
    // cover the block without a gap: 4 + 256 + 4 + 2 + 1 + 1 + 804 = 1072.
    EXPECT_EQ(bytes(block.data(), 0, 4), (std::vector<uint8_t>{0, 2, 0, 0}));
    EXPECT_EQ(bytes(block.data(), 4, 256), std::vector<uint8_t>(256, 0));
    // The default rendering intent is -1, which is four 0xFF bytes. The colour space after it
    // takes two bytes, then black point compensation (-1) and preserve colours (0) take one each.
    EXPECT_EQ(bytes(block.data(), 260, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(bytes(block.data(), 264, 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(uint8_t(block[266]), 0xFF);
    EXPECT_EQ(uint8_t(block[267]), 0);
    EXPECT_EQ(bytes(block.data(), 268, 804), std::vector<uint8_t>(804, 0));
}

TEST(ProfileSettings, ProfileBlocksRoundTripAndBothVersionsRead)
{
    CProfileInfo info(nullptr);
    info.SetProfileName("Euroscale Coated v2");
    // Four different bytes make the byte order visible: the intent must be stored as 1, 2, 3, 4 at
    // offset 260, with the two-byte colour space 0, 2 right behind it.
    info.SetRenderingIntent(0x01020304);
    info.SetColorSpace(2);
    info.SetBlackPointCompensation(1);
    info.SetPreserveColors(1);
    std::vector<char> block(1072);
    info.SaveToStream(block.data());
    EXPECT_EQ(bytes(block.data(), 260, 6), (std::vector<uint8_t>{1, 2, 3, 4, 0, 2}));
    // The name starts right after the four version bytes and ends with a zero, so it can be read
    // in place as a C string.
    EXPECT_STREQ(block.data() + 4, "Euroscale Coated v2");
    CProfileInfo back(nullptr);
    back.LoadFromStream(block.data());
    EXPECT_TRUE(back == info);

    // Version 1: a 64-byte name field, then the same fields.
    std::vector<char> old(1072, 0);
    const char head[] = {0, 1, 0, 0};
    std::memcpy(old.data(), head, 4);
    std::strcpy(old.data() + 4, "Old name");
    // Intent 3 in four bytes, colour space 4 in two, then compensation 0 and preserve colours 1.
    // They go to offset 68, which is 4 version bytes plus the 64-byte name.
    const char fields[] = {0, 0, 0, 3, 0, 4, 0, 1};
    std::memcpy(old.data() + 68, fields, sizeof fields);
    CProfileInfo one(nullptr);
    one.LoadFromStream(old.data());
    EXPECT_EQ(text(one.ProfileName()), "Old name");
    EXPECT_EQ(one.GetRenderingIntent(), 3);
    EXPECT_EQ(one.GetColorSpace(), 4);
    EXPECT_EQ(one.GetBlackPointCompensation(), 0);
    EXPECT_EQ(one.GetPreserveColors(), 1);

    // Any other version is not read.
    std::vector<char> other(block);
    // Byte 1 is the low byte of the version's upper half, so this turns 0x00020000 into 0x00030000
    // and leaves the rest of a valid block as it was.
    other[1] = 3;
    CProfileInfo untouched(nullptr);
    untouched.LoadFromStream(other.data());
    // The block holds intent 0x01020304, so -1 proves that the fields kept their defaults. The
    // version word itself is still taken over, as the next check shows.
    EXPECT_EQ(untouched.GetRenderingIntent(), -1);
    EXPECT_EQ(untouched.GetStreamVersion(), 0x00030000u);
}

TEST(ProfileSettings, NamesTooLongForTheFieldCopyAsEmpty)
{
    CProfileInfo info(nullptr);
    // 256 characters and the closing zero need 257 bytes, one more than the 256-byte name field of
    // the block.
    const std::string longName(256, 'n');
    info.SetProfileName(longName.c_str());
    char buffer[300];
    info.GetProfileName(buffer, sizeof buffer);
    // The setter keeps the long name whole, and a buffer with room for it gets it back uncut. The
    // length matters when the profile is copied: the copy ends up with an empty name, not a
    // shortened one.
    EXPECT_EQ(std::string(buffer), longName);
    CProfileInfo copy(info, nullptr);
    EXPECT_EQ(text(copy.ProfileName()), "");
    // A null name is accepted and clears the name that was set before.
    info.SetProfileName(nullptr);
    EXPECT_EQ(text(info.ProfileName()), "");
    info.SetProfileName("abc");
    // "abc" needs four bytes with its zero, so three are too few. The result is an empty string,
    // not "ab", and the x bytes make sure the zero was really written.
    char small[3] = {'x', 'x', 'x'};
    info.GetProfileName(small, sizeof small);
    EXPECT_EQ(small[0], 0);
}

TEST(ProfileSettings, ContainersCarryTheSettingsAsText)
{
    // The controller is declared before the containers that point to it, so it outlives them.
    CNewDataController memory;
    CDataContainer container(&memory);
    CProfileInfo info(nullptr);
    info.SetProfileName("Generic Lab Profile");
    info.SetColorSpace(3);
    info.SetRenderingIntent(12);
    ASSERT_EQ(info.GetSettingsAsContainer(container), 0);
    EXPECT_EQ(container.CountItems(), 5);
    char value[32] = {};
    // On the way in this is the room in `value`, on the way out the number of bytes the item has.
    int32_t size = sizeof value;
    ASSERT_EQ(container.GetItemIndexed(Tag("pBPt"), 0, 1, value, &size), 0);
    // Numbers are stored as text with their closing zero, so -1 takes three bytes. The explicit
    // length keeps that zero in the expected string, which would otherwise end before it.
    EXPECT_EQ(std::string(value, size), std::string("-1\0", 3));
    CProfileInfo back(nullptr);
    back.SetSettingsFromContainer(container);
    EXPECT_TRUE(back == info);
    EXPECT_EQ(back.GetRenderingIntent(), 12);
    EXPECT_EQ(back.GetBlackPointCompensation(), -1);

    // A character that is not a digit still takes up a decimal place and counts as nought: "7x" is
    // 7 x 10 + 0 = 70. Empty text gives 0.
    const struct {
        const char* text;
        int64_t value;
    } numbers[] = {{"-1", -1}, {"12", 12}, {"0", 0}, {"-300", -300}, {"7x", 70}, {"", 0},
                   // Only the last 18 characters count: more digits would not fit.
                   {"99999999999999999999999", INT64_C(999999999999999999)}};
    for (const auto& n : numbers)
        EXPECT_EQ(USettingsText::ReadNumber(n.text), n.value) << n.text;

    // Missing items leave their settings unchanged.
    CDataContainer partial(&memory);
    // The one item is the colour space, "4" with its zero, hence size 2. The intent of 12 set from
    // the full container above must survive this.
    partial.AddItem(Tag("pCSp"), 0, "ColorSpace", "4", 2, nullptr);
    back.SetSettingsFromContainer(partial);
    EXPECT_EQ(back.GetColorSpace(), 4);
    EXPECT_EQ(back.GetRenderingIntent(), 12);
}

TEST(ProofingSettings, TheBlockHoldsItsFieldsAndNoColourSpace)
{
    CProofingInfo proof(nullptr);
    EXPECT_EQ(proof.GetClassID(), 0x50726667u); // 'Prfg'
    // The proofing block is 8 bytes longer than the profile block because 16 bytes of fields
    // follow the name instead of 8: 4 + 256 + 16 + 804 = 1080.
    ASSERT_EQ(proof.GetStreamSize(), 1080u);
    proof.SetRenderingIntent(1);
    proof.SetBlackPointCompensation(1);
    // White paper is off while the flags around it are on, so a swap with a neighbour would change
    // the bytes checked below.
    proof.SetWhitePaper(0);
    proof.SetBlackInk(1);
    proof.SetShowGammut(1);
    proof.SetColorGammutSpace(2);
    // The caller gives three bytes, but the block has room for four; the fourth is stored as 0.
    const uint8_t gamut[3] = {0x10, 0x20, 0x30};
    proof.SetColorGammut(gamut);
    proof.Show(1);
    proof.SetPreserveColors(1);
    std::vector<char> block(1080, 0x55);
    proof.SaveToStream(block.data());
    EXPECT_EQ(bytes(block.data(), 0, 4), (std::vector<uint8_t>{0, 2, 0, 0}));
    // The fields lie in the order they were set above: intent in four bytes, compensation, white
    // paper, black ink and show gamut in one each, the gamut space in two, the gamut colour in
    // four, then show and preserve colours.
    EXPECT_EQ(bytes(block.data(), 260, 16),
              (std::vector<uint8_t>{0, 0, 0, 1, 1, 0, 1, 1, 0, 2, 0x10, 0x20, 0x30, 0, 1, 1}));
    EXPECT_EQ(bytes(block.data(), 276, 804), std::vector<uint8_t>(804, 0));
    CProofingInfo back(nullptr);
    back.LoadFromStream(block.data());
    EXPECT_TRUE(back == proof);
    // Checked on its own because the comparison above leaves the show flag out.
    EXPECT_EQ(back.GetShow(), 1);

    // Version 1 has a 64-byte name; the fields follow it.
    std::vector<char> old(1080, 0);
    old[1] = 1;
    // The same 16 field bytes serve both versions; just their offset differs, 260 after the long
    // name and 68 after the short one.
    std::memcpy(old.data() + 68, block.data() + 260, 16);
    CProofingInfo one(nullptr);
    one.LoadFromStream(old.data());
    EXPECT_EQ(one.GetWhitePaper(), 0);
    EXPECT_EQ(one.GetColorGammutSpace(), 2);
    EXPECT_EQ(one.GetPreserveColors(), 1);
}

TEST(ProofingSettings, TheNameGivesTheSpaceAndACopyKeepsItUnlessGivenOne)
{
    CProofingInfo proof(nullptr);
    // Setting a name also sets the colour space, taken from the profile of that name. This test
    // therefore needs the named profiles to be available on the machine.
    proof.SetProfileName("Generic CMYK Profile");
    EXPECT_EQ(proof.GetColorSpace(), 2);
    proof.SetProfileName(NString("Generic Lab Profile"));
    EXPECT_EQ(proof.GetColorSpace(), 3);
    // -1 stands for no space given, so the one derived from the Lab profile stays.
    proof.SetColorSpace(-1);
    EXPECT_EQ(proof.GetColorSpace(), 3);
    // A profile the framework cannot open leaves the space.
    proof.SetProfileName("No Such Proofing Profile");
    EXPECT_EQ(proof.GetColorSpace(), 3);

    CProofingInfo source(nullptr);
    source.SetProfileName("Generic Gray Profile");
    ASSERT_EQ(source.GetColorSpace(), 4);
    // Read from a container: the space item says -1, which keeps the derived one.
    CNewDataController memory;
    CDataContainer c(&memory);
    source.GetSettingsAsContainer(c);
    // Writes the space item as "-1" with its zero, three bytes, over the value that the source had
    // stored. Reading must then fall back on the space found through the name, 4 for the gray
    // profile.
    c.ReplaceItem(Tag("sCSp"), 0, "ColorSpace", "-1", 3, 1);
    CProofingInfo read(nullptr);
    read.SetSettingsFromContainer(c);
    EXPECT_EQ(read.GetColorSpace(), 4);
    CProofingInfo assigned(nullptr);
    // Assignment must carry the derived space along, as `read` holds it without an explicit one in
    // its container.
    assigned = read;
    EXPECT_EQ(assigned.GetColorSpace(), 4);
    EXPECT_TRUE(assigned == source);
}

TEST(ProofingSettings, GamutColoursCompareAsManyBytesAsTheirSpaceHas)
{
    CNewDataController memory;
    // The fourth colour byte has to go in through a container, since SetColorGammut takes three
    // bytes and leaves the fourth at 0. The item is eight hex digits without a closing zero, hence
    // size 8.
    auto withFourthByte = [&](int16_t space, const char* hex) {
        CProofingInfo p(nullptr);
        p.SetColorGammutSpace(space);
        CDataContainer c(&memory);
        c.AddItem(Tag("sGCl"), 0, "GammutColor", hex, 8, nullptr);
        p.SetSettingsFromContainer(c);
        return p;
    };
    // The two colours differ in the fourth byte alone, so `equal` is false just for the spaces
    // that compare four bytes, 2 and 7.
    const struct {
        int16_t space;
        bool equal;
    } cases[] = {{0, true}, {2, false}, {3, true}, {4, true}, {6, true}, {7, false}};
    for (const auto& k : cases) {
        CProofingInfo a = withFourthByte(k.space, "11223300");
        CProofingInfo b = withFourthByte(k.space, "112233FF");
        EXPECT_EQ(a == b, k.equal) << k.space;
        // Both bytes are kept as given even where the comparison ignores them, so equality here
        // does not mean identical contents.
        EXPECT_EQ(a.GammutBytes()[3], 0);
        EXPECT_EQ(b.GammutBytes()[3], 0xFF);
    }
    // Gray compares one byte only; the show flag is never compared.
    CProofingInfo g1 = withFourthByte(4, "11000000"), g2 = withFourthByte(4, "11FF0000");
    g2.Show(1);
    EXPECT_TRUE(g1 == g2);

    // The container carries the colour as eight hex digits without a zero.
    CProofingInfo p(nullptr);
    // 0x01 checks that small values keep their leading nought: the text must be AB01CD and then 00
    // for the unset fourth byte.
    const uint8_t red[3] = {0xAB, 0x01, 0xCD};
    p.SetColorGammut(red);
    CDataContainer c(&memory);
    p.GetSettingsAsContainer(c);
    EXPECT_EQ(c.CountItems(), 11);
    char value[16] = {};
    int32_t size = sizeof value;
    ASSERT_EQ(c.GetItemIndexed(Tag("sGCl"), 0, 1, value, &size), 0);
    EXPECT_EQ(std::string(value, size), "AB01CD00");
}

} // namespace
