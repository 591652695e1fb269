/*
 * Paints one repeat tile of a two-colour checker and describes that tile to whatever repeats it.
 * The square size, its resolution and the two colours are the shared state; messages reach it
 * through the same setters that direct callers use. SquarePixels turns size and resolution into a
 * pixel side at rate 1, on which the repeat record, the prepared rectangle and the painting all
 * rest. A view has to be prepared before DoFilter, which paints just the dirty part of the area
 * asked for.
 */
#include "CPILayerSquare.h"

#include "CFillColorIF.h"
#include "CPILayerFilterCTNR.h"
#include "LumetraPluginInfo.h"
#include "UPSLayerProcs.h"
#include "UScale.h"
#include "UUnitConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CPILayerSquare::CPILayerSquare(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr), _fill(std::make_unique<CFillColorIF>())
{
    // DoFilter later overwrites only the first 4 of these 56 bytes with a square's colour, so the
    // other 52 keep the 255 set here.
    std::memset(_fill->GetFilterDataAddr(), 255, 56);
}

CPILayerSquare::~CPILayerSquare() = default;

// The converted side is truncated and held within 0 to 1e9: 64.9 gives 64, a negative size gives
// 0. NaN and infinity are caught first, because casting them to an integer is undefined. With this
// ceiling a doubled side is at most 2e9, which still fits an int32_t.
int32_t CPILayerSquare::SquarePixels() const
{
    const double s = UUnitConvert::Convert(_size.value, _resolution, 0, _size.unit, 0);
    return std::isfinite(s) ? static_cast<int32_t>(std::clamp(s, 0.0, 1e9)) : 0;
}

void CPILayerSquare::_invalidate()
{
    // A container is told which of its filters changed; a layer standing alone marks itself dirty
    // directly.
    if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
        container->DirtyFilter(1, this, nullptr);
    else
        Dirty(1, nullptr);
}

void CPILayerSquare::SetSquareSize(const TMeasure& size)
{
    _size = size;
    _invalidate();
}

void CPILayerSquare::SetSquareResolution(double resolution)
{
    _resolution = resolution;
    _invalidate();
}

namespace {

// Serves both directions: a getter's caller may pass a null space to receive the four components
// alone, while the setters pass the member.
void CopyColour(const uint8_t* from, int16_t fromSpace, uint8_t* to, int16_t* toSpace)
{
    std::memcpy(to, from, 4);
    if (toSpace)
        *toSpace = fromSpace;
}

} // namespace

void CPILayerSquare::GetSquareColor1(uint8_t colour[4], int16_t* space) const
{
    CopyColour(_colour1, _space1, colour, space);
}

void CPILayerSquare::SetSquareColor1(const uint8_t colour[4], int16_t space)
{
    CopyColour(colour, space, _colour1, &_space1);
    _invalidate();
}

void CPILayerSquare::GetSquareColor2(uint8_t colour[4], int16_t* space) const
{
    CopyColour(_colour2, _space2, colour, space);
}

void CPILayerSquare::SetSquareColor2(const uint8_t colour[4], int16_t space)
{
    CopyColour(colour, space, _colour2, &_space2);
    _invalidate();
}

int16_t CPILayerSquare::GetRapportInfo(qelTypes::TVRapportInfo* rapport)
{
    if (!rapport)
        return kFailedErr;
    // The pattern repeats after two squares in each direction, so a side of 64 gives a tile of 128
    // by 128.
    const int32_t tile = static_cast<int32_t>(std::min<int64_t>(2 * int64_t(SquarePixels()), INT32_MAX));
    qelRapp_ResetVRapport(rapport, tile, tile, LumetraPluginInfo::GetMaxImageSize());
    return kNoErr;
}

int16_t CPILayerSquare::GetRepeatInfo(qelTypes::TRepeatInfo* repeat)
{
    if (!repeat)
        return kFailedErr;
    qelRapp_ResetRepeat(repeat, 150);
    return kNoErr;
}

int16_t CPILayerSquare::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                         double* cost, const VRect* dstRect, const TChannelMap*, int dstMode,
                                         double dstRate, const TChannelMap*, int)
{
    // The tile needs no source pixels.
    TChannelMap none{};
    ClearMap(none);
    const VRect dst = dstRect ? *dstRect : VRect{};
    // The cost is the destination's pixel count: 50 rows of 100 columns cost 5000, a null
    // rectangle costs 0. The differences are taken in 64 bits so that far-apart edges cannot
    // overflow.
    AnswerSource(srcRect, srcMap, srcMode, srcRate, cost, VRect{}, none, dstMode, dstRate,
                 double(int64_t(dst.right) - dst.left) * (int64_t(dst.bottom) - dst.top));
    return kNoErr;
}

