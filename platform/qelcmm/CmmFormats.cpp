/*
 * Turns pixels of one numbered format into another by way of plain floats: Decode reads a pixel,
 * ConvertClass changes its colour class and Encode writes it. ConvertPixels is the main entry;
 * when each channel converts alone it replaces those three steps with lookups in tables that were
 * themselves filled by them, and otherwise it loops over the formulas. Both routes first ask
 * readableSource for a direction or a copy, so overlapping buffers work. The format table is fixed
 * after start-up, and the lookup tables are shared by all threads and built under a lock.
 */
#include "CmmFormats.h"

#include "CmmFormulas.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

namespace qelcmm {

namespace {

using E = ECmmEncoding;
using C = ECmmClass;

// The index of an entry is its code, so Find is a plain array access. Codes 1 to 66 are all
// filled; slot 0 keeps code 0, which marks it as no format.
std::array<TCmmFormat, 67> makeTable()
{
    std::array<TCmmFormat, 67> t{};
    for (auto& f : t)
        f.code = 0;
    // Fills three consecutive codes in the order float, 8-bit, 16-bit: a base of 10 makes 10 float
    // CMYK, 11 8-bit and 12 16-bit.
    auto device = [&](int code, C cls, int n) {
        static const E enc[3] = {E::Float, E::U8, E::U16};
        static const int bytes[3] = {4, 1, 2};
        for (int d = 0; d < 3; ++d)
            t[code + d] = {code + d, cls, n, n, bytes[d], enc[d]};
    };
    device(1, C::Gray, 1);
    device(4, C::Rgb, 3);
    device(7, C::Rgb, 3);
    device(10, C::Cmyk, 4);
    // The n-colour formats sit in three separate runs: 5 to 8 channels at codes 13 to 24, 9 to 12
    // channels at 43 to 54, and 1 to 4 channels at 55 to 66.
    for (int n = 5; n <= 8; ++n)
        device(13 + 3 * (n - 5), C::Device, n);
    for (int n = 9; n <= 12; ++n)
        device(43 + 3 * (n - 9), C::Device, n);
    for (int n = 1; n <= 4; ++n)
        device(55 + 3 * (n - 1), C::Device, n);
    t[25] = {25, C::Lab, 3, 3, 4, E::LabFloat};
    t[26] = {26, C::Lab, 3, 3, 1, E::LabPS};
    t[27] = {27, C::Lab, 3, 3, 2, E::Lab16};
    // Three channels but four bytes in memory, the fourth holding low bits of all three; this is
    // the one entry where bands and channels differ.
    t[28] = {28, C::Lab, 3, 4, 1, E::LabQ};
    t[29] = {29, C::Lab, 3, 3, 2, E::LabS};
    t[30] = {30, C::Rgb, 3, 3, 4, E::HsbFloat};
    t[31] = {31, C::Rgb, 3, 3, 1, E::Hsb8};
    t[32] = {32, C::Rgb, 3, 3, 2, E::Hsb16};
    t[33] = {33, C::Rgb, 3, 3, 4, E::HslFloat};
    t[34] = {34, C::Rgb, 3, 3, 1, E::Hsl8};
    t[35] = {35, C::Rgb, 3, 3, 2, E::Hsl16};
    t[36] = {36, C::Lab, 3, 3, 4, E::LchFloat};
    t[37] = {37, C::Lab, 3, 3, 1, E::Lch8};
    t[38] = {38, C::XYZ, 3, 3, 4, E::XyzFloat};
    t[39] = {39, C::Rgb, 3, 3, 2, E::HostRgb16};
    t[40] = {40, C::Cmyk, 4, 4, 2, E::HostCmyk16};
    t[41] = {41, C::Lab, 3, 3, 2, E::HostLab16};
    t[42] = {42, C::Cmyk, 4, 4, 1, E::HostCmyk8};
    return t;
}

// Never changed once built, so the pointers that Find hands out stay valid for the life of the
// process.
const std::array<TCmmFormat, 67> kFormats = makeTable();

// Rounds half away from zero and clamps into [lo, hi].
inline long quantise(double v, double lo, double hi)
{
    // Defined has to come before the clamp: a NaN would pass through std::clamp, and casting it to
    // long is undefined.
    v = std::clamp(UCmmFormulas::Defined(v), lo, hi);
    // Negative values are rounded by their magnitude, so -2.5 gives -3 just as 2.5 gives 3.
    return static_cast<long>(v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5));
}

// A float sample as given; NaN, which stands for no value, is read as 0.
inline float loadF(const uint8_t* p, int i)
{
    float v;
    // Copied by bytes because pixel buffers need not be aligned for the sample type; the other
    // load and store helpers do the same.
    std::memcpy(&v, p + 4 * i, 4);
    return static_cast<float>(UCmmFormulas::Defined(v));
}
inline void storeF(uint8_t* p, int i, float v)
{
    std::memcpy(p + 4 * i, &v, 4);
}
inline uint16_t loadU16(const uint8_t* p, int i)
{
    uint16_t v;
    std::memcpy(&v, p + 2 * i, 2);
    return v;
}
inline void storeU16(uint8_t* p, int i, long v)
{
    const auto w = static_cast<uint16_t>(v);
    std::memcpy(p + 2 * i, &w, 2);
}
inline int16_t loadS16(const uint8_t* p, int i)
{
    int16_t v;
    std::memcpy(&v, p + 2 * i, 2);
    return v;
}
inline void storeS16(uint8_t* p, int i, long v)
{
    const auto w = static_cast<int16_t>(v);
    std::memcpy(p + 2 * i, &w, 2);
}

// First half of the route between classes that have no direct formula: everything is brought to
// RGB, which fromRgb then takes to the target. Device colours do not get here, as CanConvert
// refuses them unless both sides match.
void toRgb(C from, const float* in, float* rgb)
{
    switch (from) {
    case C::Gray:
        rgb[0] = rgb[1] = rgb[2] = in[0];
        break;
    case C::Cmyk:
        UCmmFormulas::CmykToRgb(in, rgb);
        break;
    case C::XYZ:
        UCmmFormulas::XyzToSrgb(in, rgb);
        break;
    case C::Lab: {
        float xyz[3];
        UCmmFormulas::LabToXyz(in, xyz);
        UCmmFormulas::XyzToSrgb(xyz, rgb);
        break;
    }
    default:
        std::copy(in, in + 3, rgb);
        break;
    }
}

void fromRgb(C to, const float* rgb, float* out)
{
    switch (to) {
    case C::Gray:
        out[0] = UCmmFormulas::RgbToGray(rgb);
        break;
    case C::Cmyk: {
        // RGB that came from another class may lie outside 0..1, so it is cut to range before the
        // ink formula sees it.
        float clamped[3];
        for (int c = 0; c < 3; ++c)
            clamped[c] = std::clamp(rgb[c], 0.0f, 1.0f);
        UCmmFormulas::RgbToCmyk(clamped, out);
        break;
    }
    case C::XYZ:
        UCmmFormulas::SrgbToXyz(rgb, out);
        break;
    case C::Lab: {
        float xyz[3];
        UCmmFormulas::SrgbToXyz(rgb, xyz);
        UCmmFormulas::XyzToLab(xyz, out);
        break;
    }
    default:
        std::copy(rgb, rgb + 3, out);
        break;
    }
}

} // namespace

