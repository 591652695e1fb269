#include "CRepeater.h"

#include "CSerializer.h"

#include <cstdint>

namespace {

// Every shift is brought back within one pitch; a rescale is exact in whole
// numbers.
constexpr qelrapport::TRepeatRules kRules = {true, true};

} // namespace

CRepeater::CRepeater() = default;

CRepeater::CRepeater(int32_t w, int32_t h) : _g(qelrapport::TRepeatGeometry::EdgeToEdge(w, h)) {}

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
    // and the modulo of a shift would divide by zero.
    if (c <= 0 || d <= 0 || c > INT32_MAX || d > INT32_MAX || sizeH > INT32_MAX || sizeV > INT32_MAX)
        return kBadGeometry;
    _g.FromRecord(rapport, c, d, kRules);
    return 0;
}

void CRepeater::SetSizeH(int32_t width, bool rescale)
{
    _g.SetSizeH(width, rescale, kRules);
}

void CRepeater::SetSizeV(int32_t height, bool rescale)
{
    _g.SetSizeV(height, rescale, kRules);
}

int16_t CRepeater::SaveToStream(char* destination) const
{
    char* cursor = destination;
    CSerializer out(&cursor);
    out << kStreamVersion;
    for (int32_t v : {_g.sizeH, _g.sizeV, _g.originH, _g.originV, _g.hOffsetH, _g.hOffsetV, _g.hOffsetVMod,
                      _g.vOffsetH, _g.vOffsetV, _g.vOffsetHMod, _g.direction, _g.nRepeatsLeft, _g.nRepeatsTop,
                      _g.nRepeatsRight, _g.nRepeatsBot, _g.nRepeatsHMod, _g.nRepeatsVMod})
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
    for (int32_t* v :
         {&_g.sizeH, &_g.sizeV, &_g.originH, &_g.originV, &_g.hOffsetH, &_g.hOffsetV, &_g.hOffsetVMod,
          &_g.vOffsetH, &_g.vOffsetV, &_g.vOffsetHMod, &_g.direction, &_g.nRepeatsLeft, &_g.nRepeatsTop,
          &_g.nRepeatsRight, &_g.nRepeatsBot, &_g.nRepeatsHMod, &_g.nRepeatsVMod}) {
        int value = 0;
        in >> value;
        *v = value;
    }
    return 0;
}

void CRepeater::InitRepeater(int32_t sizeH, int32_t sizeV, int32_t originH, int32_t originV, int32_t hOffsetH,
                             int32_t hOffsetV, int32_t hOffsetVMod, int32_t vOffsetH, int32_t vOffsetV,
                             int32_t vOffsetHMod, int32_t nRepeatsLeft, int32_t nRepeatsTop,
                             int32_t nRepeatsRight, int32_t nRepeatsBot, int32_t nRepeatsHMod,
                             int32_t columnNumerator, int32_t nRepeatsVMod, int32_t rowNumerator,
                             int32_t direction)
{
    _g.Init(sizeH, sizeV, originH, originV, hOffsetH, hOffsetV, hOffsetVMod, vOffsetH, vOffsetV, vOffsetHMod,
            nRepeatsLeft, nRepeatsTop, nRepeatsRight, nRepeatsBot, nRepeatsHMod, columnNumerator,
            nRepeatsVMod, rowNumerator, direction);
}
