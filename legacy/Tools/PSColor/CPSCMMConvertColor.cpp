/*
 * Converts colours and images by first planning a route and then following it: the host's
 * converter, no conversion at all, or the colour management converter. PlanConversion makes the
 * whole decision, including profile names and soft-proof settings, and changes no pixel. The
 * public overloads for bytes, 16-bit values, floats and images all go through the _convert
 * template, which carries the plan out in place. Engine and conversion mode are not kept here but
 * passed on to CCMMConvertColor.
 */
#include "CPSCMMConvertColor.h"

#include "CStPrefColorSettings.h"
#include "NString.h"
#include "UColor32.h"

#include <string>
#include <type_traits>

// While false, the host route is never taken. It is one setting for all converters in the process.
bool CPSCMMConvertColor::mUsePhotoshopCMM = false;

// Both converters are made up front, because the route is chosen anew for each conversion.
pscolor::TConverters::TConverters(PSColorSpaceSuite1* suite)
    : host(std::make_unique<CPSConvertColor>(suite)), cmm(std::make_unique<TCMMConverter>())
{
}

CPSCMMConvertColor::CPSCMMConvertColor(PSColorSpaceSuite1* suite) : pscolor::TConverters(suite) {}

CPSCMMConvertColor::~CPSCMMConvertColor() = default;

int CPSCMMConvertColor::GetCurrentEngine()
{
    return CCMMConvertColor::GetCurrentEngine();
}

void CPSCMMConvertColor::SetCurrentEngine(int engine)
{
    CCMMConvertColor::SetCurrentEngine(engine);
}

int CPSCMMConvertColor::GetConversionMode()
{
    return CCMMConvertColor::GetConversionMode();
}

void CPSCMMConvertColor::SetConversionMode(int mode)
{
    CCMMConvertColor::SetConversionMode(mode);
}

namespace {

bool named(const char* name)
{
    // A null and an empty profile name both count as not given.
    return name && *name;
}

} // namespace

// Chooses the route and settles the arguments for it. The tests run in a fixed order: host first,
// then nothing to do, then colour management, where soft proofing needs further cases.
pscolor::TPlan pscolor::PlanConversion(short sourceSpace, short destinationSpace, const char* sourceProfile,
                                       const char* destinationProfile, short intent, char blackPoint,
                                       const char* proofProfile, char paperWhite, char blackInk, bool proofing,
                                       char showGamut, const unsigned char* gamutColour)
{
    TPlan call;
    // A single named profile is enough to rule out the host. This returns before any name is
    // resolved, so source and target stay unset in a host plan.
    if (CPSCMMConvertColor::mUsePhotoshopCMM && !named(sourceProfile) && !named(destinationProfile)) {
        call.route = TPlan::kHost;
        return call;
    }
    // Missing names are settled from the colour preferences before the comparison below, so that
    // it compares the profiles that would really be used.
    NString source, target;
    CStPrefColorSettings::ResolveProfileNames(sourceProfile, sourceSpace, source);
    CStPrefColorSettings::ResolveProfileNames(destinationProfile, destinationSpace, target);
    call.source = source.Data(NString::kEncodingUTF8);
    call.target = target.Data(NString::kEncodingUTF8);
    // Equal spaces and equal resolved profiles need no work. Intent, black point and gamut
    // arguments do not count here, but proofing does: a proof between equal profiles can still
    // change the colour.
    if (sourceSpace == destinationSpace && call.source == call.target && !proofing) {
        call.route = TPlan::kNone;
        return call;
    }
    call.route = TPlan::kCMM;
    call.gamutColour = gamutColour;
    call.showGamut = showGamut;
    // Without proofing the caller's settings pass through unchanged, and a proof profile that was
    // not given becomes the empty name.
    if (!proofing) {
        call.proof = named(proofProfile) ? proofProfile : "";
        call.intent = intent;
        call.blackPoint = blackPoint;
        call.paperWhite = paperWhite;
        call.blackInk = blackInk;
        call.proofing = false;
        return call;
    }
    // A proof profile named by the caller wins over the one in the preferences.
    NString proof;
    if (named(proofProfile))
        proof = NString(proofProfile);
    else
        CStPrefColorSettings::GetSoftproofProfile(proof);
    const std::string proofName = proof.Data(NString::kEncodingUTF8);
    // A proof profile other than the source needs a real proofing conversion. Paper and ink values
    // go on as given, negative ones included.
    if (proofName != call.source) {
        call.proof = proofName;
        call.intent = intent;
        call.blackPoint = blackPoint;
        call.paperWhite = paperWhite;
        call.blackInk = blackInk;
        call.proofing = true;
        return call;
    }
    // From here the source already is the proof profile, so the proof becomes an ordinary
    // conversion with proofing off. A negative paper or ink value takes the preference; 0 is off
    // and a positive value is on.
    const bool white = paperWhite < 0 ? CStPrefColorSettings::GetSoftproofWhitePaper() : paperWhite != 0;
    const bool ink = blackInk < 0 ? CStPrefColorSettings::GetSoftproofBlackInk() : blackInk != 0;
    call.proof.clear();
    // The two choices are now expressed by the intent and black point alone, so their own flags
    // are cleared.
    call.paperWhite = 0;
    call.blackInk = 0;
    call.proofing = false;
    if (white || ink) {
        // The proofing profile is the source: simulate its paper and ink.
        call.source = proofName;
        // Intent 3 needs both. With paperWhite 1 and blackInk 0, `white` is true and `ink` false,
        // which gives intent 2 and black point 0.
        call.intent = (white && ink) ? 3 : 2;
        call.blackPoint = 0;
    } else {
        // With neither wanted the intent is also 2, but the black point is 1; that value is what
        // tells this case from paper or ink alone.
        call.intent = 2;
        call.blackPoint = 1;
    }
    return call;
}