const TCmmFormat* UCmmFormats::Find(int code)
{
    // Zero, negative codes and codes from 67 up give null, so the index below stays inside the
    // table.
    if (code <= 0 || code >= static_cast<int>(kFormats.size()) || kFormats[code].code == 0)
        return nullptr;
    return &kFormats[code];
}

// Reads one pixel of PixelBytes bytes into f.channels floats; v must have room for that many,
// which is at most 12 for the formats in the table.
void UCmmFormats::Decode(const TCmmFormat& f, const uint8_t* p, float* v)
{
    switch (f.encoding) {
    case E::Float:
        for (int c = 0; c < f.channels; ++c)
            v[c] = loadF(p, c);
        break;
    case E::U8:
        for (int c = 0; c < f.channels; ++c)
            v[c] = p[c] / 255.0f;
        break;
    case E::U16:
        for (int c = 0; c < f.channels; ++c)
            v[c] = loadU16(p, c) / 65535.0f;
        break;
    case E::HsbFloat:
    case E::HslFloat:
    case E::Hsb8:
    case E::Hsl8:
    case E::Hsb16:
    case E::Hsl16: {
        float h[3];
        // The sample size alone tells the float, 8-bit and 16-bit forms apart here; after loading,
        // all three share the same hue formulas.
        for (int c = 0; c < 3; ++c)
            h[c] = f.sampleBytes == 4   ? loadF(p, c)
                   : f.sampleBytes == 1 ? p[c] / 255.0f
                                        : loadU16(p, c) / 65535.0f;
        const bool hsb = f.encoding == E::HsbFloat || f.encoding == E::Hsb8 || f.encoding == E::Hsb16;
        if (hsb)
            UCmmFormulas::HsbToRgb(h, v);
        else
            UCmmFormulas::HslToRgb(h, v);
        break;
    }
    case E::LabFloat:
    case E::XyzFloat:
        for (int c = 0; c < 3; ++c)
            v[c] = loadF(p, c);
        break;
    case E::LabPS:
        v[0] = p[0] * 100.0f / 255.0f;
        // The a and b bytes are offset by 128: 128 is neutral, 0 is -128 and 255 is 127.
        v[1] = p[1] - 128.0f;
        v[2] = p[2] - 128.0f;
        break;
    case E::Lab16:
        v[0] = loadU16(p, 0) * 100.0f / 65535.0f;
        // 257 is 65535 / 255, so this is the 8-bit layout widened: 32896 / 257 = 128, which gives
        // a neutral 0.
        v[1] = loadU16(p, 1) / 257.0f - 128.0f;
        v[2] = loadU16(p, 2) / 257.0f - 128.0f;
        break;
    case E::LabQ: {
        int l10, a11, b11;
        UnpackLabQ(p, l10, a11, b11);
        v[0] = l10 * 100.0f / 1023.0f;
        // The fields count eighths, so -1024 is -128 and 1023 is 127.875.
        v[1] = a11 / 8.0f;
        v[2] = b11 / 8.0f;
        break;
    }
    case E::LabS:
        // Signed samples: L uses 32767 for 100, while a and b are in 1/256 steps without an
        // offset, so 256 means 1.
        v[0] = loadS16(p, 0) * 100.0f / 32767.0f;
        v[1] = loadS16(p, 1) / 256.0f;
        v[2] = loadS16(p, 2) / 256.0f;
        break;
    case E::LchFloat:
    case E::Lch8: {
        float lch[3];
        if (f.encoding == E::LchFloat) {
            for (int c = 0; c < 3; ++c)
                lch[c] = loadF(p, c);
        } else {
            lch[0] = p[0] * 100.0f / 255.0f;
            lch[1] = p[1] * 100.0f / 255.0f;
            // The full byte range covers the hue circle, 255 standing for 360 degrees; lightness
            // and chroma both run to 100.
            lch[2] = p[2] * 360.0f / 255.0f;
        }
        UCmmFormulas::LchToLab(lch, v);
        break;
    }
    default: // host encodings are written only
        // Zeros are written so that the caller never goes on with uninitialised floats.
        std::fill(v, v + f.channels, 0.0f);
        break;
    }
}

