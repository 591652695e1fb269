#pragma once

// The hue, saturation and brightness separation filter ('sHSB'): selection
// curves over hue, saturation and brightness, a level (tone) curve, and an
// intensity in percent (negative removes ink). PrepareImageFilter samples
// the curves into the pixel filter's record, with the holding item's
// contrast (limited to 0..255; 255 without an item) and spot flag.
//
// Stream, after the base part: version 0x20000, intensity, the hue,
// brightness, level and saturation curves, the mode and add lock of the hue,
// brightness and saturation curves, the mark word, 996 zero bytes.
// Versions 0 and 0x10000 hold no saturation curve, modes, locks or mark.

#include "CSeparationFilter.h"
#include "CSeparationHSBIF.h"

class CCurveBright;
class CCurveHue256;
class CCurveLevel;
class CCurveSaturation;
class CMemoryController;

class CSepFilterHSB : public CSeparationFilter {
public:
    CSepFilterHSB(CMemoryController* controller, char* owner);
    CSepFilterHSB(CMemoryController* controller, int32_t hue, char* owner);
    CSepFilterHSB(CSepFilterHSB* source, char* owner);
    ~CSepFilterHSB() override;

    uint32_t GetClassID() override;
    // `data` points to the preview kind (0 grey, 1 mask); null reads 0.
    void PrepareImageFilter(void* data) override;
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    virtual int32_t GetIntensity() { return _intensity; }
    virtual void SetIntensity(int32_t v) { _intensity = v; }
    virtual CCurveHue256* GetCurveHue() { return _hue; }
    virtual CCurveBright* GetCurveBrightness() { return _brightness; }
    virtual CCurveSaturation* GetCurveSaturation() { return _saturation; }
    virtual CCurveLevel* GetCurveLevel() { return _level; }

    // Adds factor x the bytes to the free-mode tables of the hue, saturation
    // and brightness curves (free-mode curves only) and rebuilds their
    // points; count is at most 257. 0 when a curve is missing.
    int AddCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* brightness, int count,
                 int factor);
    // AddCurve with factor -1; nothing and 0 when any pointer is null.
    int SubtractCurve(const uint8_t* hue, const uint8_t* saturation, const uint8_t* brightness, int count);

    CSeparationHSBIF* GetPixelFilter() { return static_cast<CSeparationHSBIF*>(_imageFilter); }

private:
    int32_t _intensity = 100;
    CCurveHue256* _hue = nullptr;
    CCurveBright* _brightness = nullptr;
    CCurveSaturation* _saturation = nullptr;
    CCurveLevel* _level = nullptr;
};
