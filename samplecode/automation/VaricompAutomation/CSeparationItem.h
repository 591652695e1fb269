#pragma once

// One separation: the channel the engine computes from the design, with the
// colour it stands for (its colour base, a 256-step ramp from the base
// colour to the end colour of its space), visibility (mark bit 2 follows
// it), opacity in percent, contrast, spot flag, automatic flag, and the
// chain of separation filters it owns, in order.
//
// Filters are made by kind: 'sHSB', 'sHSL' and 'sLAB' from the colour
// base's hue or Lab colour, 'sK  ', 'sW  ', 'sCMY', 'sChn', 'sSep', 'sMed'
// and 'sCID' with their defaults; a kind this build does not make yields
// null and changes nothing.
//
// Stream: the item record of 2576 bytes (version 0x30000) and its filter
// entries (kind, size, record). The reader takes versions 1, 0x10000,
// 0x20000 and 0x30000 and fails on any other (an item carries no size);
// every count and size is checked against the bytes left, a filter record
// must hold at least the base part, a kind outside the table is skipped by
// its size. On failure nothing read is kept.

#include "CList.h"
#include "CMarker.h"
#include "NString.h"
#include "qelTypes.h"

#include <cstdint>

class CMemoryController;
class CSeparationFilter;

class CSeparationItem : public CList, public CMarker {
public:
    static constexpr uint32_t kFixedStreamSize = 2576;

    CSeparationItem(CMemoryController* controller, char* owner);
    CSeparationItem(CSeparationItem* source, char* owner);
    ~CSeparationItem() override;

    uint32_t GetStreamSize() override;
    int16_t SaveToStreamOffset(char* destination, int* used) override;
    int16_t LoadFromStreamOffset(const char* source, long length, int* used) override;

    char* GetSuper() { return _owner; }
    void SetSuper(char* owner) { _owner = owner; }
    uint8_t GetEnable() const { return _enable; }
    void SetEnable(uint8_t enable) { _enable = enable; }
    uint8_t GetVisible() const { return _visible; }
    void SetVisible(uint8_t visible);
    void GetName(char* buffer, int size);
    void SetName(const char* name);
    int32_t GetOpacity() const { return _opacity; }
    void SetOpacity(int32_t v) { _opacity = v; }
    int32_t GetContrast() const { return _contrast; }
    void SetContrast(int32_t v) { _contrast = v; }
    uint8_t GetSpotColor() const { return _spot; }
    void SetSpotColor(uint8_t v) { _spot = v; }
    uint8_t GetAutomatic() const { return _automatic; }
    void SetAutomatic(uint8_t v) { _automatic = v; }

    void GetColorBase(uint8_t* colour) const;
    int16_t GetColorBaseSpace() const { return _colorBaseSpace; }
    void SetColorBase(const uint8_t* colour, int16_t space);
    char* GetColorationBase() { return reinterpret_cast<char*>(&_colorBase); }
    qelTypes::TGradientType8* GetGradientBase() { return &_colorBase; }
    void SetGradientBase(const qelTypes::TGradientType8* gradient, int16_t space);

    int CountFilters() { return CountItems(); }
    CSeparationFilter* GetFilter(int index);
    CSeparationFilter* NewFilter(uint32_t kind);
    CSeparationFilter* NewFilter(CSeparationFilter* source);
    // Removes and destroys the filter; null is ignored.
    void DisposeFilter(CSeparationFilter* filter);
    void DisposeAllFilters();

    // Whether the kind is one of the stream's table (read, copied, written).
    static bool IsKnownKind(uint32_t kind);

private:
    bool _append(CSeparationFilter* filter);
    CSeparationFilter* _make(uint32_t kind);

    char* _owner;
    uint8_t _enable = 1;
    uint8_t _visible = 1;
    NString _name;
    int32_t _opacity = 100;
    int32_t _contrast = 0;
    uint8_t _spot = 0;
    qelTypes::TGradientType8 _colorBase{};
    int16_t _colorBaseSpace = 0;
    uint8_t _automatic = 0;
};