// The inverse of Decode for one pixel. Float device, Lab and XYZ samples are stored unclamped, so
// values beyond the nominal range survive; integer samples are rounded and clamped by quantise.
void UCmmFormats::Encode(const TCmmFormat& f, const float* v, uint8_t* p)
{
    switch (f.encoding) {
    case E::Float:
        for (int c = 0; c < f.channels; ++c)
            storeF(p, c, v[c]);
        break;
    case E::U8:
        for (int c = 0; c < f.channels; ++c)
            p[c] = static_cast<uint8_t>(quantise(v[c] * 255.0, 0, 255));
        break;
    case E::U16:
        for (int c = 0; c < f.channels; ++c)
            storeU16(p, c, quantise(v[c] * 65535.0, 0, 65535));
        break;
    case E::HsbFloat:
    case E::HslFloat:
    case E::Hsb8:
    case E::Hsl8:
    case E::Hsb16:
    case E::Hsl16: {
        float rgb[3], h[3];
        // The hue formulas get RGB within 0..1 only, so out-of-range colours are cut even for the
        // float forms.
        for (int c = 0; c < 3; ++c)
            rgb[c] = std::clamp(v[c], 0.0f, 1.0f);
        const bool hsb = f.encoding == E::HsbFloat || f.encoding == E::Hsb8 || f.encoding == E::Hsb16;
        if (hsb)
            UCmmFormulas::RgbToHsb(rgb, h);
        else
            UCmmFormulas::RgbToHsl(rgb, h);
        for (int c = 0; c < 3; ++c) {
            if (f.sampleBytes == 4)
                storeF(p, c, h[c]);
            else if (f.sampleBytes == 1)
                p[c] = static_cast<uint8_t>(quantise(h[c] * 255.0, 0, 255));
            else
                storeU16(p, c, quantise(h[c] * 65535.0, 0, 65535));
        }
        break;
    }
    case E::LabFloat:
    case E::XyzFloat:
        for (int c = 0; c < 3; ++c)
            storeF(p, c, v[c]);
        break;
    case E::LabPS:
        p[0] = static_cast<uint8_t>(quantise(v[0] * 255.0 / 100.0, 0, 255));
        p[1] = static_cast<uint8_t>(quantise(v[1] + 128.0, 0, 255));
        p[2] = static_cast<uint8_t>(quantise(v[2] + 128.0, 0, 255));
        break;
    case E::Lab16:
        storeU16(p, 0, quantise(v[0] * 65535.0 / 100.0, 0, 65535));
        storeU16(p, 1, quantise((v[1] + 128.0) * 257.0, 0, 65535));
        storeU16(p, 2, quantise((v[2] + 128.0) * 257.0, 0, 65535));
        break;
    case E::LabQ:
        PackLabQ(v, p);
        break;
    case E::LabS:
        // The clamp is that of the 16-bit type, not of L, so a negative L is stored as a negative
        // sample.
        storeS16(p, 0, quantise(v[0] * 32767.0 / 100.0, -32768, 32767));
        storeS16(p, 1, quantise(v[1] * 256.0, -32768, 32767));
        storeS16(p, 2, quantise(v[2] * 256.0, -32768, 32767));
        break;
    case E::LchFloat:
    case E::Lch8: {
        float lch[3];
        UCmmFormulas::LabToLch(v, lch);
        if (f.encoding == E::LchFloat) {
            for (int c = 0; c < 3; ++c)
                storeF(p, c, lch[c]);
        } else {
            p[0] = static_cast<uint8_t>(quantise(lch[0] * 255.0 / 100.0, 0, 255));
            p[1] = static_cast<uint8_t>(quantise(lch[1] * 255.0 / 100.0, 0, 255));
            p[2] = static_cast<uint8_t>(quantise(lch[2] * 255.0 / 360.0, 0, 255));
        }
        break;
    }
    case E::HostRgb16:
        // Full scale is 32768 rather than 65535: 1.0 gives 32768 and 0.5 gives 16384.
        for (int c = 0; c < 3; ++c)
            storeU16(p, c, quantise(v[c] * 32768.0, 0, 32768));
        break;
    case E::HostCmyk16:
        // The ink sense is turned round: no ink gives 32768 and full ink gives 0.
        for (int c = 0; c < 4; ++c)
            storeU16(p, c, quantise((1.0 - v[c]) * 32768.0, 0, 32768));
        break;
    case E::HostLab16:
        storeU16(p, 0, quantise(v[0] * 32768.0 / 100.0, 0, 32768));
        // Offset by 128 and then scaled by 128, so a neutral 0 lands on 16384 and 128 on 32768.
        storeU16(p, 1, quantise((v[1] + 128.0) * 128.0, 0, 32768));
        storeU16(p, 2, quantise((v[2] + 128.0) * 128.0, 0, 32768));
        break;
    case E::HostCmyk8:
        // Inverted after rounding, so full ink is 0 and no ink is 255.
        for (int c = 0; c < 4; ++c)
            p[c] = static_cast<uint8_t>(255 - quantise(v[c] * 255.0, 0, 255));
        break;
    }
}

