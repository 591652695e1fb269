// The simulation filter: texture copies through identical grids, area
// sampling against libvips' shrink, repeats across tile edges, colour and
// checker panels, masks, tone tables, texture alpha and degenerate cells.
#include "NLumetraFilter.h"
#include "SimulationTestSupport.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using qelTypes::FPoint;
using qelTypes::TImageRect;
using qelTypes::VRect;

namespace {

// The image works on the vector's own storage, and an empty vector comes back sized to w x h x
// planes. Tests rely on both: they read results from the vector after a run and change mask bytes
// after wrapping. The vector must therefore outlive the image and must not be resized while the
// image is in use.
TImageRect Interleaved(std::vector<unsigned char>& pixels, int w, int h, int planes)
{
    return simtest::Block(pixels, w, h, planes, true);
}

// A texture of w x h pixels with distinct values.
std::vector<unsigned char> Pattern(int w, int h, int planes)
{
    // Widening w first makes the whole product size_t arithmetic, so it cannot overflow int.
    std::vector<unsigned char> p(size_t(w) * h * planes);
    // Neighbouring bytes differ by 37 or 38 modulo 251, so a sample taken one byte off shows up.
    // Byte 7, for example, is (259 + 1) % 251 = 9.
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<unsigned char>((i * 37 + i / 7) % 251);
    return p;
}

// Holds a panel and a filter joined by pointers: d comes from the filter and d->panel points at
// the panel member. A copy would still refer to the original's members, so use each fixture where
// it was built.
struct TFixture {
    NLumetraPanel panel;
    NLumetraFilter filter;
    TLumetraFilterData* d = nullptr;

    // Rectangles are given as top, left, bottom, right, so {0, 0, 12, 16} is 16 wide and 12 high.
    // Both grids get the same rows and cols, which pairs each model cell with one texture cell.
    // The settings below are a neutral start, and each test overrides only what it needs.
    TFixture(VRect model, VRect texture, int rows, int cols)
    {
        panel.ModelGridAddr()->Grid()->Create(model, rows, cols);
        panel.TextureGridAddr()->Grid()->Create(texture, rows, cols);
        d = filter.GetFilterDataAddr();
        d->panel = &panel;
        d->renderKind = 2;
        d->panelKind = 1;
        d->textureMode = 3;
        d->textureScale = 1;
        d->modelScale = 1;
        d->destinationChannels = 3;
        // Other tests set 0 to read shadows from plane 0 of the shadows image, or -1 to derive
        // them from the source pixel.
        d->shadowsChannel = -2;
        d->textureAlpha = -1;
        // A tone of 255 leaves a colour as it is; 0 gives black and 510 white, so the flat table
        // makes shading neutral.
        for (int i = 0; i < 256; ++i)
            d->toneTable[i] = 255;
    }

    // The return value is checked with EXPECT, so a failing filter is reported and the caller's
    // pixel checks still run.
    void Run(TImageRect& src, TImageRect& dst)
    {
        VRect a{0, 0, 0, 0}, b{0, 0, 0, 0};
        EXPECT_EQ(filter.Filter(&src, &dst, &a, &b), 0);
    }
};

} // namespace

TEST(SimulationFilter, IdenticalGridsCopyTheTexturePixelForPixel)
{
    std::vector<unsigned char> texturePixels = Pattern(16, 12, 3);
    // The filter sees only the copy t, which keeps texturePixels as an independent expected
    // result.
    std::vector<unsigned char> t = texturePixels, s, out;
    TImageRect texture = Interleaved(t, 16, 12, 3);
    TImageRect src = Interleaved(s, 16, 12, 3), dst = Interleaved(out, 16, 12, 3);
    for (bool dither : {false, true}) {
        TFixture f(VRect{0, 0, 12, 16}, VRect{0, 0, 12, 16}, 3, 2);
        f.d->textureImage = &texture;
        f.d->dither = dither;
        // Repeating is on only in the one pixel pass. The tile there covers the whole 16 x 12
        // texture, so wrapping must leave each point where it was.
        f.d->repeatOn = dither ? 0 : 1;
        f.d->repeat.rapportRect[2] = 12;
        f.d->repeat.rapportRect[3] = 16;
        // Clearing between passes stops the first pass's correct pixels from hiding a second pass
        // that draws nothing.
        std::fill(out.begin(), out.end(), 0);
        f.Run(src, dst);
        EXPECT_EQ(out, texturePixels) << (dither ? "averaged" : "one pixel");
    }
}

