/*
 * Translates the text attributes of a profile or a proofing into the small integer codes of the
 * settings objects. Both converters fetch attributes through text() and turn space names into
 * codes with spaceOf(). The profile's converter calls its setters unconditionally, while the
 * proofing's tests for presence first, so settings already in the target survive. A null source or
 * target leaves everything untouched.
 */
#include "UNProfileInfo.h"

#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "CStConvertColor.h"
#include "NColor.h"
#include "NProfile.h"
#include "NProofing.h"
#include "ULayoutTextFields.h"

namespace {

constexpr short kDefaultIntent = -1;

// An absent attribute and one with an empty value can look alike in the returned text, so callers
// that must tell them apart pass present.
NString text(const NColorBaseXML& object, const char* key, bool* present = nullptr)
{
    NString value;
    const bool found = object.AttributeForKey(key, value);
    if (present)
        *present = found;
    return value;
}

// Two steps: the name gives the native space, which is then mapped to the 16-bit code that the
// settings objects and ConvertColor take.
int16_t spaceOf(const NString& space)
{
    return int16_t(NColor::SpaceNative2PS(NColor::SpaceFromString(space.Data())));
}

} // namespace

void UNProfile2ProfileInfo::toCProfileInfo(const NProfile* profile, CProfileInfo* info)
{
    if (!profile || !info)
        return;
    info->SetProfileName(text(*profile, "ProfileName"));
    info->SetColorSpace(spaceOf(text(*profile, "Space")));
    info->SetBlackPointCompensation(int8_t(NProfile::TriFromString(text(*profile, "BlackPoint").Data())));
    info->SetRenderingIntent(NProfile::IntentFromString(text(*profile, "Intent").Data()));
    bool preserve = false;
    // The result is ignored on purpose of the all-set rule: the setter below runs whether or not
    // the attribute was found.
    profile->AttributeForKey("PreserveColors", &preserve);
    info->SetPreserveColors(preserve ? 1 : 0);
}

void UNProofing2ProofingInfo::toCProofingInfo(const NProofing* proofing, CProofingInfo* info)
{
    if (!proofing || !info)
        return;
    bool present = false;
    NString value = text(*proofing, "ProfileName", &present);
    if (present)
        info->SetProfileName(value);
    // The assignment runs first and refreshes present; only then is present tested, so the flag
    // never stems from the attribute before.
    if (value = text(*proofing, "Space", &present); present)
        info->SetColorSpace(spaceOf(value));
    if (value = text(*proofing, "BlackPoint", &present); present)
        info->SetBlackPointCompensation(int8_t(NProfile::TriFromString(value.Data())));
    if (value = text(*proofing, "Intent", &present); present)
        info->SetRenderingIntent(NProfile::IntentFromString(value.Data()));
    bool flag = false;
    if (proofing->AttributeForKey("PreserveColors", &flag))
        info->SetPreserveColors(flag ? 1 : 0);
    if (value = text(*proofing, "WhitePaper", &present); present)
        info->SetWhitePaper(int8_t(NProfile::TriFromString(value.Data())));
    if (value = text(*proofing, "BlackInk", &present); present)
        info->SetBlackInk(int8_t(NProfile::TriFromString(value.Data())));
    // GammutSpace alone decides: a GammutColor without it is not read, because its bytes could not
    // be interpreted.
    if (const NString gamutSpace = text(*proofing, "GammutSpace", &present); present) {
        // The text is outside input: only as many values as the colour holds.
        unsigned char colour[4] = {};
        ULayoutTextFields::ColourBytes(text(*proofing, "GammutColor"), colour);
        const int16_t space = spaceOf(gamutSpace);
        // Space 0 is the one stored below, so such a colour needs no conversion; any other is
        // converted within the same four bytes.
        if (space != 0)
            CStConvertColor::ConvertColor(colour, space, 0, nullptr, nullptr, kDefaultIntent, -1, nullptr, -1,
                                          -1, false, -1, nullptr);
        info->SetColorGammutSpace(0);
        info->SetColorGammut(colour);
    }
    // flag may still hold the value of PreserveColors, so it counts only when this call reports
    // the attribute as found.
    if (proofing->AttributeForKey("ShowGammut", &flag))
        info->SetShowGammut(flag ? 1 : 0);
    if (proofing->AttributeForKey("Active", &flag))
        info->Show(flag ? 1 : 0);
}
