/*
 * Lets the user pick a colour, either in the host's picker or in the plug-in's own colour and ink
 * dialogs, and writes it back in the caller's number format. The byte and 16-bit dialog entry
 * points scale to float and call the float version, which reads a preference to choose between the
 * host and the dialogs. The dialog path keeps a working copy of the colour and loops between the
 * two pages until one is accepted or closed. The separation engine is set up once before that loop
 * and feeds ComputeInkLevels when the user moves to the ink page.
 */
#include "UPSColorPickerDialog.h"

#include "CChromundManager.h"
#include "CStConvertColor.h"
#include "CStPrefFileXML.h"
#include "ChromundEngines.h"
#include "ColorInkDialog.h"
#include "ColorPickerDialog.h"
#include "UColor32.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr short kParameterError = -50;
constexpr short kRGB = 0, kCMYK = 2, kLab = 3, kGray = 4;
constexpr int kMaxInks = 32;

// The host's colour records keep a three-component colour in their last
// three bytes and gray in the last; CMYK fills all four.
void toHost(short space, const unsigned char in[4], unsigned char out[4])
{
    // RGB {10, 20, 30} goes out as {0, 10, 20, 30} and gray {128} as {0, 0, 0, 128}.
    if (space == kCMYK) {
        std::memcpy(out, in, 4);
    } else if (space == kGray) {
        out[0] = out[1] = out[2] = 0;
        out[3] = in[0];
    } else {
        out[0] = 0;
        out[1] = in[0];
        out[2] = in[1];
        out[3] = in[2];
    }
}

void fromHost(short space, const unsigned char in[4], unsigned char out[4])
{
    // Undoes toHost: the host's {0, 10, 20, 30} comes back as {10, 20, 30, 0}, with the bytes the
    // space does not use set to 0.
    if (space == kCMYK) {
        std::memcpy(out, in, 4);
    } else if (space == kGray) {
        out[0] = in[3];
        out[1] = out[2] = out[3] = 0;
    } else {
        out[0] = in[1];
        out[1] = in[2];
        out[2] = in[3];
        out[3] = 0;
    }
}

const PSColorSpaceSuite1* suite()
{
    return sPSColorSpace.get();
}

bool convert(float* colour, short from, short to)
{
    // Works in place, so the dialog code passes a local copy rather than the caller's own colour.
    return CStConvertColor::ConvertColor(colour, from, to, nullptr, nullptr, -1, -1, nullptr, -1, -1, false,
                                         -1, nullptr);
}

int inkCount(const qelTypes::TRipInkColors* inks, const qelTypes::TRipInkLevels* levels)
{
    // Without levels the count is 0; otherwise the smaller of the two counts wins, so 6 levels and
    // 40 inks (cut to 32) give 6, and a negative count gives 0.
    int n = levels ? std::clamp<int>(levels->count, 0, kMaxInks) : 0;
    if (inks)
        n = std::min(n, std::clamp<int>(inks->count, 0, kMaxInks));
    return n;
}

// Owns the separation engine for one PickColor call: the destructor closes the transform on return
// paths and exceptions alike, and only when one was created.
struct Engine {
    ~Engine()
    {
        if (transform)
            chrCloseTransform(&transform);
    }
    CChromundManager manager;
    void* transform = nullptr;
};

} // namespace

// ---------------------------------------------------------------- host picker

short UPSColorPicker::PickColor(unsigned char* colour, short space, unsigned char* outOfGamut)
{
    short s = space;
    try {
        const PSColorSpaceSuite1* cs = suite();
        if (!cs || !colour)
            return kParameterError;
        unsigned char host[4];
        toHost(space, colour, host);
        // Starts null so that the release below runs only for a colour the suite made. After the
        // first error the remaining steps are skipped, but the release is still reached.
        ColorID id = nullptr;
        SPErr err = cs->Make(&id);
        if (err == 0)
            err = cs->StuffComponents(id, s, host[0], host[1], host[2], host[3]);
        if (err == 0)
            err = cs->PickColor(&id, nullptr);
        Boolean gamut = 0;
        // Asks for the components in the caller's space, whichever space the user picked in.
        if (err == 0)
            err = cs->ExtractComponents(id, s, &host[0], &host[1], &host[2], &host[3], &gamut);
        if (id)
            cs->Delete(&id);
        if (err == 0) {
            fromHost(space, host, colour);
            if (outOfGamut)
                *outOfGamut = gamut;
        }
        return short(err);
    } catch (...) {
        return -1;
    }
}