TEST(SimulationFilter, AreaSamplingMatchesLibvipsShrink)
{
    const int W = 32, H = 24;
    std::vector<unsigned char> t = Pattern(W, H, 3);
    TImageRect texture = Interleaved(t, W, H, 3);
    std::vector<unsigned char> s, out;
    TImageRect src = Interleaved(s, W / 2, H / 2, 3), dst = Interleaved(out, W / 2, H / 2, 3);
    // The texture grid is twice the model grid in both directions, so each destination pixel
    // averages a 2 x 2 block, matching the shrink factors of 2.0 below.
    TFixture f(VRect{0, 0, H / 2, W / 2}, VRect{0, 0, H, W}, 2, 2);
    f.d->textureImage = &texture;
    f.d->dither = 1;
    f.Run(src, dst);

    VipsImage* in = vips_image_new_from_memory_copy(t.data(), t.size(), W, H, 3, VIPS_FORMAT_UCHAR);
    ASSERT_NE(in, nullptr);
    VipsImage* shrunk = nullptr;
    ASSERT_EQ(vips_shrink(in, &shrunk, 2.0, 2.0, nullptr), 0);
    size_t size = 0;
    // The caller owns this buffer and releases it with g_free, while the images are reference
    // counted and need g_object_unref.
    auto* expected = static_cast<unsigned char*>(vips_image_write_to_memory(shrunk, &size));
    ASSERT_EQ(size, out.size());
    int worst = 0;
    for (size_t i = 0; i < size; ++i)
        worst = std::max(worst, std::abs(int(expected[i]) - int(out[i])));
    // One level of difference is allowed because an average such as 10.75 becomes 11 when rounded
    // but 10 when truncated.
    EXPECT_LE(worst, 1);
    g_free(expected);
    g_object_unref(shrunk);
    g_object_unref(in);
}

TEST(SimulationFilter, RepeatsTheTextureAcrossTileEdges)
{
    // A 4 x 4 grey tile; the model shows 12 x 8 texture pixels one to one.
    std::vector<unsigned char> t(16);
    // Each value names its place in the tile: 70 can only be row 1, column 3.
    for (int i = 0; i < 16; ++i)
        t[i] = static_cast<unsigned char>(10 * i);
    TImageRect texture = Interleaved(t, 4, 4, 1);
    struct TCase {
        const char* name;
        bool across;
        int16_t num, den;
    };
    const TCase cases[] = {{"brick", true, 1, 2}, {"half drop", false, 1, 2}, {"plain", true, 0, 1}};
    for (const TCase& c : cases)
        for (bool dither : {false, true}) {
            std::vector<unsigned char> s, out;
            TImageRect src = Interleaved(s, 12, 8, 1), dst = Interleaved(out, 12, 8, 1);
            // The texture grid is 12 x 8 but the texture only 4 x 4, so everything outside the
            // first tile has to come from repeating: three tiles across and two down.
            TFixture f(VRect{0, 0, 8, 12}, VRect{0, 0, 8, 12}, 1, 1);
            f.d->textureImage = &texture;
            f.d->textureMode = 1;
            f.d->destinationChannels = 1;
            f.d->dither = dither;
            f.d->repeatOn = 1;
            f.d->repeat.horizontal = c.across ? 1 : 0;
            f.d->repeat.dropNumerator = c.num;
            f.d->repeat.dropDenominator = c.den;
            f.d->repeat.rapportRect[2] = 4;
            f.d->repeat.rapportRect[3] = 4;
            f.Run(src, dst);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x) {
                    // Multiplying before dividing matters in integers: 1 * 4 / 2 is 2, whereas 1 /
                    // 2 * 4 would be 0.
                    const int shift = c.num * 4 / c.den;
                    // The C++ remainder keeps the sign of the dividend, hence the added 4. For
                    // brick at x = 1, y = 4 the column is (1 - 2) % 4 = -1, then 3, and the row is
                    // 0, so the expected value is 30.
                    int tx = x, ty = y;
                    if (c.across)
                        tx = ((x - (y / 4) * shift) % 4 + 4) % 4, ty = y % 4;
                    else
                        ty = ((y - (x / 4) * shift) % 4 + 4) % 4, tx = x % 4;
                    ASSERT_EQ(out[y * 12 + x], t[ty * 4 + tx])
                        << c.name << (dither ? " averaged " : " ") << x << "," << y;
                }
        }
}

