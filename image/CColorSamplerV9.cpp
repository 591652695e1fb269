// The method and overprint routines of the colour sampler's current
// generation. Per call the record is checked and turned into a list of used
// slots, each with its ink table (curve, transparency and support density in
// one look-up) and its texture reader; then one kernel, chosen by colour
// space, routine family and predominance, paints every pixel with integer
// arithmetic only.

#include "CColorSamplerIF.h"
#include "CStConvertColor.h"
#include "ColorSamplerKernel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace qelsampler;

// Size of the texel buffer that the kernels hand to the texture reader. textureValue is tested
// against it before it picks a byte from that buffer.
constexpr int kWorkTexel = qelTypes::kMaxPlanes;
// Pixels whose values are gathered at once (a few kilobytes for 57 slots).
constexpr int64_t kChunk = 128;

// N components; Lab: a and b follow the chroma rules; Overprint: the darkest
// colour is kept and mixed in; Predominance: back or fore predominance set.
template <int N, bool Lab, bool Overprint, bool Predominance> void paint(TFrame& f)
{
    const TColorSamplerData& d = *f.d;
    const int back = d.backPredominance, fore = d.forePredominance, dark = d.darkPredominance;
    const int maxInk = d.maxInk;
    uint8_t texel[kWorkTexel] = {};
    const TBetween& blend = betweenTable();
    // Per slot, the values of a chunk of pixels; slots without a plane keep
    // their constant.
    const size_t slots = f.slots.size();
    // One row of kChunk values for each slot. The minimum of one row keeps the pointer arithmetic
    // below valid when the slot list is empty.
    std::vector<uint8_t> values(size_t(kChunk) * std::max<size_t>(slots, 1));
    // This fill is done once for the whole image. The gathering pass skips slots without a plane,
    // so their rows must not be overwritten later.
    for (size_t si = 0; si < slots; ++si)
        for (int64_t j = 0; j < kChunk; ++j)
            values[si * size_t(kChunk) + size_t(j)] = f.slots[si].constant;
    // Bare paper is 255 in each component; in Lab the lightness stays 255 and a and b start at
    // 128, their neutral value.
    int start[4] = {255, 255, 255, 255};
    if (Lab)
        start[1] = start[2] = 128;
    for (int64_t y = 0; y < f.height; ++y) {
        // The row pointer is null when there is no source image. It is read for slots with a
        // plane, so hasPlane may be set only when srcOrigin is.
        const uint8_t* srow = f.srcOrigin ? f.srcOrigin + y * f.srcRow : nullptr;
        uint8_t* out = f.dstOrigin + y * f.dstRow;
        for (int64_t x0 = 0; x0 < f.width; x0 += kChunk) {
            // The last chunk of a row may be shorter: a width of 300 gives 128, 128 and 44 pixels.
            const int64_t count = std::min<int64_t>(kChunk, f.width - x0);
            // The chunk's values plane by plane in sequential passes, so that
            // the pixels read them from a small buffer rather than a byte
            // from every plane in turn.
            for (size_t si = 0; si < slots; ++si) {
                const TSlot& s = f.slots[si];
                if (!s.hasPlane)
                    continue;
                const uint8_t* p = srow + s.planeOffset + x0 * f.srcCol;
                uint8_t* to = values.data() + si * size_t(kChunk);
                // With a column step of 1 the plane's bytes are adjacent and can be copied as a
                // block; interleaved pixels are picked one by one at the step srcCol.
                if (f.srcCol == 1)
                    std::memcpy(to, p, size_t(count));
                else
                    for (int64_t j = 0; j < count; ++j)
                        to[j] = p[j * f.srcCol];
            }
            for (int64_t j = 0; j < count; ++j, out += f.dstCol) {
                const int64_t x = x0 + j;
                const uint8_t* pixelValues = values.data() + size_t(j);
                int C[4] = {start[0], start[1], start[2], start[3]};
                // The darkest colour starts at 255, so that the first minimum taken against it is
                // the ink's own value. It is used by the overprint routines alone.
                int D[4] = {255, 255, 255, 255};
                bool painted = false;
                const TSlot* bg = nullptr;
                // prev is the level of the slot just before, cov the combined cover and acc the
                // plain sum of ink laid, which is held against maxInk. Levels run the other way
                // from ink: 255 is none, 0 is full.
                int prev = 255, cov = 0, acc = 0;
                for (size_t si = 0; si < slots; ++si) {
                    const TSlot& s = f.slots[si];
                    const int v = pixelValues[si * size_t(kChunk)];
                    int lv = v;
                    // The range test depends on the numeric order of the method constants. Methods
                    // outside it keep the raw value and are not limited here.
                    if (s.method >= CColorSamplerIF::kMethodAdd &&
                        s.method <= CColorSamplerIF::kMethodCorrosion) {
                        // A slot gets no more than what the earlier slots left of the limit. With
                        // maxInk 300, acc 200 and an ink of 180, 100 is laid and lv becomes 155.
                        // The lower bound of 0 covers a sum that is already past the limit.
                        const int i = std::max(0, std::min<int>(s.ink[v], maxInk - acc));
                        lv = 255 - i;
                    }
                    // A break below leaves the switch, not the slot loop, so the bookkeeping after
                    // the switch still runs for a slot that painted nothing.
                    switch (s.method) {
                    case CColorSamplerIF::kMethodAdd:
                    case CColorSamplerIF::kMethodMultiply: {
                        if (lv == 255)
                            break;
                        // The table has four bytes per level, so entry 0 is the full ink and
                        // higher entries hold less of it.
                        const uint8_t* n = s.table + 4 * lv;
                        // The first ink is taken as it stands: there is no colour below it to
                        // combine with, and predominance has nothing to weigh.
                        if (!painted) {
                            for (int k = 0; k < N; ++k)
                                C[k] = n[k];
                            painted = true;
                        } else if (!Predominance) {
                            // The weights below are 255 each: the products
                            // reduce to these (equal for every 8-bit value).
                            for (int k = 0; k < N; ++k) {
                                // a and b are offsets around 128, so a product or a sum from 255
                                // down would shift the hue; they are joined by the chroma rule
                                // instead.
                                if (Lab && k > 0)
                                    C[k] = chroma(C[k], n[k]) & 0xFF;
                                else if (s.method == CColorSamplerIF::kMethodAdd)
                                    C[k] = std::max(0, C[k] + n[k] - 255);
                                else
                                    C[k] = rmul(C[k], n[k]);
                            }
                        } else {
                            // A: the weight of the new ink, B: that of the colour
                            // below.
                            const int A = 255 - rmul(255 - prev, 255 - fore);
                            // Each weight falls with the strength of the other ink. With back 255,
                            // B is 255 and the colour below counts in full; with back 0, B equals
                            // lv, so a solid new ink (lv 0) suppresses what lies below. A does the
                            // same with prev and fore, and is 255 when the slot just before laid
                            // nothing.
                            const int B = 255 - rmul(255 - lv, 255 - back);
                            for (int k = 0; k < N; ++k) {
                                if (Lab && k > 0) {
                                    C[k] = chromaScaled(C[k], B, n[k], A);
                                } else if (s.method == CColorSamplerIF::kMethodAdd) {
                                    // Add works on darkness, the distance from 255: the two
                                    // weighted darknesses are summed and the result stops at 0
                                    // once they reach 255.
                                    const int dsum = rmul(255 - C[k], B) + rmul(255 - n[k], A);
                                    C[k] = dsum < 255 ? 255 - dsum : 0;
                                } else {
                                    // Multiply first lightens both colours toward 255 by their
                                    // weights and then takes the product, so a weight of 0 turns
                                    // that colour into a neutral factor.
                                    C[k] = rmul(fade(C[k], B), fade(n[k], A));
                                }
                                C[k] &= 0xFF;
                            }
                        }
                        // The comparison uses the ink's own table entry, not the mix, so D holds
                        // the darkest single contribution in each component, possibly from
                        // different inks.
                        if (Overprint)
                            for (int k = 0; k < N; ++k)
                                D[k] = std::min<int>(D[k], n[k]);
                        break;
                    }
                    case CColorSamplerIF::kMethodPigment:
                    case CColorSamplerIF::kMethodCorrosion: {
                        // Without a plane the slot is a ground. It is remembered only while
                        // nothing is painted, a later one replacing an earlier one, and it is
                        // applied after the loop, when the total cover is known.
                        if (!s.hasPlane) {
                            if (!painted)
                                bg = &s;
                            break;
                        }
                        if (lv == 255)
                            break;
                        // Pigment covers by degrees: the solid colour, entry 0, is blended over C
                        // by the ink amount. Corrosion replaces C with the table entry for the
                        // level, whatever lay below.
                        if (s.method == CColorSamplerIF::kMethodPigment) {
                            for (int k = 0; k < N; ++k)
                                C[k] = between(blend, s.table[k], C[k], 255 - lv);
                        } else {
                            for (int k = 0; k < N; ++k)
                                C[k] = s.table[4 * lv + k];
                        }
                        painted = true;
                        // A covering ink hides what came before, so the darkest colour restarts
                        // from the present result instead of keeping an earlier minimum.
                        if (Overprint)
                            for (int k = 0; k < N; ++k)
                                D[k] = C[k];
                        break;
                    }
                    case CColorSamplerIF::kMethodTexture: {
                        // The tests must stay in this order: the reader is checked before it is
                        // called, and texel is used only after a successful read. Adding imageLeft
                        // and imageTop places the texture by image coordinates, not by the corner
                        // of the painted rectangle.
                        if (lv == 255 || !s.reader ||
                            !s.reader->GetPixel(f.imageLeft + long(x), f.imageTop + long(y), texel, s.originH,
                                                s.originV, s.repeatMode))
                            break;
                        // u is the strength of the texture at this pixel, its transparency scaled
                        // by the slot's value.
                        const int u = rmul(s.transparency, 255 - lv);
                        const int tv =
                            s.textureValue >= 0 && s.textureValue < kWorkTexel ? texel[s.textureValue] : 0;
                        // h is the share of the colour below that survives. The stronger of u and
                        // the texture's value plane displaces it: u 100 and tv 60 leave 155 of
                        // 255. A textureValue out of range counts as 0, so u decides alone.
                        const int h = 255 - std::max(u, tv);
                        for (int k = 0; k < N; ++k) {
                            if (Lab && k > 0)
                                C[k] = chromaScaled(C[k], h, texel[k], u) & 0xFF;
                            else
                                C[k] = rmul(255 - rmul(255 - C[k], h), 255 - rmul(255 - texel[k], u));
                            if (Overprint)
                                D[k] = std::min(D[k], 255 - rmul(255 - texel[k], u));
                        }
                        painted = true;
                        // A texture must not count as ink: with lv at 255 it adds nothing to cov
                        // or acc, and the next ink sees an empty slot before it.
                        lv = 255;
                        break;
                    }
                    default:
                        break;
                    }
                    const int i = 255 - lv;
                    // Covers combine as overlapping areas, not as a sum: 128 and 128 give 128 +
                    // 128 - 64 = 192, and the result cannot pass 255. The ink limit uses the plain
                    // sum in acc instead.
                    cov = cov + i - cov * i / 255;
                    acc += i;
                    prev = lv;
                }
                if (bg) {
                    // A Pigment ground is looked up by the total cover, so it is solid where cov
                    // is 0 and moves through its table as the inks close over it. A Corrosion
                    // ground shows only where there is no cover at all.
                    if (bg->method == CColorSamplerIF::kMethodPigment) {
                        const uint8_t* b = bg->table + 4 * cov;
                        for (int k = 0; k < N; ++k) {
                            if (Lab && k > 0)
                                C[k] = (Predominance ? chromaScaled(C[k], back, b[k], fore)
                                                     : chroma(C[k], b[k])) &
                                       0xFF;
                            else
                                C[k] = rmul(fade(C[k], back), fade(b[k], fore));
                        }
                    } else if (cov == 0) {
                        for (int k = 0; k < N; ++k)
                            C[k] = bg->table[k];
                    }
                }
                for (int k = 0; k < N; ++k) {
                    // Adding 255 before the shift makes both ends exact: dark 0 returns C and dark
                    // 255 returns D unchanged. In between, C 200 and D 100 with dark 128 give
                    // 38455 >> 8 = 150.
                    const int value = Overprint ? (C[k] * (255 - dark) + D[k] * dark + 255) >> 8 : C[k];
                    out[k * f.dstPlane] = uint8_t(value);
                }
            }
        }
    }
}

