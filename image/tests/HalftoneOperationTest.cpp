// The multi-band halftone operation.

#include "ImageTestSupport.h"
#include "QelHalftone.h"
#include "QelOperations.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "libHT.h"
#include "qelGE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using imagetest::TakeVipsError;

// Value-initialisation zeroes the fields not set here, so a test that wants a seamless value, a
// dot gain or a curve file sets it on the returned copy. Defaults give two levels, shape 0 and
// cell 1, the values the hand-run engines pass to libHT_InitAMEx.
htCfgCh amBand(double angle, double frequency = 60, int shape = 0, int cell = 1)
{
    htCfgCh c{};
    c.kind = 1;
    c.shape = shape;
    c.frequency = frequency;
    c.angle = angle;
    c.cell = cell;
    c.levels = 2;
    return c;
}

// Variant 1 is the error-diffusion screen, which lineOrder below starts without matrix parameters;
// the other variants used here take a TFMScreenParams.
htCfgCh fmBand(int variant, int levels = 2)
{
    htCfgCh c{};
    c.kind = 0;
    c.variant = variant;
    c.levels = levels;
    c.smoothness = 3;
    // Offsets of -1 and a smoothness of 3 are also what the hand-built TFMScreenParams hold.
    // Change them here and the comparisons with hand-run engines no longer describe the same
    // screen.
    c.mtxOffsetX = -1;
    c.mtxOffsetY = -1;
    return c;
}

// A w x h image of `bands` bands: a gradient across, another down, and a
// pattern, in 8 or 16 bits, at 600 dpi.
VipsImage* source(int w, int h, int bands, bool wide = false)
{
    // The caller owns the returned image and must unref it. Samples are interleaved by band, and
    // the image keeps its own copy, so this vector may go when the function returns.
    std::vector<uint16_t> samples(size_t(w) * size_t(h) * size_t(bands));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int b = 0; b < bands; ++b) {
                // Each pattern stays within 0 to 255. The max guards the division when an image is
                // one pixel wide or high. With w = 64, x = 1 gives 255 / 63 = 4 and x = 63 gives
                // 255.
                const int v = b % 3 == 0 ? x * 255 / std::max(1, w - 1)
                              : b % 3 == 1 ? y * 255 / std::max(1, h - 1)
                                           : (x * 7 + y * 3) % 256;
                // Multiplying by 257 spreads 8 bits over the full 16-bit range: 0 stays 0, 128
                // becomes 32896 and 255 becomes 65535. The tone is therefore the same at either
                // depth.
                samples[(size_t(y) * size_t(w) + size_t(x)) * size_t(bands) + size_t(b)] =
                    static_cast<uint16_t>(wide ? v * 257 : v);
            }
    VipsImage* im;
    if (wide) {
        // The size is in bytes, hence twice the number of 16-bit samples.
        im = vips_image_new_from_memory_copy(samples.data(), samples.size() * 2, w, h, bands, VIPS_FORMAT_USHORT);
    } else {
        std::vector<uint8_t> bytes(samples.begin(), samples.end());
        im = vips_image_new_from_memory_copy(bytes.data(), bytes.size(), w, h, bands, VIPS_FORMAT_UCHAR);
    }
    // libvips holds resolution in pixels per millimetre, so 600 dpi is stored as about 23.6. The
    // engines run by hand take the value in dpi.
    im->Xres = im->Yres = 600 / 25.4;
    return im;
}

// The status is that of qel_halftone_m, or -2 when the operation was set up but its pixels could
// not be computed. The bytes stay empty unless both steps succeed.
struct Result {
    int status;
    std::string error;
    std::vector<uint8_t> bytes;
};

// Builds the operation and evaluates the whole image at once. The bands come by value, so the
// pointers handed on refer to this function's own copy, which lives until the pixels are done. No
// band count is passed, so the vector needs one entry for each band of the image.
Result halftone(VipsImage* in, std::vector<htCfgCh> bands, int polarity = 1)
{
    std::vector<htCfgCh*> pointers;
    for (htCfgCh& c : bands)
        pointers.push_back(&c);
    VipsImage* out = vips_image_new();
    Result r;
    // Drops messages left by earlier libvips calls; otherwise they would be mixed into the error
    // text that tests compare exactly.
    TakeVipsError();
    r.status = qel_halftone_m(in, out, pointers.data(), polarity);
    if (r.status == 0) {
        size_t size = 0;
        // libvips computes pixels on demand, so the screening runs here and a failure during it
        // shows up as a null pointer rather than in the status above.
        void* data = vips_image_write_to_memory(out, &size);
        if (data) {
            r.bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
            g_free(data);
        } else {
            r.status = -2;
        }
    }
    // Read after the evaluation, so the text covers a failure in either step.
    r.error = TakeVipsError();
    g_object_unref(out);
    return r;
}

