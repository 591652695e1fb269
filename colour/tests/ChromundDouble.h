// A stand-in for the two generations of the separation engines, linked into
// the colour tests only. It keeps the calls' contracts (null handles, -1 for
// bad arguments, the closing of handles) and lets a test choose what the
// engine is like, what it answers and how it separates a pixel, and see what
// it was given.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace chromunddouble {

// How one pixel is separated: the input values (at the input depth) into
// the output values (at the output depth).
using TSeparate = std::function<void(const std::vector<unsigned>& in, std::vector<unsigned>& out)>;

struct TEngine {
    // First generation.
    bool managerFails = false; // qel_InitChromund answers null
    int channels = 4;          // qel_GetChannels once preferences are set
    int separateResult = 0;    // a non-zero answer of qel_RGB2Multichannel
    // Second generation.
    bool transformFails = false; // chrCreateTransform answers null
    int inChannels = 3;
    int inBPC = 16;
    int outChannels = 4;
    int outBPC = 16;
    int convertResult = 0;
    // Both: the pixel separation. Unset: each output channel k takes input
    // value k modulo the input channels.
    TSeparate separate;

    // What the engine was given.
    int flags = -1;
    std::string baseConfig, extraParams;
    std::string configuration, variables;
    std::vector<unsigned> input; // every pixel's input values, in order
    int width = -1, height = -1, inputRowBytes = -1, outputRowBytes = -1;
    int managersMade = 0, transformsMade = 0;
    // Managers and transforms not yet ended or closed.
    int alive = 0;
};

// The engine of the running test, back to its defaults.
TEngine& Reset();
TEngine& Engine();

} // namespace chromunddouble
