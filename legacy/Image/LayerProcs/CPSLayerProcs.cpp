#include "CPSLayerProcs.h"

#include "CListIterator.h"

CPSLayerProcs* CPSLayerProcs::sStLayerProcs = nullptr;
CMemoryController* CPSLayerProcs::sMemCTRL = nullptr;
CList* CPSLayerProcs::sTileList = nullptr;

CPSLayerProcs::CPSLayerProcs(CMemoryController* controller)
{
    if (sStLayerProcs)
        return;
    sTileList = new CList(controller, sizeof(TTileItem));
    sStLayerProcs = this;
    sMemCTRL = controller;
}

CPSLayerProcs::~CPSLayerProcs()
{
    if (sStLayerProcs != this)
        return;
    sStLayerProcs = nullptr;
    if (sTileList) {
        {
            CLockedListIterator it(sTileList, -1);
            while (auto* item = static_cast<TTileItem*>(it.PtrToNext()))
                if (!item->inUse)
                    delete item->tile;
        }
        sTileList->Empty();
        delete sTileList;
        sTileList = nullptr;
    }
    sMemCTRL = nullptr;
}

int16_t CPSLayerProcs::GetLayerTile(CTileBufferPlus** tile, qelTypes::VRect bounds, int depth, int channels,
                                    unsigned char interlaced)
{
    try {
        *tile = nullptr;
        if (!sTileList)
            return -108;
        {
            CLockedListIterator it(sTileList, -1);
            while (auto* item = static_cast<TTileItem*>(it.PtrToNext())) {
                CTileBufferPlus* t = item->tile;
                if (item->inUse || !t)
                    continue;
                const qelTypes::VRect b = t->GetBounds();
                if (b.top == bounds.top && b.left == bounds.left && b.bottom == bounds.bottom &&
                    b.right == bounds.right && t->IsInterlaced() == (interlaced != 0) &&
                    t->GetChannels() >= channels && t->GetDepth() == depth) {
                    item->inUse = 1;
                    *tile = t;
                    return 0;
                }
            }
        }
        *tile = new CTileBufferPlus(sMemCTRL, bounds, depth, channels, interlaced != 0);
        const TTileItem item{1, *tile};
        if (sTileList->AddItems(&item, 1) < 0) {
            delete *tile;
            *tile = nullptr;
            return -108;
        }
        return 0;
    } catch (...) {
        return -108;
    }
}

int16_t CPSLayerProcs::DeteachLayerTile(CTileBufferPlus* tile)
{
    if (!tile)
        return 0;
    try {
        if (!sTileList)
            return -108;
        CLockedListIterator it(sTileList, -1);
        while (auto* item = static_cast<TTileItem*>(it.PtrToNext()))
            if (item->tile == tile) {
                item->inUse = 0;
                return 0;
            }
        return 0;
    } catch (...) {
        return -108;
    }
}
