#pragma once

// CLockedList: a scoped hold on a CList's lock. The maker locks the list
// and hands it over; the destructor unlocks it when it is still locked.
// Header-only, for the code that links the older model's containers.
#include "CList.h"

class CLockedList {
public:
    explicit CLockedList(CList* list) : _list(list) {}
    ~CLockedList()
    {
        if (_list && _list->IsLocked())
            _list->Unlock();
    }
    CLockedList(const CLockedList&) = delete;
    CLockedList& operator=(const CLockedList&) = delete;

    CList* List() const { return _list; }

private:
    CList* _list;
};
