// The separation layer computing a four-item CMY separation of an
// 8192 x 8192 design held in a host port, on one band and on eight, beside
// a plain copy of the bytes the layer writes (its channels: the composite
// copy, the coverage and the four items; the memory floor). And the octree
// quantiser gathering the same design's colours into 256, beside
// libimagequant quantising the same pixels to 256 colours.
//
// The ports are written once before the timing, so the host's first-write
// page faults are not in the figures; each layer iteration marks the whole
// layer dirty first.
//
// Smallest case: --benchmark_filter=BM_SeparationLayer/8/|BM_Copy|BM_Octree|BM_Libimagequant

#include "CNewDataController.h"
#include "CPILayerPort.h"
#include "CPILayerVaricomp.h"
#include "CQuantizer.h"
#include "CSepFilterCMY.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "Host.h"
#include "HostFailure.h"
#include "UPSLayerProcs.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <libimagequant.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Three workloads share one generated design: the separation layer reads it from host ports, while
// the two quantisers read it from packed buffers. TSetUp builds the host, the ports and the layer
// once, and its run() is then the timed step. Buffers and set-up stay outside the timed loops, but
// the peak is reset before them, so their memory counts. Rates are given per design pixel, so the
// copy and the layer compare directly even though each pixel means eight bytes written.
constexpr int kSide = 8192;
constexpr double kPixels = double(kSide) * kSide;
// The layer writes three composite channels, the coverage and four items.
constexpr int kWrittenPlanes = 8;

using qelbench::ResetPeak;

// Ports and packed buffers are both filled from here, which keeps the inputs identical. Sums
// beyond a byte wrap: for c = 1 at x = y = 8191, 16382 >> 5 is 511, stored as 255.
uint8_t design(int c, int x, int y)
{
    switch (c) {
    case 0:
        return uint8_t((x >> 5) ^ (y >> 6));
    case 1:
        return uint8_t((x + y) >> 5);
    default:
        return uint8_t(((x * 3) ^ (y * 5)) >> 6);
    }
}

qelTypes::TChannelMap mapOf(uint64_t composite)
{
    qelTypes::TChannelMap map{};
    map.mode = 3;
    map.composite = composite;
    return map;
}

// Member order matters. The set takes the controller's address and the layer takes the suite, the
// controller and the set, so those come first; destruction runs backwards and removes the layer
// and the source before what they were built on.
struct TSetUp {
    qelhost::Host host;
    PSChannelPortsSuite1* suite = nullptr;
    CNewDataController controller;
    CSeparation set{&controller};
    std::unique_ptr<CPILayerPort> source;
    std::unique_ptr<CPILayerVaricomp> layer;
    const qelTypes::VRect bounds{0, 0, kSide, kSide};

    TSetUp()
    {
        host.config().tileSize = 512;
        const void* s = nullptr;
        host.acquireSuite(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, &s);
        suite = const_cast<PSChannelPortsSuite1*>(static_cast<const PSChannelPortsSuite1*>(s));
        source = std::make_unique<CPILayerPort>(suite, 3, "design", 8);
        source->SetChannelMap(mapOf(7));
        source->SetBounds(bounds);
        PIChannelPort ports[64];
        int32_t n = 0, transparency = -1;
        source->GetChannelPortArray(mapOf(7), ports, n, transparency);
        std::vector<uint8_t> row(kSide);
        // The descriptor counts in bits: 65536 from row to row and 8 from sample to sample. It
        // points at the single row buffer, which is refilled before each write.
        PixelMemoryDesc m{row.data(), kSide * 8, 8, 0, 8};
        for (int c = 0; c < n; ++c)
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x)
                    row[size_t(x)] = design(c, x, y);
                ::VRect r{y, 0, y + 1, kSide};
                suite->WritePixelsToBaseLevel(ports[c], &r, &m);
            }
        // One item per ink, then one mixing all three. With the three composite channels and the
        // coverage these four make the eight of kWrittenPlanes, so adding a row here means raising
        // that constant too.
        const int32_t weights[4][3] = {{100, 0, 0}, {0, 100, 0}, {0, 0, 100}, {60, 60, 60}};
        for (const auto& w : weights) {
            // The cast is unchecked and relies on this filter code producing a CSepFilterCMY;
            // change the code and the type together.
            auto* f = static_cast<CSepFilterCMY*>(set.NewItem(nullptr)->NewFilter(QelFourCC("sCMY")));
            f->SetCian(w[0]);
            f->SetMagenta(w[1]);
            f->SetYellow(w[2]);
        }
        layer = std::make_unique<CPILayerVaricomp>(suite, &controller, &set);
        layer->CreateView(nullptr, 1);
        const qelTypes::TChannelMap map = mapOf(7);
        unsigned char changed = 0;
        layer->DoPrepare(bounds, bounds, &map, 3, 1.0, &map, 8, &changed, 1);
    }
    int16_t run()
    {
        // The message comes before each filter call, the warm-up included, so that repeated runs
        // do the full work. A nonzero result from DoFilter means failure.
        layer->ListenToMessage(CPILayerVaricomp::kMsgSeparationChanged, nullptr);
        unsigned char changed = 0;
        return layer->DoFilter(source.get(), &bounds, nullptr, &changed, nullptr, nullptr, 1);
    }
};