void UCmmFormats::PackLabQ(const float* lab, uint8_t* p)
{
    // L = 50 gives 511.5, rounded to 512: the first byte is 128 and the two low bits are 0.
    const long l10 = quantise(lab[0] * 1023.0 / 100.0, 0, 1023);
    const long a11 = quantise(lab[1] * 8.0, -1024, 1023);
    const long b11 = quantise(lab[2] * 8.0, -1024, 1023);
    p[0] = static_cast<uint8_t>(l10 >> 2);
    // The shift keeps the sign: a = -1 is -8 eighths, stored as 0xFF with low bits 0, and
    // UnpackLabQ reads -1 * 8 + 0 = -8 again.
    p[1] = static_cast<uint8_t>((a11 >> 3) & 0xFF);
    p[2] = static_cast<uint8_t>((b11 >> 3) & 0xFF);
    p[3] = static_cast<uint8_t>(((l10 & 3) << 6) | ((a11 & 7) << 3) | (b11 & 7));
}

bool UCmmFormats::CanConvert(ECmmClass from, int fromChannels, ECmmClass to, int toChannels)
{
    // N-colour values have no formula to or from other classes, so they pass only to the same
    // class with the same channel count.
    if (from == C::Device || to == C::Device)
        return from == to && fromChannels == toChannels;
    return true;
}

