// The image resource controller on an image's resource blob.
#include "ImageTestSupport.h"

#include "RsrcTestSupport.h"
#include "qelRapport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Block types are four characters packed into one integer, cast to long because the controller's C
// functions are handed the type in that form.
constexpr long k8BIM = long(QelFourCC("8BIM"));
constexpr long kVRap = long(QelFourCC("VRap"));

using rsrctest::Controlled;

} // namespace

// Follows one block through its whole life: the empty answer, the add, the size query, the read
// and the delete. The steps share one controller, so their order matters.
TEST(RsrcController, AddsGetsAndDeletesBlocks)
{
    Controlled c;
    // Size and data start out non-zero, so the checks below show that the call itself resets them
    // when the image has no blob.
    unsigned long size = 99;
    void* data = &size;
    qel_RsrcCtrl_GetRsrcData(c.handle, &size, &data);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data, nullptr);

    // Each name is a length byte followed by its characters, so 1 + 5 + 1 + 5 = 12. The array also
    // holds a closing zero, which the length of 12 leaves out.
    char names[] = "\x05" "Gold1\x05" "Gold2"; // 12 bytes
    ASSERT_EQ(qel_RsrcCtrl_AddResource(c.handle, k8BIM, 1006, 12, names), 0);
    EXPECT_TRUE(vips_image_get_typeof(c.image, "photoshop-resources-data"));
    size = 0;
    // A null buffer asks only for the size; the caller then comes back with a buffer and its
    // capacity in size.
    EXPECT_EQ(qel_RsrcCtrl_GetChannelNames(c.handle, &size, nullptr), 0);
    EXPECT_EQ(size, 12u);
    char small[10];
    size = sizeof small;
    // Ten bytes cannot hold the twelve, which gives -108.
    EXPECT_EQ(qel_RsrcCtrl_GetChannelNames(c.handle, &size, small), -108);
    char room[12];
    size = sizeof room;
    EXPECT_EQ(qel_RsrcCtrl_GetChannelNames(c.handle, &size, room), 0);
    EXPECT_EQ(std::string(room, 12), std::string(names, 12));
    EXPECT_EQ(qel_RsrcCtrl_GetThumbnail(c.handle, &size, nullptr), -1);

    ASSERT_EQ(qel_RsrcCtrl_DeleteResource(c.handle, k8BIM, 1006), 0);
    // Deleting the last block takes the whole field off the image. Deleting again finds nothing
    // and still returns 0.
    EXPECT_FALSE(vips_image_get_typeof(c.image, "photoshop-resources-data"));
    EXPECT_EQ(qel_RsrcCtrl_DeleteResource(c.handle, k8BIM, 1006), 0);
}

TEST(RsrcController, RepeatRecords)
{
    Controlled c;
    unsigned long size = 0;
    EXPECT_EQ(qel_RsrcCtrl_GetVRapResource(c.handle, &size, nullptr), -1);

    // Only the older record: a 520-byte tile record comes out.
    qelTypes::TRapportInfo older{};
    older.dropNumerator = 3;
    // Slot 2 of the older record's rectangle array comes back below as the newer record's bottom.
    older.rapportRect[2] = 10;
    // The fields are set in host order and converted by this call before they are stored; the
    // values 3 and 10 read back show that the controller undoes it.
    qelRapp_EndianRapport(&older);
    ASSERT_EQ(qel_RsrcCtrl_AddResource(c.handle, long(QelFourCC("Rapp")), 0, sizeof older, &older), 0);
    EXPECT_EQ(qel_RsrcCtrl_GetVRapResource(c.handle, &size, nullptr), 0);
    EXPECT_EQ(size, 520u);
    qelTypes::TVRapportInfo tile{};
    size = sizeof tile;
    ASSERT_EQ(qel_RsrcCtrl_GetVRapResource(c.handle, &size, &tile), 0);
    EXPECT_EQ(tile.dropNumerator, 3);
    EXPECT_EQ(tile.rapportRect.bottom, 10);

    // Setting twice leaves one block.
    tile.dropNumerator = 7;
    // A length of 12 is not the length of the record, so the call is refused with -1.
    EXPECT_EQ(qel_RsrcCtrl_SetVRapResource(c.handle, 12, &tile), -1);
    ASSERT_EQ(qel_RsrcCtrl_SetVRapResource(c.handle, sizeof tile, &tile), 0);
    ASSERT_EQ(qel_RsrcCtrl_SetVRapResource(c.handle, sizeof tile, &tile), 0);
    // The opaque handle is the controller object itself, which lets the test count blocks that the
    // C functions do not report.
    auto* ctl = static_cast<WPSRsrcController*>(c.handle);
    EXPECT_EQ(ctl->CountResources(kVRap), 1);
    qelTypes::TVRapportInfo back{};
    size = sizeof back;
    ASSERT_EQ(qel_RsrcCtrl_GetVRapResource(c.handle, &size, &back), 0);
    EXPECT_EQ(back.dropNumerator, 7);
    size = 100;
    EXPECT_EQ(qel_RsrcCtrl_GetVRapResource(c.handle, &size, &back), -108);
}

