#pragma once

// The scenario controls every simulated instrument library offers over its
// one simulator object, whatever its device model: the simulator's lock
// taken with the scenario read at first use, Reset (the scenario of the
// environment), Load (a test's scenario text) and the pushes of a spot
// reading and of a strip. `Sim` holds `lock` (any standard mutex), `loaded`,
// `scenario` and `start(TScenario)`; `section` and `simulator` are its
// scenario section and the name it tells failures under; `check` says which
// injected failures its calls accept. Results as the C interfaces give
// them: Reset and Load 0 or the failing line, the pushes 0 or -1.

#include "SimScenario.h"
#include "SpectroSimReading.h"

#include <mutex>
#include <string_view>
#include <utility>

namespace qelspectrosim {

template <class Sim> class TSimControls {
public:
    using TGuard = std::unique_lock<decltype(Sim::lock)>;

    TSimControls(Sim& sim, std::string_view section, const char* simulator, TFailureCheck check)
        : _sim(sim), _section(section), _simulator(simulator), _check(check)
    {
    }

    TGuard Enter() const
    {
        TGuard guard(_sim.lock);
        if (!_sim.loaded) {
            TScenario scenario;
            EnvironmentScenario(_section, _simulator, _check, scenario);
            _sim.start(std::move(scenario));
        }
        return guard;
    }

    int Reset() const
    {
        TScenario scenario;
        const int result = EnvironmentScenario(_section, _simulator, _check, scenario);
        TGuard guard(_sim.lock);
        _sim.start(std::move(scenario));
        return result;
    }

    int Load(const char* text) const
    {
        TScenario scenario;
        if (const int failed = LoadedScenario(text, _section, _check, scenario))
            return failed;
        TGuard guard(_sim.lock);
        _sim.start(std::move(scenario));
        return 0;
    }

    int PushSpot(const qelSimReading* reading) const
    {
        if (!reading || !ValidReading(*reading, false))
            return -1;
        auto guard = Enter();
        _sim.scenario.spots.push_back(*reading);
        return 0;
    }

    int PushStrip(const qelSimReading* patches, int32_t count) const
    {
        if (!ValidStrip(patches, count))
            return -1;
        auto guard = Enter();
        _sim.scenario.strips.emplace_back(patches, patches + count);
        return 0;
    }

private:
    Sim& _sim;
    std::string_view _section;
    const char* _simulator;
    TFailureCheck _check;
};

} // namespace qelspectrosim
