// Pixel copies between blocks: the area-averaged sample, plain and
// resampling copies, fills, inverts, products and the rectangle helpers.
#include "SimulationTestSupport.h"
#include "UNCopyBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using qelTypes::TImageRect;
using qelTypes::VRect;
using simtest::Block;

TEST(PixelRectCopy, AveragesFractionalAreas)
{
    // One row of 16 pixels 0, 10, 20, ...; a second row all 255.
    std::vector<unsigned char> pixels(32);
    for (int x = 0; x < 16; ++x) {
        pixels[x] = static_cast<unsigned char>(10 * x);
        pixels[16 + x] = 255;
    }
    struct TCase {
        const char* name;
        double x0, y0, x1, y1;
        int expected;
        double weight;
    };
    const TCase cases[] = {
        {"one whole pixel", 3, 0, 4, 1, 30, 1},
        {"a quarter of a pixel", 5.25, 0.25, 5.75, 0.75, 50, 0.25},
        {"half, whole and half pixels", 0.5, 0, 2.5, 1, 10, 2},  // (0 x .5 + 10 + 20 x .5) / 2
        {"subsampled beyond ten pixels", 0, 0, 10.5, 1, 50, 11}, // columns 0..10 unweighted
        {"two rows", 1, 0, 2, 2, 133, 2},                        // (10 + 255) / 2 = 132.5
        {"rounding below half", 0, 0, 2.01, 1, 5, 2.01},         // 10.1 / 2.01 = 5.02
    };
    for (const TCase& t : cases) {
        unsigned char out = 0;
        const double w =
            UNCopyBits::CalculateDitherColor(t.x0, t.y0, t.x1, t.y1, pixels.data(), 16, 1, &out, 1);
        EXPECT_EQ(out, t.expected) << t.name;
        EXPECT_NEAR(w, t.weight, 1e-9) << t.name;
    }

    // Empty and inverted areas have no weight and write nothing.
    unsigned char out = 77;
    EXPECT_EQ(UNCopyBits::CalculateDitherColor(2, 0, 2, 1, pixels.data(), 16, 1, &out, 1), 0);
    EXPECT_EQ(UNCopyBits::CalculateDitherColor(3, 1, 2, 0, pixels.data(), 16, 1, &out, 1), 0);
    EXPECT_EQ(out, 77);

    // The planar form reads components planeBytes apart; the indexed form
    // through three tables.
    unsigned char rgb[2] = {};
    EXPECT_EQ(UNCopyBits::CalculateDitherColor(1, 0, 3, 1, pixels.data(), 16, 0, 1, 16, rgb, 2), 2);
    EXPECT_EQ((std::vector<int>{rgb[0], rgb[1]}), (std::vector<int>{15, 255}));
    unsigned char t1[256], t2[256], t3[256];
    for (int i = 0; i < 256; ++i) {
        t1[i] = static_cast<unsigned char>(i);
        t2[i] = static_cast<unsigned char>(i / 2);
        t3[i] = 1;
    }
    unsigned char lut[3] = {};
    EXPECT_EQ(UNCopyBits::CalculateDitherColorLUT(2, 0, 4, 1, pixels.data(), 16, 1, lut, t1, t2, t3), 2);
    EXPECT_EQ((std::vector<int>{lut[0], lut[1], lut[2]}), (std::vector<int>{25, 13, 1}));
}

