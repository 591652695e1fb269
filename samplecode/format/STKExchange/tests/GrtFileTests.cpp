/*
 * Tests UGrtFile by writing files from known rows and records, reading them back and comparing
 * both the fields and the raw bytes. Further tests check which pixels the preview samples and that
 * files with one deliberate defect are refused with QelDataFormatException.
 */
#include "NException.h"
#include "UGrtFile.h"

#include <gtest/gtest.h>

#include <functional>

using Bytes = std::vector<uint8_t>;

namespace {
// The multiplier makes neighbouring bytes differ and the i / pixels term shifts the pattern from
// row to row, so reversed or misplaced rows show up in a comparison.
Bytes Ramp(uint32_t rows, uint32_t pixels)
{
    Bytes b(size_t(rows) * pixels);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(i * 31 + i / pixels);
    return b;
}
} // namespace

TEST(GrtFile, RoundTripWithRecordsAndTransposedRows)
{
    const uint32_t rows = 100, pixels = 200;
    const Bytes bytes = Ramp(rows, pixels);
    CSTK_GRT_Header header(rows, pixels, 0, 10000, 10000);
    CSTK_SEP_Outputdata sep(rows, pixels, 50, 10, 10);
    CGRT_Rasterdata raster;
    raster.SetResX(8);
    const Bytes file = UGrtFile::Write(header, sep, raster, bytes.data(), rows, pixels);
    // The rows start at 23780 and take 100 x 200 bytes, with 512 bytes after them: 44292 in all.
    ASSERT_EQ(file.size(), 23780u + rows * pixels + 512);
    EXPECT_EQ(header.GetImagePointer(), 23780);
    EXPECT_EQ(file[23780], bytes[pixels - 1]); // each file row reversed
    EXPECT_EQ(Bytes(file.begin() + 22756, file.begin() + 23780), Bytes(1024, 0));

    const UGrtFile::TImage image = UGrtFile::Read(file.data(), file.size());
    EXPECT_EQ(image.rows, rows);
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.bytes, bytes);
    ASSERT_TRUE(image.hasRaster);
    EXPECT_FLOAT_EQ(image.raster->ResX(), 8);
    ASSERT_TRUE(image.sep);
    EXPECT_EQ(image.sep->Drop(), 50u);
    EXPECT_FLOAT_EQ(image.sep->EngravingFocus(), 156.25f);
    EXPECT_EQ(image.sep->Flags(), CSTK_SEP_Header::kFlagValidated);

    // Written, read and written again: the same bytes.
    CSTK_GRT_Header again(image.header->GetHeaderIntel().data());
    CSTK_SEP_Outputdata againSep(image.sep->GetHeader().data());
    EXPECT_EQ(UGrtFile::Write(again, againSep, *image.raster, image.bytes.data(), rows, pixels), file);
}

TEST(GrtFile, PreviewSamplesTheFirstColumns)
{
    // 100 x 200: count 75, end 150, steps of 1.
    const Bytes bytes = Ramp(100, 200);
    const Bytes preview = UGrtFile::MakePreview(bytes.data(), 100, 200);
    EXPECT_EQ(preview[0], bytes[0]);
    // Cell row 149, column 74 is pixel 149 of image row 74, the last one sampled; column 75 is the
    // first one left at 0.
    EXPECT_EQ(preview[149 * 150 + 74], bytes[74 * 200 + 149]);
    EXPECT_EQ(preview[10 * 150 + 75], 0);
    // Fewer than 150 pixels: steps of 0 repeat the first sampled pixel.
    const Bytes small = Ramp(20, 40);
    const Bytes tiny = UGrtFile::MakePreview(small.data(), 20, 40);
    // With 20 x 40 both steps round down to 0, so even the last cell of the first column shows
    // pixel 0.
    EXPECT_EQ(tiny[149 * 150 + 0], small[0]);
}

TEST(GrtFile, DamagedFilesAreRefused)
{
    const Bytes bytes = Ramp(4, 6);
    CSTK_GRT_Header header(4, 6, 0, 10000, 10000);
    CSTK_SEP_Outputdata sep(4, 6, 0, 10, 10);
    CGRT_Rasterdata raster;
    // The undamaged file; its 4 x 6 rows take 24 bytes, which the cases below rely on.
    const Bytes good = UGrtFile::Write(header, sep, raster, bytes.data(), 4, 6);
    const auto put32 = [](Bytes& f, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = uint8_t(v >> (8 * i));
    };
    // The offset in its first part alone, the three others 0.
    const auto imageOffset = [&](Bytes& f, uint32_t v) {
        put32(f, 0, v);
        std::fill(f.begin() + 100, f.begin() + 106, 0);
    };
    // Bounds are missed narrowly where possible: an offset 23 bytes before the end is one byte
    // short of the 24 needed, and 32768 rows is one too many.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"short header", [](Bytes& f) { f.resize(255); }},
        {"rows beyond the host's range", [&](Bytes& f) { put32(f, 4, 32768); }},
        {"pixels beyond the host's range", [&](Bytes& f) { put32(f, 8, 100000); }},
        {"image offset past the end", [&](Bytes& f) { imageOffset(f, uint32_t(f.size() - 23)); }},
        {"negative image offset", [&](Bytes& f) { imageOffset(f, 0x80000000u); }},
        {"raster record past the end", [&](Bytes& f) { put32(f, 108, uint32_t(f.size() - 100)); }},
        {"SEP record past the end", [&](Bytes& f) { put32(f, 112, 0xFFFFFFFFu); }},
        {"rows cut off", [](Bytes& f) { f.resize(23780 + 10); }},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so that damages do not add up and hide which check refused the
        // file.
        Bytes file = good;
        c.damage(file);
        EXPECT_THROW(UGrtFile::Read(file.data(), file.size()), QelDataFormatException) << c.name;
    }
}
