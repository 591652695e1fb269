/*
 * Screens lines by comparing tones with a repeating threshold matrix, in variants that differ in
 * how they share the pixels among several output levels. Start prepares the per-tone tables and,
 * in TDitherMatrix3 and TDitherMatrix4, a set of matrices; Dither then fetches the matrix row for
 * y and hands the pixels to screenLine, except in TDitherMatrix3, which has its own loop. A tone
 * of 0 leaves its pixel untouched. Screens whose Dither reads _levelTables override End so that
 * the tables survive it, while the others free them in Start.
 */
#include "TDitherMatrix.h"

#include <algorithm>
#include <cmath>

namespace qelht {

namespace {

// The line loop shared by the matrix screens: the pixel count, the tone, the
// wrapped matrix column advancing with x, and the output byte. decide(t, column)
// answers the level to write, or -1 to leave the pixel as it is (not counted).
template <typename Decide>
int screenLine(const TDither& s, int x, const unsigned short* values, unsigned char* out, int len, int step,
               int columns, int colOffset, Decide decide)
{
    if (len <= 0)
        len = s.width();
    if (step < 1)
        step = 1;
    // The sum is formed in 64 bits so that x plus the offset cannot overflow before the wrap.
    int column = HTPlacement::wrap(int64_t(x) + colOffset, columns);
    int count = 0;
    // The column advances in the loop header so that the continue statements below keep it in step
    // with x.
    for (int i = 0; i < len; ++i, ++column) {
        if (column == columns)
            column = 0;
        const int32_t t = s.tone(values[size_t(i) * size_t(step)]);
        if (t == 0)
            continue;
        const int level = decide(t, column);
        if (level < 0)
            continue;
        out[size_t(i) * size_t(step)] = static_cast<unsigned char>(level);
        ++count;
    }
    return count;
}

} // namespace

// --- TDitherMatrix -----------------------------------------------------------

TDitherMatrix::TDitherMatrix(const TMatrixArgs& a, const double* levelValues, bool bandRows)
    : TDither(a.width, a.width, a.levels, a.polarity, a.normalize, a.geometric, levelValues),
      _matrix(a.xres, a.yres, a.shuffle),
      _placement(HTPlacement::Make(_matrix, a.band, a.bandCount, a.offsetX, a.offsetY, a.shuffle, bandRows)),
      _shuffle(a.shuffle)
{
}

TDitherMatrix::TDitherMatrix(int width, double xres, double yres, int levels, int band, int bandCount,
                             bool polarity, bool normalize, bool geometric, int shuffle, int offsetX, int offsetY)
    : TDitherMatrix(TMatrixArgs{width, xres, yres, levels, band, bandCount, polarity, normalize, geometric,
                                shuffle, offsetX, offsetY},
                    nullptr, true)
{
}

void TDitherMatrix::Start()
{
    TDither::Start();
    // Dither here needs only _baseLevel and _levelFrac, so the large per-level tables can go.
    _freeLevelTables();
}

// Mixes the two levels around the tone. With 3 even levels, tone 40000 has base 1 and fraction
// 14465: thresholds up to 14465 print 2 and the rest print 1. Level 0 is written and counted too.
int TDitherMatrix::Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step)
{
    const int32_t* row = _matrix.row(_placement.rowIndex(_matrix, y));
    const int32_t* base = _baseLevel.data();
    const int32_t* frac = _levelFrac.data();
    return screenLine(*this, x, values, out, len, step, _matrix.columns(), _placement.colOffset,
                      [&](int32_t t, int c) { return base[t] + (frac[t] >= row[c] ? 1 : 0); });
}

// --- TDitherMatrix2 ----------------------------------------------------------

TDitherMatrix2::TDitherMatrix2(int width, double xres, double yres, int levels, int band, int bandCount,
                               bool polarity, bool normalize, bool geometric, int shuffle, int offsetX,
                               int offsetY)
    : TDitherMatrix(width, xres, yres, levels, band, bandCount, polarity, normalize, geometric, shuffle, offsetX,
                    offsetY)
{
}

