// The SEP format bundle inside the host: a bitmap document saved as SEP and
// opened again, its pixels and resources, and the file's bytes on a second
// save.
#include "HostFixture.h"

#include "CSTK_SEP_Header.h"
#include "TRapportRecord.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace qelhost::testing {
namespace {

// Binary mode keeps every byte as it is on disk, with no newline translation. A path that cannot
// be opened gives an empty string rather than an error.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The plug-ins' own resources: image-resource blocks from 4000 on whose
// data begins with the type; their contents after it.
std::vector<std::string> OwnResources(const Document& doc, const std::string& type)
{
    // A block shorter than four bytes cannot equal the four-letter type, so substr(4) is reached
    // only where those four bytes exist.
    std::vector<std::string> found;
    for (const auto& [id, blocks] : doc.resources)
        for (const std::string& block : blocks)
            if (block.compare(0, 4, type) == 0)
                found.push_back(block.substr(4));
    return found;
}

// Make draws blocks three wide and five high plus the diagonal. The unequal block sides make a
// swapped or mirrored axis visible: (3, 0) is 0, since 3 / 3 + 0 = 1, while (9, 0) is 1, since 9 /
// 3 = 3. 254 dots per inch is exactly 10 per millimetre.
struct SepFormat : HostFixture {
    Document& Make(int32_t width, int32_t height)
    {
        Document& doc = host().newDocument("Engraving", ImageMode::Bitmap, 1, width, height, 254);
        PlanePtr plane = doc.channelPlane(1);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                plane->setSample(x, y, ((x / 3 + y / 5) % 3 == 0 || x == y) ? 1 : 0);
        return doc;
    }
};

TEST_F(SepFormat, SavedAndOpenedGivesThePixelsRecordAndRepeat)
{
    // Neither side is a multiple of 8, so the packed rows end in part-filled bytes, and the
    // unequal sides show up any exchange of rows and columns.
    Document& doc = Make(37, 21);
    const std::vector<uint8_t> pixels = doc.channelPlane(1)->bytes;
    const std::string path = dir() / "engraving.sep";
    host().saveWithFormat(doc, path);
    const std::string first = Slurp(path);
    // 256 bytes of record, then at least a two-byte length for each of the 37 file rows.
    ASSERT_GE(first.size(), 256u + 2 * 37);

    Document& back = host().openWithFormat(path);
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 21);
    EXPECT_EQ(back.mode, ImageMode::Bitmap);
    EXPECT_EQ(back.channelPlane(1)->bytes, pixels);
    EXPECT_NEAR(back.resolution, 254, 0.01);
    const auto hsep = OwnResources(back, "Hsep");
    ASSERT_EQ(hsep.size(), 1u);
    ASSERT_EQ(hsep[0].size(), 256u);
    // The ASSERT on 256 bytes comes first because the record is built from a bare pointer with no
    // length.
    const CSTK_SEP_Header record(reinterpret_cast<const uint8_t*>(hsep[0].data()));
    EXPECT_EQ(record.PixelX(), 37u); // the document's columns are the file's rows
    EXPECT_EQ(record.PixelY(), 21u);
    EXPECT_FLOAT_EQ(record.ResX(), 10.f);
    const auto rapp = OwnResources(back, "Rapp");
    ASSERT_EQ(rapp.size(), 1u);
    const TRapportRecord repeat(reinterpret_cast<const uint8_t*>(rapp[0].data()));
    EXPECT_EQ(repeat.Numerator(), 1);
    EXPECT_EQ(repeat.Denominator(), 1);

    // Saved again from what was read: the same bytes.
    const std::string again = dir() / "again.sep";
    // Saving the reopened document, not the first one, means that anything lost or altered while
    // reading shows as a changed byte.
    host().saveWithFormat(back, again);
    EXPECT_EQ(Slurp(again), first);
}

TEST_F(SepFormat, OnlyBitmapsAreWrittenAndAFailedSaveKeepsTheOldFile)
{
    Document& bits = Make(8, 8);
    const std::string path = dir() / "keep.sep";
    host().saveWithFormat(bits, path);
    const std::string old = Slurp(path);
    Document& gray = host().newDocument("Gray", ImageMode::Gray, 8, 8, 8, 72);
    // The refused save goes to the path of the good file, so the comparison after it would catch a
    // file that was truncated or removed before the refusal.
    EXPECT_THROW(host().saveWithFormat(gray, path), HostError);
    EXPECT_EQ(Slurp(path), old);
}

TEST_F(SepFormat, WithoutTranspositionReadAndWriteAnswer1099)
{
    Document& bits = Make(8, 8);
    const std::string path = dir() / "t.sep";
    host().saveWithFormat(bits, path);
    // Switched off only after a good file exists, so the failed read further down comes from this
    // setting and not from the file.
    host().config().canTranspose = false;
    try {
        host().saveWithFormat(bits, dir() / "u.sep");
        // Without this line a save that throws nothing would pass the test unnoticed.
        ADD_FAILURE() << "write without transposition accepted";
    } catch (const HostError& e) {
        EXPECT_EQ(e.code(), 1099);
    }
    try {
        host().openWithFormat(path);
        ADD_FAILURE() << "read without transposition accepted";
    } catch (const HostError& e) {
        EXPECT_EQ(e.code(), 1099);
    }
}

TEST_F(SepFormat, DamagedFileOpensNoDocument)
{
    Document& bits = Make(16, 9);
    const std::string path = dir() / "d.sep";
    host().saveWithFormat(bits, path);
    std::string file = Slurp(path);
    // The row lengths start right after the 256-byte record. FF FF is -1 as a signed 16-bit
    // number.
    file[256] = char(0xFF); // a row length below 0
    file[257] = char(0xFF);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
    EXPECT_THROW(host().openWithFormat(path), HostError);
    // A file shorter than its record: the short read's end of file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file.substr(0, 100);
    // The 100 bytes kept are an undamaged beginning, so only the missing rest of the 256-byte
    // record can cause the failure.
    try {
        host().openWithFormat(path);
        ADD_FAILURE() << "short file opened";
    } catch (const HostError& e) {
        EXPECT_EQ(e.code(), -39);
    }
}

} // namespace
} // namespace qelhost::testing
