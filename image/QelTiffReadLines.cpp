#include "QelTiffReadLines.h"

#include "QelTiff.h"
#include "qelCMM.h"

#include <algorithm>
#include <cstring>

namespace qeltiff {

namespace {

// Packed levels of `Bits` bits, most significant first, through a table of
// the 2^Bits output values.
template <int Bits> void packedGrey(uint8_t* out, const uint8_t* in, int n, const uint8_t* levels)
{
    constexpr int perByte = 8 / Bits;
    constexpr int mask = (1 << Bits) - 1;
    for (int x = 0; x < n; ++x) {
        const int shift = 8 - Bits * (x % perByte + 1);
        out[x] = levels[(in[x / perByte] >> shift) & mask];
    }
}

} // namespace

void onebit_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    static const uint8_t black[2] = {0, 255};
    static const uint8_t white[2] = {255, 0};
    packedGrey<1>(out, in, n, c.photometric == 1 ? black : white);
}

void twobit_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    static const uint8_t black[4] = {0, 85, 170, 255};
    static const uint8_t white[4] = {255, 170, 85, 0};
    packedGrey<2>(out, in, n, c.photometric == 1 ? black : white);
}

// Each 4-bit level v spreads to v x 17 (0, 17, ..., 255), reversed for
// MinIsWhite, as the 1- and 2-bit paths spread theirs.
void fourbit_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    uint8_t levels[16];
    for (int v = 0; v < 16; ++v)
        levels[v] = uint8_t(c.photometric == 1 ? v * 17 : 255 - v * 17);
    packedGrey<4>(out, in, n, levels);
}

void greyscale8_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    const size_t count = size_t(n) * size_t(c.samples);
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i] ^ c.mask8;
}

// The mask is 65535 for MinIsWhite, and has its top bit flipped for signed
// samples (offset by 32768, so -32768 is black and 32767 white).
void greyscale16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    const size_t count = size_t(n) * size_t(c.samples);
    for (size_t i = 0; i < count; ++i)
        Store16(out + 2 * i, uint16_t(Load16(in + 2 * i) ^ c.mask16));
}

// As the 16-bit paths, a word wider: for grey the mask is all ones for
// MinIsWhite, its top bit flipped for signed samples (RGB takes unsigned
// samples only, its mask none); the top half of each sample is the 16-bit
// sample the engine draws.
void integer32_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    const size_t count = size_t(n) * size_t(c.samples);
    for (size_t i = 0; i < count; ++i) {
        uint32_t v;
        std::memcpy(&v, in + 4 * i, 4);
        Store16(out + 2 * i, uint16_t((v ^ c.mask32) >> 16));
    }
}

void palette_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    const Palette& p = c.palette;
    const int bits = p.bits;
    const int perByte = 8 / bits;
    const int mask = (1 << bits) - 1;
    for (int x = 0; x < n; ++x) {
        const int index = bits == 8 ? in[x] : (in[x / perByte] >> (8 - bits * (x % perByte + 1))) & mask;
        if (p.grey) {
            out[x] = p.red[index];
        } else {
            out[3 * x] = p.red[index];
            out[3 * x + 1] = p.green[index];
            out[3 * x + 2] = p.blue[index];
        }
    }
}

namespace {

// The first `inverted` samples of each pixel complemented, the rest copied;
// samples of `bytes` bytes (the complement of a sample is that of each of
// its bytes). out may be in. The line is XORed with one pixel's mask
// repeated over a run of whole pixels, so the loop runs over plain bytes
// (a pixel of six samples, four of them inks, complemented sample by
// sample cost a fifth of a page of many such sources).
void invertLeading(uint8_t* out, const uint8_t* in, int n, const LineClient& c, int bytes)
{
    const size_t pixel = size_t(c.samples) * size_t(bytes);
    const size_t lead = size_t(std::clamp(c.inverted, 0, c.samples)) * size_t(bytes);
    const size_t count = size_t(std::max(n, 0)) * pixel;
    constexpr size_t kRun = 128;
    if (pixel == 0)
        return;
    if (pixel > kRun / 2) {
        for (size_t x = 0; x < count; x += pixel)
            for (size_t i = 0; i < pixel; ++i)
                out[x + i] = uint8_t(i < lead ? ~in[x + i] : in[x + i]);
        return;
    }
    uint8_t mask[kRun];
    const size_t run = kRun / pixel * pixel;
    for (size_t i = 0, k = 0; i < run; ++i, k = k + 1 == pixel ? 0 : k + 1)
        mask[i] = k < lead ? 0xff : 0;
    size_t at = 0;
    for (; at + run <= count; at += run)
        for (size_t i = 0; i < run; ++i)
            out[at + i] = uint8_t(in[at + i] ^ mask[i]);
    for (size_t i = 0; at + i < count; ++i)
        out[at + i] = uint8_t(in[at + i] ^ mask[i]);
}

} // namespace

void multiband8_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    invertLeading(out, in, n, c, 1);
}