// The production mix over N darkness components (255 minus a colour
// component; 0 is paper); kWeight holds the darkness weights of the dark
// predominance rule.
template <int N> void paintProduction(TFrame& f)
{
    static constexpr int kWeight[4] = {50, 90, 10, 100};
    const TColorSamplerData& d = *f.d;
    const int back = d.backPredominance, fore = d.forePredominance, dark = d.darkPredominance;
    const int maxInk = d.maxInk;
    uint8_t texel[kWorkTexel] = {};
    const size_t slots = f.slots.size();
    for (int64_t y = 0; y < f.height; ++y) {
        const uint8_t* srow = f.srcOrigin ? f.srcOrigin + y * f.srcRow : nullptr;
        uint8_t* out = f.dstOrigin + y * f.dstRow;
        for (int64_t x = 0; x < f.width; ++x, out += f.dstCol) {
            // M is the mean darkness of the inks over the area they cover, without the paper. X
            // keeps the colour under a texture, with 255 as its neutral value.
            int M[4] = {0, 0, 0, 0}, X[4] = {255, 255, 255, 255};
            // T is the weight that M carries into the next mix, W the area really covered. They
            // part when the overlap shares given to the two colours do not add up to the overlap
            // itself.
            int T = 0, W = 0;
            TGround ground;
            bool textured = false;
            for (size_t si = 0; si < slots; ++si) {
                const TSlot& s = f.slots[si];
                const int v = s.hasPlane ? srow[s.planeOffset + x * f.srcCol] : s.constant;
                // This test comes before the one for a missing plane because a texture slot may
                // work from its constant, while any other slot without a plane is a ground.
                if (s.method == CColorSamplerIF::kMethodTexture) {
                    if (v == 255 || !s.reader ||
                        !s.reader->GetPixel(f.imageLeft + long(x), f.imageTop + long(y), texel, s.originH,
                                            s.originV, s.repeatMode))
                        continue;
                    // Before the texture goes on, the inks gathered so far are completed: scaling
                    // by W brings in the uncovered paper. At full cover there is none, so the step
                    // is skipped.
                    if (W < 255)
                        for (int k = 0; k < N; ++k)
                            M[k] = rmul(M[k], W);
                    const uint8_t* e = ground.entry(T);
                    const int u = rmul(s.transparency, 255 - v);
                    const int tv =
                        s.textureValue >= 0 && s.textureValue < kWorkTexel ? texel[s.textureValue] : 0;
                    const int h = 255 - std::max(u, tv);
                    for (int k = 0; k < N; ++k) {
                        // The ground exists only if a slot has set it; otherwise the inks stand on
                        // plain paper.
                        const int P = e ? rmul(255 - M[k], e[k]) : 255 - M[k];
                        X[k] = rmul(255 - rmul(255 - P, h), 255 - rmul(255 - texel[k], u));
                        M[k] = 0;
                    }
                    // The inks above the texture start a new stack with no ink, cover or ground,
                    // and are multiplied onto X at the end of the pixel.
                    textured = true;
                    T = 0;
                    W = 0;
                    ground = TGround{};
                    continue;
                }
                if (!s.hasPlane) {
                    ground.set(s);
                    continue;
                }
                const int c = s.ink[v];
                // A slot without ink leaves T and W as the last inked slot set them.
                if (c == 0)
                    continue;
                const int laid = limitInk(c, T, maxInk);
                // The area splits into old ink alone (E), new ink alone (F) and both (O). With T
                // and laid at 128, each part is 64 and W is 192, leaving 63 for the paper.
                int E = rmul(255 - laid, T), F = rmul(255 - T, laid);
                const int O = rmul(laid, T);
                W = E + F + O;
                if (O != 0) {
                    // The overlap is shared out between the old mix and the new ink. In that
                    // example, back and fore of 128 give 32 each, so E and F become 96.
                    int J = rmul(back, O), K = rmul(O, fore);
                    // Dark predominance cuts the overlap share of the lighter side, judged by
                    // weighted darkness times share. At dark 255 the lighter side loses its share
                    // entirely; on a tie the new ink is the one cut.
                    if (dark != 0) {
                        int64_t mix = 0, ink = 0;
                        for (int k = 0; k < N; ++k) {
                            mix += int64_t(kWeight[k]) * M[k];
                            ink += int64_t(kWeight[k]) * (255 - s.table[k]);
                        }
                        if (mix * J < ink * K)
                            J = rmul(255 - dark, J);
                        else
                            K = rmul(255 - dark, K);
                    }
                    E += J;
                    F += K;
                }
                T = E + F;
                for (int k = 0; k < N; ++k) {
                    // The mean is weighted by the shares: an old darkness of 40 and a new one of
                    // 200 at 96 each give 23040 / 192 = 120. For the first ink E is 0, so M
                    // becomes its solid darkness.
                    const int64_t sum = int64_t(255 - s.table[k]) * F + int64_t(M[k]) * E;
                    // T is 0 when neither side has a share; the test keeps that case away from the
                    // division.
                    M[k] = T != 0 ? divide(sum, T) : int(sum);
                }
            }
            if (W < 255)
                for (int k = 0; k < N; ++k)
                    M[k] = rmul(M[k], W);
            const uint8_t* e = ground.entry(T);
            for (int k = 0; k < N; ++k) {
                int value = e ? rmul(255 - M[k], e[k]) : 255 - M[k];
                if (textured)
                    value = rmul(value, X[k]);
                out[k * f.dstPlane] = uint8_t(value);
            }
        }
    }
}