TEST(HalftoneOperation, RefusesBadInputAndBands)
{
    VipsImage* in = source(64, 8, 1);
    VipsImage* flt = nullptr;
    // The band passed with this float image is a valid one, which leaves the sample format as the
    // reason for the refusal.
    ASSERT_EQ(vips_cast(in, &flt, VIPS_FORMAT_FLOAT, nullptr), 0);
    Result r = halftone(flt, {amBand(45)});
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.error, "qel_halftoneMultiBand: depth not supported\n");
    g_object_unref(flt);
    struct Case {
        htCfgCh band;
        const char* error;
    };
    // Each of the four bands differs from an accepted one in a single field, so each message can
    // be tied to that field.
    htCfgCh kind = amBand(45);
    kind.kind = 2;
    htCfgCh seamless = amBand(45);
    seamless.seamless = 3;
    // 1 and 257 lie just outside the accepted range of 2 to 256 levels, one on each side.
    htCfgCh few = fmBand(0, 1), many = fmBand(0, 257);
    for (const Case& c : {Case{kind, "qel_halftoneMultiBand: band 0: screen type 2 is neither 1 (AM) nor 0 (FM)\n"},
                          Case{seamless, "qel_halftoneMultiBand: band 0: seamless value 3 is neither 0 nor 1\n"},
                          Case{few, "qel_halftoneMultiBand: band 0: 1 levels, should be 2 to 256\n"},
                          Case{many, "qel_halftoneMultiBand: band 0: 257 levels, should be 2 to 256\n"}}) {
        r = halftone(in, {c.band});
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.error, c.error);
    }
    g_object_unref(in);
}

TEST(HalftoneOperation, InterleavesTheBandsOfEachEngine)
{
    const int w = 90, h = 40;
    VipsImage* in = source(w, h, 2);
    std::vector<htCfgCh> bands = {amBand(15), fmBand(0, 3)};
    const Result r = halftone(in, bands);
    ASSERT_EQ(r.status, 0) << r.error;
    // The output has one byte per pixel and band: 90 x 40 x 2 = 7200.
    ASSERT_EQ(r.bytes.size(), size_t(w * h * 2));
    // The same screens run by hand over each band's samples.
    const double dpi = 600;
    // The bands have different level counts, 2 and 3, and the count is fixed when an engine is
    // created, so each band gets its own engine.
    CHalftoneDLL* am = libHT_InitHT(8, 2, w, h, 1, 0, dpi, dpi);
    CHalftoneDLL* fm = libHT_InitHT(8, 3, w, h, 1, 0, dpi, dpi);
    libHT_InitAMEx(am, 0, 1, 0, 0, 15, 60);
    // The first two values are the band's index and the number of bands. The FM band is the second
    // of two, so it is set up as 1 of 2.
    TFMScreenParams p{1, 2, 0, -1, -1, nullptr, nullptr, nullptr, 0, 3};
    libHT_InitFM(fm, 0, &p, 0);
    const auto* pixels = static_cast<const uint8_t*>(vips_image_get_data(in));
    for (int y = 0; y < h; ++y) {
        // Starts at zero because the screens leave pixels they do not print untouched; the buffer
        // must hold the empty level beforehand.
        std::vector<uint8_t> expected(size_t(w) * 2, 0);
        // The step of 2 skips the other band's samples in both input and output. Starting one
        // sample further on, as the next call does, selects band 1.
        libHT_ProcessarLiniaEx(am, 0, y, pixels + size_t(y) * w * 2, expected.data(), w, 2);
        libHT_ProcessarLiniaEx(fm, 0, y, pixels + size_t(y) * w * 2 + 1, expected.data() + 1, w, 2);
        ASSERT_EQ(std::memcmp(expected.data(), r.bytes.data() + size_t(y) * w * 2, expected.size()), 0) << y;
    }
    libHT_Done(am);
    libHT_Done(fm);
    g_object_unref(in);
}

