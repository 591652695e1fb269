#pragma once

// The error-diffusion screen: each pixel's tone is rounded to the nearest
// level and the rounding error goes to the right-hand neighbour and to three
// pixels of the next line, with one of the 24 orderings of the weights 1, 3, 5
// and 7 (sixteenths) chosen per pixel from a fixed sequence, so the pattern
// shows no regular texture. The error row persists between lines: a
// channel's lines must come in order, from one thread at a time. The weight
// choices come from the screen's own generator with a fixed seed, so two
// screens built alike give the same output whatever else the process does.

#include "TDither.h"

namespace qelht {

class TDitherRandomFM : public TDither {
public:
    // The resolutions, band and band count are not used.
    TDitherRandomFM(int width, double xres, double yres, int levels, int band, int bandCount, bool polarity,
                    bool normalize, bool geometric);
    void Start() override;
    // x and y are not used. Returns the pixels printed above level 0.
    int Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step) override;
    using TDither::Dither;

    int capacity() const { return _capacity; }
    int32_t error(int column) const { return _errors[size_t(column)]; }
    int cursor() const { return _cursor; }
    static const int32_t kWeights[24][4];

private:
    std::vector<int32_t> _errors; // capacity + 1 entries
    int _capacity;
    int32_t _choices[256];
    int _cursor = 0;
};

} // namespace qelht
