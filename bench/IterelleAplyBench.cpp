// The repeat plug-in's 'Aply' through the host stand-in: a 1024 x 1024 RGB
// tile made into an 8192 x 8192 repeated document (duplicate, canvas, the
// channel-pixels service's repeat of the layer, crop), beside libvips'
// replicate and crop of the same tile into memory in the same run. Every
// figure carries the resident high-water mark of its own run. A tile that
// cannot be made or built skips the case with the host's reason.
//
// Smallest case: --benchmark_filter=.

#include "CNewDataController.h"
#include "Host.h"
#include "HostFailure.h"
#include "IterelleRepeat.h"
#include "PSRapportResources.h"
#include "PeakMemory.h"
#include "plugins/Runs.h"

#include "qelsdk/PIDocumentDesc.h"
#include "qelsdk/PIUSuites.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTile = 1024;
constexpr int kSide = 8192;

struct Fixture {
    qelhost::Host host;
    CNewDataController memory;
    IterelleRepeat repeat;
    // Why the tile could not be made; empty when it was.
    std::string failure;

    Fixture()
    {
        sSPBasic = host.basic();
        qelhost::Document& doc =
            qelhost::documentForPlugin(host, plugInModeRGBColor, 8, kTile, kTile, 3, 72, "Tile");
        for (int c = 1; c <= 3; ++c) {
            qelhost::PlanePtr p = doc.channelPlane(c);
            for (size_t i = 0; i < p->bytes.size(); ++i)
                p->bytes[i] = uint8_t(i * 7 + size_t(c) * 31);
            p->touch();
        }
        qelTypes::TVRapportInfo tile{};
        tile.horizontal = 1;
        tile.dropNumerator = 1;
        tile.dropDenominator = 1;
        tile.rapportRect = {0, 0, kTile, kTile};
        tile.finalRect = {0, 0, kSide, kSide};
        if (const int written = WriteRapportResource(nullptr, &tile)) {
            failure = qelbench::FailedThroughHost("the tile record was not stored", written, host);
            return;
        }
        repeat.SetMemoryController(&memory);
    }

    // Builds the repeated document; answers why it could not, empty when it was built.
    std::string apply()
    {
        PIActionDescriptor d = nullptr;
        sPSActionDescriptor->Make(&d);
        sPSActionDescriptor->PutEnumerated(d, FourCC("Cmd "), FourCC("TCmd"), FourCC("Aply"));
        PIActionParameters parameters{2, 1, d};
        PSActionsPlugInMessage message{};
        message.actionParameters = &parameters;
        const int32 result = repeat.RunAsHistoryStep(&message, nullptr);
        if (parameters.descriptor)
            sPSActionDescriptor->Free(parameters.descriptor);
        return result ? qelbench::FailedThroughHost("the build failed", result, host) : std::string();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void Finish(benchmark::State& state)
{
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
    state.counters["Mpx"] = benchmark::Counter(double(state.iterations()) * kSide * double(kSide) / 1e6,
                                               benchmark::Counter::kIsRate);
}

void BM_RepeatPluginAply(benchmark::State& state)
{
    Fixture& f = fixture();
    // The result of the last build is replaced by each next one.
    std::string failure = f.failure.empty() ? f.apply() : f.failure;
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    qelbench::ResetPeak();
    for (auto _ : state)
        if (!(failure = f.apply()).empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
    Finish(state);
}

// The peer: libvips' replicate of the same tile, cropped to the final size
// and computed into memory.
void BM_VipsReplicateCrop(benchmark::State& state)
{
    if (VIPS_INIT("bench")) {
        state.SkipWithError("libvips could not be started");
        return;
    }
    std::vector<uint8_t> pixels(size_t(kTile) * kTile * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i * 7);
    VipsImage* tile =
        vips_image_new_from_memory(pixels.data(), pixels.size(), kTile, kTile, 3, VIPS_FORMAT_UCHAR);
    qelbench::ResetPeak();
    for (auto _ : state) {
        VipsImage* replicated = nullptr;
        VipsImage* cropped = nullptr;
        size_t size = 0;
        void* out = nullptr;
        if (vips_replicate(tile, &replicated, kSide / kTile + 1, kSide / kTile + 1, nullptr) ||
            vips_crop(replicated, &cropped, 0, 0, kSide, kSide, nullptr) ||
            !(out = vips_image_write_to_memory(cropped, &size))) {
            state.SkipWithError(vips_error_buffer());
            if (cropped)
                g_object_unref(cropped);
            if (replicated)
                g_object_unref(replicated);
            break;
        }
        benchmark::DoNotOptimize(out);
        g_free(out);
        g_object_unref(cropped);
        g_object_unref(replicated);
    }
    g_object_unref(tile);
    Finish(state);
}

BENCHMARK(BM_RepeatPluginAply)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_VipsReplicateCrop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