TEST(PixelRectCopy, CopiesAndResamplesBlocks)
{
    std::vector<unsigned char> a, b, c;
    TImageRect src = Block(a, 4, 2, 3, true);
    std::iota(a.begin(), a.end(), 0);
    TImageRect dst = Block(b, 4, 2, 3, true);
    ASSERT_EQ(UNCopyBits::Copy(src, dst, VRect{0, 0, 2, 4}, VRect{0, 0, 2, 4}), 0);
    EXPECT_EQ(a, b);

    // Planar into interleaved through mismatching plane maps: plane by plane.
    std::vector<unsigned char> p;
    TImageRect planar = Block(p, 4, 2, 3, false);
    std::iota(p.begin(), p.end(), 0);
    std::swap(planar.planeMap[0], planar.planeMap[2]);
    std::fill(b.begin(), b.end(), 0);
    ASSERT_EQ(UNCopyBits::Copy(planar, dst, VRect{0, 0, 2, 4}, VRect{0, 0, 2, 4}), 0);
    EXPECT_EQ(b[0], 16); // plane 2 of pixel (0, 0) into plane 0
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3 * 5 + 1], 13);

    // Halving by area averaging.
    std::vector<unsigned char> big, small;
    TImageRect from = Block(big, 4, 4, 1, true);
    for (int i = 0; i < 16; ++i)
        big[i] = static_cast<unsigned char>(i % 2 ? 100 : 0);
    TImageRect to = Block(small, 2, 2, 1, true);
    ASSERT_EQ(UNCopyBits::Copy(from, to, VRect{0, 0, 4, 4}, VRect{0, 0, 2, 2}), 0);
    EXPECT_EQ(small, (std::vector<unsigned char>{50, 50, 50, 50}));

    // A resampling copy from 100 to 33 columns walks with ratio 3.0303: the
    // last column samples from 96.9696 to 99.9999.
    std::vector<unsigned char> wide, narrow;
    TImageRect w100 = Block(wide, 100, 1, 1, true);
    std::fill(wide.begin(), wide.end(), 0);
    wide[99] = 255;
    TImageRect w33 = Block(narrow, 33, 1, 1, true);
    ASSERT_EQ(UNCopyBits::Copy(w100, w33, VRect{0, 0, 1, 100}, VRect{0, 0, 1, 33}), 0);
    EXPECT_EQ(narrow[32], 84); // 255 x 0.9999 / 3.0303 = 84.1

    // Different plane counts: 30005, nothing written; resampling through
    // mismatching maps: -1.
    std::vector<unsigned char> four;
    TImageRect cmyk = Block(four, 4, 2, 4, true);
    std::fill(b.begin(), b.end(), 9);
    EXPECT_EQ(UNCopyBits::Copy(cmyk, dst, VRect{0, 0, 2, 4}, VRect{0, 0, 2, 4}), 30005);
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](unsigned char v) { return v == 9; }));
    TImageRect swapped = dst;
    std::swap(swapped.planeMap[0], swapped.planeMap[1]);
    EXPECT_EQ(UNCopyBits::Copy(src, swapped, VRect{0, 0, 2, 4}, VRect{0, 0, 1, 2}), -1);
    EXPECT_EQ(UNCopyBits::Copy(src, dst, VRect{0, 0, 0, 4}, VRect{0, 0, 2, 4}), 0);

    // Plane ranges: one plane of four into one plane of a grey block.
    std::vector<unsigned char> grey;
    TImageRect g = Block(grey, 4, 2, 1, false);
    std::iota(four.begin(), four.end(), 0);
    EXPECT_EQ(UNCopyBits::Copy(cmyk, g, VRect{0, 0, 2, 4}, VRect{0, 0, 2, 4}, 2, 2, 0, 0), 0);
    EXPECT_EQ(grey[1], 6);
    EXPECT_EQ(UNCopyBits::Copy(cmyk, g, VRect{0, 0, 2, 4}, VRect{0, 0, 2, 4}, 1, 2, 0, 0), 30005);
    // A range naming planes the block does not hold is refused.
    EXPECT_EQ(UNCopyBits::Copy(cmyk, g, VRect{0, 0, 2, 4}, VRect{0, 0, 2, 4}, 2, 3, 0, 1), 30005);
}