TEST(SimulationFilter, ShadesMasksAndBlends)
{
    std::vector<unsigned char> s(4 * 4 * 3, 100), out, maskPixels(16, 255), shadowPixels(16, 0);
    TImageRect src = Interleaved(s, 4, 4, 3), dst = Interleaved(out, 4, 4, 3);
    TImageRect mask = Interleaved(maskPixels, 4, 4, 1), shadows = Interleaved(shadowPixels, 4, 4, 1);
    maskPixels[0] = 0;   // untouched
    maskPixels[1] = 128; // half way
    shadowPixels[2] = 1; // tone 0: black
    shadowPixels[3] = 2; // tone 510: white
    TFixture f(VRect{0, 0, 4, 4}, VRect{0, 0, 4, 4}, 1, 1);
    f.d->panelKind = 2;
    f.d->fillColor[0] = 200;
    f.d->fillColor[1] = 20;
    f.d->fillColor[2] = 0;
    f.d->maskImage = &mask;
    f.d->shadowsImage = &shadows;
    f.d->shadowsChannel = 0;
    f.d->toneTable[1] = 0;
    f.d->toneTable[2] = 510;
    // The 7 marks untouched destination pixels and also reveals the blending base: starting from 7
    // instead of the source's 100, the half masked red would be 103, not 150.
    std::fill(out.begin(), out.end(), 7);
    f.Run(src, dst);
    EXPECT_EQ((std::vector<int>{out[0], out[1], out[2]}), (std::vector<int>{7, 7, 7}));
    EXPECT_EQ((std::vector<int>{out[3], out[4], out[5]}),
              (std::vector<int>{150, 59, 49})); // from the source 100, truncated
    EXPECT_EQ((std::vector<int>{out[6], out[7], out[8]}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{out[9], out[10], out[11]}), (std::vector<int>{255, 255, 255}));
    // Full mask and neutral tone give the fill colour unchanged.
    EXPECT_EQ((std::vector<int>{out[12], out[13], out[14]}), (std::vector<int>{200, 20, 0}));

    // Blending from the destination, with the texture's alpha.
    std::vector<unsigned char> t = {50, 60, 70, 128};
    TImageRect texture = Interleaved(t, 1, 1, 4);
    texture.hiPlane = 3;
    TFixture g(VRect{0, 0, 4, 4}, VRect{0, 0, 1, 1}, 1, 1);
    g.d->textureImage = &texture;
    g.d->dither = 1;
    // The expected values depend on the alpha becoming 127. With 128 the red would be 250 - 200 x
    // 128 / 255 = 149.6, which truncates to 149.
    g.d->textureAlpha = 3;
    g.d->blendOnDestination = 1;
    std::fill(out.begin(), out.end(), 250);
    g.Run(src, dst);
    // a = (255 x 128) >> 8 = 127: 250 + (50 - 250) x 127 / 255 = 150.4, truncated.
    EXPECT_EQ((std::vector<int>{out[15], out[16], out[17]}), (std::vector<int>{150, 155, 160}));
}

TEST(SimulationFilter, DrawsCheckersAndSkipsWhatIsNotSampled)
{
    std::vector<unsigned char> s, out;
    TImageRect src = Interleaved(s, 20, 1, 1), dst = Interleaved(out, 20, 1, 1);
    TFixture f(VRect{0, 0, 1, 20}, VRect{0, 0, 1, 20}, 1, 1);
    f.d->renderKind = 1;
    f.d->destinationChannels = 1;
    f.d->checkerSize = 10;
    f.d->checkerColorA[0] = 1;
    f.d->checkerColorB[0] = 2;
    f.Run(src, dst);
    // Sample lefts 0 and 10 fall on the cells before 0 < left < 10 and 20.
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[9], 2);
    EXPECT_EQ(out[10], 1);
    EXPECT_EQ(out[11], 1);

    // A texture panel without a texture, and a clipped-away texture, leave
    // every pixel as it was.
    TFixture none(VRect{0, 0, 1, 20}, VRect{0, 0, 1, 20}, 1, 1);
    none.d->destinationChannels = 1;
    std::fill(out.begin(), out.end(), 33);
    none.Run(src, dst);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](unsigned char v) { return v == 33; }));
    std::vector<unsigned char> t(4, 200);
    TImageRect texture = Interleaved(t, 2, 2, 1);
    // The texture rectangle starts at 50, 50, beyond the 2 x 2 texture, and repeating is not
    // switched on. The 33s from the previous run are still in place and serve as the marker again.
    TFixture outside(VRect{0, 0, 1, 20}, VRect{50, 50, 51, 70}, 1, 1);
    outside.d->textureImage = &texture;
    outside.d->textureMode = 1;
    outside.d->destinationChannels = 1;
    outside.d->dither = 1;
    outside.Run(src, dst);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](unsigned char v) { return v == 33; }));
}

