#pragma once

#include <cstdint>

// Draws a natural cubic spline (second derivative zero at both ends) through
// control points and samples it at every integer input from the first point
// to the last. Tone curves and the smoothed 8-bit ink tables are drawn with
// it. The arithmetic is single precision throughout, as the tables that
// files and peers were made with expect; samples are truncated toward zero.
class UNaturalCubicSpline {
public:
    UNaturalCubicSpline() = delete;

    // Writes the samples of the spline through the n points (xs[i], ys[i]),
    // each clamped to [lo, hi], to out[0], out[1], ...: the value at xs[0],
    // then one value per input step of each interval. An interval whose input
    // does not rise writes nothing, so out must hold 1 + the sum of the
    // positive steps (xs[n-1] - xs[0] + 1 for rising inputs). n below 2
    // writes nothing.
    static void RasterNaturalCubic(const int* xs, const int* ys, int n, int lo, int hi, int* out);

    // The same samples, placed into a table of tableSize entries with sample 0
    // at table[start]; samples that fall outside the table are dropped, so
    // any points (outside the table, not rising) keep every write inside it.
    static void RasterNaturalCubic(const int* xs, const int* ys, int n, int lo, int hi, int* table,
                                   int tableSize, int start);
};

// Solves the n-by-n tridiagonal system with the sub-diagonal `sub`, the
// diagonal `diag` and the super-diagonal `sup` for the right-hand side `b`
// (Thomas algorithm, no pivoting). The arrays are indexed 1 to n (index 0 is
// not used); sub[1] and sup[n] are ignored. b receives the solution; sub and
// diag are overwritten. n below 1 does nothing.
void solveTridiag(float* sub, float* diag, float* sup, float* b, int n);
