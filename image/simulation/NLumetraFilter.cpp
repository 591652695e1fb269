#include "NLumetraFilter.h"

#include "NPolygon.h"
#include "UNCopyBits.h"
#include "UNCopyBitsRapp.h"
#include "URapport.h"
#include "UGridRound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using qelTypes::TImageRect;
using qelTypes::TRapportInfo;
using qelTypes::VRect;

using qelgrid::RoundCellDown;
using qelgrid::RoundCellUp;

// A grid rectangle scaled into pixels, rounded outward; zeros stay zeros.
NRect<int32_t> ScaledOut(const VRect& r, double scale)
{
    auto clampD = [](double v) { return std::clamp(v, -2147483647.0, 2147483647.0); };
    return NRect<int32_t>{RoundCellDown(clampD(r.top * scale)), RoundCellDown(clampD(r.left * scale)),
                          RoundCellUp(clampD(r.bottom * scale)), RoundCellUp(clampD(r.right * scale))};
}

struct TXY {
    double x = 0, y = 0;
};

// hypot(d, +-0) is |d| exactly, and most distances of a cell with
// axis-parallel sides are along one axis: the shortcut gives the same bits
// without the library call.
double Dist(const TXY& a, const TXY& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    if (dy == 0)
        return std::fabs(dx);
    if (dx == 0)
        return std::fabs(dy);
    return std::hypot(dx, dy);
}

bool Cross(NLine& a, NLine& b, TXY* at)
{
    return a.NLine::Intersect(&b, &at->x, &at->y) == 0;
}

// Where a pixel's line meets two opposite sides of the cell, and how far
// apart the two crossings lie, kept with the coefficients of the line they
// were worked out for. The crossings are a function of those coefficients
// alone, so a later pixel whose line is bit for bit the same (the across
// line along a row, the down line down a column, of a cell whose sides are
// axis-parallel) takes them over instead of intersecting again. Valid for
// one cell: Forget when the sides change.
class TCrossings {
public:
    void Forget() { _known = false; }

    // Redefines `line` through the pixel centre, with a slope (`parallel`)
    // or towards the vanishing point, and answers whether it meets both
    // sides; the crossings and their distance. The line's coefficients, the
    // key, are read from the same definition made on the line maths alone
    // (inline), as NLine defines itself with them.
    bool For(NLine& line, bool parallel, double slope, const TXY& centre, const TXY& vanishing, NLine& first,
             NLine& second)
    {
        qelline::TLine maths;
        if (parallel) {
            line.RedefineBySlopAndPoint(slope, centre.x, centre.y);
            maths.SlopeAndPoint(slope, centre.x, centre.y);
        } else {
            line.RedefineByPoints(centre.x, centre.y, vanishing.x, vanishing.y);
            maths.Points(centre.x, centre.y, vanishing.x, vanishing.y);
        }
        const double key[5] = {maths.a, maths.b, maths.c, maths.slope, maths.intercept};
        if (_known && std::memcmp(key, _key, sizeof key) == 0)
            return _found;
        std::memcpy(_key, key, sizeof key);
        _known = true;
        _found = Cross(line, first, &near) && Cross(line, second, &far);
        if (_found)
            length = Dist(near, far);
        return _found;
    }

    TXY near, far;
    double length = 0;

private:
    double _key[5] = {};
    bool _known = false, _found = false;
};

// The ends of a pixel's sample along one direction, in texture pixels:
// offset x size / length for the offsets of the pixel's two edge points,
// kept with the offsets and the length. A function of those alone (the size
// is the cell's), so a pixel whose three are bit for bit the same (along a
// row for the down direction, down a column across, in a cell whose sides
// are axis-parallel) takes them over instead of dividing again. Valid for
// one cell: Forget when the size changes.
class TSpan {
public:
    void Forget() { _known = false; }

    void For(double offsetMinus, double offsetPlus, double length, double size, double* minus, double* plus)
    {
        const double key[3] = {offsetMinus, offsetPlus, length};
        if (!_known || std::memcmp(key, _key, sizeof key) != 0) {
            std::memcpy(_key, key, sizeof key);
            _known = true;
            _minus = offsetMinus * size / length;
            _plus = offsetPlus * size / length;
        }
        *minus = _minus;
        *plus = _plus;
    }

private:
    double _key[3] = {};
    double _minus = 0, _plus = 0;
    bool _known = false;
};

