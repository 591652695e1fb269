/*
 * Keeps one full read of the document in a private port and answers view requests by copying out
 * of it. The rapport and repeat settings are used at the moment of the read, so they must be set
 * before the first dirty request; changing them later does not alter a port already filled.
 */
#include "CPILayerPreReader.h"

#include "CPILayerPort.h"

namespace {

constexpr uint32_t kRead = 0x52656164; // 'Read'

} // namespace

CPILayerPreReader::CPILayerPreReader(PSChannelPortsSuite1* suite, CMemoryController* controller, int mode,
                                     VRect bounds)
    : CPILayerPrivatePortItem(suite, controller, nullptr), _mode(mode), _bounds(bounds)
{
    ClearMap(_srcMap);
}

CPILayerPreReader::~CPILayerPreReader() = default;

int16_t CPILayerPreReader::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                            double* srcRate, double* cost, const VRect* dstRect,
                                            const TChannelMap*, int dstMode, double dstRate,
                                            const TChannelMap*, int)
{
    const VRect rect = dstRect ? *dstRect : VRect{};
    // The empty rectangle and cleared map tell the pipeline that no source pixels are needed,
    // while mode and rate simply mirror the destination's.
    if (srcRect)
        *srcRect = VRect{};
    if (srcMap)
        ClearMap(*srcMap);
    if (srcMode)
        *srcMode = dstMode;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = double(rect.right - rect.left) * double(rect.bottom - rect.top);
    return kNoErr;
}

int16_t CPILayerPreReader::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap*,
                                    unsigned char* changed, double* done, double* total, int view)
{
    // The false argument limits the clean mark to the view being served.
    return _serve(srcPort, dstRect, false, changed, done, total, view);
}

int16_t CPILayerPreReader::DoPreFilter()
{
    auto port = std::make_unique<CPILayerPort>(GetChannelPortsSuite(), _mode, nullptr, 8);
    if (const int16_t code = port->SetBounds(_bounds); code != kNoErr)
        return code;
    // Every bit of the seven sets is on, so no channel is left out by number.
    const TChannelSets all{~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull};
    const ::VRect area{_bounds.top, _bounds.left, _bounds.bottom, _bounds.right};
    const int16_t code =
        CallRdWrChannelPixels(kRead, port.get(), &_rapport, &_repeat, area, area, false, all, true, nullptr);
    if (code != kNoErr)
        return code;
    // The port is taken over only after a successful read. The channel map is then read through
    // _port, because the local pointer is empty after the move; GetSrcChannelMap therefore reports
    // a cleared map until the first read succeeds.
    _port = std::move(port);
    _srcMap = _port->GetChannelMap();
    return kNoErr;
}