// No pixel values are checked here; the test passes if every run returns 0 without crashing.
TEST(SimulationFilter, DegenerateCellsDrawWithoutFault)
{
    std::vector<unsigned char> t = Pattern(8, 8, 3), s, out;
    TImageRect texture = Interleaved(t, 8, 8, 3);
    TImageRect src = Interleaved(s, 16, 16, 3), dst = Interleaved(out, 16, 16, 3);
    const FPoint shapes[][4] = {
        {{0, 0}, {0, 0}, {16, 0}, {16, 16}},  // a side of length 0
        {{0, 0}, {16, 16}, {16, 0}, {0, 16}}, // crossing sides
        {{0, 0}, {0, 16}, {0, 0}, {0, 16}},   // no height
        {{3, 3}, {3, 3}, {3, 3}, {3, 3}},     // one point
        {{0, 0}, {2, 14}, {16, 16}, {14, 2}}, // a thin diamond
    };
    for (const auto& q : shapes) {
        TFixture f(VRect{0, 0, 16, 16}, VRect{0, 0, 8, 8}, 1, 1);
        // Replaces the fixture's rectangular model grid with one built from four corner points,
        // while the texture grid stays a plain square.
        f.panel.ModelGridAddr()->Grid()->Create(q[0], q[1], q[2], q[3]);
        f.d->textureImage = &texture;
        f.d->dither = 1;
        f.d->rotation = 30;
        f.d->rotationSin = 0.5;
        f.d->rotationCos = 0.8660254037844386;
        // The back pair is the sine and cosine of -30 degrees, the inverse of the rotation above,
        // and has to change together with it.
        f.d->backSin = -0.5;
        f.d->backCos = 0.8660254037844386;
        f.Run(src, dst);
        // The second run sends the same shape through one pixel sampling with repeats, so both
        // sampling paths meet each degenerate cell.
        f.d->dither = 0;
        f.d->repeatOn = 1;
        f.d->repeat.rapportRect[2] = 8;
        f.d->repeat.rapportRect[3] = 8;
        f.Run(src, dst);
    }
}

TEST(SimulationFilter, WrapsPointsIntoTheTile)
{
    qelTypes::TRapportInfo repeat{};
    repeat.horizontal = 1;
    repeat.dropNumerator = 1;
    repeat.dropDenominator = 2;
    repeat.rapportRect[2] = 100;
    repeat.rapportRect[3] = 100;
    struct TCase {
        double top, left;
        double wrappedTop, wrappedLeft;
    };
    // Each tile row moves by half of 100. Top 150 is in row 1, so left becomes 70 - 50 = 20; top
    // -50 is in row -1, so 70 + 50 = 120 wraps to 20; top 20 is in row 0 and 130 just wraps to 30.
    const TCase cases[] = {{150, 70, 50, 20}, {-50, 70, 50, 20}, {20, 130, 20, 30}};
    for (const TCase& t : cases) {
        NRect<double> r{t.top, t.left, 0, 0};
        lumetra::_atomicPixel_Area_CalculatePoint(&r, &repeat, nullptr, 0, 1, 0, 1);
        EXPECT_EQ(r.top, t.wrappedTop) << t.top << "," << t.left;
        EXPECT_EQ(r.left, t.wrappedLeft) << t.top << "," << t.left;
    }
    // With a zero denominator the numerator is the shift itself instead of a fraction of the tile.
    // In row 1, 70 - 130 = -60 wraps to 40, which also covers a shift wider than the tile.
    repeat.dropDenominator = 0;
    repeat.dropNumerator = 130;
    NRect<double> r{150, 70, 0, 0};
    lumetra::_atomicPixel_Area_CalculatePoint(&r, &repeat, nullptr, 0, 1, 0, 1);
    EXPECT_EQ(r.left, 40);
}

TEST(SimulationFilter, TakesShadowsFromTheSourcePixel)
{
    struct TCase {
        int16_t channels;
        std::vector<unsigned char> source; // one pixel
        int shadow;
    };
    const TCase cases[] = {{3, {255, 0, 0}, 76},       // 0.3 x 255 = 76.5
                           {4, {0, 0, 255, 255}, 141}, // 255 - ((0) + (255 - 28.05)) / 2 = 141.5
                           {1, {90}, 90}};
    for (const TCase& t : cases) {
        // The cases are const and the image needs a writable vector, so the source pixel is
        // copied.
        std::vector<unsigned char> s = t.source, out;
        TImageRect src = simtest::Block(s, 1, 1, t.channels, true);
        TImageRect dst = simtest::Block(out, 1, 1, t.channels, true);
        TFixture f(VRect{0, 0, 1, 1}, VRect{0, 0, 1, 1}, 1, 1);
        f.d->panelKind = 2;
        std::fill(std::begin(f.d->fillColor), std::end(f.d->fillColor), 200);
        f.d->destinationChannels = t.channels;
        f.d->shadowsChannel = -1;
        // Any other index keeps tone 255 and would leave the fill at 200, so a shadow that is off
        // by one, such as 77 instead of 76, fails the check.
        f.d->toneTable[t.shadow] = 0; // only the expected shadow darkens
        f.Run(src, dst);
        EXPECT_EQ(out[0], 0) << t.channels;
    }
}
