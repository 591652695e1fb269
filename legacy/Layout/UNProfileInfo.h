#pragma once

// Copies a coloration's profile and proofing attributes into the settings
// objects that colour fields carry. The profile's values are all set
// (absent attributes give the readers' defaults); the proofing's only where
// the attribute is present. A gamut colour is read from its text into the
// four bytes it can hold and converted to RGB when its space is another.

class CProfileInfo;
class CProofingInfo;
class NProfile;
class NProofing;

class UNProfile2ProfileInfo {
public:
    UNProfile2ProfileInfo() = delete;
    static void toCProfileInfo(const NProfile* profile, CProfileInfo* info);
};

class UNProofing2ProofingInfo {
public:
    UNProofing2ProofingInfo() = delete;
    static void toCProofingInfo(const NProofing* proofing, CProofingInfo* info);
};
