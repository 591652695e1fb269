#pragma once

#include "STKRecordBlock.h"

// The 256-byte header of a GRT file (little-endian): file rows (the
// document's columns) and pixels per row, the drop in pixels, the
// resolutions in dots per metre, the flags and offsets of the raster and
// SEP blocks, and the image data offset, stored as the sum of a 32-bit part
// and three 16-bit parts.
class CSTK_GRT_Header {
public:
    static constexpr size_t kSize = 256;
    enum : size_t {
        kImage0 = 0,
        kRows = 4,
        kPixels = 8,
        kDrop = 12,
        kResX = 16,
        kResY = 20,
        kSepFlags = 30,
        kRasterFlags = 34,
        kImage1 = 100,
        kImage2 = 102,
        kImage3 = 104,
        kRasterPtr = 108,
        kSepPtr = 112
    };

    CSTK_GRT_Header(uint32_t rows, uint32_t pixels, uint32_t drop, uint32_t resX, uint32_t resY);
    explicit CSTK_GRT_Header(const uint8_t* bytes) { _b.Assign(bytes); }
    void SetDefault();

    void SetPixelX(uint32_t rows) { _b.SetU32(kRows, stk::Clamp<uint32_t>(rows, 1, 100000)); }
    void SetPixelY(uint32_t pixels) { _b.SetU32(kPixels, stk::Clamp<uint32_t>(pixels, 1, 100000)); }
    void SetDrop(uint32_t drop)
    {
        drop = std::min(drop, PixelY());
        _b.SetU32(kDrop, drop == PixelY() ? 0 : drop);
    }
    void SetResX(uint32_t dpm) { _b.SetU32(kResX, stk::Clamp<uint32_t>(dpm, 100, 100000)); }
    void SetResY(uint32_t dpm) { _b.SetU32(kResY, stk::Clamp<uint32_t>(dpm, 100, 100000)); }
    void SetSep4Data(bool on)
    {
        _b.SetU8(kSepFlags, on ? (_b.U8(kSepFlags) | 0x04) : (_b.U8(kSepFlags) & ~0x04));
    }
    void SetRasterInfo(bool on)
    {
        _b.SetU8(kRasterFlags, on ? (_b.U8(kRasterFlags) | 0x02) : (_b.U8(kRasterFlags) & ~0x02));
    }
    void SetRstDataPointer(uint32_t p)
    {
        _b.SetU32(kRasterPtr, p);
        if (p)
            SetRasterInfo(true);
    }
    void SetSepDataPointer(uint32_t p)
    {
        _b.SetU32(kSepPtr, p);
        if (p)
            SetSep4Data(true);
    }
    // Spreads the offset over the four parts; readers only add them up.
    void SetImagePointer(int32_t offset);
    int32_t GetImagePointer() const
    {
        return int32_t(int64_t(_b.I32(kImage0)) + _b.I16(kImage1) + _b.I16(kImage2) + _b.I16(kImage3));
    }

    uint32_t PixelX() const { return _b.U32(kRows); }
    uint32_t PixelY() const { return _b.U32(kPixels); }
    uint32_t Drop() const { return _b.U32(kDrop); }
    uint32_t ResX() const { return _b.U32(kResX); }
    uint32_t ResY() const { return _b.U32(kResY); }
    bool HasSep() const { return _b.U8(kSepFlags) & 0x04; }
    bool HasRaster() const { return _b.U8(kRasterFlags) & 0x02; }
    uint32_t RstDataPointer() const { return _b.U32(kRasterPtr); }
    uint32_t SepDataPointer() const { return _b.U32(kSepPtr); }

    const std::array<uint8_t, kSize>& GetHeaderIntel() const { return _b.Bytes(); }

private:
    TRecordBlock<kSize> _b;
};
