// The octree quantiser: runs, masks, reduction, leaf order, colour tables
// and packed indexes.
#include "CQuantizer.h"
#include "CSeparationIF.h"
#include "LayerProcsSupport.h"
#include "PlaneBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using Quad = CQuantizer::TRGBQuad;

// Interleaved RGB pixels in `rows` rows.
struct TPixels {
    std::vector<uint8_t> bytes;
    int width, rows;
    TPixels(const std::vector<std::array<uint8_t, 3>>& px, int rowCount = 1)
        : width(int(px.size()) / rowCount), rows(rowCount)
    {
        for (const auto& p : px)
            bytes.insert(bytes.end(), p.begin(), p.end());
    }
    qelTypes::TImageRect block() { return PlaneBlock(bytes.data(), 3, width, rows); }
    qelTypes::VRect all() const { return qelTypes::VRect{0, 0, rows, width}; }
};

std::vector<Quad> palette(const CQuantizer& q, std::vector<uint64_t>* counts = nullptr)
{
    std::vector<Quad> entries(q.GetColorCount());
    std::vector<uint64_t> n(q.GetColorCount());
    uint32_t index = 0;
    q.GetPalette(entries.data(), index, n.data());
    EXPECT_EQ(index, q.GetColorCount());
    if (counts)
        *counts = n;
    return entries;
}

TEST(Quantizer, CountsRunsAcrossRowEndsNotPixels)
{
    const std::array<uint8_t, 3> a{200, 10, 20}, b{0, 0, 255};
    // Two rows of one colour are one run; the next call starts a new run.
    TPixels flat({a, a, a, a, a, a}, 2);
    CQuantizer q(256, 8);
    auto block = flat.block();
    ASSERT_TRUE(q.ProcessImage(block, flat.all()));
    ASSERT_TRUE(q.ProcessImage(block, flat.all()));
    std::vector<uint64_t> counts;
    auto entries = palette(q, &counts);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(counts[0], 2u);
    // Blue, green, red, then the alpha average (pixels enter with alpha 0).
    uint8_t bytes[4];
    std::memcpy(bytes, &entries[0], 4);
    EXPECT_EQ((std::array<uint8_t, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}),
              (std::array<uint8_t, 4>{20, 10, 200, 0}));

    // a a b a: three runs, two of them a.
    TPixels mixed({a, a, b, a});
    CQuantizer r(256, 8);
    auto mb = mixed.block();
    ASSERT_TRUE(r.ProcessImage(mb, mixed.all()));
    entries = palette(r, &counts);
    ASSERT_EQ(entries.size(), 2u);
    // Leaf order is depth first: blue (child 1 at the root) before a (child 4).
    EXPECT_EQ(entries[0].blue, 255);
    EXPECT_EQ(counts[0], 1u);
    EXPECT_EQ(entries[1].red, 200);
    EXPECT_EQ(counts[1], 2u);
}

TEST(Quantizer, MaskedPixelsAreSkippedAndKeepTheRun)
{
    const std::array<uint8_t, 3> a{10, 20, 30}, x{250, 250, 250};
    TPixels px({a, x, a, x});
    const uint8_t mask[4] = {255, 0, 255, 1};
    CSeparationIF::TPixelMask m{nullptr, mask, 4, 1, 0};
    auto block = px.block();
    block.masks = &m;
    CQuantizer q(256, 8);
    ASSERT_TRUE(q.ProcessImage(block, px.all()));
    std::vector<uint64_t> counts;
    auto entries = palette(q, &counts);
    ASSERT_EQ(entries.size(), 2u) << "only a mask byte of 0 hides a pixel";
    EXPECT_EQ(entries[0].red, 10);
    EXPECT_EQ(counts[0], 1u) << "the hidden pixel does not break the run";
    EXPECT_EQ(counts[1], 1u);
}

// The layer pipeline hands its transparency view as the mask record: the
// filters must read its 64-bit steps, or every pixel of a row takes the mask
// byte of the row's first pixel.
static_assert(offsetof(CSeparationIF::TPixelMask, maskData) == offsetof(layerprocs::TTransparencyView, data));
static_assert(offsetof(CSeparationIF::TPixelMask, rowBytes) == offsetof(layerprocs::TTransparencyView, rowBytes));
static_assert(offsetof(CSeparationIF::TPixelMask, colBytes) == offsetof(layerprocs::TTransparencyView, colBytes));

TEST(Quantizer, ThePipelinesTransparencyViewMasksPixelByPixel)
{
    const std::array<uint8_t, 3> a{10, 20, 30}, x{250, 250, 250};
    TPixels px({x, a, x, a, a, x, a, x}, 2);
    // Row 0 shows only its second and fourth pixels, row 1 its first and third: only a is seen.
    std::vector<uint8_t> transparency = {0, 255, 0, 255, 255, 0, 255, 0};
    layerprocs::TTransparencyView view{};
    view.data = reinterpret_cast<char*>(transparency.data());
    view.rowBytes = 4;
    view.colBytes = 1;
    auto block = px.block();
    block.masks = &view;
    CQuantizer q(256, 8);
    ASSERT_TRUE(q.ProcessImage(block, px.all()));
    auto entries = palette(q);
    ASSERT_EQ(entries.size(), 1u) << "a masked pixel was counted";
    EXPECT_EQ(entries[0].red, 10);
}

