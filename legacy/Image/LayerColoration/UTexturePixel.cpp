/*
 * Lays one texture pixel at a time over a colour composed so far, for RGB, CMYK and Lab planes at
 * 8 or 16 bits. ColorFor picks an entry point, which forwards to the template of its colour model.
 * The template first asks Begin whether there is ink and a texture pixel, then clears the old
 * colour by the cover and puts the faded texture in its place. The grey operations supply the
 * 8-bit ink value that decides the strength. Nothing is kept between calls except what the record
 * holds.
 */
#include "UTexturePixel.h"

#include "TItemNTextureFilterData.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The texture pixel under the document position, one byte a plane; false
// where the repeat shows none.
bool Fetch(const void* record, int32_t x, int32_t y, uint8_t* texture)
{
    auto* r = static_cast<TItemNTextureFilterData*>(const_cast<void*>(record));
    if (!r)
        return false;
    return r->repeater.GetPixel(x, y, texture, r->originH, r->originV, r->repeatMode);
}

// Strength and cover of the texture over this pixel, both on 8 bits.
struct TCover {
    uint32_t s;
    uint32_t c;
};

TCover CoverOf(uint32_t v, const void* record, const uint8_t* texture)
{
    const auto* r = static_cast<const TItemNTextureFilterData*>(record);
    // Ink times the opacity's low byte. With opacity 200, v = 0 gives (255 * 200 + 255) >> 8 =
    // 200, and v = 55 gives (200 * 200 + 255) >> 8 = 157.
    const uint32_t s = (((255 - v) * (uint32_t(r->opacity) & 0xFF) + 255) >> 8) & 0xFF;
    // The cover clears the old colour and the strength fades the texture. A transparency plane can
    // only raise the cover above the strength, never lower it.
    uint32_t c = s;
    if (r->transparencyIndex >= 0)
        c = std::max<uint32_t>(s, texture[r->transparencyIndex]);
    return {s, c};
}

// The texture pixel and its cover where the pixel takes ink and the repeat
// shows a texture pixel; false where nothing is to change.
bool Begin(uint32_t v, const void* record, int32_t x, int32_t y, uint8_t* texture, TCover& cover)
{
    // The ink test comes first, so the repeater is not asked for pixels without ink. On false the
    // cover is not set, and callers must return before using it.
    if (v == 255 || !Fetch(record, x, y, texture))
        return false;
    cover = CoverOf(v, record, texture);
    return true;
}

// Moves a texture value toward white as the strength falls: s = 255 returns t itself, s = 0
// returns 255, and t = 55 with s = 128 gives 255 - 100 = 155.
uint32_t Fade(uint32_t t, uint32_t s)
{
    return 255 - (((255 - t) * s + 255) >> 8);
}

template <typename T> T& At(uint8_t* d, uint32_t planeBytes, uint32_t c)
{
    return *reinterpret_cast<T*>(d + size_t(c) * planeBytes);
}

// Widening of 8-bit values to the pixel's sample size.
template <typename T> constexpr uint32_t kMax = sizeof(T) == 1 ? 255u : 65535u;
template <typename T> constexpr uint32_t kShift = sizeof(T) == 1 ? 8u : 16u;
template <typename T> uint32_t Widen(uint32_t value)
{
    // The factor 257 maps 255 exactly to 65535, so full strength stays full on 16 bits.
    return sizeof(T) == 1 ? value : value * 257u;
}

template <typename T> void RGB(uint32_t v, uint8_t* d, uint32_t pb, uint32_t* S, int32_t* G, const void* record,
                               int32_t x, int32_t y)
{
    uint8_t t[qelTypes::kMaxPlanes];
    TCover k{};
    if (!Begin(v, record, x, y, t, k))
        return;
    constexpr uint32_t M = kMax<T>, sh = kShift<T>;
    const uint32_t c = Widen<T>(k.c);
    T faded[3], full[3];
    for (uint32_t i = 0; i < 3; ++i) {
        T& p = At<T>(d, pb, i);
        // Lifts the old colour toward white by the cover, then multiplies by the faded texture. On
        // 8 bits p = 100, t = 55 and s = c = 128 give 178, then (155 * 178 + 255) >> 8 = 108. On
        // 16 bits the largest sum, 65535 * 65536, still fits 32 unsigned bits.
        p = T(M - (((M - p) * (M - c) + M) >> sh));
        const uint32_t f = Widen<T>(Fade(t[i], k.s));
        p = T((f * p + M) >> sh);
        faded[i] = T(f);
        full[i] = T(Widen<T>(t[i]));
    }
    // The remaining share 255 - s stays on 8 bits for both sample sizes; only the colours are
    // widened.
    if constexpr (sizeof(T) == 1)
        UChannelPixel::_preCalculateSimulation_RGB8_FN(S, G, full, faded, 255 - k.s);
    else
        UChannelPixel::_preCalculateSimulation_RGB16_FN(S, G, full, faded, 255 - k.s);
}

