#pragma once

// CPILayerProofing: the proofing filter of a coloration of the older model
// (CColoration). DoParameters hands the image filter the coloration's host
// colour space, its profile name and the proofing record of its extension.
// Without a coloration the record is space 0, no name and no proofing, so a
// run then fails with -109. SetColoration only sets the pointer; see
// CPILayerProofingItem for the messages.

#include "CPILayerProofingItem.h"

class CColoration;

class CPILayerProofing : public CPILayerProofingItem {
public:
    // The bytes of the older model's profile name field.
    static constexpr int kNameField = 256;

    CPILayerProofing(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerProofing() override;

    virtual CColoration* GetColoration() { return static_cast<CColoration*>(_coloration); }
    virtual void SetColoration(CColoration* coloration) { _coloration = coloration; }

    int16_t DoParameters(const TChannelMap* layerMap, int view) override;
};