short UPSColorPicker::PickColorAndSpace(unsigned char* colour, short* space, unsigned char* outOfGamut)
{
    try {
        const PSColorSpaceSuite1* cs = suite();
        if (!cs || !colour || !space)
            return kParameterError;
        unsigned char host[4];
        toHost(*space, colour, host);
        ColorID id = nullptr;
        SPErr err = cs->Make(&id);
        if (err == 0)
            err = cs->StuffComponents(id, *space, host[0], host[1], host[2], host[3]);
        if (err == 0)
            err = cs->PickColor(&id, nullptr);
        // The space the user picked in replaces the caller's, and the components are then
        // extracted in that same space, so space and bytes match when both are written back.
        ColorSpace picked = *space;
        if (err == 0)
            err = cs->GetNativeSpace(id, &picked);
        Boolean gamut = 0;
        if (err == 0)
            err = cs->ExtractComponents(id, picked, &host[0], &host[1], &host[2], &host[3], &gamut);
        if (id)
            cs->Delete(&id);
        if (err == 0) {
            *space = picked;
            fromHost(picked, host, colour);
            if (outOfGamut)
                *outOfGamut = gamut;
        }
        return short(err);
    } catch (...) {
        return -1;
    }
}

namespace {

// Narrows four 16-bit components to bytes, runs the given byte picker and widens the result, so a
// picked colour has 8-bit precision. The caller's array must hold four components whatever the
// space, since four are read and, on success, four written.
template <class Pick> short pick16(unsigned short* colour, Pick pick)
{
    try {
        const PSColorSpaceSuite1* cs = suite();
        if (!cs || !colour)
            return kParameterError;
        Color16 wide = {colour[0], colour[1], colour[2], colour[3]};
        Color8 narrow = {};
        SPErr err = cs->Convert16to8(&wide, &narrow, 1);
        if (err == 0)
            err = pick(narrow);
        if (err == 0)
            err = cs->Convert8to16(&narrow, &wide, 1);
        if (err == 0)
            std::memcpy(colour, wide, sizeof wide);
        return short(err);
    } catch (...) {
        return -1;
    }
}

} // namespace

short UPSColorPicker::PickColor(unsigned short* colour, short space, unsigned char* outOfGamut)
{
    // Color8 passes as a byte pointer, so this calls the byte overload and not itself.
    return pick16(colour, [&](Color8& c) { return SPErr(PickColor(c, space, outOfGamut)); });
}

short UPSColorPicker::PickColorAndSpace(unsigned short* colour, short* space, unsigned char* outOfGamut)
{
    return pick16(colour, [&](Color8& c) { return SPErr(PickColorAndSpace(c, space, outOfGamut)); });
}

// ---------------------------------------------------------------- ink levels