TEST(HalftoneOperation, SixteenBitInputMatchesItsEightBitValues)
{
    VipsImage* narrow = source(70, 30, 3);
    VipsImage* wide = source(70, 30, 3, true);
    // One clustered-dot band and two matrix variants with different level counts, so the equality
    // is checked for more than one kind of screen.
    const std::vector<htCfgCh> bands = {amBand(0), fmBand(2, 4), fmBand(6, 3)};
    const Result a = halftone(narrow, bands), b = halftone(wide, bands);
    ASSERT_EQ(a.status, 0) << a.error;
    ASSERT_EQ(b.status, 0) << b.error;
    EXPECT_EQ(a.bytes, b.bytes);
    g_object_unref(narrow);
    g_object_unref(wide);
}

TEST(HalftoneOperation, IdenticalOnAnyThreadCountAndRegionSplit)
{
    const int w = 300, h = 260;
    // The last band is a matrix screen in the first pass and error diffusion in the second. Error
    // diffusion carries rounding errors from line to line, so it is the harder case for split or
    // reordered work.
    for (bool diffusion : {false, true}) {
        SCOPED_TRACE(diffusion);
        VipsImage* in = source(w, h, 4);
        std::vector<htCfgCh> bands = {amBand(15), amBand(75, 50, 3), fmBand(0), fmBand(diffusion ? 1 : 3, 3)};
        // The thread count is global to libvips. It is put back before the assertions below, so a
        // failed one cannot leave 8 threads set for later tests.
        const int saved = vips_concurrency_get();
        vips_concurrency_set(1);
        const Result one = halftone(in, bands);
        vips_concurrency_set(8);
        const Result eight = halftone(in, bands);
        vips_concurrency_set(saved);
        ASSERT_EQ(one.status, 0) << one.error;
        EXPECT_EQ(one.bytes, eight.bytes);
        // Regions asked for in any order and shape give the same pixels.
        std::vector<htCfgCh*> pointers;
        for (htCfgCh& c : bands)
            pointers.push_back(&c);
        // A second, unevaluated output is needed here, because the helper above returns bytes and
        // not an image that regions can be prepared on.
        VipsImage* out = vips_image_new();
        ASSERT_EQ(qel_halftone_m(in, out, pointers.data(), 1), 0);
        VipsRegion* region = vips_region_new(out);
        // The rectangles jump up and down the image, and two of them touch its right or bottom
        // edge: 31 + 269 = 300 and 240 + 20 = 260.
        for (VipsRect r : {VipsRect{200, 150, 77, 90}, VipsRect{0, 0, 13, 5}, VipsRect{31, 17, 269, 3},
                           VipsRect{5, 240, 1, 20}}) {
            ASSERT_EQ(vips_region_prepare(region, &r), 0);
            // Compared line by line because a region's lines need not lie next to each other in
            // memory. With four bands, pixel (200, 150) starts at byte (150 x 300 + 200) x 4 =
            // 180800 of the full result.
            for (int y = r.top; y < r.top + r.height; ++y)
                ASSERT_EQ(std::memcmp(VIPS_REGION_ADDR(region, r.left, y),
                                      one.bytes.data() + (size_t(y) * w + size_t(r.left)) * 4, size_t(r.width) * 4),
                          0)
                    << r.left << "," << y;
        }
        g_object_unref(region);
        g_object_unref(out);
        g_object_unref(in);
    }
}

TEST(HalftoneOperation, ErrorDiffusionWrapStrips)
{
    // By the strip rule in lineOrder, a width of 100 gives a wrap strip of lround(1.0) = 1 pixel
    // on each side, which is enough.
    VipsImage* hundred = source(100, 10, 1);
    Result r = halftone(hundred, {fmBand(1)});
    EXPECT_EQ(r.status, 0) << r.error;
    // Coverage follows the tone across the image.
    double printed = 0;
    // With two levels each byte is 0 or 1, so the sum counts printed pixels. The gradient runs
    // evenly from 0 to 255, which makes half the pixels the expected share.
    for (uint8_t b : r.bytes)
        printed += b;
    EXPECT_NEAR(printed / r.bytes.size(), 0.5, 0.05);
    g_object_unref(hundred);
    // The same rule gives lround(0.4) = 0 pixels for a width of 40, so there would be no strip at
    // all and the operation refuses the image.
    VipsImage* forty = source(40, 10, 1);
    r = halftone(forty, {fmBand(1)});
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.error,
              "qel_halftoneMultiBand: an image 40 pixels wide is too narrow for the error-diffusion wrap\n");
    g_object_unref(forty);
}

