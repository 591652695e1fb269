#pragma once

// UEnvironmemt: whether the vector unit that the vector routines of the
// compositions and filters were written for is present. The answer is asked
// of the platform's environment query once (processor-feature word, bit 4)
// and cached class-wide: -1 not yet known, 0 absent, 1 present. Without the
// query the unit is absent and the byte routines run. The cache is an atomic
// written once per question (compositions ask from parallel bands); every
// writer writes the same value.

#include <atomic>
#include <cstdint>

class UEnvironmemt {
public:
    static bool IsAltiVecPresent();
    // Forget the answer: the next question asks the platform again.
    static void EnableAltiVec();
    // Take the unit as absent until EnableAltiVec.
    static void DisableAltiVec();
    // Nothing sets it: 0.
    static int32_t GetSystemVersion();

private:
    static std::atomic<int16_t> sHasVecFunctions;
    static int32_t sSystemVersion;
};
