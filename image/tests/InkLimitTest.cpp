#include "InkTestSupport.h"

#include "QelInkLimitKernel.h"
#include "QelInkOperations.h"

#include <cstdint>
#include <cstring>
#include <vector>

using inktest::Failure;
using inktest::MakeImage;
using inktest::RunAll;

namespace {

std::function<int(VipsImage*, VipsImage*)> Limit(int percent, int excluded)
{
    return [=](VipsImage* in, VipsImage* out) { return qel_inklimit(in, out, percent, excluded); };
}

TEST(InkLimit, ScalesThePixelsAboveTheLimit)
{
    struct Case {
        int percent;
        int excluded;
        std::vector<uint8_t> pixel;
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        // limit 765, sum 1020, black's 255 spent: D = 510 / 765.
        {300, 3, {0, 0, 0, 0}, {85, 85, 85, 0}},
        // D = 765 / 1020 = 0.75: 255 - 191.
        {300, -1, {0, 0, 0, 0}, {64, 64, 64, 64}},
        {300, 7, {0, 0, 0, 0}, {64, 64, 64, 64}},
        // Exactly at the limit: unchanged.
        {300, -1, {0, 0, 0, 255}, {0, 0, 0, 255}},
        // Percent 0: every inked band but the excluded one loses its ink.
        {0, 1, {10, 20, 250, 255}, {255, 20, 255, 255}},
        // All the ink in the excluded band: D is held at 0.
        {50, 0, {0, 255, 255, 255}, {0, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        // Two pixels: the case and one without ink.
        std::vector<uint8_t> s = c.pixel;
        s.insert(s.end(), {255, 255, 255, 255});
        VipsImage* in = MakeImage(s, 2, 1, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK);
        std::vector<uint8_t> expected = c.expected;
        expected.insert(expected.end(), {255, 255, 255, 255});
        EXPECT_EQ(RunAll<uint8_t>(in, Limit(c.percent, c.excluded)), expected) << c.percent << " " << c.excluded;
        g_object_unref(in);
    }
}

TEST(InkLimit, SixteenBitsUseTheirOwnFullValue)
{
    // Limit 196605; sum 262140 with black's 65535 spent:
    // D = 131070 / 196605, 65535 x D = 43690.
    const std::vector<uint16_t> s = {0, 0, 0, 0, 65535, 0, 65535, 65535};
    VipsImage* in = MakeImage(s, 2, 1, 4, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_MULTIBAND);
    EXPECT_EQ(RunAll<uint16_t>(in, Limit(300, 3)), (std::vector<uint16_t>{21845, 21845, 21845, 0, 65535, 0, 65535, 65535}));
    g_object_unref(in);
}

TEST(InkLimit, ResultsDoNotDependOnTilesOrThreads)
{
    const int w = 23, h = 17, bands = 8;
    std::vector<uint8_t> s(size_t(w * h * bands));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = uint8_t(i * 37 + i / 7);
    VipsImage* in = MakeImage(s, w, h, bands, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND);
    const std::vector<uint8_t> out = RunAll<uint8_t>(in, Limit(250, 2));
    for (int p = 0; p < w * h; ++p) {
        int ink = 0;
        for (int b = 0; b < bands; ++b)
            ink += 255 - out[size_t(p * bands + b)];
        EXPECT_LE(ink, std::max(637, 255 - s[size_t(p * bands + 2)]));
        EXPECT_EQ(out[size_t(p * bands + 2)], s[size_t(p * bands + 2)]);
    }
    g_object_unref(in);
}

TEST(InkLimit, TheWideLoopsGiveThePlainLoopsPixels)
{
    // A picture wider than two tiles and of odd size, so that whole tiles and
    // narrow pieces at its right and bottom edges are limited; ramps of ink
    // that differ from band to band, cut by paper and by solid ink.
    const int w = 261, h = 37;
    // A cached call would hand the second width the first one's result.
    const int cacheMax = vips_cache_get_max();
    vips_cache_set_max(0);
    for (int bands : {1, 3, 4, 6, 7, 8}) {
        std::vector<uint8_t> s(size_t(w * h * bands));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int b = 0; b < bands; ++b) {
                    const int zone = (x / (16 + b) + y / 9) % 3;
                    s[size_t((y * w + x) * bands + b)] =
                        zone == 0 ? 255 : zone == 1 ? uint8_t(x * 3 + b * 29) : uint8_t(y * 5 + x / 3);
                }
        VipsImage* in = MakeImage(s, w, h, bands, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND);
        for (int percent : {0, 150, 300}) {
            qelink::AllowWideInkLimit(false);
            const std::vector<uint8_t> expected = RunAll<uint8_t>(in, Limit(percent, bands - 2));
            qelink::AllowWideInkLimit(true);
            EXPECT_EQ(RunAll<uint8_t>(in, Limit(percent, bands - 2)), expected) << bands << " bands, " << percent;
        }
        g_object_unref(in);
    }
    vips_cache_set_max(cacheMax);
}

// The pixels of an image as a sink writing it to disc takes them: strips
// of the image's whole width, each filled tile by tile on the worker
// threads, then handed over.
std::vector<uint8_t> SinkToDisc(VipsImage* image)
{
    struct Target {
        std::vector<uint8_t> bytes;
        size_t line;
    } target{std::vector<uint8_t>(VIPS_IMAGE_SIZEOF_IMAGE(image)), size_t(VIPS_IMAGE_SIZEOF_LINE(image))};
    const auto take = [](VipsRegion* region, VipsRect* area, void* a) -> int {
        auto& t = *static_cast<Target*>(a);
        for (int y = 0; y < area->height; ++y)
            std::memcpy(t.bytes.data() + size_t(area->top + y) * t.line,
                        VIPS_REGION_ADDR(region, area->left, area->top + y), size_t(VIPS_REGION_SIZEOF_LINE(region)));
        return 0;
    };
    EXPECT_EQ(vips_sink_disc(image, take, &target), 0) << vips_error_buffer();
    return target.bytes;
}

TEST(InkLimit, StripsOfAWideImageGiveThePlainLoopsPixels)
{
    // An image so wide that the lines of a tile in a sink's strip lie more
    // than a megabyte apart from first to last, on 16-byte bounds for an even
    // number of bands, so that the wide loops stream them past the cache;
    // its right and bottom edges cut tiles and blocks; on 1 and 8 worker
    // threads, for even and odd numbers of bands.
    const int w = 4104, h = 261;
    const int cacheMax = vips_cache_get_max();
    vips_cache_set_max(0);
    for (int bands : {2, 5, 6, 8}) {
        std::vector<uint8_t> s(size_t(w) * size_t(h) * size_t(bands));
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = (i / size_t(bands * 21) + i / size_t(w * bands * 7)) % 3 == 0 ? 255 : uint8_t(i * 13 + i / 7919);
        VipsImage* in = MakeImage(s, w, h, bands, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND);
        for (int percent : {0, 150, 300}) {
            std::vector<uint8_t> results[3];
            for (int pass = 0; pass < 3; ++pass) {
                qelink::AllowWideInkLimit(pass > 0);
                vips_concurrency_set(pass == 2 ? 8 : 1);
                VipsImage* out = vips_image_new();
                ASSERT_EQ(Limit(percent, bands / 2)(in, out), 0) << vips_error_buffer();
                results[pass] = SinkToDisc(out);
                g_object_unref(out);
            }
            EXPECT_EQ(results[1], results[0]) << bands << " bands, " << percent << ", 1 thread";
            EXPECT_EQ(results[2], results[0]) << bands << " bands, " << percent << ", 8 threads";
        }
        g_object_unref(in);
    }
    qelink::AllowWideInkLimit(true);
    vips_concurrency_set(1);
    vips_cache_set_max(cacheMax);
}

TEST(InkLimit, TheResultKeepsItsInput)
{
    const std::vector<uint8_t> s = {0, 0, 0, 0, 255, 255, 255, 255};
    VipsImage* in = MakeImage(s, 2, 1, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK);
    VipsImage* out = vips_image_new();
    ASSERT_EQ(qel_inklimit(in, out, 300, 3), 0) << vips_error_buffer();
    g_object_unref(in);
    EXPECT_EQ(inktest::Compute(out), (std::vector<uint8_t>{85, 85, 85, 0, 255, 255, 255, 255}));
    g_object_unref(out);
}

// The operation cache answers a second equal call with the first call's
// result: both callers' images then draw on its generator, and each keeps it
// alive for as long as it needs it.
TEST(InkLimit, TwoCallersOfOneCachedResultEachKeepIt)
{
    const int cacheMax = vips_cache_get_max();
    vips_cache_set_max(100);
    const std::vector<uint8_t> s = {0, 0, 0, 0, 255, 255, 255, 255};
    VipsImage* in = MakeImage(s, 2, 1, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK);
    VipsImage* first = vips_image_new();
    VipsImage* second = vips_image_new();
    ASSERT_EQ(qel_inklimit(in, first, 300, 3), 0) << vips_error_buffer();
    ASSERT_EQ(qel_inklimit(in, second, 300, 3), 0) << vips_error_buffer();
    g_object_unref(in);
    const std::vector<uint8_t> expected = {85, 85, 85, 0, 255, 255, 255, 255};
    EXPECT_EQ(inktest::Compute(first), expected);
    g_object_unref(first);
    imagetest::DropCachedOperations();
    EXPECT_EQ(inktest::Compute(second), expected);
    g_object_unref(second);
    vips_cache_set_max(cacheMax);
}

TEST(InkLimit, RefusesInputsInOrder)
{
    std::vector<uint8_t> s(16, 0);
    VipsImage* labq = MakeImage(s, 2, 2, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_LABQ);
    labq->Coding = VIPS_CODING_LABQ;
    EXPECT_EQ(Failure(labq, Limit(300, -1)), "qel_inklimit: unknown coding type\n");
    g_object_unref(labq);
    VipsImage* deep = MakeImage(s, 2, 2, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK, 4);
    EXPECT_EQ(Failure(deep, Limit(300, -1)), "qel_inklimit: depth not supported\n");
    g_object_unref(deep);
    VipsImage* rgb = MakeImage(s, 2, 2, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB);
    EXPECT_EQ(Failure(rgb, Limit(300, -1)), "qel_inklimit: input space is not supported\n");
    g_object_unref(rgb);
    std::vector<int16_t> signedSamples(8, 0);
    VipsImage* signed16 = MakeImage(signedSamples, 2, 2, 2, VIPS_FORMAT_SHORT, VIPS_INTERPRETATION_MULTIBAND);
    EXPECT_EQ(Failure(signed16, Limit(300, -1)), "qel_inklimit:  unsupported input format\n");
    g_object_unref(signed16);
}

} // namespace
