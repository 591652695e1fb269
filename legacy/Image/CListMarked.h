#pragma once

// A list (CList, not owned; may be null) whose elements are addresses of
// objects that carry a CMarker, seen through the marked-container
// interface: the elements are the items, numbered from 0, and their marker
// words hold the marks. Only the low 32 bits of the bits asked take part.
// The container is the list itself; a subclass over a class derived from
// CList hands the list part over.

#include "CContainerMarked.h"

class CList;
class CMarker;

class CListMarked : public CContainerMarked {
public:
    explicit CListMarked(CList* list);
    ~CListMarked() override;
    CListMarked(const CListMarked&) = delete;
    CListMarked& operator=(const CListMarked&) = delete;

    // The list (a CList*).
    void* GetContainer() override;
    void SetContainer(void* list) override;
    int BaseItem() override { return 0; }
    int CountItems() override;
    void Lock() override;
    void Unlock() override;
    bool IsLocked() override;
    bool MoveItems(int from, int to) override;
    int InsertItems(int) override { return -1; }
    int AddItems() override { return -1; }
    bool TestItemBit(int item, uint64_t bits) override;
    // INT_MAX: every element whose marker changes, counted; another index:
    // 1 for an element, 0 for none.
    int MarkItemBit(int item, uint64_t bits) override;
    int UnmarkItemBit(int item, uint64_t bits) override;

protected:
    CList* List() const { return _list; }
    // The marker of the element at the index, null for none; by default the
    // element's address is the marker's.
    virtual CMarker* MarkerAt(int index);

private:
    int _change(int item, uint64_t bits, bool set);

    CList* _list;
};
