// The texture pixel operations of the coloration layer filter on tables of
// values at 8 and 16 bits, worked out by hand from the blend rules, and the
// per-pixel image filter that runs a caller's operation.
#include "CAtomicIF.h"
#include "TItemNTextureFilterData.h"
#include "UTexturePixel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using qelTypes::TImageRect;
using qelTypes::VRect;

// A one-pixel texture (planar bytes) and the record that shows it
// everywhere.
struct Texture {
    // The record reaches these bytes through image.data, so a copied Texture would still point at
    // the first one's buffer. Build it in place and keep it alive while an operation runs.
    std::vector<uint8_t> bytes;
    TImageRect image{};
    TItemNTextureFilterData record;

    Texture(std::vector<uint8_t> pixel, int32_t opacity, int16_t transparency = -1, long mode = 0)
        : bytes(std::move(pixel))
    {
        image.version = 2;
        image.bounds = VRect{0, 0, 1, 1};
        image.loPlane = 0;
        // One byte per plane: three bytes give planes 0 to 2, and a fourth is either the K sample
        // or, when transparency is 3, the transparency plane.
        image.hiPlane = int16_t(bytes.size() - 1);
        image.colBytes = 1;
        image.rowBytes = 1;
        image.planeBytes = 1;
        image.data = bytes.data();
        record.opacity = opacity;
        record.transparencyIndex = transparency;
        record.repeatMode = int32_t(mode);
        record.repeater.SetImageRect(&image, nullptr);
        record.ready = 1;
    }
};

TEST(TexturePixel, GreyOperationsFollowTheirTables)
{
    using Fn = UChannelPixel::TGrayFn;
    // Here v is the value so far, with 255 for no ink and 0 for full ink, and a is the channel's
    // sample at its own depth. The result stays on 0 to 255 at both depths. For v = 100 and a =
    // 128 the ink 155 is scaled to 155 * 128 / 255, about 78, which leaves 177; 32768 at 16 bits
    // has to land on the same 177. For the background 0x3700 counts as 55, so 255 - 55 = 200.
    struct Case {
        Fn fn;
        uint32_t v, a, expected;
        const char* why;
    } cases[] = {
        {&UTexturePixel::Gray8, 255, 128, 255, "8-bit: no ink stays no ink"},
        {&UTexturePixel::Gray8, 100, 255, 100, "8-bit: a full channel gives about v"},
        {&UTexturePixel::Gray8, 0, 255, 0, "8-bit: full ink"},
        {&UTexturePixel::Gray8, 100, 128, 177, "8-bit: half the channel"},
        {&UTexturePixel::GrayBackground8, 100, 255, 0, "8-bit background: 255 - a"},
        {&UTexturePixel::GrayBackground8, 255, 55, 200, "8-bit background ignores v"},
        {&UTexturePixel::Gray16, 255, 32768, 255, "16-bit: no ink stays no ink"},
        {&UTexturePixel::Gray16, 100, 65535, 100, "16-bit: a full channel gives about v"},
        {&UTexturePixel::Gray16, 100, 32768, 177, "16-bit: half the channel"},
        {&UTexturePixel::GrayBackground16, 7, 65535, 0, "16-bit background: full"},
        {&UTexturePixel::GrayBackground16, 7, 0x3700, 200, "16-bit background: the high byte"},
    };
    for (const Case& c : cases) {
        // P and Q start at two odd values so that a write to either one shows up; the grey
        // operations must leave both alone.
        uint32_t v = c.v, P = 11, Q = 12;
        c.fn(v, c.a, 0, 0, P, Q);
        EXPECT_EQ(v, c.expected) << c.why;
        EXPECT_EQ(P, 11u) << c.why;
        EXPECT_EQ(Q, 12u) << c.why;
    }
}

// Runs a colour operation on one pixel of `planes` samples of T.
template <typename T>
std::vector<uint32_t> Pixel(UChannelPixel::TColorFn fn, uint32_t v, std::vector<uint32_t> pixel, Texture& texture,
                          uint32_t* S = nullptr, int32_t* G = nullptr)
{
    // T has to match the depth of fn, because the samples are handed over as raw bytes with
    // sizeof(T) as the step between planes.
    std::vector<T> d(pixel.begin(), pixel.end());
    // Zeroed state for callers that don't look at it. A test that passes its own S or G must
    // supply kStateWords entries and can read them after the call.
    uint32_t s[UChannelPixel::kStateWords] = {};
    int32_t g[UChannelPixel::kStateWords] = {};
    fn(v, 0, reinterpret_cast<uint8_t*>(d.data()), sizeof(T), S ? S : s, G ? G : g, 1.0, uint32_t(d.size()),
       &texture.record, nullptr, 3, 4);
    return std::vector<uint32_t>(d.begin(), d.end());
}

