// The mask layer filter computing the twelve masks of a twelve-colour
// separation over an 8192 x 8192 RGB design held in a host port, on one
// band and on eight, beside the mask operation run directly over every
// pixel of the same design in memory with the same options, and a plain
// copy of the bytes the layer writes (twelve mask planes; the memory
// floor). The direct case is no bound of the layer: the layer asks the
// operation once for each distinct colour of a band's rows (a few hundred
// here) and spreads the answers over the pixels, while the direct case has
// the engine's operation compute every one of the 67 million pixels, as a
// run that exports the delta-E channel does. Its figure beside the layer's
// shows what the palette saves; it is not the layer's floor. Peak memory is
// each benchmark's own; the layer also gives its rise over the resident
// size before the case (case_peak_MB) beside the document's bytes in the
// host (document_MB: the three source planes and the twelve mask planes).
//
// The design is twelve colour fields with a soft edge, so the operation's
// colour search meets a few hundred distinct colours, as on a textile
// design. The source port is written once before the timing. After the
// timing the layer's case prints a checksum of the mask planes it wrote, so
// that a run of another build can be compared byte for byte.
//
// Smallest case: --benchmark_filter=/8/|Directly|BM_Copy

#include "CNewDataController.h"
#include "CPILayerPort.h"
#include "CPILayerVipsVelaris.h"
#include "Host.h"
#include "HostFailure.h"
#include "NMSeparation.h"
#include "PeakMemory.h"
#include "QelVImage.h"
#include "UPSLayerProcs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr double kPixels = double(kSide) * kSide;
constexpr int kColours = 12;

const uint8_t kField[kColours][3] = {{230, 30, 40},  {250, 150, 20}, {240, 220, 60},  {60, 170, 70},
                                     {20, 90, 60},   {40, 120, 200}, {20, 40, 110},   {130, 60, 160},
                                     {200, 90, 150}, {120, 80, 50},  {200, 200, 190}, {30, 30, 30}};

uint8_t design(int c, int x, int y)
{
    const int field = ((x / 683) + (y / 2048) * 3) % kColours;
    const int edge = x % 683 < 4 ? 20 : 0;
    return uint8_t(std::max(0, kField[field][c] - edge));
}

void report(benchmark::State& state)
{
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
    state.counters["Mpx"] =
        benchmark::Counter(double(state.iterations()) * kPixels / 1e6, benchmark::Counter::kIsRate);
}

void fill(NMSeparation& separation)
{
    for (const auto& colour : kField) {
        auto* item = new NMSeparationItem(nullptr);
        const float rgb[4] = {colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 0};
        item->SetSeparationRGB(rgb);
        item->SetTolerance(60);
        separation.PushBack(item, false);
    }
    separation.UpdateIDs();
}

struct TSetUp {
    qelhost::Host host;
    PSChannelPortsSuite1* suite = nullptr;
    CNewDataController controller;
    NMSeparation separation;
    std::unique_ptr<CPILayerPort> source;
    std::unique_ptr<CPILayerVipsVelaris> layer;
    const qelTypes::VRect bounds{0, 0, kSide, kSide};