TEST(PixelRectCopy, FillsInvertsAndMultiplies)
{
    // A 3 x 3 pattern into a rectangle starting at column 2: cells align at
    // multiples of 3 from column 0, each copied from the pattern's corner.
    std::vector<unsigned char> pat, out;
    TImageRect pattern = Block(pat, 3, 3, 1, true);
    std::iota(pat.begin(), pat.end(), 1);
    TImageRect dst = Block(out, 8, 3, 1, true);
    ASSERT_EQ(UNCopyBits::Fill(pattern, dst, VRect{0, 0, 3, 3}, VRect{0, 2, 3, 8}), 0);
    EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + 8),
              (std::vector<unsigned char>{0, 0, 1, 1, 2, 3, 1, 2}));

    // One pixel into every pixel, interleaved and planar.
    std::vector<unsigned char> one, rgb, planes;
    TImageRect pixel = Block(one, 1, 1, 3, true);
    one = {7, 8, 9};
    pixel.data = one.data();
    TImageRect into = Block(rgb, 2, 2, 3, true);
    ASSERT_EQ(UNCopyBits::Fill(pixel, into, VRect{0, 0, 1, 1}, VRect{0, 0, 2, 2}), 0);
    EXPECT_EQ(rgb, (std::vector<unsigned char>{7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9}));
    TImageRect planarInto = Block(planes, 2, 2, 3, false);
    ASSERT_EQ(UNCopyBits::Fill(pixel, planarInto, VRect{0, 0, 1, 1}, VRect{1, 0, 2, 2}), 0);
    EXPECT_EQ(planes, (std::vector<unsigned char>{0, 0, 7, 7, 0, 0, 8, 8, 0, 0, 9, 9}));

    // Invert complements every byte of 3-byte pixels.
    std::vector<unsigned char> inv;
    TImageRect inverted = Block(inv, 2, 2, 3, true);
    ASSERT_EQ(UNCopyBits::Invert(into, inverted, VRect{0, 0, 2, 2}, VRect{0, 0, 2, 2}, 0, 2, 0, 2), 0);
    EXPECT_EQ(inv[0], 248);
    EXPECT_EQ(inv[11], 246);
    EXPECT_EQ(UNCopyBits::Invert(into, inverted, VRect{0, 0, 2, 2}, VRect{0, 0, 1, 1}, 0, 2, 0, 2), -1);

    // Multiply: 200 x 200 / 255 = 156.
    std::vector<unsigned char> m1(4, 200), m2(4, 200);
    TImageRect s = Block(m1, 2, 2, 1, true), d = Block(m2, 2, 2, 1, true);
    s.data = m1.data();
    d.data = m2.data();
    ASSERT_EQ(UNCopyBits::Multyply(s, d, VRect{0, 0, 2, 2}, VRect{0, 0, 2, 2}), 0);
    EXPECT_EQ(m2, (std::vector<unsigned char>{156, 156, 156, 156}));
    EXPECT_EQ(UNCopyBits::Multyply(s, into, VRect{0, 0, 2, 2}, VRect{0, 0, 2, 2}), 30005);
}

TEST(PixelRectCopy, MapsGlobalRectanglesToLocalOnes)
{
    VRect s{}, d{};
    EXPECT_TRUE(UNCopyBits::GlobalToLocalCopyVRect(VRect{10, 10, 50, 50}, VRect{30, 0, 100, 40}, &s, &d));
    EXPECT_EQ((std::vector<int>{s.top, s.left, s.bottom, s.right}), (std::vector<int>{20, 0, 40, 30}));
    EXPECT_EQ((std::vector<int>{d.top, d.left, d.bottom, d.right}), (std::vector<int>{0, 10, 20, 40}));
    EXPECT_FALSE(UNCopyBits::GlobalToLocalCopyVRect(VRect{0, 0, 10, 10}, VRect{20, 20, 30, 30}, &s, &d));

    // Scaled by 2: the first rectangle doubles, its local part comes back
    // (halves round down: +0.499999 then floor).
    EXPECT_TRUE(UNCopyBits::GlobalToLocalCopyVRect(VRect{0, 0, 10, 10}, VRect{5, 5, 40, 40}, &s, &d, 2.0));
    EXPECT_EQ((std::vector<int>{s.top, s.left, s.bottom, s.right}),
              (std::vector<int>{2, 2, 10, 10})); // 2.5 rounds down
    EXPECT_EQ((std::vector<int>{d.top, d.left, d.bottom, d.right}), (std::vector<int>{0, 0, 15, 15}));
}
