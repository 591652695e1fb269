/*
 * Runs the ink counter over the tiles of a view and keeps track of which ones have been counted.
 * DoPrepare records the map the chain asked for and gives the base class a one-plane map instead;
 * CalculateSrcInfo later builds the source request from the recorded map. DoFilter walks the tile
 * grid, asks CalculateSrcInfo for each dirty tile's source, has the pixels sent through the
 * counter and then sets the tile's status bit. Those bits and the counter's totals belong
 * together: a tile counted twice would weigh double in the readings.
 */
#include "CPILayerSpandera.h"


#include "UImageIterator.h"
#include "UPSLayerProcs.h"

#include <algorithm>

CPILayerSpandera::CPILayerSpandera(PSChannelPortsSuite1* suite, CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr)
{
    InitLayerSpandera();
}

CPILayerSpandera::~CPILayerSpandera()
{
    DisposeLayerSpandera();
}

void CPILayerSpandera::InitLayerSpandera()
{
    _spandera = new CSpanderaIF();
    // The base class works through _filter, which is only a second pointer to the counter;
    // _spandera is the one that gets deleted.
    _filter = _spandera;
}

void CPILayerSpandera::DisposeLayerSpandera()
{
    // Cleared before the delete, since the base destructor runs after this one and must not find a
    // dangling pointer.
    _filter = nullptr;
    delete _spandera;
    _spandera = nullptr;
}

double CPILayerSpandera::GetAmountOfGray(int32_t channel) const
{
    return _spandera ? _spandera->GetAmountOfGray(channel) : CSpanderaIF::kUnmeasured;
}

double CPILayerSpandera::GetCoverage(int32_t channel) const
{
    return _spandera ? _spandera->GetCoverage(channel) : CSpanderaIF::kUnmeasured;
}

int16_t CPILayerSpandera::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                           double* cost, const VRect* dstRect, const TChannelMap* dstMap,
                                           int dstMode, double dstRate, const TChannelMap* layerMap, int view)
{
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    const VRect bounds = v->GetViewRect();
    VRect rect = dstRect ? *dstRect : bounds;
    // Clamps to the view: a tile spanning rows 128 to 256 in a view ending at 200 asks for 128 to
    // 200 only.
    rect.top = std::max(rect.top, bounds.top);
    rect.left = std::max(rect.left, bounds.left);
    rect.bottom = std::min(rect.bottom, bounds.bottom);
    rect.right = std::min(rect.right, bounds.right);
    // A request outside the view leaves inverted edges; zeroing them makes the cost below 0 rather
    // than a product of negative sides.
    if (EmptyRect(rect))
        rect = VRect{};
    // Only the colour channels (list 0) and the spot and alpha channels
    // (list 5) are counted; the plane table stays.
    TChannelMap map = SourceMapOf(_requested.Of(v, dstMap), layerMap);
    for (int list : {1, 2, 3, 4, 6})
        *ChannelWord(map, list) = 0;
    // A leading field of -1 asks for the layer's own.
    if (map.mode < 0 && layerMap)
        map.mode = layerMap->mode;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = double(rect.right - rect.left) * double(rect.bottom - rect.top);
    // The counter fills locals, so callers may pass null for any result they do not need.
    VRect sr{};
    TChannelMap sm{};
    int mode = dstMode;
    const int16_t code = _spandera->CalculateSrcInfo(&sr, &sm, &mode, &rect, &map, dstMode);
    if (srcRect)
        *srcRect = sr;
    if (srcMap)
        *srcMap = sm;
    if (srcMode)
        *srcMode = mode;
    return code;
}

int16_t CPILayerSpandera::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                                    double rate, const TChannelMap* srcMap, int depth, unsigned char* changed,
                                    int view)
{
    if (!_view(view))
        return kMissingErr;
    // Has to see the chain's own map, before the one-plane map built below takes its place in the
    // base call.
    _requested.Of(nullptr, dstMap);
    // The stage's own output is one plane: it writes nothing.
    TChannelMap own{};
    own.mode = dstMap ? dstMap->mode : int16_t(mode);
    own.composite = 1;
    return CPILayerFilterItem::DoPrepare(filterRect, dstRect, &own, mode, rate, srcMap, depth, changed, view);
}

int16_t CPILayerSpandera::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                                   unsigned char* changed, double* done, double* total, int view)
{
    // Cleared ahead of every exit, so a failed or empty run reports no change.
    if (changed)
        *changed = 0;
    TViewRun run;
    if (const int16_t code = _viewRun(view, run); code != kNoErr)
        return code;
    try {
        BusyScope busy(*this);
        const VRect area = SnapToTiles(dstRect ? *dstRect : run.rect, run.size, run.origin, run.rect);
        if (EmptyRect(area))
            return kNoErr;
        // Holds the status bitmap until the function is left, by return or by exception.
        TUnlockScope<CBitMap2D> lock(run.status, true);
        VRect tile{};
        UImageIterator::InitialVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v);
        do {
            // Turns the tile's position into grid indices: with origin 0 and tiles 128 wide, a
            // left edge of 256 is column 2.
            const int column = (tile.left - run.origin.h) / run.size.h;
            const int row = (tile.top - run.origin.v) / run.size.v;
            if (run.view->IsDirty(column, row)) {
                VRect srcRect{};
                TChannelMap srcMap{};
                int srcMode = 0;
                double srcRate = 0, cost = 0;
                int16_t code = CalculateSrcInfo(&srcRect, &srcMap, &srcMode, &srcRate, &cost, &tile, &run.map,
                                                run.mode, run.rate, layerMap, view);
                // A tile with an empty source is not read, yet it is still marked below so that it
                // does not stay dirty.
                if (code == kNoErr && !EmptyRect(srcRect))
                    code = UPSLayerProcs::PSCalculatePixels(GetChannelPortsSuite(), GetMemoryController(), srcPort,
                                                            srcMap, srcRect, _spandera);
                // This tile stays dirty, while tiles finished earlier keep their bits and are not
                // counted again on the next run.
                if (code != kNoErr)
                    return code;
                // Set only once the pixels are counted. SetBit takes the row first, whereas
                // IsDirty above takes the column first.
                run.status->SetBit(row, column, 1);
                if (changed)
                    *changed = 1;
            }
            // Tested after every tile, including skipped ones; a stop here comes after the current
            // tile was marked, so counts and bits still agree.
            if (ReportAndTestAbort(tile, done, total) != kNoErr)
                return kStoppedErr;
        } while (
            UImageIterator::NextVRect(area, tile, run.size.h, run.size.v, run.origin.h, run.origin.v, true));
        return kNoErr;
    } catch (int16_t code) {
        // Thrown codes end here: the abort code becomes the user's stop, and anything else a plain
        // failure.
        return code == kAbortRaised ? kStoppedErr : kFailedErr;
    } catch (...) {
        return kFailedErr;
    }
}
