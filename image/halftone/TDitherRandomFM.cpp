/*
 * Rounds tones to levels one line at a time and spreads each rounding error over neighbouring
 * pixels. The constructor fills a table of 256 weight orderings, which Dither steps through with
 * _cursor. _errors and _cursor outlive the call, so a line's output depends on the lines dithered
 * before it.
 */
#include "TDitherRandomFM.h"

#include <algorithm>

namespace qelht {

const int32_t TDitherRandomFM::kWeights[24][4] = {
    {1, 3, 5, 7}, {1, 3, 7, 5}, {1, 5, 3, 7}, {1, 5, 7, 3}, {1, 7, 3, 5}, {1, 7, 5, 3},
    {3, 1, 5, 7}, {3, 1, 7, 5}, {3, 5, 1, 7}, {3, 5, 7, 1}, {3, 7, 1, 5}, {3, 7, 5, 1},
    {5, 1, 3, 7}, {5, 1, 7, 3}, {5, 3, 1, 7}, {5, 3, 7, 1}, {5, 7, 1, 3}, {5, 7, 3, 1},
    {7, 1, 3, 5}, {7, 1, 5, 3}, {7, 3, 1, 5}, {7, 3, 5, 1}, {7, 5, 1, 3}, {7, 5, 3, 1}};

TDitherRandomFM::TDitherRandomFM(int width, double, double, int levels, int, int, bool polarity, bool normalize,
                                 bool geometric)
    : TDither(width, width, levels, polarity, normalize, geometric, nullptr),
      _errors(size_t(width) + 1, 0), _capacity(width)
{
    // A 32-bit xorshift with a fixed seed: any uniform choice of 0 to 23
    // serves, and a fixed one keeps results reproducible.
    uint32_t state = 0x2545F491u;
    // The seed must not be zero, since xorshift would then yield zeros for good; the remainder by
    // 24 keeps each choice a valid row of kWeights.
    for (int32_t& c : _choices) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = int32_t(state % 24u);
    }
}

void TDitherRandomFM::Start()
{
    TDither::Start();
    _freeLevelTables();
}

int TDitherRandomFM::Dither(int, int, const unsigned short* values, unsigned char* out, int len, int step)
{
    if (len < 1)
        len = _width;
    if (step < 1)
        step = 1;
    // Growing keeps the errors already stored, and the one extra entry gives the last pixel's
    // write to e[i + 1] a place.
    if (len > _capacity) {
        _errors.resize(size_t(len) + 1, 0);
        _capacity = len;
    }
    int32_t* e = _errors.data();
    int32_t carry = 0;
    int count = 0;
    for (int i = 0; i < len; ++i) {
        const int32_t below = e[i];
        e[i] = 0;
        int32_t t = _tone[values[size_t(i) * size_t(step)]];
        unsigned char* o = out + size_t(i) * size_t(step);
        if (t == 65535) {
            *o = static_cast<unsigned char>(_maxLevel);
            ++count;
            continue;
        }
        // Nothing is written at tone 0, so out keeps what the caller put there.
        if (t == 0)
            continue;
        // Errors are stored multiplied by their weight and divided only here: an error of 1600
        // with weight 3 is held as 4800 and shifts the tone by 300.
        t = std::clamp(t + (below + carry) / 16, 0, 65535);
        const int32_t k = _baseLevel[size_t(t)];
        const int32_t level = _levelFrac[size_t(t)] >= 32767 ? k + 1 : k;
        *o = static_cast<unsigned char>(level);
        if (level > 0)
            ++count;
        // The top level counts as full tone: with two levels, tone 40000 printed as level 1 leaves
        // an error of -25535.
        const int32_t start = level == _levels - 1 ? 65535 : _levelStart[level];
        const int32_t err = t - start;
        const int32_t* w = kWeights[_choices[_cursor]];
        _cursor = (_cursor + 1) & 255;
        if (i > 0)
            e[i - 1] += err * w[1];
        e[i] += err * w[3];
        e[i + 1] += err * w[2];
        carry = err * w[0];
    }
    // Adding the printed count shifts the sequence from line to line; otherwise a line with 256
    // diffused pixels would leave the cursor where it began.
    _cursor = (_cursor + count) & 255;
    return count;
}

} // namespace qelht
