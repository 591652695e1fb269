#pragma once

// CTrappingPreciseIF: the working trapping filter. For a candidate pixel
// (see CTrappingIF) each element whose own sample at the centre is solid ink
// within its threshold, and whose shape holds solid target ink somewhere,
// searches its window from the centre outwards over the pixels where either
// ink is present (SearchTrappingPath), sampling the target's ink weakened by
// the shape's grey w at each offset:
//
//   g = 255 - (((255 - t) x (255 - w) + 255) >> 8)
//
// Method 0 keeps the smallest sample found so far over the elements, methods
// 1 (average) and 2 (mean of average and minimum) replace it. The pixel
// becomes the smaller of that and its own target sample, or keeps its
// sample when no element contributed.
//
// The visited marks in the patterns' low bytes carry the number of the walk
// that set them, so a new walk needs no clearing pass.
//
// A shape descriptor whose column step is not 4 answers 30006, one whose
// plane step is not 1 answers 30007. The search's four stacks (40804
// entries) are allocated through the memory controller when the filter is
// made and released when it is destroyed; a search that would fill them ends
// with the samples it has. A filter whose stacks could not be allocated
// answers -108 from every run.

#include "CTrappingIF.h"

class CMemoryController;

class CTrappingPreciseIF : public CTrappingIF {
public:
    explicit CTrappingPreciseIF(CMemoryController* controller);
    ~CTrappingPreciseIF() override;

    // The record's patterns' visited marks are cleared before the first
    // pixel of the next run.
    void SetFilterData(char* data) override;
    int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    int16_t CalculateTrappingPixel(const uint8_t* centre, int64_t rowBytes, int64_t colBytes, uint8_t* dst,
                                   int32_t target, int32_t emptyLimit, int32_t count, const int32_t* channels,
                                   const int32_t* thresholds, const TImageRect* shapes,
                                   const int32_t* methods) override;
    // The walk from the start cell (x, y), its source pixel and pattern cell.
    virtual void SearchTrappingPath(int32_t x, int32_t y, const uint8_t* pixel, uint32_t* cell);

private:
    struct TStacks {
        char* handle = nullptr;
        void* data = nullptr;
    };
    void _sample(const uint8_t* pixel, const uint32_t* cell);
    static void _allocate(CMemoryController* controller, TStacks& stack, int bytes);
    static void _release(CMemoryController* controller, TStacks& stack);

    CMemoryController* _controller;
    // The search state of the current pixel and element.
    int64_t _srcRowBytes = 0, _srcColBytes = 0, _cellStride = 0;
    int32_t _element = 0, _target = 0, _threshold = 0;
    int32_t _width = 0, _height = 0;
    bool _found = false;
    // Whether the walk may end once it found full ink (method minimum).
    bool _stopAtFullInk = false;
    // The mark of the current walk: 1 to 255.
    uint8_t _generation = 0;
    bool _marksStale = true;
    int _minimum = 255, _sum = 0, _count = 0;
    TStacks _xs, _ys, _pixels, _cells;
};
