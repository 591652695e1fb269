// The engine's vertical reduction against libvips' resize with its vector
// programs on, as the placements resize: byte for byte, over sizes, factors,
// kernels, band counts, contents that drive the sums to both ends, and
// random-access and sequential inputs.
#include "ImageTestSupport.h"

#include "NException.h"
#include "QelOperations.h"

#include <vips/vector.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace imagetest;

enum class Content { Random, RowStripes, Checkerboard, Ramp };

std::vector<uint8_t> samplesOf(int width, int height, int bands, Content content, unsigned seed)
{
    std::vector<uint8_t> samples(size_t(width) * size_t(height) * size_t(bands));
    std::mt19937 random(seed);
    size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int b = 0; b < bands; ++b) {
                switch (content) {
                case Content::Random:
                    samples[i] = uint8_t(random() & 0xff);
                    break;
                case Content::RowStripes:
                    // Single rows and pairs alternating between the ends,
                    // the odd bands the other way round.
                    samples[i] = ((y / (1 + x % 2)) + b) % 2 ? 255 : 0;
                    break;
                case Content::Checkerboard:
                    samples[i] = (x + y + b) % 2 ? 255 : 0;
                    break;
                case Content::Ramp:
                    samples[i] = uint8_t((y * 37 + x * 11 + b * 53) & 0xff);
                    break;
                }
                ++i;
            }
    return samples;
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
                                                        VIPS_FORMAT_UCHAR);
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

std::vector<uint8_t> bytesOf(VipsImage* image)
{
    size_t length = 0;
    void* data = vips_image_write_to_memory(image, &length);
    if (!data)
        return {};
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
    g_free(data);
    return bytes;
}

struct Sizes {
    int width;
    int height;
    double h;
    double v;
};