TEST(HalftoneOperation, DotGainAndCurveFilesBecomeTheToneCurve)
{
    const int w = 64, h = 16;
    VipsImage* in = source(w, h, 1);
    const auto* pixels = static_cast<const uint8_t*>(vips_image_get_data(in));
    // Screens the image with one engine set up like fmBand(0), as band 0 of 1. A null table skips
    // libHT_SetLut, so the engine runs without a tone curve.
    auto byHand = [&](const std::vector<unsigned short>* lut) {
        CHalftoneDLL* e = libHT_InitHT(8, 2, w, h, 1, 0, 600, 600);
        TFMScreenParams p{0, 1, 0, -1, -1, nullptr, nullptr, nullptr, 0, 3};
        libHT_InitFM(e, 0, &p, 0);
        if (lut)
            libHT_SetLut(e, lut->data());
        std::vector<uint8_t> out(size_t(w) * h, 0);
        for (int y = 0; y < h; ++y)
            libHT_ProcessarLinia(e, 0, y, pixels + size_t(y) * w, out.data() + size_t(y) * w, w);
        libHT_Done(e);
        return out;
    };
    htCfgCh none = fmBand(0);
    // With neither a gain nor a curve file set, the operation must match an engine that was given
    // no curve.
    EXPECT_EQ(halftone(in, {none}).bytes, byHand(nullptr));
    htCfgCh gain = fmBand(0);
    gain.dotGainFM = 50;
    std::vector<unsigned short> curve(65536);
    // For a gain of 50 the exponent is 0.5. The ends stay fixed at 0 and 65535, while an input of
    // 32768 falls to about 0.29 of full scale, since 1 - sqrt(0.5) is 0.293. The int cast cuts the
    // fraction off.
    for (int j = 0; j < 65536; ++j)
        curve[size_t(j)] = static_cast<unsigned short>(int((1 - std::pow((65535 - j) / 65535.0, 0.5)) * 65535));
    EXPECT_EQ(halftone(in, {gain}).bytes, byHand(&curve));

    // A curve file replaces the dot gain.
    qeltest::TempDir dir;
    const std::string path = dir / "darker.acv";
    qelGE_CurveMap map = qelGE_CreateCurveMap();
    // Three points, with the middle one raised from 128 to 200. That moves tones the opposite way
    // from the gain curve, so the two tables are easy to tell apart.
    const int32_t inputs[3] = {0, 128, 255}, outputs[3] = {0, 200, 255};
    ASSERT_EQ(qelGE_PushBackCurve(map, inputs, outputs, 3), 0);
    ASSERT_EQ(qelGE_SaveCurveMapToFile(map, qeltest::Utf8Marked(path).c_str()), 0);
    qelGE_DeleteCurveMap(&map);
    std::vector<int32_t> table(65536);
    // Reads channel 0 back as 65536 entries, one for each 16-bit tone, so the expected table comes
    // from the saved file and not from the three points.
    ASSERT_EQ(qelGE_ReadCurve(qeltest::Utf8Marked(path).c_str(), 0, table.data()), 0);
    std::vector<unsigned short> fromFile(65536);
    for (size_t j = 0; j < table.size(); ++j)
        fromFile[j] = static_cast<unsigned short>(table[j] & 0xFFFF);
    // The gain of 50 is still set on this band, so matching the file's table shows that the file
    // takes precedence. The copy is limited to the size of the field.
    std::snprintf(gain.curve, sizeof gain.curve, "%s", qeltest::Utf8Marked(path).c_str());
    EXPECT_EQ(halftone(in, {gain}).bytes, byHand(&fromFile));
    // A missing file leaves the dot gain in place.
    std::snprintf(gain.curve, sizeof gain.curve, "%s", qeltest::Utf8Marked(dir / "missing.acv").c_str());
    EXPECT_EQ(halftone(in, {gain}).bytes, byHand(&curve));
    g_object_unref(in);
}

