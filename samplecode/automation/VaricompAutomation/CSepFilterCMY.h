#pragma once

// The CMY separation filter ('sCMY'): a separation value from the cyan,
// magenta and yellow content of each pixel, weighted per ink (percent,
// default 0), shaped by the holding item's contrast (limited to 0..255
// when the record is built; 255 without an item) and a level curve, with an
// intensity in percent (negative removes ink).
//
// Stream, after the base part: version 0x10000, intensity, the cyan,
// magenta and yellow weights, the level curve, the mark word, 1020 zero
// bytes.

#include "CSeparationCMYIF.h"
#include "CSeparationFilter.h"

class CCurveLevel;
class CMemoryController;

class CSepFilterCMY : public CSeparationFilter {
public:
    CSepFilterCMY(CMemoryController* controller, char* owner);
    CSepFilterCMY(CSepFilterCMY* source, char* owner);
    ~CSepFilterCMY() override;

    uint32_t GetClassID() override;
    // `data` points to the preview kind (0 grey, 1 mask); null reads 0.
    void PrepareImageFilter(void* data) override;
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    virtual int32_t GetIntensity() { return _intensity; }
    virtual void SetIntensity(int32_t v) { _intensity = v; }
    virtual int32_t GetCian() { return _cyan; }
    virtual void SetCian(int32_t v) { _cyan = v; }
    virtual int32_t GetMagenta() { return _magenta; }
    virtual void SetMagenta(int32_t v) { _magenta = v; }
    virtual int32_t GetYellow() { return _yellow; }
    virtual void SetYellow(int32_t v) { _yellow = v; }
    virtual CCurveLevel* GetCurveLevel() { return _level; }

    CSeparationCMYIF* GetPixelFilter() { return static_cast<CSeparationCMYIF*>(_imageFilter); }

private:
    int32_t _intensity = 100;
    int32_t _cyan = 0;
    int32_t _magenta = 0;
    int32_t _yellow = 0;
    CCurveLevel* _level = nullptr;
};
