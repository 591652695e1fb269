/*
 * Converts the whole bounds tile by tile into a private port, which the shared serving code then
 * copies from for each dirty request. The conversion runs when a request finds no private port, so
 * later requests cost a copy and no colour conversion. The converter's source space is fixed at
 * construction from the document mode.
 */
#include "CPILayerPreConvertHSLG.h"

#include "CConvertHSLGColorSpaceIF.h"
#include "CPILayerPort.h"
#include "UImageIterator.h"
#include "UPSLayerProcs.h"

namespace {

int16_t sourceSpaceOf(int mode)
{
    switch (mode) {
    case 4:
        return 2;
    case 9:
        return 3;
    case 1:
        return 4;
    default:
        return 0;
    }
}

} // namespace

CPILayerPreConvertHSLG::CPILayerPreConvertHSLG(PSChannelPortsSuite1* suite, PSColorSpaceSuite1* colorSpace,
                                               CMemoryController* controller, int documentMode, VRect bounds)
    : CPILayerPrivatePortItem(suite, controller, nullptr),
      _converter(std::make_unique<CConvertHSLGColorSpaceIF>(colorSpace, controller)), _bounds(bounds)
{
    // The base class holds a plain pointer to the converter, which this object owns; the
    // destructor clears it before the converter goes.
    _filter = _converter.get();
    int16_t space = sourceSpaceOf(documentMode);
    _converter->SetFilterData(reinterpret_cast<char*>(&space));
    // This one map describes the private port and is also the destination map of each conversion
    // step, so the two must stay in agreement.
    ClearMap(_map);
    _map.mode = 5;
    _map.composite = 0x7;
    _map.extra = 0x1;
}

CPILayerPreConvertHSLG::~CPILayerPreConvertHSLG()
{
    _filter = nullptr;
}

int16_t CPILayerPreConvertHSLG::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap*,
                                         unsigned char* changed, double* done, double* total, int view)
{
    return _serve(srcPort, dstRect, true, changed, done, total, view);
}

int16_t CPILayerPreConvertHSLG::DoPreFilter(CPILayerPort* srcPort)
{
    if (!srcPort)
        return kMissingErr;
    // The port stays local until the last tile has succeeded. An early return destroys it, and a
    // half-converted port is never served.
    auto port = std::make_unique<CPILayerPort>(GetChannelPortsSuite(), 5, nullptr, 8);
    if (const int16_t code = port->SetChannelMap(_map); code != kNoErr)
        return code;
    if (const int16_t code = port->SetBounds(_bounds); code != kNoErr)
        return code;
    const VPoint size = port->GetTileSize();
    const VPoint origin = port->GetTileOrigin();
    // The tile size is the step of the loop below, so a size without area could not advance across
    // the bounds.
    if (size.h <= 0 || size.v <= 0)
        return kMissingErr;
    VRect tile{};
    UImageIterator::InitialVRect(_bounds, tile, size.h, size.v, origin.h, origin.v);
    // The first tile is already set by InitialVRect, hence the test at the end. For each tile the
    // converter says which source rectangle and channels it needs, and the result is written at
    // the tile's own top left corner.
    do {
        VRect srcRect{};
        TChannelMap srcMap{};
        int srcMode = 0;
        if (const int16_t code = _converter->CalculateSrcInfo(&srcRect, &srcMap, &srcMode, &tile, &_map, 5);
            code != kNoErr)
            return code;
        const int16_t code = UPSLayerProcs::PSFilterPixels(
            GetChannelPortsSuite(), GetMemoryController(), srcPort, srcMap, port.get(), _map, srcRect,
            tile.left, tile.top, IsSrcInterlaced(), IsDstInterlaced(), _converter.get());
        if (code != kNoErr)
            return code;
    } while (UImageIterator::NextVRect(_bounds, tile, size.h, size.v, origin.h, origin.v, true));
    _port = std::move(port);
    return kNoErr;
}
