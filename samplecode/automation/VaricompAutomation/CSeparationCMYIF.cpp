/*
 * Reduces each pixel to one weighted ink sum and puts ink into a channel by it. FilterByte builds
 * a frame from the record, and the preview kind decides whether the sum goes to FilterPixelGray or
 * FilterPixelMask. InkSum does not limit its result, which can be negative or above 255, so both
 * of them clamp after using it. SetFilterData has to fill the record first.
 */
#include "CSeparationCMYIF.h"

#include "SepFilterParts.h"

#include <algorithm>
#include <cstdlib>

using namespace qelsep;

void CSeparationCMYIF::SetFilterData(char* data)
{
    CopyRecord(_record, data);
}

int16_t CSeparationCMYIF::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                           const VRect* dstRect, const TChannelMap*, int)
{
    SelectionSource(srcRect, srcMap, srcMode, dstRect, false);
    return 0;
}

int CSeparationCMYIF::InkSum(int R, int G, int B) const
{
    auto part = [](int content, int32_t weight) {
        // A record may come from anywhere: weights stay on their scale.
        const int w = std::clamp(weight, -255 * 255, 255 * 255);
        // The sign is taken off before the shift so that both directions round alike: content 100
        // gives 100 at weight 255 and -100 at weight -255.
        const int sign = w < 0 ? -1 : 1;
        return sign * ((content * std::abs(w) + 255) >> 8);
    };
    return part(255 - R, _record.cyan) + part(255 - G, _record.magenta) + part(255 - B, _record.yellow);
}

int CSeparationCMYIF::FilterPixelGray(int S, int d, int e, int sign, int I, int f, int g, int m)
{
    int index = 255;
    if (f > 0) {
        const int64_t r = std::max<int64_t>((int64_t(S) * 255 + g) / f, 0);
        // The table is stored backwards: S = 100 with f = 255 and g = 0 gives r = 100 and entry
        // 155, the curve's sample 100.
        index = 255 - int(std::min<int64_t>(r, 255));
    }
    const int d1 = qelsep::Clamp(d - sign * ((I * (255 - _record.level[index]) + 255) >> 8));
    // At full mask, modulus 1 returns d1 itself, while 255 turns every d1 below 255 into 0. The
    // modulus must not be 0.
    return 255 - ((((d1 % m) - d1 + 255) * e + 255) >> 8);
}

int CSeparationCMYIF::FilterPixelMask(int S, int d, int e, int sign, int I)
{
    const int64_t x = ((int64_t(255) - S) * I + 255) >> 8;
    const int d1 = int(std::clamp<int64_t>(d - sign * x, 0, 255));
    return 255 - (((255 - d1) * e + 255) >> 8);
}

int16_t CSeparationCMYIF::FilterByte(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    const TRecord& r = _record;
    const TFrame fr(r.intensity, r.mode, r.contrast, r.spot);
    return SelectTile(fr, r.previewKind, src, dst, srcRect, dstRect, 3,
                      [&](const uint8_t* in, int64_t p, int D, int e) {
                          const int S = InkSum(in[0], in[p], in[2 * p]);
                          return Select(
                              fr, r.previewKind, D,
                              [&](int d, int f, int g, int sign) {
                                  return FilterPixelGray(S, d, e, sign, fr.I, f, g, fr.m);
                              },
                              [&](int d, int sign) { return FilterPixelMask(S, d, e, sign, fr.I); });
                      });
}
