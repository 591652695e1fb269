// Read access to an image's editor resources and metadata, by the
// size-then-fill protocol and by resource type, on images in memory and on
// TIFF and PSD files the tests write.
#include "NRipUtils.h"

#include "NErrorHandler.h"
#include "RipImageTestSupport.h"
#include "NException.h"
#include "QelPsdLib.h"
#include "QelSaveToFile.h"
#include "QelVImage.h"
#include "TempDir.h"
#include "WPSRsrcController.h"
#include "qelRapport.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The signature given to each AddBlock call here; the number after it in those calls picks the
// resource.
constexpr long k8BIM = long(QelFourCC("8BIM"));

// By default an image of 8 x 6 pixels with 3 bands, 144 zero bytes. The tests care about the
// metadata attached to it, so the pixels only have to exist.
QelVImage Image(int width = 8, int height = 6, int bands = 3)
{
    // Each factor is widened before the multiplication, so the product is formed in size_t and not
    // in int.
    void* pixels = std::calloc(size_t(width) * size_t(height) * size_t(bands), 1);
    QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = VIPS_INTERPRETATION_sRGB;
    return image;
}

using riptest::AddBlock;

// The four bytes of v, most significant first: BE32(5) gives 00 00 00 05.
std::string BE32(int32_t v)
{
    // The shifts are done on the unsigned value, so a negative number keeps its bit pattern: -1
    // becomes four FF bytes, which is how a negative length gets into a header.
    const uint32_t u = uint32_t(v);
    return {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
}

// The two bytes of v, high byte first: BE16(24) gives 00 18.
std::string BE16(int16_t v)
{
    return {char(uint16_t(v) >> 8), char(v)};
}

// A stored thumbnail: a header of six 32-bit and two 16-bit numbers, 28 bytes, followed by the
// data. Width 4 at 3 bytes a pixel gives rows of 12 bytes, and 3 rows give 36. The compressed
// length is passed apart from the data so that a test can make the two disagree.
std::string Thumbnail(int32_t compressed, const std::string& data)
{
    return BE32(1) + BE32(4) + BE32(3) + BE32(12) + BE32(36) + BE32(compressed) + BE16(24) + BE16(1) + data;
}

using riptest::TErrors;

} // namespace

// The thumbnail getter in its three modes: no buffer, a buffer too small, and one that fits. The
// result is 0 in all three, so a caller has to compare the returned size with its own to learn
// whether anything was written.
TEST(NRipUtilsResources, ThumbnailRecordAndItsSizes)
{
    // On an image without a thumbnail the call fails and leaves both outputs as they were; the 77
    // is there to show that size is not reset.
    QelVImage bare = Image();
    unsigned long size = 77;
    void* data = nullptr;
    EXPECT_EQ(NRipUtils::_getRsrcResourceData(bare, NRipUtils::kResourceThumbnail, 0, &size, &data), -1);
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(data, nullptr);

    QelVImage image = Image();
    const std::string stored = Thumbnail(5, "JPEG!");
    AddBlock(image, k8BIM, 1036, stored);

    // Without a buffer: the stored bytes, and the record's size.
    size = 0;
    data = nullptr;
    // With data null the function allocates, and the caller frees. The size it reports is that of
    // the 40-byte record, while the bytes handed over are the 33 stored ones (28 of header, 5 of
    // data), so the comparison below goes by stored.size().
    ASSERT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceThumbnail, 0, &size, &data), 0);
    EXPECT_EQ(size, NRipUtils::kThumbnailSize);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, stored.data(), stored.size()), 0);
    std::free(data);

    // A buffer too small is not written.
    unsigned char small[16];
    // The fill value makes any write visible. 16 bytes cannot take the 40-byte record, so the call
    // only raises size to 40, and the first and last byte must still be AB.
    std::memset(small, 0xAB, sizeof small);
    data = small;
    size = sizeof small;
    EXPECT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceThumbnail, 0, &size, &data), 0);
    EXPECT_EQ(size, 40u);
    EXPECT_EQ(small[0], 0xAB);
    EXPECT_EQ(small[15], 0xAB);

    NRipUtils::TThumbnail record{};
    // The record is larger than the stored header because it ends in a pointer to the data and not
    // in the data itself.
    static_assert(sizeof record == 40);
    data = &record;
    size = sizeof record;
    ASSERT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceThumbnail, 0, &size, &data), 0);
    EXPECT_EQ(record.format, 1);
    EXPECT_EQ(record.width, 4);
    EXPECT_EQ(record.height, 3);
    EXPECT_EQ(record.rowBytes, 12);
    EXPECT_EQ(record.compressedSize, 5);
    EXPECT_EQ(record.bitsPerPixel, 24);
    EXPECT_EQ(record.planes, 1);
    ASSERT_NE(record.data, nullptr);
    // The length is given explicitly because the data is not known to end in a NUL. This block is
    // a second allocation, owned by the caller, besides the record the caller supplied.
    EXPECT_EQ(std::string(static_cast<char*>(record.data), 5), "JPEG!");
    std::free(record.data);
}

