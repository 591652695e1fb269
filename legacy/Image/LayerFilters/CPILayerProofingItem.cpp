/*
 * Presents a proofing filter to its chain as a source of Lab pixels and turns coloration messages
 * into enabled and dirty states. A derived class fills the image filter's record through
 * _setRecord, while CalculateSrcInfo and DoPrepare fix the two ends of the conversion: whole
 * composite in, Lab out. ListenToMessage updates the coloration or the enabled state first and
 * then calls _changed, so the following filters are marked with the new state in place.
 */
#include "CPILayerProofingItem.h"

#include "UColorationMessages.h"

#include <cstring>

// Bases are constructed before members, so the base constructor receives only the address of
// _proofing and must not use the object behind it yet.
CPILayerProofingItem::CPILayerProofingItem(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, &_proofing)
{
}

CPILayerProofingItem::~CPILayerProofingItem() = default;

bool CPILayerProofingItem::GetColorProfileName(char* name, int length)
{
    if (!name)
        return true;
    const size_t size = std::strlen(CProofingIF::kLabProfile);
    if (length > 0 && size_t(length) >= size + 1)
        std::memcpy(name, CProofingIF::kLabProfile, size + 1);
    else if (length > 0)
        name[0] = '\0';
    return true;
}

int16_t CPILayerProofingItem::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                               double* srcRate, double* cost, const VRect* dstRect,
                                               const TChannelMap*, int, double dstRate, const TChannelMap*,
                                               int)
{
    const VRect rect = dstRect ? *dstRect : VRect{};
    if (srcMap) {
        ClearMap(*srcMap);
        srcMap->composite = kSourceChannels;
    }
    if (srcRect)
        *srcRect = rect;
    if (srcMode)
        *srcMode = -1;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = EmptyRect(rect) ? 0.0 : double(rect.right - rect.left) * double(rect.bottom - rect.top);
    return kNoErr;
}

int16_t CPILayerProofingItem::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap*, int, double rate,
                                        const TChannelMap* srcMap, int depth, unsigned char* changed,
                                        int view)
{
    // The requested map and mode are ignored in favour of Lab: composite 7 is binary 111, one bit
    // for each of the three channels.
    TChannelMap lab{};
    lab.mode = 9;
    lab.composite = 7;
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &lab, 9, rate, srcMap, depth, changed, view);
}

int16_t CPILayerProofingItem::_setRecord(int16_t space, const std::string& profileName,
                                         CProofingInfo* proofing)
{
    TProofingData data;
    // The terminator counts: with the 258-byte field a name of 257 characters passes and one of
    // 258 is refused.
    if (profileName.size() + 1 > sizeof data.srcProfile)
        return kParamErr;
    data.srcSpace = space;
    std::memcpy(data.srcProfile, profileName.c_str(), profileName.size() + 1);
    data.proofing = proofing;
    _proofing.SetFilterData(reinterpret_cast<char*>(&data));
    return kNoErr;
}

void CPILayerProofingItem::_changed(bool dirty)
{
    if (dirty)
        Dirty(1, nullptr);
    UColorationMessages::DirtyFollowing(this);
}

void CPILayerProofingItem::ListenToMessage(int32_t message, void* parameter)
{
    switch (message) {
    case UColorationMessages::kMsgColoration:
        if (parameter != _coloration) {
            SetUserData(parameter);
            _changed(true);
        }
        return;
    case UColorationMessages::kMsgEnableFilter: {
        // A null parameter reads as 0 and so disables; a byte other than 0 or 1, such as 2,
        // matches neither branch and the message is simply consumed.
        const unsigned char on = parameter ? *static_cast<unsigned char*>(parameter) : 0;
        if (on == 0 && IsEnable()) {
            Enable(0);
            // Just the following filters are marked here; this one's own tiles are marked when it
            // is enabled again.
            _changed(false);
        } else if (on == 1 && !IsEnable()) {
            Enable(1);
            _changed(true);
        }
        return;
    }
    case UColorationMessages::kMsgProofingOn:
        Enable(1);
        _changed(true);
        return;
    case UColorationMessages::kMsgProofingOff:
        Enable(0);
        _changed(true);
        return;
    default:
        break;
    }
    if (UColorationMessages::IsColorationChange(message)) {
        _changed(true);
        return;
    }
    CPILayerFilterItem::ListenToMessage(message, parameter);
}
