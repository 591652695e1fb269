#pragma once

// CConvertColorSpaceIF: converts 8-bit pixels from one of the host's colour
// spaces (0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 grey, 5 HSL, 6 XYZ) to another
// through the host's colour-space suite. The pixels are packed four bytes a
// pixel into a buffer from the memory controller the way the suite wants
// them (three-component spaces in bytes 1-3, CMYK in 0-3, grey in 3),
// converted in calls of at most 32000 pixels and unpacked into the
// destination. The source mode of a space is 3 RGB, 6 HSB, 4 CMYK, 9 Lab,
// 1 grey, 5 HSL; a source space above 5 is refused with -50.
//
// Results: 0, -108 when the buffer cannot be had (nothing written), or the
// suite's result for the last chunk (nothing written unless it is 0). The
// suite is not reentrant, so the filter never runs in parallel bands.

#include "CImageFilter.h"

#include "qelsdk/PIColorSpace.h"

#include <cstdint>

class CMemoryController;

class CConvertColorSpaceIF : public CImageFilter {
public:
    CConvertColorSpaceIF(PSColorSpaceSuite1* suite, CMemoryController* controller);
    ~CConvertColorSpaceIF() override;

    // Two int16_t: source space, destination space.
    void SetFilterData(char* data) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    bool IsParallelFilter() override { return false; }

    int16_t SourceSpace() const { return _srcSpace; }
    int16_t DestinationSpace() const { return _dstSpace; }
    // The image mode a source space is read in; -1 for a space above 5.
    static int ModeOfSpace(int16_t space);

protected:
    // Fills the source map from `base` and the destination's channel asks.
    int16_t _sourceInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                        const TChannelMap* dstMap, const TChannelMap& base);
    // Converts from the source space to the destination space.
    int16_t _convert(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

    PSColorSpaceSuite1* _suite;
    CMemoryController* _controller;
    int16_t _srcSpace = 0;
    int16_t _dstSpace = 0;
};
