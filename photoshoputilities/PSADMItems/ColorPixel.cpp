#include "ColorPixel.h"

#include "CLayoutFilterColorItem.h"
#include "UColor32.h"
#include "UGlobalADMSuites.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>

#include <cstring>

namespace {

void planeMap(TPixel& pixel)
{
    std::memset(pixel.channels, 0, sizeof pixel.channels);
    for (int16_t i = 0; i < 56; ++i)
        std::memcpy(pixel.channels + 2 * i, &i, 2);
}

void common(const CLayoutFilterColorItem& item, TPixel& pixel, uint8_t space, const char* profile)
{
    pixel.space = space;
    planeMap(pixel);
    pixel.reserved = 0;
    CLayoutFilterColorItem::NameOut(profile, pixel.profile, sizeof pixel.profile);
    (void)item;
}

// The colour item keeps the components of a three-component space in its
// first three bytes and gray in its first; the host's colour records keep
// them in the last three (the first unused) and gray in the last. CMYK is
// the same in both.
void toHost(uint8_t space, const unsigned char in[4], unsigned char out[4])
{
    if (space == 2) {
        std::memcpy(out, in, 4);
    } else if (space == 4) {
        out[0] = out[1] = out[2] = 0;
        out[3] = in[0];
    } else {
        out[0] = 0;
        out[1] = in[0];
        out[2] = in[1];
        out[3] = in[2];
    }
}

void fromHost(uint8_t space, const unsigned char in[4], unsigned char out[4])
{
    if (space == 2) {
        std::memcpy(out, in, 4);
    } else if (space == 4) {
        out[0] = in[3];
        out[1] = out[2] = out[3] = 0;
    } else {
        out[0] = in[1];
        out[1] = in[2];
        out[2] = in[3];
        out[3] = 0;
    }
}

const PSColorSpaceSuite1* colourSpaceSuite()
{
    if (sPSColorSpaceGlobalSuite)
        return static_cast<const PSColorSpaceSuite1*>(sPSColorSpaceGlobalSuite);
    return sPSColorSpace.get();
}

} // namespace

void UColorPixel::ProfileOf(const TPixel& pixel, char out[TPixel::kProfileSize])
{
    const size_t n = strnlen(pixel.profile, sizeof pixel.profile);
    if (n >= sizeof pixel.profile) {
        out[0] = 0;
        return;
    }
    std::memcpy(out, pixel.profile, n);
    out[n] = 0;
}

void UColorPixel::ToFloats(const TPixel& pixel, float out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0;
    if (!pixel.colour)
        return;
    if (pixel.version >= 4 && pixel.depth == 32) {
        std::memcpy(out, pixel.colour, 4 * sizeof(float));
    } else if (pixel.version >= 4 && pixel.depth == 16) {
        UColor32::Color16ToColor32(static_cast<const unsigned short*>(pixel.colour), out, pixel.space);
    } else if (pixel.version < 4 || pixel.depth == 8) {
        CLayoutFilterColorItem::BytesToFloats(static_cast<const unsigned char*>(pixel.colour), out,
                                              pixel.space);
    }
}

void UColorPixel::ApplyToItem(CLayoutFilterColorItem& item, const TPixel& pixel, bool withInks)
{
    float colour[4];
    ToFloats(pixel, colour);
    char profile[TPixel::kProfileSize];
    ProfileOf(pixel, profile);
    item.SetFieldAsFilterColor(colour, pixel.space, profile, nullptr, nullptr);
    if (!withInks)
        return;
    if (pixel.version >= 5 && pixel.inkFlag) {
        item.SetInkSupported(true);
        item.SetInkEnable(true);
        item.SetInkLevels(pixel.inkLevels);
        item.SetInkColors(pixel.inkColours);
        item.SetCompositionCompact(true);
        item.SetCompositionPercent(true);
    } else {
        item.SetInkEnable(false);
    }
}

void UColorPixel::FillFromItem(const CLayoutFilterColorItem& item, TPixel& pixel, unsigned char bytes[4])
{
    std::memset(&pixel, 0, sizeof pixel);
    uint8_t space = 0;
    char profile[TPixel::kProfileSize] = {};
    item.GetFieldAsFilterColor(bytes, &space, profile, sizeof profile);
    pixel.version = 2;
    pixel.colour = bytes;
    common(item, pixel, space, profile);
}

void UColorPixel::FillFromItem(const CLayoutFilterColorItem& item, TPixel& pixel, float floats[4])
{
    std::memset(&pixel, 0, sizeof pixel);
    uint8_t space = 0;
    char profile[TPixel::kProfileSize] = {};
    item.GetFieldAsFilterColor(floats, &space, profile, sizeof profile);
    pixel.version = 5;
    pixel.colour = floats;
    common(item, pixel, space, profile);
    pixel.inkFlag = item.IsInkEnable() ? 1 : 0;
    item.GetInkLevels(pixel.inkLevels);
    item.GetInkColors(pixel.inkColours);
    pixel.depth = 32;
}

bool UColorPixel::PickColor(CLayoutFilterColorItem& item)
{
    const PSColorSpaceSuite1* suite = nullptr;
    try {
        suite = colourSpaceSuite();
    } catch (int32) {
        return false; // no colour-space suite: nothing can be picked
    }
    if (!suite)
        return false;
    unsigned char c[4] = {};
    uint8_t space = 0;
    char profile[TPixel::kProfileSize] = {};
    item.GetFieldAsFilterColor(c, &space, profile, sizeof profile);
    unsigned char h[4] = {};
    toHost(space, c, h);
    ColorID colour = nullptr;
    SPErr err = suite->Make(&colour);
    if (err == 0)
        err = suite->StuffComponents(colour, ColorSpace(space), h[0], h[1], h[2], h[3]);
    if (err == 0)
        err = suite->PickColor(&colour, nullptr);
    Boolean inGamut = 0;
    if (err == 0)
        err = suite->ExtractComponents(colour, ColorSpace(space), &h[0], &h[1], &h[2], &h[3], &inGamut);
    if (colour)
        suite->Delete(&colour);
    if (err != 0)
        return false;
    fromHost(space, h, c);
    item.SetFieldAsFilterColor(c, int16_t(space), nullptr, nullptr, nullptr);
    return true;
}
