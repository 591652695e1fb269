#pragma once

// CAutoSeparationPlanes: the automatic separation over a reduced view held
// in memory as hue, saturation, lightness and brightness bytes, four a
// pixel interleaved (the planes the HSLB conversion of the layer pipeline
// gives). Each run of the search is one pass of the histogram mask filter
// over those bytes; the programs that measure the search and its tests use
// it where no host document exists.

#include "CAutoSeparation.h"

#include <cstdint>
#include <vector>

class CAutoSeparationPlanes : public CAutoSeparation {
public:
    // `planes`: width x height pixels of the reduced view (ReducedViewSize
    // of the document's dimensions), four bytes each.
    CAutoSeparationPlanes(CSeparation* separation, const TTexts& texts, const THistogramHSLB& histogram,
                          const TAutoSeparationPalette& palette, int64_t documentWidth, int64_t documentHeight,
                          std::vector<uint8_t> planes);

    // Interleaved RGB bytes to interleaved HSLB bytes.
    static std::vector<uint8_t> HSLBFromRGB(const uint8_t* rgb, size_t pixels);
    // The smoothed document histogram of interleaved HSLB bytes, as the
    // plug-in hands it over: the hue counts only chromatic pixels.
    static THistogramHSLB DocumentHistogram(const std::vector<uint8_t>& planes);

    int Runs() const { return _runs; }

protected:
    int16_t SearchColorsExecuteFilter() override;

private:
    std::vector<uint8_t> _planes;
    int _runs = 0;
};