void multiband16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    invertLeading(out, in, n, c, 2);
}

void cmyk8_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    multiband8_line(out, in, n, c);
}

void cmyk16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    multiband16_line(out, in, n, c);
}

void lowbit_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    const int bits = c.bits;
    const int top = (1 << bits) - 1;
    const size_t samples = size_t(c.samples);
    const size_t inverted = size_t(std::clamp(c.inverted, 0, c.samples));
    for (size_t x = 0; x < size_t(n); ++x)
        for (size_t k = 0; k < samples; ++k) {
            const size_t at = (x * samples + k) * size_t(bits);
            const int code = (in[at / 8] >> (8 - bits - int(at % 8))) & top;
            const int value = code * 255 / top;
            out[x * samples + k] = uint8_t(k < inverted ? 255 - value : value);
        }
}

namespace {

template <class Sample, class Divide>
void unpremultiply(uint8_t* in, int n, const LineClient& c, Divide divide)
{
    const size_t pixel = size_t(c.samples) * sizeof(Sample);
    const size_t alpha = size_t(c.alphaSample);
    for (size_t x = 0; x < size_t(n); ++x) {
        uint8_t* p = in + x * pixel;
        Sample a;
        std::memcpy(&a, p + alpha * sizeof(Sample), sizeof a);
        for (size_t k = 0; k < alpha; ++k) {
            Sample v;
            std::memcpy(&v, p + k * sizeof(Sample), sizeof v);
            v = divide(v, a);
            std::memcpy(p + k * sizeof(Sample), &v, sizeof v);
        }
    }
}

// v / a of an integer sample of full scale `top`, rounded, at most full.
template <class Sample, uint32_t top> Sample divideInteger(Sample v, Sample a)
{
    if (a == 0)
        return 0;
    const uint32_t q = (uint32_t(v) * top + a / 2) / a;
    return Sample(std::min(q, top));
}

// As divideInteger, for 32-bit samples: the product is taken in 64 bits.
uint32_t divide32(uint32_t v, uint32_t a)
{
    if (a == 0)
        return 0;
    const uint64_t q = (uint64_t(v) * 0xFFFFFFFFu + a / 2) / a;
    return uint32_t(std::min<uint64_t>(q, 0xFFFFFFFFu));
}

} // namespace

void unpremultiply8_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    unpremultiply<uint8_t>(in, n, c, divideInteger<uint8_t, 255>);
    c.base(out, in, n, c);
}

void unpremultiply16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    unpremultiply<uint16_t>(in, n, c, divideInteger<uint16_t, 65535>);
    c.base(out, in, n, c);
}

void unpremultiply32_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    unpremultiply<uint32_t>(in, n, c, divide32);
    c.base(out, in, n, c);
}

void unpremultiplyfloat_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    unpremultiply<float>(in, n, c, [](float v, float a) { return a > 0 ? v / a : 0.0f; });
    c.base(out, in, n, c);
}

void interleave_planes(uint8_t* out, const uint8_t* const* planes, int n, int samples, int bits)
{
    const size_t count = size_t(samples);
    if (bits % 8 == 0) {
        const size_t bytes = size_t(bits / 8);
        for (size_t x = 0; x < size_t(n); ++x)
            for (size_t k = 0; k < count; ++k)
                std::memcpy(out + (x * count + k) * bytes, planes[k] + x * bytes, bytes);
        return;
    }
    const int top = (1 << bits) - 1;
    std::memset(out, 0, (size_t(n) * count * size_t(bits) + 7) / 8);
    for (size_t x = 0; x < size_t(n); ++x)
        for (size_t k = 0; k < count; ++k) {
            const size_t from = x * size_t(bits);
            const int code = (planes[k][from / 8] >> (8 - bits - int(from % 8))) & top;
            const size_t to = (x * count + k) * size_t(bits);
            out[to / 8] = uint8_t(out[to / 8] | (code << (8 - bits - int(to % 8))));
        }
}

void labpack_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    const int s = c.samples;
    for (int x = 0; x < n; ++x) {
        uint8_t* p = in + size_t(x) * s;
        uint8_t* q = out + size_t(x) * (s + 1);
        p[1] = uint8_t(p[1] - 128);
        p[2] = uint8_t(p[2] - 128);
        qelCMM_ConvertLab2Lab(p, qelCMM_LabPS, q, qelCMM_LabQ, 1);
        std::memcpy(q + 4, p + 3, size_t(s - 3));
    }
}

void labs_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    const size_t bytes = size_t(n) * size_t(c.samples) * 2;
    if (out != in)
        std::memcpy(out, in, bytes);
    for (int x = 0; x < n; ++x) {
        uint8_t* q = out + size_t(x) * c.samples * 2;
        Store16(q, uint16_t(Load16(q) >> 1));
    }
}

void memcpy_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    if (out != in)
        std::memcpy(out, in, size_t(n) * size_t(c.bands) * size_t(c.sampleBytes));
}

} // namespace qeltiff
