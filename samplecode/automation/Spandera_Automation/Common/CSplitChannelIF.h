#pragma once

// CSplitChannelIF: copies one chosen channel of 8-bit source pixels into
// every plane of the destination, for the coverage list's grey channel
// thumbnails. The chosen channel is the source plane of that index (0 when
// made; SetFilterData takes the first 32-bit integer of its record). Source
// and destination must both be interleaved or both planar; mixed layouts are
// left untouched. A channel beyond the source's planes leaves the
// destination untouched too.

#include "CImageFilter.h"

class CSplitChannelIF : public CImageFilter {
public:
    CSplitChannelIF() = default;
    ~CSplitChannelIF() override;

    void SetFilterData(char* data) override;
    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;

    int32_t GetChannel() const { return _channel; }

private:
    int32_t _channel = 0;
};
