/*
 * Lays one source tile repeatedly over a destination area, channel by channel, copying where tiles
 * keep apart and composing where they overlap. Settings arrive as records through setters or
 * messages; SetUpForRate scales them into working copies and sets up the repeater from these.
 * CalculateSrcInfo uses that set-up to find the part of the source a destination rectangle needs.
 * DoFilter sets up again for the view's rate, sets the repeat area and runs RepeatLayer. The
 * repeater, working copies and repeat area are members shared by these calls, so they have to be
 * set before tiles are walked.
 */
#include "CPILayerRepeater.h"

#include "CBitMap2D.h"
#include "CPIChannelPort.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerPort.h"
#include "CPIVipsFileShared.h"
#include "CRepeaterIterator.h"
#include "UPSChannelProcs.h"
#include "UScale.h"

#include "qelsdk/PIDocumentDesc.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using VRect = qelTypes::VRect;

// The first channel of a port's list (composite .. selection).
CPIChannelPort* headOf(const CPILayerPort& port, int list)
{
    switch (list) {
    case CPILayerPort::kComposite: return port.GetCompositeChannel();
    case CPILayerPort::kTransparency: return port.GetTransparencyChannel();
    case CPILayerPort::kLayerMask: return port.GetLayerMaskChannel();
    case CPILayerPort::kMergedComposite: return port.GetMergedCompositeChannel();
    case CPILayerPort::kMergedTransparency: return port.GetMergedTransparencyChannel();
    case CPILayerPort::kAlpha: return port.GetAlphaChannel();
    case CPILayerPort::kSelection: return port.GetSelectionChannel();
    default: return nullptr;
    }
}

CPIChannelPort* nextOf(CPIChannelPort* channel)
{
    return static_cast<CPIChannelPort*>(channel->GetNextItem());
}

VRect offset(VRect r, int32_t h, int32_t v)
{
    r.left += h;
    r.right += h;
    r.top += v;
    r.bottom += v;
    return r;
}

// A crop preview keeps a band of the destination around the filter
// rectangle: twice the filter rectangle, at least kCropBand, starting at a
// multiple of half the band.
void limitToBand(int32_t& low, int32_t& high, int32_t filterLow, int32_t filterHigh)
{
    // The length is worked out in 64 bits, since ranges near the int32_t limits would overflow. A
    // filter range of 6000 to 7000 gives 2000 when doubled, so the band is 5000, and a destination
    // range no longer than that is left alone.
    const int64_t band = std::max<int64_t>(2 * (int64_t(filterHigh) - filterLow), CPILayerRepeater::kCropBand);
    if (int64_t(high) - low <= band)
        return;
    const int64_t half = band / 2, x = filterLow;
    // The remainder of a negative x is negative or 0, so a further half is taken off to land below
    // it. With half 2500, x 6000 gives a band of 5000 to 10000, and x -100 gives -100 - 2500 + 100
    // = -2500. The start lies at most one half below x and the filter range is at most one half
    // long, so the band covers all of it.
    const int64_t start = x >= 0 ? x - x % half : x - half - x % half;
    low = int32_t(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX));
    high = int32_t(std::clamp<int64_t>(start + band, INT32_MIN, INT32_MAX));
}

// A transparency channel made in the source for one run, removed however
// the run ends.
class MadeTransparency {
public:
    explicit MadeTransparency(CPILayerPort* port) : _port(port) {}
    ~MadeTransparency()
    {
        if (_port)
            _port->DisposeTransparencyChannel();
    }
    // A copy would dispose of the same channel a second time.
    MadeTransparency(const MadeTransparency&) = delete;
    MadeTransparency& operator=(const MadeTransparency&) = delete;

private:
    CPILayerPort* _port;
};

} // namespace

CPILayerRepeater::CPILayerRepeater(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr)
{
    qelRapp_ResetVRapport(&_rapport, 100, 100, int(CPIVipsFileShared::sImageMaxSize));
    qelRapp_ResetRepeat(&_repeat, 72.0);
    // RepeatLayer reads the working copies, so they hold the defaults even before the first
    // SetUpForRate.
    _workRapport = _rapport;
    _workRepeat = _repeat;
}

CPILayerRepeater::~CPILayerRepeater() = default;

void CPILayerRepeater::SetRapportInfo(const TVRapportInfo* rapport)
{
    if (rapport)
        _rapport = *rapport;
}

void CPILayerRepeater::SetRepeatInfo(const TRepeatInfo* repeat)
{
    if (repeat)
        _repeat = *repeat;
}

