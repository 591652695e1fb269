#pragma once

// CPILayerVipsFilter: a layer filter item whose work is done by the image
// engine on one image of the whole run instead of by an image filter on
// tiles. DoFilter reads the sources of the view's dirty tiles into a
// source image of the run's area (the requested rectangle snapped to the
// view's tile grid and cut to the view), runs FilterVips once on it, and
// writes the dirty tiles of the result into the view's port, setting their
// status bits. A run whose tiles are all computed reads nothing and does
// not call FilterVips. Derived filters replace FilterVips; this class
// writes the source with every band inverted.
//
// Source images by host mode and depth (depth 1 counts as 8):
//   0, 1, 10: black-and-white (8) or 16-bit grey; 3, 11, 16: RGB;
//   4, 13: CMYK; 7, 14: multiband; 9, 12: Lab (8) or 16-bit signed Lab;
//   samples unsigned char (8) or unsigned short (16). Others give -1.
// A result in the engine's packed Lab coding is turned pixel by pixel into
// the colour-management framework's 8-bit Lab before it is written.
//
// Results are 16-bit codes: 0, -109 no view or no source port, -2036 a
// view without area, -1 an unsupported mode or depth, -108 no memory, a
// stop asked for or an unexpected failure, -29996 a region not created,
// -29995 a region not prepared; errors of the pixel procedures and of
// FilterVips pass through. Busy is cleared and the status bitmap unlocked
// on every path.

#include "CPILayerFilterItem.h"

class QelVImage;

class CPILayerVipsFilter : public CPILayerFilterItem {
public:
    static constexpr int16_t kRegionMissing = -29996;
    static constexpr int16_t kRegionNotPrepared = -29995;

    CPILayerVipsFilter(PSChannelPortsSuite1* suite, CMemoryController* controller);

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;

    // Writes the result of the engine's operation on source into destination.
    virtual int16_t FilterVips(QelVImage* source, QelVImage* destination);

    // An image of the area's size in the port's mode, depth and channels,
    // over a buffer it owns; 0 or -1 (mode or depth), -108 (memory).
    static int16_t LayerPort2VipsImage(CPILayerPort* port, const VRect& area, QelVImage& image);
};
