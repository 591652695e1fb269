// The "Vlrs" mask separation transform separating a 4096 x 4096 RGB design
// of eight colour fields (with soft edges, so the colour search meets a few
// hundred distinct colours) through a job object's transform manager, on 1
// and 8 threads, beside a nearest-colour pass written with libvips'
// operations on the same pixels: vips_colourspace to Lab, one squared Lab
// distance per colour and a running minimum choosing the colour's index.
// Both results are computed in full (vips_avg sinks every pixel). Peak
// memory is each benchmark's own.
//
// Smallest case: --benchmark_filter=/8/

#include "RipBenchJob.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NXML.h"
#include "PeakMemory.h"
#include "QelVImage.h"
#include "QelVips.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// The 4 x 2 grid of fields, each 1024 x 2048, fills this side exactly; a larger side would make
// the field number wrap and repeat colours.
constexpr int kSide = 4096;
constexpr int kColours = 8;
// One table serves three uses: it paints the fixture, lists the transform's colours and gives the
// peer its Lab targets. A colour's position here is the index the peer writes.
const uint8_t kField[kColours][3] = {{230, 30, 40},  {250, 150, 20}, {240, 220, 60}, {60, 170, 70},
                                     {40, 120, 200}, {20, 40, 110},  {130, 60, 160}, {30, 30, 30}};

// The image reads pixels in place without a copy, so the vector must not be resized or freed while
// the image is in use.
struct TFixture {
    std::vector<uint8_t> pixels;
    VipsImage* image = nullptr;
};

// The first call starts libvips and paints the design, so a benchmark calls this before anything
// else of libvips.
TFixture& fixture()
{
    static TFixture f;
    static const bool ready = [] {
        QelVips::InitWorld(1024, 0x20000000, 0);
        // With the operation cache off, an identical pipeline in the next iteration is computed
        // again instead of being answered from the cache.
        vips_cache_set_max(0);
        f.pixels.resize(size_t(kSide) * kSide * 3);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // For example x = 3000, y = 2500 gives 2 + 1 * 4 = field 6.
                const int field = ((x / 1024) + (y / 2048) * 4) % kColours;
                // The first six columns of a field are darkened by 30, 25, 20, 15, 10 and 5. Field
                // 0 starts at (200, 0, 10) instead of (230, 30, 40); the max below stops darker
                // channels, such as 20 - 30, from wrapping round to bright values.
                const int edge = x % 1024 < 6 ? (6 - x % 1024) * 5 : 0;
                for (int c = 0; c < 3; ++c)
                    f.pixels[(size_t(y) * kSide + size_t(x)) * 3 + size_t(c)] =
                        uint8_t(std::max(0, kField[field][c] - edge));
            }
        f.image =
            vips_image_new_from_memory(f.pixels.data(), f.pixels.size(), kSide, kSide, 3, VIPS_FORMAT_UCHAR);
        // Raw memory carries no colour space; this tag makes the peer's conversion to Lab start
        // from sRGB.
        f.image->Type = VIPS_INTERPRETATION_sRGB;
        return true;
    }();
    (void)ready;
    return f;
}

void report(benchmark::State& state)
{
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
    // An iteration counts 16.78 megapixels, whatever the thread count.
    state.counters["Mpx"] = benchmark::Counter(double(state.iterations()) * double(kSide) * kSide / 1e6,
                                               benchmark::Counter::kIsRate);
}

// Computes every pixel of the image; false on failure.
bool sink(VipsImage* image)
{
    double mean = 0;
    // libvips computes pixels on demand, so an image nobody reads costs nothing. The average needs
    // every pixel, yet keeps no full-size result that would add to the peak.
    return vips_avg(image, &mean, nullptr) == 0;
}

// The job is built and its transform loaded once, outside the timed loop. Each iteration links the
// shared input to a fresh output and sinks it.
void BM_VlrsTransform(benchmark::State& state)
{
    TFixture& f = fixture();
    vips_concurrency_set(int(state.range(0)));
    std::string colours;
    for (const auto& c : kField)
        colours += "<color RGB=\"" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," +
                   std::to_string(c[2]) + "\" tolerance=\"60\"/>";
    qelbench::TRipBenchJob job("<Vlrs deltaE=\"lab\">" + colours + "</Vlrs>");
    if (!job.ok) {
        state.SkipWithError("the transform did not load");
        return;
    }
    NRipTransformManager& manager = job.manager;
    NRipTransform* vlrs = manager.GetTransformationsPtr()->front();
    const QelVImage input(f.image);
    qelbench::ResetPeak();
    for (auto _ : state) {
        QelVImage out;
        if (vlrs->Link(input, out) != 0 || !sink(out.image())) {
            state.SkipWithError("the separation failed");
            break;
        }
    }
    report(state);
}