TEST(RsrcController, ChannelColours)
{
    Controlled c;
    unsigned long size = 0;
    EXPECT_EQ(qel_RsrcCtrl_GetChannelColors(c.handle, &size, nullptr), -1);
    // 1077 shorter than its version word counts as absent.
    ASSERT_EQ(qel_RsrcCtrl_AddResource(c.handle, k8BIM, 1077, 2, const_cast<char*>("ab")), 0);
    EXPECT_EQ(qel_RsrcCtrl_GetChannelColors(c.handle, &size, nullptr), -1);
    // Clears the short block, so that the one added next is the only 1077 block.
    ASSERT_EQ(qel_RsrcCtrl_DeleteResource(c.handle, k8BIM, 1077), 0);

    // Version, then two 13-byte records: 28 bytes of 14-byte records.
    std::vector<uint8_t> older{0, 0, 0, 1};
    for (int r = 0; r < 2; ++r) {
        // Words are stored high byte first: 0, 2 is 2 and 0x12, 0x34 is 0x1234. Bytes 10 and 11
        // give 100, and the last byte tells the two records apart.
        const uint8_t record[13] = {0, 2, 0x12, 0x34, 0, 0, 0, 0, 0, 0, 0, 100, uint8_t(r)};
        older.insert(older.end(), record, record + 13);
    }
    ASSERT_EQ(qel_RsrcCtrl_AddResource(c.handle, k8BIM, 1077, older.size(), older.data()), 0);
    ASSERT_EQ(qel_RsrcCtrl_GetChannelColors(c.handle, &size, nullptr), 0);
    // The version word is not handed out and each record grows by one byte, so 2 x 14 = 28.
    EXPECT_EQ(size, 28u);
    std::vector<uint8_t> records(28);
    size = 27;
    EXPECT_EQ(qel_RsrcCtrl_GetChannelColors(c.handle, &size, records.data()), -108);
    size = 28;
    ASSERT_EQ(qel_RsrcCtrl_GetChannelColors(c.handle, &size, records.data()), 0);
    int16_t words[6];
    // The second record starts at byte 14. Its words are read in host order, so this also checks
    // the byte swap.
    std::memcpy(words, records.data() + 14, sizeof words);
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[1], 0x1234);
    EXPECT_EQ(words[5], 100);
    // Byte 12 still holds the record's number, 1, and byte 13 is the added one, filled with zero.
    EXPECT_EQ(records[14 + 12], 1);
    EXPECT_EQ(records[14 + 13], 0);
}

TEST(RsrcController, ColorationsInfo)
{
    // Text that does not parse gives -109; text that parses but holds no colorations gives -110.
    struct Case {
        const char* text;
        int result;
    } cases[] = {
        {"<not xml", -109},
        {"<Document/>", -110},
    };
    for (const Case& k : cases) {
        // Each text gets its own image, so that no block is left over from the case before.
        Controlled c;
        ASSERT_EQ(qel_RsrcCtrl_AddResource(c.handle, long(QelFourCC("XCM ")), 0, std::strlen(k.text),
                                           const_cast<char*>(k.text)),
                  0);
        unsigned long size = 0;
        EXPECT_EQ(qel_RsrcCtrl_GetColorationsInfo(c.handle, &size, nullptr), k.result) << k.text;
    }
    Controlled c;
    const std::string text = "<Doc><Colorations><Coloration Name=\"Red\"/><Other/><Coloration Name=\"Blue\"/>"
                             "</Colorations></Doc>";
    ASSERT_EQ(qel_RsrcCtrl_AddResource(c.handle, long(QelFourCC("XCM ")), 0, text.size(),
                                       const_cast<char*>(text.data())),
              0);
    unsigned long size = 0;
    ASSERT_EQ(qel_RsrcCtrl_GetColorationsInfo(c.handle, &size, nullptr), 0);
    // Two Coloration elements at 260 bytes each; the Other element between them takes no record.
    EXPECT_EQ(size, 520u);
    std::vector<uint8_t> records(520);
    size = 519;
    EXPECT_EQ(qel_RsrcCtrl_GetColorationsInfo(c.handle, &size, records.data()), -108);
    size = 520;
    ASSERT_EQ(qel_RsrcCtrl_GetColorationsInfo(c.handle, &size, records.data()), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(records.data() + 260), "Blue");
    int32_t index = 0;
    // A record is 256 bytes of name and then a 32-bit index. Blue has index 1 although it is the
    // third child, so the index counts colorations and not elements.
    std::memcpy(&index, records.data() + 260 + 256, 4);
    EXPECT_EQ(index, 1);

    // An older coloration block that does not load is a failure, not an
    // empty answer.
    Controlled older;
    ASSERT_EQ(qel_RsrcCtrl_AddResource(older.handle, long(QelFourCC("Colo")), 0, 3, const_cast<char*>("bad")), 0);
    size = 0;
    ASSERT_EQ(qel_RsrcCtrl_GetColorationsInfo(older.handle, &size, nullptr), 0);
    // The size query answers for one record without failing; the bad block shows only when the
    // record is filled in.
    EXPECT_EQ(size, 260u);
    std::vector<uint8_t> one(260);
    EXPECT_EQ(qel_RsrcCtrl_GetColorationsInfo(older.handle, &size, one.data()), -1);
}
