/*
 * Checks the run-length coding and the mirroring of single one-bit rows. A code byte holds the
 * pixel value in its top bit and a run of up to 127 pixels in the other seven. Rows are first
 * compared with codes worked out by hand, then decoded from codes that are too long or too short,
 * and at last sent through reversal, coding and decoding together.
 */
#include "NException.h"
#include "USepFile.h"
#include "USepRows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {
Bytes Compress(const Bytes& row)
{
    // Eight codes per byte is the worst case, one run for each pixel. CompressRow writes into this
    // buffer and returns the length used, to which the buffer is then cut.
    Bytes codes(8 * row.size());
    uint64_t set = 0;
    codes.resize(USepRows::CompressRow(row.data(), row.size(), codes.data(), &set));
    return codes;
}
} // namespace

TEST(SepRows, CompressionCodes)
{
    struct Case {
        const char* name;
        Bytes row;
        Bytes codes;
    } cases[] = {
        {"blank row of 100 pixels", Bytes(13, 0), {0x68}},
        {"8 clear then 8 set", {0x00, 0xFF}, {0x08, 0x88}},
        {"300 set bits in long runs", Bytes(38, 0xFF) /* 304 bits */, {0xFF, 0xFF, 0xB2}},
        {"spare bits are part of the runs", {0xFF, 0xF0}, {0x8C, 0x04}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compress(c.row), c.codes) << c.name;
    const Bytes alternate(5, 0xAA);
    EXPECT_EQ(Compress(alternate).size(), 40u); // 8 x B codes of run 1
}

TEST(SepRows, DecompressionStopsAtTheRowAndAtTheCodes)
{
    // Filled with a pattern that neither result contains, so bytes left untouched would show.
    Bytes row(2, 0xEE);
    // Runs beyond 16 bits are cut at the row's end.
    const Bytes longRuns = {0xFF, 0xFF};
    // The two codes stand for 254 set pixels; the return value counts the 16 that were really
    // written.
    EXPECT_EQ(USepRows::DecompressData(longRuns.data(), longRuns.size(), row.data(), row.size()), 16u);
    EXPECT_EQ(row, (Bytes{0xFF, 0xFF}));
    // Codes that end early leave the rest of the row clear.
    const Bytes shortCodes = {0x83};
    // The row still holds FF FF from the first call, so the expected zeros prove that the rest is
    // cleared.
    EXPECT_EQ(USepRows::DecompressData(shortCodes.data(), 1, row.data(), row.size()), 3u);
    EXPECT_EQ(row, (Bytes{0xE0, 0x00}));
}

TEST(SepRows, RoundTripAndReversal)
{
    std::mt19937 random(7);
    for (uint32_t pixels : {1u, 7u, 8u, 13u, 100u, 1021u}) {
        const size_t B = USepRows::RowBytes(pixels);
        Bytes row(B), reversed(B), back(B), decoded(B);
        for (int pass = 0; pass < 20; ++pass) {
            // Odd passes use random bytes with many short runs, even passes whole bytes of 00 or
            // FF that give long runs.
            for (uint8_t& b : row)
                b = uint8_t(pass % 2 ? random() : (random() % 4 == 0 ? 0xFF : 0x00));
            if (pixels % 8)
                row[B - 1] &= uint8_t(0xFF << (8 - pixels % 8));
            USepRows::ReverseRow(row.data(), reversed.data(), pixels);
            USepRows::ReverseRow(reversed.data(), back.data(), pixels);
            ASSERT_EQ(back, row) << pixels;
            const Bytes codes = Compress(reversed);
            USepRows::DecompressData(codes.data(), codes.size(), decoded.data(), B);
            ASSERT_EQ(decoded, reversed) << pixels;
        }
    }
    // The first pixel goes to the last place.
    const Bytes first = {0x80, 0x00};
    Bytes out(2);
    USepRows::ReverseRow(first.data(), out.data(), 12);
    // Of 12 pixels, pixel 0 lands at index 11: byte 1, bit 0x80 >> 3 = 0x10.
    EXPECT_EQ(out, (Bytes{0x00, 0x10}));
}