TEST(HalftoneOperation, SeamlessBandsRepeatOverTheImageHeight)
{
    const int w = 80, h = 97;
    // A flat tone makes the printed pattern depend on the lattice position alone, so lines at
    // different heights can be compared directly.
    std::vector<uint8_t> flat(size_t(w) * h * 2, 90);
    VipsImage* in = vips_image_new_from_memory_copy(flat.data(), flat.size(), w, h * 2, 1, VIPS_FORMAT_UCHAR);
    // Set before the extraction so that the cropped image inherits 300 dpi, the resolution given
    // to the hand-run engine.
    in->Xres = in->Yres = 300 / 25.4;
    VipsImage* top = nullptr;
    ASSERT_EQ(vips_extract_area(in, &top, 0, 0, w, h, nullptr), 0);
    // Cell 0 here, with the seamless flag set below, is expected to act like cell 5, which is what
    // the hand-run engine is given.
    htCfgCh band = amBand(20, 40, 0, 0);
    band.seamless = 1;
    // Screened over its own height, the lattice closes on itself: the first
    // line continues the last.
    const Result r = halftone(top, {band});
    ASSERT_EQ(r.status, 0) << r.error;
    CHalftoneDLL* e = libHT_InitHT(8, 2, w, h, 1, 0, 300, 300);
    libHT_InitAMEx(e, 0, 5, 0, 0, 20, 40);
    std::vector<uint8_t> below(size_t(w), 0);
    libHT_ProcessarLinia(e, 0, h, flat.data(), below.data(), w);
    int differ = 0;
    for (int x = 0; x < w; ++x)
        differ += below[size_t(x)] != r.bytes[size_t(x)];
    // One pixel may differ, because a position that falls on a threshold can round to either side
    // after a whole period.
    EXPECT_LE(differ, 1);
    libHT_Done(e);
    g_object_unref(top);
    g_object_unref(in);
}

} // namespace

namespace {

// Folds the bytes into 64 bits, with the product wrapping modulo 2^64. Order matters, so exchanged
// pixels change the result. The start value and the multiplier are part of the recorded number
// compared below: change either and that number no longer applies.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// Error diffusion over an image taller than the rows the operation keeps: the
// pixels are the ones recorded from the screening of the whole image in one
// pass, whether the image is read in order, with 8 threads, or a region near
// the bottom first and then one at the top (which screens from the first line
// again).
TEST(HalftoneOperation, ErrorDiffusionOfATallImageKeepsItsRecordedPixels)
{
    const int w = 260, h = 1500;
    // One recorded value serves both depths, since the 16-bit source holds the same tones times
    // 257.
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        VipsImage* in = source(w, h, 3, wide);
        std::vector<htCfgCh> bands = {fmBand(1, 3), amBand(45), fmBand(0)};
        const int saved = vips_concurrency_get();
        vips_concurrency_set(1);
        const Result one = halftone(in, bands);
        vips_concurrency_set(8);
        const Result eight = halftone(in, bands);
        vips_concurrency_set(1); // the operation keeps 256 lines
        ASSERT_EQ(one.status, 0) << one.error;
        EXPECT_EQ(Fnv1a(one.bytes), 0x6df815a53fc2a09cull); // 16 bits: v x 257, the same levels
        EXPECT_EQ(one.bytes, eight.bytes);

        std::vector<htCfgCh*> pointers;
        for (htCfgCh& c : bands)
            pointers.push_back(&c);
        VipsImage* out = vips_image_new();
        ASSERT_EQ(qel_halftone_m(in, out, pointers.data(), 1), 0);
        VipsRegion* region = vips_region_new(out);
        for (VipsRect r : {VipsRect{10, 1400, 200, 100}, VipsRect{0, 0, w, 40}, VipsRect{50, 700, 3, 600},
                           VipsRect{0, 20, w, 5}}) {
            ASSERT_EQ(vips_region_prepare(region, &r), 0) << TakeVipsError();
            for (int y = r.top; y < r.top + r.height; ++y)
                ASSERT_EQ(std::memcmp(VIPS_REGION_ADDR(region, r.left, y),
                                      one.bytes.data() + (size_t(y) * w + size_t(r.left)) * 3, size_t(r.width) * 3),
                          0)
                    << r.left << "," << y;
        }
        // Restored this late because the regions above are meant to be prepared with the
        // single-thread setting.
        vips_concurrency_set(saved);
        g_object_unref(region);
        g_object_unref(out);
        g_object_unref(in);
    }
}

