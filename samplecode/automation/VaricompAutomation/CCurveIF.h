#pragma once

// CCurveIF: maps every byte of the destination's planes through a 256-entry
// table from the same place of the source (the identity until a caller
// writes the table through GetFilterDataAddr). 8-bit data only; blocks of
// different layouts are left unwritten.

#include "CImageFilter.h"

#include <cstdint>

class CCurveIF : public CImageFilter {
public:
    CCurveIF();
    ~CCurveIF() override;

    char* GetFilterDataAddr() override { return reinterpret_cast<char*>(_table); }
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    virtual int16_t FilterVec(TImageRect*, TImageRect*, VRect*, VRect*) { return 0; }
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

private:
    uint8_t _table[256];
};