int16_t CPILayerSquare::DoPrepare(VRect srcRect, VRect, const TChannelMap* map, int mode, double rate,
                                  const TChannelMap* srcMap, unsigned char* changed, int view)
{
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    TChannelMap use = CopyMap(map);
    const uint64_t own = *ChannelWord(use, 0);
    const uint64_t viewWord = ChannelWord(static_cast<const TChannelMap&>(v->GetViewMap()), 0);
    // When the view already holds every channel asked for, its whole word is requested instead, so
    // a smaller request does not narrow it: 0x3 against a view of 0xF becomes 0xF. A request of
    // 0x13 is not contained in 0xF and stays as it is.
    if (viewWord != 0 && (own & viewWord) == own)
        *ChannelWord(use, 0) = viewWord;
    const int32_t t = static_cast<int32_t>(std::min<int64_t>(2 * int64_t(SquarePixels()), INT32_MAX));
    return CPILayerFilterItem::DoPrepare(srcRect, VRect{0, 0, t, t}, &use, mode, rate, srcMap, 8, changed, view);
}

int16_t CPILayerSquare::DoFilter(CPILayerPort*, const VRect* dstRect, const TChannelMap*, unsigned char* changed,
                                 double* done, double* total, int view)
{
    // Cleared before the first early return, so a caller reads 0 on failure and when nothing was
    // dirty.
    if (changed)
        *changed = 0;
    TViewRun run;
    if (const int16_t code = _viewRun(view, run); code != kNoErr)
        return code;
    try {
        BusyScope busy(*this);
        // Dirty bits are kept per tile, so the area is widened to tile bounds; otherwise clearing
        // a bit could cover pixels that were not painted.
        const VRect area = SnapToTiles(dstRect ? *dstRect : run.rect, run.size, run.origin, run.rect);
        if (!EmptyRect(area) && IsDirty(view, &area)) {
            int64_t T = 2 * int64_t(SquarePixels());
            UScale::ScaleLong(T, run.rate);
            const int32_t t = static_cast<int32_t>(std::clamp<int64_t>(T, 0, INT32_MAX));
            // An odd tile side leaves the extra pixel to the lower and right squares: with t = 129
            // they run from 64 to 129, so no gap opens.
            const int32_t h = t / 2;
            struct Piece {
                VRect r;
                const uint8_t* colour;
            } pieces[] = {
                {VRect{0, 0, h, h}, _colour1},
                {VRect{h, h, t, t}, _colour1},
                {VRect{0, h, h, t}, _colour2},
                {VRect{h, 0, t, h}, _colour2},
            };
            // A square's colour holds four components: of a view that asks
            // for every composite channel (bits 0 to 56, as the texture
            // preview does) the first four are painted, so the fill never
            // gets more planes than its colour can give.
            TChannelMap paint = run.map;
            paint.composite &= 0xF;
            // Each square is painted where it meets the rectangle asked
            // for only: squares of real sizes are far larger than a view,
            // and what lies beyond the view's port is no pixel of it.
            for (const Piece& p : pieces) {
                const VRect r{std::max(p.r.top, area.top), std::max(p.r.left, area.left),
                              std::min(p.r.bottom, area.bottom), std::min(p.r.right, area.right)};
                if (EmptyRect(r))
                    continue;
                // The four pieces share one fill object, so its colour has to be set again before
                // each call.
                std::memcpy(_fill->GetFilterDataAddr(), p.colour, 4);
                if (const int16_t code = UPSLayerProcs::PSFilterPixels(GetChannelPortsSuite(), GetMemoryController(),
                                                                       run.port, paint, r, IsDstInterlaced(),
                                                                       _fill.get());
                    code != kNoErr)
                    return code;
            }
            // Done only after all pieces succeeded; an error returned above leaves the area dirty,
            // and the next pass paints it again.
            Dirty(0, view, &area);
            if (changed)
                *changed = 1;
        }
        // Also reached for a clean area, so progress is reported and a stop is noticed even when
        // nothing is painted.
        return ReportAndTestAbort(area, done, total);
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kFailedErr;
    }
}

void CPILayerSquare::ListenToMessage(int32_t message, void* parameter)
{
    switch (message) {
    case lumetramsg::kSquareSize:
        if (parameter)
            SetSquareSize(*static_cast<const TMeasure*>(parameter));
        return;
    case lumetramsg::kSquareColor1:
        if (auto* m = static_cast<const TLumetraColorMessage*>(parameter); m && m->colour)
            SetSquareColor1(m->colour, m->space);
        return;
    case lumetramsg::kSquareColor2:
        if (auto* m = static_cast<const TLumetraColorMessage*>(parameter); m && m->colour)
            SetSquareColor2(m->colour, m->space);
        return;
    default:
        CPILayerFilterItem::ListenToMessage(message, parameter);
    }
}