// The tone itself must reach the threshold before a level is chosen. With 3 even levels, tone
// 40000 prints 2 up to threshold 14465, 1 from there to 40000, and leaves higher positions
// unwritten.
int TDitherMatrix2::Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step)
{
    const int32_t* row = _matrix.row(_placement.rowIndex(_matrix, y));
    const int32_t* base = _baseLevel.data();
    const int32_t* frac = _levelFrac.data();
    return screenLine(*this, x, values, out, len, step, _matrix.columns(), _placement.colOffset,
                      [&](int32_t t, int c) {
                          const int32_t m = row[c];
                          if (t < m)
                              return -1;
                          return base[t] + (frac[t] >= m ? 1 : 0);
                      });
}

// --- TDitherMatrix3 ----------------------------------------------------------

TDitherMatrix3::TDitherMatrix3(int width, double xres, double yres, int levels, int band, int bandCount,
                               bool polarity, bool normalize, bool geometric, int shuffle, int offsetX,
                               int offsetY)
    : TDither(width, width, levels, polarity, normalize, geometric, nullptr),
      _args{width, xres, yres, levels, band, bandCount, polarity, normalize, geometric, shuffle, offsetX, offsetY}
{
}

// Gives each level above 0 the positions of its own threshold band, plus one extra matrix through
// which the top level spreads over the other bands. _baseLevel and _levelFrac outlive the freed
// tables for that last test in Dither.
void TDitherMatrix3::Start()
{
    TDither::Start();
    _freeLevelTables();
    const int L = _levels;
    _matrices.assign(size_t(L), HTMatrix());
    for (int i = 0; i < L; ++i) {
        HTMatrix m(_args.xres, _args.yres, _args.shuffle);
        if (i < L - 1) {
            const int32_t lo = int32_t(int64_t(i) * 65535 / (L - 1));
            const int32_t hi = int32_t(int64_t(i + 1) * 65535 / (L - 1));
            // 65536 is above the highest tone, so a position outside the band cannot print this
            // level. With 3 levels the bands are 0 to 32767 and 32767 to 65535.
            for (int32_t& u : m.cells())
                if (u < lo || u > hi)
                    u = 65536;
        } else {
            // The last matrix bends thresholds upwards, for example 32767 to 49151, so the top
            // level spreads slowly at first and fastest near a full fraction.
            for (int32_t& u : m.cells()) {
                const double f = 1.0 - double(u) / 65535.0;
                u = int32_t(RoundHalfAway((1.0 - f * f) * 65535.0));
            }
        }
        _matrices[size_t(i)] = std::move(m);
    }
    // The matrices are built from the same arguments, so the placement made from the first serves
    // them all.
    _placement = HTPlacement::Make(_matrices[0], _args.band, _args.bandCount, _args.offsetX, _args.offsetY,
                                   _args.shuffle, false);
}

int TDitherMatrix3::Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step)
{
    const int L = _levels;
    const HTMatrix& first = _matrices[0];
    const int r = _placement.rowIndex(first, y);
    const int32_t* rows[kMaxLevels];
    for (int i = 0; i < L; ++i)
        rows[i] = _matrices[size_t(i)].row(r);
    if (len <= 0)
        len = _width;
    if (step < 1)
        step = 1;
    const int columns = first.columns();
    int column = _placement.columnIndex(first, x);
    int count = 0;
    for (int p = 0; p < len; ++p, ++column) {
        if (column == columns)
            column = 0;
        const int32_t t = _tone[values[size_t(p) * size_t(step)]];
        if (t == 0)
            continue;
        ++count;
        unsigned char* o = out + size_t(p) * size_t(step);
        // Going down from the top gives a position on the bound of two bands the higher level.
        // With 3 levels, tone 40000 gets 2 for thresholds 32767 to 40000 and 1 below.
        for (int i = L - 2; i >= 0; --i)
            if (t >= rows[i][column]) {
                *o = static_cast<unsigned char>(i + 1);
                break;
            }
        // This has to run last because it overwrites the band result with the top level.
        if (_baseLevel[size_t(t)] == L - 2 && _levelFrac[size_t(t)] >= rows[L - 1][column])
            *o = static_cast<unsigned char>(L - 1);
    }
    return count;
}

// --- TDitherMatrix4 ----------------------------------------------------------

