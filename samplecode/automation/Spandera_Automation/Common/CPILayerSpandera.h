#pragma once

// CPILayerSpandera: the stage of a layer filter chain that measures ink
// coverage. It owns one CSpanderaIF and feeds it the document's channels tile
// by tile, writing nothing back: its source is the requested rectangle
// clamped to the view, with only the target composite channels and the spot
// and alpha channels of the requested map (so the counter sees the colour
// channels first, then the spot and alpha channels, in the host's order).
// Each tile not yet valid in the view is read and counted once, then marked
// valid; a later measurement of the same chain counts nothing again until
// the view is invalidated.
//
// Errors are returned: -109 without the view, -2036 for an empty view,
// 20304 when the user stops the run, -108 for any unexpected failure.

#include "CPILayerFilterItem.h"
#include "TRequestedMap.h"
#include "CSpanderaIF.h"

class CPILayerSpandera : public CPILayerFilterItem {
public:
    static constexpr int16_t kStoppedErr = 20304;

    CPILayerSpandera(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerSpandera() override;

    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    int16_t DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                     unsigned char* changed, double* done, double* total, int view) override;

    // The readings of the owned counter for a channel (CSpanderaIF).
    virtual double GetAmountOfGray(int32_t channel) const;
    virtual double GetCoverage(int32_t channel) const;
    CSpanderaIF* GetSpanderaFilter() { return _spandera; }

protected:
    void InitLayerSpandera();
    void DisposeLayerSpandera();

private:
    // What the chain asked of the stage: its source is worked out from
    // that, not from the stage's own one-plane output.
    TRequestedMap _requested;
    CSpanderaIF* _spandera = nullptr;
};