void UPSColorPickerDialog::ComputeInkLevels(const unsigned char rgb[3], const unsigned char cmyk[4],
                                            const qelTypes::TRipInkColors& inks,
                                            qelTypes::TRipInkLevels& levels, int engineType, void* transform,
                                            CChromundManager* manager)
{
    // Cleared before anything can fail, over the whole count of levels and not just those with an
    // ink, so an early return leaves zeros instead of the levels of an earlier colour.
    const int all = std::clamp<int>(levels.count, 0, kMaxInks);
    std::fill(levels.levels, levels.levels + all, uint8_t(0));
    const int n = inkCount(&inks, &levels);
    unsigned char out[256] = {};
    int outChannels = 0;
    bool inverted = false;
    if (engineType == 2 && transform) {
        const int inChannels = chrGetInChannels(transform), inBPC = chrGetInBPC(transform);
        outChannels = std::min(chrGetOutChannels(transform), 64);
        const int outBPC = chrGetOutBPC(transform);
        unsigned char bytes[4] = {};
        // A four-channel transform takes the complement of the CMYK bytes (255 goes in as 0, 55 as
        // 200); otherwise the three RGB bytes go in unchanged.
        if (inChannels == 4)
            for (int i = 0; i < 4; ++i)
                bytes[i] = (unsigned char)(255 - cmyk[i]);
        else
            std::memcpy(bytes, rgb, 3);
        uint16_t wide[4] = {};
        // Puts the byte in the high half: 200 becomes 51200, and the shift by 8 used on 16-bit
        // output undoes the same scale.
        for (int i = 0; i < 4; ++i)
            wide[i] = uint16_t(bytes[i] * 256);
        uint16_t result[64] = {};
        const void* in = inBPC == 16 ? static_cast<const void*>(wide) : static_cast<const void*>(bytes);
        if (chrConvertColors(transform, in, result, 1, 1, 0, 0) != 0)
            return;
        for (int c = 0; c < outChannels; ++c)
            out[c] = outBPC == 16 ? uint8_t(result[c] >> 8) : reinterpret_cast<const uint8_t*>(result)[c];
    } else if (engineType == 1 && manager) {
        outChannels = std::min<int>(int(manager->GetChannels()), 256);
        if (manager->RGB8ToMultichannel(rgb, out, 1) != 0)
            return;
        // This engine's values run the other way round, so the level is the complement: 55 becomes
        // 200 further down.
        inverted = true;
    } else {
        return;
    }
    for (int k = 0; k < n; ++k) {
        const uint8_t p = inks.positions[k];
        // Positions come from ink-set files: only a channel the engine has.
        if (p == qelTypes::TRipInkColors::kNoPosition || p >= outChannels)
            continue;
        levels.levels[k] = inverted ? uint8_t(255 - out[p]) : out[p];
    }
}

// ---------------------------------------------------------------- entry points

