// The simulation filter against a plain walk of its pixels: every pixel's
// lines, crossings and distances worked out afresh with the geometry
// classes and std::hypot, the per-pixel functions chosen row by row from
// the table of modes, on random panels (deformed and axis-parallel grids,
// rotations, scales, repeats, odd block sizes and offsets, cells wider
// than the columns whose crossings the filter keeps) and every sample
// format the filter takes. The two must agree byte for byte. The repeat
// sampler's one-piece answer and the split's arithmetic are checked
// against their plain formulas.
#include "NLine.h"
#include "NLumetraFilter.h"
#include "NPolygon.h"
#include "SimulationTestSupport.h"
#include "UGridRound.h"
#include "UNCopyBits.h"
#include "UNCopyBitsRapp.h"
#include "URapport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

using qelTypes::FPoint;
using qelTypes::TImageRect;
using qelTypes::VRect;

namespace {

// Scales a rectangle and widens it to whole pixels by rounding top and left down and bottom and
// right up. The products are held to the 32-bit range first, since the result's fields are
// int32_t. The field order is top, left, bottom, right.
NRect<int32_t> ScaledOut(const VRect& r, double scale)
{
    auto clampD = [](double v) { return std::clamp(v, -2147483647.0, 2147483647.0); };
    return NRect<int32_t>{
        qelgrid::RoundCellDown(clampD(r.top * scale)), qelgrid::RoundCellDown(clampD(r.left * scale)),
        qelgrid::RoundCellUp(clampD(r.bottom * scale)), qelgrid::RoundCellUp(clampD(r.right * scale))};
}

struct TXY {
    double x = 0, y = 0;
};

double Dist(const TXY& a, const TXY& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Looks for the crossing of two whole lines. The qualified call runs the line's own Intersect even
// when the object is a segment, so a crossing beyond the segment's ends still counts. The caller
// may use the point only when the result is true.
bool Cross(NLine& a, NLine& b, TXY* at)
{
    return a.NLine::Intersect(&b, &at->x, &at->y) == 0;
}

// Takes x and y counted from the block's own corner, not plane coordinates, and checks no range:
// the caller subtracts bounds.left and bounds.top first. The three strides let one formula serve
// interleaved and planar blocks.
unsigned char* Byte(const TImageRect& b, int64_t x, int64_t y, int64_t plane)
{
    return static_cast<unsigned char*>(b.data) + y * b.rowBytes + x * b.colBytes + plane * b.planeBytes;
}

// The per-pixel functions of one call, row by row as the filter's
// definition tables them: the first row whose conditions the record meets
// gives the renderer with what it reads, and the origin, area and convert
// functions; a record that meets none renders nothing.
struct TChosen {
    lumetra::TOrigin origin = lumetra::_atomicPixel_Origin_None;
    lumetra::TArea area = lumetra::_atomicPixel_Area_None;
    lumetra::TRender render = lumetra::_atomicTexture_Render_None;
    lumetra::TConvert convert = lumetra::_atomicTexture_Convert_None;
    const void* source = nullptr;
};

TChosen Choose(const TLumetraFilterData& d)
{
    using namespace lumetra;
    const bool rotating = d.rotation != 0;
    const bool onTexture = d.renderKind == 2 && (d.panelKind == 1 || d.panelKind == 3) && d.textureImage;
    const bool indexed = d.textureMode == 2, gray = d.textureMode == 1, rgb = d.destinationChannels == 3;
    // The averaging renderers by [repeating][indexed].
    const TRender averaging[2][2] = {
        {_atomicTexture_RenderTexture_DitherNoRapp, _atomicTexture_RenderTexture_DitherLUTNoRapp},
        {_atomicTexture_RenderTexture_DitherRapp, _atomicTexture_RenderTexture_DitherLUTRapp}};
    const TOrigin turned = rotating ? _atomicPixel_Origin_Calculate : _atomicPixel_Origin_None;
    struct TRow {
        bool meets;
        TChosen chosen;
    };
    // The rows exclude one another, by renderKind, panelKind and dither, so their order decides
    // nothing. Averaging an indexed texture needs no convert step, since its lookup renderer
    // yields colours; the point renderer leaves that to the convert function. The point row
    // calculates its area even without rotation. Example: renderKind 2, panelKind 1, dither 1,
    // repeatOn 1 and textureMode 2 pick averaging[1][1] with no convert.
    const TRow rows[] = {
        {d.renderKind == 1,
         {_atomicPixel_Origin_None, _atomicPixel_Area_None, _atomicTexture_RenderQuadro,
          _atomicTexture_Convert_None, &d}},
        {onTexture && d.dither != 0,
         {turned, rotating ? _atomicPixel_Area_CalculateRect : _atomicPixel_Area_None,
          averaging[d.repeatOn != 0][indexed],
          rgb && gray ? _atomicTexture_Convert_Gray : _atomicTexture_Convert_None, d.textureImage}},
        {onTexture && d.dither == 0,
         {turned, _atomicPixel_Area_CalculatePoint, _atomicTexture_RenderTexture_NoDitherRapp,
          !rgb      ? _atomicTexture_Convert_None
          : indexed ? _atomicTexture_Convert_Indexed
          : gray    ? _atomicTexture_Convert_Gray
                    : _atomicTexture_Convert_None,
          d.textureImage}},
        {d.renderKind == 2 && d.panelKind == 2,
         {_atomicPixel_Origin_None, _atomicPixel_Area_None, _atomicTexture_RenderColor,
          _atomicTexture_Convert_None, &d}},
    };
    for (const TRow& row : rows)
        if (row.meets)
            return row.chosen;
    return {};
}

// The filter's work, pixel by pixel, with nothing kept between pixels.
void ReferenceFilter(const TLumetraFilterData& d, TImageRect* source, TImageRect* destination)
{
    const int ps = std::min(source->hiPlane - source->loPlane + 1, 4);
    const int pd = std::min(destination->hiPlane - destination->loPlane + 1, 4);
    NFGrid& textureGrid = *d.panel->TextureGridAddr()->GridAddr();
    NFGrid& modelGrid = *d.panel->ModelGridAddr()->GridAddr();
    VRect textureBounds{};
    textureGrid.RectGrid(&textureBounds);
    const NRect<int32_t> originRect = ScaledOut(textureBounds, d.textureScale);
    const NPoint<double> origin{double(originRect.top), double(originRect.left)};

    const TChosen chosen = Choose(d);
    const int textureChannels = d.textureMode == 4 ? 4 : d.textureMode == 3 ? 3 : 1;
    const int destinationChannels = d.destinationChannels == 4 ? 4 : d.destinationChannels == 3 ? 3 : 1;
    const bool textureAlpha = d.textureImage && d.textureAlpha != -1;
    // The bytes the renderer writes are those of what it reads: a texture's
    // colour channels and alpha, a flat or checker colour's destination
    // channels (never more than the four bytes such a colour holds).
    const int64_t count = chosen.source && chosen.source == d.textureImage
                              ? textureChannels + (textureAlpha ? 1 : 0)
                              : destinationChannels;
    // A channel count other than 1, 3 or 4 is treated as one channel while rendering, but this
    // flag then keeps the result from being stored.
    const bool writes =
        d.destinationChannels == 1 || d.destinationChannels == 3 || d.destinationChannels == 4;
    const int channels = std::min(destinationChannels, pd);
    const VRect& bounds = destination->bounds;

    NSegment left, right, top, bottom;
    NLine across, down;
    TXY v1, v2;
    int cellRows = 0, cellCols = 0;
    modelGrid.GetNumOfSectors(&cellRows, &cellCols);
    // Cells are taken column by column. Their rounded-out rectangles can overlap, so a pixel
    // centre on a shared edge or in overlapping deformed cells may be painted twice, and with
    // blending or a shared block the second pass reads the first one's result. The cell order is
    // thus part of what is compared.
    for (int c = 0; c < cellCols; ++c)
        for (int r = 0; r < cellRows; ++r) {
            VRect modelCell{};
            modelGrid.RectSector(r, c, &modelCell);
            const NRect<int32_t> m = ScaledOut(modelCell, d.modelScale);
            const int64_t x0 = std::max<int64_t>(bounds.left, m.left),
                          x1 = std::min<int64_t>(bounds.right, m.right);
            const int64_t y0 = std::max<int64_t>(bounds.top, m.top),
                          y1 = std::min<int64_t>(bounds.bottom, m.bottom);
            if (x0 >= x1 || y0 >= y1)
                continue;
            FPoint q[4] = {};
            // The corners run round the cell: 0 top left, 1 top right, 2 bottom right, 3 bottom
            // left, as the four sides below use them. They are scaled but not rounded, unlike the
            // rectangle that bounds the loops.
            modelGrid.GetSector(r, c, &q[0], &q[1], &q[2], &q[3]);
            TXY p[4];
            for (int i = 0; i < 4; ++i)
                p[i] = TXY{q[i].h * d.modelScale, q[i].v * d.modelScale};
            VRect textureCell{};
            textureGrid.RectSector(r, c, &textureCell);
            const NRect<int32_t> t = ScaledOut(textureCell, d.textureScale);
            const double texLeft = t.left, texTop = t.top;
            // The difference is taken in double, because two int32_t edges near opposite ends of
            // the range would overflow when subtracted.
            const double texWidth = double(t.right) - t.left, texHeight = double(t.bottom) - t.top;

            left.RedefineByPoints(p[0].x, p[0].y, p[3].x, p[3].y);
            right.RedefineByPoints(p[1].x, p[1].y, p[2].x, p[2].y);
            top.RedefineByPoints(p[0].x, p[0].y, p[1].x, p[1].y);
            bottom.RedefineByPoints(p[3].x, p[3].y, p[2].x, p[2].y);
            // v1 is where the lines of the left and right sides meet, v2 the same for top and
            // bottom: the vanishing points that the grid lines through a pixel run to. Results 1
            // and 2 count as parallel, and then the point is not used.
            const int lr = left.Intersect(static_cast<NLine*>(&right), &v1.x, &v1.y);
            const bool leftRightParallel = lr == 1 || lr == 2;
            const int tb = top.Intersect(static_cast<NLine*>(&bottom), &v2.x, &v2.y);
            const bool topBottomParallel = tb == 1 || tb == 2;
            if (!leftRightParallel) {
                // A meeting point that lies on one side, within 0.001, is moved to an end of that
                // side: the end level with the nearer corner of the opposite side. On the left
                // side, with v1 at distance 9 from p[2] and 1 from p[1], it becomes p[0]; equal
                // distances give p[3]. The top and bottom pair below follows the same rule.
                if (left.PtInSegment(v1.x, v1.y, 0.001))
                    v1 = Dist(p[2], v1) > Dist(p[1], v1) ? p[0] : p[3];
                else if (right.PtInSegment(v1.x, v1.y, 0.001))
                    v1 = Dist(p[3], v1) > Dist(p[0], v1) ? p[1] : p[2];
            }
            if (!topBottomParallel) {
                if (top.PtInSegment(v2.x, v2.y, 0.001))
                    v2 = Dist(p[3], v2) > Dist(p[2], v2) ? p[1] : p[0];
                else if (bottom.PtInSegment(v2.x, v2.y, 0.001))
                    v2 = Dist(p[1], v2) > Dist(p[0], v2) ? p[3] : p[2];
            }
            // NPoint holds v before h, so the corners are written as y, x, while PtInPolygon takes
            // x and then y.
            const NPoint<double> quad[4] = {
                {p[0].y, p[0].x}, {p[1].y, p[1].x}, {p[2].y, p[2].x}, {p[3].y, p[3].x}};

            for (int64_t y = y0; y < y1; ++y)
                for (int64_t x = x0; x < x1; ++x) {
                    const int64_t lx = x - bounds.left, ly = y - bounds.top;
                    int coverage = 255;
                    if (d.maskImage) {
                        coverage = *Byte(*d.maskImage, lx, ly, 0);
                        if (coverage == 0)
                            continue;
                    }
                    const TXY centre{x + 0.5, y + 0.5};
                    if (!NPolygon<double>::PtInPolygon(quad, 4, centre.x, centre.y))
                        continue;
                    unsigned char S[4] = {};
                    // The source pixel is copied out before anything is written, because source
                    // and destination may be the same block. Planes the source does not have stay
                    // 0.
                    for (int k = 0; k < ps; ++k)
                        S[k] = *Byte(*source, lx, ly, k);
                    // Two lines go through the pixel centre. The first is parallel to the top
                    // side, or runs to v2 when top and bottom converge; the second does the same
                    // with the left side and v1.
                    if (topBottomParallel)
                        across.RedefineBySlopAndPoint(top.GetSlope(), centre.x, centre.y);
                    else
                        across.RedefineByPoints(centre.x, centre.y, v2.x, v2.y);
                    if (leftRightParallel)
                        down.RedefineBySlopAndPoint(left.GetSlope(), centre.x, centre.y);
                    else
                        down.RedefineByPoints(centre.x, centre.y, v1.x, v1.y);
                    TXY a0, a1, b0, b1;
                    // A pixel is dropped if one of the four crossings with the sides' lines is
                    // missing, and then if either length is not positive. Written as !(M > 0), the
                    // length test also drops not-a-number, and it must stand before the divisions
                    // by M and Q.
                    if (!Cross(across, left, &a0) || !Cross(across, right, &a1) || !Cross(down, top, &b0) ||
                        !Cross(down, bottom, &b1))
                        continue;
                    const double M = Dist(a0, a1), Q = Dist(b0, b1);
                    if (!(M > 0) || !(Q > 0))
                        continue;
                    across.InitAngle();
                    down.InitAngle();
                    TXY am, ap, dm, dp;
                    // Half a pixel either way along both lines: these four points, turned into
                    // texture distances, become the edges of the area sampled.
                    across.LinePointsByDistance(centre.x, centre.y, -0.5, &am.x, &am.y);
                    across.LinePointsByDistance(centre.x, centre.y, 0.5, &ap.x, &ap.y);
                    down.LinePointsByDistance(centre.x, centre.y, -0.5, &dm.x, &dm.y);
                    down.LinePointsByDistance(centre.x, centre.y, 0.5, &dp.x, &dp.y);
                    // Gives the distance from the near side. Within 1 of it the value is the
                    // length less the distance to the far side, which carries a sign: for a point
                    // 0.3 outside the near side of a length of 10, the far distance is 10.3 and
                    // the result is -0.3, where the plain distance would say 0.3.
                    auto offset = [](const TXY& at, const TXY& nearEnd, const TXY& farEnd, double length) {
                        const double dNear = Dist(at, nearEnd);
                        return dNear < 1 ? length - Dist(at, farEnd) : dNear;
                    };
                    // Distances become texture pixels by the ratio of the texture cell to the
                    // line's length: 20 along a length of 40 in a texture cell 10 wide gives 5.
                    // The product is formed before the division; another order can round
                    // differently and so change a byte.
                    double um = offset(am, a0, a1, M) * texWidth / M,
                           up = offset(ap, a0, a1, M) * texWidth / M;
                    double vm = offset(dm, b0, b1, Q) * texHeight / Q,
                           vp = offset(dp, b0, b1, Q) * texHeight / Q;
                    // A line's own direction may run against the cell, which makes the minus end
                    // the larger one; the sample needs its smaller edge first.
                    if (um > up)
                        std::swap(um, up);
                    if (vm > vp)
                        std::swap(vm, vp);
                    NRect<double> sample{texTop + vm, texLeft + um, texTop + vp, texLeft + up};
                    chosen.origin(&sample, &origin, d.rotationSin, d.rotationCos);
                    chosen.area(&sample, &d.repeat, &origin, d.rotationSin, d.rotationCos, d.backSin,
                                d.backCos);
                    unsigned char P[8] = {};
                    // A false result leaves the destination pixel untouched. P has room for four
                    // colour channels and the alpha that follows them.
                    if (!chosen.render(chosen.source, &sample, P, count, &d.repeat, d.paletteRed,
                                       d.paletteGreen, d.paletteBlue))
                        continue;
                    chosen.convert(P, d.paletteRed, d.paletteGreen, d.paletteBlue);
                    int shadow = 255;
                    // Chooses the shadow value: -1 takes it from the source pixel, 0 and above
                    // from the shadow image, and -2 leaves 255. With four channels the formula is
                    // the mean of S[3] and L: S[3] = 255 and L = 55 give 255 - (0 + 200) * 0.5 =
                    // 155.
                    if (d.shadowsChannel == -1) {
                        const double L = 0.3 * S[0] + 0.59 * S[1] + 0.11 * S[2];
                        if (d.destinationChannels == 4)
                            shadow = static_cast<int>(255 - ((255 - S[3]) + (255 - L)) * 0.5);
                        else if (d.destinationChannels == 3)
                            shadow = static_cast<int>(L);
                        else
                            shadow = S[0];
                    } else if (d.shadowsChannel >= 0 && d.shadowsImage) {
                        shadow = *Byte(*d.shadowsImage, lx, ly, 0);
                    }
                    // The table may hold values outside the range, so they are held to 0 to 510.
                    // 255 is neutral, lower values darken and higher ones lighten.
                    const int64_t tone = std::clamp<int64_t>(d.toneTable[std::clamp(shadow, 0, 255)], 0, 510);
                    int alpha = coverage;
                    // The shift divides by 256, not 255, so full coverage and full alpha give 255
                    // * 255 >> 8 = 254, a shade under opaque.
                    if (textureAlpha)
                        alpha = (alpha * P[textureChannels]) >> 8;
                    if (!writes)
                        continue;
                    for (int k = 0; k < channels; ++k) {
                        // Up to 255 the colour is multiplied down; the + 255 makes a tone of 255
                        // exactly neutral, as 200 gives (51000 + 255) >> 8 = 200. Above it the
                        // distance to white shrinks: 100 with tone 400 gives 255 - 155 / 255 *
                        // 110, cut to 188, and tone 510 gives white.
                        const int value = tone <= 255
                                              ? int((P[k] * tone + 255) >> 8)
                                              : int(255 - (double(255 - P[k]) / 255) * double(510 - tone));
                        unsigned char* out = Byte(*destination, lx, ly, k);
                        // Blends from the current destination or from the saved source pixel. The
                        // difference value - base may be negative, so the sum is done in double
                        // and cut at the end: 100 towards 200 at alpha 128 gives 100 + 50.2,
                        // stored as 150.
                        const int base = d.blendOnDestination ? *out : S[k];
                        *out =
                            static_cast<unsigned char>(std::trunc(base + double(value - base) * alpha / 255));
                    }
                }
        }
}

std::vector<unsigned char> Noise(std::mt19937& rng, size_t n)
{
    std::vector<unsigned char> v(n);
    for (auto& b : v)
        b = static_cast<unsigned char>(rng() & 0xFF);
    return v;
}

// One random panel and its blocks; `wide` asks for cells wider than the
// 1024 columns whose crossings the filter keeps.
struct TCase {
    std::mt19937 rng;
    NLumetraPanel panel;
    // The record points at the panel and blocks of this same object, and the blocks point into the
    // byte vectors, so a case must not be copied or moved once built, nor a vector replaced
    // without building its block again.
    TLumetraFilterData data{};
    std::vector<unsigned char> texturePixels, sourcePixels, destinationPixels, maskPixels, shadowPixels;
    TImageRect texture{}, source{}, destination{}, mask{}, shadows{};
    bool sameBlock = false;

    TCase(unsigned seed, bool deformed, bool wide) : rng(seed)
    {
        // pick includes both ends; real excludes the upper one. The draws share one seeded
        // generator with the noise and run in code order, so adding, removing or moving one
        // changes what follows it. The standard leaves the algorithms of these distributions open,
        // so a seed is sure to name the same case only within one library.
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
        TLumetraFilterData& d = data;
        d.panel = &panel;
        d.renderKind = int16_t(pick(0, 9) == 0 ? 1 : 2);
        d.panelKind = int16_t(pick(0, 9) == 0 ? 2 : pick(0, 1) ? 1 : 3);
        d.dither = uint8_t(pick(0, 2) != 0);
        d.blendOnDestination = uint8_t(pick(0, 1));
        d.textureMode = int16_t(pick(1, 4));
        d.textureAlpha = int16_t(pick(0, 2) == 0 ? 0 : -1);
        d.destinationChannels = int16_t(std::array<int, 3>{1, 3, 4}[size_t(pick(0, 2))]);
        d.shadowsChannel = int16_t(pick(-2, 0));
        d.repeatOn = int16_t(pick(0, 1));
        d.modelScale = std::array<double, 3>{1, 0.5, 1.7}[size_t(pick(0, 2))];
        d.textureScale = std::array<double, 4>{1, 0.25, 2.5, 4}[size_t(pick(0, 3))];
        d.checkerSize = int16_t(pick(0, 6));
        for (int k = 0; k < 4; ++k) {
            d.fillColor[k] = uint8_t(pick(0, 255));
            d.checkerColorA[k] = uint8_t(pick(0, 255));
            d.checkerColorB[k] = uint8_t(pick(0, 255));
        }
        for (int i = 0; i < 256; ++i) {
            d.paletteRed[i] = uint8_t(pick(0, 255));
            d.paletteGreen[i] = uint8_t(pick(0, 255));
            d.paletteBlue[i] = uint8_t(pick(0, 255));
            d.toneTable[i] = pick(0, 3) == 0 ? 255 : pick(-20, 530);
        }
        if (pick(0, 2) != 0) {
            d.rotation = real(-180, 180);
            d.rotationSin = std::sin(d.rotation * std::numbers::pi / 180);
            d.rotationCos = std::cos(d.rotation * std::numbers::pi / 180);
            d.backSin = std::sin((360 - d.rotation) * std::numbers::pi / 180);
            d.backCos = std::cos((360 - d.rotation) * std::numbers::pi / 180);
        }

        // The texture, odd-sized, with its repeat tile inside it.
        const int tw = pick(1, 23), th = pick(1, 19);
        const int texturePlanes = (d.textureMode == 4   ? 4
                                   : d.textureMode == 3 ? 3
                                                        : 1) +
                                  (d.textureAlpha != -1);
        texturePixels = Noise(rng, size_t(tw) * th * texturePlanes);
        texture = simtest::Block(texturePixels, tw, th, texturePlanes, true);
        d.textureImage = pick(0, 15) == 0 ? nullptr : &texture;
        d.repeat.horizontal = uint8_t(pick(0, 1));
        d.repeat.dropNumerator = int16_t(pick(0, 2) == 0 ? 0 : pick(-7, 9));
        d.repeat.dropDenominator = int16_t(pick(0, 3));
        // The tile's edges are top, left, bottom, right. Bottom and right are drawn from one past
        // top and left, so the tile is at least one pixel in both directions, even in a texture
        // one pixel wide.
        d.repeat.rapportRect[0] = int16_t(pick(0, th - 1));
        d.repeat.rapportRect[1] = int16_t(pick(0, tw - 1));
        d.repeat.rapportRect[2] = int16_t(pick(d.repeat.rapportRect[0] + 1, th));
        d.repeat.rapportRect[3] = int16_t(pick(d.repeat.rapportRect[1] + 1, tw));
        if (pick(0, 1)) {
            d.repeat.rapportRect[0] = d.repeat.rapportRect[1] = 0;
            d.repeat.rapportRect[2] = int16_t(th);
            d.repeat.rapportRect[3] = int16_t(tw);
        }

        // The blocks, odd-sized and placed off the origin of the plane.
        const int w = wide ? pick(2060, 2600) : pick(1, 41), h = wide ? pick(2, 9) : pick(1, 37);
        const int top = pick(-6, 12), left = pick(-6, 12);
        // About a quarter of the cases get four planes whatever the channel count, so planes past
        // the channels must stay as they were.
        const int planes = pick(0, 3) == 0 ? 4 : d.destinationChannels;
        const bool interleaved = pick(0, 2) != 0;
        sourcePixels = Noise(rng, size_t(w) * h * planes);
        destinationPixels = Noise(rng, size_t(w) * h * planes);
        source = simtest::Block(sourcePixels, w, h, planes, interleaved);
        destination = simtest::Block(destinationPixels, w, h, planes, interleaved);
        maskPixels = Noise(rng, size_t(w) * h);
        for (auto& m : maskPixels)
            m = m < 40 ? 0 : m > 150 ? 255 : m;
        shadowPixels = Noise(rng, size_t(w) * h);
        mask = simtest::Block(maskPixels, w, h, 1, true);
        shadows = simtest::Block(shadowPixels, w, h, 1, true);
        for (TImageRect* b : {&source, &destination, &mask, &shadows})
            b->bounds = VRect{top, left, top + h, left + w};
        d.maskImage = pick(0, 1) ? &mask : nullptr;
        d.shadowsImage = &shadows;
        sameBlock = pick(0, 2) == 0;

        // The grids: the model over the block (and past its edges), the
        // texture grid over the texture, axis-parallel or deformed.
        const int rows = wide ? 2 : pick(2, 5), cols = wide ? 2 : pick(2, 5);
        const double ms = d.modelScale, ts = d.textureScale;
        const VRect model{int32_t((top - pick(0, 4)) / ms), int32_t((left - pick(0, 4)) / ms),
                          int32_t((top + h + pick(0, 4)) / ms), int32_t((left + w + pick(0, 4)) / ms)};
        const VRect textureRect{int32_t(pick(-3, 2) / ts), int32_t(pick(-3, 2) / ts),
                                int32_t((th + pick(-2, 6)) / ts) + 1, int32_t((tw + pick(-2, 6)) / ts) + 1};
        NFGrid& mg = *panel.ModelGridAddr()->Grid();
        mg.Create(model, rows, cols);
        panel.TextureGridAddr()->Grid()->Create(textureRect, rows, cols);
        if (deformed) {
            int pr = 0, pc = 0;
            mg.GetNumOfPoints(&pr, &pc);
            // Points move by up to a third of a cell's height, in both directions, and the limit
            // is at least 1: a model 30 high with two rows gives 5. The texture grid stays
            // axis-parallel.
            const double jitter = std::max(1.0, (model.bottom - model.top) / double(rows * 3));
            for (int r = 0; r < pr; ++r)
                for (int c = 0; c < pc; ++c) {
                    FPoint p{};
                    mg.GetPoint(r, c, &p);
                    p.v += float(real(-jitter, jitter));
                    p.h += float(real(-jitter, jitter));
                    mg.SetPoint(r, c, p);
                }
        }
    }

    // The filter's bytes and the reference's.
    std::pair<std::vector<unsigned char>, std::vector<unsigned char>> Run()
    {
        // Both runs must start from the same destination bytes. They are put back by copying into
        // the existing storage, as the destination block points into it; with a shared block this
        // restores the source as well.
        std::vector<unsigned char> before = destinationPixels;
        NLumetraFilter filter;
        filter.SetFilterData(reinterpret_cast<char*>(&data));
        VRect a{0, 0, 0, 0}, b = a;
        TImageRect* src = sameBlock ? &destination : &source;
        EXPECT_EQ(filter.Filter(src, &destination, &a, &b), 0);
        std::vector<unsigned char> filtered = destinationPixels;
        std::copy(before.begin(), before.end(), destinationPixels.begin());
        ReferenceFilter(data, src, &destination);
        return {filtered, destinationPixels};
    }
};

} // namespace

TEST(SimulationFilterReference, RandomPanelsMatchThePlainWalk)
{
    struct TKind {
        const char* name;
        bool deformed, wide;
        int cases;
    };
    const TKind kinds[] = {
        {"axis-parallel", false, false, 400},
        {"deformed", true, false, 400},
        {"wider than the kept columns", false, true, 20},
        {"deformed, wider than the kept columns", true, true, 20},
    };
    for (const TKind& k : kinds)
        for (int i = 0; i < k.cases; ++i) {
            // The four kinds add 0 to 3 to a multiple of 7919, so no two cases share a seed, and
            // the kind and number in the message are enough to build a failing case again.
            TCase c(unsigned(7919 * i + (k.deformed ? 1 : 0) + (k.wide ? 2 : 0)), k.deformed, k.wide);
            const auto [filtered, reference] = c.Run();
            ASSERT_EQ(filtered, reference) << k.name << " case " << i;
        }
}

// The benchmark's own shape, shrunk: a texture magnified four times through
// axis-parallel cells, repeated, every destination pixel a quarter of a
// texture pixel, the source block being the destination.
TEST(SimulationFilterReference, MagnifiedRepeatMatchesThePlainWalk)
{
    for (int textureMode : {1, 2, 3, 4})
        for (int channels : {1, 3, 4}) {
            TCase c(unsigned(textureMode * 10 + channels), false, false);
            TLumetraFilterData& d = c.data;
            const int tw = 37, th = 29, planes = (textureMode == 4 ? 4 : textureMode == 3 ? 3 : 1);
            c.texturePixels = Noise(c.rng, size_t(tw) * th * planes);
            c.texture = simtest::Block(c.texturePixels, tw, th, planes, true);
            const int w = tw * 4 + 3, h = th * 4 + 1;
            c.destinationPixels = Noise(c.rng, size_t(w) * h * channels);
            c.destination = simtest::Block(c.destinationPixels, w, h, channels, true);
            // The source, mask and shadow blocks still have the random case's size, so they must
            // stay unread: the destination serves as source, the mask is null and shadowsChannel
            // -2 takes no shadow image.
            c.sameBlock = true;
            d.renderKind = 2;
            d.panelKind = 1;
            d.dither = 1;
            d.repeatOn = 1;
            d.blendOnDestination = 1;
            d.textureImage = &c.texture;
            d.textureMode = int16_t(textureMode);
            d.textureAlpha = -1;
            d.destinationChannels = int16_t(channels);
            d.shadowsChannel = -2;
            d.maskImage = nullptr;
            d.rotation = 0;
            d.modelScale = d.textureScale = 1;
            d.repeat = qelTypes::TRapportInfo{};
            d.repeat.rapportRect[2] = int16_t(th);
            d.repeat.rapportRect[3] = int16_t(tw);
            for (int i = 0; i < 256; ++i)
                d.toneTable[i] = 255;
            c.panel.ModelGridAddr()->Grid()->Create(VRect{0, 0, h, w}, 5, 6);
            c.panel.TextureGridAddr()->Grid()->Create(VRect{0, 0, th + 1, tw + 2}, 5, 6);
            const auto [filtered, reference] = c.Run();
            ASSERT_EQ(filtered, reference)
                << "texture mode " << textureMode << ", " << channels << " channels";
        }
}

// The repeat sampler answers a one-piece area with the piece's own mean:
// the same bytes and weight as weighting the pieces, for every piece count.
TEST(SimulationFilterReference, RepeatSamplerMatchesWeightedPieces)
{
    std::mt19937 rng(12345);
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    for (int i = 0; i < 20000; ++i) {
        const int tw = int(rng() % 17) + 1, th = int(rng() % 13) + 1, planes = int(rng() % 5) + 1;
        std::vector<unsigned char> pixels = Noise(rng, size_t(tw) * th * planes);
        const TImageRect tile = simtest::Block(pixels, tw, th, planes, (rng() & 1) != 0);
        qelTypes::TRapportInfo info{};
        info.horizontal = uint8_t(rng() & 1);
        info.dropNumerator = int16_t(int(rng() % 9) - 3);
        info.dropDenominator = int16_t(rng() % 3);
        info.rapportRect[2] = int16_t(th);
        info.rapportRect[3] = int16_t(tw);
        const double x0 = real(-30, 30), y0 = real(-30, 30);
        const double x1 = x0 + real(0, i % 3 == 0 ? 14 : 2), y1 = y0 + real(0, i % 3 == 1 ? 14 : 2);
        // The components a source holds: the sampler reads one a plane.
        const int count = int(rng() % unsigned(planes + 1));

        // Both arrays start with the same distinct bytes, so the final comparison also catches a
        // write past count or a write when the weight is 0.
        unsigned char got[8] = {1, 2, 3, 4, 5, 6, 7, 8}, want[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const double weight =
            UNCopyBitsRapp::CalculateDitherColorRapp(tile, x0, y0, x1, y1, got, count, info);

        qelTypes::DRect pieces[4] = {};
        int32_t mask = 0;
        UDRapport::CalculateSrc4Rects(qelTypes::DRect{y0, x0, y1, x1}, info, pieces, &mask);
        double acc[8] = {}, total = 0;
        for (int p = 0; p < 4 && (mask & (1 << p)); ++p) {
            unsigned char pixel[8] = {};
            const double w = UNCopyBits::CalculateDitherColor(
                pieces[p].left, pieces[p].top, pieces[p].right, pieces[p].bottom,
                static_cast<const unsigned char*>(tile.data), tile.rowBytes, 0, tile.colBytes,
                tile.planeBytes, pixel, count);
            // A piece gives an already rounded mean, weighted here by its area: means 100 and 200
            // with weights 0.25 and 0.75 give 175. With one piece the weight cancels out, which is
            // why its own mean is the whole answer.
            for (int c = 0; c < count; ++c)
                acc[c] += pixel[c] * w;
            total += w;
        }
        if (total > 0)
            for (int c = 0; c < count; ++c)
                want[c] = static_cast<unsigned char>(std::clamp(acc[c] / total + 0.5, 0.0, 255.0));
        ASSERT_EQ(weight, total > 0 ? total : 0) << i;
        ASSERT_EQ(0, std::memcmp(got, want, sizeof got)) << i;
    }
}

// The split's arithmetic against plain division and remainder, at and
// around the tile's edges and far from them.
TEST(SimulationFilterReference, SplitArithmeticMatchesPlainDivision)
{
    const int64_t values[] = {0, 1, -1, 6, 7, 8, -7, -8, 999, 1000, 1001, -1000, 123456789, -123456789};
    for (int64_t m : {int64_t(1), int64_t(7), int64_t(8), int64_t(1000)})
        for (int64_t a : values) {
            // C++ division cuts toward zero. A nonzero remainder with unlike signs needs one less,
            // and a negative remainder is lifted by m: -8 by 7 has q = -1 and r = -1, so the floor
            // is -2 and the remainder 6.
            const int64_t q = a / m, r = a % m;
            EXPECT_EQ(URapport::FloorDiv(a, m), (r != 0 && (a < 0) != (m < 0)) ? q - 1 : q) << a << "/" << m;
            EXPECT_EQ(URapport::PMod(a, m), r < 0 ? r + m : r) << a << "%" << m;
        }
    qelTypes::TRapportInfo info{};
    for (int numerator : {0, 1, -3, 130})
        for (int denominator : {0, 2, -3})
            for (int64_t size : {int64_t(-1), int64_t(0), int64_t(100)}) {
                info.dropNumerator = int16_t(numerator);
                info.dropDenominator = int16_t(denominator);
                // With a denominator the shift is a fraction of the size: 100 * 1000 * 1 / 2 =
                // 50000. Without one the numerator is a plain length taken within the size, 130000
                // % 100000 = 30000, and it keeps its sign, so -3 gives -3000.
                const int64_t want = size <= 0          ? 0
                                     : denominator != 0 ? size * 1000 * numerator / denominator
                                                        : (int64_t(numerator) * 1000) % (size * 1000);
                EXPECT_EQ(URapport::BandShift(info, size, 1000), want) << numerator << "/" << denominator;
            }
}

namespace {

// The area-weighted mean of a fractional rectangle, walked pixel by pixel
// with every weight accumulated and divided out: `read(x, y, c)` is
// component c of source pixel (x, y).
template <typename Read>
double PlainDitherColor(double x0, double y0, double x1, double y1, unsigned char* dst, int count, Read read)
{
    // An empty area or a not-a-number corner returns before dst is touched. count may be 8 at
    // most, the size of acc.
    if (!(x1 > x0) || !(y1 > y0) || count <= 0)
        return 0;
    double acc[8] = {}, total = 0;
    auto add = [&](int64_t x, int64_t y, double w) {
        for (int c = 0; c < count; ++c)
            acc[c] += w * read(x, y, c);
        total += w;
    };
    // Past 10 pixels in either direction the area is sampled with equal weights, so the returned
    // total is a number of samples and not an area.
    if (x1 - x0 > 10 || y1 - y0 > 10) {
        auto start = [](double v) { return int64_t(v < 0 ? std::floor(v + 0.99999) : std::floor(v)); };
        // The far edge is drawn in by 0.0001 before rounding, so an edge that passes a pixel
        // boundary by a hair takes in no further pixel: 12.00005 ends at 12.
        auto end = [](double v) {
            v -= 0.0001;
            return int64_t(v < 0 ? std::ceil(v - 0.99999) : std::ceil(v));
        };
        const int64_t xs = start(x0), ys = start(y0), W = end(x1) - xs, H = end(y1) - ys;
        // The steps aim at about ten samples a direction: 25 pixels give a step of 2 and so 13
        // samples. The tests for kx == 0 and ky == 0 keep one row and column even when an extent
        // rounds to nothing, as from 1.0 to 1.00005.
        const int64_t stepX = std::max<int64_t>(1, W / 10), stepY = std::max<int64_t>(1, H / 10);
        for (int64_t ky = 0; ky == 0 || ky < H; ky += stepY)
            for (int64_t kx = 0; kx == 0 || kx < W; kx += stepX)
                add(xs + kx, ys + ky, 1.0);
    } else {
        auto frac = [](double v) { return v - std::trunc(v); };
        const double spanX = x1 - x0, spanY = y1 - y0;
        // The first pixel takes what is left of it, or the whole span if that is shorter. From
        // 2.75 to 4.5 the weights are 0.25, 1 and 0.5. frac keeps the sign, so a start at -0.25
        // gives pixel 0 a first weight of up to 1.25.
        const double firstX = x1 < x0 + (1 - frac(x0)) ? spanX : 1 - frac(x0);
        double wy = y1 < y0 + (1 - frac(y0)) ? spanY : 1 - frac(y0), sumY = wy;
        for (int64_t row = int64_t(std::trunc(y0));; ++row) {
            double wx = firstX, sumX = firstX;
            for (int64_t column = int64_t(std::trunc(x0));; ++column) {
                add(column, row, wx * wy);
                // The tolerance keeps a rounding remainder from adding another pixel of almost no
                // weight, which might lie outside the block.
                if (spanX - 0.0001 <= sumX)
                    break;
                wx = std::min(1.0, spanX - sumX);
                sumX += wx;
            }
            if (spanY - 0.0001 <= sumY)
                break;
            wy = std::min(1.0, spanY - sumY);
            sumY += wy;
        }
    }
    // The product of two tiny sides can underflow to 0. Then nothing is divided and dst keeps its
    // bytes.
    if (!(total > 0))
        return 0;
    for (int c = 0; c < count; ++c)
        dst[c] = static_cast<unsigned char>(std::clamp(acc[c] / total + 0.5, 0.0, 255.0));
    return total;
}

} // namespace

// The dither colour of every source layout against the plain walk: areas
// inside one pixel (the magnifying case), across pixel edges, on them,
// large enough to be subsampled, tiny enough that the weight is not a
// normal number, and every component count up to eight.
TEST(DitherColorReference, EveryLayoutMatchesThePlainWalk)
{
    std::mt19937 rng(2718);
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const int W = 40, H = 30;
    for (int i = 0; i < 12000; ++i) {
        const int planes = int(rng() % 8) + 1;
        std::vector<unsigned char> pixels = Noise(rng, size_t(W) * H * planes);
        std::vector<unsigned char> tables = Noise(rng, 3 * 256);
        const TImageRect b = simtest::Block(pixels, W, H, planes, (rng() & 1) != 0);
        const auto* data = static_cast<const unsigned char*>(b.data);
        // The start and size limits keep the area inside the 40 by 30 block: 25 + 14 and 18 + 11
        // fall short of its edges.
        double x0 = real(0, 25), y0 = real(0, 18), sx = 0, sy = 0;
        switch (i % 6) {
        case 0: // inside one pixel
            x0 = std::floor(x0) + real(0, 0.7), y0 = std::floor(y0) + real(0, 0.7);
            sx = real(0, 0.3), sy = real(0, 0.3);
            break;
        case 1: // quarters of a pixel, on its edges
            x0 = std::floor(x0) + 0.25 * double(rng() % 4), y0 = std::floor(y0) + 0.25 * double(rng() % 4);
            sx = sy = 0.25;
            break;
        case 2:
            sx = real(0, 3), sy = real(0, 3);
            break;
        case 3: // subsampled
            sx = real(9, 14), sy = real(0, 11);
            break;
        case 4: // weights below the normal range, or none
            sx = std::ldexp(1.0, -int(rng() % 600)), sy = std::ldexp(1.0, -int(rng() % 600));
            break;
        default: // whole pixels
            x0 = std::floor(x0), y0 = std::floor(y0), sx = double(rng() % 3), sy = double(rng() % 3);
        }
        const double x1 = x0 + sx, y1 = y0 + sy;
        const int count = std::min(planes, int(rng() % 9));
        auto at = [&](int64_t x, int64_t y) { return data + y * b.rowBytes + x * b.colBytes; };

        unsigned char got[8] = {9, 9, 9, 9, 9, 9, 9, 9}, want[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        double gotWeight = UNCopyBits::CalculateDitherColor(x0, y0, x1, y1, data, b.rowBytes, 0, b.colBytes,
                                                            b.planeBytes, got, count);
        double wantWeight = PlainDitherColor(x0, y0, x1, y1, want, count, [&](int64_t x, int64_t y, int c) {
            return at(x, y)[c * b.planeBytes];
        });
        ASSERT_EQ(gotWeight, wantWeight) << "planar " << i;
        ASSERT_EQ(0, std::memcmp(got, want, sizeof got)) << "planar " << i;

        // This overload takes no plane stride, so it suits blocks whose components lie side by
        // side. want and wantWeight still hold the result for the same area and count.
        if (b.planeBytes == 1) {
            std::fill(std::begin(got), std::end(got), 9);
            gotWeight =
                UNCopyBits::CalculateDitherColor(x0, y0, x1, y1, data, b.rowBytes, b.colBytes, got, count);
            ASSERT_EQ(gotWeight, wantWeight) << "interleaved " << i;
            ASSERT_EQ(0, std::memcmp(got, want, sizeof got)) << "interleaved " << i;
        }

        std::fill(std::begin(got), std::end(got), 9);
        std::fill(std::begin(want), std::end(want), 9);
        // One index a pixel is looked up in the three tables, stored end to end; the mean is of
        // the colours, not of the indices. Three bytes are expected here whatever count is.
        gotWeight =
            UNCopyBits::CalculateDitherColorLUT(x0, y0, x1, y1, data, b.rowBytes, b.colBytes, got,
                                                tables.data(), tables.data() + 256, tables.data() + 512);
        wantWeight = PlainDitherColor(x0, y0, x1, y1, want, 3, [&](int64_t x, int64_t y, int c) {
            return tables[size_t(c * 256 + *at(x, y))];
        });
        ASSERT_EQ(gotWeight, wantWeight) << "indexed " << i;
        ASSERT_EQ(0, std::memcmp(got, want, sizeof got)) << "indexed " << i;
    }
}

namespace {

// The point-in-polygon walk with the next vertex taken modulo the count.
bool PlainPtInPolygon(const NPoint<double>* v, int count, double x, double y)
{
    // Takes in the first end and leaves out the second, in either direction: from 5 to 2 it holds
    // 5 but not 2. A vertex where the boundary runs on is thus counted with one of its two edges,
    // and an edge of no extent holds nothing.
    auto inHalfOpen = [](double t, double first, double second) {
        return second <= first ? (second < t && t <= first) : (first <= t && t < second);
    };
    constexpr double eps = 0.0001;
    int crossings = 0;
    // The last vertex comes before the first, so the first vertex also has a neighbour to compare
    // with. count must be at least 1.
    double prevX = v[count - 1].h;
    for (int i = 0; i < count; ++i) {
        const double x1 = v[i].h, y1 = v[i].v, x2 = v[(i + 1) % count].h, y2 = v[(i + 1) % count].v;
        if (x1 != x2) {
            if (inHalfOpen(x, x1, x2)) {
                if (y1 != y2) {
                    // A ray runs from the point toward greater v, and yE is where it meets the
                    // edge; edges met at smaller v are passed over.
                    const double yE = y1 + (x - x1) * (y1 - y2) / (x1 - x2);
                    if (y <= yE) {
                        if (yE == y)
                            return true;
                        if (yE < y1 - eps || yE > y1 + eps) {
                            if (inHalfOpen(yE, y1, y2))
                                crossings += 1;
                        } else {
                            // The ray passes through the edge's first vertex. If the boundary goes
                            // on to the other side of x there, it counts once; if it turns back,
                            // twice, which leaves the parity alone. Neighbours at 0 and 6 with x =
                            // 3 give 1, both at 6 give 2.
                            crossings += ((prevX < x && x < x2) || (x2 < x && x < prevX)) ? 1 : 2;
                        }
                    }
                } else {
                    if (std::abs(y - y1) <= eps)
                        return true;
                    if (y <= y1)
                        crossings += 1;
                }
            }
        } else if (std::abs(x - x1) <= eps && inHalfOpen(y, y1, y2)) {
            return true;
        }
        prevX = x1;
    }
    return crossings % 2 == 1;
}

} // namespace

// Polygons of one to eight vertices on a coarse lattice (shared vertices,
// axis-parallel edges) probed at lattice points, pixel centres and random
// points: the same answers as the walk taking the next vertex modulo.
TEST(PolygonReference, MatchesTheModuloWalk)
{
    std::mt19937 rng(31);
    for (int i = 0; i < 4000; ++i) {
        const int count = int(rng() % 8) + 1;
        NPoint<double> v[8];
        for (int k = 0; k < count; ++k)
            v[k] = NPoint<double>{double(rng() % 9), double(rng() % 9)};
        for (int j = 0; j < 20; ++j) {
            const double x = j % 3 == 0   ? double(rng() % 10)
                             : j % 3 == 1 ? (rng() % 10) + 0.5
                                          : (rng() % 1000) / 100.0;
            const double y = j % 3 == 0   ? double(rng() % 10)
                             : j % 3 == 1 ? (rng() % 10) + 0.5
                                          : (rng() % 1000) / 100.0;
            ASSERT_EQ(NPolygon<double>::PtInPolygon(v, count, x, y), PlainPtInPolygon(v, count, x, y))
                << i << " at " << x << "," << y;
        }
    }
}

// Areas on both sides of the origin (the walk truncates toward zero, so a
// negative corner starts in the pixel nearer the origin), for the fixed
// component counts and the counts above them: the same bytes and weight as
// the plain walk. The origin is a pixel inside the block, so that negative
// coordinates read it.
TEST(DitherColorReference, AreasAcrossTheOriginMatchThePlainWalk)
{
    std::mt19937 rng(1618);
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const int W = 48, H = 36, originX = 20, originY = 15;
    for (int i = 0; i < 12000; ++i) {
        const int planes = int(rng() % 8) + 1;
        std::vector<unsigned char> pixels = Noise(rng, size_t(W) * H * planes);
        const TImageRect b = simtest::Block(pixels, W, H, planes, (rng() & 1) != 0);
        const auto* origin =
            static_cast<const unsigned char*>(b.data) + originY * b.rowBytes + originX * b.colBytes;
        // With the origin at pixel 20, 15 the area stays in the block: x0 and y0 go no lower than
        // -18 and -13, and 14 + 3 and 9 + 3 stay short of the far edges.
        double x0 = real(-18, 14), y0 = real(-13, 9), sx = real(0, 3), sy = real(0, 3);
        switch (i % 4) {
        case 0: // inside one pixel left of or above the origin
            x0 = -std::floor(real(1, 15)) + real(0, 0.7), y0 = -std::floor(real(1, 12)) + real(0, 0.7);
            sx = real(0, 0.3), sy = real(0, 0.3);
            break;
        case 1: // quarters of pixels, on their edges and on zero
            x0 = 0.25 * double(int(rng() % 17) - 8), y0 = 0.25 * double(int(rng() % 17) - 8);
            sx = sy = 0.25 * double(rng() % 3 + 1);
            break;
        case 2: // corners a hair from zero, either side
            x0 = (rng() & 1 ? -1 : 1) * std::ldexp(1.0, -int(rng() % 60)), y0 = -real(0, 1e-9);
            break;
        default:
            break;
        }
        const double x1 = x0 + sx, y1 = y0 + sy;
        const int count = std::min(planes, int(rng() % 9));
        unsigned char got[8] = {9, 9, 9, 9, 9, 9, 9, 9}, want[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        const double gotWeight = UNCopyBits::CalculateDitherColor(x0, y0, x1, y1, origin, b.rowBytes, 0,
                                                                  b.colBytes, b.planeBytes, got, count);
        const double wantWeight =
            PlainDitherColor(x0, y0, x1, y1, want, count, [&](int64_t x, int64_t y, int c) {
                return origin[y * b.rowBytes + x * b.colBytes + c * b.planeBytes];
            });
        ASSERT_EQ(gotWeight, wantWeight) << i << " at " << x0 << "," << y0;
        ASSERT_EQ(0, std::memcmp(got, want, sizeof got)) << i << " at " << x0 << "," << y0;
    }
}

// A query coordinate in thousandths against truncating the product and
// holding it to 32 bits: whole and fractional thousandths, both signs, the
// last values inside the range and the first outside it, infinities and
// not-a-number.
TEST(SimulationFilterReference, ThousandthsMatchTruncationAndTheRange)
{
    auto plain = [](double v) -> int64_t {
        const double t = std::trunc(v * 1000.0);
        // Written as a negation so that not-a-number also lands here, and placed before the cast,
        // which is undefined for values outside the target type.
        if (!(t > -2147483648.0))
            return INT32_MIN;
        return t >= 2147483647.0 ? INT32_MAX : static_cast<int64_t>(t);
    };
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.0004,
                                  -0.0004,
                                  0.001,
                                  -0.001,
                                  10.0004,
                                  -10.0004,
                                  1.9999999,
                                  -1.9999999,
                                  1e300,
                                  -1e300,
                                  1e-300,
                                  -1e-300,
                                  2147483.647,
                                  -2147483.648,
                                  2147483.6469,
                                  -2147483.6479,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // Walks eight neighbouring doubles outward from the edge, adding beside each the next one
    // toward zero, so the last bits around the limits are covered. k is a double because it shares
    // v's declaration.
    for (double edge : {2147483647.0, -2147483648.0, 2147483646.0, -2147483647.0, 1000.0, -1000.0})
        for (double v = edge / 1000.0, k = 0; k < 8; ++k) {
            values.push_back(v);
            values.push_back(std::nextafter(v, -v));
            v = std::nextafter(v, 2 * v);
        }
    std::mt19937 rng(99);
    // The draws go up to 3,000,000, past the largest value that fits, about 2,147,483.6, and
    // dividing by up to 2 to the 19th spreads the sizes down to small fractions.
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::uniform_real_distribution<double>(-3e6, 3e6)(rng) / double(1 << (rng() % 20)));
    for (double v : values)
        ASSERT_EQ(UDRapport::Thousandths(v), plain(v)) << v;
}
