/*
 * Writes separation files into memory with USepFile and reads them back, comparing pixels, offsets
 * and whole files. A file is a 256-byte record, a table with one signed 16-bit length per row, the
 * row data and, if asked for, a preview at the end. The documents come from a seeded generator, so
 * a failure repeats with the same data. Damaged copies of a good file must raise
 * QelDataFormatException, and the preview is also checked by itself.
 */
#include "NException.h"
#include "USepFile.h"
#include "USepRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {
// One bit per pixel, with the first pixel in the top bit of a byte; each row starts on a new byte,
// so bits holds rows x RowBytes(pixels) bytes.
struct TDoc {
    uint32_t rows, pixels;
    Bytes bits;
};

TDoc Random(uint32_t rows, uint32_t pixels, unsigned seed)
{
    TDoc d{rows, pixels, Bytes(rows * USepRows::RowBytes(pixels), 0)};
    std::mt19937 random(seed);
    const size_t B = USepRows::RowBytes(pixels);
    for (uint32_t r = 0; r < rows; ++r) {
        // Rows 0, 3, 6 and so on stay empty. The tests count on row 0 being blank and on row 1
        // having data.
        if (r % 3 == 0)
            continue; // blank rows
        // Stripes nine pixels wide cross the byte borders, and about one in five of the other
        // pixels is set as noise, so a row mixes long and short runs. The loop ends at pixels,
        // which leaves the spare bits of the last byte at 0.
        for (uint32_t p = 0; p < pixels; ++p)
            if ((p / 9 + r) % 2 || random() % 5 == 0)
                d.bits[r * B + p / 8] |= uint8_t(0x80 >> (p % 8));
    }
    return d;
}

// Reads the table entry straight from the file bytes, low byte first, and keeps the sign; the
// table begins right behind the 256-byte record.
int16_t Entry(const Bytes& file, uint32_t row)
{
    return int16_t(file[256 + 2 * row] | file[256 + 2 * row + 1] << 8);
}
} // namespace

TEST(SepFile, RoundTripsForEveryStorage)
{
    for (bool compressed : {false, true})
        for (bool preview : {false, true})
            for (uint32_t pixels : {13u, 64u, 203u}) {
                const TDoc doc = Random(37, pixels, pixels);
                CSTK_SEP_Header record(doc.rows, doc.pixels, 0, 10, 10);
                record.SetCompressed(compressed);
                record.SetPreview(preview);
                const Bytes file = USepFile::Write(record, doc.bits.data(), doc.rows, doc.pixels);
                const USepFile::TImage image = USepFile::Read(file.data(), file.size());
                // The sizes are asserted before the bits, since a comparison of the pixels says
                // little when the shape is already wrong.
                ASSERT_EQ(image.rows, doc.rows);
                ASSERT_EQ(image.pixels, doc.pixels);
                EXPECT_EQ(image.bits, doc.bits) << compressed << preview << pixels;
                EXPECT_EQ(Entry(file, 0), 0); // blank rows are left out
                // For 37 rows the image begins at 256 + 2 x 37 = 330.
                EXPECT_EQ(image.record->ImagePointer(), int32_t(256 + 2 * doc.rows));
                if (preview) {
                    EXPECT_EQ(image.record->PreviewPtr() + USepFile::kPreviewSize, file.size());
                } else {
                    EXPECT_EQ(image.record->PreviewPtr(), 0u);
                    EXPECT_FALSE(image.record->HasPreview());
                }
                // Written, read and written again: the same bytes.
                CSTK_SEP_Header again(image.record->GetHeader().data());
                EXPECT_EQ(USepFile::Write(again, image.bits.data(), image.rows, image.pixels), file);
            }
}

TEST(SepFile, BlankDocumentWritesOnlyTheTable)
{
    const Bytes bits(10 * 2, 0);
    CSTK_SEP_Header record(10, 16, 0, 10, 10);
    record.SetCompressed(true);
    record.SetPreview(false);
    const Bytes file = USepFile::Write(record, bits.data(), 10, 16);
    // Ten table entries of 0 and no row data: 256 + 20 = 276 bytes. Reading has to fill the
    // missing rows with zeros.
    EXPECT_EQ(file.size(), 256u + 20u);
    EXPECT_EQ(USepFile::Read(file.data(), file.size()).bits, bits);
}