TEST(NRipUtilsResources, HostileThumbnailHeadersAreRefused)
{
    // Each entry breaks one rule of the header. The sixth claims 0x7FFFFFFF rows of 0x7FFFFFFF
    // bytes, a product of about 2 to the power 62 that no 32-bit number can hold; the last is 5
    // bytes long where the header alone needs 28.
    const std::string cases[] = {
        Thumbnail(6, "JPEG!"),                                 // longer than the resource
        Thumbnail(-1, "JPEG!"),                                // negative
        Thumbnail(0x7FFFFFFF, "x"),                            // far beyond
        BE32(1) + BE32(0) + BE32(3) + BE32(12) + BE32(0) + BE32(0) + BE16(24) + BE16(1), // no width
        BE32(9) + BE32(4) + BE32(3) + BE32(12) + BE32(0) + BE32(0) + BE16(24) + BE16(1), // unknown format
        BE32(1) + BE32(4) + BE32(0x7FFFFFFF) + BE32(0x7FFFFFFF) + BE32(0) + BE32(0) + BE16(24) + BE16(1),
        std::string("short"),
    };
    for (const auto& bytes : cases) {
        // A new image for each case, so that no block of an earlier case can be found in its
        // place.
        QelVImage image = Image();
        AddBlock(image, k8BIM, 1036, bytes);
        NRipUtils::TThumbnail record{};
        void* data = &record;
        unsigned long size = sizeof record;
        EXPECT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceThumbnail, 0, &size, &data), -1);
        // A refused header must not leave an allocation behind: the pointer started as null and
        // the caller has nothing to free.
        EXPECT_EQ(record.data, nullptr);
    }
}

TEST(NRipUtilsResources, BytesHandedOverOrCopiedWhenTheyFit)
{
    QelVImage image = Image();
    const std::string colours(28, '\x01'); // two 14-byte records
    AddBlock(image, k8BIM, 1007, colours);
    // Two names, each led by its length: 1 + 4 + 1 + 3 = 9 bytes. The array has a tenth, the
    // closing NUL, which is kept out of the block by the explicit length.
    char names[] = "\x04"
                   "Gold\x03"
                   "Red";
    AddBlock(image, k8BIM, 1006, std::string(names, 9));

    unsigned long size = 0;
    void* data = nullptr;
    ASSERT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceChannelColors, 0, &size, &data), 0);
    EXPECT_EQ(size, 28u);
    ASSERT_NE(data, nullptr);
    std::free(data);

    // The text with its NUL fills the 10 bytes exactly. 10 is less than 28, so the call succeeds,
    // reports 28 and leaves the text alone.
    char small[10] = "unchanged";
    data = small;
    size = sizeof small;
    ASSERT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceChannelColors, 0, &size, &data), 0);
    EXPECT_EQ(size, 28u);
    EXPECT_STREQ(small, "unchanged");

    // 9 bytes fit into 16: they are copied, and size goes down from the room offered to the bytes
    // used.
    char room[16] = {};
    data = room;
    size = sizeof room;
    ASSERT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceChannelNames, 0, &size, &data), 0);
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(std::string(room, 9), std::string(names, 9));

    // The simulation data as text (an empty model here).
    data = nullptr;
    size = 0;
    ASSERT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceLumetra, 0, &size, &data), 0);
    // Only a lower bound, so the test does not depend on the exact text of an empty model.
    EXPECT_GT(size, 3u);
    std::free(data);

    // Unknown and profile-less resources.
    data = nullptr;
    size = 5;
    EXPECT_EQ(NRipUtils::_getRsrcResourceData(image, 8, 0, &size, &data), -1);
    size = 100;
    // A missing profile sets size to 0, unlike a missing thumbnail, which leaves it untouched.
    EXPECT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceProfile, 0, &size, &data), -1);
    EXPECT_EQ(size, 0u);
    // A checksum entry in the metadata is not enough to answer a profile: the result stays -1 and
    // size is cleared again.
    vips_image_set_int(image.image(), "qel-icc-checksum", 12345);
    size = 100;
    EXPECT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceProfile, 0, &size, &data), -1);
    EXPECT_EQ(size, 0u);

    // No pixel data: nothing at all.
    QelVImage empty;
    size = 0;
    EXPECT_EQ(NRipUtils::_getRsrcChannelNames(empty, &size, &data), -1);
}