// The pixels of the line-order screening of every band: all engines fed the
// whole image from the top, one line after another, each line widened by its
// wrap strips, the pixels of the picture taken from between them.
std::vector<uint8_t> lineOrder(VipsImage* in, const std::vector<htCfgCh>& bands)
{
    const int w = in->Xsize, h = in->Ysize, n = int(bands.size());
    const bool wide = in->BandFmt == VIPS_FORMAT_USHORT;
    // The strip is 128 pixels on each side for images wider than 128, otherwise one percent of the
    // width, rounded. A width of 300 is screened as 300 + 2 x 128 = 556 pixels.
    const int c = w > 128 ? 128 : int(std::lround(w * 0.01));
    std::vector<CHalftoneDLL*> engines;
    for (int b = 0; b < n; ++b) {
        const htCfgCh& k = bands[size_t(b)];
        // Resolution, offsets and smoothness are fixed to what source, amBand and fmBand use, and
        // gain, curve and seamless fields are not read. The result is a valid reference just for
        // bands that leave those settings alone.
        CHalftoneDLL* e = libHT_InitHT(wide ? 16 : 8, k.levels, w + 2 * c, h, 1, 0, 600, 600);
        TFMScreenParams p{b, n, 0, -1, -1, nullptr, nullptr, nullptr, 0, 3};
        if (k.kind == 1)
            libHT_InitAMEx(e, k.shape, k.cell, 0, 0, k.angle, k.frequency);
        else
            libHT_InitFM(e, k.variant, k.variant == 1 ? nullptr : &p, 0);
        engines.push_back(e);
    }
    // Sizes in bytes: four 16-bit bands make a pixel of 8 bytes. The levels written out take one
    // byte per band at either depth.
    const size_t sample = wide ? 2 : 1, pixel = sample * size_t(n), widened = size_t(w + 2 * c);
    const auto* data = static_cast<const uint8_t*>(vips_image_get_data(in));
    std::vector<uint8_t> line(widened * pixel), levels(widened * size_t(n)),
        out(size_t(w) * size_t(h) * size_t(n));
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = data + size_t(y) * size_t(w) * pixel;
        // The left strip takes the last columns and the right strip the first, so the line wraps
        // round. With w = 300 and c = 128, columns 172 to 299 come first, then the picture from
        // position 128, then columns 0 to 127.
        std::memcpy(line.data(), src + size_t(w - c) * pixel, size_t(c) * pixel);
        std::memcpy(line.data() + size_t(c) * pixel, src, size_t(w) * pixel);
        std::memcpy(line.data() + size_t(c + w) * pixel, src, size_t(c) * pixel);
        // Needed on every line: unprinted pixels are not written, so levels of the previous line
        // would otherwise show through.
        std::fill(levels.begin(), levels.end(), 0);
        // The input offset is in bytes, so it is scaled by the sample size, whereas the step n
        // counts samples. Lines must go in from the top without gaps, as error diffusion builds on
        // the line before.
        for (int b = 0; b < n; ++b)
            libHT_ProcessarLiniaEx(engines[size_t(b)], 0, y, line.data() + size_t(b) * sample,
                                   levels.data() + b, int(widened), n);
        std::memcpy(out.data() + size_t(y) * size_t(w) * size_t(n), levels.data() + size_t(c) * size_t(n),
                    size_t(w) * size_t(n));
    }
    for (CHalftoneDLL* e : engines)
        libHT_Done(e);
    return out;
}

// Equal bytes, or where the first difference lies.
::testing::AssertionResult SameLevels(const std::vector<uint8_t>& got, const std::vector<uint8_t>& expected,
                                      int w, int bands)
{
    // Checked first because the three-iterator std::mismatch reads as many elements from the
    // second range as the first one has.
    if (got.size() != expected.size())
        return ::testing::AssertionFailure() << got.size() << " bytes, expected " << expected.size();
    const auto at = std::mismatch(got.begin(), got.end(), expected.begin());
    if (at.first == got.end())
        return ::testing::AssertionSuccess();
    // Turns a byte index into a position. With w = 300 and 4 bands, byte 1207 belongs to pixel
    // 301, which is (1, 1), band 3.
    const size_t i = size_t(at.first - got.begin()), p = i / size_t(bands);
    return ::testing::AssertionFailure()
           << "pixel " << p % size_t(w) << "," << p / size_t(w) << " band " << i % size_t(bands) << ": level "
           << int(*at.first) << ", expected " << int(*at.second);
}

