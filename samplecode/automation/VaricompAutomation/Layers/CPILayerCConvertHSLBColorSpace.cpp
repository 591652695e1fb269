/*
 * Connects an owned RGB to HSLB converter to the generic filter layer, which does the tile work
 * through the borrowed _filter pointer. The source question is answered here without asking the
 * converter, and the preparation goes on to the base class with a replaced destination map.
 */
#include "CPILayerCConvertHSLBColorSpace.h"

#include "CConvertHSLBColorSpaceIF.h"

CPILayerCConvertHSLBColorSpace::CPILayerCConvertHSLBColorSpace(PSChannelPortsSuite1* suite,
                                                               CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr), _converter(std::make_unique<CConvertHSLBColorSpaceIF>())
{
    _filter = _converter.get();
}

CPILayerCConvertHSLBColorSpace::~CPILayerCConvertHSLBColorSpace()
{
    // The converter is destroyed before the base destructor runs, so the borrowed pointer is
    // cleared first and the base cannot meet a dangling one.
    _filter = nullptr;
}

int16_t CPILayerCConvertHSLBColorSpace::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                                         double* srcRate, double* cost, const VRect* dstRect,
                                                         const TChannelMap*, int, double dstRate,
                                                         const TChannelMap*, int)
{
    const VRect rect = dstRect ? *dstRect : VRect{};
    if (srcRect)
        *srcRect = rect;
    if (srcMap) {
        *srcMap = TChannelMap{};
        // The map names no image mode of its own; RGB is requested through srcMode below.
        srcMap->mode = -1;
        srcMap->composite = kSourceChannels;
    }
    if (srcMode)
        *srcMode = 3;
    if (srcRate)
        *srcRate = dstRate;
    // The cost is the pixel area of the request: 200 by 100 pixels give 20000.
    if (cost)
        *cost = double(rect.right - rect.left) * double(rect.bottom - rect.top);
    return kNoErr;
}

int16_t CPILayerCConvertHSLBColorSpace::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap*,
                                                  int mode, double rate, const TChannelMap* srcMap, int depth,
                                                  unsigned char* changed, int view)
{
    // The four low bits of 0xF select composite channels 0-3, one for each converted plane, and
    // this map takes the place of the caller's destination map.
    TChannelMap planes{};
    planes.mode = 4;
    planes.composite = 0xF;
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &planes, mode, rate, srcMap, depth, changed,
                                         view);
}
