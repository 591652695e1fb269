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

struct LineClient {
    int samples;        // samples a pixel in the file
    int bands;          // bands a pixel in the image
    int photometric;    // 0 MinIsWhite, 1 MinIsBlack for the grey paths
    uint8_t mask8;      // exclusive-or of 8-bit grey samples
    uint16_t mask16;    // exclusive-or of 16-bit grey samples
    int inverted;       // samples a pixel that the separated paths invert
    int sampleBytes;    // of the copy path
    Palette palette;
};

// The input line is not const: the Lab path turns a and b into offset form
// in place. The converters that give one output byte for each input byte
// (copy, grey 8 and 16 bits, multiband, CMYK, LabS) may be given the same
// line as input and output.
using LineConverter = void (*)(uint8_t* out, uint8_t* in, int n, const LineClient& client);

void onebit_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void twobit_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void fourbit_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void greyscale8_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void greyscale16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void palette_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void multiband8_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void multiband16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void cmyk8_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void cmyk16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void labpack_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void labs_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);
void memcpy_line(uint8_t* out, uint8_t* in, int n, const LineClient& c);

} // namespace qeltiff
