#pragma once

// The common base of the separation pixel filters. Their source block is
// the converted design (planes 0 red, 1 green, 2 blue, 3 L, 4 a, 5 b, 6 hue,
// 7 saturation, 8 brightness, 9 lightness, then further channels); their
// destination is the item's one channel, 255 no ink and 0 full ink. The
// host's pixel mask record, when the source carries one, weights the
// result (255 keeps it, 0 leaves no ink). A run is the byte pass: Filter
// answers FilterByte; the vector pass draws nothing.

#include "CImageFilter.h"

#include <cstdint>
#include <cstring>

class CSeparationIF : public CImageFilter {
public:
    // The pixel mask record as the source block points to it: the layer
    // pipeline's transparency view, five 64-bit words (link, mask bytes, row
    // bytes, column bytes, description). Reading its steps as 32-bit fields
    // took the high half of the row step as the column step, so every pixel
    // of a row read the same mask byte.
    struct TPixelMask {
        TPixelMask* next;
        const uint8_t* maskData;
        int64_t rowBytes;
        int64_t colBytes;
        int64_t maskDescription;
    };
    static_assert(sizeof(TPixelMask) == 40, "the transparency view's layout");

    static int Mul(int a, int b) { return (a * b + 255) >> 8; }
    static int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override
    {
        return FilterByte(src, dst, srcRect, dstRect);
    }
    virtual int16_t FilterVec(TImageRect*, TImageRect*, VRect*, VRect*) { return 0; }
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) = 0;

protected:
    // SetFilterData's copy of the filter's record; a null block keeps it.
    template <class Record> static void CopyRecord(Record& record, const char* data)
    {
        if (data)
            std::memcpy(&record, data, sizeof record);
    }
};
