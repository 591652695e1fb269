/*
 * Builds the look-up tables the halftone screens share and measures a screen to linearise it. A
 * sample passes _lutIn and _lutNorm, folded into _tone; the tone then finds its interval in
 * _baseLevel and its place there in _levelFrac. The constructor lays out level positions, Start
 * turns them into interval tables, and SetLut and Normalize change only the tone mapping.
 * Normalize prints test patches through the screen's own Dither, so Start has to come first.
 */
#include "TDither.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qelht {

// The extern declarations in the header give these const objects external linkage. They are filled
// during static initialisation, so static initialisers in other source files cannot count on them.
const CHTTaulaConvWord2Double g_ht_word2double;
const CHTTaulaConvByte2Double g_ht_byte2double;

TDither::TDither(int width, int height, int levels, bool polarity, bool normalize, bool geometric,
                 const double* levelValues)
    : _width(width), _height(height), _lineSize(0), _levels(levels), _levelsMinus1(levels - 1),
      _polarity(polarity), _normalize(normalize), _geometric(geometric), _maxLevel(levels - 1)
{
    if (levels < 2 || levels > kMaxLevels)
        throw std::invalid_argument("halftone levels must lie between 2 and 256");
    if (width < 1)
        throw std::invalid_argument("halftone line width must be at least 1");
    _lineSize = TamanyLinia(width, 8, 4);
    _userLut.resize(kTones);
    _lutIn.resize(kTones);
    _lutNorm.resize(kTones);
    _tone.resize(kTones);
    _baseLevel.assign(kTones, 0);
    _levelFrac.assign(kTones, 0);
    for (int v = 0; v < kTones; ++v) {
        _userLut[size_t(v)] = v;
        _lutNorm[size_t(v)] = v;
        _lutIn[size_t(v)] = polarity ? v : 65535 - v;
    }
    _composeTone();
    const int L = levels;
    for (int i = 0; i < L; ++i) {
        // Geometric spacing halves the remaining distance each time: 4 levels give 0, 0.5, 0.75
        // and 0.875, though _buildIntervals sets the last start to 65535.
        if (_geometric && L > 2)
            _levelPos[i] = i == 0 ? 0.0 : _levelPos[i - 1] + (1.0 - _levelPos[i - 1]) / 2.0;
        else
            _levelPos[i] = double(i) / double(L - 1);
        _levelTopPos[i] = i == 0 ? 0.0 : 1.0;
        _levelValue[i] = levelValues ? levelValues[i] : double(i) / double(L - 1);
    }
    _levelPos[L] = 1.0;
    const double last = _levelValue[L - 1];
    if (last != 0.0)
        for (int i = 0; i < L; ++i)
            _levelValue[i] /= last;
}

TDither::~TDither() = default;

// The screens read _tone alone, so a change to _lutIn or _lutNorm has no effect until this runs.
void TDither::_composeTone()
{
    for (int v = 0; v < kTones; ++v)
        _tone[size_t(v)] = _lutNorm[size_t(_lutIn[size_t(v)])];
}

void TDither::_allocLevelTables()
{
    // Each table takes 256 KiB, so 256 levels hold nearly 64 MiB until they are freed.
    _levelTables.assign(size_t(_levelsMinus1), std::vector<int32_t>(kTones));
}

void TDither::_freeLevelTables()
{
    _levelTables.clear();
    _levelTables.shrink_to_fit();
}

void TDither::_buildIntervals()
{
    const int L = _levels;
    for (int k = 0; k < L - 1; ++k)
        _levelStart[k] = int32_t(_levelPos[k] * 65535.0);
    _levelStart[L - 1] = 65535;
    for (int k = 0; k < L; ++k)
        _levelTop[k] = int32_t(_levelTopPos[k] * 65535.0);
    // Two starts can truncate to the same tone; the minimum of 1 keeps the division below from
    // dividing by zero.
    for (int k = 0; k < L - 1; ++k)
        _levelWidth[k] = std::max(1, k == L - 2 ? 65535 - _levelStart[k] : _levelStart[k + 1] - _levelStart[k]);
    _allocLevelTables();
    for (int k = 0; k < L - 1; ++k) {
        std::vector<int32_t>& table = _levelTables[size_t(k)];
        const double top = double(_levelTop[k + 1]) / 65535.0;
        for (int t = 0; t < kTones; ++t) {
            if (L == 2) {
                table[size_t(t)] = t;
                continue;
            }
            const double frac = std::min(1.0, double(t - _levelStart[k]) / double(_levelWidth[k]));
            table[size_t(t)] = int32_t(top * frac * 65535.0);
        }
    }
    int k = 0;
    for (int t = 0; t < kTones; ++t) {
        // A tone equal to the next start stays in the lower interval. With 3 evenly spaced levels
        // the starts are 0 and 32767, so tone 40000 gets k = 1 and the fraction (40000 - 32767) /
        // 32768 x 65535 = 14465.
        while (k + 1 <= L - 2 && t > _levelStart[k + 1])
            ++k;
        _baseLevel[size_t(t)] = k;
        _levelFrac[size_t(t)] = std::max(0, _levelTables[size_t(k)][size_t(t)]);
    }
}

void TDither::Start()
{
    _buildIntervals();
    _started = true;
}

int TDither::End()
{
    _freeLevelTables();
    return 0;
}