// The index of the nearest of the eight colours in Lab, per pixel.
void BM_LibvipsNearestColour(benchmark::State& state)
{
    TFixture& f = fixture();
    vips_concurrency_set(int(state.range(0)));
    // The colours in Lab, through libvips' own conversion.
    std::vector<std::array<double, 3>> labs;
    for (const auto& c : kField) {
        // A 1 x 1 image per colour sends the targets through the same conversion as the design's
        // pixels, so both sides of the distance agree.
        VipsImage* one = vips_image_new_from_memory_copy(c, 3, 1, 1, 3, VIPS_FORMAT_UCHAR);
        one->Type = VIPS_INTERPRETATION_sRGB;
        VipsImage* lab = nullptr;
        double values[3] = {0, 0, 0};
        if (vips_colourspace(one, &lab, VIPS_INTERPRETATION_LAB, nullptr) == 0) {
            double* v = nullptr;
            int n = 0;
            if (vips_getpoint(lab, &v, &n, 0, 0, nullptr) == 0) {
                for (int b = 0; b < std::min(n, 3); ++b)
                    values[b] = v[b];
                // vips_getpoint allocates the array it returns, and the caller frees it.
                g_free(v);
            }
            g_object_unref(lab);
        }
        g_object_unref(one);
        labs.push_back({values[0], values[1], values[2]});
    }
    qelbench::ResetPeak();
    for (auto _ : state) {
        // The context owns the images placed in t, so one unref at the end releases them, also
        // after a step that failed part way.
        VipsObject* context = VIPS_OBJECT(vips_image_new());
        // Room for 58 images. The loop needs 54: one for Lab, four for the first colour and seven
        // for each of the other seven.
        VipsImage** t = (VipsImage**)vips_object_local_array(context, 2 + kColours * 4 + kColours * 3);
        int at = 0;
        bool ok = vips_colourspace(f.image, &t[at++], VIPS_INTERPRETATION_LAB, nullptr) == 0;
        VipsImage* lab = t[0];
        VipsImage* best = nullptr;
        VipsImage* index = nullptr;
        for (int k = 0; ok && k < kColours; ++k) {
            double ones[3] = {1, 1, 1};
            double minus[3] = {-labs[size_t(k)][0], -labs[size_t(k)][1], -labs[size_t(k)][2]};
            VipsImage *difference = nullptr, *square = nullptr, *distance = nullptr;
            ok = vips_linear(lab, &t[at], ones, minus, 3, nullptr) == 0;
            difference = t[at++];
            ok = ok && vips_multiply(difference, difference, &t[at], nullptr) == 0;
            square = t[at++];
            // The band mean is a third of the squared distance, which leaves the order of the
            // colours unchanged: differences of 3, 0 and 6 give 15 instead of 45.
            ok = ok && vips_bandmean(square, &t[at], nullptr) == 0;
            distance = t[at++];
            if (!ok)
                break;
            // The first colour has nothing to be compared with, so its distance starts the running
            // minimum and a black image stands for index 0.
            if (!best) {
                best = distance;
                ok = vips_black(&t[at], kSide, kSide, nullptr) == 0;
                index = t[at++];
                continue;
            }
            VipsImage *closer = nullptr, *k_image = nullptr;
            // Strictly less, so at equal distances the colour with the lower index stays.
            ok = vips_relational(distance, best, &t[at], VIPS_OPERATION_RELATIONAL_LESS, nullptr) == 0;
            closer = t[at++];
            ok = ok && vips_ifthenelse(closer, distance, best, &t[at], nullptr) == 0;
            best = t[at++];
            // Multiplying by 0 and adding k gives a constant image of the index's size, to choose
            // from pixel by pixel.
            ok = ok && vips_linear1(index, &t[at], 0.0, double(k), nullptr) == 0;
            k_image = t[at++];
            ok = ok && vips_ifthenelse(closer, k_image, index, &t[at], nullptr) == 0;
            index = t[at++];
        }
        VipsImage* bytes = nullptr;
        // The index became float through vips_linear1; its values 0 to 7 fit a byte exactly. This
        // image is not in t, so it has its own unref.
        ok = ok && vips_cast_uchar(index, &bytes, nullptr) == 0;
        ok = ok && sink(bytes);
        if (bytes)
            g_object_unref(bytes);
        g_object_unref(context);
        if (!ok) {
            state.SkipWithError(vips_error_buffer());
            // Emptied after the text is handed over, so a later failure does not report this one
            // again.
            vips_error_clear();
            break;
        }
    }
    report(state);
}

} // namespace

// Argument: the image engine's thread count.
BENCHMARK(BM_VlrsTransform)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall-clock time, because the work runs on libvips' worker threads, which the calling thread's
// CPU time does not include.
BENCHMARK(BM_LibvipsNearestColour)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
