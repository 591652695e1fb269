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

// The mask is 0 or 65535, the same in both bytes: each byte takes it.
void greyscale16_line(uint8_t* out, uint8_t* in, int n, const LineClient& c)
{
    const size_t count = size_t(n) * size_t(c.samples) * 2;
    const uint8_t mask = uint8_t(c.mask16);
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i] ^ mask;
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
// its bytes). out may be in.
void invertLeading(uint8_t* out, const uint8_t* in, int n, const LineClient& c, int bytes)
{
    const size_t pixel = size_t(c.samples) * size_t(bytes);
    const size_t lead = size_t(std::min(c.inverted, c.samples)) * size_t(bytes);
    if (lead == pixel) {
        const size_t count = size_t(n) * pixel;
        for (size_t i = 0; i < count; ++i)
            out[i] = uint8_t(~in[i]);
        return;
    }
    for (size_t x = 0; x < size_t(n); ++x) {
        const uint8_t* p = in + x * pixel;
        uint8_t* q = out + x * pixel;
        for (size_t i = 0; i < lead; ++i)
            q[i] = uint8_t(~p[i]);
        for (size_t i = lead; i < pixel; ++i)
            q[i] = p[i];
    }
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
