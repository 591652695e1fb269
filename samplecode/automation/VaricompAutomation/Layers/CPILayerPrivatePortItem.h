#pragma once

// The common part of the pre-layers that fill a private port once and then
// serve their views from it: a dirty request is aligned to the view's tile
// grid and clipped to the view, the private port is filled when there is
// none, the rectangle is copied from the area the view's rate unscales it
// to under the view's map, and marked clean. Progress is reported after the
// request; a stop asked for or anything unexpected ends with -108, and the
// busy flag is cleared on every exit.

#include "CPILayerFilterItem.h"

#include <memory>

class CPILayerPrivatePortItem : public CPILayerFilterItem {
public:
    using CPILayerFilterItem::CPILayerFilterItem;
    ~CPILayerPrivatePortItem() override;

    // Null before the first fill.
    CPILayerPort* GetPreLayerPort() { return _port.get(); }

protected:
    // Fills _port; on failure _port is left null.
    virtual int16_t _fill(CPILayerPort* srcPort) = 0;
    // cleanEveryView: the rectangle is marked clean in every view.
    int16_t _serve(CPILayerPort* srcPort, const VRect* request, bool cleanEveryView, unsigned char* changed,
                   double* done, double* total, int view);

    std::unique_ptr<CPILayerPort> _port;
};
