#pragma once

// The pixel filter that turns an 8-bit RGB block into the ten planes the
// separation filters read: 0 red, 1 green, 2 blue, 3 L x 255 / 100, 4 a + 128,
// 5 b + 128 (each truncated to its low 8 bits), 6 hue, 7 saturation,
// 8 brightness, 9 lightness; source planes from 3 on follow as planes 10 on.
// Pixels are addressed by the blocks' column, row and plane steps. The
// converter's tables are built once with the filter. Results: 0, or -1 when
// the destination has fewer planes than the source's + 7 (nothing written).

#include "CFastColor8RGB.h"
#include "CImageFilter.h"

#include <memory>

class CConvertRGBLABHSBIF : public CImageFilter {
public:
    CConvertRGBLABHSBIF();
    ~CConvertRGBLABHSBIF() override;

    int16_t Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect) override;

    const CFastColor8RGB& Converter() const { return *_color; }

private:
    std::unique_ptr<CFastColor8RGB> _color;
};