    TSetUp()
    {
        host.config().tileSize = 512;
        const void* s = nullptr;
        host.acquireSuite(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, &s);
        suite = const_cast<PSChannelPortsSuite1*>(static_cast<const PSChannelPortsSuite1*>(s));
        qelTypes::TChannelMap rgb{};
        rgb.mode = 3;
        rgb.composite = 7;
        source = std::make_unique<CPILayerPort>(suite, 3, "design", 8);
        source->SetChannelMap(rgb);
        source->SetBounds(bounds);
        PIChannelPort ports[3];
        int32_t n = 0, transparency = -1;
        source->GetChannelPortArray(rgb, ports, n, transparency);
        std::vector<uint8_t> row(kSide);
        PixelMemoryDesc m{row.data(), kSide * 8, 8, 0, 8};
        for (int c = 0; c < n; ++c)
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x)
                    row[size_t(x)] = design(c, x, y);
                ::VRect r{y, 0, y + 1, kSide};
                suite->WritePixelsToBaseLevel(ports[c], &r, &m);
            }
        fill(separation);
        layer = std::make_unique<CPILayerVipsVelaris>(suite, &controller, &separation);
        layer->CreateView(nullptr, 1);
        unsigned char changed = 0;
        layer->DoPrepare(bounds, bounds, &rgb, 3, 1.0, &rgb, 8, &changed, 1);
    }
    // FNV-1a over the layer's alpha channels, channel after channel, row
    // after row.
    uint64_t checksum()
    {
        uint64_t h = 1469598103934665603ULL;
        CPILayerPort* port = layer->GetLayerPort(1);
        if (!port)
            return 0;
        const int alphas = __builtin_popcountll(port->GetChannelMap().extra);
        std::vector<uint8_t> row(kSide);
        PixelMemoryDesc m{row.data(), kSide * 8, 8, 0, 8};
        for (int k = 0; k < alphas; ++k) {
            CPIChannelPort* channel = port->FindChannelByAlphaIndex(uint32_t(k));
            if (!channel || !channel->GetPIChannelPort())
                return 0;
            for (int y = 0; y < kSide; ++y) {
                ::VRect r{y, 0, y + 1, kSide};
                if (suite->ReadPixelsFromLevel(channel->GetPIChannelPort(), 0, &r, &m) != 0)
                    return 0;
                for (uint8_t b : row)
                    h = (h ^ b) * 1099511628211ULL;
            }
        }
        return h;
    }
    int16_t run()
    {
        layer->Dirty(1, static_cast<const qelTypes::VRect*>(nullptr));
        unsigned char changed = 0;
        return layer->DoFilter(source.get(), &bounds, nullptr, &changed, nullptr, nullptr, 1);
    }
};

void BM_MaskLayer(benchmark::State& state)
{
    qelbench::ResetPeak();
    const double base = qelbench::ResidentMB();
    TSetUp s;
    UPSLayerProcs::sAsyncFilterCount = int32_t(state.range(0));
    for (auto _ : state)
        if (const int16_t failed = s.run())
            state.SkipWithError(qelbench::FailedThroughHost("the mask layer failed", failed, s.host).c_str());
    report(state);
    state.counters["case_peak_MB"] = qelbench::PeakSinceResetMB() - base;
    state.counters["document_MB"] = kPixels * (3 + kColours) / (1024.0 * 1024.0);
    std::fprintf(stderr, "BM_MaskLayer/%d masks checksum %016llx\n", int(state.range(0)),
                 static_cast<unsigned long long>(s.checksum()));
}

void BM_MaskOperationDirectly(benchmark::State& state)
{
    qelbench::ResetPeak();
    NMSeparation separation;
    fill(separation);
    VLRSOptions options;
    separation.SeparationFilterData(&options);
    const size_t bytes = size_t(kPixels) * 3;
    auto* pixels = static_cast<uint8_t*>(std::malloc(bytes));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[(size_t(y) * kSide + x) * 3 + c] = design(c, x, y);
    QelVImage source(pixels, kSide, kSide, 3, vips::VImage::FMTUCHAR, 1);
    source.image()->Type = VIPS_INTERPRETATION_RGB;
    for (auto _ : state) {
        VLRSOptions run = options;
        QelVImage masks("masks", "t");
        if (source.qelVlrs(&run, masks).first != 1) {
            state.SkipWithError("the mask operation failed");
            break;
        }
        QelVImage memory = masks.write();
        benchmark::DoNotOptimize(memory.image());
    }
    report(state);
}

void BM_CopyOfTheWrittenBytes(benchmark::State& state)
{
    qelbench::ResetPeak();
    std::vector<uint8_t> from(size_t(kPixels) * kColours, 100), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    report(state);
}

} // namespace

// Argument: the band count.
BENCHMARK(BM_MaskLayer)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MaskOperationDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyOfTheWrittenBytes)->Unit(benchmark::kMillisecond)->UseRealTime();
