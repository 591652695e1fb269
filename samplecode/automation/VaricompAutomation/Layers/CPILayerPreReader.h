#pragma once

// CPILayerPreReader: a pre-layer that reads every channel of the document
// once, with the repeat applied, through the hidden channel-pixels plug-in
// into a private port (the layer's image mode, depth 8, over its bounds),
// and then serves its views from that port: a dirty request is aligned to
// the view's tile grid, clipped to the view, and copied from the private
// port (from a rectangle unscaled by the view's rate) under the view's map.
// It needs nothing from the layer before it. A failed read leaves no
// private port, so the next request reads again.
//
// Results: 0; -109 without the view; the read's or the copy's code; -108
// when the user stops or anything unexpected happens.

#include "CPILayerPrivatePortItem.h"
#include "ChannelPixelsHelperCaller.h"
#include "qelRapport.h"

class CPILayerPreReader : public CPILayerPrivatePortItem, public ChannelPixelsHelperCaller {
public:
    CPILayerPreReader(PSChannelPortsSuite1* suite, CMemoryController* controller, int mode, VRect bounds);
    ~CPILayerPreReader() override;

    void SetRapportInfo(const qelTypes::TVRapportInfo& rapport) { _rapport = rapport; }
    void SetRepeatInfo(const qelTypes::TRepeatInfo& repeat) { _repeat = repeat; }
    TChannelMap* GetSrcChannelMap() override { return &_srcMap; }

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;

    // Reads the document into the private port.
    virtual int16_t DoPreFilter();

protected:
    int16_t _fill(CPILayerPort*) override { return DoPreFilter(); }

private:
    TChannelMap _srcMap{};
    int _mode;
    VRect _bounds;
    qelTypes::TVRapportInfo _rapport{};
    qelTypes::TRepeatInfo _repeat{};
};