void BM_SeparationLayer(benchmark::State& state)
{
    ResetPeak();
    TSetUp s;
    // The band count is a static shared by all layers, so it is set before the warm-up run and
    // holds for the timed ones too.
    UPSLayerProcs::sAsyncFilterCount = int32_t(state.range(0));
    // The first run makes the view's channels.
    if (const auto failed = s.run()) {
        state.SkipWithError(
            qelbench::FailedThroughHost("the separation layer failed", int(failed), s.host).c_str());
        return;
    }
    for (auto _ : state)
        if (const auto failed = s.run())
            state.SkipWithError(
                qelbench::FailedThroughHost("the separation layer failed", int(failed), s.host).c_str());
    qelbench::ReportPeakAndRate(state, kPixels);
}

void BM_CopyOfTheWrittenBytes(benchmark::State& state)
{
    ResetPeak();
    // Each buffer is 67,108,864 x 8 bytes, or 512 MiB. Both vectors are filled on construction, so
    // their pages are already touched when timing starts.
    std::vector<uint8_t> from(size_t(kPixels) * kWrittenPlanes, 100), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    qelbench::ReportPeakAndRate(state, kPixels);
}

// Bytes not written by the loop keep 255, which makes the fourth component an opaque alpha. With
// four components, pixel x = 1, y = 0 starts at byte 4.
std::vector<uint8_t> designPixels(int components)
{
    std::vector<uint8_t> px(size_t(kPixels) * components, 255);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 3; ++c)
                px[(size_t(y) * kSide + x) * components + c] = design(c, x, y);
    return px;
}

void BM_OctreeQuantizer(benchmark::State& state)
{
    ResetPeak();
    std::vector<uint8_t> rgb = designPixels(3);
    // Describes packed RGB: neighbouring planes are 1 byte apart, pixels 3 and rows 24576.
    qelTypes::TImageRect block{};
    block.version = 3;
    block.bounds = qelTypes::VRect{0, 0, kSide, kSide};
    block.hiPlane = 2;
    block.colBytes = 3;
    block.rowBytes = int64_t(kSide) * 3;
    block.planeBytes = 1;
    block.data = rgb.data();
    block.depth = 8;
    CQuantizer::TRGBQuad table[256];
    for (auto _ : state) {
        // A new quantiser each time starts without the colours of the previous iteration. Its
        // limit of 256 must not exceed the length of table.
        CQuantizer q(256, 8);
        if (!q.ProcessImage(block, block.bounds))
            state.SkipWithError("the quantiser refused the design");
        q.SetColorTable(table);
        benchmark::DoNotOptimize(table);
        state.counters["colours"] = q.GetColorCount();
    }
    qelbench::ReportPeakAndRate(state, kPixels);
}

void BM_Libimagequant(benchmark::State& state)
{
    ResetPeak();
    std::vector<uint8_t> rgba = designPixels(4);
    for (auto _ : state) {
        liq_attr* attr = liq_attr_create();
        liq_set_max_colors(attr, 256);
        // The image refers to rgba without copying it, so the buffer has to outlive the image.
        // Only the palette is produced; the pixels are not remapped, which matches the octree
        // side.
        liq_image* image = liq_image_create_rgba(attr, rgba.data(), kSide, kSide, 0);
        liq_result* result = nullptr;
        if (!image || liq_image_quantize(image, attr, &result) != LIQ_OK) {
            state.SkipWithError("libimagequant failed");
        } else {
            // The palette belongs to the result, so its count is read before the result is
            // destroyed.
            const liq_palette* palette = liq_get_palette(result);
            benchmark::DoNotOptimize(palette);
            state.counters["colours"] = palette->count;
            liq_result_destroy(result);
        }
        if (image)
            liq_image_destroy(image);
        liq_attr_destroy(attr);
    }
    qelbench::ReportPeakAndRate(state, kPixels);
}

} // namespace

// Argument: the band count.
BENCHMARK(BM_SeparationLayer)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyOfTheWrittenBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OctreeQuantizer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Libimagequant)->Unit(benchmark::kMillisecond)->UseRealTime();
