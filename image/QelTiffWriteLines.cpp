#include "QelTiffWriteLines.h"

#include "QelTiff.h"
#include "qelCMM.h"

#include <algorithm>
#include <cstring>

namespace qeltiff {

namespace {

// The colour framework's codes of packed Lab and of the host's 8-bit Lab.
constexpr int kLabQCode = 28;
constexpr int kLabPSCode = 26;

} // namespace

void LabQ2LabC(uint8_t* out, const uint8_t* in, int n, const WriteLineClient& c)
{
    const int extra = c.bands - 4;
    for (int x = 0; x < n; ++x) {
        const uint8_t* p = in + size_t(x) * c.bands;
        uint8_t* q = out + size_t(x) * (c.bands - 1);
        // Each colour rounded to its nearest 8-bit levels, as the host's
        // 8-bit Lab holds it (the packed bytes' high bits alone would cut a
        // and b down), then a and b signed as TIFF stores them.
        qelCMM_ConvertLab2Lab(p, kLabQCode, q, kLabPSCode, 1);
        q[1] = uint8_t(q[1] - 128);
        q[2] = uint8_t(q[2] - 128);
        if (extra > 0)
            std::memcpy(q + 3, p + 4, size_t(extra));
    }
}

void LabS2Lab16(uint8_t* out, const uint8_t* in, int n, const WriteLineClient& c)
{
    std::memcpy(out, in, size_t(n) * c.bands * 2);
    for (int x = 0; x < n; ++x) {
        uint8_t* q = out + size_t(x) * c.bands * 2;
        const int16_t l = int16_t(Load16(q));
        // L below 0 cannot be stored; it becomes 0.
        const double scaled = std::clamp(double(l) / 32767.0 * 65535.0, 0.0, 65535.0);
        Store16(q, uint16_t(scaled));
    }
}

void LabPS2Lab(uint8_t* out, const uint8_t* in, int n, const WriteLineClient& c)
{
    std::memcpy(out, in, size_t(n) * c.bands);
    for (int x = 0; x < n; ++x) {
        uint8_t* q = out + size_t(x) * c.bands;
        q[1] = uint8_t(q[1] - 128);
        q[2] = uint8_t(q[2] - 128);
    }
}

void invert8_line(uint8_t* out, const uint8_t* in, int n, const WriteLineClient& c)
{
    for (int x = 0; x < n; ++x)
        for (int b = 0; b < c.bands; ++b) {
            const size_t i = size_t(x) * c.bands + b;
            out[i] = b < c.inverted ? uint8_t(~in[i]) : in[i];
        }
}

void invert16_line(uint8_t* out, const uint8_t* in, int n, const WriteLineClient& c)
{
    for (int x = 0; x < n; ++x)
        for (int b = 0; b < c.bands; ++b) {
            const size_t i = (size_t(x) * c.bands + b) * 2;
            const uint16_t v = Load16(in + i);
            Store16(out + i, b < c.inverted ? uint16_t(~v) : v);
        }
}

void copy_line(uint8_t* out, const uint8_t* in, int n, const WriteLineClient& c)
{
    std::memcpy(out, in, size_t(n) * c.bands * c.sampleBytes);
}

void eightbit2lowbit(uint8_t* out, const uint8_t* in, int n, const WriteLineClient& c)
{
    libHT_EncodeLine(c.packer, in, out, n * c.bands);
}

void sixteenbit2onebit(uint8_t* out, const uint8_t* in, int n, const WriteLineClient& c)
{
    const int samples = n * c.bands;
    for (int x = 0; x < samples; ++x)
        c.levels[x] = uint8_t((uint32_t(Load16(in + 2 * size_t(x))) * 65281u + 8388608u) >> 24);
    libHT_EncodeLine(c.packer, c.levels, out, samples);
}

} // namespace qeltiff
