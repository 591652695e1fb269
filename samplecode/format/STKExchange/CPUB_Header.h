/*
 * Keeps the header as one block of bytes: setters write a value at its fixed offset and getters
 * decode it from there, so there is no second copy to keep in step. PixelX is the row count and
 * PixelY the pixels per row, and the drop is measured against PixelY.
 */
#pragma once

#include "STKRecordBlock.h"

// The 100-byte header of a PUB file (little-endian): rows and pixels per
// row, the drop in pixels, the resolutions in dots per metre, the offset of
// the output record (0 without one) and the file type.
class CPUB_Header {
public:
    static constexpr size_t kSize = 100;
    enum : size_t {
        kRows = 4,
        kPixels = 8,
        kDrop = 12,
        kResX = 16,
        kResY = 20,
        kOutputOffset = 28,
        kFileType = 32
    };
    enum EFileType : uint16_t { kRGB15 = 0, kGray = 1, kIndexed = 2, kBitmap = 3, kRGB32 = 4 };

    CPUB_Header() = default;
    // Takes the stored bytes without passing them through the setters, so getters may return
    // values outside the setters' ranges.
    explicit CPUB_Header(const uint8_t* bytes) { _b.Assign(bytes); }

    void SetPixelX(uint32_t rows) { _b.SetU32(kRows, stk::Clamp<uint32_t>(rows, 1, 100000)); }
    void SetPixelY(uint32_t pixels) { _b.SetU32(kPixels, stk::Clamp<uint32_t>(pixels, 1, 100000)); }
    void SetDrop(uint32_t drop)
    {
        // Needs PixelY set first. With 512 pixels per row, 511 is kept, while 512 and 600 both
        // become 0, since a full-row shift equals none.
        drop = std::min(drop, PixelY());
        _b.SetU32(kDrop, drop == PixelY() ? 0 : drop);
    }
    void SetResX(uint32_t dpm) { _b.SetU32(kResX, stk::Clamp<uint32_t>(dpm, 1, 100000)); }
    void SetResY(uint32_t dpm) { _b.SetU32(kResY, stk::Clamp<uint32_t>(dpm, 1, 100000)); }
    void SetOutputOffset(uint32_t offset) { _b.SetU32(kOutputOffset, offset); }
    void SetFileType(uint16_t type) { _b.SetU16(kFileType, type); }

    uint32_t PixelX() const { return _b.U32(kRows); }
    uint32_t PixelY() const { return _b.U32(kPixels); }
    uint32_t Drop() const { return _b.U32(kDrop); }
    uint32_t ResX() const { return _b.U32(kResX); }
    uint32_t ResY() const { return _b.U32(kResY); }
    uint32_t OutputOffset() const { return _b.U32(kOutputOffset); }
    uint16_t FileType() const { return _b.U16(kFileType); }

    const std::array<uint8_t, kSize>& GetHeader() const { return _b.Bytes(); }
    const std::array<uint8_t, kSize>& GetHeaderIntel() const { return _b.Bytes(); }
    void SetHeader(const uint8_t* bytes) { _b.Assign(bytes); }

private:
    TRecordBlock<kSize> _b;
};
