/*
 * Wraps the halftone screens in an engine object and plain functions that accept a null engine.
 * libHT_InitHT only records the settings; one successful InitFM or InitAM then builds the screen,
 * and ProcessarLinia hands each line to that screen's Dither. Standard exceptions thrown while a
 * screen is built become a result of 0.
 */
#include "libHT.h"

#include "TDitherCluster.h"
#include "TDitherMatrix.h"
#include "TDitherRandomFM.h"

#include <new>
#include <stdexcept>

using namespace qelht;

CHalftoneDLL::CHalftoneDLL(int bits, int levels, int width, int height, bool polarity, bool normalize,
                           double xres, double yres)
    : _bits(bits), _levels(levels), _width(width), _height(height), _xres(xres), _yres(yres),
      _polarity(polarity), _normalize(normalize)
{
}

// Defined here because the header only forward-declares TDither, and unique_ptr needs the complete
// type to delete it.
CHalftoneDLL::~CHalftoneDLL() = default;

// Stores the screen only after the three preparing calls succeed, so a throw from one of them
// frees the new screen and leaves _screen empty.
int CHalftoneDLL::_ready(std::unique_ptr<TDither> screen)
{
    screen->Start();
    screen->SetLut(nullptr);
    screen->Normalize();
    _screen = std::move(screen);
    return _screen->lineSize();
}

int CHalftoneDLL::InitFM(int variant, const TFMScreenParams* params, unsigned long flags)
{
    if (_screen)
        return 0; // an engine is initialised once
    // These values apply when params is null: band 0 of 1, no shuffle, mixing 3, and offsets of
    // -1, which ask for offsets derived from the band.
    int band = 0, bandCount = 1, shuffle = 0, offsetX = -1, offsetY = -1, mixing = 3;
    const double* starts = nullptr;
    const double* tops = nullptr;
    const double* drops = nullptr;
    double holes = 0;
    if (params) {
        // The two flags are independent: matrixFlags 576 (512 + 64) gives both shuffle step 2 and
        // zero offsets, and the caller's band, bandCount and offsets are then ignored.
        shuffle = (params->matrixFlags & kHTMatrixShuffle) ? 2 : 0;
        if (params->matrixFlags & kHTMatrixSameInAllBands) {
            offsetX = offsetY = 0;
        } else {
            band = params->band;
            bandCount = params->bandCount;
            offsetX = params->offsetX;
            offsetY = params->offsetY;
        }
        mixing = params->mixing;
        starts = params->levelStarts;
        tops = params->levelTops;
        drops = params->dropSizes;
        holes = params->holes;
    }
    const bool geometric = (flags & kHTGeometric) != 0;
    const int accuMode = (flags & kHTAccuMode) ? 1 : 0;
    const int w = _width, L = _levels;
    const double xr = _xres, yr = _yres;
    const bool pol = _polarity, norm = _normalize;
    try {
        std::unique_ptr<TDither> s;
        switch (variant) {
        case 1:
            s = std::make_unique<TDitherRandomFM>(w, xr, yr, L, 0, 1, pol, norm, geometric);
            break;
        case 2:
            s = std::make_unique<TDitherMixedMatrix>(w, xr, yr, L, band, bandCount, pol, mixing, norm, geometric,
                                                     shuffle, offsetX, offsetY);
            break;
        case 3:
            s = std::make_unique<TDitherAccuMatrix>(w, xr, yr, L, band, bandCount, pol, mixing, norm, geometric,
                                                    shuffle, accuMode, offsetX, offsetY);
            break;
        case 4:
            s = std::make_unique<TDitherMatrix2>(w, xr, yr, L, band, bandCount, pol, norm, geometric, shuffle,
                                                 offsetX, offsetY);
            break;
        case 5:
            s = std::make_unique<TDitherMatrix3>(w, xr, yr, L, band, bandCount, pol, norm, geometric, shuffle,
                                                 offsetX, offsetY);
            break;
        case 6:
            // This constructor takes no geometric argument, so kHTGeometric has no effect on
            // variant 6.
            s = std::make_unique<TDitherMatrix4>(w, xr, yr, L, band, bandCount, pol, norm, shuffle, offsetX,
                                                 offsetY, starts, tops, drops, holes);
            break;
        default:
            s = std::make_unique<TDitherMatrix>(w, xr, yr, L, band, bandCount, pol, norm, geometric, shuffle,
                                                offsetX, offsetY);
            break;
        }
        return _ready(std::move(s));
    } catch (const std::exception&) {
        // _ready calls lineSize after storing the screen; the reset covers a throw from there too,
        // so a result of 0 from this path means the engine has no screen.
        _screen.reset();
        return 0;
    }
}

