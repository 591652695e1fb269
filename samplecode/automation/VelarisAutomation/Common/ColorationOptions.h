#pragma once

// The colours a mask separation shows its masks in: one ColorOutput an
// item in item order, its coloration colour (red, green, blue in 0..1) and
// whether it is visible.

#include <cstdint>
#include <vector>

struct ColorOutput {
    float rgb[3] = {0, 0, 0};
    uint8_t visible = 1;
};

struct ColorationOptions {
    ColorationOptions() { outputs.reserve(56); }
    std::vector<ColorOutput> outputs;
};
