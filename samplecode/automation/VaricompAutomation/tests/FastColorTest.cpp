/*
 * Runs the RGB conversion filter on interleaved blocks of a few pixels and compares the output
 * bytes with known values. A destination pixel holds red, green and blue, then L, a and b, then
 * hue, saturation, brightness and lightness, with further source planes from plane 10 on. The
 * colour arithmetic is also called directly, where Lab comes back as floats before truncation to
 * bytes. Each image is first filled with a marker byte, by which untouched pixels are recognised.
 */
#include "CConvertRGBLABHSBIF.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// An interleaved block of `planes` bytes a pixel.
TImageRect block(std::vector<uint8_t>& bytes, int planes, int width, int height)
{
    // The assign may move the storage, so an image built earlier on the same vector must be built
    // again, as the last test does with dst.
    bytes.assign(size_t(planes) * width * height, 0xAB);
    TImageRect r{};
    r.version = 3;
    r.bounds = VRect{0, 0, height, width};
    r.loPlane = 0;
    r.hiPlane = int16_t(planes - 1);
    r.colBytes = planes;
    r.rowBytes = int64_t(planes) * width;
    r.planeBytes = 1;
    std::memcpy(r.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof r.planeMap);
    r.data = bytes.data();
    r.depth = 8;
    return r;
}

TEST(FastColor, PlanesOfPrimariesGreysAndEdges)
{
    struct Case {
        uint8_t rgb[3];
        uint8_t planes[10];
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0, 0, 128, 128, 0, 0, 0, 0}},
        // The matrix's white Z (108.9) lies above the white point's, so b of
        // a grey is a hair below 0 and truncates to plane value 127.
        {{255, 255, 255}, {255, 255, 255, 255, 128, 127, 0, 0, 255, 255}},
        {{128, 128, 128}, {128, 128, 128, 136, 128, 127, 0, 0, 128, 128}},
        // Red's hue is table entry 1530 (255); one step of green wraps it to 0.
        {{255, 0, 0}, {255, 0, 0, 135, 208, 195, 255, 255, 255, 127}},
        {{255, 1, 0}, {255, 1, 0, 135, 208, 195, 0, 255, 255, 127}},
        {{0, 255, 0}, {0, 255, 0, 223, 41, 211, 85, 255, 255, 127}},
        {{0, 0, 255}, {0, 0, 255, 82, 207, 20, 170, 255, 255, 127}},
    };
    CConvertRGBLABHSBIF filter;
    for (const Case& c : cases) {
        std::vector<uint8_t> in, out;
        TImageRect src = block(in, 3, 1, 1), dst = block(out, 10, 1, 1);
        // The pixel is copied in after block(), which overwrites whatever the vector held.
        std::memcpy(in.data(), c.rgb, 3);
        VRect r{0, 0, 1, 1};
        ASSERT_EQ(filter.Filter(&src, &dst, &r, &r), 0);
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(out[k], c.planes[k])
                << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]) << " plane " << k;
    }
}

TEST(FastColor, LabMatchesTheFormulaInSinglePrecision)
{
    CFastColor8RGB color;
    float L, a, b;
    color.CalculateLab(0, 0, 0, L, a, b);
    EXPECT_NEAR(L, 0.0f, 1e-4);
    EXPECT_NEAR(a, 0.0f, 1e-4);
    color.CalculateLab(255, 255, 255, L, a, b);
    EXPECT_NEAR(L, 100.0f, 0.01);
    // These floats lead to red's plane values above: 53.24 * 255 / 100 truncates to 135, and a and
    // b plus 128 truncate to 208 and 195.
    color.CalculateLab(255, 0, 0, L, a, b);
    EXPECT_NEAR(L, 53.24f, 0.05);
    EXPECT_NEAR(a, 80.09f, 0.1);
    EXPECT_NEAR(b, 67.20f, 0.1);
    unsigned h, s, v, l;
    // Integer division truncates: saturation is 150 * 255 / 200 = 191, lightness (200 + 50) / 2 =
    // 125, and hue (255 - 170) / 6 = 14.
    color.CalculateHSBL(200, 100, 50, h, s, v, l);
    EXPECT_EQ(s, 191u);
    EXPECT_EQ(v, 200u);
    EXPECT_EQ(l, 125u);
    EXPECT_EQ(h, (255u - (200u - 100u) * 255u / 150u) / 6u);
}

TEST(FastColor, ExtraPlanesFollowAndShortDestinationsAreRefused)
{
    CConvertRGBLABHSBIF filter;
    std::vector<uint8_t> in, out;
    // The fourth source plane needs a plane 10, which a ten-plane destination lacks, so the call
    // has to fail before it writes anything.
    TImageRect src = block(in, 4, 2, 2), dst = block(out, 10, 2, 2);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint8_t(i * 7);
    VRect r{0, 0, 2, 2};
    const std::vector<uint8_t> before = out;
    EXPECT_EQ(filter.Filter(&src, &dst, &r, &r), -1);
    EXPECT_EQ(out, before);

    dst = block(out, 11, 2, 2);
    ASSERT_EQ(filter.Filter(&src, &dst, &r, &r), 0);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(out[p * 11 + 10], in[p * 4 + 3]);

    // Only the destination rectangle is written.
    dst = block(out, 11, 2, 2);
    VRect one{1, 1, 2, 2};
    ASSERT_EQ(filter.Filter(&src, &dst, &one, &one), 0);
    EXPECT_EQ(out[0], 0xAB);
    // Row 1, column 1 of a block two pixels wide is pixel 3 in memory.
    EXPECT_EQ(out[3 * 11], in[3 * 4]);
    VRect empty{1, 1, 1, 1};
    EXPECT_EQ(filter.Filter(&src, &dst, &empty, &empty), 0);
}

} // namespace
