#pragma once

// The halftone channels settings: the bitmap conversion (on or off, its
// resolution in pixels per inch and method), the screen of the halftone
// method (frequency in lines per inch, angle in degrees, dot shape) and the
// optional curves file applied first. Methods and shapes are the host's
// four-character codes.

#include <cstdint>
#include <string>

struct DotScreenSettings {
    static constexpr uint32_t kThreshold = 0x54687268;      // 'Thrh'
    static constexpr uint32_t kPatternDither = 0x50746E44;  // 'PtnD'
    static constexpr uint32_t kDiffusionDither = 0x44666E44; // 'DfnD'
    static constexpr uint32_t kHalftoneScreen = 0x486C6653; // 'HlfS'
    static constexpr uint32_t kRound = 0x526E6420;           // 'Rnd '

    double bitmapResolution = 254;
    uint32_t bitmapMethod = kThreshold;
    bool applyBitmap = true;
    double frequency = 53;
    double angle = 45;
    uint32_t shape = kRound;
    bool applyCurve = false;
    std::string curvePath;
};
