// The fabric simulation's filter painting one panel of 8 x 8 sectors over a
// 4096 x 4096 RGB preview (the model grid slightly in perspective, so every
// pixel takes the full construction), with a flat colour and with a 256 x
// 256 texture sampled through its repeat, beside a plain copy of the same
// bytes in the same run.
//
// Smallest case: --benchmark_filter=.

#include "CFGridSelection.h"
#include "CLumetraFilter.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "PeakMemory.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 4096;
constexpr int kTexture = 256;
constexpr int kSectors = 8;

struct Block {
    std::vector<uint8_t> bytes;
    qelTypes::TImageRect rect{};
    Block(int w, int h, int planes) : bytes(size_t(w) * h * planes)
    {
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 31 >> 3);
        rect.version = 2;
        rect.bounds = qelTypes::VRect{0, 0, h, w};
        rect.hiPlane = int16_t(planes - 1);
        rect.colBytes = planes;
        rect.rowBytes = int64_t(planes) * w;
        rect.planeBytes = 1;
        rect.data = bytes.data();
    }
};

struct Scene {
    CNewDataController memory;
    std::unique_ptr<CLumetraPanel> panel;
    Block src{kSide, kSide, 3}, dst{kSide, kSide, 3}, texture{kTexture, kTexture, 3};
    TLumetraFilterData d{};

    explicit Scene(int16_t fillMode)
    {
        panel = std::make_unique<CLumetraPanel>(&memory, 72.0, qelTypes::VRect{0, 0, kSide, kSide});
        CFGridSelection* model = panel->GetGrid();
        CFGridSelection* tex = panel->GetImageAreaGrid();
        model->SetNumOfPoints(kSectors + 1, kSectors + 1);
        tex->SetNumOfPoints(kSectors + 1, kSectors + 1);
        for (int r = 0; r <= kSectors; ++r)
            for (int c = 0; c <= kSectors; ++c) {
                const float v = float(kSide) * r / kSectors, h = float(kSide) * c / kSectors;
                // Rows narrow towards the top: every sector is a trapezium.
                const float squeeze = 0.1f * (1.0f - float(r) / kSectors);
                model->SetPoint(r, c, qelTypes::FPoint{v, h + (float(kSide) / 2 - h) * squeeze});
                tex->SetPoint(r, c, qelTypes::FPoint{v, h});
            }
        d.panel = panel.get();
        d.visibleMode = 2;
        d.blendOverDestination = 1;
        d.textureScale = 1;
        d.viewScale = 1;
        d.channels = 3;
        d.fillMode = fillMode;
        d.shadowSource = -1;
        d.alphaPlane = -1;
        d.fillColor[0] = 200;
        d.fillImage = &texture.rect;
        d.fillImageMode = 3;
        d.fillRepeat.rapportRect[2] = kTexture;
        d.fillRepeat.rapportRect[3] = kTexture;
    }
};

void Report(benchmark::State& state)
{
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
    state.counters["Mpx/s"] = benchmark::Counter(double(state.iterations()) * kSide * kSide / 1e6,
                                                 benchmark::Counter::kIsRate);
}

// range(0): 2 flat colour, 1 texture.
void BM_SimulationFilter(benchmark::State& state)
{
    qelbench::ResetPeak();
    Scene scene(int16_t(state.range(0)));
    CLumetraFilter filter;
    filter.SetFilterData(reinterpret_cast<char*>(&scene.d));
    qelTypes::VRect zero{};
    for (auto _ : state) {
        if (filter.Filter(&scene.src.rect, &scene.dst.rect, &zero, &zero) != 0)
            state.SkipWithError("the filter refused the record");
        benchmark::DoNotOptimize(scene.dst.bytes.data());
    }
    Report(state);
}

// The peer: copying the same bytes from the source into the destination.
void BM_PlainCopy(benchmark::State& state)
{
    qelbench::ResetPeak();
    Block src(kSide, kSide, 3), dst(kSide, kSide, 3);
    for (auto _ : state) {
        std::memcpy(dst.bytes.data(), src.bytes.data(), src.bytes.size());
        benchmark::DoNotOptimize(dst.bytes.data());
    }
    Report(state);
}

} // namespace

BENCHMARK(BM_SimulationFilter)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
