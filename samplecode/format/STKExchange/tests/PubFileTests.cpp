/*
 * Tests UPubFile::Write and Read against each other for five file types, with and without an
 * output record. Make builds an image whose values survive the round trip unchanged, so planes can
 * be compared directly. Since a round trip cannot reveal an error made the same way in both
 * directions, a second test compares small files with bytes worked out by hand, and a third
 * damages a good file in one place at a time.
 */
#include "NException.h"
#include "UPubFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using Bytes = std::vector<uint8_t>;

namespace {
// The generator is seeded by the caller, so a failing case repeats with the same pixels.
UPubFile::TImage Make(uint16_t type, uint32_t rows, uint32_t pixels, unsigned seed)
{
    UPubFile::TImage image;
    image.header.SetFileType(type);
    image.header.SetResX(10000);
    image.header.SetResY(10000);
    image.rows = rows;
    image.pixels = pixels;
    const bool rgb = type == CPUB_Header::kRGB15 || type == CPUB_Header::kRGB32;
    std::mt19937 random(seed);
    image.planes.assign(rgb ? 3 : 1, Bytes(rows * UPubFile::HostRowBytes(type, pixels)));
    for (Bytes& plane : image.planes)
        for (uint8_t& b : plane)
            b = uint8_t(type == CPUB_Header::kRGB15 ? random() & 0xF8 : random());
    // Spare bits do not come back from the file, so they must start as 0. With 13 pixels the last
    // byte holds 5, and the mask is 0xF8.
    if (type == CPUB_Header::kBitmap && pixels % 8)
        for (uint32_t r = 0; r < rows; ++r)
            image.planes[0][(r + 1) * ((pixels + 7) / 8) - 1] &= uint8_t(0xFF << (8 - pixels % 8));
    // Stops at entry 239, as the entries above it are written as zero.
    for (size_t i = 0; i < 240 * 3; ++i)
        image.palette[i] = uint8_t(i * 7);
    return image;
}
} // namespace

TEST(PubFile, FiveFileTypesRoundTrip)
{
    for (uint16_t type : {0, 1, 2, 3, 4})
        for (bool withOutput : {false, true}) {
            // 13 pixels are no multiple of 8, so the bitmap type is tested with spare bits.
            UPubFile::TImage image = Make(type, 5, 13, type);
            CPUB_Outputdata output(200, 100, 0, 10, 10);
            const Bytes file = UPubFile::Write(image, withOutput ? &output : nullptr);
            size_t expected = 100 + 5 * UPubFile::FileRowBytes(type, 13) + (type == 2 ? 768 : 0);
            // Before the 704 bytes are added, expected is the end of the rows and palette, which
            // is where the output record starts.
            EXPECT_EQ(image.header.OutputOffset(), withOutput ? expected : 0);
            expected += withOutput ? 704 : 0;
            ASSERT_EQ(file.size(), expected) << type;
            const UPubFile::TImage back = UPubFile::Read(file.data(), file.size());
            EXPECT_EQ(back.planes, image.planes) << type;
            EXPECT_EQ(back.output.has_value(), withOutput);
            if (withOutput) {
                EXPECT_EQ(*back.output, output.GetHeader());
            }
            if (type == 2) {
                EXPECT_EQ(Bytes(back.palette.begin(), back.palette.begin() + 720),
                          Bytes(image.palette.begin(), image.palette.begin() + 720));
                // The last 48 palette bytes are entries 240 to 255, three bytes each; they lie
                // just before the output record if there is one.
                EXPECT_EQ(
                    Bytes(file.end() - (withOutput ? 704 : 0) - 48, file.end() - (withOutput ? 704 : 0)),
                    Bytes(48, 0));
            }
            // Written, read and written again: the same bytes.
            UPubFile::TImage again = UPubFile::Read(file.data(), file.size());
            // Without a record in the file this is only a filler, since null is then passed to
            // Write.
            const CPUB_Outputdata againOutput(back.output ? back.output->data() : output.GetHeader().data());
            EXPECT_EQ(UPubFile::Write(again, withOutput ? &againOutput : nullptr), file) << type;
        }
}