TEST(TexturePixel, ColourOperationsLayTheTextureOverThePixel)
{
    // The half-ink row can be checked by hand. At v = 128 the texture value 100 fades to 255 - 155
    // * 127 / 255, about 178. The results lie halfway between pixel * 178 / 255 and 178: 200 gives
    // 158, 0 gives 89 and 255 gives 178. With a transparency sample of 255 the cover is complete
    // and all three planes become 178. In CMYK the texture is complemented first, so 100 becomes
    // 155, and times 257 at 16 bits.
    struct Case {
        UChannelPixel::TColorFn fn;
        bool wide;
        uint32_t v;
        int32_t opacity;
        std::vector<uint8_t> texture;
        int16_t transparency;
        std::vector<uint32_t> pixel, expected;
        const char* why;
    } cases[] = {
        {&UTexturePixel::ColorRGB8, false, 255, 255, {100, 150, 200}, -1, {10, 20, 30}, {10, 20, 30},
         "RGB 8: no ink changes nothing"},
        {&UTexturePixel::ColorRGB8, false, 0, 255, {100, 150, 200}, -1, {10, 20, 30}, {100, 150, 200},
         "RGB 8: full ink at full strength shows the texture"},
        {&UTexturePixel::ColorRGB8, false, 128, 255, {100, 100, 100}, -1, {200, 0, 255}, {158, 89, 178},
         "RGB 8: half ink covers and fades"},
        {&UTexturePixel::ColorRGB8, false, 0, 0x100, {100, 150, 200}, -1, {10, 20, 30}, {10, 20, 30},
         "RGB 8: only the low byte of the opacity counts (0: no strength)"},
        {&UTexturePixel::ColorRGB8, false, 128, 255, {100, 100, 100, 255}, 3, {200, 0, 255}, {178, 178, 178},
         "RGB 8: the texture's transparency raises the cover"},
        {&UTexturePixel::ColorRGB16, true, 0, 255, {100, 150, 200}, -1, {1000, 2000, 3000}, {25700, 38550, 51400},
         "RGB 16: texture widened by 257"},
        {&UTexturePixel::ColorRGB16, true, 255, 255, {100, 150, 200}, -1, {1000, 2000, 3000}, {1000, 2000, 3000},
         "RGB 16: no ink changes nothing"},
        {&UTexturePixel::ColorCMYK8, false, 0, 255, {100, 0, 255, 50}, -1, {1, 2, 3, 4}, {155, 255, 0, 205},
         "CMYK 8: full ink gives the texture's complement"},
        {&UTexturePixel::ColorCMYK16, true, 0, 255, {100, 0, 255, 50}, -1, {1, 2, 3, 4},
         {155 * 257, 65535, 0, 205 * 257}, "CMYK 16: on 16 bits"},
        {&UTexturePixel::ColorLab8, false, 0, 255, {90, 200, 50}, -1, {10, 128, 128}, {90, 199, 50},
         "Lab 8: L as RGB, a and b pulled to neutral then toward the texture"},
        {&UTexturePixel::ColorLab8, false, 255, 255, {90, 200, 50}, -1, {10, 140, 100}, {10, 140, 100},
         "Lab 8: no ink changes nothing"},
        {&UTexturePixel::ColorLab16, true, 0, 255, {90, 128, 128}, -1, {1000, 40000, 20000}, {90 * 257, 32768, 32768},
         "Lab 16: a neutral texture leaves a and b neutral"},
    };
    for (Case& c : cases) {
        // Built anew for each row, since opacity and transparency plane belong to the record and
        // not to the call.
        Texture texture(c.texture, c.opacity, c.transparency);
        const std::vector<uint32_t> out =
            c.wide ? Pixel<uint16_t>(c.fn, c.v, c.pixel, texture) : Pixel<uint8_t>(c.fn, c.v, c.pixel, texture);
        EXPECT_EQ(out, c.expected) << c.why;
    }
}

