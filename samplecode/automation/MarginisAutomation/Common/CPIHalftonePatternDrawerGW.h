#pragma once

// CPIHalftonePatternDrawerGW: paints the shape of one trapping element into
// its offscreen, in greys from 0 (the element's full strength) to 255
// (white, outside the shape). The drawing data is a pair of 64-bit
// integers: the shape (1 round, 2 square; any other draws nothing and
// leaves the window white) and the hardness on the scale 0 to 255.
//
// A hard shape (255) is black on white. A softer one is drawn as rings
// inset one by one from the window's edge, from light to black, over the
// soft band W - round(W x h / 255): n = S / 2 + 1 rings inset by k pixels
// for a band S below 511, or 256 rings inset by round(k x S / 510) from 511
// on; ring k has the darkness round((k + 1) x 255 / n).

#include "CPIDrawerGW.h"

class CPIHalftonePatternDrawerGW : public CPIDrawerGW {
public:
    enum TShape : int64_t { kRound = 1, kSquare = 2 };
    struct TDrawData {
        int64_t shape;
        int64_t hardness;
    };

    int16_t UpdateDraw(const VRect* rect, NDrawer* drawer, void* data) override;

    // The rings of a soft band: their count and the inset of ring k.
    static int RingCount(int64_t band);
    static int64_t RingInset(int64_t band, int k);
    static int RingDarkness(int rings, int k);
};
