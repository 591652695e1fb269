#pragma once

// CPILayerNProofing: the proofing filter of a coloration of the current
// model (NColoration). Each DoParameters fills the filter's own proofing
// record from the coloration's proofing and hands the image filter the
// coloration profile's host colour space, its "ProfileName" as UTF-8 with
// a byte-order mark, and that record. Without a coloration the record is
// space 0, no name and no proofing, so a run then fails with -109.
// SetColoration only sets the pointer; see CPILayerProofingItem for the
// messages.

#include "CPILayerProofingItem.h"
#include "CProofingInfo.h"

class NColoration;

class CPILayerNProofing : public CPILayerProofingItem {
public:
    CPILayerNProofing(PSChannelPortsSuite1* suite, CMemoryController* controller);
    ~CPILayerNProofing() override;

    virtual NColoration* GetColoration() { return static_cast<NColoration*>(_coloration); }
    virtual void SetColoration(NColoration* coloration) { _coloration = coloration; }

    int16_t DoParameters(const TChannelMap* layerMap, int view) override;

    const CProofingInfo& GetProofingInfo() const { return _info; }

private:
    CProofingInfo _info;
};