void UCmmFormats::ConvertClass(ECmmClass from, int fromChannels, ECmmClass to, int toChannels,
                               const float* in, float* out)
{
    (void)toChannels;
    // Within one class the floats are copied untouched, without clamping. ConvertsByTables relies
    // on this, since it is what keeps the channels independent.
    if (from == to) {
        std::copy(in, in + fromChannels, out);
        return;
    }
    // Lab and XYZ convert directly, which spares them the trip through RGB that the remaining
    // pairs take.
    if (from == C::Lab && to == C::XYZ) {
        UCmmFormulas::LabToXyz(in, out);
        return;
    }
    if (from == C::XYZ && to == C::Lab) {
        UCmmFormulas::XyzToLab(in, out);
        return;
    }
    float rgb[3];
    toRgb(from, in, rgb);
    fromRgb(to, rgb, out);
}

bool UCmmFormats::ForwardSafe(const void* source, size_t inBytes, const void* destination, size_t outBytes,
                              size_t count)
{
    const auto s = reinterpret_cast<uintptr_t>(source), d = reinterpret_cast<uintptr_t>(destination);
    // Both ranges are half-open, so buffers that merely touch do not overlap.
    const bool overlap = d < s + inBytes * count && s < d + outBytes * count;
    // With d <= s and pixels that do not grow, the write of pixel i ends at or before the start of
    // source pixel i + 1. Four bytes to three in place is fine; three to four is not.
    return !overlap || (d <= s && outBytes <= inBytes);
}

