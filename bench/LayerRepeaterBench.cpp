// A 512 x 512 RGB tile repeated over an 8192 x 8192 layer by the repeating
// layer filter on the host stand-in, edge to edge and with a half drop,
// beside libvips laying out the same tile with vips_replicate and vips_crop
// (the half drop as two columns, the second cropped half a tile down).
//
// The repeating steps move pixels through the host's channel ports on the
// host's thread; the band count (1 or 8) is given to the pipeline for the
// comparison but the channel procedures do not split into bands.
//
// Smallest case: --benchmark_filter=threads:8/

#include "CNewDataController.h"
#include "CPILayerPort.h"
#include "CPILayerRepeater.h"
#include "Host.h"
#include "HostFailure.h"
#include "UPSLayerProcs.h"
#include "VipsSinkBench.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <memory>
#include <vector>

namespace {

constexpr int kTile = 512;
// A whole multiple of kTile, so the divisions below are exact: 8192 / 512 = 16 tiles a side, or 8
// pairs of columns.
constexpr int kSide = 8192;
constexpr double kPixels = double(kSide) * kSide;

using qelbench::ResetPeak;

// Shared by both benchmarks, so they lay out the same tile bytes. The mask keeps the low eight
// bits: c = 2, x = 100, y = 50 gives 700 + 650 + 122 = 1472, stored as 192.
uint8_t Pattern(int c, int x, int y)
{
    return uint8_t((x * 7 + y * 13 + c * 61) & 0xFF);
}

qelTypes::TChannelMap Rgb()
{
    qelTypes::TChannelMap map{};
    map.mode = 3;
    map.composite = 7;
    return map;
}

// The host is declared first and so destroyed last, after the ports that were built on the suite
// it handed out. Only the tile is given pixels here; the large layer gets just its map and bounds.
struct Layers {
    qelhost::Host host;
    PSChannelPortsSuite1* suite = nullptr;
    CNewDataController controller;
    std::unique_ptr<CPILayerPort> tile, layer;

    Layers()
    {
        const void* s = nullptr;
        host.acquireSuite(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, &s);
        suite = const_cast<PSChannelPortsSuite1*>(static_cast<const PSChannelPortsSuite1*>(s));
        tile = std::make_unique<CPILayerPort>(suite, 3, "tile", 8);
        tile->SetChannelMap(Rgb());
        tile->SetBounds(qelTypes::VRect{0, 0, kTile, kTile});
        layer = std::make_unique<CPILayerPort>(suite, 3, "layer", 8);
        layer->SetChannelMap(Rgb());
        layer->SetBounds(qelTypes::VRect{0, 0, kSide, kSide});
        // One plane of the tile, refilled for each channel in turn; c follows the port's channel
        // list and picks that channel's pattern.
        std::vector<uint8_t> data(size_t(kTile) * kTile);
        int c = 0;
        for (CPIChannelPort* channel = tile->GetCompositeChannel(); channel;
             channel = static_cast<CPIChannelPort*>(channel->GetNextItem()), ++c) {
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x)
                    data[size_t(y) * kTile + x] = Pattern(c, x, y);
            ::VRect rect{0, 0, kTile, kTile};
            // Row and column steps are in bits: 512 * 8 = 4096 bits to a row, 8 to a pixel.
            PixelMemoryDesc m{data.data(), kTile * 8, 8, 0, 8};
            suite->WritePixelsToBaseLevel(channel->GetPIChannelPort(), &rect, &m);
        }
    }
    ~Layers()
    {
        layer.reset();
        tile.reset();
    }
};

