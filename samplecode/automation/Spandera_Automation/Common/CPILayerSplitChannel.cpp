#include "CPILayerSplitChannel.h"


#include "CChnlViewItem.h"

CPILayerSplitChannel::CPILayerSplitChannel(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr)
{
    InitLayerFillColor();
}

CPILayerSplitChannel::~CPILayerSplitChannel()
{
    DisposeLayerFillColor();
}

void CPILayerSplitChannel::InitLayerFillColor()
{
    _split = new CSplitChannelIF();
    _filter = _split;
}

void CPILayerSplitChannel::DisposeLayerFillColor()
{
    _filter = nullptr;
    delete _split;
    _split = nullptr;
}

void CPILayerSplitChannel::SetUserData(void* item)
{
    _item = item;
    if (!item)
        return;
    int32_t channel = static_cast<CChnlViewItem*>(item)->GetNo();
    if (channel != _split->GetChannel()) {
        _split->SetFilterData(reinterpret_cast<char*>(&channel));
        Dirty(1, nullptr);
    }
}

int16_t CPILayerSplitChannel::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                               double* srcRate, double* cost, const VRect* dstRect,
                                               const TChannelMap* dstMap, int dstMode, double dstRate,
                                               const TChannelMap* layerMap, int view)
{
    if (!_view(view))
        return kMissingErr;
    const VRect rect = dstRect ? *dstRect : VRect{};
    // The colour channels, the layer mask and the spot and alpha channels,
    // in the document's own mode: the chosen channel is a number in the
    // document's channel list, so the source is always the document's
    // channels, whatever mode and planes the item showing the grey picture
    // asks of this stage (a thumbnail asks for grey).
    TChannelMap request = CopyMap(_requested.Of(_view(view), dstMap));
    request.mode = -1;
    request.composite = kSourceChannels;
    request.extra = kSourceChannels;
    TChannelMap map = SourceMapOf(&request, layerMap);
    for (int list : {1, 3, 4, 6})
        *ChannelWord(map, list) = 0;
    if (map.mode < 0 && layerMap)
        map.mode = layerMap->mode;
    if (srcRect)
        *srcRect = rect;
    if (srcMap)
        *srcMap = map;
    if (srcMode)
        *srcMode = map.mode < 0 ? dstMode : map.mode;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = double(rect.right - rect.left) * double(rect.bottom - rect.top);
    return kNoErr;
}

int16_t CPILayerSplitChannel::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                                        double rate, const TChannelMap* srcMap, int depth, unsigned char* changed,
                                        int view)
{
    if (!_view(view))
        return kMissingErr;
    _requested.Of(nullptr, dstMap);
    TChannelMap own{};
    own.mode = 1;
    own.composite = 1;
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &own, mode, rate, srcMap, depth, changed, view);
}
