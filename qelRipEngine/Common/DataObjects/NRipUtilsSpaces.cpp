// The colour-space vocabularies of the job, the image engine and the
// colour-management framework, and the engine's worker-thread count.

#include "NRipUtils.h"

#include <vips/vips.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct TSpaceName {
    const char* name;
    int32_t code;
};

constexpr std::array<TSpaceName, 11> kSpaceNames{{{"MULTICHANNEL", 0},
                                                  {"GRAY", 1},
                                                  {"XYZ", 2},
                                                  {"LAB", 3},
                                                  {"CMYK", 4},
                                                  {"RGB", 6},
                                                  {"sRGB", 10},
                                                  {"NCHA5", 14},
                                                  {"NCHA6", 15},
                                                  {"NCHA7", 16},
                                                  {"NCHA8", 17}}};

} // namespace

int32_t NRipUtils::_translateFromSpaceStr(const NString& name)
{
    const std::string text = name.Data(4);
    for (const auto& entry : kSpaceNames)
        if (text == entry.name)
            return entry.code;
    return -1;
}

int32_t NRipUtils::_translateFromTicketSpace(const NString& name)
{
    for (const auto& entry : kSpaceNames)
        if (name.CompareNoCase(entry.name) == 0)
            return entry.code;
    return -1;
}

NString NRipUtils::_translateFromSpaceInt(int32_t code)
{
    for (const auto& entry : kSpaceNames)
        if (entry.code == code)
            return NString(entry.name);
    return NString("UNDEFINED");
}

int32_t NRipUtils::_bandsBySpaceInt(int32_t code)
{
    if (code >= 6 && code <= 12)
        return 3;
    switch (code) {
    case 1:
    case 13:
        return 1;
    case 2:
    case 3:
        return 3;
    case 4:
    case 5:
        return 4;
    case 14:
        return 5;
    case 15:
        return 6;
    case 16:
        return 7;
    case 17:
        return 8;
    default:
        return 0;
    }
}

int32_t NRipUtils::_vipsSpaceFromSpaceInt(int32_t code)
{
    switch (code) {
    case 0:
    case 14:
    case 15:
    case 16:
    case 17:
        return VIPS_INTERPRETATION_MULTIBAND;
    case 1:
        return VIPS_INTERPRETATION_B_W;
    case 2:
        return VIPS_INTERPRETATION_XYZ;
    case 3:
        return VIPS_INTERPRETATION_LAB;
    case 4:
        return VIPS_INTERPRETATION_CMYK;
    case 6:
        return VIPS_INTERPRETATION_RGB;
    case 10:
        return VIPS_INTERPRETATION_sRGB;
    default:
        return -1;
    }
}

int32_t NRipUtils::_cmmSpaceFromVipsSpaceInt(int32_t interpretation)
{
    switch (interpretation) {
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return 1;
    case VIPS_INTERPRETATION_XYZ:
        return 11;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
        return 2;
    case VIPS_INTERPRETATION_CMYK:
        return 4;
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return 0;
    case 20: // the HSL interpretation of older engines
        return 10;
    default:
        return -1;
    }
}

int32_t NRipUtils::_labCanvasBands(int32_t channels, int32_t bits)
{
    const int32_t colour = channels != 0 ? channels : 3;
    return bits == 8 ? colour + 1 : colour;
}

void NRipUtils::_setActiveThreads(int32_t count)
{
    vips_concurrency_set(std::max(count, 0));
}