namespace {

// Where the pixels are read from, and in which order, so that no source
// byte is overwritten before it is read: forward in place when the
// destination trails the source and pixels do not grow, backward when it
// leads and they do not shrink, else from a copy of the source.
const uint8_t* readableSource(const uint8_t* src, const uint8_t* dst, size_t inBytes, size_t outBytes,
                              size_t count, std::vector<uint8_t>& copy, bool& backward)
{
    const auto s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
    const bool overlap = d < s + inBytes * count && s < d + outBytes * count;
    backward = false;
    if (overlap && !(d <= s && outBytes <= inBytes)) {
        // Going from three bytes to six in place, pixel i is written from offset 6i while the
        // unread pixels end at 3i, so running from the last pixel down loses nothing.
        if (d >= s && outBytes >= inBytes) {
            backward = true;
        } else {
            // The returned pointer points into the caller's vector, which therefore has to outlive
            // the conversion.
            copy.assign(src, src + inBytes * count);
            return copy.data();
        }
    }
    return src;
}

// Every channel read from its own sample alone.
bool readsChannelsAlone(E e)
{
    switch (e) {
    case E::U8:
    case E::U16:
    case E::LabPS:
    case E::Lab16:
    case E::LabS:
        return true;
    // LabQ shares its fourth byte between channels, and the HSB, HSL and LCh forms mix them. Float
    // samples do stand alone, but have far too many values to list in a table.
    default:
        return false;
    }
}

// Every sample written from its own channel alone.
bool writesChannelsAlone(E e)
{
    switch (e) {
    case E::Float:
    case E::U8:
    case E::U16:
    case E::LabFloat:
    case E::XyzFloat:
    case E::LabPS:
    case E::Lab16:
    case E::LabS:
    case E::HostRgb16:
    case E::HostCmyk16:
    case E::HostLab16:
    case E::HostCmyk8:
        return true;
    // LabQ packs three channels into one byte, and each HSB, HSL or LCh sample depends on several
    // channels.
    default:
        return false;
    }
}

// The destination sample of every channel for every source sample value,
// channel after channel: values entries a channel, of the destination's
// sample size (only the vector of that size is filled).
struct ChannelTables {
    // 256 for 8-bit sources and 65536 for 16-bit ones; the entry for channel c and sample v is at
    // c * values + v.
    size_t values = 0;
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> shorts;
    std::vector<uint32_t> words;
};

// Must match the size of the format table, because tablesFor indexes its slots by code.
constexpr size_t kCodes = 67;

// Each entry is the formulas' own result for a pixel whose samples all
// hold the entry's value: as every channel converts alone, that is the
// result for the channel in any pixel.
ChannelTables* makeTables(const TCmmFormat& in, const TCmmFormat& out)
{
    // Held by a smart pointer while filling, so that a failed allocation further down frees what
    // was already made.
    auto tables = std::make_unique<ChannelTables>();
    const size_t values = in.sampleBytes == 1 ? 256 : 65536;
    const size_t channels = std::min<size_t>(size_t(in.channels), 16);
    tables->values = values;
    const size_t entries = values * channels;
    if (out.sampleBytes == 1)
        tables->bytes.resize(entries);
    else if (out.sampleBytes == 2)
        tables->shorts.resize(entries);
    else
        tables->words.resize(entries);
    // 64 bytes hold 16 channels of the largest sample, 4 bytes; the float arrays below have the
    // same limit of 16.
    uint8_t pixel[64] = {}, result[64] = {};
    float a[16], b[16];
    for (size_t v = 0; v < values; ++v) {
        for (size_t c = 0; c < channels; ++c) {
            if (in.sampleBytes == 1) {
                pixel[c] = uint8_t(v);
            } else {
                const auto sample = uint16_t(v);
                std::memcpy(pixel + 2 * c, &sample, 2);
            }
        }
        UCmmFormats::Decode(in, pixel, a);
        UCmmFormats::ConvertClass(in.cls, in.channels, out.cls, out.channels, a, b);
        UCmmFormats::Encode(out, b, result);
        for (size_t c = 0; c < channels; ++c) {
            // For an 8-bit source, channel 2 and sample 5 land at 2 * 256 + 5 = 517.
            const size_t at = c * values + v;
            if (out.sampleBytes == 1)
                tables->bytes[at] = result[c];
            else if (out.sampleBytes == 2)
                std::memcpy(&tables->shorts[at], result + 2 * c, 2);
            else
                std::memcpy(&tables->words[at], result + 4 * c, 4);
        }
    }
    return tables.release();
}

// The tables of a pair, made on first use and kept for the process (never
// freed, so threads still converting at exit never see them go); null
// when memory runs out.
const ChannelTables* tablesFor(const TCmmFormat& in, const TCmmFormat& out)
{
    // One slot for each ordered pair of codes: in 5 and out 6 use slot 5 * 67 + 6 = 341. A null
    // slot means not made yet.
    static std::array<std::atomic<const ChannelTables*>, kCodes * kCodes> ready{};
    static std::mutex making;
    std::atomic<const ChannelTables*>& slot = ready[size_t(in.code) * kCodes + size_t(out.code)];
    // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
    // filled vectors, without taking the lock.
    if (const ChannelTables* t = slot.load(std::memory_order_acquire))
        return t;
    std::lock_guard<std::mutex> lock(making);
    // Another thread may have made the tables while this one waited; the mutex already gives the
    // ordering, so a relaxed load is enough.
    if (const ChannelTables* t = slot.load(std::memory_order_relaxed))
        return t;
    const ChannelTables* t = nullptr;
    try {
        t = makeTables(in, out);
    } catch (const std::bad_alloc&) {
        // The slot stays null, so this call falls back on the formulas and a later one tries
        // again.
        return nullptr;
    }
    slot.store(t, std::memory_order_release);
    return t;
}

// Looks every sample up; N channels, or `channels` when N is 0. All of a
// pixel's samples are read before any is written.
template <class In, class Out, int N>
void lookUp(const Out* table, size_t values, int channels, const uint8_t* src, uint8_t* dst, size_t count,
            bool backward)
{
    // A fixed N makes the loop bounds compile-time constants; N = 0 serves the remaining channel
    // counts at run time.
    const size_t n = N > 0 ? size_t(N) : size_t(channels);
    const size_t inBytes = n * sizeof(In), outBytes = n * sizeof(Out);
    auto one = [&](size_t i) {
        const uint8_t* p = src + i * inBytes;
        uint8_t* q = dst + i * outBytes;
        // The local copy matters when a pixel overlaps its own output: an in-place 8 to 16-bit
        // write of the first sample would cover the second before it was read. ConvertsByTables
        // keeps n within 16.
        In v[16];
        for (size_t c = 0; c < n; ++c)
            std::memcpy(&v[c], p + c * sizeof(In), sizeof(In));
        for (size_t c = 0; c < n; ++c) {
            const Out o = table[c * values + v[c]];
            std::memcpy(q + c * sizeof(Out), &o, sizeof(Out));
        }
    };
    // The countdown tests before it decrements, so it visits count - 1 down to 0 and does nothing
    // for a count of 0.
    if (backward)
        for (size_t k = count; k-- > 0;)
            one(k);
    else
        for (size_t i = 0; i < count; ++i)
            one(i);
}

// Three 8-bit samples to three 16-bit ones, the buffers apart: the Lab and
// RGB widenings. Four pixels at a time on little-endian processors: three
// words read, twelve samples looked up, three words written.
void lookUpThreeBytesToShorts(const uint16_t* table, const uint8_t* src, uint8_t* dst, size_t count)
{
    // The three channel tables follow one another, 256 entries each.
    const uint16_t *t0 = table, *t1 = table + 256, *t2 = table + 512;
    size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= count; i += 4, src += 12, dst += 24) {
            uint32_t a, b, c;
            std::memcpy(&a, src, 4);
            std::memcpy(&b, src + 4, 4);
            std::memcpy(&c, src + 8, 4);
            // Four bytes hold one pixel and the first sample of the next, so the channel order
            // shifts by one with each word: a starts at channel 0, b at channel 1 and c at channel
            // 2. The shifts take the low byte as the first in memory, which holds on little-endian
            // only.
            const uint64_t w0 = uint64_t(t0[a & 0xFF]) | uint64_t(t1[(a >> 8) & 0xFF]) << 16 |
                                uint64_t(t2[(a >> 16) & 0xFF]) << 32 | uint64_t(t0[a >> 24]) << 48;
            const uint64_t w1 = uint64_t(t1[b & 0xFF]) | uint64_t(t2[(b >> 8) & 0xFF]) << 16 |
                                uint64_t(t0[(b >> 16) & 0xFF]) << 32 | uint64_t(t1[b >> 24]) << 48;
            const uint64_t w2 = uint64_t(t2[c & 0xFF]) | uint64_t(t0[(c >> 8) & 0xFF]) << 16 |
                                uint64_t(t1[(c >> 16) & 0xFF]) << 32 | uint64_t(t2[c >> 24]) << 48;
            std::memcpy(dst, &w0, 8);
            std::memcpy(dst + 8, &w1, 8);
            std::memcpy(dst + 16, &w2, 8);
        }
    }
    // Finishes the zero to three pixels left over, 2 of 10 for instance, or does all of them on
    // other byte orders.
    for (; i < count; ++i, src += 3, dst += 6) {
        std::memcpy(dst, &t0[src[0]], 2);
        std::memcpy(dst + 2, &t1[src[1]], 2);
        std::memcpy(dst + 4, &t2[src[2]], 2);
    }
}

