#pragma once

// The state of one coloration of a separated image (one band an item) into a
// coloured image, and the operation that generates it. The coloration filter
// is prepared once; every region runs a clone of its own, so no filter is
// shared between threads. The state belongs to the coloured image and goes
// when that image closes; what it owns it frees then.

#include "qelCMM.h"

#include <vips/vips.h>

#include <cstdint>
#include <vector>

namespace qelvips {

constexpr const char* kColorationDomain = "qel_coloration";
constexpr const char* kColorationExDomain = "qel_colorationex";

struct ColorationState {
    // The prepared filter, the coloration and the ink scheme: owned only
    // when `owned` (the colorations document too).
    void* filter = nullptr;
    void* colorations = nullptr;
    void* coloration = nullptr;
    void* scheme = nullptr;
    bool owned = false;
    // The input's colour space and profile, read by every clone.
    int inSpace = 0;
    qelCMM_Profile inProfile = nullptr;
    // The prepared-filter form describes regions with their place and the
    // input's pixel format.
    bool extended = false;
    int mode = 0;
    int bits = 8;
    // The output's header.
    int bands = 0;
    VipsBandFormat format = VIPS_FORMAT_UCHAR;
    VipsInterpretation interpretation = VIPS_INTERPRETATION_MULTIBAND;
    // The output profile: set, remove or keep "qel-icc-checksum".
    enum class TChecksum { kKeep, kSet, kRemove } checksumAction = TChecksum::kKeep;
    uint32_t checksum = 0;
    // The ink positions of an ink-scheme output, none otherwise.
    std::vector<uint16_t> positions;

    ColorationState() = default;
    ColorationState(const ColorationState&) = delete;
    ColorationState& operator=(const ColorationState&) = delete;
    ~ColorationState();
};

// Generates the coloured image from the working image through the state,
// which it takes over (freed when the image closes, at once on failure).
// 0 or -1.
int GenerateColoration(VipsImage* working, VipsImage* out, ColorationState* state);

// The pixel format code of the colour-management framework that the filter
// reads a region of the image in; 0 for none, -1 for a sample width it does
// not read.
int ColorationInputFormat(const VipsImage* image);

} // namespace qelvips