bool TDither::SetLut(const unsigned short* lut)
{
    for (int v = 0; v < kTones; ++v)
        _userLut[size_t(v)] = lut ? lut[v] : v;
    for (int v = 0; v < kTones; ++v)
        _lutIn[size_t(v)] = _userLut[size_t(_polarity ? v : 65535 - v)];
    _composeTone();
    return _polarity;
}

void TDither::Normalize()
{
    // The identity goes in first so that the patches measure the bare screen and not an earlier
    // linearisation.
    for (int v = 0; v < kTones; ++v)
        _lutNorm[size_t(v)] = v;
    _composeTone();
    if (!_normalize)
        return;
    constexpr int kSide = 257;
    std::vector<unsigned short> line(kSide);
    std::vector<unsigned char> block(size_t(kSide) * kSide);
    double measured[256];
    for (int a = 0; a < 256; ++a) {
        // Through the identity tone curve, either polarity turns this sample into tone a x 257.
        std::fill(line.begin(), line.end(), static_cast<unsigned short>(_polarity ? a * 257 : 65535 - a * 257));
        std::fill(block.begin(), block.end(), 0);
        for (int y = 0; y < kSide; ++y)
            Dither(0, y, line.data(), block.data() + size_t(y) * kSide, kSide, 1);
        double sum = 0;
        for (unsigned char b : block)
            sum += _levelValue[std::min<int>(b, _levels - 1)];
        measured[a] = double(RoundHalfAway(sum / double(block.size()) * 65535.0));
    }
    // The target b is tone i scaled to what the full tone printed; the first pair of measurements
    // around it gives the input tone. Halfway between patches 100 and 101 that is 257 x 100.5 =
    // 25828.5, rounded to 25829. A target no pair encloses gets 65535.
    for (int i = 1; i < 65535; ++i) {
        const double b = double(int64_t(double(i) * measured[255] / 65535.0));
        int32_t value = 65535;
        for (int k = 0; k < 255; ++k) {
            if (measured[k] <= b && b <= measured[k + 1]) {
                const double span = measured[k + 1] - measured[k];
                const double r = span == 0 ? 0.0 : (b - measured[k]) / span;
                value = int32_t(RoundHalfAway(257.0 * (k + 1) * r + 257.0 * k * (1.0 - r)));
                break;
            }
        }
        _lutNorm[size_t(i)] = value;
    }
    _composeTone();
}

int TDither::Dither(int x, int y, const unsigned char* values, unsigned char* out, int len, int step)
{
    if (len < 1)
        len = _width;
    if (step < 1)
        step = 1;
    // One widened line a thread, kept between calls: nothing is allocated per
    // line once the longest line has been seen.
    thread_local std::vector<unsigned short> wide;
    const size_t need = size_t(len - 1) * size_t(step) + 1;
    if (wide.size() < need)
        wide.resize(need);
    // The factor 257 maps 255 to 65535 exactly. Elements between the steps stay unfilled, since
    // the 16-bit Dither is given the same step.
    for (int i = 0; i < len; ++i)
        wide[size_t(i) * size_t(step)] = static_cast<unsigned short>(values[size_t(i) * size_t(step)] * 257);
    return Dither(x, y, wide.data(), out, len, step);
}

int TamanyLinia(int pixels, int bits, int align)
{
    int bytes;
    switch (bits) {
    case 4:
        bytes = (pixels + 1) / 2;
        break;
    case 2:
        bytes = (pixels + 3) / 4;
        break;
    case 1:
        bytes = (pixels + 7) / 8;
        break;
    default:
        bytes = pixels * (bits / 8);
        break;
    }
    if (align != 0)
        bytes = (bytes + align - 1) / align * align;
    return bytes;
}

double InterpolarValorGamma(const double* values, int n)
{
    if (n <= 2)
        return 1.0;
    const double first = values[0];
    const double range = values[n - 1] - first;
    double sum = 0;
    int count = 0;
    for (int j = 1; j <= n - 2; ++j) {
        const double scaled = range != 0 ? (values[j] - first) / range : 0.0;
        // g solves scaled^g = j / (n - 1): 0.25 in the middle of 3 values gives log 0.5 / log 0.25
        // = 0.5. Scaled values outside the open range 0 to 1 give a zero, negative, infinite or
        // NaN result, which the next test drops.
        const double g = std::log(double(j) / double(n - 1)) / std::log(scaled);
        if (g > 0 && std::isfinite(g)) {
            sum += g;
            ++count;
        }
    }
    return count ? sum / count : 1.0;
}

void GenerarTaulaGamma(unsigned short* table, double gamma)
{
    for (int i = 0; i < kTones; ++i)
        table[i] = static_cast<unsigned short>(int(std::pow(double(i) / 65535.0, gamma) * 65535.0));
}

void InterpolarTaulaGamma(unsigned short* table, const double* values, int n)
{
    GenerarTaulaGamma(table, InterpolarValorGamma(values, n));
}

CHTTaulaConvWord2Double::CHTTaulaConvWord2Double() : _table(kTones)
{
    for (int i = 0; i < kTones; ++i)
        _table[size_t(i)] = double(i) / 65535.0;
}

CHTTaulaConvByte2Double::CHTTaulaConvByte2Double()
{
    for (int i = 0; i < 256; ++i)
        _table[i] = double(i) / 255.0;
}

} // namespace qelht
