/*
 * Turns the separation's items into one coloration record and hands it to the filter that paints
 * the preview. Messages only store a view's kind and dirty or switch the layer through its
 * container; the kind takes effect when DoParameters next builds the record. CalculateSrcInfo asks
 * for the same leading items that DoParameters describes, so the two have to keep the same limit.
 * The separation is borrowed, while the filter and the grey ramp belong to the layer.
 */
#include "CPILayerSepColoration.h"

#include "CColorationIF.h"
#include "CPILayerFilterCTNR.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "UColorGradient.h"

#include <algorithm>
#include <cstring>

CPILayerSepColoration::CPILayerSepColoration(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                             CSeparation* separation)
    : CPILayerFilterItem(suite, controller, nullptr), _separation(separation),
      _coloration(std::make_unique<CColorationIF>())
{
    std::memset(_gradient, 0, sizeof _gradient);
    // Only the two ends of the ramp are set by hand before it is computed: entry 0 stays black,
    // entry 255 becomes white.
    std::memset(_gradient + 255 * 4, 255, 4);
    UColorGradient::DefaultGradientType(_stops, 256);
    // The grey ramp is made by one fixed method whatever the process uses:
    // the native one, which keeps every entry grey (the 8-bit HSB method
    // leaves the first component of an RGB ramp at 0).
    const int16_t method = UColorGradient::sMethod;
    UColorGradient::sMethod = 1;
    UColorGradient::UpdateGradient(_gradient, _stops, 256, 0);
    // The method is a setting shared by the whole class, so the saved value goes back right after
    // this one ramp.
    UColorGradient::sMethod = method;
    _filter = _coloration.get();
}

CPILayerSepColoration::~CPILayerSepColoration()
{
    // The filter is destroyed with _coloration after this body; the base must not keep pointing at
    // it.
    _filter = nullptr;
}

int16_t CPILayerSepColoration::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                                double* srcRate, double* cost, const VRect* dstRect,
                                                const TChannelMap*, int, double dstRate, const TChannelMap*,
                                                int)
{
    const VRect rect = dstRect ? *dstRect : VRect{};
    if (srcRect)
        *srcRect = rect;
    if (srcMap) {
        *srcMap = TChannelMap{};
        srcMap->mode = -1;
        const int n = _separation ? std::min(_separation->CountItems(), CColorationIF::kChannels) : 0;
        // One bit an item from bit 0: 3 items give binary 111. Without items channel 0 is still
        // asked for, so the map is never empty.
        srcMap->extra = n > 0 ? (uint64_t(1) << n) - 1 : 1;
    }
    if (srcMode)
        *srcMode = 7;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = double(rect.right - rect.left) * double(rect.bottom - rect.top);
    return kNoErr;
}

int16_t CPILayerSepColoration::DoParameters(const TChannelMap*, int view)
{
    const int64_t kind = GetPreviewKind(view);
    CColorationIF::TRecord record{};
    record.version = 1;
    record.startFlag = 1;
    std::memset(record.startColour, 255, sizeof record.startColour);
    const int n = _separation ? std::min(_separation->CountItems(), CColorationIF::kChannels) : 0;
    record.count = n;
    for (int i = 0; i < n; ++i) {
        CSeparationItem* item = _separation->GetSeparationItem(i);
        if (!item) {
            // The index is kept although the item is missing, because entry i stands for channel
            // i.
            record.blend[i] = CColorationIF::kSkip;
            continue;
        }
        record.blend[i] = item->GetVisible() ? CColorationIF::kMultiply : CColorationIF::kSkip;
        // Percent to the 0 to 255 range: 40 gives 102.
        record.opacity[i] = item->GetOpacity() * 255 / 100;
        // Kind 1 matches neither branch, so the entry keeps what the value-initialised record
        // holds.
        if (kind == 2)
            record.colours[i] = _gradient;
        else if (kind == 0)
            record.colours[i] = reinterpret_cast<const uint8_t*>(item->GetColorationBase());
    }
    _coloration->SetFilterData(reinterpret_cast<char*>(&record));
    return kNoErr;
}

void CPILayerSepColoration::ListenToMessage(int32_t message, void* parameter)
{
    if ((message >= 16115 && message <= 16119) || message == 16122) {
        DirtyThroughContainer();
        return;
    }
    if (message >= 16125 && message <= 16131) {
        const int view = parameter ? *static_cast<int*>(parameter) : -1;
        if (message <= 16127) {
            EnableThroughContainer(0, view);
            return;
        }
        // The kind is stored before the layer is switched on, so work set off by the switch finds
        // the new kind. A view out of range stores nothing but is still switched on.
        if (view >= 0 && view < kViews)
            _kinds[view] = message == 16128 ? 0 : message == 16129 ? 1 : 2;
        EnableThroughContainer(1, view);
        return;
    }
    // What is left of this range here is 16120, 16121, 16123, 16124 and 16132; they are swallowed
    // and do not reach the base class.
    if (message >= 16120 && message <= 16132)
        return;
    CPILayerFilterItem::ListenToMessage(message, parameter);
}
