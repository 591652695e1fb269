/*
 * Clears the window to white and paints one solid shape, or a stack of nested shapes in which each
 * smaller, darker one covers the middle of the one before. UpdateDraw derives the soft band from
 * size and hardness, and the three ring functions turn it into a count, insets and greys. No state
 * is kept between calls.
 */
#include "CPIHalftonePatternDrawerGW.h"

#include "NDrawer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kManyRings = 511;

int64_t roundAway(double v)
{
    return int64_t(std::lround(v));
}

void setDarkness(NDrawer* drawer, int d)
{
    // The high byte of the 16-bit grey is 255 - d: 0 gives 65535 and 255 gives 255.
    const auto c = uint16_t(65535 - 256 * d);
    drawer->SetRGBColor(NRGBColor(c, c, c));
}

} // namespace

int CPIHalftonePatternDrawerGW::RingCount(int64_t band)
{
    return band < kManyRings ? int(band / 2 + 1) : 256;
}

int64_t CPIHalftonePatternDrawerGW::RingInset(int64_t band, int k)
{
    return band < kManyRings ? k : roundAway(double(k) * double(band) / 510.0);
}

int CPIHalftonePatternDrawerGW::RingDarkness(int rings, int k)
{
    return int(roundAway(double(k + 1) * 255.0 / double(rings)));
}

int16_t CPIHalftonePatternDrawerGW::UpdateDraw(const VRect* rect, NDrawer* drawer, void* data)
{
    if (!rect || !drawer)
        return 0;
    const long width = long(rect->right) - rect->left, height = long(rect->bottom) - rect->top;
    NRect<long> all;
    all.top = 0, all.left = 0, all.bottom = height, all.right = width;
    setDarkness(drawer, 0);
    drawer->FillRect(all);
    const auto* d = static_cast<const TDrawData*>(data);
    if (!d || (d->shape != kRound && d->shape != kSquare) || width < 1 || height < 1)
        return 0;
    const auto fill = [&](const NRect<long>& r) {
        // The innermost ring of a wholly soft shape can be empty: width 4 with band 4 has inset 2,
        // from 2 to 2.
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        if (d->shape == kRound)
            drawer->FillOval(r);
        else
            drawer->FillRect(r);
    };
    const int64_t hardness = std::clamp<int64_t>(d->hardness, 0, 255);
    if (hardness == 255) {
        setDarkness(drawer, 255);
        fill(all);
        return 0;
    }
    // With a side of 21 and hardness 128 the band is 21 - 11 = 10, giving 6 rings with insets 0 to
    // 5 and darkness 43, 85, 128, 170, 213, 255.
    const int64_t bandW = width - roundAway(double(width) * double(hardness) / 255.0);
    const int64_t bandH = height - roundAway(double(height) * double(hardness) / 255.0);
    const int64_t band = std::min(bandW, bandH);
    const int rings = RingCount(band);
    for (int k = 0; k < rings; ++k) {
        const long inset = long(RingInset(band, k));
        NRect<long> r;
        r.top = inset, r.left = inset, r.bottom = height - inset, r.right = width - inset;
        setDarkness(drawer, RingDarkness(rings, k));
        fill(r);
    }
    return 0;
}