// The production mix in Lab: L, a and b are mixed as they are (a and b with
// 128 neutral), the uncovered weight completes them with paper.
void paintProductionLab(TFrame& f)
{
    const TColorSamplerData& d = *f.d;
    const int back = d.backPredominance, fore = d.forePredominance, dark = d.darkPredominance;
    const int maxInk = d.maxInk;
    uint8_t texel[kWorkTexel] = {};
    const size_t slots = f.slots.size();
    for (int64_t y = 0; y < f.height; ++y) {
        const uint8_t* srow = f.srcOrigin ? f.srcOrigin + y * f.srcRow : nullptr;
        uint8_t* out = f.dstOrigin + y * f.dstRow;
        for (int64_t x = 0; x < f.width; ++x, out += f.dstCol) {
            // The zeros are not black: C has no weight while T is 0, and the paper weight U of 255
            // supplies the whole colour. X starts at the neutral values for the final combination.
            int C[3] = {0, 0, 0}, X[3] = {255, 128, 128};
            int T = 0, U = 255;
            TGround ground;
            bool textured = false;
            for (size_t si = 0; si < slots; ++si) {
                const TSlot& s = f.slots[si];
                const int v = s.hasPlane ? srow[s.planeOffset + x * f.srcCol] : s.constant;
                if (s.method == CColorSamplerIF::kMethodTexture) {
                    if (v == 255 || !s.reader ||
                        !s.reader->GetPixel(f.imageLeft + long(x), f.imageTop + long(y), texel, s.originH,
                                            s.originV, s.repeatMode))
                        continue;
                    // Unlike the darkness kernel, the stack is completed here by an explicit paper
                    // weight, because 0 does not mean paper in Lab. The ground must follow, since
                    // it applies to the finished colour.
                    withPaper(C, T, U);
                    if (const uint8_t* e = ground.entry(T))
                        onGround(C, e);
                    const int u = rmul(s.transparency, 255 - v);
                    const int tv =
                        s.textureValue >= 0 && s.textureValue < kWorkTexel ? texel[s.textureValue] : 0;
                    const int h = 255 - std::max(u, tv);
                    X[0] = rmul(255 - rmul(255 - C[0], h), 255 - rmul(255 - texel[0], u));
                    // a and b are handled as signed offsets from 128. What survives of the colour
                    // below comes first, and the texture's offset is then added with a weight that
                    // depends on it.
                    for (int k = 1; k < 3; ++k) {
                        const int o = sc(C[k] - 128, h);
                        X[k] = o + 128 + floor256(room(o) * sc(texel[k] - 128, u));
                    }
                    textured = true;
                    C[0] = C[1] = C[2] = 0;
                    T = 0;
                    U = 255;
                    ground = TGround{};
                    continue;
                }
                if (!s.hasPlane) {
                    ground.set(s);
                    continue;
                }
                const int c = s.ink[v];
                if (c == 0)
                    continue;
                const uint8_t* n = s.table;
                const int laid = limitInk(c, T, maxInk);
                int E = rmul(255 - laid, T), F = rmul(255 - T, laid);
                const int O = rmul(laid, T);
                // The paper's share is fixed before the overlap is divided, so predominance
                // changes the balance of the inks but not the uncovered area.
                U = 255 - O - (E + F);
                if (O != 0) {
                    int J = rmul(back, O), K = rmul(O, fore);
                    if (dark != 0) {
                        // Lightness alone decides which side is darker here. With C[0] 100, n[0]
                        // 200 and equal shares of 32, 4960 is not below 1760, so the new, lighter
                        // ink loses part of its share.
                        if (int64_t(255 - C[0]) * J < int64_t(255 - n[0]) * K)
                            J = rmul(255 - dark, J);
                        else
                            K = rmul(255 - dark, K);
                    }
                    E += J;
                    F += K;
                }
                T = E + F;
                for (int k = 0; k < 3; ++k) {
                    const int64_t sum = int64_t(n[k]) * F + int64_t(C[k]) * E;
                    C[k] = T != 0 ? divide(sum, T) : int(sum);
                }
            }
            withPaper(C, T, U);
            if (const uint8_t* e = ground.entry(T))
                onGround(C, e);
            if (textured) {
                // The stack above the texture acts as a filter on it: lightness multiplies, while
                // a and b join by the chroma rule.
                C[0] = rmul(C[0], X[0]);
                for (int k = 1; k < 3; ++k)
                    C[k] = chroma(X[k], C[k]);
            }
            for (int k = 0; k < 3; ++k)
                out[k * f.dstPlane] = uint8_t(C[k] & 0xFF);
        }
    }
}