short UPSColorPickerDialog::PickColor(float* colour, short* space, char* profile, unsigned char* changed,
                                      CListener* listener, CProfileInfo* profileInfo,
                                      CProofingInfo* proofingInfo, unsigned char* inkPage,
                                      qelTypes::TRipInkColors* inkColors, qelTypes::TRipInkLevels* inkLevels,
                                      int engineType, short, char* settings, char* settings2)
{
    if (!colour || !space)
        return kParameterError;
    int32_t pickerType = 0;
    // A missing preference means 0, the plug-in's own dialogs.
    if (!CStPrefFileXML::GetInt32(kPickerTypeKey, &pickerType))
        pickerType = 0;
    if (pickerType != 0) {
        const short callers = *space;
        unsigned char bytes[4] = {};
        UColor32::Color32ToColor(colour, bytes, callers);
        short picked = callers;
        unsigned char gamut = 0;
        const short result = UPSColorPicker::PickColorAndSpace(bytes, &picked, &gamut);
        if (result != 0)
            return result; // nothing picked: the caller's colour stays as it was
        if (picked != callers) {
            // Back into the caller's space with the host's own conversion.
            Color8 host;
            toHost(picked, bytes, host);
            try {
                const PSColorSpaceSuite1* cs = suite();
                if (!cs || cs->Convert8(picked, callers, &host, 1) != 0)
                    return kParameterError;
            } catch (...) {
                return -1;
            }
            fromHost(callers, host, bytes);
        }
        UColor32::ColorToColor32(bytes, colour, callers);
        *space = callers;
        if (changed)
            *changed = gamut;
        return 0;
    }

    // The dialogs work on these copies; the caller's colour and space are written only when a page
    // is accepted.
    float dialogColour[4] = {colour[0], colour[1], colour[2], colour[3]};
    short dialogSpace = *space;
    char name[256] = {};
    // A profile name of 256 characters or more would not fit with its terminator, so it is left
    // out and the name stays empty.
    if (profile && std::strlen(profile) < 256)
        std::strcpy(name, profile);

    // Callers hand the engine texts on with their byte-order mark (paths
    // and names as the colorations keep them); the engines take UTF-8.
    const auto utf8 = [](const char* text) {
        std::string t = text ? text : "";
        return t.rfind("\xEF\xBB\xBF", 0) == 0 ? t.substr(3) : t;
    };
    const std::string first = utf8(settings), second = utf8(settings2);
    Engine engine;
    if (engineType == 2) {
        try {
            // A failure here is not fatal: with a null transform ComputeInkLevels leaves the
            // levels at zero and the dialogs still open.
            engine.transform = chrCreateTransform(first.c_str(), second.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "PickColor: no separation transform: %s\n", e.what());
            engine.transform = nullptr;
        }
    } else if (engineType == 1 && settings) {
        if (engine.manager.SetPreferences(first.c_str(), second.c_str(), nullptr, 0) != 0)
            std::fprintf(stderr, "PickColor: the separation settings were refused\n");
        engine.manager.SetFlags(0);
    }

    // The dialogs get RGB, CMYK and Lab as they are. Another space, such as gray, is shown as RGB
    // and converted back on acceptance; the profile data was given for the original space and is
    // dropped.
    const bool kept = dialogSpace == kRGB || dialogSpace == kCMYK || dialogSpace == kLab;
    if (!kept) {
        convert(dialogColour, dialogSpace, kRGB);
        dialogSpace = kRGB;
        name[0] = 0;
        profileInfo = nullptr;
        proofingInfo = nullptr;
    }
    bool inks = inkPage && *inkPage;
    short result = 0;
    // One dialog at most per pass: continue opens the other page, break ends with the result.
    // Without ink records the pass flips back to the colour page.
    for (;;) {
        if (!inks) {
            ColorPickerDialog picker(dialogColour, &dialogSpace, name, listener, profileInfo, proofingInfo,
                                     inkColors != nullptr);
            if (inkPage)
                *inkPage = 0;
            const long ended = picker.Run(nullptr);
            if (ended == 1) {
                if (kept) {
                    *space = dialogSpace;
                    const float* out = picker.OutputColor();
                    colour[0] = out[0];
                    colour[1] = out[1];
                    colour[2] = out[2];
                    // Only CMYK has a fourth component to hand back; the other spaces get 1.0
                    // there.
                    colour[3] = dialogSpace == kCMYK ? out[3] : 1.0f;
                } else {
                    // The dialog was not run in the caller's space, so its RGB is converted back
                    // and *space stays unchanged.
                    float rgb[4] = {picker.RGB()[0], picker.RGB()[1], picker.RGB()[2], 1.0f};
                    convert(rgb, kRGB, *space);
                    std::memcpy(colour, rgb, sizeof rgb);
                }
                break;
            }
            if (ended == ColorPickerDialog::kInkButton) {
                // Carries the colour and space over to the ink page, where the levels are worked
                // out from the colour just edited; with engine type 0 they stay as the caller gave
                // them.
                std::memcpy(dialogColour, picker.OutputColor(), sizeof dialogColour);
                dialogSpace = picker.OutputSpace();
                if (engineType != 0 && inkLevels && inkColors) {
                    unsigned char rgb[3], cmyk[4];
                    // Rounds to the nearest byte: 0.5 gives 127.5 and so 128, where a plain cast
                    // would give 127.
                    for (int i = 0; i < 3; ++i)
                        rgb[i] = (unsigned char)std::lround(picker.RGB()[i] * 255.0);
                    for (int i = 0; i < 4; ++i)
                        cmyk[i] = (unsigned char)std::lround(picker.CMYK()[i] * 255.0);
                    ComputeInkLevels(rgb, cmyk, *inkColors, *inkLevels, engineType, engine.transform,
                                     &engine.manager);
                }
                inks = true;
                continue;
            }
            result = 1;
            break;
        }
        if (!inkColors || !inkLevels) {
            // The ink page cannot be shown without its records.
            inks = false;
            continue;
        }
        unsigned char bytes[4] = {};
        // The ink page works on bytes, so a colour that passes through it is reduced to 8-bit
        // steps.
        UColor32::Color32ToColor(dialogColour, bytes, dialogSpace);
        ColorInkDialog ink(bytes, &dialogSpace, name, listener, profileInfo, proofingInfo, inkColors,
                           inkLevels, true, true);
        if (inkPage)
            *inkPage = 1;
        const long ended = ink.Run(nullptr);
        // Read back before the ending is examined, so a return to the colour page shows the colour
        // as the ink page left it.
        UColor32::ColorToColor32(ink.Color(), dialogColour, dialogSpace);
        if (ended == 1) {
            if (kept) {
                *space = dialogSpace;
                std::memcpy(colour, dialogColour, sizeof dialogColour);
            } else {
                float c[4];
                std::memcpy(c, dialogColour, sizeof c);
                convert(c, dialogSpace, *space);
                std::memcpy(colour, c, sizeof c);
            }
            break;
        }
        if (ended == 3) {
            inks = false;
            continue;
        }
        result = 1;
        break;
    }
    if (changed)
        *changed = 1;
    return result;
}