using pscolor::TPlan;

// One conversion of a colour (8 bits, 16 bits, floats) or an image along
// its plan: the host, nothing, or colour management through floats.
template <class T>
bool CPSCMMConvertColor::_convert(T* colour, short sourceSpace, short destinationSpace, const char* sourceProfile,
                                  const char* destinationProfile, short intent, char blackPoint,
                                  const char* proofProfile, char paperWhite, char blackInk, bool proofing,
                                  char showGamut, const unsigned char* gamutColour)
{
    // False means that nothing was converted; an already matching colour answers true below.
    if (!colour)
        return false;
    const TPlan plan = pscolor::PlanConversion(sourceSpace, destinationSpace, sourceProfile, destinationProfile,
                                               intent, blackPoint, proofProfile, paperWhite, blackInk, proofing,
                                               showGamut, gamutColour);
    if (plan.route == TPlan::kNone)
        return true;
    // The host gets no profile names and -1 or null for the remaining settings; what the caller
    // gave for intent, proof and gamut is not passed on this route.
    if (plan.route == TPlan::kHost) {
        // The choice is made at compile time, since only the image type has the image call and the
        // other types would not match it.
        if constexpr (std::is_same_v<T, qelTypes::TImageRect>)
            return host->CustomConvertImage(colour, sourceSpace, destinationSpace, nullptr, nullptr, -1, -1, nullptr,
                                            -1, -1, false, -1, nullptr);
        else
            return host->CustomConvertColor(colour, sourceSpace, destinationSpace, nullptr, nullptr, -1, -1, nullptr,
                                            -1, -1, false, -1, nullptr);
    }
    // Works on either the caller's own data or the float copy below. The name pointers come from
    // `plan`, a local that lives until the call has returned.
    const auto managed = [&](auto* what) {
        if constexpr (std::is_same_v<T, qelTypes::TImageRect>)
            return cmm->CustomConvertImage(what, sourceSpace, destinationSpace, plan.source.c_str(),
                                           plan.target.c_str(), plan.intent, plan.blackPoint, plan.proofName(),
                                           plan.paperWhite, plan.blackInk, plan.proofing, plan.showGamut,
                                           plan.gamutColour);
        else
            return cmm->CustomConvertColor(what, sourceSpace, destinationSpace, plan.source.c_str(),
                                           plan.target.c_str(), plan.intent, plan.blackPoint, plan.proofName(),
                                           plan.paperWhite, plan.blackInk, plan.proofing, plan.showGamut,
                                           plan.gamutColour);
    };
    // Bytes and 16-bit values are widened to floats, converted and narrowed again; floats and
    // images go to the converter directly.
    if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short>) {
        // Zeroed first, so components that the source space does not fill have a defined value.
        float f[4] = {0, 0, 0, 0};
        if constexpr (std::is_same_v<T, unsigned char>)
            UColor32::ColorToColor32(colour, f, sourceSpace);
        else
            UColor32::Color16ToColor32(colour, f, sourceSpace);
        // `colour` is written only after success, so a failed conversion leaves the caller's
        // values as they were.
        if (!managed(f))
            return false;
        // Narrowing uses the destination space, because the floats are no longer in the source
        // space.
        if constexpr (std::is_same_v<T, unsigned char>)
            UColor32::Color32ToColor(f, colour, destinationSpace);
        else
            UColor32::Color32ToColor16(f, colour, destinationSpace);
        return true;
    } else {
        return managed(colour);
    }
}

