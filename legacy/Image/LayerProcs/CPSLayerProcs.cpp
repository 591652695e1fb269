/*
 * Hands out layer tile buffers from a list of flag-and-pointer items, searched from one end to the
 * other before a new buffer is made. An item is added once for each new buffer; after that only
 * its flag changes, to 1 on hand-out and 0 on give-back. That flag also decides which buffers the
 * destructor may delete.
 */
#include "CPSLayerProcs.h"

#include "CListIterator.h"

#include <cstddef>
#include <cstring>

namespace {

// List items lie packed after the block's length word, so they are read
// and marked byte-wise, never through a misaligned record.
CPSLayerProcs::TTileItem itemAt(const void* at)
{
    CPSLayerProcs::TTileItem item;
    // The flag is the item's first byte, while the pointer sits at its struct offset, because
    // whole TTileItem records are stored, padding included.
    std::memcpy(&item.inUse, at, 1);
    std::memcpy(&item.tile, static_cast<const char*>(at) + offsetof(CPSLayerProcs::TTileItem, tile), sizeof item.tile);
    return item;
}

void markAt(void* at, uint8_t inUse)
{
    std::memcpy(at, &inUse, 1);
}

} // namespace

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
            // The inner scope destroys the iterator before the list it walks is emptied and
            // deleted.
            CLockedListIterator it(sTileList, -1);
            while (void* at = it.PtrToNext()) {
                const TTileItem item = itemAt(at);
                // A buffer still in use is not deleted, so its holder's pointer stays valid after
                // the pool has gone.
                if (!item.inUse)
                    delete item.tile;
            }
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
            while (void* at = it.PtrToNext()) {
                const TTileItem item = itemAt(at);
                CTileBufferPlus* t = item.tile;
                if (item.inUse || !t)
                    continue;
                const qelTypes::VRect b = t->GetBounds();
                // A free buffer with 5 channels serves a request for 3, but the other properties
                // must be equal. Nothing is cleared, so a reused buffer still holds its earlier
                // pixels.
                if (b.top == bounds.top && b.left == bounds.left && b.bottom == bounds.bottom &&
                    b.right == bounds.right && t->IsInterlaced() == (interlaced != 0) &&
                    t->GetChannels() >= channels && t->GetDepth() == depth) {
                    markAt(at, 1);
                    *tile = t;
                    return 0;
                }
            }
        }
        *tile = new CTileBufferPlus(sMemCTRL, bounds, depth, channels, interlaced != 0);
        const TTileItem item{1, *tile};
        // A buffer that cannot be recorded is deleted at once, since the pool could neither find
        // it again nor free it.
        if (sTileList->AddItems(&item, 1) < 0) {
            delete *tile;
            *tile = nullptr;
            return -108;
        }
        return 0;
    } catch (...) {
        // Codes thrown while a buffer is made end here, so the caller sees -108 whatever the
        // controller reported.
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
        while (void* at = it.PtrToNext())
            if (itemAt(at).tile == tile) {
                markAt(at, 0);
                return 0;
            }
        // A buffer that is not in the list also answers 0 and is left untouched.
        return 0;
    } catch (...) {
        return -108;
    }
}
