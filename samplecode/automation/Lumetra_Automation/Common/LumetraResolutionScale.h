#pragma once

// A length in pixels at one resolution as a length in pixels at another
// (pixels per inch), through millimetres: whole pixels, halves away from
// zero.

#include <cstdint>

int64_t _scaleValueByResolution(int64_t pixels, double fromResolution, double toResolution);
