/*
 * Choose turns the fill settings into one sampling function plus the tile size and rotation it
 * needs; the caller then runs that function for each point. A sampling function answers false when
 * there is no colour for the point. The functions rely on the checks made in Choose and do not
 * repeat them. The sampler keeps a pointer to the filter data, which therefore has to outlive it.
 */
#include "LumetraFillSampler.h"

#include "URapport.h"
#include "UNCopyBitsRapp.h"

#include <cmath>
#include <cstring>

namespace lumetrafill {
namespace {

using qelTypes::TImageRect;

bool Finite(double v)
{
    // Coordinates beyond this come only from degenerate sectors; they are
    // no sample rather than an integer overflow.
    return std::isfinite(v) && std::abs(v) < 1e15;
}

bool PaintNothing(const TSampler&, const TTexturePoint&, uint8_t*, int*)
{
    // The default choice, so the function pointer is set even when there is nothing to paint.
    return false;
}

bool Checker(const TSampler& s, const TTexturePoint& p, uint8_t colour[4], int* alpha)
{
    if (!Finite(p.x) || !Finite(p.y))
        return false;
    const double size = s.data->squareSize;
    // Truncation alone would put -5 and 5 into the same cell 0 and double the squares along the
    // axes. With size 10, the added 1 puts -5 in cell 0, 5 in cell 1 and 15 in cell 2.
    const auto cx = static_cast<int64_t>(std::trunc(p.x / size)) + (p.x > 0 ? 1 : 0);
    const auto cy = static_cast<int64_t>(std::trunc(p.y / size)) + (p.y > 0 ? 1 : 0);
    // Comparing with 0 also works for negative sums, where an odd one leaves -1.
    std::memcpy(colour, (cx + cy) % 2 == 0 ? s.data->color1 : s.data->color2, 4);
    *alpha = -1;
    return true;
}

bool FlatColour(const TSampler& s, const TTexturePoint&, uint8_t colour[4], int* alpha)
{
    std::memcpy(colour, s.data->fillColor, 4);
    *alpha = -1;
    return true;
}

// The colour planes of a fill image mode.
int ColourPlanes(int16_t mode)
{
    // An indexed image has one plane, the palette index. The count is also the position of the
    // alpha plane, which follows the colours.
    return mode == 4 ? 4 : mode == 3 ? 3 : 1;
}

// Whether the standard-quality sampling reads a fill image of this mode in
// a document of these channels.
bool Readable(int channels, int16_t mode)
{
    if (channels == 4)
        return mode == 4;
    if (channels == 3)
        return mode == 1 || mode == 2 || mode == 3;
    return channels == 1 && mode >= 1 && mode <= 4;
}

bool Nearest(const TSampler& s, const TTexturePoint& p, uint8_t colour[4], int* alpha)
{
    if (!Finite(p.x) || !Finite(p.y))
        return false;
    const TLumetraFilterData& d = *s.data;
    const qelTypes::TRapportInfo& r = d.fillRepeat;
    auto ix = static_cast<int64_t>(std::trunc(p.x)), iy = static_cast<int64_t>(std::trunc(p.y));
    // Each band of tiles is shifted against the one before. With tiles 100 high and a shift of 30,
    // row 250 lies in band 2, so 60 is taken off the column. Floor division numbers the bands
    // above zero -1, -2 and so on.
    if (r.horizontal)
        ix -= URapport::FloorDiv(iy, s.tileH) * URapport::BandShift(r, s.tileW);
    else
        iy -= URapport::FloorDiv(ix, s.tileW) * URapport::BandShift(r, s.tileH);
    const TImageRect& f = *d.fillImage;
    // The remainder is brought into the tile, so negative positions repeat as well. Choose has
    // made sure that the tile lies within the block.
    const auto* px = static_cast<const uint8_t*>(f.data) + URapport::PMod(iy, s.tileH) * f.rowBytes +
                     URapport::PMod(ix, s.tileW) * f.colBytes;
    // Planes are planeBytes apart. The alpha value comes from the plane after the colours;
    // alphaPlane itself only tells whether there is one.
    auto plane = [&](int k) { return px[k * f.planeBytes]; };
    if (s.channels == 4) {
        for (int k = 0; k < 4; ++k)
            colour[k] = plane(k);
    } else if (s.channels == 3) {
        if (d.fillImageMode == 3) {
            for (int k = 0; k < 3; ++k)
                colour[k] = plane(k);
        } else if (d.fillImageMode == 2) {
            const uint8_t i = plane(0);
            colour[0] = d.red[i];
            colour[1] = d.green[i];
            colour[2] = d.blue[i];
        } else {
            colour[0] = colour[1] = colour[2] = plane(0);
        }
    } else {
        colour[0] = plane(0);
    }
    *alpha = d.alphaPlane != -1 ? plane(ColourPlanes(d.fillImageMode)) : -1;
    return true;
}

// The footprint's two corners turned back about their midpoint.
void BackTurn(const TSampler& s, const TTexturePoint& p, double* x1, double* y1, double* x2, double* y2)
{
    // With sine 1 and cosine 0, corners (0, 0) and (2, 0) have the midpoint (1, 0) and become (1,
    // -1) and (1, 1).
    const double mx = (p.x + p.x2) / 2, my = (p.y + p.y2) / 2;
    auto turn = [&](double x, double y, double* ox, double* oy) {
        const double dx = x - mx, dy = y - my;
        *ox = s.cosB * dx - s.sinB * dy + mx;
        *oy = s.sinB * dx + s.cosB * dy + my;
    };
    turn(p.x, p.y, x1, y1);
    turn(p.x2, p.y2, x2, y2);
}

bool Average(const TSampler& s, const TTexturePoint& p, uint8_t colour[4], int* alpha)
{
    if (!Finite(p.x) || !Finite(p.y) || !Finite(p.x2) || !Finite(p.y2))
        return false;
    const TLumetraFilterData& d = *s.data;
    double x1, y1, x2, y2;
    BackTurn(s, p, &x1, &y1, &x2, &y2);
    const int planes = ColourPlanes(d.fillImageMode);
    const bool hasAlpha = d.alphaPlane != -1;
    // Up to four colours and one alpha are written, so four bytes would be too few. Unused entries
    // stay zero.
    uint8_t mean[8] = {};
    if (UNCopyBitsRapp::CalculateDitherColorRapp(*d.fillImage, x1, y1, x2, y2, mean, planes + (hasAlpha ? 1 : 0),
                                                 d.fillRepeat) <= 0)
        return false;
    std::memcpy(colour, mean, 4);
    // A grey image fills only the first byte with colour; the next one may hold alpha, so both are
    // overwritten with the grey.
    if (s.channels == 3 && d.fillImageMode == 1)
        colour[1] = colour[2] = colour[0];
    *alpha = hasAlpha ? mean[planes] : -1;
    return true;
}

bool AverageIndexed(const TSampler& s, const TTexturePoint& p, uint8_t colour[4], int* alpha)
{
    if (!Finite(p.x) || !Finite(p.y) || !Finite(p.x2) || !Finite(p.y2))
        return false;
    const TLumetraFilterData& d = *s.data;
    double x1, y1, x2, y2;
    BackTurn(s, p, &x1, &y1, &x2, &y2);
    uint8_t mean[4] = {};
    // The palette goes into the averaging because a mean of indices would not be a mean of their
    // colours.
    if (UNCopyBitsRapp::CalculateDitherColorLUTRapp(*d.fillImage, x1, y1, x2, y2, mean, 3, d.fillRepeat, d.red,
                                                    d.green, d.blue) <= 0)
        return false;
    std::memcpy(colour, mean, 4);
    // The palette carries colour only: an indexed fill is opaque here.
    *alpha = -1;
    return true;
}

} // namespace

int16_t Choose(const TLumetraFilterData& d, int channels, double sinB, double cosB, TSampler* out)
{
    *out = TSampler{};
    out->data = &d;
    out->channels = channels;
    out->sinB = sinB;
    out->cosB = cosB;
    out->sample = PaintNothing;
    if (d.visibleMode == 1) {
        // Checker divides by the size, so a size of zero or less keeps the default and paints
        // nothing.
        if (d.squareSize > 0)
            out->sample = Checker;
        return 0;
    }
    if (d.visibleMode != 2)
        return 0;
    // Tested before the image, since a flat colour needs none.
    if (d.fillMode == 2) {
        out->sample = FlatColour;
        return 0;
    }
    if ((d.fillMode != 1 && d.fillMode != 3) || !d.fillImage)
        return 0;
    const TImageRect& f = *d.fillImage;
    const qelTypes::TRapportInfo& r = d.fillRepeat;
    // The rectangle is ordered top, left, bottom, right: {0, 0, 64, 48} gives a width of 48 and a
    // height of 64. Widening first keeps the subtraction from overflowing.
    out->tileW = int64_t(r.rapportRect[3]) - r.rapportRect[1];
    out->tileH = int64_t(r.rapportRect[2]) - r.rapportRect[0];
    if (out->tileW <= 0 || out->tileH <= 0)
        return 0;
    // The tile is read from the block's origin: it must lie inside the block,
    // and so must every plane the sampling takes.
    const int64_t blockW = int64_t(f.bounds.right) - f.bounds.left;
    const int64_t blockH = int64_t(f.bounds.bottom) - f.bounds.top;
    const int planes = f.hiPlane - f.loPlane + 1;
    // Three colours with alpha want 4 planes, so a block with planes 0 to 2 is refused with -108.
    // The sampler then still paints nothing.
    const int wanted = ColourPlanes(d.fillImageMode) + (d.alphaPlane != -1 ? 1 : 0);
    if (!f.data || r.rapportRect[0] < 0 || r.rapportRect[1] < 0 || r.rapportRect[2] > blockH ||
        r.rapportRect[3] > blockW || planes < wanted)
        return -108;
    if (!Readable(channels, d.fillImageMode))
        return 0;
    if (d.highQuality) {
        out->sample = d.fillImageMode == 2 ? AverageIndexed : Average;
        // Tells the caller that x2 and y2 of each point are read too; Nearest uses only x and y.
        out->needsFarCorner = true;
    } else {
        out->sample = Nearest;
    }
    return 0;
}

} // namespace lumetrafill
