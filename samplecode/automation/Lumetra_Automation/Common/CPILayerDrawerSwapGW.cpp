/*
 * Paints a layer port for a drawer that works strip by strip: PrepareDraw hands out the pieces of
 * a strip, and UpdateDraw passes the caller's record to the layer drawer.
 */
#include "CPILayerDrawerSwapGW.h"

#include "CPILayerDrawer.h"
#include "NDrawer.h"

CPILayerDrawerSwapGW::CPILayerDrawerSwapGW(PSChannelPortsSuite1* suite, CStDraw* draw, CMemoryController* controller,
                                           unsigned char flag)
    : CPIDrawerSwapGW(flag), _drawer(std::make_unique<CPILayerDrawer>(suite, draw, controller))
{
}

// Defined here because the header only declares CPILayerDrawer, and unique_ptr needs the full type
// to delete it.
CPILayerDrawerSwapGW::~CPILayerDrawerSwapGW() = default;

int16_t CPILayerDrawerSwapGW::PrepareDraw(const VRect*, const VRect*, void*)
{
    return 0;
}

int16_t CPILayerDrawerSwapGW::PrepareDraw(const VRect* strip, const VRect* stripDestination, VRect* piece,
                                          VRect* pieceDestination, void*)
{
    // The piece passed in carries the state: empty asks for the first piece, filled means the
    // strip is done. The first call copies the strip into it, the second clears it.
    if (!piece || !pieceDestination)
        return -50;
    // The whole strip is the one piece: after it, the empty piece ends the
    // strip (copying the strip again would never end it).
    const bool first = piece->top >= piece->bottom || piece->left >= piece->right;
    *piece = first && strip ? *strip : VRect{};
    *pieceDestination = first && stripDestination ? *stripDestination : VRect{};
    return 0;
}

int16_t CPILayerDrawerSwapGW::UpdateDraw(const VRect* source, const VRect* destination, NDrawer* drawer, void* data)
{
    auto* record = static_cast<TLayerPortDrawRecord*>(data);
    if (!record || !record->port || !drawer)
        return -50;
    return _drawer->DrawLayerT(record->port, record->map, record->mode, source, destination, drawer->GetPortRef(),
                               record->text);
}
