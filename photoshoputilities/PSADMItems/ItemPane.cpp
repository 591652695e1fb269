/*
 * Forwards target questions from a pane to its group, and so up until a pane has no group, and
 * turns offset and inflate messages into the pane's own virtual calls.
 */
#include "ItemPane.h"

#include "CNewDataController.h"

ItemPane::ItemPane() : CBroadcaster(MemoryController()), CListener(MemoryController()) {}

CMemoryController* ItemPane::MemoryController()
{
    if (sController)
        return sController;
    static CNewDataController processController;
    return &processController;
}

void ItemPane::AdjustSize(int*, int*, int, int) {}

void ItemPane::SetTarget(void* pane)
{
    // The group is kept as void*, so it must have been stored as an ItemPane*; a pointer to
    // another base would be read at the wrong address.
    if (_group)
        static_cast<ItemPane*>(_group)->SetTarget(pane);
}

void* ItemPane::GetTarget()
{
    return _group ? static_cast<ItemPane*>(_group)->GetTarget() : nullptr;
}

bool ItemPane::IsTarget(void* pane)
{
    return _group ? static_cast<ItemPane*>(_group)->IsTarget(pane) : true;
}

void ItemPane::ListenToMessage(int32_t message, void* data)
{
    if (!data)
        return;
    // Data {5, 10} becomes DoOffset(10, 5).
    const auto* point = static_cast<const int16_t*>(data); // vertical, horizontal
    if (message == kMsgOffset)
        DoOffset(point[1], point[0]);
    else if (message == kMsgInflate)
        DoInflate(point[1], point[0]);
}

void ItemPane::Announce(int64_t message, void* data)
{
    StopListening();
    BroadcastMessage(int32_t(message), data);
    StartListening();
}