TEST(SepFile, CodedRowAsLongAsTheRowIsStoredWhole)
{
    // 16 pixels, B = 2: a row of two runs codes to exactly 2 bytes, which a
    // reader would take for stored bytes.
    const Bytes bits = {0xFF, 0x00};
    CSTK_SEP_Header record(1, 16, 0, 10, 10);
    record.SetCompressed(true);
    record.SetPreview(false);
    const Bytes file = USepFile::Write(record, bits.data(), 1, 16);
    // The reversed row 00 FF would code to 08 88, two bytes like the row itself. A length equal to
    // B means stored bytes, so the coded form cannot be used here.
    EXPECT_EQ(Entry(file, 0), 2);
    EXPECT_EQ(Bytes(file.begin() + 258, file.end()), (Bytes{0x00, 0xFF})); // reversed, not coded
    EXPECT_EQ(USepFile::Read(file.data(), file.size()).bits, bits);
}

TEST(SepFile, DamagedFilesAreRefused)
{
    // 20 pixels make B = 3, and the table of 8 rows covers bytes 256 to 271. The last row, 7, is
    // not blank.
    const TDoc doc = Random(8, 20, 3);
    CSTK_SEP_Header record(doc.rows, doc.pixels, 0, 10, 10);
    record.SetCompressed(true);
    // Without a preview the file ends with row data, so cutting off one byte damages a row and not
    // the preview.
    record.SetPreview(false);
    const Bytes good = USepFile::Write(record, doc.bits.data(), doc.rows, doc.pixels);
    const auto put16 = [](Bytes& f, size_t at, uint16_t v) {
        f[at] = uint8_t(v);
        f[at + 1] = uint8_t(v >> 8);
    };
    const auto put32 = [](Bytes& f, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = uint8_t(v >> (8 * i));
    };
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"short record", [](Bytes& f) { f.resize(100); }},
        {"short table", [](Bytes& f) { f.resize(260); }},
        {"rows cut off", [](Bytes& f) { f.resize(f.size() - 1); }},
        {"negative row length", [&](Bytes& f) { put16(f, 258, 0xFFFF); }},
        {"row length above 8 x B", [&](Bytes& f) { put16(f, 258, 25); }},
        {"image offset past the end", [&](Bytes& f) { put32(f, 0, uint32_t(f.size() + 1)); }},
        {"negative image offset", [&](Bytes& f) { put32(f, 0, 0x80000000u); }},
        {"rows beyond the host's range", [&](Bytes& f) { put32(f, 48, 40000); }},
        {"no pixels", [&](Bytes& f) { put32(f, 52, 0); }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so the damage does not add up from one case to the next.
        Bytes file = good;
        c.damage(file);
        EXPECT_THROW(USepFile::Read(file.data(), file.size()), QelDataFormatException) << c.name;
    }
}

TEST(SepFile, PreviewSamplesSetAndClearPixels)
{
    // 300 rows of 150 pixels: each preview column samples every second row.
    TDoc doc{300, 150, Bytes(300 * 19, 0)};
    // Odd rows stay clear. If the sampling took one of them, a cell in the first line of the
    // preview would be 255 instead of 0.
    for (uint32_t r = 0; r < 300; r += 2)
        doc.bits[r * 19] = 0x80; // pixel 0 set in even rows
    const Bytes preview = USepFile::MakePreview(doc.bits.data(), doc.rows, doc.pixels);
    // The preview lies on its side: the factor of 150 counts pixels across the document and the
    // added term counts rows, both in steps of two.
    EXPECT_EQ(preview[0 * 150 + 0], 0);   // row 0, column 0: set
    EXPECT_EQ(preview[1 * 150 + 0], 255); // pixel 2 of row 0: clear
    // Cell 149 of the first line is document row 298, the last even row.
    EXPECT_EQ(preview[0 * 150 + 149], 0);
    // Rows 150..: cells not sampled (end = 75) stay 0.
    EXPECT_EQ(preview[100 * 150 + 3], 0);
    EXPECT_EQ(preview[74 * 150 + 3], 255);
}