// What a column of a cell keeps for the rows below: its down line's
// crossings and its sample's span across.
struct TColumn {
    TCrossings down;
    TSpan across;

    void Forget()
    {
        down.Forget();
        across.Forget();
    }
};

// Columns are kept for this many columns of a cell from its left edge
// (about 140 KB of stack); columns further right share one, kept for the
// previous pixel. The pixels stay in their order, row by row.
constexpr int64_t kKeptColumns = 1024;

// The direction of a line of a slope, as NLine::InitAngle gives it, kept
// for the next pixel: within a cell whose opposite sides are parallel the
// slope of a pixel's lines does not change, and the trigonometry is done
// once.
struct TDirection {
    double slope = std::numeric_limits<double>::quiet_NaN();
    double cosine = 1, sine = 0;

    void For(double s)
    {
        if (s == slope)
            return;
        slope = s;
        if (s == NLine::kVertical) {
            cosine = 0;
            sine = 1;
        } else {
            const double angle = std::atan(s);
            cosine = std::cos(angle);
            sine = std::sin(angle);
        }
    }

    // The point at `distance` from (x, y) along the direction.
    TXY At(const TXY& from, double distance) const
    {
        return TXY{from.x + cosine * distance, from.y + sine * distance};
    }
};

// base + (value - base) x alpha / 255 truncated, for bytes and an alpha of
// 0 to 255, in integers. The sum lies between base and value, so it is not
// negative and its truncation is the integer quotient; the same sum in
// doubles truncates to the same byte, as its fraction is zero or a multiple
// of 1/255, far wider than its rounding.
unsigned char Blend(int base, int value, int alpha)
{
    return static_cast<unsigned char>((255 * base + (value - base) * alpha) / 255);
}

unsigned char* Byte(const TImageRect& b, int64_t x, int64_t y, int64_t plane)
{
    return static_cast<unsigned char*>(b.data) + y * b.rowBytes + x * b.colBytes + plane * b.planeBytes;
}

// Asks for the bytes of `planes` planes of the pixels lx0 to lx1 - 1 of
// row ly of a block ahead of their use. A cell's next row starts in
// another page, where the processor does not fetch ahead by itself; asked
// for while the row above is drawn, its first reads do not wait on memory.
void PrefetchRow(const TImageRect& b, int64_t lx0, int64_t lx1, int64_t ly, int planes)
{
    constexpr int64_t kLine = 64;
    const int64_t span = (lx1 - lx0 - 1) * b.colBytes;
    for (int k = 0; k < planes; ++k) {
        const unsigned char* first = Byte(b, lx0, ly, k);
        for (int64_t o = 0; o < span + kLine; o += kLine)
            __builtin_prefetch(first + std::min(o, span));
        if (b.planeBytes == 1)
            break; // the pixel's planes lie in the same lines
    }
}

// The first `count` (at most four) planes of a pixel, `step` bytes apart,
// one by one: the loop it replaces became a library copy of a variable
// length, called once a pixel.
void ReadPlanes(const unsigned char* p, int64_t step, int count, unsigned char* out)
{
    switch (count) {
    case 4:
        out[3] = p[3 * step];
        [[fallthrough]];
    case 3:
        out[2] = p[2 * step];
        [[fallthrough]];
    case 2:
        out[1] = p[step];
        [[fallthrough]];
    case 1:
        out[0] = p[0];
        break;
    default:
        break;
    }
}

int TextureChannels(int16_t mode)
{
    return mode == 4 ? 4 : mode == 3 ? 3 : 1;
}

int Channels(int16_t channels)
{
    return channels == 4 ? 4 : channels == 3 ? 3 : 1;
}

