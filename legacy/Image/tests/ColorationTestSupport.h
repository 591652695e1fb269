/*
 * Gives the coloration tests a colour converter that counts conversions before passing them
 * unchanged to the base class, and a helper that builds strings led by a length byte.
 */
#pragma once

#include "CStConvertColor.h"

#include <array>
#include <string>

namespace colorationtest {

using Bytes = std::array<unsigned char, 4>;

// The formula converter, counting the colours it is asked to convert.
class TCountingConverter : public CStConvertColor {
public:
    int calls = 0;

protected:
    bool CustomConvertColor(unsigned char* colour, short sourceSpace, short destinationSpace,
                            const char* sourceProfile, const char* destinationProfile, short intent, char blackPoint,
                            const char* proofProfile, char paperWhite, char blackInk, bool proofing, char showGamut,
                            const unsigned char* gamutColour) override
    {
        // Counted before the base call, so a conversion that fails is counted too.
        ++calls;
        return CStConvertColor::CustomConvertColor(colour, sourceSpace, destinationSpace, sourceProfile,
                                                   destinationProfile, intent, blackPoint, proofProfile, paperWhite,
                                                   blackInk, proofing, showGamut, gamutColour);
    }
    using CStConvertColor::CustomConvertColor;
};

// A length-prefixed string.
inline std::basic_string<unsigned char> pascal(const std::string& text)
{
    // One byte holds the length, so the text must stay within 255 bytes: 256 would wrap to 0.
    // "Ink" becomes 3, 'I', 'n', 'k'.
    std::basic_string<unsigned char> out(1, static_cast<unsigned char>(text.size()));
    out.append(text.begin(), text.end());
    return out;
}

} // namespace colorationtest