TEST(Quantizer, FoldsTheNewestNodeOfTheDeepestLevel)
{
    // Sixteen blues 0..15 then white: the seventeenth leaf is one too many.
    std::vector<std::array<uint8_t, 3>> px;
    for (uint8_t k = 0; k < 16; ++k)
        px.push_back({0, 0, k});
    px.push_back({255, 255, 255});
    TPixels t(px);
    CQuantizer q(16, 8);
    EXPECT_EQ(q.GetThreshold(), 16u);
    auto block = t.block();
    ASSERT_TRUE(q.ProcessImage(block, t.all()));
    // White's own level-7 node (one child) folds first and frees nothing;
    // then the newest level-7 node left, the one of blues 14 and 15.
    ASSERT_EQ(q.GetColorCount(), 16u);
    std::vector<uint64_t> counts;
    auto entries = palette(q, &counts);
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(entries[k].blue, k);
        EXPECT_EQ(counts[k], 1u);
    }
    EXPECT_EQ(entries[14].blue, 14) << "(14 + 15) / 2";
    EXPECT_EQ(counts[14], 2u);
    EXPECT_EQ(entries[15].red, 255);

    // The threshold is never below 16.
    EXPECT_EQ(CQuantizer(8, 8).GetThreshold(), 16u);
    EXPECT_EQ(CQuantizer(300, 12).GetColorBits(), 8u);
}

TEST(Quantizer, ReducesManyColoursAndMergesSmallTables)
{
    std::vector<std::array<uint8_t, 3>> px;
    for (int i = 0; i < 4096; ++i)
        px.push_back({uint8_t(i * 37), uint8_t(i * 91 >> 2), uint8_t(i * 13 + (i >> 4))});
    TPixels t(px, 64);
    auto block = t.block();
    CQuantizer q(8, 8);
    ASSERT_TRUE(q.ProcessImage(block, t.all()));
    ASSERT_LE(q.GetColorCount(), 16u);
    ASSERT_GT(q.GetColorCount(), 8u);
    std::vector<uint64_t> counts;
    auto leaves = palette(q, &counts);
    const uint64_t n = leaves.size();
    std::vector<Quad> table(8);
    q.SetColorTable(table.data());
    for (uint64_t i = 0; i < 8; ++i) {
        uint64_t red = 0, total = 0;
        for (uint64_t j = n * i / 8; j < n * (i + 1) / 8; ++j) {
            red += leaves[j].red * counts[j];
            total += counts[j];
        }
        EXPECT_EQ(table[i].red, red / total) << "entry " << i;
    }
    // Sixteen colours or more: the leaves as they are.
    CQuantizer big(16, 8);
    ASSERT_TRUE(big.ProcessImage(block, t.all()));
    std::vector<Quad> all(16);
    big.SetColorTable(all.data());
    auto bigLeaves = palette(big);
    for (size_t i = 0; i < bigLeaves.size(); ++i)
        EXPECT_EQ(std::memcmp(&all[i], &bigLeaves[i], 4), 0);
}

TEST(Quantizer, MergesOnlyForFifteenColoursOrFewer)
{
    // Sixteen far-apart colours, one leaf each.
    std::vector<std::array<uint8_t, 3>> px;
    for (int i = 0; i < 16; ++i)
        px.push_back({uint8_t((i & 1) * 255), uint8_t((i >> 1 & 1) * 255), uint8_t(i * 16)});
    TPixels t(px);
    auto block = t.block();
    CQuantizer fifteen(15, 8), sixteen(16, 8);
    ASSERT_TRUE(fifteen.ProcessImage(block, t.all()));
    ASSERT_TRUE(sixteen.ProcessImage(block, t.all()));
    ASSERT_EQ(fifteen.GetColorCount(), 16u);
    auto leaves = palette(fifteen);
    std::vector<Quad> merged(15), kept(16);
    fifteen.SetColorTable(merged.data());
    sixteen.SetColorTable(kept.data());
    EXPECT_EQ(std::memcmp(kept.data(), leaves.data(), 16 * 4), 0);
    EXPECT_EQ(std::memcmp(&merged[0], &leaves[0], 4), 0) << "entry 0 takes leaf 0 alone";
    // Entry 14 averages leaves 14 and 15 (one pixel each).
    EXPECT_EQ(merged[14].blue, (leaves[14].blue + leaves[15].blue) / 2);
    EXPECT_EQ(merged[14].green, (leaves[14].green + leaves[15].green) / 2);
}

TEST(Quantizer, RefusesBlocksItCannotRead)
{
    uint8_t two[4] = {};
    auto block = PlaneBlock(two, 2, 2);
    CQuantizer q(256, 8);
    EXPECT_FALSE(q.ProcessImage(block, qelTypes::VRect{0, 0, 1, 2}));
    uint8_t rgb[6] = {};
    block = PlaneBlock(rgb, 3, 2);
    EXPECT_FALSE(q.ProcessImage(block, qelTypes::VRect{0, 0, 1, 3})) << "outside the block";
    EXPECT_EQ(q.GetColorCount(), 0u);
    Quad untouched{1, 2, 3, 4};
    uint32_t index = 0;
    q.GetPalette(&untouched, index, nullptr);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(untouched.red, 3);
}

TEST(Quantizer, ReadsPackedIndexes)
{
    const uint8_t row0[2] = {0xA5, 0x3C}; // 1010 0101, 0011 1100
    const uint8_t data[4] = {row0[0], row0[1], 0x12, 0xEF};
    struct Case {
        int32_t x, y;
        uint32_t bits, want;
    } cases[] = {
        {0, 0, 1, 1},   {1, 0, 1, 0},   {7, 0, 1, 1},    {10, 0, 1, 1},   {11, 1, 1, 0}, {0, 0, 4, 0xA},
        {3, 0, 4, 0xC}, {2, 1, 4, 0xE}, {1, 0, 8, 0x3C}, {1, 1, 8, 0xEF}, {0, 0, 2, 0},  {0, 0, 16, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQuantizer::GetPixelIndex(c.x, c.y, c.bits, 2, data), c.want)
            << c.x << "," << c.y << " bits " << c.bits;
}

} // namespace
