#pragma once

// CPILayerSplitChannel: the stage of the coverage list's preview chain that
// turns the document into the grey picture of one channel. It owns one
// CSplitChannelIF; the channel is chosen through SetUserData with a channel
// list item (CChnlViewItem, whose number selects the channel; null keeps the
// current one). Its output is one grey plane (colour space 4).

#include "CPILayerFilterItem.h"
#include "TRequestedMap.h"
#include "CSplitChannelIF.h"

class CPILayerSplitChannel : public CPILayerFilterItem {
public:
    static constexpr int16_t kGrayColorSpace = 4;

    CPILayerSplitChannel(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerSplitChannel() override;

    int16_t GetColorSpace() override { return kGrayColorSpace; }
    void* GetUserData() override { return _item; }
    void SetUserData(void* item) override;
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;

    CSplitChannelIF* GetSplitFilter() { return _split; }

protected:
    void InitLayerFillColor();
    void DisposeLayerFillColor();

private:
    // What the chain asked of the stage: its source is worked out from
    // that, not from the stage's own one-plane output.
    TRequestedMap _requested;
    CSplitChannelIF* _split = nullptr;
    void* _item = nullptr;
};