template <class In, class Out>
void lookUpChannels(const Out* table, size_t values, int channels, const uint8_t* src, uint8_t* dst,
                    size_t count, bool backward, bool apart)
{
    // The block version reads 12 bytes and writes 24 at a time, forward only, so it is taken only
    // when the buffers do not overlap.
    if constexpr (std::is_same_v<In, uint8_t> && std::is_same_v<Out, uint16_t>)
        if (channels == 3 && apart)
            return lookUpThreeBytesToShorts(table, src, dst, count);
    switch (channels) {
    case 1:
        return lookUp<In, Out, 1>(table, values, channels, src, dst, count, backward);
    case 3:
        return lookUp<In, Out, 3>(table, values, channels, src, dst, count, backward);
    case 4:
        return lookUp<In, Out, 4>(table, values, channels, src, dst, count, backward);
    default:
        return lookUp<In, Out, 0>(table, values, channels, src, dst, count, backward);
    }
}

template <class In>
void lookUpSamples(const ChannelTables& t, int outSampleBytes, int channels, const uint8_t* src, uint8_t* dst,
                   size_t count, bool backward, bool apart)
{
    // Turns the run-time sample size into the output type by picking the one vector that
    // makeTables filled.
    if (outSampleBytes == 1)
        lookUpChannels<In>(t.bytes.data(), t.values, channels, src, dst, count, backward, apart);
    else if (outSampleBytes == 2)
        lookUpChannels<In>(t.shorts.data(), t.values, channels, src, dst, count, backward, apart);
    else
        lookUpChannels<In>(t.words.data(), t.values, channels, src, dst, count, backward, apart);
}

} // namespace

