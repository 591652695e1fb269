#pragma once

// Base of every halftone screen: turns one line of a continuous-tone channel
// (16-bit samples, or bytes widened by 257) into output levels 0 to L - 1, one
// byte a pixel, L from 2 to 256. An input sample v goes through the input map
// (the caller's tone curve, mirrored as 65535 - v when polarity is false) and
// the screen's own linearisation to a tone t of 0 to 65535; the tone range is
// cut into L - 1 intervals, and the screen decides per pixel whether a tone
// inside interval k prints level k or k + 1. All of this is table look-up
// built once per object.
//
// Life: construct, Start, SetLut(null), Normalize, then any number of Dither
// calls (SetLut allowed between them), End, destroy. A screen serves one
// channel; Dither of the error-diffusion screen changes the object, the others
// only read it. Allocation failures throw std::bad_alloc.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qelht {

inline constexpr int kMaxLevels = 256;
inline constexpr int kTones = 65536;

class TDither {
public:
    // levelValues: L printed amounts (null for 0, 1/(L-1), ..., 1), divided
    // by the last one. Levels outside 2 to 256 or a width below 1 throw
    // std::invalid_argument.
    TDither(int width, int height, int levels, bool polarity, bool normalize, bool geometric,
            const double* levelValues);
    virtual ~TDither();
    TDither(const TDither&) = delete;
    TDither& operator=(const TDither&) = delete;

    // Builds the interval tables: levelStart, levelWidth, baseLevel and
    // levelFrac, through per-level work tables that a screen's own Start then
    // frees or keeps.
    virtual void Start();
    // Frees the per-level work tables still held; 0.
    virtual int End();
    // Copies 65536 entries as the caller's tone curve (null: the identity);
    // returns polarity.
    virtual bool SetLut(const unsigned short* lut);
    // The linearisation: identity, or with normalize set measured from the
    // screen itself so that the mean printed amount rises linearly with the
    // tone.
    virtual void Normalize();
    // Screens len pixels (width when len <= 0) of row y from column x,
    // reading values and writing out at every step-th element; writes only
    // pixels that receive a level (the caller clears out). Returns the
    // screen's count of written pixels.
    virtual int Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step) = 0;
    virtual int Dither(int x, int y, const unsigned char* values, unsigned char* out, int len, int step);

    int width() const { return _width; }
    int height() const { return _height; }
    int levels() const { return _levels; }
    int lineSize() const { return _lineSize; }
    bool started() const { return _started; }
    // The tone a sample becomes (input map, then linearisation).
    int32_t tone(int sample) const { return _tone[size_t(sample)]; }
    int32_t baseLevel(int tone) const { return _baseLevel[size_t(tone)]; }
    int32_t levelFrac(int tone) const { return _levelFrac[size_t(tone)]; }
    int32_t levelStart(int k) const { return _levelStart[size_t(k)]; }
    int32_t levelWidth(int k) const { return _levelWidth[size_t(k)]; }
    double levelValue(int k) const { return _levelValue[size_t(k)]; }
    int32_t lutNorm(int tone) const { return _lutNorm[size_t(tone)]; }

protected:
    // Rebuilds the combined tone table after the input map or the
    // linearisation changed.
    void _composeTone();
    // Allocates the L - 1 per-level work tables (freed by End).
    void _allocLevelTables();
    void _freeLevelTables();
    // Fills the interval tables from the level starts and tops; shared by
    // the base Start and the screens that lay out their own starts.
    void _buildIntervals();

    int _width;
    int _height;
    int _lineSize;
    int _levels;
    int _levelsMinus1;
    bool _polarity;
    bool _normalize;
    bool _geometric;
    std::vector<int32_t> _lutIn;
    std::vector<int32_t> _userLut;
    std::vector<int32_t> _lutNorm;
    std::vector<int32_t> _tone; // _lutNorm[_lutIn[v]]
    int32_t _maxLevel;
    std::vector<std::vector<int32_t>> _levelTables;
    int32_t _levelWidth[kMaxLevels] = {};
    int32_t _levelStart[kMaxLevels] = {};
    int32_t _levelTop[kMaxLevels] = {};
    double _levelPos[kMaxLevels + 1] = {};
    double _levelTopPos[kMaxLevels] = {};
    double _levelValue[kMaxLevels] = {};
    std::vector<int32_t> _baseLevel;
    std::vector<int32_t> _levelFrac;
    bool _started = false;
};

// Bytes of a line of `pixels` samples of `bits` bits, rounded up to a
// multiple of align when align is not 0.
int TamanyLinia(int pixels, int bits, int align);
// The gamma exponent that best explains n measured values (1 for n <= 2 or
// when no estimate is positive).
double InterpolarValorGamma(const double* values, int n);
// 65536 entries int((i / 65535)^gamma x 65535).
void GenerarTaulaGamma(unsigned short* table, double gamma);
void InterpolarTaulaGamma(unsigned short* table, const double* values, int n);

// Tables of i / 65535 and of i / 255.
class CHTTaulaConvWord2Double {
public:
    CHTTaulaConvWord2Double();
    double operator[](int i) const { return _table[size_t(i)]; }

private:
    std::vector<double> _table;
};

class CHTTaulaConvByte2Double {
public:
    CHTTaulaConvByte2Double();
    double operator[](int i) const { return _table[size_t(i)]; }

private:
    double _table[256];
};

extern const CHTTaulaConvWord2Double g_ht_word2double;
extern const CHTTaulaConvByte2Double g_ht_byte2double;

// Round half away from zero.
inline int64_t RoundHalfAway(double v) { return v < 0 ? -int64_t(-v + 0.5) : int64_t(v + 0.5); }

} // namespace qelht