namespace {

template <class C, class ToFloat, class FromFloat>
short pickScaled(C* colour, short* space, ToFloat toFloat, FromFloat fromFloat, char* profile,
                 unsigned char* changed, CListener* listener, CProfileInfo* profileInfo,
                 CProofingInfo* proofingInfo, unsigned char* inkPage, qelTypes::TRipInkColors* inkColors,
                 qelTypes::TRipInkLevels* inkLevels, int engineType, char* settings, char* settings2)
{
    if (!colour || !space)
        return kParameterError;
    float f[4];
    // Scaled by the space on entry here and by the space after the call below, since the user may
    // leave in another one: a colour given as RGB and accepted as CMYK is written back as CMYK.
    toFloat(colour, f, *space);
    // f is a float array, so this reaches the float overload and does not recurse.
    const short result =
        UPSColorPickerDialog::PickColor(f, space, profile, changed, listener, profileInfo, proofingInfo,
                                        inkPage, inkColors, inkLevels, engineType, 0, settings, settings2);
    // Only a picked colour is written back: a cancel or a failure leaves
    // the caller's components exactly as they were.
    if (result == 0)
        fromFloat(f, colour, *space);
    return result;
}

} // namespace

short UPSColorPickerDialog::PickColor(unsigned char* colour, short* space, char* profile,
                                      unsigned char* changed, CListener* listener, CProfileInfo* profileInfo,
                                      CProofingInfo* proofingInfo, unsigned char* inkPage,
                                      qelTypes::TRipInkColors* inkColors, qelTypes::TRipInkLevels* inkLevels,
                                      int engineType, short, char* settings, char* settings2)
{
    // The byte and 16-bit versions differ only in the two conversions they hand over.
    return pickScaled(colour, space, UColor32::ColorToColor32, UColor32::Color32ToColor, profile, changed,
                      listener, profileInfo, proofingInfo, inkPage, inkColors, inkLevels, engineType,
                      settings, settings2);
}

short UPSColorPickerDialog::PickColor(unsigned short* colour, short* space, char* profile,
                                      unsigned char* changed, CListener* listener, CProfileInfo* profileInfo,
                                      CProofingInfo* proofingInfo, unsigned char* inkPage,
                                      qelTypes::TRipInkColors* inkColors, qelTypes::TRipInkLevels* inkLevels,
                                      int engineType, short, char* settings, char* settings2)
{
    return pickScaled(colour, space, UColor32::Color16ToColor32, UColor32::Color32ToColor16, profile, changed,
                      listener, profileInfo, proofingInfo, inkPage, inkColors, inkLevels, engineType,
                      settings, settings2);
}
