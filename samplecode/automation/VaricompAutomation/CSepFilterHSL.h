#pragma once

// The hue, saturation and lightness separation filter ('sHSL'): the twin of
// the hue, saturation and brightness filter with a lightness curve in the
// place of the brightness curve. Selection curves over hue, saturation and
// lightness, a level (tone) curve, and an intensity in percent (negative
// removes ink). PrepareImageFilter samples the curves into the pixel
// filter's record, with the holding item's contrast (limited to 0..255; 255
// without an item) and spot flag.
//
// Stream, after the base part: version 0x20000, intensity, the hue,
// lightness, level and saturation curves, the mode and add lock of the hue,
// lightness and saturation curves, the mark word, 996 zero bytes. Versions
// 0 and 0x10000 hold no saturation curve, modes, locks or mark; those keep
// their values.

#include "CSeparationFilter.h"
#include "CSeparationHSLIF.h"

class CCurveHue256;
class CCurveLevel;
class CCurveLight;
class CCurveSaturation;
class CMemoryController;

class CSepFilterHSL : public CSeparationFilter {
public:
    CSepFilterHSL(CMemoryController* controller, char* owner);
    CSepFilterHSL(CMemoryController* controller, int32_t hue, char* owner);
    CSepFilterHSL(CSepFilterHSL* source, char* owner);
    ~CSepFilterHSL() override;

    uint32_t GetClassID() override;
    // `data` points to the preview kind (0 grey, 1 mask); null reads 0.
    void PrepareImageFilter(void* data) override;
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    virtual int32_t GetIntensity() { return _intensity; }
    virtual void SetIntensity(int32_t v) { _intensity = v; }
    virtual CCurveHue256* GetCurveHue() { return _hue; }
    virtual CCurveLight* GetCurveLightness() { return _lightness; }
    virtual CCurveSaturation* GetCurveSaturation() { return _saturation; }
    virtual CCurveLevel* GetCurveLevel() { return _level; }

    // Adds factor x the bytes to the free-mode tables of the hue, saturation
    // and lightness curves (free-mode curves with bytes only) and rebuilds
    // their points; count is at most 257. 0 when a curve is missing.
    int AddCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* lightness, int count,
                 int factor);
    // AddCurve with factor -1: a null table leaves its own curve only.
    int SubtractCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* lightness, int count);

    CSeparationHSLIF* GetPixelFilter() { return static_cast<CSeparationHSLIF*>(_imageFilter); }

private:
    int32_t _intensity = 100;
    CCurveHue256* _hue = nullptr;
    CCurveLight* _lightness = nullptr;
    CCurveSaturation* _saturation = nullptr;
    CCurveLevel* _level = nullptr;
};
