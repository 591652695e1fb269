/*
 * Forwards list operations to one separation held by plain pointer, which this class neither
 * creates nor deletes. Item numbers are used directly as zero-based indexes into it. Marking and
 * unmarking share one routine, while the history calls go through SeparationUndo() with the
 * separation's address as key, so two containers on the same separation share one history.
 */
#include "NMSeparationMarked.h"

#include "NMSeparation.h"
#include "NMSeparationUndo.h"
#include "ULogFailure.h"

#include <stdexcept>

NMSeparationMarked::~NMSeparationMarked() = default;

void* NMSeparationMarked::GetContainer()
{
    return _separation;
}

void NMSeparationMarked::SetContainer(void* container)
{
    // The void pointer must hold an NMSeparation address or null, as the cast checks nothing.
    _separation = static_cast<NMSeparation*>(container);
}

int NMSeparationMarked::CountItems()
{
    return _separation ? int(_separation->Size()) : 0;
}

bool NMSeparationMarked::MoveItems(int from, int to)
{
    if (!_separation || from < 0 || to < 0)
        return false;
    try {
        // Negative numbers were refused above, since the unsigned cast would turn them into huge
        // indexes.
        _separation->Move(unsigned(from), unsigned(to));
    } catch (const std::out_of_range& e) {
        ULogFailure("mask separation items not moved", e);
        return false;
    }
    return true;
}

int NMSeparationMarked::InsertItems(int)
{
    return -1;
}

int NMSeparationMarked::AddItems()
{
    return -1;
}

bool NMSeparationMarked::TestItemBit(int item, uint64_t bits)
{
    if (!_separation || item < 0)
        return false;
    const NMSeparationItem* entry = _separation->GetAt(unsigned(item));
    // One matching bit is enough: mark 2 tested with bits 3 gives true. Going through uint32_t
    // keeps a negative mark from spreading its sign into the upper 32 bits.
    return entry && (uint64_t(uint32_t(entry->UserMark())) & bits) != 0;
}

int NMSeparationMarked::_changeBits(int item, uint64_t bits, bool mark)
{
    if (!_separation)
        return 0;
    // Marks are 32 bits wide, so the upper half of the argument is dropped.
    const auto mask = int32_t(uint32_t(bits));
    auto change = [&](NMSeparationItem* entry) {
        const int32_t before = entry->UserMark();
        entry->SetUserMark(mark ? before | mask : before & ~mask);
        // Counted: an item that lacked the bits (marking) or had them (unmarking).
        return mark ? (before & mask) != mask : (before & mask) != 0;
    };
    // Tested before the lookup, which would otherwise take kAllItems for an index. With marks 0,
    // 2, 0, marking bit 2 returns 2.
    if (item == kAllItems) {
        int changed = 0;
        for (unsigned i = 0; i < _separation->Size(); ++i)
            changed += change(_separation->GetAt(i)) ? 1 : 0;
        return changed;
    }
    NMSeparationItem* entry = item >= 0 ? _separation->GetAt(unsigned(item)) : nullptr;
    if (!entry)
        return 0;
    change(entry);
    return 1;
}

int NMSeparationMarked::MarkItemBit(int item, uint64_t bits)
{
    return _changeBits(item, bits, true);
}

int NMSeparationMarked::UnmarkItemBit(int item, uint64_t bits)
{
    return _changeBits(item, bits, false);
}

int16_t NMSeparationMarked::AddFlavors(int, CDataContainer*, uint16_t, void*, int, void*, void*)
{
    return 0;
}

bool NMSeparationMarked::IsAvailableFlavor(int, CDataContainer*, uint16_t)
{
    return false;
}

int16_t NMSeparationMarked::ReciveFlavors(int, CDataContainer*, uint16_t, void*)
{
    return 0;
}

int16_t NMSeparationMarked::SaveState(uint8_t clearRedo)
{
    if (!_separation)
        return 1;
    return SeparationUndo().SaveState(_separation, clearRedo != 0) ? 0 : 1;
}

int16_t NMSeparationMarked::RemoveState()
{
    if (!_separation)
        return 1;
    return SeparationUndo().RemoveState(_separation) ? 0 : 1;
}

int16_t NMSeparationMarked::DoUndo()
{
    if (!_separation)
        return 1;
    // The registry's result is dropped, so an empty history also gives 0.
    SeparationUndo().DoUndo(_separation);
    return 0;
}

int16_t NMSeparationMarked::DoRedo()
{
    if (!_separation)
        return 1;
    SeparationUndo().DoRedo(_separation);
    return 0;
}

void NMSeparationMarked::EmptyRedo()
{
    if (_separation)
        SeparationUndo().EmptyRedo(_separation);
}