// Whether the repeat tile lies inside the texture image, so that samples of
// the repeat never read past it.
bool TileInside(const TImageRect& t, const TRapportInfo& r)
{
    return r.rapportRect[0] >= 0 && r.rapportRect[1] >= 0 && r.rapportRect[2] > r.rapportRect[0] &&
           r.rapportRect[3] > r.rapportRect[1] &&
           r.rapportRect[2] <= int64_t(t.bounds.bottom) - t.bounds.top &&
           r.rapportRect[3] <= int64_t(t.bounds.right) - t.bounds.left;
}

// The sample rectangle clipped to the texture; false when nothing is left.
bool ClipToTexture(const TImageRect& t, const NRect<double>& r, NRect<double>* out)
{
    *out =
        NRect<double>{std::max<double>(t.bounds.top, r.top), std::max<double>(t.bounds.left, r.left),
                      std::min<double>(t.bounds.bottom, r.bottom), std::min<double>(t.bounds.right, r.right)};
    return out->left < out->right && out->top < out->bottom;
}

} // namespace

// --- Per-pixel functions -----------------------------------------------------------

namespace lumetra {

void _atomicPixel_Origin_None(NRect<double>*, const NPoint<double>*, double, double) {}

void _atomicPixel_Origin_Calculate(NRect<double>* r, const NPoint<double>* o, double sn, double cs)
{
    const double left = (r->left - o->h) * cs - (r->top - o->v) * sn + o->h;
    const double top = (r->top - o->v) * cs + (r->left - o->h) * sn + o->v;
    r->left = left;
    r->top = top;
}

void _atomicPixel_Area_None(NRect<double>*, const TRapportInfo*, const NPoint<double>*, double, double,
                            double, double)
{
}

void _atomicPixel_Area_CalculateRect(NRect<double>* r, const TRapportInfo*, const NPoint<double>* o,
                                     double sn, double cs, double backSn, double backCs)
{
    NRect<double> corner{r->bottom, r->right, 0, 0};
    _atomicPixel_Origin_Calculate(&corner, o, sn, cs);
    r->bottom = corner.top;
    r->right = corner.left;
    const NPoint<double> mid{(r->top + r->bottom) / 2, (r->left + r->right) / 2};
    NRect<double> first{r->top, r->left, 0, 0}, second{r->bottom, r->right, 0, 0};
    _atomicPixel_Origin_Calculate(&first, &mid, backSn, backCs);
    _atomicPixel_Origin_Calculate(&second, &mid, backSn, backCs);
    *r = NRect<double>{first.top, first.left, second.top, second.left};
}

void _atomicPixel_Area_CalculatePoint(NRect<double>* r, const TRapportInfo* repeat, const NPoint<double>*,
                                      double, double, double, double)
{
    const int64_t W = int64_t(repeat->rapportRect[3]) - repeat->rapportRect[1];
    const int64_t H = int64_t(repeat->rapportRect[2]) - repeat->rapportRect[0];
    if (W <= 0 || H <= 0 || !std::isfinite(r->left) || !std::isfinite(r->top) || std::abs(r->left) > 1e15 ||
        std::abs(r->top) > 1e15)
        return;
    int64_t x = static_cast<int64_t>(r->left), y = static_cast<int64_t>(r->top);
    if (repeat->horizontal)
        x -= URapport::FloorDiv(y, H) * URapport::BandShift(*repeat, W);
    else
        y -= URapport::FloorDiv(x, W) * URapport::BandShift(*repeat, H);
    r->left = double(URapport::PMod(x, W));
    r->top = double(URapport::PMod(y, H));
}

bool _atomicTexture_Render_None(const void*, const NRect<double>*, unsigned char*, int64_t,
                                const TRapportInfo*, const uint8_t*, const uint8_t*, const uint8_t*)
{
    return false;
}

bool _atomicTexture_RenderTexture_DitherNoRapp(const void* source, const NRect<double>* r,
                                               unsigned char* buffer, int64_t count, const TRapportInfo*,
                                               const uint8_t*, const uint8_t*, const uint8_t*)
{
    const auto& t = *static_cast<const TImageRect*>(source);
    NRect<double> c;
    if (!ClipToTexture(t, *r, &c))
        return false;
    return UNCopyBits::CalculateDitherColor(
               c.left, c.top, c.right, c.bottom, static_cast<const unsigned char*>(t.data), t.rowBytes,
               t.hiPlane - t.loPlane + 1, t.colBytes, t.planeBytes, buffer, count) > 0;
}

bool _atomicTexture_RenderTexture_DitherLUTNoRapp(const void* source, const NRect<double>* r,
                                                  unsigned char* buffer, int64_t, const TRapportInfo*,
                                                  const uint8_t* red, const uint8_t* green,
                                                  const uint8_t* blue)
{
    const auto& t = *static_cast<const TImageRect*>(source);
    NRect<double> c;
    if (!ClipToTexture(t, *r, &c))
        return false;
    return UNCopyBits::CalculateDitherColorLUT(c.left, c.top, c.right, c.bottom,
                                               static_cast<const unsigned char*>(t.data), t.rowBytes,
                                               t.hiPlane - t.loPlane + 1, buffer, red, green, blue) > 0;
}

bool _atomicTexture_RenderTexture_DitherRapp(const void* source, const NRect<double>* r,
                                             unsigned char* buffer, int64_t count, const TRapportInfo* repeat,
                                             const uint8_t*, const uint8_t*, const uint8_t*)
{
    const auto& t = *static_cast<const TImageRect*>(source);
    return TileInside(t, *repeat) && UNCopyBitsRapp::CalculateDitherColorRapp(
                                         t, r->left, r->top, r->right, r->bottom, buffer, count, *repeat) > 0;
}

bool _atomicTexture_RenderTexture_DitherLUTRapp(const void* source, const NRect<double>* r,
                                                unsigned char* buffer, int64_t, const TRapportInfo* repeat,
                                                const uint8_t* red, const uint8_t* green, const uint8_t* blue)
{
    const auto& t = *static_cast<const TImageRect*>(source);
    return TileInside(t, *repeat) &&
           UNCopyBitsRapp::CalculateDitherColorLUTRapp(t, r->left, r->top, r->right, r->bottom, buffer, 3,
                                                       *repeat, red, green, blue) > 0;
}

bool _atomicTexture_RenderTexture_NoDitherRapp(const void* source, const NRect<double>* r,
                                               unsigned char* buffer, int64_t count, const TRapportInfo*,
                                               const uint8_t*, const uint8_t*, const uint8_t*)
{
    const auto& t = *static_cast<const TImageRect*>(source);
    // The point was wrapped into the tile; one outside the texture is no sample.
    if (!(r->top >= 0 && r->left >= 0 && r->top < double(t.bounds.bottom) - t.bounds.top &&
          r->left < double(t.bounds.right) - t.bounds.left))
        return false;
    const auto row = static_cast<int64_t>(r->top), column = static_cast<int64_t>(r->left);
    const unsigned char* p =
        static_cast<const unsigned char*>(t.data) + row * t.rowBytes + column * t.colBytes;
    for (int64_t k = 0; k < count; ++k)
        buffer[k] = p[k * t.planeBytes];
    return true;
}

bool _atomicTexture_RenderColor(const void* source, const NRect<double>*, unsigned char* buffer,
                                int64_t count, const TRapportInfo*, const uint8_t*, const uint8_t*,
                                const uint8_t*)
{
    std::memcpy(buffer, static_cast<const TLumetraFilterData*>(source)->fillColor,
                size_t(std::min<int64_t>(count, 4)));
    return true;
}

bool _atomicTexture_RenderQuadro(const void* source, const NRect<double>* r, unsigned char* buffer,
                                 int64_t count, const TRapportInfo*, const uint8_t*, const uint8_t*,
                                 const uint8_t*)
{
    const auto& d = *static_cast<const TLumetraFilterData*>(source);
    int64_t kx = 0, ky = 0;
    if (d.checkerSize > 0) {
        const double cell = d.checkerSize;
        kx =
            static_cast<int64_t>(std::trunc(std::clamp(r->left / cell, -1e15, 1e15))) + (r->left > 0 ? 1 : 0);
        ky = static_cast<int64_t>(std::trunc(std::clamp(r->top / cell, -1e15, 1e15))) + (r->top > 0 ? 1 : 0);
    }
    const uint8_t* color = (kx + ky) % 2 == 0 ? d.checkerColorA : d.checkerColorB;
    std::memcpy(buffer, color, size_t(std::min<int64_t>(count, 4)));
    return true;
}

void _atomicTexture_Convert_None(unsigned char*, const uint8_t*, const uint8_t*, const uint8_t*) {}

void _atomicTexture_Convert_Gray(unsigned char* buffer, const uint8_t*, const uint8_t*, const uint8_t*)
{
    buffer[1] = buffer[2] = buffer[0];
}

void _atomicTexture_Convert_Indexed(unsigned char* buffer, const uint8_t* red, const uint8_t* green,
                                    const uint8_t* blue)
{
    const unsigned char i = buffer[0];
    buffer[0] = red[i];
    buffer[1] = green[i];
    buffer[2] = blue[i];
}

} // namespace lumetra

