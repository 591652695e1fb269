#pragma once

// NVectorMarked: a list of objects presented to the list panes as a marked
// container. It points at a std::vector<NBaseObject*> it does not own; items
// that are CMarker objects carry the mark bits. The index kAllItems stands
// for every item in the bit operations. Items cannot be inserted or added
// through it (-1); an index beyond the list is an error of the list
// (std::out_of_range).

#include "CContainerMarked.h"

#include <climits>
#include <vector>

class NBaseObject;

class NVectorMarked : public CContainerMarked {
public:
    using List = std::vector<NBaseObject*>;
    static constexpr int kAllItems = INT_MAX;

    explicit NVectorMarked(List* list = nullptr) : _list(list) {}
    ~NVectorMarked() override;

    void* GetContainer() override { return _list; }
    void SetContainer(void* container) override { _list = static_cast<List*>(container); }
    int BaseItem() override { return 0; }
    int CountItems() override;
    void Lock() override {}
    void Unlock() override {}
    bool IsLocked() override { return false; }
    List* LockList() { return _list; }
    // Takes the item at `from` out and inserts it before `to` of the
    // shortened list.
    bool MoveItems(int from, int to) override;
    int InsertItems(int index) override;
    int AddItems() override;
    bool TestItemBit(int item, uint64_t bits) override;
    // 1 when set (0 for a null or unmarkable item); for kAllItems how many
    // items changed.
    int MarkItemBit(int item, uint64_t bits) override;
    int UnmarkItemBit(int item, uint64_t bits) override;

private:
    List* _list;
};
