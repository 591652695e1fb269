#pragma once

// What the engine's per-sample operations share: the bits a sample of an
// input, the check of uncoded 8- and 16-bit inputs, the matching of two
// inputs to one format and band count, and the runner that calls a
// registered operation by its nickname into the caller's image.

#include <vips/vips.h>

#include <cstdint>

namespace qelvips {

// The header's bits-per-sample field, or the band format's size when the
// field is not set.
int BitsPerSample(const VipsImage* in);

// The colour channels of an interpretation, after which an image's extra
// (alpha) channels follow: 3 for Lab, LabQ, LabS, RGB, sRGB and RGB16, 1 for
// black-and-white and grey16, 4 for CMYK, 0 otherwise.
int ColourChannelsOf(VipsInterpretation type);

// Uncoded, unsigned or signed char or short, and 8 or 16 bits a sample;
// otherwise the libvips error "not uncoded", "format not supported" or
// "depth not supported" under the domain and false.
bool AcceptIntegerSamples(const char* domain, const VipsImage* in);

// Whether the format is one of the four integer formats of 8 and 16 bits.
bool IsSmallInteger(VipsBandFormat format);

// Brings a and b to one band format (the smaller type is cast up) and one band
// count (a one-band image repeated across the other's bands), after libvips'
// band-count and coding checks under the domain. The matched images are owned
// by `owner` (they die with it). 0 or -1.
int MatchPair(const char* domain, VipsImage* a, VipsImage* b, VipsObject* owner, VipsImage** matchedA,
              VipsImage** matchedB);

// Makes out a small-tile pipeline over the matched pair (header from a) and
// attaches the generator, which gets the pair's regions and `op`. 0 or -1.
int GeneratePair(VipsImage* out, VipsImage* a, VipsImage* b, VipsGenerateFn generate, void* op);

// Builds the operation (whose inputs are set), through libvips' operation
// cache when `cached`, writes its "out" into the caller's image and drops the
// operation. 0 or -1.
int RunIntoOutput(VipsOperation* operation, VipsImage* out, bool cached);

} // namespace qelvips
