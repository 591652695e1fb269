/*
 * Connects the scrolling drawer to a filter chain: the two PrepareDraw overloads have the
 * container filter the pixels, and UpdateDraw then draws the container's layer port into the
 * picture. All three read their parameters from the record behind the data pointer; filtering goes
 * by filterMap, drawing by drawMap.
 */
#include "CPILayerFilterDrawerSwapGW.h"

#include "CPILayerDrawer.h"
#include "CPILayerFilterCTNR.h"
#include "qelADMDrawer.h"

CPILayerFilterDrawerSwapGW::CPILayerFilterDrawerSwapGW(PSChannelPortsSuite1* suite, CStDraw* draw,
                                                       CMemoryController* controller, unsigned char margin)
    : CPIDrawerSwapGW(margin), _drawer(std::make_unique<CPILayerDrawer>(suite, draw, controller))
{
}

// Defined here, where CPILayerDrawer is complete, because the unique_ptr needs the full type to
// delete it.
CPILayerFilterDrawerSwapGW::~CPILayerFilterDrawerSwapGW() = default;

int16_t CPILayerFilterDrawerSwapGW::PrepareDraw(const VRect* source, const VRect*, void* data)
{
    auto* record = static_cast<TPILayerDrawRecord*>(data);
    unsigned char changed = 0;
    double done = 0, total = 0;
    return record->filters->DoFilter(nullptr, source, &record->filterMap, &changed, &done, &total,
                                     record->view);
}

int16_t CPILayerFilterDrawerSwapGW::PrepareDraw(const VRect* strip, const VRect* stripDestination,
                                                VRect* piece, VRect* pieceDestination, void* data)
{
    auto* record = static_cast<TPILayerDrawRecord*>(data);
    // The piece passed in is the one drawn last. The container advances a copy, so an error leaves
    // the caller's piece unchanged.
    VRect next = *piece;
    if (int16_t err = record->filters->DoProcessNextRect(strip, &next, &record->filterMap, record->view))
        return err;
    if (next.top >= next.bottom || next.left >= next.right) {
        *piece = *pieceDestination = VRect{};
        return 0;
    }
    *piece = next;
    // The piece's place in the picture: its place in the view moved as the
    // strip's place in the view is moved into the picture.
    const VRect inView = Rates().GetDestination(next);
    const VRect stripInView = Rates().GetDestination(*strip);
    // Example: a strip at view column 100 and picture column 20 gives dh -80, so a piece at view
    // column 130 goes to picture column 50.
    const int32_t dv = stripDestination->top - stripInView.top,
                  dh = stripDestination->left - stripInView.left;
    *pieceDestination = {inView.top + dv, inView.left + dh, inView.bottom + dv, inView.right + dh};
    return 0;
}

int16_t CPILayerFilterDrawerSwapGW::UpdateDraw(const VRect* source, const VRect* destination, NDrawer* drawer,
                                               void* data)
{
    auto* record = static_cast<TPILayerDrawRecord*>(data);
    return _drawer->DrawLayerT(record->filters->GetLayerPort(record->view), &record->drawMap, record->mode,
                               source, destination, drawer->GetPortRef(), record->profile);
}
