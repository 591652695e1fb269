#pragma once

// CPILayerPreVaricomp: the layer in front of the separation layer. It turns
// the design's RGB pixels into the ten planes the separation filters read
// (red, green, blue, L, a, b, hue, saturation, brightness, lightness) with
// its own converter, over the dirty tiles of its views.
//
// What it reads of the layer before it follows the colour-space code in the
// first field of the layer's channel map: 0 RGB, 2 CMYK, 3 Lab, 4 grey
// (composites of image modes 3, 4, 9 and 1); any other code reads no
// composite. The preview messages switch it on (16126 to 16131) and off
// (16125) for a view.

#include "CPILayerFilterItem.h"

#include <memory>

class CConvertRGBLABHSBIF;

class CPILayerPreVaricomp : public CPILayerFilterItem {
public:
    CPILayerPreVaricomp(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerPreVaricomp() override;

    void InitLayerPreVaricomp();
    void DisposeLayerPreVaricomp();

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    // The source map becomes the converter's ten planes (mode 3) with the
    // destination's transparency and alpha channels; where the destination
    // asks for all of a set, the layer map's set.
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

private:
    std::unique_ptr<CConvertRGBLABHSBIF> _converter;
};
