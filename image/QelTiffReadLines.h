#pragma once

// The TIFF reader's line converters: one input line of the file (n pixels)
// into one output line of the engine image. The converter and its client
// record are chosen once for a directory, never per pixel.

#include <cstdint>

namespace qeltiff {

struct Palette {
    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];
    int bits;
    bool grey;
};

struct LineClient;

// The input line is not const: the Lab path turns a and b into offset form
// in place, and premultiplied samples are divided out in place. The
// converters that give one output byte for each input byte (copy, grey 8
// and 16 bits, multiband, CMYK, LabS) may be given the same line as input
// and output.
using LineConverter = void (*)(uint8_t* out, uint8_t* in, int n, const LineClient& client);

struct LineClient {
    int samples;        // samples a pixel in the file
    int bands;          // bands a pixel in the image
    int photometric;    // 0 MinIsWhite, 1 MinIsBlack for the grey paths
    uint8_t mask8;      // exclusive-or of 8-bit grey samples
    uint16_t mask16;    // exclusive-or of 16-bit grey samples
    uint32_t mask32;    // exclusive-or of 32-bit integer samples
    int inverted;       // samples a pixel that the separated paths invert
    int sampleBytes;    // of the copy path
    Palette palette;
    int bits; // bits a sample in the file, of the packed-levels path
    // Premultiplied (associated) alpha: the sample that holds it, the
    // samples before it having been multiplied by it; 0 when none.
    int alphaSample;
    // The converter the samples go through once the alpha is divided out.
    LineConverter base;
};

void onebit_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void twobit_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void fourbit_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void greyscale8_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void greyscale16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
// 32-bit integer samples (grey or RGB) as 16-bit ones: the mask applied,
// the top 16 bits kept.
void integer32_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void palette_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void multiband8_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void multiband16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void cmyk8_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void cmyk16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
// 1, 2 or 4 bits a sample, any number of samples a pixel, most significant
// first: each code spread over 0..255; the first `inverted` samples (inks)
// reversed, 255 meaning no ink.
void lowbit_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
// Divides the premultiplied samples before the alpha by it (8, 16-bit or
// float samples of `sampleBytes` bytes, in place on the input), then the
// base converter.
void unpremultiply8_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void unpremultiply16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void unpremultiply32_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void unpremultiplyfloat_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
// The samples of `samples` planes of one line each, `bits` bits a sample,
// interleaved into one line as a contiguous file stores it.
void interleave_planes(uint8_t* out, const uint8_t* const* planes, int n, int samples, int bits);
void labpack_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void labs_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void memcpy_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);

} // namespace qeltiff
