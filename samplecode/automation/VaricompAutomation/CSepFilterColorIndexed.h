#pragma once

// The indexed-colour separation filter ('sCID'): separates by palette.
// Every pixel belongs to the nearest colour of the palette it is given (not
// owned; one read from a stream is owned when the filter had none); the
// item's channel gets ink where that palette colour equals one of the
// filter's chosen colours (owned), by the chosen colour's intensity
// (0..255) and by how light the pixel is against it, shaped by the level
// curve and the holding item's contrast, with an intensity in percent.
// The palette tables hold at most 256 entries.
//
// Stream, after the base part: version 0x20000, intensity, the chosen
// colours, the palette and the level curve. Versions 0 and 0x10000 carry
// the intensity alone; a stored palette replaces none the filter has.

#include "CSeparationColorIndexedIF.h"
#include "CSeparationFilter.h"

#include <memory>

class CColorIndexed;
class CCurveLevel;
class CMemoryController;

class CSepFilterColorIndexed : public CSeparationFilter {
public:
    CSepFilterColorIndexed(CMemoryController* controller, char* owner);
    CSepFilterColorIndexed(CSepFilterColorIndexed* source, char* owner);
    ~CSepFilterColorIndexed() override;

    uint32_t GetClassID() override;
    // `data` points to the preview kind (0 grey, 1 mask); null reads 0.
    // Without chosen colours the pixel filter keeps its record.
    void PrepareImageFilter(void* data) override;
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    virtual int32_t GetIntensity() { return _intensity; }
    virtual void SetIntensity(int32_t v) { _intensity = v; }
    // Copies the palette's first 256 colours into the tables the pixels
    // are matched against; null or an empty palette leaves none.
    virtual void SetColorPalette(CColorIndexed* palette);
    virtual CColorIndexed* GetColors() { return _chosen.get(); }
    virtual CCurveLevel* GetCurveLevel() { return _level.get(); }

    CColorIndexed* GetColorPalette() { return _palette; }
    CSeparationColorIndexedIF* GetPixelFilter()
    {
        return static_cast<CSeparationColorIndexedIF*>(_imageFilter);
    }

private:
    CMemoryController* _controller;
    int32_t _intensity = 100;
    std::unique_ptr<CColorIndexed> _chosen;
    CColorIndexed* _palette = nullptr;
    std::unique_ptr<CColorIndexed> _ownPalette;
    CSeparationColorIndexedIF::TRecord _record{};
    std::unique_ptr<CCurveLevel> _level;
};