// The pixels of an image written to a file (libvips' disc sink) through a
// cache of small tiles, which the sink's worker threads fill in any order.
std::vector<uint8_t> WrittenInSmallTiles(VipsImage* image, const std::string& path)
{
    VipsImage* tiled = nullptr;
    // For the 300 x 700 image that is 10 x 44 = 440 tiles, far below the limit, so no tile is
    // dropped and computed again.
    EXPECT_EQ(vips_tilecache(image, &tiled, "tile_width", 32, "tile_height", 16, "max_tiles", 100000,
                             "threaded", TRUE, nullptr),
              0)
        << TakeVipsError();
    if (!tiled)
        return {};
    // The tile cache has computed nothing so far; the write asks for the pixels and so drives the
    // screening.
    EXPECT_EQ(vips_image_write_to_file(tiled, path.c_str(), nullptr), 0) << TakeVipsError();
    g_object_unref(tiled);
    VipsImage* back = vips_image_new_from_file(path.c_str(), nullptr);
    EXPECT_NE(back, nullptr) << TakeVipsError();
    if (!back)
        return {};
    size_t size = 0;
    void* data = vips_image_write_to_memory(back, &size);
    // The pixels are already in a buffer of their own, so the image can go before they are copied.
    g_object_unref(back);
    std::vector<uint8_t> bytes;
    if (data)
        bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    else
        ADD_FAILURE() << TakeVipsError();
    g_free(data);
    return bytes;
}

// One or two error-diffusion bands among clustered-dot and matrix bands, or
// only error-diffusion bands, over an image taller than the lines the
// operation keeps: the pixels of the line-order screening of every band,
// whether the image is read on one thread or eight, or written to a file in
// small tiles in any order.
TEST(HalftoneOperation, MixedBandsGiveTheLineOrderPixels)
{
    const int w = 300, h = 700;
    struct Case {
        bool wide;
        std::vector<htCfgCh> bands;
    };
    // Together the cases cover both depths, one or two error-diffusion bands beside other screens,
    // and error diffusion alone with different level counts.
    const std::vector<Case> cases = {{false, {amBand(15), fmBand(1, 3), fmBand(0), fmBand(3, 3)}},
                                     {true, {fmBand(1), amBand(75, 50, 3), fmBand(1, 2), fmBand(5, 4)}},
                                     {false, {fmBand(1, 3), fmBand(1)}}};
    qeltest::TempDir dir;
    int written = 0; // a new file each time: libvips keeps files it has loaded open
    const int saved = vips_concurrency_get();
    for (const Case& c : cases) {
        const int n = int(c.bands.size());
        SCOPED_TRACE(testing::Message() << n << " bands, " << (c.wide ? "16" : "8") << " bits");
        VipsImage* in = source(w, h, n, c.wide);
        // Worked out once per case by engines outside the operation, so the thread count set below
        // has no bearing on it.
        const std::vector<uint8_t> expected = lineOrder(in, c.bands);
        for (int threads : {1, 8}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            vips_concurrency_set(threads);
            const Result r = halftone(in, c.bands);
            ASSERT_EQ(r.status, 0) << r.error;
            EXPECT_TRUE(SameLevels(r.bytes, expected, w, n));

            // The case is const while the operation takes pointers to non-const settings, so a
            // copy is passed that outlives the write below.
            std::vector<htCfgCh> bands = c.bands;
            std::vector<htCfgCh*> pointers;
            for (htCfgCh& b : bands)
                pointers.push_back(&b);
            VipsImage* out = vips_image_new();
            ASSERT_EQ(qel_halftone_m(in, out, pointers.data(), 1), 0) << TakeVipsError();
            const std::string path = dir / ("halftone" + std::to_string(++written) + ".v");
            EXPECT_TRUE(SameLevels(WrittenInSmallTiles(out, path), expected, w, n));
            g_object_unref(out);
        }
        g_object_unref(in);
    }
    vips_concurrency_set(saved);
}

} // namespace