// range(0): threads; range(1): 0 edge to edge, 1 half drop.
void BM_RepeatLayer(benchmark::State& state)
{
    // Reset before the layers are built, so their memory counts towards the reported peak.
    ResetPeak();
    Layers l;
    // A static setting that outlives this run, so each run sets it anew from its own argument.
    UPSLayerProcs::sAsyncFilterCount = int32_t(state.range(0));
    CPILayerRepeater repeater(l.suite, &l.controller);
    qelTypes::TVRapportInfo rapport{};
    qelRapp_ResetVRapport(&rapport, kTile, kTile, kSide);
    // The drop is a fraction of the tile: 1/2 of 512 is 256 rows, the offset at which the libvips
    // case crops its second column.
    if (state.range(1)) {
        rapport.horizontal = 0;
        rapport.dropNumerator = 1;
        rapport.dropDenominator = 2;
    }
    repeater.SetRapportInfo(&rapport);
    // Set up once, outside the timed loop; a nonzero result ends the benchmark before any
    // iteration.
    if (const auto refused = repeater.SetUpForRate(1.0)) {
        state.SkipWithError(
            qelbench::FailedThroughHost("the repeat was refused", int(refused), l.host).c_str());
        return;
    }
    repeater.SetRepeatArea(qelTypes::VRect{0, 0, kSide, kSide});
    for (auto _ : state)
        if (const auto failed = repeater.RepeatLayer(l.tile.get(), l.layer.get(), Rgb()))
            state.SkipWithError(
                qelbench::FailedThroughHost("the repeat failed", int(failed), l.host).c_str());
    qelbench::ReportPeakAndRate(state, kPixels);
}

void BM_VipsReplicateCrop(benchmark::State& state)
{
    ResetPeak();
    // vips_init returns 0 on success, hence the negation. Being static, it runs once however many
    // argument sets call this function.
    static bool started = !vips_init("layer_repeater_bench");
    if (!started) {
        state.SkipWithError("libvips did not start");
        return;
    }
    // Interleaved RGB, unlike the port's separate planes. libvips does not copy this buffer, so it
    // must outlive the image and every pipeline built on it.
    std::vector<uint8_t> pixels(size_t(kTile) * kTile * 3);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[(size_t(y) * kTile + x) * 3 + c] = Pattern(c, x, y);
    VipsImage* in = vips_image_new_from_memory(pixels.data(), pixels.size(), kTile, kTile, 3, VIPS_FORMAT_UCHAR);
    const bool drop = state.range(1) != 0;
    // These calls only build a lazy pipeline; pixels are computed when the sink pulls them. A null
    // return reports failure, otherwise the caller receives the reference to out.
    qelbench::SinkEachIteration(state, [&]() -> VipsImage* {
        VipsImage* repeated = nullptr;
        VipsImage* out = nullptr;
        if (!drop) {
            // 8192 / 512 + 1 = 17 copies each way give 8704 pixels a side, which the final crop
            // trims to 8192.
            if (vips_replicate(in, &repeated, kSide / kTile + 1, kSide / kTile + 1, nullptr))
                return nullptr;
        } else {
            // Two columns, the second half a tile down, then repeated across.
            VipsImage *strip = nullptr, *first = nullptr, *second = nullptr, *pair = nullptr;
            // 18 rows make a strip 9216 high. The second column's crop starts at 256 and ends at
            // 8448, so it needs more than the 16 rows that cover the layer alone.
            const int rows = kSide / kTile + 2;
            if (vips_replicate(in, &strip, 1, rows, nullptr))
                return nullptr;
            // The chain stops at the first failure and leaves the later pointers null. The pair is
            // 1024 wide and already 8192 high, so it repeats only across: 9 copies give 9216.
            const int ok = !vips_crop(strip, &first, 0, 0, kTile, kSide, nullptr) &&
                           !vips_crop(strip, &second, 0, kTile / 2, kTile, kSide, nullptr) &&
                           !vips_join(first, second, &pair, VIPS_DIRECTION_HORIZONTAL, nullptr) &&
                           !vips_replicate(pair, &repeated, kSide / (2 * kTile) + 1, 1, nullptr);
            // Runs on success and failure alike. libvips operations hold references to their
            // inputs, so repeated stays usable after these are dropped.
            for (VipsImage* image : {strip, first, second, pair})
                if (image)
                    g_object_unref(image);
            if (!ok)
                return nullptr;
        }
        const int failed = vips_crop(repeated, &out, 0, 0, kSide, kSide, nullptr);
        g_object_unref(repeated);
        return failed ? nullptr : out;
    });
    g_object_unref(in);
    qelbench::ReportPeakAndRate(state, kPixels);
}

} // namespace

// The names become part of each case's name, such as threads:8/halfdrop:1, which is what the
// filter matches.
BENCHMARK(BM_RepeatLayer)
    ->ArgNames({"threads", "halfdrop"})
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Same argument pairs as above, so the cases line up. Real time is needed because CPU time of the
// main thread would leave out libvips' workers.
BENCHMARK(BM_VipsReplicateCrop)
    ->ArgNames({"threads", "halfdrop"})
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
