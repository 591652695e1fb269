#pragma once

// What the colour transforms read and change of an image's tags: its
// embedded profile (the integer metadata "qel-icc-checksum", the key of a
// profile in the colour-management framework's cache) and its libvips
// interpretation and sample format. Nothing here computes pixels.

#include "QelVImage.h"

#include <cstdint>
#include <vector>

namespace NRipImageTags {

// The image's "qel-icc-checksum"; false when it carries none.
bool IccChecksum(const QelVImage& image, uint32_t& checksum);
// True when the image's embedded profile is in the framework's cache and its
// channel count equals the image's band count. The profile reference taken
// for the question is given back.
bool HasMatchingProfile(const QelVImage& image);
// The same pixels under another interpretation (a new handle; the input
// keeps its own tag).
QelVImage Retagged(const QelVImage& image, VipsInterpretation interpretation);
// The same samples read as `format`, a format of their size (a 16-bit
// coverage in the signed samples a LabS image carries its further bands in,
// and back); the image as it is for a format of another size.
QelVImage Reformatted(const QelVImage& image, VipsBandFormat format);

// A copy of the bytes of the image's cached embedded profile, and its colour
// space code (the framework's) when `space` is given; false without the
// metadata, the profile or its data. The reference taken is given back.
bool CachedProfileBytes(const QelVImage& image, std::vector<uint8_t>& bytes, int32_t* space);

} // namespace NRipImageTags