TEST(TexturePixel, ColourOperationsFeedTheSimulationAndNeedATexturePixel)
{
    // Darkest-colour simulation: the faded texture pixel is the candidate.
    Texture texture({100, 100, 100}, 255);
    uint32_t S[UChannelPixel::kStateWords] = {255, 255, 255};
    // G[2] starts at 255, the lightest value, and G[3] holds 40 for this candidate. As the
    // candidate is darker, S takes the faded texture value 178 and the 40 ends up in G[2].
    int32_t G[UChannelPixel::kStateWords] = {1, 0, 255, 40};
    Pixel<uint8_t>(&UTexturePixel::ColorRGB8, 128, {200, 0, 255}, texture, S, G);
    EXPECT_EQ(S[0], 178u);
    EXPECT_EQ(G[2], 40);

    // CMYK marks the accumulators' second flag.
    Texture cmyk({100, 0, 255, 50}, 255);
    // All zero, so the 1 found in H[1] afterwards can only come from the CMYK operation.
    int32_t H[UChannelPixel::kStateWords] = {};
    Pixel<uint8_t>(&UTexturePixel::ColorCMYK8, 0, {1, 2, 3, 4}, cmyk, nullptr, H);
    EXPECT_EQ(H[1], 1);

    // A repeat that shows the tile alone has no pixel at (3, 4).
    Texture alone({100, 150, 200}, 255, -1, CImageRapp::kTileOnly);
    EXPECT_EQ(Pixel<uint8_t>(&UTexturePixel::ColorRGB8, 0, {10, 20, 30}, alone), (std::vector<uint32_t>{10, 20, 30}));
}

TEST(TexturePixel, TheColourOperationFollowsSpaceAndDepth)
{
    EXPECT_EQ(UTexturePixel::ColorFor(1, 8), &UTexturePixel::ColorRGB8);
    EXPECT_EQ(UTexturePixel::ColorFor(3, 8), &UTexturePixel::ColorLab8);
    EXPECT_EQ(UTexturePixel::ColorFor(4, 8), &UTexturePixel::ColorCMYK8);
    EXPECT_EQ(UTexturePixel::ColorFor(1, 16), &UTexturePixel::ColorRGB16);
    EXPECT_EQ(UTexturePixel::ColorFor(3, 16), &UTexturePixel::ColorLab16);
    EXPECT_EQ(UTexturePixel::ColorFor(4, 16), &UTexturePixel::ColorCMYK16);
    // A space or depth without an operation gives null and not a nearby substitute, so callers
    // have to test the pointer before using it.
    EXPECT_EQ(UTexturePixel::ColorFor(2, 8), nullptr);
    EXPECT_EQ(UTexturePixel::ColorFor(1, 32), nullptr);
}

// CAtomicIF ---------------------------------------------------------------

void AddCount8(const uint8_t* s, int64_t sp, uint8_t* d, int64_t dp, int32_t count, void* user)
{
    // Covers the two planes that Interleaved lays out; sp and dp are the distances between planes
    // of one pixel.
    for (int c = 0; c < 2; ++c)
        d[c * dp] = uint8_t(s[c * sp] + count);
    ++*static_cast<int*>(user);
}

// The plane steps are in bytes here too, hence the casts to uint8_t before adding them; stepping
// the uint16_t pointers directly would go twice as far. The factor 1000 makes a result of this
// operation distinct from one of AddCount8.
void AddCount16(const uint16_t* s, int64_t sp, uint16_t* d, int64_t dp, int32_t count, void* user)
{
    for (int c = 0; c < 2; ++c)
        *reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(d) + c * dp) =
            uint16_t(*reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(s) + c * sp) + count * 1000);
    ++*static_cast<int*>(user);
}

