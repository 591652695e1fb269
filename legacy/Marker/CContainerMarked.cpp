/*
 * Builds the counting and searching of marked items on three operations a subclass supplies:
 * BaseItem, CountItems and TestItemBit. The first and last searches are the next and previous ones
 * started one place outside the range.
 */
#include "CContainerMarked.h"

#include <algorithm>

CContainerMarked::~CContainerMarked() = default;

int CContainerMarked::CountItemsBit(uint64_t bits)
{
    int count = 0;
    const int first = BaseItem();
    const int end = first + CountItems();
    for (int item = first; item < end; ++item)
        if (TestItemBit(item, bits))
            ++count;
    return count;
}

int CContainerMarked::FirstItemBit(uint64_t bits)
{
    // With items 1 to 5 this asks for the one after 0, so item 1 is tested first.
    return NextItemBit(BaseItem() - 1, bits);
}

int CContainerMarked::LastItemBit(uint64_t bits)
{
    return PreviousItemBit(BaseItem() + CountItems(), bits);
}

int CContainerMarked::NextItemBit(int item, uint64_t bits)
{
    const int end = BaseItem() + CountItems();
    // A start before the range is raised to the first item.
    for (int i = std::max(item + 1, BaseItem()); i < end; ++i)
        if (TestItemBit(i, bits))
            return i;
    return -1;
}

int CContainerMarked::PreviousItemBit(int item, uint64_t bits)
{
    const int first = BaseItem();
    // A start past the end is lowered to the last item: asked from 9 with items 1 to 5, the search
    // begins at 5.
    for (int i = std::min(item - 1, first + CountItems() - 1); i >= first; --i)
        if (TestItemBit(i, bits))
            return i;
    return -1;
}

int16_t CContainerMarked::AddFlavors(int, CDataContainer*, uint16_t, void*, int, void*, void*)
{
    return 0;
}

bool CContainerMarked::IsAvailableFlavor(int, CDataContainer*, uint16_t)
{
    return false;
}

int16_t CContainerMarked::ReciveFlavors(int, CDataContainer*, uint16_t, void*)
{
    return 0;
}

int16_t CContainerMarked::SaveState(uint8_t)
{
    return 0;
}

int16_t CContainerMarked::RemoveState()
{
    return 0;
}

int16_t CContainerMarked::DoUndo()
{
    return 1;
}

int16_t CContainerMarked::DoRedo()
{
    return 1;
}

void CContainerMarked::EmptyRedo() {}

uint64_t CContainerMarked::GetFlags()
{
    return _flags;
}

void CContainerMarked::SetFlags(uint64_t flags)
{
    _flags = flags;
}