// Selects whether paint keeps the darkest colour; the production kernels are passed to paintCall
// directly.
enum class Family { Method, Overprint };

// Turns the run-time predominance setting into a template argument, so that paint's inner loop
// carries no test for it. The result has the plain frame signature that paintCall is given.
template <int N, bool Lab, Family F> void paintChosen(TFrame& f)
{
    byPredominance(f, [&](auto predominance) {
        paint<N, Lab, F == Family::Overprint, decltype(predominance)::value>(f);
    });
}

} // namespace

int16_t CColorSamplerIF::FilterByteRGBMethodV9(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                               VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintChosen<3, false, Family::Method>);
}

// The same routine as for RGB, with the Lab switch sending a and b through the chroma rules.
int16_t CColorSamplerIF::FilterByteLabMethodV9(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                               VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintChosen<3, true, Family::Method>);
}

// CMYK differs only in having four components; the kernel treats them like RGB, with 255 as no
// ink.
int16_t CColorSamplerIF::FilterByteCMYKMethodV9(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintChosen<4, false, Family::Method>);
}

int16_t CColorSamplerIF::FilterByteRGBOverprintV9(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                  VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintChosen<3, false, Family::Overprint>);
}

int16_t CColorSamplerIF::FilterByteCMYKOverprintV9(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                   VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintChosen<4, false, Family::Overprint>);
}