void CPILayerRepeater::ListenToMessage(int32_t message, void* parameter)
{
    if (message != kMsgRapportInfo && message != kMsgRepeatInfo) {
        CPILayerFilterItem::ListenToMessage(message, parameter);
        return;
    }
    if (message == kMsgRapportInfo)
        SetRapportInfo(static_cast<const TVRapportInfo*>(parameter));
    else
        SetRepeatInfo(static_cast<const TRepeatInfo*>(parameter));
    // A null record leaves the settings as they were, yet the filters are still marked dirty.
    Dirty(1, static_cast<const VRect*>(nullptr));
    if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
        container->DirtyNextFilter(1, this, static_cast<const VRect*>(nullptr));
}

int16_t CPILayerRepeater::SetUpForRate(double rate)
{
    // Scaling starts from the unscaled records each time, so rounding does not add up: a distance
    // of 5 becomes 3 at rate 0.5 and is 5 again at rate 1.0.
    _workRapport = _rapport;
    // With a denominator the drop is a fraction and holds at any rate; without one the numerator
    // is a length in pixels and is scaled like the tile.
    if (_workRapport.dropDenominator == 0)
        UScale::ScaleLong(_workRapport.dropNumerator, rate);
    UScale::ScaleVRect(_workRapport.rapportRect, rate);
    UScale::ScaleVRect(_workRapport.finalRect, rate);
    _workRepeat = _repeat;
    UScale::ScaleShort(_workRepeat.verticalDistance, rate);
    UScale::ScaleShort(_workRepeat.horizontalDistance, rate);
    return _setUpRepeater();
}

int16_t CPILayerRepeater::_setUpRepeater()
{
    const VRect& tile = _tile();
    _repeater.SetSizeH(tile.right - tile.left, false);
    _repeater.SetSizeV(tile.bottom - tile.top, false);
    if (_repeater.SetRapport(_workRapport, VPoint{_workRepeat.verticalDistance, _workRepeat.horizontalDistance}) !=
        0)
        return kParamErr;
    _repeater.SetDirection(_workRepeat.direction);
    _repeater.SetOriginH(0);
    _repeater.SetOriginV(0);
    // The walk refuses what leaves the tile index undefined (a tile that
    // scaled to nothing) and directions it does not know.
    int32_t h = 0, v = 0;
    if (_workRepeat.direction < 0 || _workRepeat.direction > 3 ||
        !CRepeaterIterator(&_repeater).CalculateRepeatPosition(&h, &v, 0, 0, 1.0))
        return kParamErr;
    return kNoErr;
}

// Walks the repeat area tile by tile and hands the step the source part and the destination
// rectangle it goes to. A non-zero code from the step ends the walk and becomes the result. The
// repeater and _repeatArea must be set beforehand.
template <typename Step> int16_t CPILayerRepeater::_eachTile(Step step)
{
    CRepeaterIterator it(&_repeater);
    VRect src{}, dst{};
    if (!it.InitVRectRepeatIterator(_repeatArea, &src, &dst, 1.0))
        return kNoErr;
    // The tile lies at the tile rectangle's corner of the source.
    const VRect& tile = _tile();
    do {
        // The iterator's source rectangle is relative to the tile: for a tile whose left edge is
        // 20, a part from 0 to 100 is read from 20 to 120.
        if (const int16_t code = step(offset(src, tile.left, tile.top), dst))
            return code;
    } while (it.NextVRectRepeatIterator(&src, &dst));
    return kNoErr;
}

int16_t CPILayerRepeater::RepeatChannel(CPIChannelPort* src, CPIChannelPort* dst, bool fill, uint8_t value)
{
    // Without a composition the tiles are plainly copied, so where two meet the later one replaces
    // the earlier.
    return RepeatFilteredTransChannel(src, dst, nullptr, nullptr, fill, value);
}

int16_t CPILayerRepeater::RepeatFilteredChannel(CPIChannelPort* src, CPIChannelPort* dst,
                                                CImageComposition* composition, bool fill, uint8_t value)
{
    // A null composition would otherwise turn into a plain copy without notice.
    if (!composition)
        return kMissingErr;
    return RepeatFilteredTransChannel(src, dst, nullptr, composition, fill, value);
}

