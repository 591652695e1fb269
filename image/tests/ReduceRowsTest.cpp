// The engine's reduction of 8-bit and 16-bit images against libvips' resize
// (with its vector programs on), as the placements resize, and against
// libvips' vertical then horizontal reductions: byte for byte, over sizes,
// factors in each direction, kernels, band counts, contents that drive the
// sums to both ends, random-access and sequential inputs (TIFF of libvips',
// PNG of ImageMagick's) and requests of any shape.
#include "ImageTestSupport.h"
#include "NException.h"
#include "PeerProgram.h"
#include "QelOperations.h"
#include "TempDir.h"

#include <vips/vector.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace imagetest;

enum class Content { Random, RowStripes, Checkerboard, Ramp, ColumnStripes };

// The samples' bytes in the machine's order: 8-bit or 16-bit unsigned.
std::vector<uint8_t> samplesOf(int width, int height, int bands, Content content, unsigned seed,
                               VipsBandFormat format = VIPS_FORMAT_UCHAR)
{
    const bool wide = format == VIPS_FORMAT_USHORT;
    const unsigned most = wide ? 65535 : 255;
    const size_t count = size_t(width) * size_t(height) * size_t(bands);
    std::vector<uint8_t> samples(count * (wide ? 2 : 1));
    std::mt19937 random(seed);
    size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bands; ++b) {
                unsigned sample = 0;
                switch (content) {
                case Content::Random:
                    sample = random() & most;
                    break;
                case Content::RowStripes:
                    // Single rows and pairs alternating between the ends,
                    // the odd bands the other way round.
                    sample = ((y / (1 + x % 2)) + b) % 2 ? most : 0;
                    break;
                case Content::Checkerboard:
                    sample = (x + y + b) % 2 ? most : 0;
                    break;
                case Content::Ramp:
                    sample = wide ? unsigned(y * 9973 + x * 2411 + b * 13001) & most
                                  : unsigned(y * 37 + x * 11 + b * 53) & most;
                    break;
                case Content::ColumnStripes:
                    // Single columns and pairs alternating between the ends.
                    sample = ((x / (1 + y % 2)) + b) % 2 ? most : 0;
                    break;
                }
                if (wide) {
                    const auto wideSample = uint16_t(sample);
                    std::memcpy(samples.data() + 2 * i, &wideSample, 2);
                } else {
                    samples[i] = uint8_t(sample);
                }
                ++i;
            }
    return samples;
}

VipsBandFormat formatOf(const std::vector<uint8_t>& samples, int width, int height, int bands)
{
    return samples.size() == size_t(width) * size_t(height) * size_t(bands) ? VIPS_FORMAT_UCHAR
                                                                            : VIPS_FORMAT_USHORT;
}

int freeBuffer(void* buffer, void*)
{
    g_free(buffer);
    return 0;
}

// An image of the samples: in memory (random access) or read back from an
// uncompressed TIFF in memory through libvips' sequential reader.
VipsImage* imageOf(const std::vector<uint8_t>& samples, int width, int height, int bands, bool sequential)
{
    VipsImage* memory = vips_image_new_from_memory_copy(samples.data(), samples.size(), width, height, bands,
                                                        formatOf(samples, width, height, bands));
    if (!memory || !sequential)
        return memory;
    void* buffer = nullptr;
    size_t length = 0;
    const int saved = vips_tiffsave_buffer(memory, &buffer, &length, nullptr);
    g_object_unref(memory);
    if (saved)
        return nullptr;
    VipsImage* read =
        vips_image_new_from_buffer(buffer, length, "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!read) {
        g_free(buffer);
        return nullptr;
    }
    // The reader reads the buffer in place: the image holds it.
    vips_image_set_blob(read, "qel-test-tiff", freeBuffer, buffer, length);
    return read;
}

struct Sizes {
    int width;
    int height;
    double h;
    double v;
};

// Sizes odd, prime and exact multiples; factors from just under 1 to
// a thousand, the horizontal one the same, none or another.
const Sizes kSizes[] = {
    {1, 1, 1.0, 0.5},
    {1, 2, 1.0, 0.5},
    {3, 3, 0.5, 0.4},
    {5, 7, 1.0, 0.999},
    {7, 97, 0.999, 0.999},
    {4, 64, 0.5, 0.5},
    {6, 64, 1.0, 0.25},
    {5, 97, 0.75, 0.75},
    {9, 128, 1.0, 1 / 3.0},
    {11, 211, 0.3, 0.3},
    {3, 211, 1.0, 0.1},
    {8, 256, 0.5, 1 / 64.0},
    {7, 360, 0.05, 0.0167},
    {2, 360, 1.0, 1 / 300.0},
    {3, 601, 1.0, 1 / 300.0},
    {13, 200, 0.62, 0.61},
    {4, 333, 1.0, 0.37},
    {31, 480, 0.0225, 0.0222},
    {3000, 5, 1 / 300.0, 0.3},
    {7, 2400, 0.999, 1 / 300.0},
    {3, 2001, 1.0, 1 / 1000.0},
    {480, 360, 1 / 480.0, 1 / 360.0},
    {1201, 97, 0.0101, 0.37},
    {333, 5, 0.61, 0.2},
    {2000, 40, 0.3545, 0.3545},
};

const VipsKernel kKernels[] = {VIPS_KERNEL_LINEAR, VIPS_KERNEL_CUBIC, VIPS_KERNEL_LANCZOS3};

std::string nameOf(VipsKernel kernel)
{
    return vips_enum_nick(VIPS_TYPE_KERNEL, kernel);
}

struct Input {
    std::vector<uint8_t> samples;
    int width;
    int height;
    int bands;
    bool sequential;
    VipsImage* make() const { return imageOf(samples, width, height, bands, sequential); }
};

