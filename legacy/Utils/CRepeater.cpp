#include "CRepeater.h"

#include "CSerializer.h"

#include <cstdint>

namespace {

// The wrapped 32-bit result of a wider computation, as the stored fields
// hold it.
int32_t narrow(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

// The offsets of an a/b shift of a period `c`: the step from one tile to the
// next, and the step at every b-th tile that makes b steps add up to a whole
// number of periods. A b of 0 makes a a shift in pixels.
struct TShift {
    int32_t step = 0;
    int32_t modStep = 0;
    int32_t period = 0; // the modulo's period, 0 for none
    int32_t numerator = 0;
};

TShift shiftOf(int32_t c, int32_t a, int32_t b)
{
    TShift s;
    if (b != 0) {
        const int64_t m = (int64_t(c) * a / b) % c;
        s.step = narrow(m);
        if (b >= 2) {
            s.modStep = narrow((int64_t(c) * a - m * (int64_t(b) - 1)) % c);
            s.period = b;
            s.numerator = a;
        }
    } else {
        const int64_t t = (int64_t(c) + a) % c;
        s.step = t == 0 ? c : narrow(t);
    }
    return s;
}

} // namespace

CRepeater::CRepeater() = default;

CRepeater::CRepeater(int32_t w, int32_t h)
    : _sizeH(w), _sizeV(h), _hOffsetH(w), _vOffsetV(h), _nRepeatsLeft(-1), _nRepeatsTop(-1), _nRepeatsRight(-1),
      _nRepeatsBot(-1)
{
}

CRepeater::CRepeater(const qelTypes::TVRapportInfo& rapport, const qelTypes::VPoint& spacing)
{
    SetRapport(rapport, spacing);
}

CRepeater::~CRepeater() = default;

int16_t CRepeater::SetRapport(const qelTypes::TVRapportInfo& rapport, const qelTypes::VPoint& spacing)
{
    const qelTypes::VRect& tile = rapport.rapportRect;
    const int64_t sizeH = int64_t(tile.right) - tile.left, sizeV = int64_t(tile.bottom) - tile.top;
    const int64_t c = sizeH + spacing.h, d = sizeV + spacing.v;
    // No step from one tile to the next: every position would be the same,
    // and the modulo below would divide by zero.
    if (c <= 0 || d <= 0 || c > INT32_MAX || d > INT32_MAX || sizeH > INT32_MAX || sizeV > INT32_MAX)
        return kBadGeometry;
    InitRepeater(int32_t(sizeH), int32_t(sizeV), rapport.finalRect.left, rapport.finalRect.top, int32_t(c), 0, 0, 0,
                 int32_t(d), 0, -1, -1, -1, -1, 0, 0, 0, 0, 0);
    if (rapport.horizontal) {
        const TShift s = shiftOf(int32_t(c), rapport.dropNumerator, rapport.dropDenominator);
        _vOffsetH = s.step;
        _vOffsetHMod = s.modStep;
        _nRepeatsVMod = s.period;
        _rowNumerator = s.numerator;
    } else {
        const TShift s = shiftOf(int32_t(d), rapport.dropNumerator, rapport.dropDenominator);
        _hOffsetV = s.step;
        _hOffsetVMod = s.modStep;
        _nRepeatsHMod = s.period;
        _columnNumerator = s.numerator;
    }
    return 0;
}

void CRepeater::SetSizeH(int32_t width, bool rescale)
{
    if (rescale && _sizeH != 0) {
        _hOffsetH = narrow(int64_t(_hOffsetH) * width / _sizeH);
        _vOffsetH = narrow(int64_t(_vOffsetH) * width / _sizeH);
    }
    _sizeH = width;
}

void CRepeater::SetSizeV(int32_t height, bool rescale)
{
    if (rescale && _sizeV != 0) {
        _hOffsetV = narrow(int64_t(_hOffsetV) * height / _sizeV);
        _vOffsetV = narrow(int64_t(_vOffsetV) * height / _sizeV);
    }
    _sizeV = height;
}

int16_t CRepeater::SaveToStream(char* destination) const
{
    char* cursor = destination;
    CSerializer out(&cursor);
    out << kStreamVersion;
    for (int32_t v : {_sizeH, _sizeV, _originH, _originV, _hOffsetH, _hOffsetV, _hOffsetVMod, _vOffsetH, _vOffsetV,
                      _vOffsetHMod, _direction, _nRepeatsLeft, _nRepeatsTop, _nRepeatsRight, _nRepeatsBot,
                      _nRepeatsHMod, _nRepeatsVMod})
        out << int(v);
    return 0;
}

int16_t CRepeater::LoadFromStream(const char* source, long length)
{
    if (!source || length < long(kStreamSize))
        return kStreamTooShort;
    char* cursor = const_cast<char*>(source);
    CSerializer in(&cursor);
    unsigned version = 0;
    in >> version;
    for (int32_t* v : {&_sizeH, &_sizeV, &_originH, &_originV, &_hOffsetH, &_hOffsetV, &_hOffsetVMod, &_vOffsetH,
                       &_vOffsetV, &_vOffsetHMod, &_direction, &_nRepeatsLeft, &_nRepeatsTop, &_nRepeatsRight,
                       &_nRepeatsBot, &_nRepeatsHMod, &_nRepeatsVMod}) {
        int value = 0;
        in >> value;
        *v = value;
    }
    return 0;
}

void CRepeater::InitRepeater(int32_t sizeH, int32_t sizeV, int32_t originH, int32_t originV, int32_t hOffsetH,
                             int32_t hOffsetV, int32_t hOffsetVMod, int32_t vOffsetH, int32_t vOffsetV,
                             int32_t vOffsetHMod, int32_t nRepeatsLeft, int32_t nRepeatsTop, int32_t nRepeatsRight,
                             int32_t nRepeatsBot, int32_t nRepeatsHMod, int32_t columnNumerator,
                             int32_t nRepeatsVMod, int32_t rowNumerator, int32_t direction)
{
    _sizeH = sizeH;
    _sizeV = sizeV;
    _originH = originH;
    _originV = originV;
    _hOffsetH = hOffsetH;
    _hOffsetV = hOffsetV;
    _hOffsetVMod = hOffsetVMod;
    _vOffsetH = vOffsetH;
    _vOffsetV = vOffsetV;
    _vOffsetHMod = vOffsetHMod;
    _nRepeatsLeft = nRepeatsLeft;
    _nRepeatsTop = nRepeatsTop;
    _nRepeatsRight = nRepeatsRight;
    _nRepeatsBot = nRepeatsBot;
    _nRepeatsHMod = nRepeatsHMod;
    _columnNumerator = columnNumerator;
    _nRepeatsVMod = nRepeatsVMod;
    _rowNumerator = rowNumerator;
    _direction = direction;
}
