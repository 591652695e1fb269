#pragma once

// CPILayerFilterDrawerSwapGW: the swap drawer of the preview panes, drawing
// a host layer through a chain of layer filters. Its data pointer is the
// preview's drawing record (TPILayerDrawRecord): the whole of a rectangle
// is prepared by the container's DoFilter, a strip piece by piece by its
// DoProcessNextRect, and pieces are drawn from the container's layer port
// by the layer drawer it owns.

#include "CPIDrawerSwapGW.h"

#include "qelsdk/PIChannelPorts.h"

#include <memory>

class CMemoryController;
class CPILayerDrawer;
class CPILayerFilterCTNR;
class CStDraw;

// The preview's drawing record, in the order the preview lays it out.
struct TPILayerDrawRecord {
    CPILayerFilterCTNR* filters;
    int32_t view;                    // the layer index of the container
    qelTypes::TChannelMap drawMap;   // the channels drawn
    int32_t mode;                    // the drawing mode
    char profile[260];               // the colour profile's name, at most 256 characters
    qelTypes::TChannelMap filterMap; // the channels filtered
};

class CPILayerFilterDrawerSwapGW : public CPIDrawerSwapGW {
public:
    CPILayerFilterDrawerSwapGW(PSChannelPortsSuite1* suite, CStDraw* draw, CMemoryController* controller,
                               unsigned char margin);
    ~CPILayerFilterDrawerSwapGW() override;

    int16_t PrepareDraw(const VRect* source, const VRect* destination, void* data) override;
    int16_t PrepareDraw(const VRect* strip, const VRect* stripDestination, VRect* piece,
                        VRect* pieceDestination, void* data) override;
    int16_t UpdateDraw(const VRect* source, const VRect* destination, NDrawer* drawer, void* data) override;

private:
    std::unique_ptr<CPILayerDrawer> _drawer;
};