int16_t CColorSamplerIF::FilterByteRGBProductionV9(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                   VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintProduction<3>);
}

int16_t CColorSamplerIF::FilterByteLabProductionV9(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                   VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintProductionLab);
}

// With four components the dark predominance rule also counts the fourth weight.
int16_t CColorSamplerIF::FilterByteCMYKProductionV9(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                    VRect* dstRect)
{
    return paintCall(_data, src, dst, srcRect, dstRect, paintProduction<4>);
}

// Paints the overprint as RGB and then converts the painted rectangle to Lab in place. It calls
// prepare itself instead of paintCall because the frame is needed again after painting.
int16_t CColorSamplerIF::FilterByteLabOverprintV9(TImageRect* src, TImageRect* dst, VRect* srcRect,
                                                  VRect* dstRect)
{
    TFrame frame;
    // A nonzero code from prepare ends the call before anything is painted and goes to the caller
    // unchanged.
    if (const int16_t refused = prepare(_data, src, dst, srcRect, dstRect, true, frame))
        return refused;
    paintChosen<3, false, Family::Overprint>(frame);
    // Without convertToLab the RGB values are the result, and an empty rectangle leaves nothing to
    // convert; both count as success.
    if (!_data.convertToLab || frame.width <= 0 || frame.height <= 0)
        return 0;
    // Exactly this call's rectangle: the other bands share the block.
    TImageRect part = *dst;
    // dstRect is relative to the bounds of dst: with a bounds top of 100, rows 20 to 30 become 120
    // to 130. The data pointer must move to the same corner, or the conversion would begin at the
    // wrong pixel.
    part.bounds = VRect{dst->bounds.top + dstRect->top, dst->bounds.left + dstRect->left,
                        dst->bounds.top + dstRect->bottom, dst->bounds.left + dstRect->right};
    part.data = frame.dstOrigin;
    // The extra zero byte ends the string even when the name fills its whole field.
    char profile[sizeof _data.rgbProfileName + 1] = {};
    std::memcpy(profile, _data.rgbProfileName, sizeof _data.rgbProfileName);
    bool converted = false;
    {
        // The conversion service is not reentrant.
        LockScope lock(*this);
        converted = CStConvertColor::ConvertImage(&part, 0, 3, profile, nullptr, 3, -1, nullptr, -1, -1,
                                                  false, -1, nullptr);
    }
    // RGB values left in a Lab result would pass for colours.
    return converted ? 0 : kMemFullErr;
}
