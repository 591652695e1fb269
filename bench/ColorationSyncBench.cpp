// Colorations synchronised by colour with a colour library: 100 colorations
// of 24 items against a library of 5000 8-bit RGB records (per item the
// nearest-difference pass and the marks pass over every record through the
// database's record walk, then the nearest records applied to the item),
// beside its peer, a plain loop that computes the same colour differences
// (CIE76, squared) between the same Lab values held in memory, twice a
// record per item, in the same run. Both report items a second. The
// argument is the number of colorations taken: 100 is the whole set (about
// half a minute in a release build, the library's distance formula
// converting each record's colour on its own), 1 its first coloration.
// The peak counters start after the test data is made.
//
// Smallest case: --benchmark_filter=/1/
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "Fbl.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NGradient.h"
#include "PeakMemory.h"
#include "UColorDelta.h"
#include "UNColoration.h"
#include "USyncNColoration.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 5000;
constexpr int kColorations = 100;
constexpr int kItems = 24;
constexpr double kLimit = 16581375.0;

using Lab = std::array<double, 3>;

Lab labOf(NColor colour)
{
    colour.Convert(NColor::kSpaceLab);
    return {colour[0], colour[1], colour[2]};
}

struct Fixture {
    std::filesystem::path folder;
    UVDBDataBase_v3::DatabasePtr db;
    UVDBDataBase_v3::TablePtr table;
    CStConvertColor converter;
    std::vector<std::unique_ptr<NColoration>> colorations;
    std::vector<Lab> recordLab, itemLab;

    Fixture()
    {
        fbl::ValentinaInit(1 << 20);
        UColorDelta::sMethod = 0;
        folder = std::filesystem::temp_directory_path() / ("qel_sync_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        db = UVDBDataBase_v3::Create((folder / "library.vdb").c_str());
        table = UVDBDataBase_v3::GetColorTable(db);
        UVDBTable_v3::AddPrivateFields(table);
        const int name = UVDBTable_v3::AddField(table, "Name", 19, 0, 63);
        const int colour = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
        std::mt19937 random(76);
        for (int i = 0; i < kRecords; ++i) {
            unsigned char c[4] = {static_cast<unsigned char>(random()), static_cast<unsigned char>(random()),
                                  static_cast<unsigned char>(random()), 0};
            UVDBTable_v3::SetBlank(table);
            UVDBTable_v3::SetFieldValue(table, name, fbl::forAdd, ("Colour " + std::to_string(i)).c_str(), 0);
            UVDBTable_v3::SetFieldValue(table, colour, fbl::forAdd, reinterpret_cast<char*>(c), 4);
            table->AddRecord();
            recordLab.push_back(labOf(NColor(NColor::kSpaceRGB, 3, c)));
        }
        table->Flush();
        for (int c = 0; c < kColorations; ++c) {
            auto coloration = std::make_unique<NColoration>();
            for (int i = 0; i < kItems; ++i) {
                const float rgb[3] = {float(random() % 256) / 255.0f, float(random() % 256) / 255.0f,
                                      float(random() % 256) / 255.0f};
                auto* item = new NColorationItem();
                item->SetGradient(NGradient(256, NColor(NColor::kSpaceRGB, 3, rgb), false, nullptr));
                coloration->PushBack(item, false);
                NColor lab;
                UNColoration::GetChannelLabNColor(coloration.get(), coloration->GetAt(unsigned(i)), &lab,
                                                  false);
                itemLab.push_back({lab[0], lab[1], lab[2]});
            }
            colorations.push_back(std::move(coloration));
        }
    }
    ~Fixture()
    {
        table = nullptr;
        UVDBDataBase_v3::Close(db);
        db = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Fixture& fixture()
{
    static Fixture one;
    return one;
}

void BM_SyncByColourThroughTheLibrary(benchmark::State& state)
{
    Fixture& f = fixture();
    qelbench::ResetPeak();
    CNewDataController memory;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<NColoration>> work;
        for (int64_t c = 0; c < state.range(0); ++c)
            work.push_back(std::make_unique<NColoration>(*f.colorations[size_t(c)]));
        state.ResumeTiming();
        for (auto& c : work) {
            unsigned int mask = 0;
            benchmark::DoNotOptimize(
                USyncNColoration::SyncronizeColorationByColor(&memory, f.table, c.get(), &mask, kLimit));
        }
    }
    state.counters["items_per_s"] = benchmark::Counter(
        double(state.range(0) * kItems) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

// Peer: the nearest difference and the equal marks of every item over the
// same Lab values in memory.
void BM_SameDifferencesInMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    qelbench::ResetPeak();
    size_t marked = 0;
    for (auto _ : state) {
        for (size_t i = 0, n = size_t(state.range(0)) * kItems; i < n; ++i) {
            const Lab& item = f.itemLab[i];
            double nearest = kLimit;
            for (const Lab& r : f.recordLab) {
                const double d = UColorDelta::CalculateDeltaPow(item[0], item[1], item[2], r[0], r[1], r[2]);
                if (d < nearest)
                    nearest = d;
            }
            for (const Lab& r : f.recordLab)
                marked +=
                    UColorDelta::CalculateDeltaPow(item[0], item[1], item[2], r[0], r[1], r[2]) == nearest;
        }
        benchmark::DoNotOptimize(marked);
    }
    state.counters["items_per_s"] = benchmark::Counter(
        double(state.range(0) * kItems) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

BENCHMARK(BM_SyncByColourThroughTheLibrary)
    ->Arg(1)
    ->Arg(kColorations)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_SameDifferencesInMemory)
    ->Arg(1)
    ->Arg(kColorations)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
