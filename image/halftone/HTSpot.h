#pragma once

// Spot functions of the clustered-dot screen: f(x, y, p) of a position in a
// lattice cell (each coordinate from -1 to 1) and the parameter p (gap over
// period). Lower values print first; the value times 65535 is compared with
// the tone, so values above 1 never print. Codes 0 to 18; any other code is
// the Euclidean dot (3).

namespace qelht {

enum : int {
    kSpotRound = 0,
    kSpotLine = 1,
    kSpotDiamond = 2,
    kSpotEuclidean = 3,
    kSpotCross = 4,
    kSpotLineX = 5,
    kSpotLineY = 6,
    kSpotDouble = 7,
    kSpotCosineDot = 8,
    kSpotDoubleDot = 9,
    kSpotInvertedDouble = 10,
    kSpotInvertedDoubleDot = 11,
    kSpotInvertedSimpleDot = 12,
    kSpotRhomboid = 13,
    kSpotSquare = 14,
    kSpotPsDiamond = 15,
    kSpotHexagon = 16,
    kSpotHexagonRound = 17,
    kSpotRoundedSquare = 18,
};

// The code a screen keeps: unlisted codes become 3.
int SpotCode(int shape);
// hasGap: the screen's gap is above 0 (selects the gap variants of "round"
// and the round hexagon).
double SpotValue(int shape, double x, double y, double p, bool hasGap);
// Whether the shape's lattice is hexagonal (horizontal period 12/7 of the
// vertical one, angle modulo 60 degrees).
inline bool IsHexagonShape(int shape) { return shape == kSpotHexagon || shape == kSpotHexagonRound; }

} // namespace qelht