TDitherMatrix4::TDitherMatrix4(int width, double xres, double yres, int levels, int band, int bandCount,
                               bool polarity, bool normalize, int shuffle, int offsetX, int offsetY,
                               const double* levelStarts, const double* levelTops, const double* dropSizes,
                               double holes)
    : TDither(width, width, levels, polarity, normalize, false, dropSizes),
      _args{width, xres, yres, levels, band, bandCount, polarity, normalize, false, shuffle, offsetX, offsetY},
      _holesFraction(holes)
{
    // A null array keeps the even starts or full tops of the base constructor, which has also
    // refused more than 256 levels, so the index stays inside the arrays.
    for (int i = 0; i < levels; ++i) {
        if (levelStarts)
            _levelPos[i] = levelStarts[i];
        if (levelTops)
            _levelTopPos[i] = levelTops[i];
    }
}

void TDitherMatrix4::Start()
{
    TDither::Start();
    const int L = _levels;
    _matrices.assign(size_t(L - 1), HTMatrix());
    int64_t s = 0;
    for (int i = 0; i < L - 1; ++i) {
        HTMatrix m(_args.xres, _args.yres, _args.shuffle);
        int32_t v = 0;
        for (int32_t u : m.cells())
            v = std::max(v, u);
        // Later matrices are rotated by the tops of the levels before them, so a level begins at
        // positions those left free. With thresholds up to 65535 and a level 1 top of 0.5, s is
        // 32767: threshold 32768 becomes 0 and threshold 0 becomes 32768.
        if (i >= 1) {
            s += _levelTop[i];
            for (int32_t& u : m.cells())
                u = int32_t((u + s + 1) % (int64_t(v) + 1));
        }
        _matrices[size_t(i)] = std::move(m);
    }
    _placement = HTPlacement::Make(_matrices[0], _args.band, _args.bandCount, _args.offsetX, _args.offsetY,
                                   _args.shuffle, false);
    _holes.assign(kTones, 65535);
    if (_holesFraction > 0) {
        const double h = _holesFraction;
        const double s0 = _levelStart[L - 2];
        // The limit stays lowest up to the start of the last interval, then climbs to 65535 with
        // the square of the progress, which closes the holes at full tone. With a fraction of 0.1
        // it is 58981 at first and 60620 halfway.
        for (int t = 0; t < kTones; ++t) {
            const double d = std::max(0.0, (t - s0) / (65535.0 - s0));
            _holes[size_t(t)] = int32_t(65535 - RoundHalfAway((h - d * d * h) * 65535.0));
        }
    }
}

int TDitherMatrix4::End()
{
    return 0; // the work tables are read by Dither until destruction
}

// Compares each level's work table with that level's own rotated row, from the highest level down,
// so a position claimed twice prints the higher level. The hole test comes first and uses the
// unrotated matrix, so a hole stays empty whatever the levels say.
int TDitherMatrix4::Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step)
{
    const int L = _levels;
    const HTMatrix& first = _matrices[0];
    const int r = _placement.rowIndex(first, y);
    const int32_t* rows[kMaxLevels];
    const int32_t* work[kMaxLevels];
    for (int i = 0; i < L - 1; ++i) {
        rows[i] = _matrices[size_t(i)].row(r);
        work[i] = _levelTables[size_t(i)].data();
    }
    const int32_t* holes = _holes.data();
    return screenLine(*this, x, values, out, len, step, first.columns(), _placement.colOffset,
                      [&](int32_t t, int c) {
                          if (holes[t] < rows[0][c])
                              return -1;
                          for (int i = L - 2; i >= 0; --i)
                              if (work[i][t] >= rows[i][c])
                                  return i + 1;
                          return -1;
                      });
}

// --- TDitherMixedMatrix ------------------------------------------------------

namespace {

constexpr double kMixingPercent[8] = {10, 19, 27.5, 35, 42, 48, 54, 58};

// The clamp keeps mixing - 1 a valid index into the eight percentages.
int clampMixing(int mixing) { return std::clamp(mixing, 1, 8); }

} // namespace