// Expands to the whole body of each overload and relies on their parameter names being the same;
// renaming a parameter in one of them breaks its build. The type of the first argument selects the
// template instance.
#define QEL_FORWARD(colour)                                                                                       \
    return _convert(colour, sourceSpace, destinationSpace, sourceProfile, destinationProfile, intent, blackPoint, \
                    proofProfile, paperWhite, blackInk, proofing, showGamut, gamutColour)

bool CPSCMMConvertColor::CustomConvertColor(unsigned char* colour, short sourceSpace, short destinationSpace,
                                            const char* sourceProfile, const char* destinationProfile,
                                            short intent, char blackPoint, const char* proofProfile,
                                            char paperWhite, char blackInk, bool proofing, char showGamut,
                                            const unsigned char* gamutColour)
{
    QEL_FORWARD(colour);
}

bool CPSCMMConvertColor::CustomConvertColor(unsigned short* colour, short sourceSpace, short destinationSpace,
                                            const char* sourceProfile, const char* destinationProfile,
                                            short intent, char blackPoint, const char* proofProfile,
                                            char paperWhite, char blackInk, bool proofing, char showGamut,
                                            const unsigned char* gamutColour)
{
    QEL_FORWARD(colour);
}

bool CPSCMMConvertColor::CustomConvertColor(float* colour, short sourceSpace, short destinationSpace,
                                            const char* sourceProfile, const char* destinationProfile,
                                            short intent, char blackPoint, const char* proofProfile,
                                            char paperWhite, char blackInk, bool proofing, char showGamut,
                                            const unsigned char* gamutColour)
{
    QEL_FORWARD(colour);
}

bool CPSCMMConvertColor::CustomConvertImage(qelTypes::TImageRect* image, short sourceSpace, short destinationSpace,
                                            const char* sourceProfile, const char* destinationProfile,
                                            short intent, char blackPoint, const char* proofProfile,
                                            char paperWhite, char blackInk, bool proofing, char showGamut,
                                            const unsigned char* gamutColour)
{
    QEL_FORWARD(image);
}

#undef QEL_FORWARD

// Changes of depth within one space need no plan: both directions go straight to the colour
// management converter, whatever mUsePhotoshopCMM says.
bool CPSCMMConvertColor::CustomConvertColor8to16(const unsigned char* in, unsigned short* out, short space)
{
    return cmm->CustomConvertColor8to16(in, out, space);
}

bool CPSCMMConvertColor::CustomConvertColor16to8(const unsigned short* in, unsigned char* out, short space)
{
    return cmm->CustomConvertColor16to8(in, out, space);
}
