#include "UNaturalCubicSpline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// trunc then clamp, without converting a value the integer cannot hold: a
// spline through points of equal input divides by zero, and its NaN and
// infinite samples must still land inside the bounds.
int clampedSample(float v, int lo, int hi)
{
    if (std::isnan(v))
        return lo;
    const double d = std::trunc(static_cast<double>(v));
    if (d <= lo)
        return lo;
    if (d >= hi)
        return hi;
    return static_cast<int>(d);
}

// Sample positions are counted in 64 bits: a long list of wide steps can
// pass the range of int before the first sample reaches the table.
void raster(const int* xs, const int* ys, int n, int lo, int hi, int* table, int64_t tableSize, int64_t start)
{
    if (n <= 1)
        return;
    std::vector<float> X(n), Y(n);
    for (int i = 0; i < n; ++i) {
        X[i] = static_cast<float>(xs[i]);
        Y[i] = static_cast<float>(ys[i]);
    }
    std::vector<float> h(n, 0.0f);
    for (int k = 1; k < n; ++k)
        h[k] = X[k] - X[k - 1];

    std::vector<float> M(n, 0.0f);
    if (n > 2) {
        const int rows = n - 2;
        std::vector<float> sub(rows + 1), diag(rows + 1), sup(rows + 1), b(rows + 1);
        for (int j = 1; j <= rows; ++j) {
            sub[j] = h[j] / 6.0f;
            diag[j] = (h[j] + h[j + 1]) / 3.0f;
            sup[j] = h[j + 1] / 6.0f;
            b[j] = (Y[j + 1] - Y[j]) / h[j + 1] - (Y[j] - Y[j - 1]) / h[j];
        }
        solveTridiag(sub.data(), diag.data(), sup.data(), b.data(), rows);
        for (int j = 1; j <= rows; ++j)
            M[j] = b[j];
    }

    if (start >= 0 && start < tableSize)
        table[start] = clampedSample(Y[0], lo, hi);

    int64_t p = 1;
    for (int k = 1; k < n; ++k) {
        const int64_t first = start + p; // table index of the interval's first sample
        if (first >= tableSize)
            return; // positions only grow: nothing further can land in the table
        const float hk = h[k];
        const float sf = std::trunc(hk);
        if (!(sf > 0.0f))
            continue;
        const int64_t s = static_cast<int64_t>(sf);
        // Only the steps whose sample lands inside the table are evaluated.
        const int64_t lFirst = std::max<int64_t>(1, 1 - first);
        const int64_t lLast = std::min<int64_t>(s, tableSize - first);
        const float m0 = -M[k - 1] / 6.0f;
        const float m1 = -M[k] / 6.0f;
        for (int64_t l = lFirst; l <= lLast; ++l) {
            const float t = static_cast<float>(l) * hk / sf;
            const float v = ((hk - t) * (t * ((hk + (hk - t)) * m0) + Y[k - 1]) +
                             t * ((hk - t) * ((hk + t) * m1) + Y[k])) /
                            hk;
            table[first + l - 1] = clampedSample(v, lo, hi);
        }
        p += s;
    }
}

} // namespace

void solveTridiag(float* sub, float* diag, float* sup, float* b, int n)
{
    if (n < 1)
        return;
    for (int i = 2; i <= n; ++i) {
        sub[i] = sub[i] / diag[i - 1];
        diag[i] = diag[i] - sub[i] * sup[i - 1];
        b[i] = b[i] - sub[i] * b[i - 1];
    }
    b[n] = b[n] / diag[n];
    for (int i = n - 1; i >= 1; --i)
        b[i] = (b[i] - sup[i] * b[i + 1]) / diag[i];
}

void UNaturalCubicSpline::RasterNaturalCubic(const int* xs, const int* ys, int n, int lo, int hi, int* out)
{
    raster(xs, ys, n, lo, hi, out, std::numeric_limits<int64_t>::max() / 2, 0);
}

void UNaturalCubicSpline::RasterNaturalCubic(const int* xs, const int* ys, int n, int lo, int hi, int* table,
                                             int tableSize, int start)
{
    raster(xs, ys, n, lo, hi, table, tableSize, start);
}
