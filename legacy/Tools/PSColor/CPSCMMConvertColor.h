#pragma once

// CPSCMMConvertColor: the converter a plug-in installs process-wide. Per
// call it chooses between the host's conversion (CPSConvertColor) and colour
// management (CCMMConvertColor), both owned:
// - with mUsePhotoshopCMM set and no profile named, the host converts (every
//   option from the preferences, no proofing);
// - otherwise the names are resolved for their spaces (an empty one is the
//   space's working profile; an empty proofing name the soft-proof profile
//   of the preferences); equal spaces with equal names and no soft proof
//   are no conversion;
// - with soft proof on: a proofing profile other than the source is proofed
//   with every option; the source itself as proofing profile with paper
//   white or black ink asked is converted from it to the target (intent 3
//   for both, else 2, no black-point compensation, no proofing); else intent
//   2 with black-point compensation and no proofing;
// - with soft proof off, every option as given.
// 8- and 16-bit colours go through floats (UColor32) for colour
// management. Constructing one installs it (after its own two converters,
// which register as they are made); destroying it leaves no converter.

#include "CCMMConvertColor.h"
#include "CPSConvertColor.h"
#include "CStConvertColor.h"

#include "qelsdk/PIColorSpace.h"

#include <memory>
#include <string>

namespace pscolor {

// Where a conversion goes and with which arguments.
struct TPlan {
    enum TRoute { kHost, kNone, kCMM };
    TRoute route = kNone;
    std::string source, target, proof; // resolved names (colour management)
    short intent = -1;
    char blackPoint = -1;
    char paperWhite = -1, blackInk = -1;
    bool proofing = false;
    char showGamut = -1;
    const unsigned char* gamutColour = nullptr;

    const char* proofName() const { return proof.empty() ? nullptr : proof.c_str(); }
};

// The choice of the process-wide converter for these arguments.
TPlan PlanConversion(short sourceSpace, short destinationSpace, const char* sourceProfile,
                     const char* destinationProfile, short intent, char blackPoint, const char* proofProfile,
                     char paperWhite, char blackInk, bool proofing, char showGamut,
                     const unsigned char* gamutColour);

// Colour management with its conversions reachable by the chooser.
class TCMMConverter : public CCMMConvertColor {
public:
    using CCMMConvertColor::CustomConvertColor;
    using CCMMConvertColor::CustomConvertColor16to8;
    using CCMMConvertColor::CustomConvertColor8to16;
    using CCMMConvertColor::CustomConvertImage;
};

// The two converters, made before the chooser registers itself.
struct TConverters {
    explicit TConverters(PSColorSpaceSuite1* suite);
    std::unique_ptr<CPSConvertColor> host;
    std::unique_ptr<TCMMConverter> cmm;
};

} // namespace pscolor

class CPSCMMConvertColor : private pscolor::TConverters, public CStConvertColor {
public:
    explicit CPSCMMConvertColor(PSColorSpaceSuite1* suite);
    ~CPSCMMConvertColor() override;

    // Set from the plug-in's preferences: the host converts when no profile
    // is named.
    static bool mUsePhotoshopCMM;

    static int GetCurrentEngine();
    static void SetCurrentEngine(int engine);
    static int GetConversionMode();
    static void SetConversionMode(int mode);

    CPSConvertColor& Host() { return *host; }

protected:
    bool CustomConvertColor(unsigned char* colour, short sourceSpace, short destinationSpace,
                            const char* sourceProfile, const char* destinationProfile, short intent,
                            char blackPoint, const char* proofProfile, char paperWhite, char blackInk,
                            bool proofing, char showGamut, const unsigned char* gamutColour) override;
    bool CustomConvertColor(unsigned short* colour, short sourceSpace, short destinationSpace,
                            const char* sourceProfile, const char* destinationProfile, short intent,
                            char blackPoint, const char* proofProfile, char paperWhite, char blackInk,
                            bool proofing, char showGamut, const unsigned char* gamutColour) override;
    bool CustomConvertColor(float* colour, short sourceSpace, short destinationSpace, const char* sourceProfile,
                            const char* destinationProfile, short intent, char blackPoint,
                            const char* proofProfile, char paperWhite, char blackInk, bool proofing,
                            char showGamut, const unsigned char* gamutColour) override;
    bool CustomConvertImage(qelTypes::TImageRect* image, short sourceSpace, short destinationSpace,
                            const char* sourceProfile, const char* destinationProfile, short intent,
                            char blackPoint, const char* proofProfile, char paperWhite, char blackInk,
                            bool proofing, char showGamut, const unsigned char* gamutColour) override;
    bool CustomConvertColor8to16(const unsigned char* in, unsigned short* out, short space) override;
    bool CustomConvertColor16to8(const unsigned short* in, unsigned char* out, short space) override;

private:
    template <class T>
    bool _convert(T* colour, short sourceSpace, short destinationSpace, const char* sourceProfile,
                  const char* destinationProfile, short intent, char blackPoint, const char* proofProfile,
                  char paperWhite, char blackInk, bool proofing, char showGamut, const unsigned char* gamutColour);
};
