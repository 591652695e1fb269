/*
 * Sets up a profile conversion as one step of a filter chain. CalculateSrcInfo tells the chain
 * which source channels the conversion needs, DoPrepare accepts the destination mode and passes
 * its own channel map to the base class, and DoParameters packs spaces, profiles and options into
 * the record for the owned filter. Two numberings meet here: colour space codes in the setters and
 * the record, channel map modes in the maps.
 */
#include "CPILayerConvertColorProfile.h"

#include <algorithm>
#include <cstring>

namespace {

// A profile name into its record field; false when it does not fit.
bool putName(const NString& name, char (&field)[256])
{
    // The zero fill supplies the terminator and leaves the field all zero for an empty name. A
    // name of 255 bytes still fits, one of 256 does not.
    std::memset(field, 0, sizeof field);
    if (name.Data().empty())
        return true;
    const std::string& bytes = name.DataBOM();
    if (bytes.size() > sizeof field - 1)
        return false;
    std::memcpy(field, bytes.data(), bytes.size());
    return true;
}

} // namespace

CPILayerConvertColorProfile::CPILayerConvertColorProfile(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr)
{
    // The base class is constructed before _convert exists, so it is given null and the pointer is
    // set here.
    _filter = &_convert;
}

bool CPILayerConvertColorProfile::GetColorProfileName(char* name, int length)
{
    if (name && length > 0) {
        const std::string& bytes = _profile.Data();
        // Cuts a long name to fit: a length of 8 takes at most 7 bytes and the zero.
        const size_t n = std::min(bytes.size(), size_t(length - 1));
        std::memcpy(name, bytes.data(), n);
        name[n] = 0;
    }
    return true;
}

bool CPILayerConvertColorProfile::GetColorProfileName(NString& name)
{
    name = _profile;
    return true;
}

int16_t CPILayerConvertColorProfile::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                                      double* srcRate, double* cost, const VRect* dstRect,
                                                      const TChannelMap* dstMap, int, double dstRate,
                                                      const TChannelMap*, int)
{
    TChannelMap map{};
    ClearMap(map);
    // Translates the space code into a map mode: Lab is space 3 but mode 9, while mode 3 is RGB.
    // Spaces without a case, such as HSB, give mode -1 and no channels, yet the call still returns
    // 0.
    switch (_srcColorSpace) {
    case 0: map.mode = 3, map.composite = 0x7; break;
    case 2: map.mode = 4, map.composite = 0xF; break;
    case 3: map.mode = 9, map.composite = 0x7; break;
    case 4: map.mode = 1, map.composite = 0x1; break;
    default: map.mode = -1; break;
    }
    if (dstMap && dstMap->transparency && map.mode != -1)
        map.transparency = 0x1;
    if (srcMap)
        *srcMap = map;
    // The source rectangle and rate equal the destination's, as the conversion changes colours and
    // not geometry.
    if (srcRect)
        *srcRect = dstRect ? *dstRect : VRect{};
    if (srcMode)
        *srcMode = _srcColorSpace;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = dstRect ? double(dstRect->right - dstRect->left) * double(dstRect->bottom - dstRect->top) : 0.0;
    return 0;
}

int16_t CPILayerConvertColorProfile::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                                               double rate, const TChannelMap* srcMap, int depth,
                                               unsigned char* changed, int view)
{
    TChannelMap map{};
    ClearMap(map);
    // These are map modes, not space codes, so Lab arrives as 9. Other modes, grey's 1 among them,
    // are refused before the base class prepares anything.
    switch (mode) {
    case 3: map.mode = 3, map.composite = 0x7; break;
    case 4: map.mode = 4, map.composite = 0xF; break;
    case 9: map.mode = 9, map.composite = 0x7; break;
    default:
        if (changed)
            *changed = 0;
        return -50;
    }
    // Transparency follows the source map. The caller's destination map is not used, and the map
    // built here replaces it.
    if (srcMap && srcMap->transparency)
        map.transparency = 0x1;
    (void)dstMap;
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &map, mode, rate, srcMap, depth, changed, view);
}

int16_t CPILayerConvertColorProfile::BuildFilterData(TConvertProfileData& data) const
{
    data = TConvertProfileData{};
    data.srcSpace = _srcColorSpace;
    data.dstSpace = _colorSpace;
    if (!putName(_srcProfile, data.srcProfile) || !putName(_profile, data.dstProfile))
        return -50;
    // Clamped before narrowing so that a large value cannot wrap: 40000 becomes 32767, and -1
    // stays -1.
    data.intent = int16_t(std::clamp<int32_t>(_intent, -1, 32767));
    data.blackPointComp = int8_t(_blackPoint); // 255 stays "from the settings" (-1)
    data.invert = false;
    return 0;
}

int16_t CPILayerConvertColorProfile::DoParameters(const TChannelMap*, int)
{
    TConvertProfileData data;
    // On a name that is too long the filter keeps the data it had before.
    if (int16_t err = BuildFilterData(data))
        return err;
    _convert.SetFilterData(reinterpret_cast<char*>(&data));
    return 0;
}
