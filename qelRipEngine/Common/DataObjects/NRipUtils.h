#pragma once

// Builders of the small data elements that the job hands to its automatic
// transforms. Each returns a new container owned by the caller.

#include "NDataContainer.h"

#include <string>

class NRipUtils {
public:
    // "ProofingProfile" with "CMM", "Filename", "OutputProfile" and "intent"
    // (each only when not empty) and "blackPoint", "whiteProof",
    // "blackProof" as "y" or "n".
    static NDataContainer* _createProofingData(const std::string& cmm, const std::string& filename,
                                               const std::string& outputProfile, const std::string& intent,
                                               bool blackPoint, bool whiteProof, bool blackProof);
};
