/*
 * Keeps each pairing on both sides: adding or removing a listener here also updates the listener's
 * own list, through calls that do not call back.
 */
#include "CBroadcaster.h"

#include "CListener.h"
#include "UPointerList.h"

CBroadcaster::CBroadcaster(CMemoryController* controller)
    : _listeners(upointerlist::kGrowBy, controller, sizeof(CListener*))
{
}

CBroadcaster::~CBroadcaster()
{
    // Only the listeners' side is updated, since this list is disposed of right after.
    for (void* item : upointerlist::Snapshot(_listeners))
        static_cast<CListener*>(item)->RemoveBroadcaster(this);
    _listeners.DisposeList();
}

void CBroadcaster::AddListener(CListener* listener)
{
    if (!listener || HasListener(listener))
        return;
    upointerlist::Add(_listeners, listener);
    listener->AddBroadcaster(this);
}

bool CBroadcaster::HasListener(CListener* listener)
{
    return upointerlist::Has(_listeners, listener);
}

void CBroadcaster::RemoveListener(CListener* listener)
{
    if (!listener)
        return;
    upointerlist::Remove(_listeners, listener);
    listener->RemoveBroadcaster(this);
}

void CBroadcaster::BroadcastMessage(int32_t message, void* parameter)
{
    if (!_broadcasting)
        return;
    // The list may change under a listener's call: walk a copy and skip
    // whoever has left since.
    for (void* item : upointerlist::Snapshot(_listeners)) {
        auto* listener = static_cast<CListener*>(item);
        // Membership is tested first because the copied address may belong to a destroyed
        // listener; only a listed one may be dereferenced.
        if (HasListener(listener) && listener->IsListening())
            listener->ListenToMessage(message, parameter);
    }
}
