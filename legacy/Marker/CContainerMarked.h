#pragma once

// The abstract view that the list panes work through: a container of items
// numbered from BaseItem to BaseItem + CountItems - 1, each carrying mark
// bits. Subclasses give the item operations; the bit searches are built
// once here on TestItemBit. The flavour, state and undo operations are hooks
// that do nothing by default (DoUndo and DoRedo answer 1: not done).

#include <cstdint>

class CDataContainer;

class CContainerMarked {
public:
    CContainerMarked() = default;
    virtual ~CContainerMarked();

    virtual void* GetContainer() = 0;
    virtual void SetContainer(void* container) = 0;
    virtual int BaseItem() = 0;
    virtual int CountItems() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool IsLocked() = 0;
    virtual bool MoveItems(int from, int to) = 0;
    virtual int InsertItems(int index) = 0;
    virtual int AddItems() = 0;
    virtual bool TestItemBit(int item, uint64_t bits) = 0;
    virtual int MarkItemBit(int item, uint64_t bits) = 0;
    virtual int UnmarkItemBit(int item, uint64_t bits) = 0;

    virtual int CountItemsBit(uint64_t bits);
    // Each answers an item number, -1 when no item passes the test.
    virtual int FirstItemBit(uint64_t bits);
    virtual int LastItemBit(uint64_t bits);
    virtual int NextItemBit(int item, uint64_t bits);
    virtual int PreviousItemBit(int item, uint64_t bits);

    virtual int16_t AddFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes, int size,
                               void* first, void* second);
    virtual bool IsAvailableFlavor(int item, CDataContainer* data, uint16_t flavor);
    virtual int16_t ReciveFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes);
    virtual int16_t SaveState(uint8_t clearRedo);
    virtual int16_t RemoveState();
    virtual int16_t DoUndo();
    virtual int16_t DoRedo();
    virtual void EmptyRedo();

    virtual uint64_t GetFlags();
    virtual void SetFlags(uint64_t flags);

private:
    uint64_t _flags = 0;
};
