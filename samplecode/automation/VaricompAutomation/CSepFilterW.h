#pragma once

// The white separation filter ('sW  '): selects light pixels by a lightness
// curve weighted by the lightness itself; the holding item's contrast acts
// as a gain (limited to 0..255 when the record is built; 255 without an
// item) and a level curve shapes the result. The black filter's mirror
// without a saturation curve.
//
// Stream, after the base part: version 0x10000, intensity, the lightness
// and level curves, the lightness curve's mode and add lock, the mark word,
// 1012 zero bytes. Versions 0 and 0x10000 are read whole.

#include "CSeparationFilter.h"
#include "CSeparationWIF.h"

class CCurveLevel;
class CCurveLight;
class CMemoryController;

class CSepFilterW : public CSeparationFilter {
public:
    CSepFilterW(CMemoryController* controller, char* owner);
    CSepFilterW(CSepFilterW* source, char* owner);
    ~CSepFilterW() override;

    uint32_t GetClassID() override;
    // `data` points to the preview kind (0 grey, 1 mask); null reads 0.
    void PrepareImageFilter(void* data) override;
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    virtual int32_t GetIntensity() { return _intensity; }
    virtual void SetIntensity(int32_t v) { _intensity = v; }
    virtual CCurveLight* GetCurveLightness() { return _lightness; }
    virtual CCurveLevel* GetCurveLevel() { return _level; }

    // 0 for null bytes; 1 and nothing changed for a lightness curve not in
    // free mode; else adds factor x the bytes to its free-mode table
    // (count at most 257), rebuilds its points and answers 1.
    int AddCurve(const uint8_t* lightness, int count, int factor);
    int SubtractCurve(const uint8_t* lightness, int count);

    CSeparationWIF* GetPixelFilter() { return static_cast<CSeparationWIF*>(_imageFilter); }

private:
    int32_t _intensity = 100;
    CCurveLight* _lightness = nullptr;
    CCurveLevel* _level = nullptr;
};
