#pragma once

// AnswerScatter: gives every pixel of a run the answer of its palette entry,
// band by band into planes. An answer is `bands` samples of `sample` bytes
// (1 or 2) side by side; pixel i takes the answer of entry index[i], and its
// sample of band b goes to byte i x sample of plane b (planes `planeStride`
// bytes apart).
//
// Rules: every index is below the entry count; the planes and the answers
// do not overlap. Scatter chooses its kernel once for the call: the plain
// loop (ScatterPlain, the reference) or, for byte samples on x86-64, a wide
// one (SSE2, which every x86-64 processor has) that takes 16 pixels at a
// time and turns their answers into band rows, 16 bands a pass. Nothing is
// allocated per pixel.

#include <cstddef>
#include <cstdint>
#include <vector>

class AnswerScatter {
public:
    // The answers of `entries` entries, read once for the calls that follow.
    AnswerScatter(const uint8_t* answers, size_t entries, int bands, int sample);

    void Scatter(const uint32_t* index, size_t count, uint8_t* planes, size_t planeStride) const;
    void ScatterPlain(const uint32_t* index, size_t count, uint8_t* planes, size_t planeStride) const;

private:
    const uint8_t* _answers;
    int _bands, _sample;
    // For the wide kernel: each entry's answer in 16-byte rows, one row a
    // pass of 16 bands (the bands after the last padded with 0).
    std::vector<uint8_t> _rows;
    size_t _passes = 0;
};
