#include "NRipBandOrderTable.h"

#include "NString.h"

#include <algorithm>
#include <cstring>

TRipBandOrderTable::TRipBandOrderTable()
{
    std::fill(std::begin(entries), std::end(entries), -1);
}

bool TRipBandOrderTable::Set(const std::string& position, const std::string& oldPosition, std::string& reason)
{
    const int32_t p = NString(position, NString::kEncodingUTF8).IntValue();
    const int32_t old = NString(oldPosition, NString::kEncodingUTF8).IntValue();
    if (p < 0 || p >= kSize) {
        reason = NString::StringWithFormat("Position %d is outside the bands 0 to %d, ignored", p, kSize - 1);
        return false;
    }
    if (old < 0) {
        reason = NString::StringWithFormat("OldPosition %d of position %d names no band, ignored", old, p);
        return false;
    }
    entries[p] = old;
    return true;
}

bool TRipBandOrderTable::Settle(int32_t bands, const void* chromundPositions, size_t byteSize,
                                std::string& reason)
{
    if (bands > kSize) {
        reason =
            NString::StringWithFormat("Band order of an image of %d bands: at most %d bands", bands, kSize);
        return false;
    }
    if (chromundPositions) {
        const size_t values = std::min({byteSize / 2, size_t(kSize), size_t(std::max(bands, 0))});
        for (size_t i = 0; i < values; ++i) {
            int16_t position;
            std::memcpy(&position, static_cast<const char*>(chromundPositions) + 2 * i, sizeof position);
            if (position == entries[i])
                entries[i] = int32_t(i);
        }
    }
    for (int32_t i = 0; i < bands; ++i) {
        if (entries[i] == -1)
            entries[i] = i;
        else if (entries[i] >= bands) {
            reason = NString::StringWithFormat(
                "OldPosition %d of position %d is outside the image's %d bands", entries[i], i, bands);
            return false;
        }
    }
    return true;
}

bool TRipBandOrderTable::Moves(int32_t bands) const
{
    for (int32_t i = 0; i < std::min(bands, kSize); ++i)
        if (entries[i] != i)
            return true;
    return false;
}
