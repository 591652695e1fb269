#pragma once

// The black separation filter ('sK  '): selects dark pixels by a lightness
// curve, held low where the pixel is saturated by a saturation curve; the
// holding item's contrast acts as a gain (limited to 0..255 when the record
// is built; 255 without an item) and a level curve shapes the result. The
// record's saturation table is not inverted (255 for a curve value of 100)
// and the pass has no neutral-pixel test.
//
// Stream, after the base part: version 0x20000, intensity, the lightness,
// level and saturation curves, the mode and add lock of the lightness and
// saturation curves, the mark word, 1004 zero bytes. Versions 0 and 0x10000
// hold the intensity and the lightness and level curves only: the
// saturation curve is reset to full selection, modes, locks and the mark
// keep their values.

#include "CSeparationFilter.h"
#include "CSeparationKIF.h"

class CCurveLevel;
class CCurveLight;
class CCurveSaturation;
class CMemoryController;

class CSepFilterK : public CSeparationFilter {
public:
    CSepFilterK(CMemoryController* controller, char* owner);
    CSepFilterK(CSepFilterK* source, char* owner);
    ~CSepFilterK() override;

    uint32_t GetClassID() override;
    // `data` points to the preview kind (0 grey, 1 mask); null reads 0.
    void PrepareImageFilter(void* data) override;
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    virtual int32_t GetIntensity() { return _intensity; }
    virtual void SetIntensity(int32_t v) { _intensity = v; }
    virtual CCurveLight* GetCurveLightness() { return _lightness; }
    virtual CCurveSaturation* GetCurveSaturation() { return _saturation; }
    virtual CCurveLevel* GetCurveLevel() { return _level; }

    // Adds factor x the bytes to the free-mode tables of the saturation and
    // lightness curves (free-mode curves with bytes only) and rebuilds their
    // points; count is at most 257. 0 when a curve is missing.
    int AddCurve(const uint8_t* saturation, const uint8_t* lightness, int count, int factor);
    // AddCurve with factor -1: a null table leaves its own curve only.
    int SubtractCurve(const uint8_t* saturation, const uint8_t* lightness, int count);

    CSeparationKIF* GetPixelFilter() { return static_cast<CSeparationKIF*>(_imageFilter); }

private:
    int32_t _intensity = 100;
    CCurveLight* _lightness = nullptr;
    CCurveSaturation* _saturation = nullptr;
    CCurveLevel* _level = nullptr;
};
