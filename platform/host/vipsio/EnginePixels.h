#pragma once

// A document's merged image and extra channels as the image engine's
// interleaved bands, and an engine image's bands back as planes.
//
// Gray, RGB and CMYK travel sample for sample (the engine, like the host,
// keeps the maximum for no ink). 8-bit Lab is the host's own encoding (L x
// 255 / 100, a and b + 128) on the way out and arrives packed (the engine's
// LabQ), unpacked here. 16-bit Lab goes out as the engine's signed form (L x
// 32767 / 100, a and b x 256) with the extra channels offset by 32768: the
// lightness keeps 15 bits there and a and b move by at most one step, so
// 16-bit Lab comes back within 2 of what was saved; every other case comes
// back exactly. Other modes are not written (HostError -30900).

#include "Document.h"

#include <vips/vips.h>

#include <cstdint>
#include <vector>

namespace qelhost {

struct EngineBands {
    std::vector<uint8_t> pixels; // rows of pixels of `bands` samples
    int bands = 0;
    VipsBandFormat format = VIPS_FORMAT_UCHAR;
    VipsInterpretation type = VIPS_INTERPRETATION_MULTIBAND;
    int16_t modeWord = 0;   // the channel classification's mode
    int64_t colourMask = 0; // its composite channels
};

EngineBands engineBandsOf(const Document& doc);

struct DecodedBands {
    ImageMode mode = ImageMode::RGB;
    int32_t depth = 8;
    int modeChannels = 0;
    std::vector<PlanePtr> planes; // mode channels, then the extra ones
};

// The bands of an image the engine read; HostError -30900 for the kinds the
// host does not open, -50 when the engine cannot deliver the pixels.
DecodedBands decodeEngineImage(VipsImage* im);

} // namespace qelhost