int16_t CPILayerRepeater::RepeatFilteredTransChannel(CPIChannelPort* src, CPIChannelPort* dst,
                                                     CPIChannelPort* transparency, CImageComposition* composition,
                                                     bool fill, uint8_t value)
{
    if (!src || !dst)
        return kMissingErr;
    try {
        PSChannelPortsSuite1* suite = GetChannelPortsSuite();
        CMemoryController* controller = GetMemoryController();
        const PIChannelPort from = src->GetPIChannelPort(), to = dst->GetPIChannelPort();
        const PIChannelPort weight = transparency ? transparency->GetPIChannelPort() : nullptr;
        // The fill comes before the tiles: what no tile covers keeps the value, and a composition
        // starts from it instead of from old pixels.
        if (fill) {
            if (const int16_t code =
                    UPSChannelProcs::PSFillPixels(suite, controller, to, char(value), _repeatArea, nullptr))
                return code;
        }
        return _eachTile([&](const VRect& s, const VRect& d) -> int16_t {
            // The transparency counts only together with a composition; a plain copy ignores it.
            if (!composition)
                return UPSChannelProcs::PSCopyPixels(suite, controller, from, to, s, d.left, d.top, nullptr);
            // The destination as it stands is the first source, the tile the
            // second, weighted by its transparency when given.
            if (weight)
                return UPSChannelProcs::PSCompositionPixels(suite, controller, to, nullptr, from, weight, to, d,
                                                            s.left, s.top, d.left, d.top, composition, nullptr);
            return UPSChannelProcs::PSCompositionPixels(suite, controller, to, from, to, d, s.left, s.top, d.left,
                                                        d.top, composition, nullptr);
        });
    } catch (int16_t code) {
        // A thrown int16_t is taken as a result code and returned unchanged; other exceptions
        // become kFailedErr, so none leaves this method.
        return code;
    } catch (...) {
        return kFailedErr;
    }
}

uint8_t CPILayerRepeater::_background(const CPIChannelPort& dst, int32_t mode) const
{
    // The channel's type picks the byte: a gap colour starting 10, 20, 30 fills a ctGreen channel
    // with 20.
    const uint8_t* colour = _workRepeat.color;
    switch (dst.GetType()) {
    case ctRed: case ctCyan: case ctL: case ctDuotone: case ctIndex: case ctBitmap: return colour[0];
    case ctGreen: case ctMagenta: case ctA: return colour[1];
    case ctBlue: case ctYellow: case ctB: return colour[2];
    // Black has a byte of its own only in modes 4 and 13; in other modes it takes the first one.
    case ctBlack: return mode == 4 || mode == 13 ? colour[3] : colour[0];
    default: return 255; // unspecified, and types that are no colour
    }
}

