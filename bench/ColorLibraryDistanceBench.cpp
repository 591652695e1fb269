// The nearest-colour search of a colour library: the minimum-distance pass
// over a 100 000-record library of 8-bit RGB colours (the record walk of the
// database, one formula call a record), beside its peer, the same formula
// over the same stored colours held in memory, in the same run. Both report
// records a second; their ratio is the cost of the walk.
//
// Smallest case: --benchmark_filter=.
#include "CVDFColorDistance.h"
#include "Fbl.h"
#include "NColor.h"
#include "UVDBDataBase_v3.h"
#include "UVDBFormula_v3.h"
#include "UVDBTable_v3.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRecords = 100000;

struct Library {
    std::filesystem::path folder;
    UVDBDataBase_v3::DatabasePtr db;
    UVDBDataBase_v3::TablePtr table;
    int color = 0;
    std::vector<uint32_t> stored;

    Library()
    {
        fbl::ValentinaInit(1 << 20);
        folder = std::filesystem::temp_directory_path() / ("qel_distance_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        db = UVDBDataBase_v3::Create((folder / "library.vdb").c_str());
        table = UVDBDataBase_v3::GetColorTable(db);
        UVDBTable_v3::AddPrivateFields(table);
        color = UVDBTable_v3::AddField(table, "Color", 100, 0, 0);
        std::mt19937 random(85);
        for (int i = 0; i < kRecords; ++i) {
            unsigned char c[4] = {static_cast<unsigned char>(random()), static_cast<unsigned char>(random()),
                                  static_cast<unsigned char>(random()), 0};
            UVDBTable_v3::SetBlank(table);
            UVDBTable_v3::SetFieldValue(table, color, fbl::forAdd, 100, reinterpret_cast<char*>(c), 4);
            table->AddRecord();
            stored.push_back(uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8);
        }
        table->Flush();
    }
    ~Library()
    {
        table = nullptr;
        UVDBDataBase_v3::Close(db);
        db = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Library& library()
{
    static Library one;
    return one;
}

NColor reference()
{
    const double lab[3] = {52, 10, -20};
    return NColor(NColor::kSpaceLab, 3, lab);
}

void BM_MinimumPassOverLibrary(benchmark::State& state)
{
    Library& lib = library();
    NColor ref = reference();
    auto field = UVDBTable_v3::GetField(lib.table, lib.color);
    fbl::smart_ptr<fbl::BitSet> all = new fbl::BitSet(lib.table->SelectAllRecords());
    double found = 0;
    for (auto _ : state) {
        CVDFCalcMinColorDistance formula(100, nullptr, &ref, 0, field, 0, nullptr, 2139062400.0);
        UVDBFormula_v3::MakeUseFormula(field, &formula, all);
        found = formula.distance;
        benchmark::DoNotOptimize(found);
    }
    state.counters["records_per_s"] =
        benchmark::Counter(double(kRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Peer: the same formula on the same stored values, without the database.
void BM_MinimumFormulaInMemory(benchmark::State& state)
{
    Library& lib = library();
    NColor ref = reference();
    auto field = UVDBTable_v3::GetField(lib.table, lib.color);
    double found = 0;
    for (auto _ : state) {
        CVDFCalcMinColorDistance formula(100, nullptr, &ref, 0, field, 0, nullptr, 2139062400.0);
        fbl::REC_ID id = 0;
        for (uint32_t value : lib.stored)
            formula.DoFormula(++id, &value, false);
        found = formula.distance;
        benchmark::DoNotOptimize(found);
    }
    state.counters["records_per_s"] =
        benchmark::Counter(double(kRecords) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MinimumPassOverLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MinimumFormulaInMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
