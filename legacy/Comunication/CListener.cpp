/*
 * Holds the listener's side of each pairing. The broadcaster keeps it up to date; only the
 * destructor starts a removal from this side.
 */
#include "CListener.h"

#include "CBroadcaster.h"
#include "UPointerList.h"

CListener::CListener(CMemoryController* controller)
    : _broadcasters(upointerlist::kGrowBy, controller, sizeof(CBroadcaster*))
{
}

CListener::~CListener()
{
    // RemoveListener calls back into RemoveBroadcaster, which shortens this list, so index 0 holds
    // the next broadcaster on each pass.
    while (_broadcasters.CountItems() > 0) {
        CBroadcaster* first = nullptr;
        _broadcasters.GetItem(0, &first);
        first->RemoveListener(this);
        // A pair the broadcaster did not know goes all the same.
        if (_broadcasters.CountItems() > 0 && _broadcasters.FetchIndexOf(&first) == 0)
            _broadcasters.RemoveItemsAt(0, 1);
    }
    _broadcasters.DisposeList();
}

bool CListener::HasBroadcaster(CBroadcaster* broadcaster)
{
    return upointerlist::Has(_broadcasters, broadcaster);
}

void CListener::AddBroadcaster(CBroadcaster* broadcaster)
{
    upointerlist::Add(_broadcasters, broadcaster);
}

void CListener::RemoveBroadcaster(CBroadcaster* broadcaster)
{
    upointerlist::Remove(_broadcasters, broadcaster);
}
