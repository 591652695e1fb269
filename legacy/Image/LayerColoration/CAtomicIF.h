#pragma once

// CAtomicIF: runs a caller's per-pixel operation over a rectangle. The
// filter data is four words, copied in this order: the 8-bit operation, the
// 16-bit operation, a count handed to both, and a user pointer. Each
// operation gets the source pixel and its plane step, the destination pixel
// and its plane step (in bytes), the count and the user pointer.
//
// A destination of version 3 or more at depth 16 takes the 16-bit
// operation; at depth 8, or of an older version, the 8-bit one. Without the
// operation the depth needs, with a count of 0 or at any other depth the
// filter answers -1 and writes nothing. Without a source the destination is
// read in place. Rows and columns are those of the destination rectangle.

#include "CImageFilter.h"

#include <cstdint>

class CAtomicIF : public CImageFilter {
public:
    using TAtomic8 = void (*)(const uint8_t* src, int64_t srcPlaneBytes, uint8_t* dst, int64_t dstPlaneBytes,
                              int32_t count, void* user);
    using TAtomic16 = void (*)(const uint16_t* src, int64_t srcPlaneBytes, uint16_t* dst,
                               int64_t dstPlaneBytes, int32_t count, void* user);

    struct TFilterData {
        TAtomic8 operation8 = nullptr;
        TAtomic16 operation16 = nullptr;
        int32_t count = 0;
        void* user = nullptr;
    };

    CAtomicIF() = default;

    void SetFilterData(char* data) override;
    char* GetFilterDataAddr() override { return reinterpret_cast<char*>(&_data); }
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    // Does nothing.
    virtual int16_t FilterVec(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

private:
    TFilterData _data;
};
