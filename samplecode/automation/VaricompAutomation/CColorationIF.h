#pragma once

// CColorationIF: paints separation channels as coloured inks. Each
// destination pixel (planes 0, 1, 2) starts from the start colour or from
// its own values; then every channel i (source plane i, 255 no ink, 0 full
// ink) whose blend is multiply (3) or burn (2) lays the entry of its colour
// table (four bytes an entry, bytes 0..2 for the destination's planes 0..2)
// picked by the ink amount ((255 - value) x opacity + 255) >> 8 over it:
// entry 255 - amount. Other blends skip the channel. Version 2 first maps
// each value through the channel's value table when it has one.
//
// The record holds at most 56 channels; the tables it points to must live
// while it is used. A channel without a colour table is skipped. 8-bit
// data only.

#include "CImageFilter.h"

#include <cstdint>

class CColorationIF : public CImageFilter {
public:
    static constexpr int kChannels = 56;
    static constexpr int32_t kSkip = 1, kBurn = 2, kMultiply = 3;

    struct TRecord {
        int32_t version; // 2: with value tables
        int32_t count;   // channels, 0..56
        uint8_t startFlag;
        uint8_t startColour[3];
        int32_t blend[kChannels];
        int32_t opacity[kChannels]; // 0..255
        const uint8_t* colours[kChannels];
        const uint8_t* values[kChannels];
    };

    CColorationIF() = default;
    ~CColorationIF() override;

    void SetFilterData(char* data) override;
    // The destination's map with every composite and alpha channel, in the
    // destination's mode.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, const VRect* dstRect,
                             const TChannelMap* dstMap, int dstMode) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;
    virtual int16_t FilterVec(TImageRect*, TImageRect*, VRect*, VRect*) { return 0; }
    virtual int16_t FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByteV1(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);
    virtual int16_t FilterByteV2(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect);

    const TRecord& Record() const { return _record; }

private:
    int16_t _pass(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect, bool valueTables);

    TRecord _record{};
};
