// The built-in profiles: made once per process, identical bytes in every run.
#pragma once

#include <cstdint>
#include <string>

namespace qelcmm {

class NCmmProfile;

struct TBuiltinInfo {
    const char* key;         // "@sRGB"
    const char* description; // what selector 8 answers
    const char* alias;       // the generic name that also finds it
    uint32_t checksum;
    uint32_t classFlag;
    int standardIndex;
};

class UCmmBuiltins {
public:
    enum { kSRGB, kProPhoto, kEuroscale, kGray, kLab, kXYZ, kCount };

    static const TBuiltinInfo& Info(int index);
    // The built-in profile itself; it lives as long as the process.
    static NCmmProfile* Profile(int index);
    // The built-in a "@key" names (any case), or -1.
    static int ByKey(const std::string& utf8);
    // The built-in whose description or alias folds to the key, or -1.
    static int ByName(const std::string& foldedKey);
    // The built-in whose bytes have this profile CRC, or -1.
    static int ByProfileCrc(uint32_t crc);
    static int ByStandardIndex(int standardIndex);
};

} // namespace qelcmm
