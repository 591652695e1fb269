#pragma once

// The median separation filter ('sMed'): smooths a separation channel by
// the median of a square window (2 x radius + 1 pixels a side) of a chosen
// separation's channel. The radius is limited to 0..64 wherever it is set
// (0 switches the filter off); the separation number -1 chooses none. A
// level curve is stored and sampled but does not act.
//
// Stream, after the base part: version 0x10000, separation number, kernel
// radius, the level curve, the mark word, 1020 zero bytes.

#include "CMedianIF.h"
#include "CSeparationFilter.h"

class CCurveLevel;
class CMemoryController;

class CSepFilterMedian : public CSeparationFilter {
public:
    CSepFilterMedian(CMemoryController* controller, char* owner);
    CSepFilterMedian(CSepFilterMedian* source, char* owner);
    ~CSepFilterMedian() override;

    uint32_t GetClassID() override;
    // `data` points to the preview kind; null reads 0.
    void PrepareImageFilter(void* data) override;
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    virtual int32_t GetSeparationNo() { return _separation; }
    virtual void SetSeparationNo(int32_t v) { _separation = v; }
    virtual int32_t GetKernelRadius() { return _radius; }
    virtual void SetKernelRadius(int32_t v);

    CCurveLevel* GetCurveLevel() { return _level; }
    CMedianIF* GetPixelFilter() { return static_cast<CMedianIF*>(_imageFilter); }

private:
    int32_t _separation = -1;
    CCurveLevel* _level = nullptr;
    int32_t _radius = 1;
};