// Shares the single _screen with InitFM, so whichever succeeds first blocks the other until Done.
// This is the one place where _height is used.
int CHalftoneDLL::InitAM(int shape, double angle, double frequency, int cell, int gap, bool enhance)
{
    if (_screen)
        return 0;
    try {
        return _ready(std::make_unique<TDitherCluster>(_width, _height, angle, frequency, _xres, _yres, 0.0, 100.0,
                                                       false, gap, unsigned(shape), unsigned(cell), _polarity,
                                                       _normalize, enhance));
    } catch (const std::exception&) {
        _screen.reset();
        return 0;
    }
}

// Works from its arguments alone, so it needs no screen; angle, frequency and height are
// references, through which adjusted values can reach the caller.
void CHalftoneDLL::GetParamsSuperCell(double& angle, double& frequency, int cell, double xres, double yres,
                                      int& height, int shape) const
{
    TDitherCluster::AdaptarTrama(frequency, angle, xres, yres, height, cell, shape);
}

int CHalftoneDLL::ProcessarLinia(int x, int y, const void* in, unsigned char* out, int len, int step)
{
    // For error diffusion 0 is also the count of a line with nothing printed, so the result alone
    // does not tell a missing screen from a blank line.
    if (!_screen || !in || !out)
        return 0;
    // The engine's bit depth decides how the untyped input is read: 8 means bytes, while any other
    // value, such as 12 or 16, means unsigned shorts.
    if (_bits == 8)
        return _screen->Dither(x, y, static_cast<const unsigned char*>(in), out, len, step);
    return _screen->Dither(x, y, static_cast<const unsigned short*>(in), out, len, step);
}

int CHalftoneDLL::SetLut(const unsigned short* lut)
{
    if (!_screen)
        return 0;
    return _screen->SetLut(lut) ? 1 : 0;
}

// Drops the screen but keeps the engine's settings, so InitFM or InitAM can be called again
// afterwards.
void CHalftoneDLL::Done() { _screen.reset(); }

CHalftoneDLL* libHT_InitHT(int bits, int levels, int width, int height, int polarity, int normalize, double xres,
                           double yres)
{
    if (levels < 2 || levels > kMaxLevels || width < 1)
        return nullptr;
    // Running out of memory gives null, as refused arguments do. The caller owns the engine and
    // frees it with libHT_Done.
    return new (std::nothrow) CHalftoneDLL(bits, levels, width, height, polarity != 0, normalize != 0, xres, yres);
}

int libHT_InitFM(CHalftoneDLL* engine, int variant, const TFMScreenParams* params, unsigned long flags)
{
    return engine ? engine->InitFM(variant, params, flags) : 0;
}

int libHT_InitAM(CHalftoneDLL* engine, int shape, int cell, double angle, double frequency)
{
    return libHT_InitAMEx(engine, shape, cell, 0, 0, angle, frequency);
}

int libHT_InitAMEx(CHalftoneDLL* engine, int shape, int cell, int gap, int enhance, double angle, double frequency)
{
    // The method takes angle and frequency before cell and gap, unlike this function. Integers and
    // doubles convert silently, so a swapped argument would still compile.
    return engine ? engine->InitAM(shape, angle, frequency, cell, gap, enhance != 0) : 0;
}

int libHT_SetLut(CHalftoneDLL* engine, const unsigned short* lut) { return engine ? engine->SetLut(lut) : 0; }

// Step 1 means adjacent samples. With a larger step, error diffusion reads and writes pixel i at
// index i * step, so step 4 puts pixel 2 at index 8 and leaves the entries between untouched.
int libHT_ProcessarLinia(CHalftoneDLL* engine, int x, int y, const void* in, unsigned char* out, int len)
{
    return libHT_ProcessarLiniaEx(engine, x, y, in, out, len, 1);
}

int libHT_ProcessarLiniaEx(CHalftoneDLL* engine, int x, int y, const void* in, unsigned char* out, int len,
                           int step)
{
    return engine ? engine->ProcessarLinia(x, y, in, out, len, step) : 0;
}

int libHT_GetParamsSupercell(double* angle, double* frequency, int cell, int height, int shape, double xres,
                             double yres)
{
    if (!angle || !frequency)
        return -1;
    // height is this function's own copy, so only angle and frequency can come back to the caller.
    TDitherCluster::AdaptarTrama(*frequency, *angle, xres, yres, height, cell, shape);
    return 0;
}

void libHT_Done(CHalftoneDLL* engine) { delete engine; }
