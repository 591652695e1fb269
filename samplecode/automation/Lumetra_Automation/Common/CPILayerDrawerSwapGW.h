#pragma once

// CPILayerDrawerSwapGW: the double-buffered offscreen drawer of the
// simulation dialog's preview button: it draws one layer port through its
// own layer drawer. The caller's draw record (TLayerPortDrawRecord) names
// the port, its channel map, the drawing mode and a text that goes to the
// drawer with each draw. Preparing does nothing: the port is drawn as it is.

#include "CPIDrawerSwapGW.h"
#include "qelTypes.h"

#include "qelsdk/PIChannelPorts.h"

#include <memory>

class CMemoryController;
class CPILayerDrawer;
class CPILayerPort;
class CStDraw;

struct TLayerPortDrawRecord {
    CPILayerPort* port;
    qelTypes::TChannelMap* map;
    int32_t mode;
    char text[257]; // at most 64 characters (of up to 4 UTF-8 bytes each) and a zero
};

class CPILayerDrawerSwapGW : public CPIDrawerSwapGW {
public:
    CPILayerDrawerSwapGW(PSChannelPortsSuite1* suite, CStDraw* draw, CMemoryController* controller,
                         unsigned char flag);
    ~CPILayerDrawerSwapGW() override;

    int16_t PrepareDraw(const VRect* source, const VRect* destination, void* data) override;
    // The whole strip as its first piece, then the empty piece that ends it.
    int16_t PrepareDraw(const VRect* strip, const VRect* stripDestination, VRect* piece, VRect* pieceDestination,
                        void* data) override;
    // The record's port drawn from the source into the destination; the
    // drawer's answer, -50 without a record or a port.
    int16_t UpdateDraw(const VRect* source, const VRect* destination, NDrawer* drawer, void* data) override;

private:
    std::unique_ptr<CPILayerDrawer> _drawer;
};
