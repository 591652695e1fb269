// The coverage counter over blocks of pixels made in memory: the readings of
// uniform and split channels, unmeasured channels, measuring twice, every
// one of 56 planes, interleaved and planar blocks, and bands counted at
// once on several threads against the same bands counted one after another.
#include "CSpanderaIF.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// A planar block of `planes` planes of width x height samples.
struct Block {
    int width, height, planes;
    std::vector<uint8_t> bytes;
    // Samples start at 255, which is paper, so a test writes only the pixels that differ.
    Block(int w, int h, int p) : width(w), height(h), planes(p), bytes(size_t(w) * h * p, 255) {}
    // Planes follow one another, each stored row by row. In a block 8 wide and 4 high, plane 1 at
    // x 2, y 0 is byte (1 * 4 + 0) * 8 + 2 = 34.
    uint8_t& at(int k, int x, int y) { return bytes[(size_t(k) * height + y) * width + x]; }
    // Describes the block without copying it: data points into bytes, so the block must outlive
    // the rectangle.
    TImageRect rect()
    {
        TImageRect r{};
        r.version = 3;
        // The order is top, left, bottom, right, with bottom and right just past the last pixel.
        r.bounds = VRect{0, 0, height, width};
        r.loPlane = 0;
        // The last plane is inclusive: three planes give 0 to 2.
        r.hiPlane = int16_t(planes - 1);
        r.colBytes = 1;
        r.rowBytes = width;
        r.planeBytes = int64_t(width) * height;
        r.data = bytes.data();
        r.depth = 8;
        return r;
    }
};

// Counts one area of the block and returns the filter's result, 0 for success. Counts add up over
// calls on the same filter.
int16_t count(CSpanderaIF& filter, Block& block, VRect area)
{
    TImageRect r = block.rect();
    return filter.Filter(&r, nullptr, &area, nullptr);
}

int16_t countAll(CSpanderaIF& filter, Block& block)
{
    return count(filter, block, VRect{0, 0, block.height, block.width});
}

// One sample value with the two percentages expected when a whole channel holds it. The name
// becomes part of the test's name, so it has to be made of letters and digits.
struct Uniform {
    const char* name;
    uint8_t value;
    double gray, coverage;
};

class UniformChannel : public ::testing::TestWithParam<Uniform> {};

TEST_P(UniformChannel, ReadsItsGreyAndCoverage)
{
    Block block(7, 5, 1);
    std::fill(block.bytes.begin(), block.bytes.end(), GetParam().value);
    CSpanderaIF filter;
    ASSERT_EQ(countAll(filter, block), 0);
    EXPECT_DOUBLE_EQ(filter.GetAmountOfGray(0), GetParam().gray);
    EXPECT_DOUBLE_EQ(filter.GetCoverage(0), GetParam().coverage);
    // All 7 * 5 = 35 pixels must be in the one counter of this value.
    EXPECT_EQ(filter.GetGrayCount(0)[GetParam().value], 35.0L);
}

// Grey is the mean distance from 255: (255 - 128) / 255 gives 49.80 and 1 / 255 gives 0.39,
// already rounded to two decimals. Coverage is the share of pixels that are not 255, so even 254
// counts as fully covered.
INSTANTIATE_TEST_SUITE_P(Values, UniformChannel,
                         ::testing::Values(Uniform{"AllPaper", 255, 0.00, 0.00}, Uniform{"AllInk", 0, 100.00, 100.00},
                                           Uniform{"MidGrey", 128, 49.80, 100.00},
                                           Uniform{"NearPaper", 254, 0.39, 100.00}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CoverageFilter, SplitChannelsReadTheirShares)
{
    // Channel 0: left half ink, right half paper; channel 1: one pixel of
    // four at 0 (the rest paper); channel 2 all paper.
    Block block(8, 4, 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            block.at(0, x, y) = x < 4 ? 0 : 255;
            // Four even columns in two even rows make 8 of 32 pixels, or 25 percent. With only 0
            // and 255 in use, grey and coverage agree.
            block.at(1, x, y) = (x % 2 == 0 && y % 2 == 0) ? 0 : 255;
        }
    CSpanderaIF filter;
    ASSERT_EQ(countAll(filter, block), 0);
    EXPECT_DOUBLE_EQ(filter.GetAmountOfGray(0), 50.00);
    EXPECT_DOUBLE_EQ(filter.GetCoverage(0), 50.00);
    EXPECT_DOUBLE_EQ(filter.GetAmountOfGray(1), 25.00);
    EXPECT_DOUBLE_EQ(filter.GetCoverage(1), 25.00);
    EXPECT_DOUBLE_EQ(filter.GetCoverage(2), 0.00);
}

TEST(CoverageFilter, NothingCountedReadsNegativeAndAnEmptyRectangleCountsNothing)
{
    CSpanderaIF filter;
    EXPECT_LT(filter.GetAmountOfGray(0), 0);
    EXPECT_LT(filter.GetCoverage(0), 0);
    Block block(4, 4, 1);
    // Top equals bottom, so the area has no rows. The call succeeds, yet the channel stays
    // unmeasured and does not turn into a reading of 0.
    EXPECT_EQ(count(filter, block, VRect{2, 0, 2, 4}), 0);
    EXPECT_LT(filter.GetCoverage(0), 0);
    // Channels outside the block read negative too.
    ASSERT_EQ(countAll(filter, block), 0);
    // Valid channels are 0 to 55, so 56 and -1 are the nearest indexes outside.
    EXPECT_LT(filter.GetCoverage(56), 0);
    EXPECT_LT(filter.GetAmountOfGray(-1), 0);
    EXPECT_EQ(filter.GetGrayCount(56), nullptr);
}

TEST(CoverageFilter, MeasuringTwiceReadsAsOnceAndResetForgets)
{
    Block block(9, 3, 2);
    for (size_t i = 0; i < block.bytes.size(); ++i)
        block.bytes[i] = uint8_t(i * 37);
    CSpanderaIF once, twice;
    ASSERT_EQ(countAll(once, block), 0);
    ASSERT_EQ(countAll(twice, block), 0);
    // The second pass doubles the counts and the pixel total alike, so their ratio, and with it
    // the reading, stays the same.
    ASSERT_EQ(countAll(twice, block), 0);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(once.GetAmountOfGray(c), twice.GetAmountOfGray(c));
        EXPECT_EQ(once.GetCoverage(c), twice.GetCoverage(c));
    }
    twice.Reset();
    EXPECT_LT(twice.GetCoverage(0), 0);
    // A copied block reads the same.
    CSpanderaIF copy;
    copy.SetFilterData(once.GetFilterDataAddr());
    EXPECT_EQ(copy.GetAmountOfGray(1), once.GetAmountOfGray(1));
}

