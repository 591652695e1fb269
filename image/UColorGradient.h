#pragma once

// Fills the colour ramps of gradient tables between their colour stops.
//
// A table is `count` entries (at least 2; the system passes 256) of four
// components of 8 bits, 16 bits or float, in the order of the host colour
// space `space` (0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 gray, 5 HSL, 6 XYZ; above 6
// no space these routines handle), in the host encodings: hue a circle of
// 256 (16-bit: 65536) units, CMYK inverted, Lab L on 0..255 with a and b
// offset by 128 (floats: L 0..100, signed a and b). A parallel array of one
// byte an entry marks the stops (non-zero; written as 255). The first and
// the last entries are always treated as stops, whatever their flags.
//
// The method is process-wide: sMethod (1 native, 2 HSB, 3 Lab, 4 hue
// preserving), sMode (methods 2 and 3: 1 eight-bit, 2 sixteen-bit, 3 the
// older sixteen-bit arithmetic) and sGamma (the saturation curve of method
// 4 and of the float members). Values outside these leave tables unchanged.
// The settings are read at every call and guarded by nothing: gradient work
// runs on one thread. Conversions go through CStConvertColor without
// profiles. Nothing is allocated and nothing is reported.
//
// The members take `flags` null for the two-stop form (entries 1..count-2
// filled between the first and the last entry) and the flags for the
// stop-to-stop form.

#include <cstdint>

class UColorGradient {
public:
    UColorGradient() = delete;

    static int16_t sMethod;
    static int16_t sMode;
    static double sGamma;

    static void DefaultGradientType(uint8_t* flags, int count);
    static void UpdateGradient(uint8_t* table, int count, short space);
    static void UpdateGradient(uint8_t* table, const uint8_t* flags, int count, short space);
    static void UpdateGradient(uint16_t* table, const uint8_t* flags, int count, short space);
    static void UpdateGradient(float* table, const uint8_t* flags, int count, short space);
    // Maps the source's entries from `start` to its end onto the whole
    // destination, keeping the source's stops, and fills it.
    static void StretchGradient(const uint8_t* source, const uint8_t* sourceFlags, int start, uint8_t* destination,
                                uint8_t* destinationFlags, int count, short space);
    // Converts the stops flagged 255 into the target space (a near-white
    // stop becomes the target's exact white) and refills the table.
    static void ConvertGradient(uint8_t* table, const uint8_t* flags, int count, short sourceSpace,
                                short targetSpace, const char* sourceProfile, const char* targetProfile,
                                short intent, char blackPoint);
    static void ConvertGradient(float* table, const uint8_t* flags, int count, short sourceSpace,
                                short targetSpace, const char* sourceProfile, const char* targetProfile,
                                short intent, char blackPoint);
    // Every entry, whatever its flag, and no refill.
    static void ConvertFullGradient(uint8_t* table, const uint8_t* flags, int count, short sourceSpace,
                                    short targetSpace, const char* sourceProfile, const char* targetProfile,
                                    short intent, char blackPoint);
    // c := (m * c + 255) >> 8 for every component, m the colour's.
    static void MultyplyGradient(uint8_t* table, int count, const uint8_t* colour);
    // A table of records with 16-bit red, green and blue, filled natively.
    template <typename TRGB> static void UpdateGradientRGB(TRGB* table, const uint8_t* flags, int count);
    // The next stop after `start` (stored in `end` and answered); with none,
    // `end` receives start and the answer is count.
    static int GetSegmentLimits(const uint8_t* flags, int count, int start, int* end);

    static void UpdateGradientNative(uint8_t* table, const uint8_t* flags, int count, short space);
    static void UpdateGradientNative(uint16_t* table, const uint8_t* flags, int count, short space);
    static void UpdateGradientNative(float* table, const uint8_t* flags, int count, short space);
    static void UpdateGradientHSB8(uint8_t* table, const uint8_t* flags, int count, short space);
    static void UpdateGradientHSB8(uint8_t* table, const uint8_t* flags, int count, short space, double gamma);
    static void UpdateGradientHSB16(uint8_t* table, const uint8_t* flags, int count, short space);
    static void UpdateGradientHSB16Old(uint8_t* table, const uint8_t* flags, int count, short space);
    static void UpdateGradientLAB8(uint8_t* table, const uint8_t* flags, int count, short space);
    static void UpdateGradientLAB16(uint8_t* table, const uint8_t* flags, int count, short space);
    static void UpdateGradientLAB16Old(uint8_t* table, const uint8_t* flags, int count, short space);
    static void UpdateGradientLCH8(uint8_t* table, const uint8_t* flags, int count, short space, double gamma);
    static void UpdateGradientLCH32(uint8_t* table, const uint8_t* flags, int count, short space, double gamma);
    static void UpdateGradientLCH32(uint16_t* table, const uint8_t* flags, int count, short space, double gamma);
    static void UpdateGradientLCH32(float* table, const uint8_t* flags, int count, short space, double gamma);
    static void UpdateGradientHSB32(uint8_t* table, const uint8_t* flags, int count, short space, double gamma);
    static void UpdateGradientHSB32(uint16_t* table, const uint8_t* flags, int count, short space, double gamma);
    static void UpdateGradientHSB32(float* table, const uint8_t* flags, int count, short space, double gamma);
    static void StretchGradientNative(uint8_t* table, const uint8_t* flags, int count, short space);
    static void StretchGradientHSB(uint8_t* table, const uint8_t* flags, int count, short space);
    static void StretchGradientLAB(uint8_t* table, const uint8_t* flags, int count, short space);

    // One component by the integer rule: E - round((E - S) / (count - 1) * d)
    // modulo `modulus`, d the entry's distance from the segment's end.
    static long ColorBetween2Colors(long start, long end, int count, double distance, long modulus);
    // A hue on a circle of `modulus` units, turning the short way.
    static long ColorHSBBetween2Colors(long start, long end, int count, double distance, long modulus);
    // A saturation or chroma (0..255 scale) along the gamma curve.
    static long ColorLCHBetween2Colors(long start, long end, double distance, double gamma);
    static long ColorRGBBetween2Colors(long start, long end, int count, double distance);
    // A colour of four 8-bit components between two colours: for each
    // component k, d = (second[k] - first[k]) / (steps - 1) * position in
    // double precision, rounded half away from zero, and out[k] = second[k]
    // - d, kept to 8 bits. With 256 steps position 0 gives the second colour
    // and position 255 the first; fewer than two steps give the second.
    static void ColorBetween2Colors(const uint8_t* first, const uint8_t* second, int position, uint8_t* out,
                                    int steps);

private:
    static bool _nextSegment(const uint8_t* flags, int count, int start, int* end);
};

template <typename TRGB> void UColorGradient::UpdateGradientRGB(TRGB* table, const uint8_t* flags, int count)
{
    if (count < 3)
        return;
    int s = 0, e = 0;
    while (_nextSegment(flags, count, s, &e)) {
        for (int j = 1; j < e - s; ++j) {
            const double d = static_cast<long>((count - 1) - j * static_cast<double>(count - 1) / (e - s)) % 256;
            TRGB& out = table[s + j];
            out.red = static_cast<uint16_t>(ColorRGBBetween2Colors(table[s].red, table[e].red, count, d));
            out.green = static_cast<uint16_t>(ColorRGBBetween2Colors(table[s].green, table[e].green, count, d));
            out.blue = static_cast<uint16_t>(ColorRGBBetween2Colors(table[s].blue, table[e].blue, count, d));
        }
        s = e;
    }
}
