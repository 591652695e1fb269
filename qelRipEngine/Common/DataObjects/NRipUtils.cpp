/*
 * Builds the proofing settings as a one-element XML document whose attributes are added one at a
 * time, and hands it to the caller to own. A root that cannot be created gives null, so the result
 * needs a check before use.
 */
#include "NRipUtils.h"

#include "NXML.h"

#include <memory>

NDataContainer* NRipUtils::_createProofingData(const std::string& cmm, const std::string& filename,
                                               const std::string& outputProfile, const std::string& intent,
                                               bool blackPoint, bool whiteProof, bool blackProof)
{
    auto xml = std::make_unique<NXML>();
    const std::string root = "ProofingProfile";
    if (xml->Create(root) < 0)
        return nullptr;
    const std::pair<const char*, const std::string*> texts[] = {
        {"CMM", &cmm}, {"Filename", &filename}, {"OutputProfile", &outputProfile}, {"intent", &intent}};
    // An empty text leaves its attribute out, while the flags below are written either way.
    for (const auto& [name, value] : texts)
        if (!value->empty())
            xml->SetAttributeForKey(root, name, *value);
    const std::pair<const char*, bool> flags[] = {
        {"blackPoint", blackPoint}, {"whiteProof", whiteProof}, {"blackProof", blackProof}};
    for (const auto& [name, on] : flags)
        xml->SetAttributeForKey(root, name, on ? "y" : "n");
    return xml.release();
}