// Fills bytes with a rising ramp and returns a rectangle that points into it, so the vector must
// outlive the rectangle and a second call on the same vector makes the earlier rectangle stale. At
// 8 bits and width 4 a pixel takes 2 bytes and a row 8, which the index arithmetic in the tests
// relies on.
TImageRect Interleaved(std::vector<uint8_t>& bytes, int width, int height, int version, int depth)
{
    const int sample = depth / 8;
    bytes.assign(size_t(width * height * 2 * sample), 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    TImageRect r{};
    r.version = version;
    r.bounds = VRect{0, 0, height, width};
    r.loPlane = 0;
    r.hiPlane = 1;
    r.planeBytes = sample;
    r.colBytes = 2 * sample;
    r.rowBytes = 2 * sample * width;
    r.data = bytes.data();
    r.depth = int16_t(depth);
    return r;
}

TEST(AtomicFilter, RunsTheOperationOfTheDepthOverEveryPixelOfTheRectangle)
{
    int calls = 0;
    CAtomicIF filter;
    CAtomicIF::TFilterData data{&AddCount8, &AddCount16, 3, &calls};
    filter.SetFilterData(reinterpret_cast<char*>(&data));
    EXPECT_EQ(std::memcmp(filter.GetFilterDataAddr(), &data, sizeof data), 0);

    std::vector<uint8_t> src, dst;
    TImageRect s = Interleaved(src, 4, 3, 2, 8), d = Interleaved(dst, 4, 3, 2, 8);
    // Interleaved left its ramp in dst as well; once cleared, any non-zero byte must have been
    // written by the filter.
    std::fill(dst.begin(), dst.end(), 0);
    // Sides run top, left, bottom, right. Both rectangles are 2 by 2, hence four calls, but they
    // sit at different places so that mixing up the source and destination offsets would be
    // noticed. Source byte 8 holds 8, so destination byte 4 becomes 11.
    VRect sr{1, 0, 3, 2}, dr{0, 2, 2, 4};
    ASSERT_EQ(filter.Filter(&s, &d, &sr, &dr), 0);
    EXPECT_EQ(calls, 4);
    // Destination (2, 0) is source (0, 1) plus the count; (0, 0) untouched.
    EXPECT_EQ(dst[2 * 2], uint8_t(src[1 * 8 + 0] + 3));
    EXPECT_EQ(dst[2 * 2 + 1], uint8_t(src[1 * 8 + 1] + 3));
    EXPECT_EQ(dst[0], 0);

    // A version-3 destination at 16 bits takes the 16-bit operation.
    calls = 0;
    std::vector<uint8_t> wide;
    TImageRect w = Interleaved(wide, 2, 1, 3, 16);
    VRect all{0, 0, 1, 2};
    // Read from the buffer instead of written as a constant, which keeps the check independent of
    // the machine's byte order.
    const uint16_t before = *reinterpret_cast<uint16_t*>(wide.data());
    // With no source image or rectangle the destination is its own source: the expected value is
    // the old sample plus 3 * 1000.
    ASSERT_EQ(filter.Filter(nullptr, &w, nullptr, &all), 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(*reinterpret_cast<uint16_t*>(wide.data()), uint16_t(before + 3000));
}

TEST(AtomicFilter, AnswersMinusOneWhenItHasNothingToRun)
{
    int calls = 0;
    std::vector<uint8_t> bytes;
    // Where one operation is null the other is still supplied, so falling back to the wrong depth
    // would raise calls and fail the final check.
    struct Case {
        CAtomicIF::TFilterData data;
        int version, depth;
        const char* why;
    } cases[] = {
        {{&AddCount8, &AddCount16, 0, &calls}, 2, 8, "a count of 0"},
        {{nullptr, &AddCount16, 1, &calls}, 2, 8, "no 8-bit operation"},
        {{&AddCount8, nullptr, 1, &calls}, 3, 16, "no 16-bit operation"},
        {{&AddCount8, &AddCount16, 1, &calls}, 3, 32, "another depth"},
    };
    for (Case& c : cases) {
        CAtomicIF filter;
        filter.SetFilterData(reinterpret_cast<char*>(&c.data));
        TImageRect r = Interleaved(bytes, 2, 2, c.version, c.depth == 32 ? 16 : c.depth);
        // For the 32-bit row the buffer is only laid out for 16 bits and the depth is changed
        // afterwards, so the filter has to refuse before it touches a sample.
        r.depth = int16_t(c.depth);
        VRect all{0, 0, 2, 2};
        EXPECT_EQ(filter.Filter(nullptr, &r, nullptr, &all), -1) << c.why;
    }
    EXPECT_EQ(calls, 0);
    CAtomicIF filter;
    // Unlike Filter, FilterVec answers 0 here, on a filter that was given no data and with null
    // for every argument.
    EXPECT_EQ(filter.FilterVec(nullptr, nullptr, nullptr, nullptr), 0);
}

} // namespace