TEST(PubFile, ReversedRowsAndFifteenBitWords)
{
    UPubFile::TImage gray = Make(CPUB_Header::kGray, 1, 3, 1);
    gray.planes[0] = {1, 2, 3};
    Bytes file = UPubFile::Write(gray, nullptr);
    EXPECT_EQ(Bytes(file.begin() + 100, file.end()), (Bytes{3, 2, 1}));

    UPubFile::TImage rgb = Make(CPUB_Header::kRGB15, 1, 2, 1);
    // Pixel 1 reduces to 1, 2, 3; red sits in the low bits and blue in the high ones: 3 x 1024 + 2
    // x 32 + 1 = 0x0C41, stored low byte first.
    rgb.planes = {{0xFF, 0x08}, {0xFF, 0x10}, {0xFF, 0x18}};
    file = UPubFile::Write(rgb, nullptr);
    // Pixel 1 first: red 1, green 2, blue 3; then pixel 0: 0x7FFF.
    EXPECT_EQ(Bytes(file.begin() + 100, file.end()), (Bytes{0x41, 0x0C, 0xFF, 0x7F}));
    const UPubFile::TImage back = UPubFile::Read(file.data(), file.size());
    // 255 comes back as 248, because 31 is shifted up by three with zeros below.
    EXPECT_EQ(back.planes[0][0], 248);
    EXPECT_EQ(back.planes[1][0], 248);
    EXPECT_EQ(back.planes[2][0], 248);

    UPubFile::TImage rgb32 = Make(CPUB_Header::kRGB32, 1, 1, 1);
    rgb32.planes = {{10}, {20}, {30}};
    file = UPubFile::Write(rgb32, nullptr);
    EXPECT_EQ(Bytes(file.begin() + 100, file.end()), (Bytes{10, 20, 30, 0}));

    UPubFile::TImage bits = Make(CPUB_Header::kBitmap, 1, 12, 1);
    // Pixel 0 of 12 is set; reversed it is pixel 11, bit 0x10 of the second byte.
    bits.planes[0] = {0x80, 0x00};
    file = UPubFile::Write(bits, nullptr);
    EXPECT_EQ(Bytes(file.begin() + 100, file.end()), (Bytes{0x00, 0x10}));
}

TEST(PubFile, DamagedFilesAreRefused)
{
    UPubFile::TImage image = Make(CPUB_Header::kIndexed, 4, 6, 2);
    CPUB_Outputdata output(200, 100, 0, 10, 10);
    // 100 bytes of header, 24 of rows, 768 of palette and 704 of output record: 1596 bytes.
    const Bytes good = UPubFile::Write(image, &output);
    const auto put32 = [](Bytes& f, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = uint8_t(v >> (8 * i));
    };
    // An output offset of size - 703 leaves one byte too few. 0xFFFFFFF0 + 704 would wrap to 688
    // in 32 bits and look as if it were inside the file, so this case catches a sum made in that
    // width.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"short header", [](Bytes& f) { f.resize(99); }},
        {"palette cut off", [](Bytes& f) { f.resize(100 + 24 + 700); }},
        {"rows beyond the host's range", [&](Bytes& f) { put32(f, 4, 40000); }},
        {"pixels beyond the host's range", [&](Bytes& f) { put32(f, 8, 32768); }},
        {"no rows", [&](Bytes& f) { put32(f, 4, 0); }},
        {"output record past the end", [&](Bytes& f) { put32(f, 28, uint32_t(f.size() - 703)); }},
        {"output offset wrapping", [&](Bytes& f) { put32(f, 28, 0xFFFFFFF0u); }},
        {"unknown file type", [](Bytes& f) { f[32] = 5; }},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        c.damage(file);
        // Another exception type, or none, fails the case; the name tells which one.
        EXPECT_THROW(UPubFile::Read(file.data(), file.size()), QelDataFormatException) << c.name;
    }
}
