/*
 * Runs the colour search on an interleaved buffer in memory, with hue, saturation, lightness and
 * brightness bytes for each pixel. HSLBFromRGB makes such a buffer and DocumentHistogram derives a
 * smoothed histogram from one. The buffer given to the constructor must cover the reduced view,
 * because every run reads it at that size.
 */
#include "CAutoSeparationPlanes.h"

#include "qelTypes.h"

#include <algorithm>
#include <cstring>

CAutoSeparationPlanes::CAutoSeparationPlanes(CSeparation* separation, const TTexts& texts,
                                             const THistogramHSLB& histogram, const TAutoSeparationPalette& palette,
                                             int64_t documentWidth, int64_t documentHeight, std::vector<uint8_t> planes)
    : CAutoSeparation(separation, texts, histogram, palette, documentWidth, documentHeight),
      _planes(std::move(planes))
{
}

std::vector<uint8_t> CAutoSeparationPlanes::HSLBFromRGB(const uint8_t* rgb, size_t pixels)
{
    std::vector<uint8_t> out(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
        uint8_t hsl[3];
        RGBToHSL8(r, g, b, hsl);
        out[4 * i] = hsl[0];
        out[4 * i + 1] = hsl[1];
        out[4 * i + 2] = hsl[2];
        out[4 * i + 3] = std::max({r, g, b});
    }
    return out;
}

THistogramHSLB CAutoSeparationPlanes::DocumentHistogram(const std::vector<uint8_t>& planes)
{
    THistogramHSLB h{};
    for (size_t i = 0; i + 3 < planes.size(); i += 4) {
        ++h.count;
        // Hue is counted only for pixels with some saturation, so the hue sum on which the search
        // bases its threshold leaves out pure greys.
        if (planes[i + 1] != 0)
            h.hue[planes[i]] += 1;
        h.saturation[planes[i + 1]] += 1;
        h.lightness[planes[i + 2]] += 1;
        h.brightness[planes[i + 3]] += 1;
    }
    UHistogramModes::DoGaussSmooth(h.hue, 256, true);
    UHistogramModes::DoGaussSmooth(h.saturation, 256, false);
    UHistogramModes::DoGaussSmooth(h.lightness, 256, false);
    UHistogramModes::DoGaussSmooth(h.brightness, 256, false);
    return h;
}

int16_t CAutoSeparationPlanes::SearchColorsExecuteFilter()
{
    // The size is checked before the filter gets a raw pointer: a view of 1024 x 768 needs 3145728
    // bytes.
    if (_viewWidth <= 0 || _viewHeight <= 0 || _planes.size() < size_t(_viewWidth) * size_t(_viewHeight) * 4)
        return kFailure;
    ++_runs;
    qelTypes::TImageRect src{};
    src.version = 3;
    src.bounds = qelTypes::VRect{0, 0, _viewHeight, _viewWidth};
    src.hiPlane = 3;
    src.colBytes = 4;
    src.rowBytes = int64_t(4) * _viewWidth;
    src.planeBytes = 1;
    std::memcpy(src.planeMap, qelTypes::kNormalPlaneMap.data(), sizeof src.planeMap);
    src.data = _planes.data();
    src.depth = 8;
    qelTypes::VRect rect = src.bounds;
    // The same block serves as source and destination, so both have the same layout and rectangle.
    return MaskFilter().Filter(&src, &src, &rect, &rect);
}
