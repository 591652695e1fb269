#pragma once

// The halftoning library: one engine a channel that creates a screen from
// plain numbers (frequency-modulated by variant, or clustered-dot), feeds it
// lines and destroys it; and the level encoder (libHTEncoder.h). Internal to
// the image framework.
//
// Faults refused here rather than crashing later: an engine asks for 2 to 256
// levels and a width of at least 1 (libHT_InitHT answers null otherwise); a
// screen whose tables cannot be made fails its initialisation (line size 0,
// no screen); the tone curve and the line functions on an engine without a
// screen do nothing and answer 0.

#include "libHTEncoder.h"

#include <cstdint>
#include <memory>

namespace qelht {
class TDither;
}

// Parameters of a frequency-modulated screen. Matrix flags: bit 9 (512)
// places the matrix alike in every channel (band 0 of 1, offsets 0); bit 6
// (64) shuffles it with step 2. Negative offsets are derived from the band.
struct TFMScreenParams {
    int32_t band;
    int32_t bandCount;
    int64_t matrixFlags;
    int32_t offsetX;
    int32_t offsetY;
    const double* levelStarts; // variant 6: L fractions, or null
    const double* levelTops;   // variant 6
    const double* dropSizes;   // variant 6
    double holes;              // variant 6: 0 to 1
    int32_t mixing;            // variants 2 and 3: 1 to 8
};

inline constexpr int64_t kHTMatrixSameInAllBands = 512;
inline constexpr int64_t kHTMatrixShuffle = 64;
inline constexpr unsigned long kHTGeometric = 1;
inline constexpr unsigned long kHTAccuMode = 2;

class CHalftoneDLL {
public:
    CHalftoneDLL(int bits, int levels, int width, int height, bool polarity, bool normalize, double xres,
                 double yres);
    ~CHalftoneDLL();

    // Creates and readies the screen; the output line size, or 0 (no screen)
    // when it cannot be made.
    int InitFM(int variant, const TFMScreenParams* params, unsigned long flags);
    int InitAM(int shape, double angle, double frequency, int cell, int gap, bool enhance);
    void GetParamsSuperCell(double& angle, double& frequency, int cell, double xres, double yres, int& height,
                            int shape) const;
    int ProcessarLinia(int x, int y, const void* in, unsigned char* out, int len, int step);
    int SetLut(const unsigned short* lut);
    void Done();

    qelht::TDither* screen() const { return _screen.get(); }
    int levels() const { return _levels; }

private:
    int _ready(std::unique_ptr<qelht::TDither> screen);

    int _bits;
    int _levels;
    int _width;
    int _height;
    double _xres;
    double _yres;
    bool _polarity;
    bool _normalize;
    [[maybe_unused]] int32_t _reserved = 0;
    std::unique_ptr<qelht::TDither> _screen;
};

// Null for levels outside 2 to 256 or a width below 1.
CHalftoneDLL* libHT_InitHT(int bits, int levels, int width, int height, int polarity, int normalize, double xres,
                           double yres);
// Variant: 1 error diffusion, 2 mixed, 3 accumulating, 4 matrix2, 5 matrix3,
// 6 matrix4, anything else the plain matrix. Flags: bit 0 geometric level
// spacing, bit 1 the accumulating mode. The output line size, 0 on failure.
int libHT_InitFM(CHalftoneDLL* engine, int variant, const TFMScreenParams* params, unsigned long flags);
int libHT_InitAM(CHalftoneDLL* engine, int shape, int cell, double angle, double frequency);
int libHT_InitAMEx(CHalftoneDLL* engine, int shape, int cell, int gap, int enhance, double angle,
                   double frequency);
int libHT_SetLut(CHalftoneDLL* engine, const unsigned short* lut);
int libHT_ProcessarLinia(CHalftoneDLL* engine, int x, int y, const void* in, unsigned char* out, int len);
int libHT_ProcessarLiniaEx(CHalftoneDLL* engine, int x, int y, const void* in, unsigned char* out, int len,
                           int step);
// The angle and frequency a clustered screen would use; 0.
int libHT_GetParamsSupercell(double* angle, double* frequency, int cell, int height, int shape, double xres,
                             double yres);
void libHT_Done(CHalftoneDLL* engine);
