// qel_coloration and qel_colorationex: a separated image coloured through a
// coloration, into RGB, Lab, CMYK, five to twelve channels or the channels of
// the coloration's ink scheme. Both describe the output, prepare the state
// and leave the pixels to "qel_colorationop".

#include "QelCmmConversion.h"
#include "QelColoration.h"
#include "QelOperations.h"
#include "QelSampleOps.h"

#include "qelColor.h"
#include "qelTypes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

using qelvips::ColorationState;
constexpr const char* kProfileKey = "icc-profile-data";
constexpr int kModeInks = 9;

// Releases an image reference at the end of a scope.
struct TImageRef {
    VipsImage* image = nullptr;
    ~TImageRef() { VIPS_UNREF(image); }
};

// The header of an output mode; false for a mode there is none for.
bool describeMode(ColorationState& s, bool extended)
{
    const bool wide = s.bits == 16;
    s.format = wide ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    switch (s.mode) {
    case 1:
        s.bands = 3;
        s.interpretation = wide && extended ? VIPS_INTERPRETATION_RGB16 : VIPS_INTERPRETATION_RGB;
        return true;
    case 3:
        s.bands = wide || extended ? 3 : 4;
        s.interpretation = wide ? VIPS_INTERPRETATION_LABS : VIPS_INTERPRETATION_LAB;
        if (wide)
            s.format = VIPS_FORMAT_SHORT;
        return true;
    case 4:
        s.bands = 4;
        s.interpretation = VIPS_INTERPRETATION_CMYK;
        return true;
    default:
        if (s.mode >= 10 && s.mode <= 17) {
            s.bands = s.mode - 5;
            s.interpretation = VIPS_INTERPRETATION_MULTIBAND;
            return true;
        }
        return false;
    }
}

// The channel count of the ink-scheme output, read from a probe filter; the
// framework's code when it cannot be prepared.
int probeChannels(ColorationState& s, int engine)
{
    void* probe = qelColor_CreateFilter();
    const int32_t code = qelColor_PrepareFilter(probe, s.coloration, s.scheme, kModeInks, 8, engine, 0);
    int32_t channels = 0;
    if (code == 0 && qelColor_GetFilterInformation(probe, 2, &channels, sizeof channels) != 0)
        channels = 0;
    qelColor_DeleteFilter(&probe);
    if (code != 0)
        return code;
    s.bands = channels;
    s.interpretation = VIPS_INTERPRETATION_MULTIBAND;
    s.format = s.bits == 16 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    return channels > 0 ? 0 : -1;
}

// The input's profile: the embedded one, else the cached one its checksum
// names, else none; false with the engine's message when it cannot be had.
bool inputProfile(VipsImage* working, ColorationState& s)
{
    if (vips_image_get_typeof(working, kProfileKey)) {
        const void* data = nullptr;
        size_t size = 0;
        if (vips_image_get_blob(working, kProfileKey, &data, &size) ||
            !(s.inProfile = qelCMM_LoadProfileFromBuffer(data, size))) {
            vips_error(qelvips::kColorationDomain, "%s", "unable to read profile");
            return false;
        }
    } else if (vips_image_get_typeof(working, qelvips::kIccChecksumKey)) {
        int checksum = 0;
        if (vips_image_get_int(working, qelvips::kIccChecksumKey, &checksum) ||
            !(s.inProfile = qelCMM_GetProfileFromCache(uint32_t(checksum)))) {
            vips_error(qelvips::kColorationDomain, "%s", "unable to read profile checksum");
            return false;
        }
    }
    if (s.inProfile) {
        int32_t space = 0;
        if (qelCMM_GetProfileInformation(s.inProfile, qelCMM_InfoSpace, &space, sizeof space) == 0)
            s.inSpace = space;
    }
    return true;
}

// The output's "qel-icc-checksum" from the output profile's bytes: set when
// they open, kept (as the working image has it) when they do not, removed
// without a profile.
void outputProfile(const void* data, uint64_t size, ColorationState& s)
{
    if (!data || size == 0) {
        s.checksumAction = ColorationState::TChecksum::kRemove;
        return;
    }
    qelCMM_Profile profile = qelCMM_LoadProfileFromBuffer(data, size_t(size));
    if (!profile)
        return;
    s.checksum = qelCMM_ChecksumProfile(qelCMM_LockProfile(profile, 1));
    s.checksumAction = ColorationState::TChecksum::kSet;
    qelCMM_CloseProfile(&profile);
}

// The input's colour space by its interpretation, in the framework's
// numbering.
int interpretationSpace(const VipsImage* image)
{
    switch (image->Type) {
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16: return qelCMM_SpaceRGB;
    case VIPS_INTERPRETATION_B_W: return qelCMM_SpaceGray;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS: return qelCMM_SpaceLab;
    case VIPS_INTERPRETATION_CMYK: return qelCMM_SpaceCMYK;
    default: return 255;
    }
}

