// The scenario of a simulated spectrophotometer: whether the instrument is
// there, its hardware revision, the queues of spot readings and strips it
// will measure, the failures it is told to give and the button presses it
// makes on its own.
//
// A scenario comes from INI-style text (the file named by
// QEL_SPECTRO_SCENARIO, or text the tests load); without one, the default
// chart below. The text has a section for each instrument, "[i1]" and
// "[spectrobridge]"; each simulator takes its own section and checks the
// others. Lines are "key = value"; blank lines and lines starting with '#'
// or ';' are skipped. Keys:
//   present = 1 | 0 | yes | no      the instrument is connected (default 1)
//   revision = E                    hardware revision, one character ([i1] only; default 'E')
//   spot = <reading>                one spot reading, queued in file order
//   strip = <reading> | <reading>   one strip, its patches in order
//   unreadable = k                  patch k (from 0) of the next strip taken cannot be read
//   fail = <call> <code>            the next call of that name fails with that code
//   press = n                       the instrument's button is pressed n times by itself
// A reading is "spectrum" and 36 reflectances (380 to 730 nm, 0 to 2),
// "lab" and L* (0 to 100), a*, b* (-128 to 128), "rgb" and three emission
// sRGB values (0 to 1), or (in strips only) "unreadable".
// A simulator whose section the text has measures only the spots and strips
// of that section; one whose section is missing measures the default chart.
#pragma once

#include "SpectroSimReading.h"

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelspectrosim {

using TStrip = std::vector<qelSimReading>;

struct TScenario {
    bool present = true;
    char revision = 'E';
    std::deque<qelSimReading> spots;
    std::deque<TStrip> strips;
    // Failures in the order given: call name and code.
    std::vector<std::pair<std::string, int>> failures;
    int unreadable = -1;
    int presses = 0;
};

// The largest scenario text and strip read.
inline constexpr size_t kMaxScenarioBytes = 1 << 20;
inline constexpr size_t kMaxStripPatches = 1000;

// The default chart: 24 spots and two strips of 12 patches, the same on
// every run.
TScenario DefaultScenario();

struct TScenarioError {
    int line = 0; // 1-based line of the text; 0 for the file itself
    std::string message;
};

// Whether a simulator knows a call of that name and takes the code as its
// failure.
using TFailureCheck = bool (*)(const std::string& call, int code);

// Reads scenario text for one section ("i1" or "spectrobridge"); the
// failures of that section must pass the check. On success out holds the
// scenario and the result is true; on failure out is untouched and error
// says where and why.
bool ParseScenario(std::string_view text, std::string_view section, TFailureCheck check, TScenario& out,
                   TScenarioError& error);

// The scenario of QEL_SPECTRO_SCENARIO, or the default chart when the
// variable is unset or empty. A file that cannot be read or does not parse
// gives false and the default chart.
bool ScenarioFromEnvironment(std::string_view section, TFailureCheck check, TScenario& out,
                             TScenarioError& error);

// ScenarioFromEnvironment for one simulator's first use, Reset or Load: a
// failure is told on standard error under the simulator's name and the
// default chart is used. 0, or the failing line (-1 for the file itself).
int EnvironmentScenario(std::string_view section, const char* simulator, TFailureCheck check, TScenario& out);

// Scenario text a test loads: 0 with out set, or the failing line (-1 where
// there is none, null text too) with out untouched.
int LoadedScenario(const char* text, std::string_view section, TFailureCheck check, TScenario& out);

// One reading in the text form of a scenario ("lab 50 -2.25 3.75"); false
// when the text is not one. allowUnreadable admits "unreadable".
bool ParseReading(std::string_view text, bool allowUnreadable, qelSimReading& out, std::string& message);

// A reading's values are in range for its kind.
bool ValidReading(const qelSimReading& reading, bool allowUnreadable);

// A strip a test pushes: 1 to kMaxStripPatches patches, each valid
// (unreadable samples allowed).
bool ValidStrip(const qelSimReading* patches, int32_t count);

} // namespace qelspectrosim
