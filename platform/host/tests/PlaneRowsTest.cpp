// A plane's rectangle transfers against moving the same samples one at a
// time through sample and setSample: every depth, memory side by side,
// interlaced, mirrored and at odd bit offsets, rectangles inside the plane
// and along its edges.

#include "Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace qelhost {
namespace {

uint32_t loadAt(const uint8_t* base, int64_t bit, int32_t depth)
{
    const int64_t byte = bit >> 3;
    if (depth == 1)
        return (base[byte] >> (7 - (bit & 7))) & 1;
    if (depth == 8)
        return base[byte];
    uint32_t v = 0;
    std::memcpy(&v, base + byte, size_t(depth / 8));
    return v;
}

void storeAt(uint8_t* base, int64_t bit, int32_t depth, uint32_t v)
{
    const int64_t byte = bit >> 3;
    if (depth == 1) {
        const uint8_t mask = uint8_t(0x80 >> (bit & 7));
        base[byte] = v ? uint8_t(base[byte] | mask) : uint8_t(base[byte] & ~mask);
    } else {
        std::memcpy(base + byte, &v, size_t(depth / 8));
    }
}

struct Layout {
    const char* name;
    int32_t stride; // samples from one column to the next (negative: mirrored)
    int32_t offset; // bits before the first sample, in samples (whole bytes) or bits (depth 1)
    bool mirroredRows;
};

struct Area {
    const char* name;
    int32_t x, y, w, h;
};

class PlaneRows : public ::testing::TestWithParam<int32_t> {};

TEST_P(PlaneRows, RectanglesMoveTheBytesOfSampleBySampleTransfers)
{
    const int32_t depth = GetParam();
    const Layout layouts[] = {
        {"side by side", 1, 0, false},
        {"interlaced, second of three", 3, 1, false},
        {"interlaced, fourth of four", 4, 3, false},
        {"mirrored", -1, 0, true},
        {"mirrored rows, interlaced", 2, 1, true},
        {"odd offset", 1, 5, false},
    };
    const Area areas[] = {
        {"whole", 0, 0, 37, 23},       {"inside", 3, 5, 17, 11},     {"right edge", 30, 4, 7, 9},
        {"bottom edge", 2, 20, 33, 3}, {"one sample", 36, 22, 1, 1}, {"no width", 5, 5, 0, 4},
        {"one column", 9, 0, 1, 23},
    };
    std::mt19937 random(uint32_t(depth) * 7919u);
    auto fill = [&](std::vector<uint8_t>& bytes) {
        for (auto& b : bytes)
            b = uint8_t(random());
    };
    for (const Layout& l : layouts)
        for (const Area& a : areas) {
            const std::string what = std::string(l.name) + ", " + a.name;
            Plane plane(37, 23, depth, 0);
            fill(plane.bytes);
            // Whole bytes unless the plane is of bits: an offset and steps in bits there.
            const int64_t unit = depth == 1 ? 1 : depth;
            const int64_t col = int64_t(l.stride) * unit;
            const int64_t rowSpan = ((int64_t(std::abs(l.stride)) * unit * std::max(a.w, 1) + 7) / 8 + 3) * 8;
            const int64_t row = l.mirroredRows ? -rowSpan : rowSpan;
            const int64_t offset = depth == 1 ? l.offset : int64_t(l.offset) * depth;
            int64_t first = offset;
            if (col < 0)
                first += int64_t(std::max(a.w - 1, 0)) * -col;
            if (row < 0)
                first += int64_t(std::max(a.h - 1, 0)) * -row;
            std::vector<uint8_t> memory(size_t((first + int64_t(a.h + 1) * rowSpan) / 8 + 16));
            fill(memory);

            // Reading: the same memory bytes, touched and untouched.
            std::vector<uint8_t> fast = memory, slow = memory;
            plane.readRect(a.x, a.y, a.w, a.h, fast.data(), first, row, col);
            for (int32_t j = 0; j < a.h; ++j)
                for (int32_t i = 0; i < a.w; ++i)
                    storeAt(slow.data(), first + j * row + i * col, depth, plane.sample(a.x + i, a.y + j));
            ASSERT_EQ(fast, slow) << what;

            // Writing: the same plane bytes, row padding included.
            Plane written = plane, expected = plane;
            written.writeRect(a.x, a.y, a.w, a.h, memory.data(), first, row, col);
            for (int32_t j = 0; j < a.h; ++j)
                for (int32_t i = 0; i < a.w; ++i)
                    expected.setSample(a.x + i, a.y + j,
                                       loadAt(memory.data(), first + j * row + i * col, depth));
            ASSERT_EQ(written.bytes, expected.bytes) << what;
        }
}

INSTANTIATE_TEST_SUITE_P(Depths, PlaneRows, ::testing::Values(1, 8, 16, 32));

// Rows of samples side by side move whole: around the lengths where the
// copy of a row changes its way (32 bytes, 256 bytes), rows top-down and
// bottom-up, against the samples moved one at a time.
TEST(PlaneRowLengths, WholeRowsOfEveryLengthMoveAsSampleBySample)
{
    std::mt19937 random(4099u);
    for (const int32_t depth : {8, 16, 32})
        for (const int32_t width : {1, 15, 16, 31, 32, 33, 64, 100, 127, 128, 129, 300, 600})
            for (const bool bottomUp : {false, true}) {
                const std::string what = std::to_string(depth) + " bits, " + std::to_string(width) +
                                         (bottomUp ? " wide, bottom-up" : " wide");
                const int32_t height = 11, x = 3, y = 2, w = width - (width > 8 ? 5 : 0), h = 7;
                Plane plane(width + 4, height, depth, 0);
                for (auto& b : plane.bytes)
                    b = uint8_t(random());
                const int64_t rowBits = (int64_t(w) * depth / 8 + 9) * 8;
                const int64_t row = bottomUp ? -rowBits : rowBits;
                const int64_t first = 16 + (bottomUp ? int64_t(h - 1) * rowBits : 0);
                std::vector<uint8_t> memory(size_t((first + int64_t(h + 1) * rowBits) / 8 + 16));
                for (auto& b : memory)
                    b = uint8_t(random());

                std::vector<uint8_t> fast = memory, slow = memory;
                plane.readRect(x, y, w, h, fast.data(), first, row, depth);
                for (int32_t j = 0; j < h; ++j)
                    for (int32_t i = 0; i < w; ++i)
                        storeAt(slow.data(), first + j * row + i * depth, depth, plane.sample(x + i, y + j));
                ASSERT_EQ(fast, slow) << what;

                Plane written = plane, expected = plane;
                written.writeRect(x, y, w, h, memory.data(), first, row, depth);
                for (int32_t j = 0; j < h; ++j)
                    for (int32_t i = 0; i < w; ++i)
                        expected.setSample(x + i, y + j,
                                           loadAt(memory.data(), first + j * row + i * depth, depth));
                ASSERT_EQ(written.bytes, expected.bytes) << what;
            }
}

// One channel of interlaced byte samples whose last sample is the last byte
// of the memory: written into the plane as sample by sample, for rows that
// end within, at and after a block of 16 samples (the sanitizer builds see
// any byte read after the memory).
TEST(PlaneRowLengths, InterlacedSamplesEndingAtTheMemorysEndMoveAsSampleBySample)
{
    std::mt19937 random(7001u);
    for (const int32_t channels : {2, 3, 4})
        for (const int32_t width : {15, 16, 17, 18, 32, 33, 34, 50}) {
            // The last channel: its last sample is the memory's last byte.
            const int32_t rows = 3, channel = channels - 1;
            const int64_t rowBytes = int64_t(width) * channels;
            std::vector<uint8_t> memory(size_t(rowBytes * rows));
            for (auto& b : memory)
                b = uint8_t(random());
            Plane written(width + 2, rows, 8, 0), expected(width + 2, rows, 8, 0);
            written.writeRect(1, 0, width, rows, memory.data(), int64_t(channel) * 8, rowBytes * 8,
                              int64_t(channels) * 8);
            for (int32_t j = 0; j < rows; ++j)
                for (int32_t i = 0; i < width; ++i)
                    expected.setSample(1 + i, j, memory[size_t(j * rowBytes + i * channels + channel)]);
            EXPECT_EQ(written.bytes, expected.bytes) << channels << " channels, " << width << " wide";
        }
}

// Rows written into a plane larger than the caches (stored past them):
// every alignment of the row's start to the 64-byte lines, lengths around
// whole lines, top-down and bottom-up rows, against the samples moved one
// at a time; the samples around the rectangle stay.
TEST(PlaneRowLengths, RowsWrittenIntoALargePlaneMoveAsSampleBySample)
{
    std::mt19937 random(9151u);
    for (const int32_t depth : {8, 16}) {
        const int32_t width = 8192 / (depth / 8), height = 4100;
        Plane plane(width, height, depth, 0);
        ASSERT_GE(plane.bytes.size(), Plane::kLargePlaneBytes);
        for (size_t i = 0; i < plane.bytes.size(); i += 4093)
            plane.bytes[i] = uint8_t(random());
        struct Case {
            int32_t x, y, w;
            bool bottomUp;
        };
        const Case cases[] = {{0, 0, 128, false},   {1, 3, 129, false},   {7, 4095, 160, true},
                              {13, 2048, 512, false}, {31, 17, 1000, true}, {width - 2100, 50, 2100, false},
                              {5, 9, width - 5, false}};
        Plane expected = plane;
        for (const Case& c : cases) {
            const int32_t h = std::min(5, height - c.y);
            const int64_t rowBits = (int64_t(c.w) * depth / 8 + 21) * 8;
            const int64_t row = c.bottomUp ? -rowBits : rowBits;
            const int64_t first = 24 + (c.bottomUp ? int64_t(h - 1) * rowBits : 0);
            std::vector<uint8_t> memory(size_t((first + int64_t(h + 1) * rowBits) / 8 + 16));
            for (auto& b : memory)
                b = uint8_t(random());
            plane.writeRect(c.x, c.y, c.w, h, memory.data(), first, row, depth);
            for (int32_t j = 0; j < h; ++j)
                for (int32_t i = 0; i < c.w; ++i)
                    expected.setSample(c.x + i, c.y + j, loadAt(memory.data(), first + j * row + i * depth, depth));
            ASSERT_TRUE(plane.bytes == expected.bytes) << depth << " bits, at " << c.x << "," << c.y << ", "
                                                      << c.w << " wide";
        }
    }
}

// Memory that is the plane's own bytes, one sample to the right: each row
// moves as a copy that allows its two sides to overlap.
TEST(PlaneRowLengths, RowsMovedOntoThePlanesOwnBytesMoveAsOverlappingCopies)
{
    for (const int32_t width : {8, 40, 100, 300}) {
        Plane plane(width, 6, 8, 0);
        for (size_t i = 0; i < plane.bytes.size(); ++i)
            plane.bytes[i] = uint8_t(i * 7 + 1);
        std::vector<uint8_t> expected = plane.bytes;
        const size_t rowBytes = plane.rowBytes();
        for (size_t j = 0; j < 4; ++j)
            std::memmove(expected.data() + j * rowBytes + 1, expected.data() + j * rowBytes, rowBytes - 1);
        plane.readRect(0, 0, width - 1, 4, plane.bytes.data(), 8, int64_t(rowBytes) * 8, 8);
        EXPECT_EQ(plane.bytes, expected) << width << " wide";
    }
}

} // namespace
} // namespace qelhost