// Engine positions of the scheme's inks, those without one numbered after
// the highest one, in ink order.
bool inkPositions(void* scheme, std::vector<uint16_t>& positions)
{
    qelTypes::TRipInkColors inks{};
    if (qelColor_GetInkSchemeInformation(scheme, 13, &inks, sizeof inks) != 0)
        return false;
    const int count = std::clamp<int>(inks.count, 0, qelTypes::TRipInkColors::kMaxInks);
    int highest = -1;
    for (int i = 0; i < count; ++i)
        if (inks.positions[i] != qelTypes::TRipInkColors::kNoPosition)
            highest = std::max<int>(highest, inks.positions[i]);
    positions.clear();
    for (int i = 0; i < count; ++i)
        positions.push_back(inks.positions[i] != qelTypes::TRipInkColors::kNoPosition ? inks.positions[i]
                                                                                      : uint16_t(++highest));
    return true;
}

// The widened working image of an ink-scheme output from a multiband input
// of other than 16 bits; -1 for a sample format it cannot be made from.
int widenedForInks(VipsImage* in, VipsImage** working)
{
    double scale;
    switch (in->BandFmt) {
    case VIPS_FORMAT_UCHAR:
    case VIPS_FORMAT_CHAR: scale = 257.0; break;
    case VIPS_FORMAT_UINT:
    case VIPS_FORMAT_INT: scale = 1.0 / 65535.0; break;
    default: return -1;
    }
    VipsImage* scaled = nullptr;
    if (vips_linear1(in, &scaled, scale, 0.0, nullptr))
        return -1;
    const int status = vips_cast_ushort(scaled, working, nullptr);
    g_object_unref(scaled);
    return status;
}

} // namespace

extern "C" int qel_coloration(VipsImage* in, VipsImage* out, const char* colorations, int index, int flags, int bits,
                              int engine)
{
    if (!in || !out || !colorations || (bits != 8 && bits != 16))
        return -1;
    auto state = std::make_unique<ColorationState>();
    ColorationState& s = *state;
    s.owned = true;
    s.bits = bits;
    s.colorations = qelColor_LoadColorationsFromFile(colorations, index, nullptr, nullptr, engine);
    if (!s.colorations)
        s.colorations = qelColor_LoadColorationsFromStream(colorations, std::strlen(colorations), index, nullptr,
                                                           nullptr, engine);
    if (!s.colorations || !(s.coloration = qelColor_GetColoration(s.colorations, 0)))
        return -1;
    int32_t space = 0;
    char inkSetting[512] = {};
    uint64_t profileSize = 0;
    const void* profileData = nullptr;
    if (qelColor_GetColorationInformation(s.coloration, 1, &space, sizeof space) != 0 ||
        qelColor_GetColorationInformation(s.coloration, 12, inkSetting, sizeof inkSetting) != 0)
        return -1;
    // A coloration without a profile answers these two with -1: it then has
    // no profile data, which removes the output's checksum below.
    if (qelColor_GetColorationInformation(s.coloration, 5, &profileSize, sizeof profileSize) != 0 ||
        qelColor_GetColorationInformation(s.coloration, 6, &profileData, sizeof profileData) != 0) {
        profileSize = 0;
        profileData = nullptr;
    }
    s.mode = (!(flags & 1) && inkSetting[0]) ? kModeInks : space;

    TImageRef widened;
    VipsImage* working = in;
    if (s.mode == kModeInks && qelvips::BitsPerSample(in) != 16) {
        widened.image = vips_image_new();
        if (qel_bpc(in, widened.image, 16))
            return -1;
        working = widened.image;
    }
    if (!inputProfile(working, s))
        return -1;
    if (s.mode == kModeInks) {
        if (!(s.scheme = qelColor_GetInkSchemeByName(inkSetting)))
            return -1;
        if (int code = probeChannels(s, engine))
            return code;
    } else if (!describeMode(s, false)) {
        return -1;
    }
    outputProfile(profileData, profileSize, s);
    s.filter = qelColor_CreateFilter();
    if (!s.filter || qelColor_PrepareFilter(s.filter, s.coloration, s.mode == kModeInks ? s.scheme : nullptr,
                                            uint32_t(s.mode), uint32_t(bits), engine, 0xFFFFFFFFu) != 0)
        return -1;
    return qelvips::GenerateColoration(working, out, state.release());
}

extern "C" int qel_colorationex(VipsImage* in, VipsImage* out, void* filter, void* coloration, void* inkScheme,
                                void* profile, int profileSize, int mode, int bits, int engine)
{
    (void)engine; // the caller prepared the filter with it
    if (!in || !out || !filter || (bits != 8 && bits != 16))
        return -1;
    auto state = std::make_unique<ColorationState>();
    ColorationState& s = *state;
    s.extended = true;
    s.filter = filter;
    s.coloration = coloration;
    s.scheme = inkScheme;
    s.mode = mode;
    s.bits = bits;

    TImageRef widened;
    VipsImage* working = in;
    if (mode == kModeInks && in->Type == VIPS_INTERPRETATION_MULTIBAND && qelvips::BitsPerSample(in) != 16) {
        if (widenedForInks(in, &widened.image))
            return -1;
        working = widened.image;
    }
    s.inSpace = interpretationSpace(working);
    if (!inputProfile(working, s))
        return -1;
    if (mode == kModeInks) {
        if (!inkScheme)
            return -1;
        if (int code = probeChannels(s, engine))
            return code;
        if (!inkPositions(inkScheme, s.positions))
            return -1;
    } else if (!describeMode(s, true)) {
        return -1;
    }
    outputProfile(profile, profileSize > 0 ? uint64_t(profileSize) : 0, s);
    return qelvips::GenerateColoration(working, out, state.release());
}
