#pragma once

// CPILayerCConvertHSLBColorSpace: the preview layer that turns each
// requested tile of RGB into four planes (hue, saturation, lightness,
// brightness) with its own arithmetic (CConvertHSLBColorSpaceIF, owned).
// Its views always hold those four planes, whatever the caller asks for.

#include "CPILayerFilterItem.h"

#include <memory>

class CConvertHSLBColorSpaceIF;

class CPILayerCConvertHSLBColorSpace : public CPILayerFilterItem {
public:
    CPILayerCConvertHSLBColorSpace(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerCConvertHSLBColorSpace() override;

    // Same rectangle, all composite channels in RGB, the rate passed on.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    // The view's map becomes the four converted planes.
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;

private:
    std::unique_ptr<CConvertHSLBColorSpaceIF> _converter;
};
