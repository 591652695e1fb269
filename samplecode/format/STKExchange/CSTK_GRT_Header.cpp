#include "CSTK_GRT_Header.h"

CSTK_GRT_Header::CSTK_GRT_Header(uint32_t rows, uint32_t pixels, uint32_t drop, uint32_t resX, uint32_t resY)
{
    _b.SetU32(kRows, rows);
    _b.SetU32(kPixels, pixels);
    _b.SetU32(kDrop, drop);
    _b.SetU32(kResX, resX);
    _b.SetU32(kResY, resY);
    SetDefault();
}

void CSTK_GRT_Header::SetDefault()
{
    for (size_t i = 0; i < kSize; ++i)
        if (i < 4 || i >= 24)
            _b.SetU8(i, 0);
    _b.SetU8(kSepFlags, 0x01);
}

void CSTK_GRT_Header::SetImagePointer(int32_t offset)
{
    // A small xorshift seeded from the file's own values: the parts differ
    // from file to file, and the same file is written with the same bytes.
    uint32_t seed = 0x2545F491u ^ uint32_t(offset) ^ PixelX() * 2654435761u ^ PixelY() * 40503u;
    int32_t sum = 0;
    for (size_t at : {size_t(kImage1), size_t(kImage2), size_t(kImage3)}) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const int16_t part = int16_t(int32_t(seed % 20001u) - 10000);
        _b.SetI16(at, part);
        sum += part;
    }
    _b.SetI32(kImage0, int32_t(int64_t(offset) - sum));
}
