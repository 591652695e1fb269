#pragma once

// The pictures of the colour picker's spectrum field and slider, and what
// they share: the table of fixed components, the byte interpolation, HSB
// to RGB and the decoding of a colour message record into bytes.
//
// Fixed component 0..8 chooses the space and the two varying components
// (0 H, 1 S, 2 B of HSB; 3 R, 4 G, 5 B of RGB; 6 L, 7 a, 8 b of Lab);
// component bytes are 0..255 in the space's order. The field varies one
// component from left (0) to right (255) and one from top (255) to bottom
// (0); the slider runs the fixed one from 0 to 255 at the others' values
// (the hue slider at full saturation and brightness). Pixels are four
// bytes a pixel, HSB shown as RGB, handed to the drawing service's
// DisplayPixels (mode 3 RGB, 4 CMYK, 9 Lab) with the record's profile.
//
// Rules: a picture one pixel wide or high takes the start colour; a 16-bit
// HSB hue maps to a byte as H x 255 / 65535, like every other hue byte;
// components above 8 have no table entry (Table answers false).

#include "CPIDrawerGW.h"

#include <cstdint>
#include <vector>

struct TPixel;

// One component of the field's drawing record: kind 0 fixed, 1 varies
// along x, 2 varies along y.
struct TSpectrumComponent {
    uint8_t value;
    int64_t kind;
    uint8_t start;
    uint8_t end;
};

// The seven extra values the panes carry from UpdateData into the records.
struct TSpectrumExtras {
    uint8_t flag;
    char text[256];
    uint8_t byte;
    uint8_t bytes[4];
    uint8_t further[4];
};

struct TSpectrumDrawData {
    char profile[256];
    int64_t space;
    char text[256];
    int16_t value;
    TSpectrumComponent components[4];
    int64_t fixedComponent;
    TSpectrumExtras extras;
};

struct TSliderSpectrumDrawData {
    uint8_t start[4];
    uint8_t end[4];
    char profile[256];
    char text[256];
    int16_t space;
    int16_t value;
    TSpectrumExtras extras;
};

class UColorSpectrum {
public:
    UColorSpectrum() = delete;

    struct Axes {
        int16_t space;   // 0 RGB, 1 HSB, 3 Lab
        int fixed, x, y; // indices in the space's order
    };
    // The fixed component's entry; false above 8 or below 0.
    static bool Table(long component, Axes* axes);
    // Each byte c2 - round((c2 - c1) / (n - 1) x p), halves away from zero:
    // p = n - 1 gives c1, p = 0 gives c2; n of 1 or less gives c1.
    static void Interpolate(const uint8_t c1[4], const uint8_t c2[4], long p, long n, uint8_t out[4]);
    // In place over count pixels of four bytes; the fourth becomes 255.
    static void HSBToRGB(uint8_t* pixels, long count);
    // The record's colour as four bytes (zeros for a depth it does not know).
    static void Decode(const TPixel& pixel, uint8_t out[4]);
    // The field's record for the component and colour (false above 8).
    static bool FieldData(long component, const uint8_t colour[3], const char* profile, const char* text,
                          int16_t value, const TSpectrumExtras& extras, TSpectrumDrawData* data);
    // The slider's record (false above 8).
    static bool SliderData(long component, const uint8_t colour[3], int16_t space, const char* profile,
                           const char* text, int16_t value, const TSpectrumExtras& extras,
                           TSliderSpectrumDrawData* data);
};

class CPIColorSpectrumGW : public CPIDrawerGW {
public:
    // -50 without a fixed component; else 0, a thrown short code or -108.
    int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void* data) override;
    const std::vector<uint8_t>& Pixels() const { return _pixels; }

private:
    std::vector<uint8_t> _pixels;
};

class CPIColorSliderSpectrumGW : public CPIDrawerGW {
public:
    // -50 for a null record.
    int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void* data) override;
    const std::vector<uint8_t>& Pixels() const { return _pixels; }

private:
    std::vector<uint8_t> _pixels;
};
