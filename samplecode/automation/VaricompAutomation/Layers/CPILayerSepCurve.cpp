/*
 * Keeps a 256-entry curve and copies it into the image filter at every parameter call. Messages
 * replace the curve from a file or change two flags a view, and the container is told to dirty or
 * switch the layer accordingly. Switching a view off does not lose its toggle, so the two flags
 * together decide what the next message shows.
 */
#include "CPILayerSepCurve.h"

#include "CArbitraryMap.h"
#include "CCurveIF.h"
#include "CPILayerFilterCTNR.h"
#include "UAMapDataFork.h"

#include <cstring>

CPILayerSepCurve::CPILayerSepCurve(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr), _curveFilter(std::make_unique<CCurveIF>())
{
    for (int k = 0; k < 256; ++k)
        _curve[k] = uint8_t(k);
    _filter = _curveFilter.get();
}

CPILayerSepCurve::~CPILayerSepCurve()
{
    // _curveFilter goes away after this body, so the borrowed pointer is cleared first.
    _filter = nullptr;
}

int16_t CPILayerSepCurve::DoParameters(const TChannelMap*, int)
{
    // Copied at every call, so bytes written through GetCurve count from the next call on.
    std::memcpy(_curveFilter->GetFilterDataAddr(), _curve, sizeof _curve);
    return kNoErr;
}

bool CPILayerSepCurve::_loadCurve(const char* path)
{
    CArbitraryMap map(GetMemoryController());
    if (UAMapDataFork::LoadFromFile(map, path) != 0)
        return false;
    // A file that loads but holds no curve leaves the table as it was and still returns true, so
    // the caller dirties the layer all the same.
    if (map.CountCurves() > 0) {
        // The lock spans the copy because GetCurve hands out a pointer into the map.
        map.Lock();
        if (const char* curve = map.GetCurve(0))
            std::memcpy(_curve, curve, sizeof _curve);
        map.Unlock();
    }
    return true;
}

void CPILayerSepCurve::ListenToMessage(int32_t message, void* parameter)
{
    // The preview messages carry a view number; the curve file a path.
    const bool numbered = message != kMsgCurveFile && message >= 16125 && message <= kMsgToggle;
    const int view = numbered && parameter ? *static_cast<int*>(parameter) : -1;
    const bool flagged = view >= 0 && view < kViews;
    switch (message) {
    case 16115:
    case 16116:
    case 16117:
    case 16118:
    case 16119:
    case 16122:
        DirtyThroughContainer();
        return;
    case 16125:
    case 16126:
    case 16127:
        if (flagged)
            _enabled[view] = 0;
        EnableThroughContainer(0, view);
        return;
    case 16128:
    case 16129:
    case 16130:
    case 16131:
        if (!flagged) {
            EnableThroughContainer(1, view);
            return;
        }
        _enabled[view] = 1;
        // Both flags start at 0, so the first enabling message passes 0 here and the curve stays
        // off until the view is toggled.
        EnableThroughContainer(_toggled[view], view);
        return;
    case kMsgToggle:
        if (!flagged)
            return;
        // Flipped for a disabled view too; the new state is then used when the view is next
        // enabled.
        _toggled[view] ^= 1;
        if (_enabled[view])
            EnableThroughContainer(_toggled[view], view);
        return;
    case kMsgCurveFile: {
        const char* path = static_cast<const char*>(parameter);
        if (path && *path && _loadCurve(path))
            DirtyThroughContainer();
        return;
    }
    case 16120:
    case 16121:
    case 16123:
    case 16124:
        return;
    default:
        CPILayerFilterItem::ListenToMessage(message, parameter);
    }
}
