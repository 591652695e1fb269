#pragma once

// CTrappingIF: the trapping filter of one target channel. The source block
// holds every channel of the document interleaved, one byte a channel (a
// channel's number is its byte index within a pixel), and reaches the
// record's margin beyond the destination block on every side; the
// destination block holds the one target channel.
//
// A destination pixel whose target sample already holds ink beyond the
// tolerance (v < 255 - T), or any pixel when there are no elements, keeps its
// target sample; every other one is computed by CalculateTrappingPixel, whose
// first non-zero result ends the loop (pixels already written stay written).
// This base class computes nothing (its CalculateTrappingPixel writes nothing
// and answers 0); CTrappingPreciseIF is the working filter.
//
// Before the loop the record is checked against the blocks once: channels
// outside a source pixel, a source that does not reach the margin, and
// windows wider than the margin, the pattern rows or the search stacks are
// refused with -50, never indexed. The element count is taken as 0 to 57.
// The filter is not parallel: the search state belongs to the object.

#include "CImageFilter.h"
#include "TTrappingFilterData.h"

class CTrappingIF : public CImageFilter {
public:
    CTrappingIF();
    ~CTrappingIF() override;

    // Copies a whole record (null: nothing).
    void SetFilterData(char* data) override;
    char* GetFilterDataAddr() override;
    // The destination rectangle grown by the margin, the destination map;
    // the mode is left alone. 0.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    bool IsParallelFilter() override;
    // Not supported: -1.
    virtual int16_t FilterVec(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    // One destination sample from the centre source pixel; 0, 30006 or 30007.
    virtual int16_t CalculateTrappingPixel(const uint8_t* centre, int64_t rowBytes, int64_t colBytes,
                                           uint8_t* dst, int32_t target, int32_t emptyLimit, int32_t count,
                                           const int32_t* channels, const int32_t* thresholds,
                                           const TImageRect* shapes, const int32_t* methods);

    const TTrappingFilterData& Data() const { return _data; }

protected:
    // The record's element count as the loop uses it (0 to 57).
    int32_t _elementCount() const;
    // -50 when the record cannot be run over these blocks (see above).
    int16_t _validate(const TImageRect& src, const TImageRect& dst, const VRect& srcRect,
                      const VRect& dstRect) const;

    TTrappingFilterData _data{};
};