TEST(NRipUtilsResources, RepeatRecordCopiesTheWholeRecord)
{
    QelVImage image = Image(100, 50, 3);
    ASSERT_EQ(NRipUtils::_setRsrcRapportInfo(image, 1, 1, 4, 2, 3, 0, 0), 0);
    // 80 bytes more than the record needs, filled with EE, so that the bytes on both sides of its
    // end, 519 and 520, can be told apart.
    std::vector<unsigned char> buffer(600, 0xEE);
    void* data = buffer.data();
    unsigned long size = buffer.size();
    ASSERT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceRapport, 0, &size, &data), 0);
    EXPECT_EQ(size, 520u);
    qelTypes::TVRapportInfo record;
    // Copied out of the byte buffer, so that the record is read as a proper object of its type.
    std::memcpy(&record, buffer.data(), sizeof record);
    EXPECT_EQ(record.dropDenominator, 4);
    EXPECT_EQ(record.offsetHorizontal, 2);
    // Three times the image's width of 100.
    EXPECT_EQ(record.finalRect.right, 300);
    // The rest of the record is zero, never stale buffer bytes.
    EXPECT_EQ(record.repeatsVertical, 0);
    EXPECT_EQ(buffer[519], 0);
    EXPECT_EQ(buffer[520], 0xEE);

    unsigned char small[64];
    std::memset(small, 0xEE, sizeof small);
    // 64 bytes are too few for 520: the needed size comes back and nothing is written.
    data = small;
    size = sizeof small;
    EXPECT_EQ(NRipUtils::_getRsrcResourceData(image, NRipUtils::kResourceRapport, 0, &size, &data), 0);
    EXPECT_EQ(size, 520u);
    EXPECT_EQ(small[0], 0xEE);
}

TEST(NRipUtilsResources, MetadataCopies)
{
    QelVImage image = Image();
    unsigned long size = 0;
    void* data = nullptr;
    // Without the metadata entry the getter fails.
    EXPECT_EQ(NRipUtils::_getRsrcChannelMap(image, &size, &data), -1);
    const unsigned char positions[6] = {1, 0, 2, 0, 3, 0};
    vips_image_set_blob_copy(image.image(), "photoshop-chromund-position", positions, sizeof positions);
    // The caller frees what it receives, so this has to be a copy and not the blob the image still
    // owns.
    ASSERT_EQ(NRipUtils::_getRsrcChannelChromundPos(image, &size, &data), 0);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::memcmp(data, positions, 6), 0);
    std::free(data);
}

namespace {

// A file of the image with its resources, in the format of the name's suffix.
std::string WriteWithResources(const qeltest::TempDir& dir, const std::string& name, QelVImage& image)
{
    const std::string path = dir / name;
    // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void.
    // The message carries the libvips error text.
    EXPECT_EQ(qelvips::SaveToFile(image.image(), path.c_str()), 0) << vips_error_buffer();
    return path;
}

} // namespace

TEST(NRipUtilsResources, FilesWrittenAsTIFFAndPSD)
{
    qeltest::TempDir dir;
    for (const char* name : {"names.tif", "names.psd"}) {
        QelVImage image = Image();
        char names[] = "\x04"
                       "Gold";
        AddBlock(image, k8BIM, 1006, std::string(names, 5));
        const std::string path = WriteWithResources(dir, name, image);
        const NString text = NRipUtils::getImageResource(NPath(path, 4), NRipUtils::kResourceChannelNames, 0);
        // The text holds the raw resource, length byte included: 04 and then the four letters.
        EXPECT_EQ(text.Data(4), std::string(names, 5)) << name;
        unsigned long size = 0;
        void* data = nullptr;
        EXPECT_EQ(NRipUtils::_getChannelNames(NPath(path, 4), &size, &data), 0) << name;
        // The file-based getter allocates too, and the buffer belongs to the caller.
        std::free(data);
        // Nothing to update: the file is not rewritten.
        const auto before = fs::last_write_time(path);
        EXPECT_EQ(NRipUtils::updateImageResource(NPath(path, 4), NRipUtils::kResourceChannelNames, 0), -1);
        EXPECT_EQ(fs::last_write_time(path), before);
    }
}

