#pragma once

// The Lab distance separation filter ('sLAB'): selects the pixels whose
// CIE L*a*b* colour lies near a reference colour, within a lightness
// distance of tolerance / 3 and a chroma distance of tolerance / 4. The
// holding item's contrast acts as a gain (limited to 0..255 when the
// record is built; 255 without an item) and a level curve shapes the
// result. Reference colour and tolerance are single-precision floats; the
// colour editor sets the reference, the pixel filter takes it when it is
// prepared next. Paper white is never selected.
//
// Stream, after the base part: version 0x10000, reference L*, a*, b* and
// the tolerance (32-bit IEEE floats), intensity, the level curve, 1020
// zero bytes; no mark word and no curve mode.

#include "CSeparationFilter.h"
#include "CSeparationLABIF.h"

class CCurveLevel;
class CMemoryController;

class CSepFilterLAB : public CSeparationFilter {
public:
    CSepFilterLAB(CMemoryController* controller, char* owner);
    // The reference colour; a light reference gets a narrower tolerance
    // (200 - 1.5 L*).
    CSepFilterLAB(CMemoryController* controller, float L, float a, float b, char* owner);
    CSepFilterLAB(CSepFilterLAB* source, char* owner);
    ~CSepFilterLAB() override;

    uint32_t GetClassID() override;
    // `data` points to the preview kind (0 grey, 1 mask); null reads 0.
    void PrepareImageFilter(void* data) override;
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    virtual int32_t GetIntensity() { return _intensity; }
    virtual void SetIntensity(int32_t v) { _intensity = v; }

    float GetL() const { return _L; }
    float GetA() const { return _a; }
    float GetB() const { return _b; }
    void SetLab(float L, float a, float b)
    {
        _L = L;
        _a = a;
        _b = b;
    }
    // The fuzziness the editors show and set.
    float GetTolerance() const { return _tolerance; }
    void SetTolerance(float v) { _tolerance = v; }
    CCurveLevel* GetCurveLevel() { return _level; }
    CSeparationLABIF* GetPixelFilter() { return static_cast<CSeparationLABIF*>(_imageFilter); }

private:
    float _L = 100.0f;
    float _a = 0.0f;
    float _b = 0.0f;
    float _tolerance = 200.0f;
    int32_t _intensity = 100;
    CSeparationLABIF::TRecord _record{};
    CCurveLevel* _level = nullptr;
};