TEST(CoverageFilter, FillsAllFiftySixChannelsInOrderAndIgnoresMore)
{
    Block block(2, 2, 58);
    for (int k = 0; k < 58; ++k)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                block.at(k, x, y) = uint8_t(k);
    // Plane k holds only the value k, so a plane counted under another channel would leave its own
    // counter empty. Planes 56 and 57 have no channel and must not make the call fail.
    CSpanderaIF filter;
    ASSERT_EQ(countAll(filter, block), 0);
    for (int k = 0; k < 56; ++k)
        EXPECT_EQ(filter.GetGrayCount(k)[k], 4.0L) << k;
}

TEST(CoverageFilter, InterleavedSamplesCountAsPlanarOnes)
{
    Block planar(6, 3, 3);
    std::vector<uint8_t> interleaved(6 * 3 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            for (int k = 0; k < 3; ++k) {
                // Large sums wrap to a byte, such as 200 + 14 + 180 = 394 to 138; both blocks
                // store the same wrapped value.
                const uint8_t v = uint8_t(x * 40 + y * 7 + k * 90);
                planar.at(k, x, y) = v;
                interleaved[(size_t(y) * 6 + x) * 3 + k] = v;
            }
    TImageRect r = planar.rect();
    // Here the next pixel is 3 bytes on, the next row 6 * 3 = 18, and the next plane of the same
    // pixel 1.
    r.colBytes = 3;
    r.rowBytes = 18;
    r.planeBytes = 1;
    r.data = interleaved.data();
    CSpanderaIF a, b;
    // Rows 1 and 2 and columns 1 to 4, so a count that ignored the area's offset or the strides
    // would differ.
    VRect area{1, 1, 3, 5};
    ASSERT_EQ(a.Filter(&r, nullptr, &area, nullptr), 0);
    ASSERT_EQ(count(b, planar, area), 0);
    for (int k = 0; k < 3; ++k)
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(a.GetGrayCount(k)[v], b.GetGrayCount(k)[v]);
}

TEST(CoverageFilter, BandsCountedAtOnceEqualTheSerialCount)
{
    // The filter reports itself parallel: many bands of the same block at
    // once must lose no count.
    Block block(64, 96, 4);
    for (size_t i = 0; i < block.bytes.size(); ++i)
        block.bytes[i] = uint8_t((i * 2654435761u) >> 13);
    CSpanderaIF serial, parallel;
    ASSERT_TRUE(parallel.IsParallelFilter());
    ASSERT_EQ(countAll(serial, block), 0);
    constexpr int kBands = 8;
    std::vector<std::thread> threads;
    for (int round = 0; round < 4; ++round) {
        // Eight bands of 12 rows cover the 96 rows exactly once a round. Each thread makes one
        // call a row, so many short calls overlap. The band number is captured by value because
        // the loop goes on changing it.
        for (int b = 0; b < kBands; ++b)
            threads.emplace_back([&, b] {
                for (int y = b * 12; y < b * 12 + 12; ++y)
                    EXPECT_EQ(count(parallel, block, VRect{y, 0, y + 1, 64}), 0);
            });
        // Every thread must be joined before clear, since destroying a joinable thread ends the
        // program.
        for (std::thread& t : threads)
            t.join();
        threads.clear();
    }
    const auto* s = reinterpret_cast<const CSpanderaIF::TData*>(serial.GetFilterDataAddr());
    const auto* p = reinterpret_cast<const CSpanderaIF::TData*>(parallel.GetFilterDataAddr());
    // Four rounds over the whole block give exactly four times the serial totals; a single lost
    // update would break the equality.
    EXPECT_EQ(p->pixels, 4 * s->pixels);
    for (int i = 0; i < 4 * 256; ++i)
        ASSERT_EQ(p->counts[i], 4 * s->counts[i]) << i;
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(parallel.GetAmountOfGray(c), serial.GetAmountOfGray(c));
        EXPECT_EQ(parallel.GetCoverage(c), serial.GetCoverage(c));
    }
}

} // namespace
