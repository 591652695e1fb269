/*
 * Recycles tile buffers through a linear scan of a packed list. Get hands out a free match or
 * appends a new buffer already marked as in use, and Release finds the item by its pointer and
 * clears the flag. No item leaves the list before the destructor runs, so a released buffer stays
 * allocated for a later Get. Exceptions inside Get and Release become -108.
 */
#include "CChannelTileList.h"

#include "CListIterator.h"

#include <cstddef>
#include <cstring>

namespace {

// Items lie packed in the list's block, so they are read and marked
// byte-wise, never through a misaligned record.
CChannelTileList::TTileItem itemAt(const void* at)
{
    CChannelTileList::TTileItem item;
    std::memcpy(&item.inUse, at, 1);
    std::memcpy(&item.tile, static_cast<const char*>(at) + offsetof(CChannelTileList::TTileItem, tile),
                sizeof item.tile);
    return item;
}

void markAt(void* at, uint8_t inUse)
{
    std::memcpy(at, &inUse, 1);
}

bool sameBounds(const qelTypes::VRect& a, const qelTypes::VRect& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

} // namespace

CChannelTileList::CChannelTileList(CMemoryController* controller)
    : _controller(controller), _list(new CList(controller, sizeof(TTileItem)))
{
}

CChannelTileList::~CChannelTileList()
{
    {
        // The inner scope ends the iterator before the list it walks is emptied and deleted.
        CLockedListIterator it(_list, -1);
        while (void* at = it.PtrToNext()) {
            const TTileItem item = itemAt(at);
            if (!item.inUse)
                delete item.tile;
        }
    }
    _list->Empty();
    delete _list;
}

int16_t CChannelTileList::Get(CTileBuffer** tile, const qelTypes::VRect& bounds, int depth)
{
    *tile = nullptr;
    try {
        {
            CLockedListIterator it(_list, -1);
            while (void* at = it.PtrToNext()) {
                const TTileItem item = itemAt(at);
                if (item.inUse || !item.tile)
                    continue;
                // Position counts as well as size: a free 16 by 16 tile at left 16 does not serve
                // a request for left 0.
                if (sameBounds(item.tile->GetBounds(), bounds) && item.tile->GetDepth() == depth) {
                    markAt(at, 1);
                    *tile = item.tile;
                    return 0;
                }
            }
        }
        CTileBuffer* made = new CTileBuffer(_controller, bounds, depth);
        const TTileItem item{1, made};
        // A negative result means the list did not take the buffer, so it is deleted here, as the
        // destructor would never find it.
        if (_list->AddItems(&item, 1) < 0) {
            delete made;
            return -108;
        }
        *tile = made;
        return 0;
    } catch (...) {
        return -108;
    }
}

int16_t CChannelTileList::Release(CTileBuffer* tile)
{
    if (!tile)
        return 0;
    try {
        CLockedListIterator it(_list, -1);
        while (void* at = it.PtrToNext())
            if (itemAt(at).tile == tile) {
                markAt(at, 0);
                break;
            }
        return 0;
    } catch (...) {
        return -108;
    }
}
