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
    // A small xorshift: the parts only need to differ from file to file.
    int32_t sum = 0;
    for (size_t at : {size_t(kImage1), size_t(kImage2), size_t(kImage3)}) {
        _seed ^= _seed << 13;
        _seed ^= _seed >> 17;
        _seed ^= _seed << 5;
        const int16_t part = int16_t(int32_t(_seed % 20001u) - 10000);
        _b.SetI16(at, part);
        sum += part;
    }
    _b.SetI32(kImage0, int32_t(int64_t(offset) - sum));
}
