/*
 * Spreads a table of answers, one sample per band in each entry, into separate planes: pixel i of
 * plane b receives sample b of entry index[i]. On x86-64 with one-byte samples the constructor
 * copies the table into padded rows, and Scatter turns 16 pixels by 16 bands at a time. Other
 * cases and leftover pixels read the caller's table directly, so it must outlive the object.
 */
#include "AnswerScatter.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kPass = 16; // bands a pass of the wide kernel, pixels a step

#if defined(__x86_64__)
// 16 rows of 16 bytes into their 16 columns: out[c] holds byte c of every
// row, row 0 first.
inline void transpose16(const __m128i in[16], __m128i out[16])
{
    __m128i pairs[16], quads[16];
    // Rows 2i and 2i + 1 interleaved: columns 0-7 in pairs[i], 8-15 in pairs[8 + i].
    for (int i = 0; i < 8; ++i) {
        pairs[i] = _mm_unpacklo_epi8(in[2 * i], in[2 * i + 1]);
        pairs[8 + i] = _mm_unpackhi_epi8(in[2 * i], in[2 * i + 1]);
    }
    // Rows 4i to 4i + 3 of columns 4q to 4q + 3 in quads[4q + i].
    for (int h = 0; h < 2; ++h)
        for (int i = 0; i < 4; ++i) {
            quads[h * 8 + i] = _mm_unpacklo_epi16(pairs[h * 8 + 2 * i], pairs[h * 8 + 2 * i + 1]);
            quads[h * 8 + 4 + i] = _mm_unpackhi_epi16(pairs[h * 8 + 2 * i], pairs[h * 8 + 2 * i + 1]);
        }
    for (int q = 0; q < 4; ++q) {
        // Columns 4q, 4q + 1 (low) and 4q + 2, 4q + 3 (high), rows 0-7 and 8-15.
        const __m128i low0 = _mm_unpacklo_epi32(quads[4 * q], quads[4 * q + 1]);
        const __m128i high0 = _mm_unpackhi_epi32(quads[4 * q], quads[4 * q + 1]);
        const __m128i low8 = _mm_unpacklo_epi32(quads[4 * q + 2], quads[4 * q + 3]);
        const __m128i high8 = _mm_unpackhi_epi32(quads[4 * q + 2], quads[4 * q + 3]);
        out[4 * q] = _mm_unpacklo_epi64(low0, low8);
        out[4 * q + 1] = _mm_unpackhi_epi64(low0, low8);
        out[4 * q + 2] = _mm_unpacklo_epi64(high0, high8);
        out[4 * q + 3] = _mm_unpackhi_epi64(high0, high8);
    }
}
#endif

} // namespace

AnswerScatter::AnswerScatter(const uint8_t* answers, size_t entries, int bands, int sample)
    : _answers(answers), _bands(bands), _sample(sample)
{
#if defined(__x86_64__)
    // Bailing out here builds no rows; Scatter takes a pass count of 0 as the sign to use the
    // plain loop.
    if (sample != 1 || bands <= 0)
        return;
    // Rounds up: 20 bands make 2 passes, so each entry takes 32 bytes, the last 12 of them zero.
    // The padding keeps every 16-byte load inside the rows.
    _passes = (size_t(bands) + kPass - 1) / kPass;
    _rows.assign(entries * _passes * kPass, 0);
    for (size_t e = 0; e < entries; ++e)
        for (size_t p = 0; p < _passes; ++p) {
            const size_t first = p * kPass, n = std::min(kPass, size_t(bands) - first);
            std::memcpy(&_rows[(e * _passes + p) * kPass], answers + e * size_t(bands) + first, n);
        }
#endif
}

// Each index must be below the number of entries, as nothing here checks it.
void AnswerScatter::ScatterPlain(const uint32_t* index, size_t count, uint8_t* planes, size_t planeStride) const
{
    const size_t sample = size_t(_sample), bytes = size_t(_bands) * sample;
    for (int b = 0; b < _bands; ++b) {
        uint8_t* plane = planes + size_t(b) * planeStride;
        const uint8_t* answer = _answers + size_t(b) * sample;
        // Larger samples go through memcpy, which asks no alignment of table or planes.
        if (sample == 1)
            for (size_t i = 0; i < count; ++i)
                plane[i] = answer[size_t(index[i]) * bytes];
        else
            for (size_t i = 0; i < count; ++i)
                std::memcpy(plane + i * sample, answer + size_t(index[i]) * bytes, sample);
    }
}

void AnswerScatter::Scatter(const uint32_t* index, size_t count, uint8_t* planes, size_t planeStride) const
{
#if defined(__x86_64__)
    if (_passes == 0) {
        ScatterPlain(index, count, planes, planeStride);
        return;
    }
    // Of 37 pixels, 32 go in whole steps and the last 5 to the plain loop.
    const size_t whole = count - count % kPass;
    for (size_t i = 0; i < whole; i += kPass)
        for (size_t p = 0; p < _passes; ++p) {
            __m128i in[kPass], out[kPass];
            for (size_t r = 0; r < kPass; ++r)
                in[r] = _mm_loadu_si128(
                    reinterpret_cast<const __m128i*>(&_rows[(size_t(index[i + r]) * _passes + p) * kPass]));
            transpose16(in, out);
            // With 20 bands the second pass stores only 4 of its 16 columns; storing the padding
            // would write past the last plane.
            const size_t first = p * kPass, n = std::min(kPass, size_t(_bands) - first);
            for (size_t b = 0; b < n; ++b)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(planes + (first + b) * planeStride + i), out[b]);
        }
    // The pixels after the last whole step, one at a time.
    ScatterPlain(index + whole, count - whole, planes + whole, planeStride);
#else
    ScatterPlain(index, count, planes, planeStride);
#endif
}