template <typename T> void CMYK(uint32_t v, uint8_t* d, uint32_t pb, uint32_t* S, int32_t* G,
                                const void* record, int32_t x, int32_t y)
{
    uint8_t t[qelTypes::kMaxPlanes];
    TCover k{};
    if (!Begin(v, record, x, y, t, k))
        return;
    constexpr uint32_t M = kMax<T>, sh = kShift<T>;
    const uint32_t c = Widen<T>(k.c);
    T inverse[4], ink[4];
    for (uint32_t i = 0; i < 4; ++i) {
        T& p = At<T>(d, pb, i);
        // Leaves p inverted on purpose, since the mix below multiplies inverted inks and inverts
        // back. Texture bytes count 255 as no ink, so at full cover and strength t = 55 ends as
        // ink 200.
        p = T(M - ((p * (M - c) + M) >> sh));
        const uint32_t m8 = ((255 - t[i]) * k.s + 255) >> 8;
        const uint32_t m = Widen<T>(m8);
        p = T(M - (((M - m) * p + M) >> sh));
        inverse[i] = T(Widen<T>(255u - t[i]));
        ink[i] = T(m);
    }
    if constexpr (sizeof(T) == 1)
        UChannelPixel::_preCalculateSimulation_CMYK8_FN(S, G, inverse, ink, 255 - k.s);
    else
        UChannelPixel::_preCalculateSimulation_CMYK16_FN(S, G, inverse, ink, 255 - k.s);
    // Reached only after a texture pixel was laid; the early return leaves G untouched.
    G[1] = 1;
}

template <typename T> void Lab(uint32_t v, uint8_t* d, uint32_t pb, const void* record, int32_t x, int32_t y)
{
    uint8_t t[qelTypes::kMaxPlanes];
    TCover k{};
    if (!Begin(v, record, x, y, t, k))
        return;
    constexpr uint32_t M = kMax<T>, sh = kShift<T>;
    constexpr int32_t centre = int32_t(M + 1) / 2;
    const uint32_t c = Widen<T>(k.c);
    T& L = At<T>(d, pb, 0);
    L = T(M - (((M - L) * (M - c) + M) >> sh));
    L = T((Widen<T>(Fade(t[0], k.s)) * L + M) >> sh);
    for (uint32_t i = 1; i < 3; ++i) {
        T& p = At<T>(d, pb, i);
        // Toward neutral by the cover (signed: the shift rounds down).
        int32_t q = centre + ((((int32_t(p) - centre) * int32_t(M - c)) + int32_t(M)) >> sh);
        // The texture's own colour, the less the further the value already
        // stands from neutral.
        const int32_t offset = ((int32_t(t[i]) - 128) * int32_t(Widen<T>(1)) * int32_t(k.s)) >> 8;
        // The weight is M + 1 at neutral and falls to nearly 0 at both ends. On 8 bits p = 178
        // with c = 128 gives q = 153, weight 206; t = 188 at s = 128 adds (30 * 206) >> 8 = 24, so
        // p = 177.
        const int32_t weight = int32_t(M + 1) - 2 * std::abs(q - centre);
        q += int32_t((int64_t(offset) * weight) >> sh);
        p = T(std::clamp<int32_t>(q, 0, int32_t(M)));
    }
}

} // namespace

void UTexturePixel::Gray8(uint32_t& v, uint32_t a, uint32_t, uint32_t, uint32_t&, uint32_t&)
{
    if (v != 255)
        v = 255 - (((255 - v) * a + 255) >> 8);
}

void UTexturePixel::GrayBackground8(uint32_t& v, uint32_t a, uint32_t, uint32_t, uint32_t&, uint32_t&)
{
    v = 255 - a;
}

void UTexturePixel::Gray16(uint32_t& v, uint32_t a, uint32_t, uint32_t, uint32_t&, uint32_t&)
{
    // The running value stays on 8 bits at either depth, so only the high byte of a counts: 0x8000
    // scales the ink by 128.
    if (v != 255)
        v = 255 - (((a >> 8) * (255 - v) + 255) >> 8);
}

void UTexturePixel::GrayBackground16(uint32_t& v, uint32_t a, uint32_t, uint32_t, uint32_t&, uint32_t&)
{
    v = 255 - (a >> 8);
}

#define QEL_TEXTURE_COLOR_DEF(name)                                                                          \
    void UTexturePixel::name(uint32_t v, uint32_t, uint8_t* d, uint32_t planeBytes, uint32_t* S, int32_t* G,  \
                             double, uint32_t, const void* record, const void**, int32_t x, int32_t y)

QEL_TEXTURE_COLOR_DEF(ColorRGB8)
{
    RGB<uint8_t>(v, d, planeBytes, S, G, record, x, y);
}

QEL_TEXTURE_COLOR_DEF(ColorRGB16)
{
    RGB<uint16_t>(v, d, planeBytes, S, G, record, x, y);
}

QEL_TEXTURE_COLOR_DEF(ColorCMYK8)
{
    CMYK<uint8_t>(v, d, planeBytes, S, G, record, x, y);
}

QEL_TEXTURE_COLOR_DEF(ColorCMYK16)
{
    CMYK<uint16_t>(v, d, planeBytes, S, G, record, x, y);
}

QEL_TEXTURE_COLOR_DEF(ColorLab8)
{
    (void)S, (void)G;
    Lab<uint8_t>(v, d, planeBytes, record, x, y);
}

QEL_TEXTURE_COLOR_DEF(ColorLab16)
{
    (void)S, (void)G;
    Lab<uint16_t>(v, d, planeBytes, record, x, y);
}

UChannelPixel::TColorFn UTexturePixel::ColorFor(int space, int depth)
{
    if (depth != 8 && depth != 16)
        return nullptr;
    const bool wide = depth == 16;
    switch (space) {
    case 1:
        return wide ? &ColorRGB16 : &ColorRGB8;
    case 3:
        return wide ? &ColorLab16 : &ColorLab8;
    case 4:
        return wide ? &ColorCMYK16 : &ColorCMYK8;
    default:
        return nullptr;
    }
}
