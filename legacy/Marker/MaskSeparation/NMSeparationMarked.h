#pragma once

// NMSeparationMarked: a mask separation's items as a marked container, the
// list model the mask dialogs' lists work on. The mark bits are each item's
// user mark (bit 1 selected, bit 2 visible); undo and redo go to the run's
// registry (sSeparationUndo). Drag and drop offers and accepts nothing;
// inserting and adding items through the container is not supported (-1).
// Every operation does nothing and reports nothing without a separation.
//
// Codes: SaveState 0, 1 without a separation; RemoveState 0 when a state
// was dropped, else 1; DoUndo and DoRedo 0, 1 without a separation.

#include "CContainerMarked.h"

class NMSeparation;

class NMSeparationMarked : public CContainerMarked {
public:
    static constexpr int kAllItems = 0x7FFFFFFF;

    explicit NMSeparationMarked(NMSeparation* separation = nullptr) : _separation(separation) {}
    ~NMSeparationMarked() override;

    void* GetContainer() override;
    void SetContainer(void* container) override;
    int BaseItem() override { return 0; }
    int CountItems() override;
    // The separation stays where it is: nothing to lock.
    void Lock() override {}
    void Unlock() override {}
    bool IsLocked() override { return false; }
    NMSeparation* LockSeparation() { return _separation; }
    bool MoveItems(int from, int to) override;
    int InsertItems(int index) override;
    int AddItems() override;
    bool TestItemBit(int item, uint64_t bits) override;
    // 1 (0 for a missing item); for kAllItems the count of items that
    // lacked (Mark) or had (Unmark) the bits.
    int MarkItemBit(int item, uint64_t bits) override;
    int UnmarkItemBit(int item, uint64_t bits) override;

    int16_t AddFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes, int size, void* first,
                       void* second) override;
    bool IsAvailableFlavor(int item, CDataContainer* data, uint16_t flavor) override;
    int16_t ReciveFlavors(int item, CDataContainer* data, uint16_t flavor, void* bytes) override;
    int16_t SaveState(uint8_t clearRedo) override;
    int16_t RemoveState() override;
    int16_t DoUndo() override;
    int16_t DoRedo() override;
    void EmptyRedo() override;

private:
    int _changeBits(int item, uint64_t bits, bool mark);

    NMSeparation* _separation = nullptr;
};