TDitherMixedMatrix::TDitherMixedMatrix(int width, double xres, double yres, int levels, int band, int bandCount,
                                       bool polarity, int mixing, bool normalize, bool geometric, int shuffle,
                                       int offsetX, int offsetY)
    : TDitherMatrix(TMatrixArgs{width, xres, yres, levels, band, bandCount, polarity, normalize, geometric,
                                shuffle, offsetX, offsetY},
                    nullptr, true),
      _mixing(clampMixing(mixing)), _mixingAmount(_mixing * 65535 / 10)
{
    _curveIn[0] = 0;
    _curveIn[1] = static_cast<uint16_t>(int(kMixingPercent[_mixing - 1] / 100.0 * 65535.0));
    _curveIn[2] = 65535;
    _curveOut[0] = 0;
    _curveOut[1] = 32767;
    _curveOut[2] = 65535;
}

// Lays out its own intervals without the base Start, so it also has to set _started itself.
void TDitherMixedMatrix::Start()
{
    const int L = _levels;
    int32_t v = 65535;
    // Starts are halved downwards from 65535: 4 levels give 0, 16383, 32767 and 65535, so the top
    // interval covers half the range.
    for (int k = L - 2; k >= 1; --k) {
        v /= 2;
        _levelStart[k] = v;
    }
    _levelStart[0] = 0;
    _levelStart[L - 1] = 65535;
    for (int k = 0; k < L - 1; ++k)
        _levelWidth[k] = std::max(1, k == L - 2 ? 65535 - _levelStart[k] : _levelStart[k + 1] - _levelStart[k]);
    _allocLevelTables();
    for (int k = 0; k < L - 1; ++k)
        for (int u = 0; u < kTones; ++u)
            _levelTables[size_t(k)][size_t(u)] =
                L == 2 ? u : int32_t(int64_t(u - _levelStart[k]) * 65535 / _levelWidth[k]);
    int k = 0;
    for (int t = 0; t < kTones; ++t) {
        while (k + 1 <= L - 2 && t > _levelStart[k + 1])
            ++k;
        _baseLevel[size_t(t)] = k;
        _levelFrac[size_t(t)] = _levelTables[size_t(k)][size_t(t)];
    }
    _mixed.resize(kTones);
    for (int t = 0; t < kTones; ++t) {
        const int seg = t <= _curveIn[1] ? 0 : 1;
        const double x0 = _curveIn[seg], x1 = _curveIn[seg + 1];
        const double y0 = _curveOut[seg], y1 = _curveOut[seg + 1];
        // Straight lines join the curve points. Mixing 5 puts the bend at 27524, so tone 40000
        // becomes 32767 + 12476 x 32768 / 38011 = 43522.
        const double m = x1 > x0 ? y0 + (t - x0) * (y1 - y0) / (x1 - x0) : y1;
        _mixed[size_t(t)] = int32_t(std::clamp<int64_t>(RoundHalfAway(m), 0, 65535));
    }
    _started = true;
}

int TDitherMixedMatrix::End()
{
    return 0; // the work tables are read by Dither until destruction
}

// Remaps the tone, then tries the level of its interval and those below it, each against a
// different part of the row. Where none passes, level 0 is written; a remapped tone of 0 leaves
// the pixel alone.
int TDitherMixedMatrix::Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step)
{
    const int L = _levels;
    const int32_t* row = _matrix.row(_placement.rowIndex(_matrix, y));
    const int columns = _matrix.columns();
    int shift[kMaxLevels];
    for (int j = 0; j < L; ++j)
        shift[j] = int(int64_t(j) * columns / L);
    return screenLine(*this, x, values, out, len, step, columns, _placement.colOffset, [&](int32_t t, int c) {
        const int32_t m = _mixed[size_t(t)];
        if (m == 0)
            return -1;
        const int k = _baseLevel[size_t(m)];
        for (int j = k; j >= 0; --j) {
            int32_t test;
            if (j == k) {
                test = _levelTables[size_t(k)][size_t(m)];
                // Scaled this way, a level ends its interval at _mixingAmount, the value it keeps
                // while a higher level grows; with mixing 5 both are 32767. The top interval is
                // unscaled so that it can reach full cover.
                if (k != L - 2)
                    test = test * _mixing / 10;
            } else {
                test = _mixingAmount;
            }
            int cj = c + shift[j];
            // Both c and the shift are below columns, so one subtraction is enough.
            if (cj >= columns)
                cj -= columns;
            if (test >= row[cj])
                return j + 1;
        }
        return 0;
    });
}

