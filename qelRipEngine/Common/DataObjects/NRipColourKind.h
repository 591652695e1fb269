#pragma once

// The kind of colour an image's libvips interpretation names: grey, RGB,
// CMYK, Lab, or none of them (a multichannel image's inks and every other
// interpretation). What the job's space decision and the writers' channel
// check tell a page's or a source's channels by.

#include <vips/vips.h>

enum class TRipColourKind { kGrey, kRgb, kCmyk, kLab, kOther };

inline TRipColourKind RipColourKindOf(int interpretation)
{
    switch (interpretation) {
    case VIPS_INTERPRETATION_B_W:
    case VIPS_INTERPRETATION_GREY16:
        return TRipColourKind::kGrey;
    case VIPS_INTERPRETATION_RGB:
    case VIPS_INTERPRETATION_sRGB:
    case VIPS_INTERPRETATION_RGB16:
        return TRipColourKind::kRgb;
    case VIPS_INTERPRETATION_CMYK:
        return TRipColourKind::kCmyk;
    case VIPS_INTERPRETATION_LAB:
    case VIPS_INTERPRETATION_LABQ:
    case VIPS_INTERPRETATION_LABS:
        return TRipColourKind::kLab;
    default:
        return TRipColourKind::kOther;
    }
}