// --- The filter -------------------------------------------------------------------------

NLumetraFilter::NLumetraFilter() = default;

NLumetraFilter::~NLumetraFilter() = default;

void NLumetraFilter::SetFilterData(char* data)
{
    if (data)
        std::memcpy(&_data, data, sizeof _data);
}

TLumetraFilterData* NLumetraFilter::GetFilterDataAddr()
{
    return &_data;
}

int NLumetraFilter::CalculateSrcInfo(VRect* srcRect, qelTypes::TChannelMap* srcMap, long* srcMode,
                                     const VRect* dstRect, const qelTypes::TChannelMap* dstMap, long dstMode)
{
    *srcRect = *dstRect;
    *srcMap = *dstMap;
    *srcMode = dstMode;
    return 0;
}

int NLumetraFilter::CalculateDstInfo(VRect* dstRect, qelTypes::TChannelMap* dstMap, long* dstMode,
                                     const VRect* srcRect, const qelTypes::TChannelMap* srcMap, long srcMode)
{
    *dstRect = *srcRect;
    *dstMap = *srcMap;
    *dstMode = srcMode;
    return 0;
}

int NLumetraFilter::Prepare(char*)
{
    return 0;
}

int NLumetraFilter::Filter(TImageRect* source, TImageRect* destination, VRect*, VRect*)
{
    TLumetraFilterData& d = _data;
    if (!d.panel || !source || !destination)
        return 0;
    const int ps = std::min(source->hiPlane - source->loPlane + 1, 4);
    const int pd = std::min(destination->hiPlane - destination->loPlane + 1, 4);
    NFGrid& textureGrid = *d.panel->TextureGridAddr()->GridAddr();
    NFGrid& modelGrid = *d.panel->ModelGridAddr()->GridAddr();

    VRect textureBounds{};
    textureGrid.RectGrid(&textureBounds);
    const NRect<int32_t> originRect = ScaledOut(textureBounds, d.textureScale);
    const NPoint<double> origin{double(originRect.top), double(originRect.left)};

    // The per-pixel functions, chosen once.
    const bool rotating = d.rotation != 0;
    lumetra::TOrigin originFn = lumetra::_atomicPixel_Origin_None;
    lumetra::TArea areaFn = lumetra::_atomicPixel_Area_None;
    lumetra::TRender renderFn = lumetra::_atomicTexture_Render_None;
    lumetra::TConvert convertFn = lumetra::_atomicTexture_Convert_None;
    const void* renderSource = d.textureImage;
    const bool texturePanel = d.panelKind == 1 || d.panelKind == 3;
    if (d.renderKind == 1) {
        renderFn = lumetra::_atomicTexture_RenderQuadro;
        renderSource = &d;
    } else if (d.renderKind == 2 && d.panelKind == 2) {
        renderFn = lumetra::_atomicTexture_RenderColor;
        renderSource = &d;
    } else if (d.renderKind == 2 && texturePanel && d.textureImage) {
        if (rotating)
            originFn = lumetra::_atomicPixel_Origin_Calculate;
        if (d.dither) {
            if (rotating)
                areaFn = lumetra::_atomicPixel_Area_CalculateRect;
            if (d.repeatOn)
                renderFn = d.textureMode == 2 ? lumetra::_atomicTexture_RenderTexture_DitherLUTRapp
                                              : lumetra::_atomicTexture_RenderTexture_DitherRapp;
            else
                renderFn = d.textureMode == 2 ? lumetra::_atomicTexture_RenderTexture_DitherLUTNoRapp
                                              : lumetra::_atomicTexture_RenderTexture_DitherNoRapp;
            if (d.destinationChannels == 3 && d.textureMode == 1)
                convertFn = lumetra::_atomicTexture_Convert_Gray;
        } else {
            areaFn = lumetra::_atomicPixel_Area_CalculatePoint;
            renderFn = lumetra::_atomicTexture_RenderTexture_NoDitherRapp;
            if (d.destinationChannels == 3)
                convertFn = d.textureMode == 2   ? lumetra::_atomicTexture_Convert_Indexed
                            : d.textureMode == 1 ? lumetra::_atomicTexture_Convert_Gray
                                                 : lumetra::_atomicTexture_Convert_None;
        }
    }
    const int textureChannels = TextureChannels(d.textureMode);
    const bool textureAlpha = d.textureImage && d.textureAlpha != -1;
    const int64_t count = d.textureImage && renderSource == d.textureImage
                              ? textureChannels + (textureAlpha ? 1 : 0)
                              : Channels(d.destinationChannels);
    const bool writes =
        d.destinationChannels == 1 || d.destinationChannels == 3 || d.destinationChannels == 4;
    const int channels = std::min(Channels(d.destinationChannels), pd);
    const VRect& bounds = destination->bounds;

    TDirection acrossDirection, downDirection;
    TCrossings across;
    TSpan downSpan;
    TColumn columns[kKeptColumns], fresh;
    int cellRows = 0, cellCols = 0;
    modelGrid.GetNumOfSectors(&cellRows, &cellCols);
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
            qelTypes::FPoint q[4] = {};
            modelGrid.GetSector(r, c, &q[0], &q[1], &q[2], &q[3]);
            TXY p[4];
            for (int i = 0; i < 4; ++i)
                p[i] = TXY{q[i].h * d.modelScale, q[i].v * d.modelScale};
            VRect textureCell{};
            textureGrid.RectSector(r, c, &textureCell);
            const NRect<int32_t> t = ScaledOut(textureCell, d.textureScale);
            const double texLeft = t.left, texTop = t.top;
            const double texWidth = double(t.right) - t.left, texHeight = double(t.bottom) - t.top;

            _left.RedefineByPoints(p[0].x, p[0].y, p[3].x, p[3].y);
            _right.RedefineByPoints(p[1].x, p[1].y, p[2].x, p[2].y);
            _top.RedefineByPoints(p[0].x, p[0].y, p[1].x, p[1].y);
            _bottom.RedefineByPoints(p[3].x, p[3].y, p[2].x, p[2].y);
            TXY v1{_v1H, _v1V}, v2{_v2H, _v2V};
            const int lr = _left.Intersect(static_cast<NLine*>(&_right), &v1.x, &v1.y);
            _leftRightParallel = (lr == 1 || lr == 2) ? 1 : 0;
            const int tb = _top.Intersect(static_cast<NLine*>(&_bottom), &v2.x, &v2.y);
            _topBottomParallel = (tb == 1 || tb == 2) ? 1 : 0;
            constexpr double kOnSegment = 0.001;
            if (!_leftRightParallel) {
                if (_left.PtInSegment(v1.x, v1.y, kOnSegment))
                    v1 = Dist(p[2], v1) > Dist(p[1], v1) ? p[0] : p[3];
                else if (_right.PtInSegment(v1.x, v1.y, kOnSegment))
                    v1 = Dist(p[3], v1) > Dist(p[0], v1) ? p[1] : p[2];
            }
            if (!_topBottomParallel) {
                if (_top.PtInSegment(v2.x, v2.y, kOnSegment))
                    v2 = Dist(p[3], v2) > Dist(p[2], v2) ? p[1] : p[0];
                else if (_bottom.PtInSegment(v2.x, v2.y, kOnSegment))
                    v2 = Dist(p[1], v2) > Dist(p[0], v2) ? p[3] : p[2];
            }
            _v1H = v1.x;
            _v1V = v1.y;
            _v2H = v2.x;
            _v2V = v2.y;
            const NPoint<double> quad[4] = {
                {p[0].y, p[0].x}, {p[1].y, p[1].x}, {p[2].y, p[2].x}, {p[3].y, p[3].x}};

            across.Forget();
            downSpan.Forget();
            fresh.Forget();
            for (int64_t i = 0; i < std::min(x1 - x0, kKeptColumns); ++i)
                columns[i].Forget();
            for (int64_t y = y0; y < y1; ++y) {
                if (y + 1 < y1) {
                    const int64_t lx0 = x0 - bounds.left, lx1 = x1 - bounds.left, ly = y + 1 - bounds.top;
                    PrefetchRow(*source, lx0, lx1, ly, ps);
                    if (destination->data != source->data)
                        PrefetchRow(*destination, lx0, lx1, ly, pd);
                    if (d.maskImage)
                        PrefetchRow(*d.maskImage, lx0, lx1, ly, 1);
                }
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
                    ReadPlanes(Byte(*source, lx, ly, 0), source->planeBytes, ps, S);

                    // Degenerate cells may give no crossing: no sample.
                    TColumn& column = x - x0 < kKeptColumns ? columns[x - x0] : fresh;
                    if (!across.For(_across, _topBottomParallel, _top.GetSlope(), centre, v2, _left,
                                    _right) ||
                        !column.down.For(_down, _leftRightParallel, _left.GetSlope(), centre, v1, _top,
                                         _bottom))
                        continue;
                    const TXY &a0 = across.near, &a1 = across.far, &b0 = column.down.near,
                              &b1 = column.down.far;
                    const double M = across.length, Q = column.down.length;
                    if (!(M > 0) || !(Q > 0))
                        continue;
                    acrossDirection.For(_across.GetSlope());
                    downDirection.For(_down.GetSlope());
                    const TXY am = acrossDirection.At(centre, -0.5), ap = acrossDirection.At(centre, 0.5);
                    const TXY dm = downDirection.At(centre, -0.5), dp = downDirection.At(centre, 0.5);
                    auto offset = [](const TXY& at, const TXY& nearEnd, const TXY& farEnd, double length) {
                        const double dNear = Dist(at, nearEnd);
                        return dNear < 1 ? length - Dist(at, farEnd) : dNear;
                    };
                    double um, up, vm, vp;
                    column.across.For(offset(am, a0, a1, M), offset(ap, a0, a1, M), M, texWidth, &um, &up);
                    downSpan.For(offset(dm, b0, b1, Q), offset(dp, b0, b1, Q), Q, texHeight, &vm, &vp);
                    if (um > up)
                        std::swap(um, up);
                    if (vm > vp)
                        std::swap(vm, vp);
                    NRect<double> sample{texTop + vm, texLeft + um, texTop + vp, texLeft + up};

                    originFn(&sample, &origin, d.rotationSin, d.rotationCos);
                    areaFn(&sample, &d.repeat, &origin, d.rotationSin, d.rotationCos, d.backSin, d.backCos);
                    unsigned char P[8] = {};
                    if (!renderFn(renderSource, &sample, P, count, &d.repeat, d.paletteRed, d.paletteGreen,
                                  d.paletteBlue))
                        continue;
                    convertFn(P, d.paletteRed, d.paletteGreen, d.paletteBlue);

                    int shadow = 255;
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
                    const int64_t tone = std::clamp<int64_t>(d.toneTable[std::clamp(shadow, 0, 255)], 0, 510);
                    int alpha = coverage;
                    if (textureAlpha)
                        alpha = (alpha * P[textureChannels]) >> 8;
                    if (!writes)
                        continue;
                    for (int k = 0; k < channels; ++k) {
                        const int value = tone <= 255
                                              ? int((P[k] * tone + 255) >> 8)
                                              : int(255 - (double(255 - P[k]) / 255) * double(510 - tone));
                        unsigned char* out = Byte(*destination, lx, ly, k);
                        const int base = d.blendOnDestination ? *out : S[k];
                        *out = Blend(base, value, alpha);
                    }
                }
            }
        }
    return 0;
}
