/*
 * Supplies the separation layer with its ten-plane source by wrapping an owned converter in the
 * generic filter layer. CalculateSrcInfo translates the colour-space code of the layer map into a
 * channel request, and DoPrepare describes the converted planes to the base class. Preview
 * messages only switch a view on or off, and messages outside that range go on to the base class.
 */
#include "CPILayerPreVaricomp.h"

#include "CConvertRGBLABHSBIF.h"
#include "CPILayerFilterCTNR.h"

namespace {

// Bits 0 to 56 set, which selects the first 57 channels of a set.
constexpr uint64_t kLow57 = 0x01FFFFFFFFFFFFFFull;

} // namespace

CPILayerPreVaricomp::CPILayerPreVaricomp(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr)
{
    InitLayerPreVaricomp();
}

CPILayerPreVaricomp::~CPILayerPreVaricomp()
{
    DisposeLayerPreVaricomp();
}

void CPILayerPreVaricomp::InitLayerPreVaricomp()
{
    _converter = std::make_unique<CConvertRGBLABHSBIF>();
    // The base works through this borrowed pointer, so it must be set again whenever the converter
    // is replaced.
    _filter = _converter.get();
}

void CPILayerPreVaricomp::DisposeLayerPreVaricomp()
{
    // The borrowed pointer goes first, so it never refers to a deleted converter. A second call is
    // harmless, since both are then already null.
    _filter = nullptr;
    _converter.reset();
}

int16_t CPILayerPreVaricomp::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                              double* srcRate, double* cost, const VRect* dstRect,
                                              const TChannelMap*, int, double dstRate,
                                              const TChannelMap* layerMap, int)
{
    const VRect rect = dstRect ? *dstRect : VRect{};
    if (srcRect)
        *srcRect = rect;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = double(rect.right - rect.left) * double(rect.bottom - rect.top);
    // Without a layer map the code is -1, which falls to the default case and requests no
    // composite channel.
    const int16_t code = layerMap ? layerMap->mode : int16_t(-1);
    if (srcMap) {
        *srcMap = TChannelMap{};
        srcMap->mode = -1;
        // Code 2, for example, requests image mode 4 with composite bits 0xF, the four CMYK
        // channels; code 4 requests mode 1 with the single grey channel.
        switch (code) {
        case 0:
            srcMap->mode = 3;
            srcMap->composite = 0x7;
            break;
        case 2:
            srcMap->mode = 4;
            srcMap->composite = 0xF;
            break;
        case 3:
            srcMap->mode = 9;
            srcMap->composite = 0x7;
            break;
        case 4:
            srcMap->mode = 1;
            srcMap->composite = 0x1;
            break;
        default:
            break;
        }
        // Transparency and extra channels are requested whatever the colour space, even when the
        // code is unknown.
        srcMap->transparency = kLow57;
        srcMap->extra = kLow57;
    }
    // The caller receives the colour-space code here, while the map's mode field holds the image
    // mode: for Lab these are 3 and 9.
    if (srcMode)
        *srcMode = code;
    return kNoErr;
}

int16_t CPILayerPreVaricomp::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                                       double rate, const TChannelMap* layerMap, int depth, unsigned char* changed,
                                       int view)
{
    // "All the layer's channels" of a set are the layer's own: a layer
    // without transparency must not get empty transparency planes, which
    // the separation filters would read as a mask hiding every pixel.
    auto layerSet = [&](uint64_t set, uint64_t TChannelMap::*field) {
        // A specific set such as 0x1 passes unchanged. Only the all-channels value is replaced,
        // and without a layer map it stays as it is.
        return set == kSourceChannels && layerMap ? layerMap->*field : set;
    };
    // This map replaces the layer map in the base call, while the destination map goes through
    // untouched. 0x3FF has ten bits set, one for each converted plane; without a destination map
    // the transparency and extra sets stay empty.
    TChannelMap source{};
    source.mode = 3;
    source.composite = 0x3FF;
    if (dstMap) {
        source.transparency = layerSet(dstMap->transparency, &TChannelMap::transparency);
        source.extra = layerSet(dstMap->extra, &TChannelMap::extra);
    }
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, dstMap, mode, rate, &source, depth, changed,
                                         view);
}

void CPILayerPreVaricomp::ListenToMessage(int32_t message, void* parameter)
{
    if (message < 16125 || message > 16131) {
        CPILayerFilterItem::ListenToMessage(message, parameter);
        return;
    }
    // A message without a parameter carries no view number, and -1 is passed on instead.
    const int view = parameter ? *static_cast<int*>(parameter) : -1;
    const unsigned char enable = message == 16125 ? 0 : 1;
    EnableThroughContainer(enable, view);
}