int16_t CPILayerRepeater::RepeatLayer(CPILayerPort* src, CPILayerPort* dst, const TChannelMap& map)
{
    if (!src || !dst)
        return kMissingErr;
    try {
        // Everything is checked before the first pixel is written.
        if (const int16_t code = _setUpRepeater())
            return code;
        // plain serves the colour channels, weighted by a transparency; keyed serves mask, alpha
        // and selection channels and needs its key byte set before use.
        CImageComposition* plain = nullptr;
        CImageComposition* keyed = nullptr;
        if (_workRepeat.blendMode == kModeMultiply)
            plain = &_multiply, keyed = &_multiplyTransColor;
        else if (_workRepeat.blendMode == kModeNormal)
            plain = &_normal, keyed = &_normalTransColor;
        else
            return kParamErr;

        CPIChannelPort* transparency = src->FindChannelByType(ctTransparency, 0);
        if (!transparency)
            transparency = src->FindChannelByType(ctTransparency, CPILayerPort::kMergedID);

        const int32_t spacingV = _workRepeat.verticalDistance, spacingH = _workRepeat.horizontalDistance;
        // One negative distance is enough. With vertical -5 and horizontal 10 the tiles overlap
        // one way and leave gaps the other way, so the area is both filled and composed.
        const bool overlap = spacingV < 0 || spacingH < 0;
        const uint64_t composite = CPILayerPort::MaskOf(map, CPILayerPort::kComposite);
        const uint64_t mergedComposite = CPILayerPort::MaskOf(map, CPILayerPort::kMergedComposite);
        const uint64_t layerMask = CPILayerPort::MaskOf(map, CPILayerPort::kLayerMask);
        std::unique_ptr<MadeTransparency> made;
        // A transparency is made only when a selected list can be weighted by it; alpha, selection
        // and transparency channels are composed without one.
        if (overlap && !transparency && (composite || mergedComposite || layerMask)) {
            transparency = src->CreateChannel(ctTransparency, "Transparency", 0);
            if (!transparency)
                return kFailedErr;
            // Held right after creation, so that each return or exception below takes the channel
            // out of the source again.
            made = std::make_unique<MadeTransparency>(src);
            PSChannelPortsSuite1* suite = GetChannelPortsSuite();
            const VRect bounds = src->GetBounds();
            const PIChannelPort mask = transparency->GetPIChannelPort();
            // The key filter only turns 0 into 255, so the mask has to start at 0 everywhere.
            if (const int16_t code =
                    UPSChannelProcs::PSFillPixels(suite, GetMemoryController(), mask, 0, bounds, nullptr))
                return code;
            // Opaque wherever some channel differs from the gap colour.
            int k = 0;
            // Each pass compares one channel, with its own colour byte in the first key place.
            // With a gap colour of 255, 255, 255 a pixel 255, 255, 10 stays 0 for two passes and
            // becomes 255 in the third. At most four channels are compared, for colour bytes 0 to
            // 3.
            for (CPIChannelPort* c = composite ? src->GetCompositeChannel() : src->GetMergedCompositeChannel();
                 c && k < 4; c = nextOf(c), ++k) {
                _keyColor.GetFilterDataAddr()[0] = char(_workRepeat.color[k]);
                if (const int16_t code =
                        UPSChannelProcs::PSFilterPixels(suite, GetMemoryController(), c->GetPIChannelPort(), mask,
                                                        bounds, bounds.left, bounds.top, &_keyColor, nullptr))
                    return code;
            }
        }

        static constexpr int kOrder[] = {CPILayerPort::kComposite,          CPILayerPort::kLayerMask,
                                         CPILayerPort::kTransparency,       CPILayerPort::kMergedComposite,
                                         CPILayerPort::kMergedTransparency, CPILayerPort::kAlpha,
                                         CPILayerPort::kSelection};
        const bool spaced = spacingV != 0 || spacingH != 0;
        for (const int list : kOrder) {
            const uint64_t selected = CPILayerPort::MaskOf(map, list);
            CPIChannelPort* s = headOf(*src, list);
            CPIChannelPort* d = headOf(*dst, list);
            // Both lists are walked in step and end with the shorter one. The index counts
            // unselected channels too, as bit n of the map stands for place n in the list: 0x5
            // takes channels 0 and 2.
            for (int index = 0; s && d; s = nextOf(s), d = nextOf(d), ++index) {
                // Shifting a 64-bit value by 64 or more is undefined, so channels beyond the map's
                // bits are skipped before the shift.
                if (index >= 64 || !(selected & (uint64_t(1) << index)))
                    continue;
                int16_t code = kNoErr;
                // Tiles without spacing leave no gap and no overlap, so neither a fill nor a
                // composition is needed.
                if (!spaced) {
                    code = RepeatChannel(s, d, false, 0);
                } else if (list == CPILayerPort::kComposite || list == CPILayerPort::kMergedComposite) {
                    const uint8_t value = _background(*d, dst->GetMode());
                    code = overlap && transparency
                               ? RepeatFilteredTransChannel(s, d, transparency, plain, true, value)
                               : RepeatChannel(s, d, true, value);
                } else if (list == CPILayerPort::kLayerMask) {
                    const uint8_t value = d->GetType() == ctInvertedLayerMask ? 0 : 255;
                    if (overlap && transparency) {
                        // keyed is shared by mask, alpha and selection channels. Its key byte is
                        // set to the fill value each time, or a 255 from an earlier channel would
                        // still stand when an inverted mask needs 0.
                        keyed->GetFilterDataAddr()[0] = char(value);
                        code = RepeatFilteredTransChannel(s, d, transparency, keyed, true, value);
                    } else {
                        code = RepeatChannel(s, d, true, value);
                    }
                } else if (list == CPILayerPort::kTransparency || list == CPILayerPort::kMergedTransparency) {
                    // Transparency is composed with _max over a fill of 0, whether the spacing is
                    // positive or negative, and has no weight channel of its own.
                    code = RepeatFilteredChannel(s, d, &_max, true, 0);
                } else if (overlap) {
                    keyed->GetFilterDataAddr()[0] = char(255);
                    code = RepeatFilteredChannel(s, d, keyed, true, 255);
                } else {
                    code = RepeatChannel(s, d, true, 255);
                }
                // The first failure ends the run; channels finished before it keep their new
                // pixels.
                if (code != kNoErr)
                    return code;
            }
        }
        return kNoErr;
    } catch (int16_t code) {
        return code;
    } catch (...) {
        return kFailedErr;
    }
}