bool UCmmFormats::ConvertsByTables(const TCmmFormat& in, const TCmmFormat& out)
{
    // Equal classes and channel counts make ConvertClass a plain copy, and bands equal to channels
    // gives every channel its own sample; together they let one table per channel stand for the
    // whole conversion.
    return in.cls == out.cls && in.channels == out.channels && in.bands == in.channels &&
           out.bands == out.channels && in.channels <= 16 && readsChannelsAlone(in.encoding) &&
           writesChannelsAlone(out.encoding) && (in.sampleBytes == 1 || in.sampleBytes == 2) &&
           (out.sampleBytes == 1 || out.sampleBytes == 2 || out.sampleBytes == 4);
}

int UCmmFormats::ConvertPixels(const void* source, const TCmmFormat& in, void* destination,
                               const TCmmFormat& out, size_t count)
{
    if (!CanConvert(in.cls, in.channels, out.cls, out.channels))
        return -50;
    // Null covers both a pair that tables cannot serve and one whose tables ran out of memory;
    // either way the formulas take over.
    const ChannelTables* tables = ConvertsByTables(in, out) ? tablesFor(in, out) : nullptr;
    if (!tables)
        return ConvertPixelsByFormulas(source, in, destination, out, count);
    auto* dst = static_cast<uint8_t*>(destination);
    std::vector<uint8_t> copy;
    bool backward = false;
    const size_t inBytes = in.PixelBytes(), outBytes = out.PixelBytes();
    const uint8_t* src =
        readableSource(static_cast<const uint8_t*>(source), dst, inBytes, outBytes, count, copy, backward);
    // Measured from the pointer readableSource returned, so a source that had to be copied counts
    // as apart and can use the block version.
    const auto s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
    const bool apart = d >= s + inBytes * count || s >= d + outBytes * count;
    if (in.sampleBytes == 1)
        lookUpSamples<uint8_t>(*tables, out.sampleBytes, in.channels, src, dst, count, backward, apart);
    else
        lookUpSamples<uint16_t>(*tables, out.sampleBytes, in.channels, src, dst, count, backward, apart);
    return 0;
}

int UCmmFormats::ConvertPixelsByFormulas(const void* source, const TCmmFormat& in, void* destination,
                                         const TCmmFormat& out, size_t count)
{
    // Checked here as well because callers may enter directly; nothing is written when the classes
    // do not connect.
    if (!CanConvert(in.cls, in.channels, out.cls, out.channels))
        return -50;
    const size_t inBytes = in.PixelBytes(), outBytes = out.PixelBytes();
    auto* dst = static_cast<uint8_t*>(destination);
    std::vector<uint8_t> copy;
    bool backward = false;
    const uint8_t* src =
        readableSource(static_cast<const uint8_t*>(source), dst, inBytes, outBytes, count, copy, backward);
    float a[16], b[16];
    for (size_t k = 0; k < count; ++k) {
        // Going backward with a count of 3 visits pixels 2, 1, 0, as readableSource asks when the
        // output would overrun unread source.
        const size_t i = backward ? count - 1 - k : k;
        // The whole pixel is in floats before Encode writes, so a pixel may overlap its own
        // output.
        Decode(in, src + i * inBytes, a);
        ConvertClass(in.cls, in.channels, out.cls, out.channels, a, b);
        Encode(out, b, dst + i * outBytes);
    }
    return 0;
}

} // namespace qelcmm