TEST(NRipUtilsResources, FileEntryPointsReportMissingEmptyAndForeignFiles)
{
    qeltest::TempDir dir;
    TErrors errors;
    void* data = nullptr;
    unsigned long size = 0;
    const std::string empty = dir.write("empty.tif", "");
    EXPECT_EQ(NRipUtils::getImageResource(NPath(empty, 4), 4, 0, &data, &size), -1);
    // ASSERT here, because the next line indexes the first report.
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0], "File " + empty + " is empty");

    EXPECT_EQ(NRipUtils::getImageResource(NPath(dir / "missing.tif", 4), 4, 0, &data, &size), -1);
    const std::string foreign = dir.write("notes.tif", "plain text");
    EXPECT_EQ(NRipUtils::updateImageResource(NPath(foreign, 4), 7, 0), -1);
    // One report each for the empty, the missing and the foreign file. The count is taken before
    // the next call, whose own reports are not looked at.
    EXPECT_EQ(errors.texts.size(), 3u);
    EXPECT_TRUE(NRipUtils::getImageResource(NPath(foreign, 4), 4, 0).Empty());
    EXPECT_EQ(qeltest::TempDir::read(foreign), "plain text");
}

namespace {

// An XMP packet with the given dc:format. The begin attribute holds the UTF-8 byte order mark. The
// value goes in unescaped, so it must contain no markup characters such as < or &.
std::string XMPPacket(const std::string& value)
{
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
           "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:format>" +
           value + "</dc:format></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

} // namespace

TEST(NRipUtilsXMP, PacketOfAFileWithoutItsWrapper)
{
    qeltest::TempDir dir;
    // The packet sits between other bytes in a file of no known image type, so it can only be
    // found by scanning.
    const std::string path = dir.write("scanned.dat", "leading bytes " + XMPPacket("image/x-motif") + " trailing");
    unsigned long size = 0;
    void* data = nullptr;
    ASSERT_EQ(NRipUtils::_getXMPInformation(NPath(path, 4), &size, &data), 0);
    const std::string text(static_cast<char*>(data));
    // The buffer ends in a NUL and size counts it, which is also why it can be read as a C string
    // above.
    EXPECT_EQ(size, text.size() + 1);
    EXPECT_NE(text.find("image/x-motif"), std::string::npos);
    EXPECT_EQ(text.find("xpacket"), std::string::npos);
    std::free(data);
    // Packet scanning opens the file for update but leaves it as it was.
    EXPECT_EQ(qeltest::TempDir::read(path), "leading bytes " + XMPPacket("image/x-motif") + " trailing");

    // A missing file has a code of its own, -43; a file that opens but has no packet gives -1.
    EXPECT_EQ(NRipUtils::_getXMPInformation(NPath(dir / "missing.dat", 4), &size, &data), -43);
    const std::string none = dir.write("none.dat", "no metadata here");
    EXPECT_EQ(NRipUtils::_getXMPInformation(NPath(none, 4), &size, &data), -1);
}

TEST(NRipUtilsXMP, TwoThreadsReadTwoFilesAtOnce)
{
    qeltest::TempDir dir;
    const std::string a = dir.write("a.dat", XMPPacket("first"));
    const std::string b = dir.write("b.dat", XMPPacket("second"));
    std::string found[2];
    // Each thread writes only the slot of its own index and the slots are read after both joins,
    // so no lock is needed. -9 stands for a call that was never made.
    long results[2] = {-9, -9};
    const auto read = [&](int which, const std::string& path) {
        // Repeated so that the calls of the two threads have a chance to overlap. On a failure the
        // thread leaves early and its result keeps the failing code for the checks below.
        for (int round = 0; round < 20; ++round) {
            unsigned long size = 0;
            void* data = nullptr;
            results[which] = NRipUtils::_getXMPInformation(NPath(path, 4), &size, &data);
            if (results[which] != 0)
                return;
            found[which] = static_cast<char*>(data);
            std::free(data);
        }
    };
    std::thread first(read, 0, a);
    std::thread second(read, 1, b);
    first.join();
    second.join();
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_NE(found[0].find("first"), std::string::npos);
    EXPECT_NE(found[1].find("second"), std::string::npos);
}

TEST(NRipUtilsXMP, TIFFAndPSDFilesTheTestsWriteOpenWithTheirFormatsHandler)
{
    qeltest::TempDir dir;
    // The test adds no XMP of its own. For the TIFF the packet must state the width of 8 that
    // Image() uses; for the PSD the presence of a packet is enough.
    const struct {
        const char* name;
        const char* found;
    } rows[] = {{"xmp.tif", "<tiff:ImageWidth>8</tiff:ImageWidth>"}, {"xmp.psd", "<x:xmpmeta"}};
    for (const auto& row : rows) {
        QelVImage image = Image();
        const std::string path = WriteWithResources(dir, row.name, image);
        unsigned long size = 0;
        void* data = nullptr;
        ASSERT_EQ(NRipUtils::_getXMPInformation(NPath(path, 4), &size, &data), 0) << row.name;
        const std::string text(static_cast<char*>(data));
        EXPECT_EQ(size, text.size() + 1);
        EXPECT_NE(text.find(row.found), std::string::npos) << row.name << "\n" << text;
        std::free(data);
    }
}