// The placement's resize step and libvips' resize as the engine called it
// before, each on its own reading of the input: the same bytes and size.
void expectSameAsResize(const Input& input, double h, double v, VipsKernel kernel, const std::string& what)
{
    VipsImage* source = input.make();
    ASSERT_NE(source, nullptr) << what << TakeVipsError();
    VipsImage* reference = nullptr;
    ASSERT_EQ(vips_resize(source, &reference, h, "vscale", v, "kernel", kernel, "centre", TRUE, nullptr), 0)
        << what << TakeVipsError();
    g_object_unref(source);
    const std::vector<uint8_t> expected = PixelsOf(reference);
    ASSERT_FALSE(expected.empty()) << what << TakeVipsError();
    QelVImage engine;
    VipsImage* ours = engine.processQelAffineResizeInnerSteps(input.make(), h, v, kernel);
    ASSERT_NE(ours, nullptr) << what;
    EXPECT_EQ(ours->Xsize, reference->Xsize) << what;
    EXPECT_EQ(ours->Ysize, reference->Ysize) << what;
    EXPECT_EQ(ours->Bands, reference->Bands) << what;
    EXPECT_EQ(ours->BandFmt, reference->BandFmt) << what;
    const std::vector<uint8_t> got = PixelsOf(ours);
    ASSERT_EQ(got.size(), expected.size()) << what << TakeVipsError();
    size_t first = 0;
    while (first < got.size() && got[first] == expected[first])
        ++first;
    EXPECT_EQ(first, got.size()) << what << ": first difference at byte " << first << " ("
                                 << (first < got.size() ? int(got[first]) : -1) << " against "
                                 << (first < got.size() ? int(expected[first]) : -1) << ")";
    g_object_unref(ours);
    g_object_unref(reference);
}

void expectPlacementsResizeToLibvipsBytes(VipsBandFormat format)
{
    unsigned seed = 1;
    size_t engines = 0;
    for (const Sizes& size : kSizes)
        for (const VipsKernel kernel : kKernels)
            for (const int bands : {1, 3, 4, 5})
                for (const Content content : {Content::Random, Content::RowStripes, Content::Checkerboard})
                    for (const bool sequential : {false, true}) {
                        if (sequential && content != Content::Random)
                            continue;
                        const Input input{samplesOf(size.width, size.height, bands, content, seed++, format),
                                          size.width, size.height, bands, sequential};
                        const std::string what =
                            std::to_string(size.width) + " x " + std::to_string(size.height) + " x " +
                            std::to_string(bands) + " by " + std::to_string(size.h) + ", " +
                            std::to_string(size.v) + " " + nameOf(kernel) + " content " +
                            std::to_string(int(content)) + (sequential ? " sequential" : " random access");
                        VipsImage* in = input.make();
                        ASSERT_NE(in, nullptr) << TakeVipsError();
                        const double vscale = std::max(size.v, 1.0 / size.height);
                        engines += vscale < 1 && qel_reducev_exact(in, 1 / vscale, kernel, 2.0);
                        g_object_unref(in);
                        expectSameAsResize(input, size.h, size.v, kernel, what);
                        if (::testing::Test::HasFatalFailure())
                            return;
                    }
    // Every case but the one-row image takes the engine's reduction.
    EXPECT_EQ(engines, (std::size(kSizes) - 1) * std::size(kKernels) * 4 * 4);
}

TEST(ReduceRows, PlacementsResizeToLibvipsBytes)
{
    ASSERT_TRUE(vips_vector_isenabled()) << "the placements run with libvips' vector programs on";
    expectPlacementsResizeToLibvipsBytes(VIPS_FORMAT_UCHAR);
}

// 16-bit samples take libvips' plain C sums in both directions, with
// sums reaching past 65535 and below 0 before the clamp.
TEST(ReduceRows, SixteenBitPlacementsResizeToLibvipsBytes)
{
    expectPlacementsResizeToLibvipsBytes(VIPS_FORMAT_USHORT);
}

// The reduction alone against libvips' vertical reduction over a smooth
// ramp, where every phase of the coefficients is used.
TEST(ReduceRows, VerticalReductionAloneMatchesLibvips)
{
    for (const VipsBandFormat format : {VIPS_FORMAT_UCHAR, VIPS_FORMAT_USHORT})
        for (const VipsKernel kernel : {VIPS_KERNEL_LINEAR, VIPS_KERNEL_CUBIC, VIPS_KERNEL_MITCHELL,
                                        VIPS_KERNEL_LANCZOS2, VIPS_KERNEL_LANCZOS3})
            for (const double factor : {1.0, 1.01, 1.5, 2.0, 2.7, 3.999, 4.0, 7.3, 30.0, 131.0})
                for (const double gap : {0.0, 2.0}) {
                    const bool wide = format == VIPS_FORMAT_USHORT;
                    const std::string what = nameOf(kernel) + " by " + std::to_string(factor) + " gap " +
                                             std::to_string(gap) + (wide ? " 16-bit" : " 8-bit");
                    const auto samples = samplesOf(17, 263, 3, Content::Ramp, 7, format);
                    VipsImage* in = imageOf(samples, 17, 263, 3, false);
                    ASSERT_NE(in, nullptr);
                    // Without a gap the large factors need more points than
                    // libvips' vector programs for 8 bits take; its plain C
                    // sums for 16 bits take them all.
                    const int exact = qel_reducev_exact(in, factor, kernel, gap);
                    EXPECT_EQ(exact, wide || gap > 0 || factor < 8) << what;
                    if (!exact) {
                        g_object_unref(in);
                        continue;
                    }
                    VipsImage* reference = nullptr;
                    ASSERT_EQ(vips_reducev(in, &reference, factor, "kernel", kernel, "gap", gap, nullptr), 0)
                        << what << TakeVipsError();
                    VipsImage* ours = vips_image_new();
                    ASSERT_EQ(qel_reducev(in, ours, factor, kernel, gap), 0) << what << TakeVipsError();
                    EXPECT_EQ(ours->Ysize, reference->Ysize) << what;
                    EXPECT_EQ(PixelsOf(ours), PixelsOf(reference)) << what;
                    g_object_unref(ours);
                    g_object_unref(reference);
                    g_object_unref(in);
                }
}

