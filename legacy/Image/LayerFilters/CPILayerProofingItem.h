#pragma once

// CPILayerProofingItem: what the two proofing filters share. A proofing
// filter stands at the end of a coloration chain and shows how the
// recoloured document will print: its image filter (CProofingIF, owned)
// converts all composite channels of its source, from the coloration's
// colour space and profile through the coloration's proofing profile, into
// Lab. Its output is always Lab: mode 9 with three composite channels, the
// colour space 3 and the profile name "Generic Lab Profile".
//
// The coloration (not owned) is one pointer that GetUserData/SetUserData
// read and write; a derived class knows its type and fills the image
// filter's record from it in DoParameters. Profile names that do not fit the
// record's 258-byte field fail DoParameters with -50: a cut name would proof
// through another profile, or none.
//
// Messages (UColorationMessages): kMsgColoration with a coloration other
// than the current one makes it current and marks the filter dirty; the
// change messages mark it dirty; kMsgEnableFilter (one byte) 0 disables an
// enabled filter, 1 enables a disabled one and marks it dirty, and does
// nothing when the filter is already so; kMsgProofingOn enables and marks
// dirty, kMsgProofingOff disables and marks dirty. After each change the
// filters after this one in its container are marked dirty. Other messages
// go to the item. Host thread only.

#include "CPILayerFilterItem.h"
#include "CProofingIF.h"

#include <string>

class CPILayerProofingItem : public CPILayerFilterItem {
public:
    static constexpr int16_t kParamErr = -50;
    static constexpr int16_t kLabSpace = 3;

    CPILayerProofingItem(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerProofingItem() override;

    void* GetUserData() override { return _coloration; }
    void SetUserData(void* coloration) override { _coloration = coloration; }

    int16_t GetColorSpace() override { return kLabSpace; }
    // "Generic Lab Profile" when length is at least 20, else an empty text;
    // true, also without a buffer (nothing written then).
    bool GetColorProfileName(char* name, int length) override;

    // All composite channels of the source over the destination rectangle,
    // in the source's mode; the cost is the rectangle's area.
    int16_t CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate, double* cost,
                             const VRect* dstRect, const TChannelMap* dstMap, int dstMode, double dstRate,
                             const TChannelMap* layerMap, int view) override;
    int16_t DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode, double rate,
                      const TChannelMap* srcMap, int depth, unsigned char* changed, int view) override;
    void ListenToMessage(int32_t message, void* parameter) override;

    CProofingIF& GetProofingFilter() { return _proofing; }

protected:
    // The record handed to the image filter: source space, source profile
    // name (kParamErr when it does not fit the field, the record left
    // unchanged) and proofing settings.
    int16_t _setRecord(int16_t space, const std::string& profileName, CProofingInfo* proofing);

    void* _coloration = nullptr;

private:
    void _changed(bool dirty);

    CProofingIF _proofing;
};
