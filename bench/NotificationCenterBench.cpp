// What registering and removing the observers of a job costs as its objects
// grow: N observers, each registered for three names (as every placed
// object of a job is), a post of one name, then every registration removed,
// in registration order. The time of a case grows with N as N does.
//
// Smallest case: --benchmark_filter=/10000$

#include "NNotificationCenter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct TObserver : NBaseObject {
    int calls = 0;
    static int Record(void* observer, void*)
    {
        ++static_cast<TObserver*>(observer)->calls;
        return 0;
    }
};

const char* const kNames[] = {"GlobalMatrixChanged", "LocalMatrixChanged", "RestoreDefaultMatrix"};

void BM_ObserversOfObjects(benchmark::State& state)
{
    std::vector<TObserver> observers(size_t(state.range(0)));
    for (auto _ : state) {
        NNotificationCenter centre;
        for (TObserver& o : observers)
            for (const char* name : kNames)
                centre.addObserver(&o, new NNotification(name, &o), &TObserver::Record);
        centre.postNotification(new NNotification(kNames[2], nullptr), nullptr);
        for (TObserver& o : observers)
            for (const char* name : kNames)
                centre.removeObserver(&o, name);
        benchmark::DoNotOptimize(centre.hasObservers());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

BENCHMARK(BM_ObserversOfObjects)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
