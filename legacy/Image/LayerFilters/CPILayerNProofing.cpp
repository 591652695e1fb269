/*
 * Rebuilds the proofing record from the current coloration at each DoParameters and passes it on
 * through _setRecord, so nothing is cached between runs.
 */
#include "CPILayerNProofing.h"

#include "NColor.h"
#include "NColoration.h"
#include "UNProfileInfo.h"

CPILayerNProofing::CPILayerNProofing(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerProofingItem(suite, controller), _info(this)
{
}

CPILayerNProofing::~CPILayerNProofing() = default;

int16_t CPILayerNProofing::DoParameters(const TChannelMap*, int)
{
    NColoration* coloration = GetColoration();
    if (!coloration)
        return _setRecord(0, std::string(), nullptr);
    NProfile* profile = coloration->ProfileAddr();
    NString name;
    // Without the attribute the name stays empty and the run goes on.
    profile->AttributeForKey("ProfileName", name);
    // The coloration's proofing fills only what it states: start afresh.
    _info = CProofingInfo(this);
    UNProofing2ProofingInfo::toCProofingInfo(coloration->ProofingAddr(), &_info);
    // The pointer is to a member, so it stays valid after this call returns.
    return _setRecord(int16_t(NColor::SpaceNative2PS(profile->Space())), name.DataBOM(NString::kEncodingUTF8),
                      &_info);
}
