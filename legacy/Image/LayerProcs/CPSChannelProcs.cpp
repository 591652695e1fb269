/*
 * Forwards the static tile calls to one shared list, which lives from the first instance's
 * construction until that instance is destroyed. The three statics are set and cleared together.
 */
#include "CPSChannelProcs.h"

CPSChannelProcs* CPSChannelProcs::sStChannelProcs = nullptr;
CMemoryController* CPSChannelProcs::sMemCTRL = nullptr;
CChannelTileList* CPSChannelProcs::sTileList = nullptr;

CPSChannelProcs::CPSChannelProcs(CMemoryController* controller)
{
    if (sStChannelProcs)
        return;
    sTileList = new CChannelTileList(controller);
    sStChannelProcs = this;
    sMemCTRL = controller;
}

CPSChannelProcs::~CPSChannelProcs()
{
    // An inert instance must leave here, or its destruction would delete the list the registered
    // one still serves.
    if (sStChannelProcs != this)
        return;
    sStChannelProcs = nullptr;
    delete sTileList;
    sTileList = nullptr;
    sMemCTRL = nullptr;
}

int16_t CPSChannelProcs::GetChannelTile(CTileBuffer** tile, qelTypes::VRect bounds, int depth)
{
    if (!tile)
        return -108;
    if (!sTileList) {
        *tile = nullptr;
        return -108;
    }
    return sTileList->Get(tile, bounds, depth);
}

int16_t CPSChannelProcs::DeteachChannelTile(CTileBuffer* tile)
{
    // With no list a give-back answers 0, whereas a request answers -108.
    if (!tile || !sTileList)
        return 0;
    return sTileList->Release(tile);
}