// Where the engine would not give libvips' bytes it says so, and its
// operation refuses what it does not reduce with a message.
TEST(ReduceRows, OtherImagesAndFactorsAreLeftToLibvips)
{
    const auto samples = samplesOf(8, 40, 1, Content::Random, 3);
    VipsImage* in = imageOf(samples, 8, 40, 1, false);
    ASSERT_NE(in, nullptr);
    const struct {
        double factor;
        VipsKernel kernel;
        double gap;
        int exact;
    } cases[] = {
        {2.0, VIPS_KERNEL_NEAREST, 2.0, 0},
        {0.5, VIPS_KERNEL_LANCZOS3, 2.0, 0},
        {2.0, VIPS_KERNEL_LANCZOS3, 0.5, 0},
        {80.0, VIPS_KERNEL_LANCZOS3, 2.0, 1},
        // Without the gap the kernel would have more points than the vector
        // programs take.
        {8.2, VIPS_KERNEL_LANCZOS3, 0.0, 0},
        {8.1, VIPS_KERNEL_LANCZOS3, 0.0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qel_reducev_exact(in, c.factor, c.kernel, c.gap), c.exact)
            << "factor " << c.factor << ", kernel " << c.kernel << ", gap " << c.gap;
    VipsImage* wide = nullptr;
    ASSERT_EQ(vips_cast(in, &wide, VIPS_FORMAT_USHORT, nullptr), 0);
    EXPECT_EQ(qel_reducev_exact(wide, 2.0, VIPS_KERNEL_LANCZOS3, 2.0), 1);
    // 16 bits take libvips' plain C sums, with no such limit.
    EXPECT_EQ(qel_reducev_exact(wide, 8.2, VIPS_KERNEL_LANCZOS3, 0.0), 1);
    VipsImage* signedWide = nullptr;
    ASSERT_EQ(vips_cast(in, &signedWide, VIPS_FORMAT_SHORT, nullptr), 0);
    EXPECT_EQ(qel_reducev_exact(signedWide, 2.0, VIPS_KERNEL_LANCZOS3, 2.0), 0);
    VipsImage* out = vips_image_new();
    EXPECT_EQ(qel_reducev(signedWide, out, 2.0, VIPS_KERNEL_LANCZOS3, 2.0), -1);
    EXPECT_NE(TakeVipsError().find("qel_reducev: uncoded 8-bit or 16-bit unsigned input only"),
              std::string::npos);
    g_object_unref(out);
    out = vips_image_new();
    EXPECT_EQ(qel_reducev(in, out, 8.2, VIPS_KERNEL_LANCZOS3, 0.0), -1);
    EXPECT_NE(TakeVipsError().find("qel_reducev: reduce factor too large"), std::string::npos);
    g_object_unref(out);
    g_object_unref(signedWide);
    g_object_unref(wide);

    g_object_unref(in);
}

// Reductions of distinct images at one vertical factor, made and computed on
// several threads at once (their coefficients shared), each give libvips'
// bytes; across, half the threads share that factor, the others each have
// one of their own.
TEST(ReduceRows, ReductionsOnSeveralThreadsShareTheirCoefficients)
{
    constexpr int kThreads = 4;
    constexpr double kScale = 1 / 60.0;
    std::vector<std::vector<uint8_t>> got(kThreads), expected(kThreads);
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &got, &expected, &errors] {
            const auto i = size_t(t);
            const double across = t % 2 ? kScale : 1.0 / (20 + 13 * t);
            for (int round = 0; round < 5 && got[i] == expected[i]; ++round) {
                const Input input{samplesOf(48, 360, 3, Content::Random, unsigned(100 + t * 10 + round)), 48,
                                  360, 3, round % 2 == 1};
                {
                    // libvips' own resize, the reference, one thread at a
                    // time: freeing its vector programs while another
                    // thread's resize made or freed its own crashed inside
                    // liborc now and then. Ours run at once below.
                    static std::mutex references;
                    std::lock_guard<std::mutex> oneAtATime(references);
                    VipsImage* source = input.make();
                    VipsImage* reference = nullptr;
                    if (!source || vips_resize(source, &reference, across, "vscale", kScale, "kernel",
                                               VIPS_KERNEL_LANCZOS3, "centre", TRUE, nullptr)) {
                        errors[i] = "libvips' resize failed";
                        if (source)
                            g_object_unref(source);
                        return;
                    }
                    g_object_unref(source);
                    expected[i] = PixelsOf(reference);
                    g_object_unref(reference);
                }
                try {
                    QelVImage engine;
                    VipsImage* ours = engine.processQelAffineResizeInnerSteps(input.make(), across, kScale,
                                                                              VIPS_KERNEL_LANCZOS3);
                    got[i] = PixelsOf(ours);
                    g_object_unref(ours);
                } catch (const QelRuntimeException& e) {
                    errors[i] = e.displayText();
                    return;
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(errors[size_t(t)], "") << t;
        EXPECT_FALSE(expected[size_t(t)].empty()) << t;
        EXPECT_EQ(got[size_t(t)], expected[size_t(t)]) << t;
    }
}

// libvips' vertical reduction, then its horizontal one, by shrink factors
// (1: that direction left as it is), the gap the placements use.
VipsImage* twoPasses(VipsImage* in, double hshrink, double vshrink, VipsKernel kernel)
{
    g_object_ref(in);
    VipsImage* rows = in;
    if (vshrink > 1.0) {
        const int failed = vips_reducev(in, &rows, vshrink, "kernel", kernel, "gap", 2.0, nullptr);
        g_object_unref(in);
        if (failed)
            return nullptr;
    }
    if (!(hshrink > 1.0))
        return rows;
    VipsImage* out = nullptr;
    const int failed = vips_reduceh(rows, &out, hshrink, "kernel", kernel, "gap", 2.0, nullptr);
    g_object_unref(rows);
    return failed ? nullptr : out;
}

VipsImage* ourReduction(VipsImage* in, double hshrink, double vshrink, VipsKernel kernel)
{
    VipsImage* out = vips_image_new();
    if (qel_reduce(in, out, hshrink, vshrink, kernel, 2.0)) {
        g_object_unref(out);
        return nullptr;
    }
    return out;
}

// The first byte two sample runs differ at, or their size.
size_t firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t first = 0;
    while (first < a.size() && first < b.size() && a[first] == b[first])
        ++first;
    return first;
}

enum class Source { Memory, LibvipsTiff, ImageMagickPng };

// The samples as a PNG of ImageMagick's (grey, RGB or RGBA, 8 or 16 bits),
// read from the top by libvips' sequential reader.
VipsImage* pngOf(const qeltest::TempDir& dir, const std::vector<uint8_t>& samples, int width, int height,
                 int bands)
{
    const VipsBandFormat format = formatOf(samples, width, height, bands);
    const std::string depth = format == VIPS_FORMAT_USHORT ? "16" : "8";
    const uint16_t one = 1;
    uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    const char* endian = first ? "LSB" : "MSB";
    static int made = 0;
    const std::string name = "source" + std::to_string(made++);
    const std::string raw = dir.write(name + ".raw", std::string(samples.begin(), samples.end()));
    const char* layout = bands == 1 ? "gray" : bands == 3 ? "rgb" : "rgba";
    const char* type = bands == 1 ? "0" : bands == 3 ? "2" : "6";
    const std::string png = dir / (name + ".png");
    const qeltest::ProgramRun run = qeltest::RunProgram(
        {qeltest::FindProgram("convert"), "-size", std::to_string(width) + "x" + std::to_string(height),
         "-depth", depth, "-endian", endian, std::string(layout) + ":" + raw, "-define",
         "png:bit-depth=" + depth, "-define", std::string("png:color-type=") + type, png});
    if (!run.ok()) {
        ADD_FAILURE() << "convert: " << run.err;
        return nullptr;
    }
    VipsImage* read = vips_image_new_from_file(png.c_str(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (read && (read->Bands != bands || read->BandFmt != format || read->Xsize != width)) {
        ADD_FAILURE() << "ImageMagick's PNG has " << read->Bands << " bands of format " << read->BandFmt;
        g_object_unref(read);
        return nullptr;
    }
    return read;
}

struct Scales {
    int width;
    int height;
    double h;
    double v;
};

// Each direction on its own and both: 1 x 1, one column and one row out,
// factors from just under 1 to 800, with and without a box average (one
// of 400 rows, more than 8-bit sums of 16 bits hold, beside columns of 255).
const Scales kScales[] = {
    {1, 2, 1.0, 0.5},
    {2, 1, 0.5, 1.0},
    {480, 360, 1 / 480.0, 1 / 360.0},
    {5, 333, 1 / 5.0, 0.61},
    {333, 5, 0.61, 1 / 5.0},
    {2400, 7, 1 / 300.0, 0.999},
    {9, 1800, 0.999, 1 / 300.0},
    {5, 1601, 1 / 5.0, 1 / 800.0},
    {211, 13, 0.13, 1.0},
    {13, 211, 1.0, 0.13},
    {97, 301, 0.37, 0.0101},
    {301, 97, 0.0101, 0.37},
    {64, 64, 0.25, 0.5},
    {63, 65, 0.999, 0.999},
    {709, 31, 0.354, 0.9},
    {1001, 3, 0.021, 0.34},
};

void expectBothDirectionsGiveLibvipsBytes(VipsBandFormat format)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("convert").empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    unsigned seed = 500;
    for (const Scales& size : kScales)
        for (const VipsKernel kernel : {VIPS_KERNEL_LINEAR, VIPS_KERNEL_CUBIC, VIPS_KERNEL_MITCHELL,
                                        VIPS_KERNEL_LANCZOS2, VIPS_KERNEL_LANCZOS3})
            for (const int bands : {1, 3, 4, 5})
                for (const Content content :
                     {Content::Random, Content::RowStripes, Content::ColumnStripes, Content::Checkerboard})
                    for (const Source source :
                         {Source::Memory, Source::LibvipsTiff, Source::ImageMagickPng}) {
                        const bool lanczos3 = kernel == VIPS_KERNEL_LANCZOS3;
                        // Sequential readers with random samples; the other
                        // kernels on random samples in memory.
                        if ((source != Source::Memory && content != Content::Random) ||
                            (!lanczos3 && (content != Content::Random || source != Source::Memory)) ||
                            (source == Source::ImageMagickPng && bands == 5))
                            continue;
                        const auto samples =
                            samplesOf(size.width, size.height, bands, content, seed++, format);
                        VipsImage* in = source == Source::ImageMagickPng
                                            ? pngOf(dir, samples, size.width, size.height, bands)
                                            : imageOf(samples, size.width, size.height, bands,
                                                      source == Source::LibvipsTiff);
                        ASSERT_NE(in, nullptr) << TakeVipsError();
                        const double hshrink = 1 / std::max(size.h, 1.0 / size.width);
                        const double vshrink = 1 / std::max(size.v, 1.0 / size.height);
                        const std::string what =
                            std::to_string(size.width) + " x " + std::to_string(size.height) + " x " +
                            std::to_string(bands) + " by " + std::to_string(hshrink) + ", " +
                            std::to_string(vshrink) + " " + nameOf(kernel) + " content " +
                            std::to_string(int(content)) + " source " + std::to_string(int(source)) +
                            " format " + std::to_string(int(format));
                        ASSERT_EQ(in->BandFmt, format) << what;
                        EXPECT_EQ(qel_reduce_exact(in, hshrink, vshrink, kernel, 2.0), 1) << what;
                        VipsImage* reference = twoPasses(in, hshrink, vshrink, kernel);
                        ASSERT_NE(reference, nullptr) << what << TakeVipsError();
                        const std::vector<uint8_t> expected = PixelsOf(reference);
                        g_object_unref(in);
                        // A sequential source is read again from the top.
                        in = source == Source::ImageMagickPng
                                 ? pngOf(dir, samples, size.width, size.height, bands)
                                 : imageOf(samples, size.width, size.height, bands,
                                           source == Source::LibvipsTiff);
                        ASSERT_NE(in, nullptr) << TakeVipsError();
                        VipsImage* ours = ourReduction(in, hshrink, vshrink, kernel);
                        g_object_unref(in);
                        ASSERT_NE(ours, nullptr) << what << TakeVipsError();
                        EXPECT_EQ(ours->Xsize, reference->Xsize) << what;
                        EXPECT_EQ(ours->Ysize, reference->Ysize) << what;
                        const std::vector<uint8_t> got = PixelsOf(ours);
                        ASSERT_FALSE(expected.empty()) << what << TakeVipsError();
                        ASSERT_EQ(got.size(), expected.size()) << what << TakeVipsError();
                        const size_t first = firstDifference(got, expected);
                        EXPECT_EQ(first, got.size())
                            << what << ": first difference at byte " << first << " ("
                            << (first < got.size() ? int(got[first]) : -1) << " against "
                            << (first < got.size() ? int(expected[first]) : -1) << ")";
                        g_object_unref(ours);
                        g_object_unref(reference);
                        if (::testing::Test::HasFatalFailure() || first != got.size())
                            return;
                    }
}

TEST(ReduceRows, BothDirectionsGiveLibvipsVerticalThenHorizontalBytes)
{
    ASSERT_TRUE(vips_vector_isenabled());
    expectBothDirectionsGiveLibvipsBytes(VIPS_FORMAT_UCHAR);
}

TEST(ReduceRows, SixteenBitBothDirectionsGiveLibvipsVerticalThenHorizontalBytes)
{
    expectBothDirectionsGiveLibvipsBytes(VIPS_FORMAT_USHORT);
}

// 16-bit boxes sum in 32 bits as libvips' do: the largest box whose sums of
// 65535 still fit is reduced here with libvips' bytes, one more row a box
// is left to libvips (whose sums would wrap). 8-bit boxes of that size fit.
TEST(ReduceRows, SixteenBitBoxesStopWhereTheirSumsWouldWrap)
{
    for (const int height : {65536, 65538}) {
        const std::vector<uint8_t> full(size_t(height) * 2 * 2, 0xff);
        VipsImage* in = imageOf(full, 2, height, 1, false);
        ASSERT_NE(in, nullptr);
        // Both columns reduced to one pixel: a box of height / 2 rows and a
        // residual kernel of 2.
        const int exact = qel_reduce_exact(in, 1.0, double(height), VIPS_KERNEL_LANCZOS3, 2.0);
        const auto narrow = samplesOf(2, height, 1, Content::Checkerboard, 1);
        VipsImage* narrowIn = imageOf(narrow, 2, height, 1, false);
        EXPECT_EQ(qel_reduce_exact(narrowIn, 1.0, double(height), VIPS_KERNEL_LANCZOS3, 2.0), 1);
        g_object_unref(narrowIn);
        if (height == 65538) {
            EXPECT_EQ(exact, 0);
            VipsImage* out = vips_image_new();
            EXPECT_EQ(qel_reduce(in, out, 1.0, double(height), VIPS_KERNEL_LANCZOS3, 2.0), -1);
            EXPECT_NE(TakeVipsError().find("qel_reduce: reduce factor too large"), std::string::npos);
            g_object_unref(out);
            g_object_unref(in);
            continue;
        }
        EXPECT_EQ(exact, 1);
        VipsImage* reference = twoPasses(in, 1.0, double(height), VIPS_KERNEL_LANCZOS3);
        ASSERT_NE(reference, nullptr) << TakeVipsError();
        VipsImage* ours = ourReduction(in, 1.0, double(height), VIPS_KERNEL_LANCZOS3);
        ASSERT_NE(ours, nullptr) << TakeVipsError();
        const std::vector<uint8_t> expected = PixelsOf(reference);
        EXPECT_EQ(expected, std::vector<uint8_t>(4, 0xff));
        EXPECT_EQ(PixelsOf(ours), expected);
        g_object_unref(ours);
        g_object_unref(reference);
        g_object_unref(in);
    }
}

// The samples as a random-access image computed into buffers of exactly the
// areas asked (the inverse of an image of the inverse samples), so that a
// reduction reading outside what it asked for reads no sample of it.
VipsImage* computedOf(std::vector<uint8_t> samples, int width, int height, int bands)
{
    // Each byte inverted: 8-bit samples and 16-bit ones alike inverted.
    for (uint8_t& sample : samples)
        sample = uint8_t(~sample);
    VipsImage* inverse = imageOf(samples, width, height, bands, false);
    if (!inverse)
        return nullptr;
    VipsImage* out = nullptr;
    const int failed = vips_invert(inverse, &out, nullptr);
    g_object_unref(inverse);
    return failed ? nullptr : out;
}

// Any area asked of the reduction, alone, gives the bytes of the whole
// reduction there: areas away from the origin, one pixel, areas taller than
// a strip and crossing the image's end.
TEST(ReduceRows, AreasOfAnyShapeGiveTheWholeReductionsBytes)
{
    const Scales cases[] = {{480, 360, 1 / 48.0, 1 / 36.0},
                            {300, 900, 0.354, 0.354},
                            {900, 2000, 0.11, 0.04},
                            {53, 700, 0.75, 0.1}};
    for (const Scales& size : cases)
        for (const int bands : {1, 4})
            for (const bool computed : {false, true})
                for (const VipsBandFormat format : {VIPS_FORMAT_UCHAR, VIPS_FORMAT_USHORT}) {
                    const auto samples =
                        samplesOf(size.width, size.height, bands, Content::Random, 77, format);
                    const int sampleBytes = format == VIPS_FORMAT_USHORT ? 2 : 1;
                    VipsImage* in = computed ? computedOf(samples, size.width, size.height, bands)
                                             : imageOf(samples, size.width, size.height, bands, false);
                    ASSERT_NE(in, nullptr);
                    const double hshrink = 1 / size.h, vshrink = 1 / size.v;
                    VipsImage* reference = twoPasses(in, hshrink, vshrink, VIPS_KERNEL_LANCZOS3);
                    ASSERT_NE(reference, nullptr) << TakeVipsError();
                    const std::vector<uint8_t> whole = PixelsOf(reference);
                    const int width = reference->Xsize, height = reference->Ysize;
                    g_object_unref(reference);
                    VipsImage* ours = ourReduction(in, hshrink, vshrink, VIPS_KERNEL_LANCZOS3);
                    g_object_unref(in);
                    ASSERT_NE(ours, nullptr) << TakeVipsError();
                    ASSERT_EQ(ours->Xsize, width);
                    ASSERT_EQ(ours->Ysize, height);
                    const VipsRect areas[] = {{0, 0, 1, 1},
                                              {width - 1, height - 1, 1, 1},
                                              {width / 3, height / 2, 1, 1},
                                              {1, 3, width - 1, 17},
                                              {width / 2, height - 5, width, 40},
                                              {0, height - 16, width, 16},
                                              {width / 4, 1, width / 2 + 1, height},
                                              {std::min(3, width - 1), std::min(15, height - 1), 5, 33},
                                              {0, 0, width, height}};
                    for (const VipsRect& area : areas) {
                        const std::string what =
                            std::to_string(size.width) + " x " + std::to_string(size.height) + " x " +
                            std::to_string(bands) + (computed ? " computed" : " memory") + " format " +
                            std::to_string(int(format)) + " area " + std::to_string(area.left) + ", " +
                            std::to_string(area.top) + " " + std::to_string(area.width) + " x " +
                            std::to_string(area.height);
                        VipsRegion* region = vips_region_new(ours);
                        ASSERT_EQ(vips_region_prepare(region, &area), 0) << what << TakeVipsError();
                        const VipsRect& valid = region->valid;
                        EXPECT_GT(valid.width, 0) << what;
                        for (int y = valid.top; y < VIPS_RECT_BOTTOM(&valid); ++y) {
                            const auto* row =
                                reinterpret_cast<const uint8_t*>(VIPS_REGION_ADDR(region, valid.left, y));
                            const ptrdiff_t pixel = ptrdiff_t(bands) * sampleBytes;
                            const auto from = whole.begin() + (ptrdiff_t(y) * width + valid.left) * pixel;
                            const std::vector<uint8_t> expected(from, from + ptrdiff_t(valid.width) * pixel);
                            const std::vector<uint8_t> got(row, row + ptrdiff_t(valid.width) * pixel);
                            ASSERT_EQ(got, expected) << what << " row " << y;
                        }
                        g_object_unref(region);
                    }
                    g_object_unref(ours);
                }
}

// A random-access input is reduced by the one operation: nothing else is
// built for it, neither into libvips' operation cache nor around it.
TEST(ReduceRows, OneOperationReducesARandomAccessInput)
{
    const auto samples = samplesOf(480, 360, 3, Content::Random, 9);
    VipsImage* in = imageOf(samples, 480, 360, 3, false);
    ASSERT_NE(in, nullptr);
    // A cache of its own size for the count, whatever the program's.
    const int max = vips_cache_get_max();
    vips_cache_set_max(1000);
    DropCachedOperations();
    const int before = vips_cache_get_size();
    VipsImage* ours = ourReduction(in, 480 / 8.0, 360 / 6.0, VIPS_KERNEL_LANCZOS3);
    ASSERT_NE(ours, nullptr) << TakeVipsError();
    EXPECT_EQ(vips_cache_get_size() - before, 1);
    // The engine's resize step builds it alone too.
    DropCachedOperations();
    g_object_ref(in);
    QelVImage engine;
    VipsImage* placed =
        engine.processQelAffineResizeInnerSteps(in, 8 / 480.0, 6 / 360.0, VIPS_KERNEL_LANCZOS3);
    EXPECT_EQ(vips_cache_get_size() - before, 1);
    EXPECT_EQ(PixelsOf(placed), PixelsOf(ours));
    g_object_unref(placed);
    g_object_unref(ours);
    g_object_unref(in);
    vips_cache_set_max(max);
}

// What the reduction does not reduce as libvips would it leaves: an
// enlargement in either direction, the nearest kernel, other formats; the
// operation refuses with a message.
TEST(ReduceRows, TheReductionRefusesWhatItDoesNotReduce)
{
    const auto samples = samplesOf(40, 30, 3, Content::Random, 11);
    VipsImage* in = imageOf(samples, 40, 30, 3, false);
    ASSERT_NE(in, nullptr);
    const struct {
        double across, down;
        VipsKernel kernel;
        double gap;
        int exact;
    } cases[] = {
        {0.5, 2.0, VIPS_KERNEL_LANCZOS3, 2.0, 0}, {2.0, 0.5, VIPS_KERNEL_LANCZOS3, 2.0, 0},
        {2.0, 2.0, VIPS_KERNEL_NEAREST, 2.0, 0},  {2.0, 2.0, VIPS_KERNEL_CUBIC, 0.5, 0},
        {40.0, 30.0, VIPS_KERNEL_CUBIC, 2.0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qel_reduce_exact(in, c.across, c.down, c.kernel, c.gap), c.exact)
            << "factors " << c.across << " x " << c.down << ", kernel " << c.kernel << ", gap " << c.gap;
    for (const VipsBandFormat format : {VIPS_FORMAT_SHORT, VIPS_FORMAT_UINT, VIPS_FORMAT_FLOAT}) {
        VipsImage* other = nullptr;
        ASSERT_EQ(vips_cast(in, &other, format, nullptr), 0);
        EXPECT_EQ(qel_reduce_exact(other, 2.0, 2.0, VIPS_KERNEL_LANCZOS3, 2.0), 0) << format;
        VipsImage* out = vips_image_new();
        EXPECT_EQ(qel_reduce(other, out, 2.0, 2.0, VIPS_KERNEL_LANCZOS3, 2.0), -1) << format;
        EXPECT_NE(TakeVipsError().find("qel_reduce: uncoded 8-bit or 16-bit unsigned input only"),
                  std::string::npos)
            << format;
        g_object_unref(out);
        g_object_unref(other);
    }
    // A horizontal enlargement goes to libvips' resize, with its bytes.
    const Input input{samples, 40, 30, 3, false};
    expectSameAsResize(input, 1.5, 0.5, VIPS_KERNEL_LANCZOS3, "enlarged across");
    g_object_unref(in);
}

// A sequential source that records the rows asked of it.
struct RecordedReads {
    std::mutex mutex;
    std::vector<VipsRect> areas;
    const std::vector<uint8_t>* samples;
    int width;
    // Bytes of a pixel.
    int pixel;
};

int recordedGenerate(VipsRegion* out, void*, void* a, void*, gboolean*)
{
    auto& reads = *static_cast<RecordedReads*>(a);
    const VipsRect& r = out->valid;
    {
        const std::lock_guard<std::mutex> lock(reads.mutex);
        reads.areas.push_back(r);
    }
    for (int y = r.top; y < VIPS_RECT_BOTTOM(&r); ++y)
        std::memcpy(VIPS_REGION_ADDR(out, r.left, y),
                    reads.samples->data() +
                        (size_t(y) * size_t(reads.width) + size_t(r.left)) * size_t(reads.pixel),
                    size_t(r.width) * size_t(reads.pixel));
    return 0;
}

// An image whose pixels are `reads`' samples, generated on request with each
// area asked recorded; null when libvips refuses it.
VipsImage* recordedSource(RecordedReads& reads, int height, int bands, VipsBandFormat format)
{
    VipsImage* source = vips_image_new();
    vips_image_init_fields(source, reads.width, height, bands, format, VIPS_CODING_NONE, VIPS_INTERPRETATION_sRGB,
                           1.0, 1.0);
    if (vips_image_pipelinev(source, VIPS_DEMAND_STYLE_THINSTRIP, nullptr) ||
        vips_image_generate(source, nullptr, recordedGenerate, nullptr, &reads, nullptr)) {
        g_object_unref(source);
        return nullptr;
    }
    return source;
}

// A tall sequential source reduced with a box average and a kernel whose
// strips reach back into the rows before them is read once from the top:
// each request starts where the one before ended, every row asked once, on
// several threads; the bytes are libvips' two passes'.
TEST(ReduceRows, ASequentialSourceIsReadOnceFromTheTop)
{
    constexpr int kWidth = 37, kHeight = 6000, kBands = 3;
    for (const VipsBandFormat format : {VIPS_FORMAT_UCHAR, VIPS_FORMAT_USHORT})
        for (const double v : {1 / 100.0, 1 / 7.0}) {
            const auto samples = samplesOf(kWidth, kHeight, kBands, Content::Random, 21, format);
            RecordedReads reads{{}, {}, &samples, kWidth, kBands * (format == VIPS_FORMAT_USHORT ? 2 : 1)};
            VipsImage* source = recordedSource(reads, kHeight, kBands, format);
            ASSERT_NE(source, nullptr) << TakeVipsError();
            vips_image_set_int(source, VIPS_META_SEQUENTIAL, 1);
            VipsImage* ours = ourReduction(source, 1 / 0.3, 1 / v, VIPS_KERNEL_LANCZOS3);
            ASSERT_NE(ours, nullptr) << TakeVipsError();
            const std::vector<uint8_t> got = PixelsOf(ours);
            g_object_unref(ours);
            g_object_unref(source);
            int next = 0;
            for (const VipsRect& area : reads.areas) {
                EXPECT_EQ(area.top, next) << "by " << v << " format " << format;
                next = VIPS_RECT_BOTTOM(&area);
            }
            EXPECT_EQ(next, kHeight) << "by " << v << " format " << format;
            VipsImage* memory = imageOf(samples, kWidth, kHeight, kBands, false);
            VipsImage* reference = twoPasses(memory, 1 / 0.3, 1 / v, VIPS_KERNEL_LANCZOS3);
            g_object_unref(memory);
            ASSERT_NE(reference, nullptr) << TakeVipsError();
            EXPECT_EQ(got, PixelsOf(reference)) << "by " << v << " format " << format;
            g_object_unref(reference);
        }
}

// A random-access source reduced with a tall box is asked for its bands out
// of order, the one below first, as workers finish them: the kernel of the
// band above reaches back into boxed rows the band below made, hundreds of
// input rows, which the reduction keeps rather than asking them again (a
// source's reader may have let them go as read). Each input row is asked
// once; the bytes are libvips' two passes'. Before, every strip and band
// asked again the rows its kernel reached back into.
TEST(ReduceRows, ARandomAccessSourceBoxedTallIsAskedEachRowOnceWhateverTheOrderOfItsBands)
{
    constexpr int kWidth = 37, kHeight = 6000, kBands = 3;
    for (const VipsBandFormat format : {VIPS_FORMAT_UCHAR, VIPS_FORMAT_USHORT}) {
        const auto samples = samplesOf(kWidth, kHeight, kBands, Content::Random, 23, format);
        const int pixel = kBands * (format == VIPS_FORMAT_USHORT ? 2 : 1);
        RecordedReads reads{{}, {}, &samples, kWidth, pixel};
        VipsImage* source = recordedSource(reads, kHeight, kBands, format);
        ASSERT_NE(source, nullptr) << TakeVipsError();
        VipsImage* ours = ourReduction(source, 1 / 0.3, 100, VIPS_KERNEL_LANCZOS3);
        ASSERT_NE(ours, nullptr) << TakeVipsError();
        VipsImage* memory = imageOf(samples, kWidth, kHeight, kBands, false);
        VipsImage* reference = twoPasses(memory, 1 / 0.3, 100, VIPS_KERNEL_LANCZOS3);
        g_object_unref(memory);
        ASSERT_NE(reference, nullptr) << TakeVipsError();
        const std::vector<uint8_t> whole = PixelsOf(reference);
        const int width = reference->Xsize, height = reference->Ysize;
        g_object_unref(reference);
        // The lower half first, then the upper one.
        const int half = height / 2;
        for (const VipsRect band : {VipsRect{0, half, width, height - half}, VipsRect{0, 0, width, half}}) {
            VipsRegion* region = vips_region_new(ours);
            ASSERT_EQ(vips_region_prepare(region, &band), 0) << TakeVipsError();
            for (int y = band.top; y < VIPS_RECT_BOTTOM(&band); ++y) {
                const auto* row = reinterpret_cast<const uint8_t*>(VIPS_REGION_ADDR(region, 0, y));
                const auto from = whole.begin() + ptrdiff_t(y) * width * pixel;
                EXPECT_EQ(std::vector<uint8_t>(row, row + ptrdiff_t(width) * pixel),
                          std::vector<uint8_t>(from, from + ptrdiff_t(width) * pixel))
                    << "format " << format << " row " << y;
            }
            g_object_unref(region);
        }
        g_object_unref(ours);
        g_object_unref(source);
        std::vector<int> asked(kHeight, 0);
        for (const VipsRect& area : reads.areas)
            for (int y = area.top; y < VIPS_RECT_BOTTOM(&area); ++y)
                ++asked[size_t(y)];
        EXPECT_EQ(*std::min_element(asked.begin(), asked.end()), 1) << "format " << format;
        EXPECT_EQ(*std::max_element(asked.begin(), asked.end()), 1) << "format " << format;
    }
}

// A random-access source reduced with a tall box is asked for in two column
// pieces a band, left then right, as a page written in tiles asks for a
// placement: the reduction boxes the input's whole width, so each input row
// is asked once and whole (its reader may let it go as read), and the other
// piece is made from the boxed rows kept; the bytes are libvips' two
// passes'. Before, each piece asked for its own columns of every row, the
// rows were read twice in parts, and a reader that keeps a row until it has
// been read whole kept the whole band waiting for the second piece.
TEST(ReduceRows, ARandomAccessSourceBoxedTallAndAskedInColumnPiecesIsAskedEachRowOnceAndWhole)
{
    constexpr int kWidth = 200, kHeight = 6000, kBands = 3;
    for (const VipsBandFormat format : {VIPS_FORMAT_UCHAR, VIPS_FORMAT_USHORT}) {
        const auto samples = samplesOf(kWidth, kHeight, kBands, Content::Random, 29, format);
        const int pixel = kBands * (format == VIPS_FORMAT_USHORT ? 2 : 1);
        RecordedReads reads{{}, {}, &samples, kWidth, pixel};
        VipsImage* source = recordedSource(reads, kHeight, kBands, format);
        ASSERT_NE(source, nullptr) << TakeVipsError();
        VipsImage* ours = ourReduction(source, 10, 100, VIPS_KERNEL_LANCZOS3);
        ASSERT_NE(ours, nullptr) << TakeVipsError();
        VipsImage* memory = imageOf(samples, kWidth, kHeight, kBands, false);
        VipsImage* reference = twoPasses(memory, 10, 100, VIPS_KERNEL_LANCZOS3);
        g_object_unref(memory);
        ASSERT_NE(reference, nullptr) << TakeVipsError();
        const std::vector<uint8_t> whole = PixelsOf(reference);
        const int width = reference->Xsize, height = reference->Ysize;
        g_object_unref(reference);
        VipsRegion* region = vips_region_new(ours);
        for (int top = 0; top < height; top += 16)
            for (const int left : {0, width / 2}) {
                const VipsRect piece{left, top, left == 0 ? width / 2 : width - width / 2,
                                     std::min(16, height - top)};
                ASSERT_EQ(vips_region_prepare(region, &piece), 0) << TakeVipsError();
                for (int y = piece.top; y < VIPS_RECT_BOTTOM(&piece); ++y) {
                    const auto* row =
                        reinterpret_cast<const uint8_t*>(VIPS_REGION_ADDR(region, piece.left, y));
                    const auto from = whole.begin() + (ptrdiff_t(y) * width + piece.left) * pixel;
                    EXPECT_EQ(std::vector<uint8_t>(row, row + ptrdiff_t(piece.width) * pixel),
                              std::vector<uint8_t>(from, from + ptrdiff_t(piece.width) * pixel))
                        << "format " << format << " row " << y << " from column " << left;
                }
            }
        g_object_unref(region);
        g_object_unref(ours);
        g_object_unref(source);
        std::vector<int> asked(kHeight, 0);
        for (const VipsRect& area : reads.areas) {
            EXPECT_EQ(area.left, 0) << "format " << format;
            EXPECT_EQ(area.width, kWidth) << "format " << format;
            for (int y = area.top; y < VIPS_RECT_BOTTOM(&area); ++y)
                ++asked[size_t(y)];
        }
        EXPECT_EQ(*std::min_element(asked.begin(), asked.end()), 1) << "format " << format;
        EXPECT_EQ(*std::max_element(asked.begin(), asked.end()), 1) << "format " << format;
    }
}

} // namespace
