#include "CPILayerProofing.h"

#include "CColoration.h"

CPILayerProofing::CPILayerProofing(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerProofingItem(suite, controller)
{
}

CPILayerProofing::~CPILayerProofing() = default;

int16_t CPILayerProofing::DoParameters(const TChannelMap*, int)
{
    CColoration* coloration = GetColoration();
    if (!coloration)
        return _setRecord(0, std::string(), nullptr);
    CColorationEXT* extension = coloration->GetDataEXT();
    CProofingInfo* proofing = extension ? extension->GetProofingInfo() : nullptr;
    // A name longer than the field is not copied out at all: proofing would
    // then run from the working profile instead of the coloration's.
    const std::string& full = extension ? extension->GetProfileInfo()->ProfileName().Data() : std::string();
    if (full.size() > size_t(kNameField))
        return kParamErr;
    char name[kNameField + 2] = {};
    coloration->GetColorProfileName(name, kNameField);
    return _setRecord(coloration->GetColorSpace(), name, proofing);
}
