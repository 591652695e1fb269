// Pixel formats: what each code holds and how one pixel is read into, and
// written from, plain floats of its colour class.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qelcmm {

// The colour class of a format's plain floats: gray, RGB, CMYK and n-colour
// values 0..1 (ink sense for CMYK and n-colour); Lab L, a, b; XYZ with Y = 1
// for the D50 white.
enum class ECmmClass { Gray, Rgb, Cmyk, Device, Lab, XYZ };

enum class ECmmEncoding {
    Float,
    U8,
    U16, // device samples
    HsbFloat,
    Hsb8,
    Hsb16, // RGB written as HSB
    HslFloat,
    Hsl8,
    Hsl16, // RGB written as HSL
    LabFloat,
    LabPS,
    Lab16,
    LabQ,
    LabS,
    LchFloat,
    Lch8, // Lab written as LCh
    XyzFloat,
    HostRgb16,
    HostCmyk16,
    HostLab16,
    HostCmyk8
};

struct TCmmFormat {
    int code;
    ECmmClass cls;
    int channels;    // plain floats of the class
    int bands;       // samples per pixel in memory
    int sampleBytes; // bytes per sample
    ECmmEncoding encoding;

    size_t PixelBytes() const { return static_cast<size_t>(bands) * sampleBytes; }
    bool IsHost() const { return encoding >= ECmmEncoding::HostRgb16; }
    bool IsHueBased() const { return encoding >= ECmmEncoding::HsbFloat && encoding <= ECmmEncoding::Hsl16; }
};

class UCmmFormats {
public:
    // The format of a code, or null for a code that is none.
    static const TCmmFormat* Find(int code);

    static void Decode(const TCmmFormat& format, const uint8_t* pixel, float* values);

    // LabQ: L in 10 bits (0..1023 for 0..100), a and b in 11 bits (eighths,
    // -1024..1023); the high bits in the first three bytes, the low ones in
    // the fourth.
    static void UnpackLabQ(const uint8_t* p, int& l10, int& a11, int& b11)
    {
        l10 = (p[0] << 2) | (p[3] >> 6);
        a11 = static_cast<int8_t>(p[1]) * 8 + ((p[3] >> 3) & 7);
        b11 = static_cast<int8_t>(p[2]) * 8 + (p[3] & 7);
    }
    // Rounds L, a, b (half away from zero) and clamps them into the fields.
    static void PackLabQ(const float* lab, uint8_t* p);
    static void Encode(const TCmmFormat& format, const float* values, uint8_t* pixel);

    // Whether plain floats of one class can be turned into another by the
    // formulas, and doing it for one pixel (in and out may not overlap).
    static bool CanConvert(ECmmClass from, int fromChannels, ECmmClass to, int toChannels);
    static void ConvertClass(ECmmClass from, int fromChannels, ECmmClass to, int toChannels, const float* in,
                             float* out);

    // Converts count pixels: 0, or -50 when the classes do not connect.
    // Source and destination may overlap. Pairs that ConvertsByTables
    // serves go through per-channel tables, made once a pair for the
    // process from the formulas themselves; the others, and a pair whose
    // tables cannot be made, go pixel by pixel through the formulas. Both
    // give the same bytes.
    static int ConvertPixels(const void* source, const TCmmFormat& in, void* destination,
                             const TCmmFormat& out, size_t count);
    // The same pixel by pixel through the formulas, whatever the pair.
    static int ConvertPixelsByFormulas(const void* source, const TCmmFormat& in, void* destination,
                                       const TCmmFormat& out, size_t count);
    // Whether a pair converts through tables: the same class and channels,
    // a source whose every channel is its own 8- or 16-bit sample read
    // alone, and a destination whose every sample is written from its own
    // channel alone.
    static bool ConvertsByTables(const TCmmFormat& in, const TCmmFormat& out);

    // True when converting forward in runs cannot overwrite source bytes not
    // yet read.
    static bool ForwardSafe(const void* source, size_t inBytes, const void* destination, size_t outBytes,
                            size_t count);
};

} // namespace qelcmm
