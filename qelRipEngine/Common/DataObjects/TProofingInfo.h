#pragma once

// The proofing request that the engine posts under "ProofingProfile": the
// proofing profile's path, the profile of the device that shows the proof
// (or "@sRGB"), the colour engine ("adobe", "native", "lcms" or the
// caller's word) and the intent, and the black-point, white-proof and
// black-proof switches.

#include <string>

struct TProofingInfo {
    TProofingInfo() = default;
    TProofingInfo(std::string profileFile, std::string cmm, std::string intent, bool blackPoint,
                  bool whiteProof, bool blackProof, std::string outputProfile)
        : profileFile(std::move(profileFile)), outputProfile(std::move(outputProfile)), cmm(std::move(cmm)),
          intent(std::move(intent)), blackPoint(blackPoint), whiteProof(whiteProof), blackProof(blackProof)
    {
    }

    std::string profileFile;
    std::string outputProfile;
    std::string cmm;
    std::string intent;
    bool blackPoint = false;
    bool whiteProof = false;
    bool blackProof = false;
};