// --- TDitherAccuMatrix -------------------------------------------------------

TDitherAccuMatrix::TDitherAccuMatrix(int width, double xres, double yres, int levels, int band, int bandCount,
                                     bool polarity, int mixing, bool normalize, bool geometric, int shuffle,
                                     int accuMode, int offsetX, int offsetY)
    : TDitherMatrix(TMatrixArgs{width, xres, yres, levels, band, bandCount, polarity, normalize, geometric,
                                shuffle, offsetX, offsetY},
                    nullptr, true),
      _mixing(mixing), _mixingAmount(mixing * 65535 / 10), _accuMode(accuMode)
{
}

// Replaces the base tables with one curve per level. In modes 0 and 1 a curve starts at n, climbs
// with slope e, and holds c once its interval is passed, so lower levels go on printing beside
// higher ones.
void TDitherAccuMatrix::Start()
{
    TDither::Start();
    const int L = _levels;
    for (int k = 0; k < L - 1; ++k) {
        std::vector<int32_t>& curve = _levelTables[size_t(k)];
        // Skipping two-level screens also keeps L - 2 from being a zero divisor below.
        if (L == 2) {
            for (int u = 0; u < kTones; ++u)
                curve[size_t(u)] = u;
            continue;
        }
        const int64_t s0 = _levelStart[k], s1 = _levelStart[k + 1];
        const bool top = k == L - 2;
        int64_t n = 0;
        double c = _mixingAmount;
        double e = 1.0;
        if (_accuMode == 0) {
            // Mode 0 starts a level before its interval: with 3 even levels and mixing 5, level 2
            // begins at 5 x 32767 / 10 = 16383.
            n = int64_t(_mixing) * s0 / 10;
            e = s1 > n ? (top ? 65535.0 : c) / double(s1 - n) : 0.0;
        } else if (_accuMode == 1) {
            // Mode 1 raises the plateau level by level to 100 percent, and the previous plateau's
            // percentage sets how early a level starts. With 4 levels and mixing 5 the plateaus
            // are 50, 75 and 100 percent and the start factors 0, 50 and 75.
            const int f = _mixing * 10;
            const int h = f + k * (100 - f) / (L - 2);
            const int fp = k == 0 ? 0 : f + (100 - f) * (k - 1) / (L - 2);
            n = int64_t(fp) * s0 / 100;
            c = double(int64_t(h) * 65535 / 100);
            e = s1 > n ? c / double(s1 - n) : 0.0;
        }
        for (int u = 0; u < kTones; ++u) {
            int64_t value;
            if (u < n)
                value = 0;
            else if (u > s1)
                value = int64_t(c);
            else
                value = RoundHalfAway(double(u - n) * e);
            if (top)
                value = std::clamp<int64_t>(value, 0, 65535);
            curve[size_t(u)] = int32_t(value);
        }
    }
    // Refilled so that the levelFrac accessor agrees with the new curves.
    for (int t = 0; t < kTones; ++t)
        _levelFrac[size_t(t)] = _levelTables[size_t(_baseLevel[size_t(t)])][size_t(t)];
}

int TDitherAccuMatrix::End()
{
    return 0; // the curves are read by Dither until destruction
}

// Takes the highest level whose curve reaches the threshold. In mode 0 with 3 even levels and
// mixing 5, tone 40000 has 31489 for level 2 and 32767 for level 1: thresholds up to 31489 print
// 2, those up to 32767 print 1, the rest 0.
int TDitherAccuMatrix::Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step)
{
    const int L = _levels;
    const int32_t* row = _matrix.row(_placement.rowIndex(_matrix, y));
    const int32_t* curves[kMaxLevels];
    for (int k = 0; k < L - 1; ++k)
        curves[k] = _levelTables[size_t(k)].data();
    return screenLine(*this, x, values, out, len, step, _matrix.columns(), _placement.colOffset,
                      [&](int32_t t, int c) {
                          const int32_t m = row[c];
                          for (int j = L - 1; j >= 1; --j) {
                              const int32_t v = curves[j - 1][t];
                              // A zero means the level has not started; without this check it
                              // would print wherever the threshold is 0.
                              if (v != 0 && v >= m)
                                  return j;
                          }
                          return 0;
                      });
}

} // namespace qelht