int16_t CPILayerRepeater::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                                    double rate, const TChannelMap* srcMap, int depth, unsigned char* changed,
                                    int view)
{
    // The rectangles are copies, so only what the base class prepares is narrowed. Each axis is
    // limited by itself: a wide, low destination may be cut in width alone.
    if (_cropPreview) {
        limitToBand(dstRect.left, dstRect.right, filterRect.left, filterRect.right);
        limitToBand(dstRect.top, dstRect.bottom, filterRect.top, filterRect.bottom);
    }
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, dstMap, mode, rate, srcMap, depth, changed, view);
}

int16_t CPILayerRepeater::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                           double* cost, const VRect* dstRect, const TChannelMap* dstMap,
                                           int dstMode, double dstRate, const TChannelMap* layerMap, int view)
{
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    // This replaces the working copies and the repeater's set-up, so DoFilter cannot count on an
    // earlier set-up and makes its own.
    if (const int16_t code = SetUpForRate(dstRate))
        return code;
    const VRect dst = dstRect ? *dstRect : VRect{};
    const VRect& tile = _tile();
    VRect source{};
    double work = 0;
    // A destination both wider and taller than the tile asks for the whole tile without a walk:
    // 300 by 200 over a 100 by 100 tile gives the tile and a cost of 60000. A 300 by 50
    // destination takes the other branch, since it may need only some rows of the tile.
    if (tile.right - tile.left < dst.right - dst.left && tile.bottom - tile.top < dst.bottom - dst.top) {
        source = tile;
        work = double(dst.right - dst.left) * double(dst.bottom - dst.top);
    } else {
        // Snapped in the same way as in DoFilter, so that the source asked for matches the area
        // filled there.
        _repeatArea = SnapToTiles(dst, v->GetTileSize(), v->GetTileOrigin(), v->GetViewRect());
        work = double(_repeatArea.right - _repeatArea.left) * double(_repeatArea.bottom - _repeatArea.top);
        _eachTile([&source](const VRect& s, const VRect&) -> int16_t {
            // The first part replaces the empty start; merging with its zeros would stretch the
            // source to the corner 0, 0.
            if (EmptyRect(source)) {
                source = s;
            } else {
                source.top = std::min(source.top, s.top);
                source.left = std::min(source.left, s.left);
                source.bottom = std::max(source.bottom, s.bottom);
                source.right = std::max(source.right, s.right);
            }
            return kNoErr;
        });
    }
    if (srcRect)
        *srcRect = source;
    if (srcMap)
        *srcMap = SourceMapOf(dstMap, layerMap);
    if (srcMode)
        *srcMode = dstMode;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = work;
    return kNoErr;
}

int16_t CPILayerRepeater::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap*,
                                   unsigned char* changed, double* done, double* total, int view)
{
    if (changed)
        *changed = 0;
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    const VPoint origin = v->GetTileOrigin(), size = v->GetTileSize();
    const VRect viewRect = v->GetViewRect();
    CPILayerPort* port = v->GetViewPort();
    CBitMap2D* status = v->GetViewStatus();
    const TChannelMap viewMap = v->GetViewMap();
    // Tested before the ports, so an empty view answers kEmptyViewErr even without a source port.
    if (EmptyRect(viewRect))
        return kEmptyViewErr;
    if (!srcPort || !port || !status || size.h <= 0 || size.v <= 0)
        return kMissingErr;
    try {
        BusyScope busy(*this);
        TUnlockScope<CBitMap2D> lock(status, true);
        const VRect rect = dstRect ? *dstRect : viewRect;
        const VRect area = SnapToTiles(rect, size, origin, viewRect);
        // Dirtiness is asked for the wanted rectangle, but the work covers the whole snapped area.
        // If nothing is dirty the pixels stay and changed remains 0.
        if (!EmptyRect(area) && v->IsDirty(&rect)) {
            if (const int16_t code = SetUpForRate(v->GetViewRate()))
                return code;
            _repeatArea = area;
            if (const int16_t code = RepeatLayer(srcPort, port, viewMap))
                return code;
            // Reached only after RepeatLayer succeeds; a failed run returns earlier and leaves the
            // area dirty for the next one.
            v->Dirty(0, &area);
            if (changed)
                *changed = 1;
        }
        return ReportAndTestAbort(area, done, total);
    } catch (int16_t code) {
        return code == kAbortRaised ? kFailedErr : code;
    } catch (...) {
        return kFailedErr;
    }
}