// Sizes odd, prime and exact multiples; factors from just under 1 to
// several hundred, the horizontal one the same, none or another.
const Sizes kSizes[] = {
    {1, 1, 1.0, 0.5},       {1, 2, 1.0, 0.5},          {3, 3, 0.5, 0.4},         {5, 7, 1.0, 0.999},
    {7, 97, 0.999, 0.999},  {4, 64, 0.5, 0.5},         {6, 64, 1.0, 0.25},       {5, 97, 0.75, 0.75},
    {9, 128, 1.0, 1 / 3.0}, {11, 211, 0.3, 0.3},       {3, 211, 1.0, 0.1},       {8, 256, 0.5, 1 / 64.0},
    {7, 360, 0.05, 0.0167}, {2, 360, 1.0, 1 / 300.0},  {3, 601, 1.0, 1 / 300.0}, {13, 200, 0.62, 0.61},
    {4, 333, 1.0, 0.37},    {31, 480, 0.0225, 0.0222},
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
    const std::vector<uint8_t> expected = bytesOf(reference);
    ASSERT_FALSE(expected.empty()) << what << TakeVipsError();
    QelVImage engine;
    VipsImage* ours = engine.processQelAffineResizeInnerSteps(input.make(), h, v, kernel);
    ASSERT_NE(ours, nullptr) << what;
    EXPECT_EQ(ours->Xsize, reference->Xsize) << what;
    EXPECT_EQ(ours->Ysize, reference->Ysize) << what;
    EXPECT_EQ(ours->Bands, reference->Bands) << what;
    EXPECT_EQ(ours->BandFmt, reference->BandFmt) << what;
    const std::vector<uint8_t> got = bytesOf(ours);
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

TEST(ReduceRows, PlacementsResizeToLibvipsBytes)
{
    ASSERT_TRUE(vips_vector_isenabled()) << "the placements run with libvips' vector programs on";
    unsigned seed = 1;
    size_t engines = 0;
    for (const Sizes& size : kSizes)
        for (const VipsKernel kernel : kKernels)
            for (const int bands : {1, 3, 4, 5})
                for (const Content content : {Content::Random, Content::RowStripes, Content::Checkerboard})
                    for (const bool sequential : {false, true}) {
                        if (sequential && content != Content::Random)
                            continue;
                        const Input input{samplesOf(size.width, size.height, bands, content, seed++),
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
                        if (HasFatalFailure())
                            return;
                    }
    // Every case but the one-row image takes the engine's reduction.
    EXPECT_EQ(engines, (std::size(kSizes) - 1) * std::size(kKernels) * 4 * 4);
}

// The reduction alone against libvips' vertical reduction over a smooth
// ramp, where every phase of the coefficients is used.
TEST(ReduceRows, VerticalReductionAloneMatchesLibvips)
{
    for (const VipsKernel kernel : {VIPS_KERNEL_LINEAR, VIPS_KERNEL_CUBIC, VIPS_KERNEL_MITCHELL,
                                    VIPS_KERNEL_LANCZOS2, VIPS_KERNEL_LANCZOS3})
        for (const double factor : {1.0, 1.01, 1.5, 2.0, 2.7, 3.999, 4.0, 7.3, 30.0, 131.0})
            for (const double gap : {0.0, 2.0}) {
                const std::string what =
                    nameOf(kernel) + " by " + std::to_string(factor) + " gap " + std::to_string(gap);
                const auto samples = samplesOf(17, 263, 3, Content::Ramp, 7);
                VipsImage* in = imageOf(samples, 17, 263, 3, false);
                ASSERT_NE(in, nullptr);
                // Without a gap the large factors need more points than
                // libvips' vector programs take.
                const int exact = qel_reducev_exact(in, factor, kernel, gap);
                EXPECT_EQ(exact, gap > 0 || factor < 8) << what;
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
                EXPECT_EQ(bytesOf(ours), bytesOf(reference)) << what;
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
    EXPECT_EQ(qel_reducev_exact(in, 2.0, VIPS_KERNEL_NEAREST, 2.0), 0);
    EXPECT_EQ(qel_reducev_exact(in, 0.5, VIPS_KERNEL_LANCZOS3, 2.0), 0);
    EXPECT_EQ(qel_reducev_exact(in, 2.0, VIPS_KERNEL_LANCZOS3, 0.5), 0);
    EXPECT_EQ(qel_reducev_exact(in, 80.0, VIPS_KERNEL_LANCZOS3, 2.0), 1);
    // Without the gap the kernel would have more points than the vector
    // programs take.
    EXPECT_EQ(qel_reducev_exact(in, 8.2, VIPS_KERNEL_LANCZOS3, 0.0), 0);
    EXPECT_EQ(qel_reducev_exact(in, 8.1, VIPS_KERNEL_LANCZOS3, 0.0), 1);
    VipsImage* wide = nullptr;
    ASSERT_EQ(vips_cast(in, &wide, VIPS_FORMAT_USHORT, nullptr), 0);
    EXPECT_EQ(qel_reducev_exact(wide, 2.0, VIPS_KERNEL_LANCZOS3, 2.0), 0);
    VipsImage* out = vips_image_new();
    EXPECT_EQ(qel_reducev(wide, out, 2.0, VIPS_KERNEL_LANCZOS3, 2.0), -1);
    EXPECT_NE(TakeVipsError().find("qel_reducev: uncoded 8-bit unsigned input only"), std::string::npos);
    g_object_unref(out);
    out = vips_image_new();
    EXPECT_EQ(qel_reducev(in, out, 8.2, VIPS_KERNEL_LANCZOS3, 0.0), -1);
    EXPECT_NE(TakeVipsError().find("qel_reducev: reduce factor too large"), std::string::npos);
    g_object_unref(out);
    g_object_unref(wide);

    g_object_unref(in);
}

// Reductions of distinct images at one factor, made and computed on several
// threads at once (their coefficients shared), each give libvips' bytes.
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
            for (int round = 0; round < 5 && got[i] == expected[i]; ++round) {
                const Input input{samplesOf(48, 360, 3, Content::Random, unsigned(100 + t * 10 + round)), 48,
                                  360, 3, round % 2 == 1};
                VipsImage* source = input.make();
                VipsImage* reference = nullptr;
                if (!source || vips_resize(source, &reference, kScale, "vscale", kScale, "kernel",
                                           VIPS_KERNEL_LANCZOS3, "centre", TRUE, nullptr)) {
                    errors[i] = "libvips' resize failed";
                    if (source)
                        g_object_unref(source);
                    return;
                }
                g_object_unref(source);
                expected[i] = bytesOf(reference);
                g_object_unref(reference);
                try {
                    QelVImage engine;
                    VipsImage* ours = engine.processQelAffineResizeInnerSteps(input.make(), kScale, kScale,
                                                                              VIPS_KERNEL_LANCZOS3);
                    got[i] = bytesOf(ours);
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

} // namespace
