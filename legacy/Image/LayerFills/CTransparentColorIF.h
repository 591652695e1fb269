#pragma once

// CTransparentColorIF: turns one key colour into transparency. The
// destination is a one-plane mask: a mask byte that is still 0 becomes 255
// where the source pixel differs from the key colour in some plane and stays
// 0 where every plane matches; mask bytes already set are kept, so that
// running the filter once per channel with that channel's key byte leaves 0
// only where the whole pixel is the key colour. The key colour is one byte a
// plane, in plane order, written in place through GetFilterDataAddr.
// 8-bit samples; always answers 0.

#include "CImageFilter.h"
#include "qelTypes.h"

class CTransparentColorIF : public CImageFilter {
public:
    static constexpr int kKeyBytes = qelTypes::kMaxPlanes;

    CTransparentColorIF() = default;

    char* GetFilterDataAddr() override { return reinterpret_cast<char*>(_key); }
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    virtual int16_t FilterVec(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

private:
    uint8_t _key[kKeyBytes]{};
};
