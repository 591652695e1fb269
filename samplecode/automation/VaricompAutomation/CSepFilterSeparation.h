#pragma once

// The separation-of-separation filter ('sSep'): takes its value from the
// channel that an earlier separation of the same set produced, named by its
// position (-1 none; a read clears references to its own or later items).
// The holding item's contrast (limited to 0..255 when the record is built;
// 255 without an item) and a level curve shape the value; the intensity is
// in percent.
//
// Stream, after the base part: version 0x10000, intensity, separation
// number, the level curve, the mark word, 1020 zero bytes.

#include "CSeparationChannelIF.h"
#include "CSeparationFilter.h"

class CCurveLevel;
class CMemoryController;

class CSepFilterSeparation : public CSeparationFilter {
public:
    CSepFilterSeparation(CMemoryController* controller, char* owner);
    CSepFilterSeparation(CSepFilterSeparation* source, char* owner);
    ~CSepFilterSeparation() override;

    uint32_t GetClassID() override;
    // `data` points to the preview kind (0 grey, 1 mask); null reads 0.
    void PrepareImageFilter(void* data) override;
    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    virtual int32_t GetIntensity() { return _intensity; }
    virtual void SetIntensity(int32_t v) { _intensity = v; }
    virtual int32_t GetSeparationNo() { return _separation; }
    virtual void SetSeparationNo(int32_t v) { _separation = v; }

    CCurveLevel* GetCurveLevel() { return _level; }
    CSeparationChannelIF* GetPixelFilter() { return static_cast<CSeparationChannelIF*>(_imageFilter); }

private:
    int32_t _intensity = 100;
    int32_t _separation = -1;
    CCurveLevel* _level = nullptr;
};
