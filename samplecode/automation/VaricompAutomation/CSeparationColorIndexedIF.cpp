/*
 * Inks the pixels whose nearest palette entry is chosen, or, in table mode, collects the colours
 * of the source instead. SetFilterData starts a pass, Filter sends each tile to FilterByte or
 * FilterByteTables, and GetFilterDataAddr hands the record back, with the collected colours added
 * in table mode. Both pixel methods go through NearestEntry, whose one-colour cache depends on the
 * palette, so code that changes the palette must also reset the cache.
 */
#include "CSeparationColorIndexedIF.h"

#include "SepFilterParts.h"

#include <algorithm>

using namespace qelsep;

CSeparationColorIndexedIF::CSeparationColorIndexedIF(bool tableMode)
    : _tableMode(tableMode), _quantizer(std::make_unique<CQuantizer>(kEntries, 8))
{
}

CSeparationColorIndexedIF::~CSeparationColorIndexedIF() = default;

void CSeparationColorIndexedIF::SetFilterData(char* data)
{
    CopyRecord(_record, data);
    // A record may come from anywhere: the tables hold 256 entries.
    _record.paletteLength = std::clamp(_record.paletteLength, 0, kEntries);
    // Keys made from 8-bit colours run from 0 to 0xFFFFFF, so -1 matches none and the next pixel
    // searches the new palette.
    _lastKey = -1;
    _exportBase = -1;
}

// The pointer leads into this object, which keeps ownership, so it must not be used after the
// filter is destroyed.
char* CSeparationColorIndexedIF::GetFilterDataAddr()
{
    if (_tableMode) {
        // The base is fixed at the first call of a pass, so a later call writes over the same
        // places rather than adding the colours twice.
        if (_exportBase < 0)
            _exportBase = std::clamp(_record.paletteLength, 0, kEntries);
        CQuantizer::TRGBQuad table[kEntries];
        _quantizer->SetColorTable(table);
        // With 10 entries in the palette and 250 colours found, only 246 are taken and the length
        // becomes 256.
        const int count = std::min<int>(int(_quantizer->GetColorCount()), kEntries - _exportBase);
        for (int i = 0; i < count; ++i) {
            _record.red[_exportBase + i] = table[i].red;
            _record.green[_exportBase + i] = table[i].green;
            _record.blue[_exportBase + i] = table[i].blue;
        }
        _record.paletteLength = _exportBase + count;
        _lastKey = -1;
    }
    return reinterpret_cast<char*>(&_record);
}

int16_t CSeparationColorIndexedIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                                    const VRect* dstRect, const TChannelMap*, int)
{
    SelectionSource(srcRect, srcMap, srcMode, dstRect, false);
    return 0;
}

int16_t CSeparationColorIndexedIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    return _tableMode ? FilterByteTables(src, dst, srcRect, dstRect) : FilterByte(src, dst, srcRect, dstRect);
}

int16_t CSeparationColorIndexedIF::FilterByteTables(TImageRect* src, TImageRect*, VRect* srcRect, VRect*)
{
    if (!src || !srcRect)
        return kParamErr;
    return _quantizer->ProcessImage(*src, *srcRect) ? 0 : kFailed;
}

int CSeparationColorIndexedIF::NearestEntry(int R, int G, int B)
{
    const int32_t key = R + 256 * G + 65536 * B;
    if (key == _lastKey)
        return _lastIndex;
    _lastKey = key;
    // The largest possible distance is 3 * 255 * 255 = 195075, so the first entry always beats
    // this start value.
    int best = 200000, index = 0;
    const int length = std::clamp(_record.paletteLength, 0, kEntries);
    for (int i = 0; i < length; ++i) {
        const int db = _record.blue[i] - B, dg = _record.green[i] - G, dr = _record.red[i] - R;
        const int distance = db * db + dg * dg + dr * dr;
        if (distance == 0) {
            index = i;
            break;
        }
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    _lastIndex = index;
    return index;
}

namespace {

int lightness(int r, int g, int b)
{
    return (std::max({r, g, b}) + std::min({r, g, b})) >> 1;
}

} // namespace

// A chosen pixel starts from white, not from d, which is returned only for pixels that are not
// chosen.
int CSeparationColorIndexedIF::FilterPixelGray(int R, int G, int B, int d, int e, int sign, int I, int f,
                                               int g, int m)
{
    const int n = NearestEntry(R, G, B);
    if (_record.chosenCount == 0 || !_record.chosen[n])
        return d;
    const int Lp = lightness(_record.red[n], _record.green[n], _record.blue[n]);
    const int Lx = lightness(R, G, B);
    // The product comes before the division to keep precision. Entry intensity 200, Lp = 100 and
    // Lx = 50 give 255 - 100 = 155, so D = 39525; with f = 255 and g = 0 the index is 100, the
    // curve's sample 155. A black entry cannot be divided by and counts as full ink, 255 * 255.
    const int D = Lp == 0 ? 65025 : (255 - _record.entryIntensity[n] * Lx / Lp) * 255;
    int index = 0;
    // A pixel lighter than its entry makes D negative: the index stays on
    // the table.
    if (f != 0)
        index = std::clamp(255 - (D + g) / f, 0, 255);
    const int d1 = Clamp(255 - sign * ((I * (255 - _record.level[index]) + 255) >> 8));
    // Full ink by the mask alone. The formula below agrees except at d1 = 255, where 255 % 255 is
    // 0 and it would leave the pixel white.
    if (m == 255)
        return 255 - ((255 * e + 255) >> 8);
    return 255 - ((((255 - d1) + (d1 % m)) * e + 255) >> 8);
}

int CSeparationColorIndexedIF::FilterPixelMask(int R, int G, int B, int d, int e, int sign, int I)
{
    const int n = NearestEntry(R, G, B);
    if (_record.chosenCount == 0 || !_record.chosen[n])
        return d;
    // How light the pixel is plays no part here: entry intensity 55 with |I| = 255 and a positive
    // sign takes off 200 and leaves d1 = 55, and mask 128 then softens the result to 155.
    const int d1 = Clamp(255 - sign * ((I * (255 - _record.entryIntensity[n]) + 255) >> 8));
    return 255 - (((255 - d1) * e + 255) >> 8);
}

int16_t CSeparationColorIndexedIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                              VRect* dstRect)
{
    const TRecord& r = _record;
    const TFrame fr(r.intensity, r.mode, r.contrast, r.spot);
    return SelectTile(fr, r.previewKind, src, dst, srcRect, dstRect, 3,
                      [&](const uint8_t* in, int64_t p, int D, int e) {
                          const int R = in[0], G = in[p], B = in[2 * p];
                          return Select(
                              fr, r.previewKind, D,
                              [&](int d, int f, int g, int sign) {
                                  return FilterPixelGray(R, G, B, d, e, sign, fr.I, f, g, fr.m);
                              },
                              [&](int d, int sign) { return FilterPixelMask(R, G, B, d, e, sign, fr.I); });
                      });
}
