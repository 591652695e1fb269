/*
 * Forwards the marking calls for a coloration to a private table instead of the items. Each change
 * passes the present visible size, so a table made for fewer items can grow; without a coloration
 * nothing is tested or changed.
 */
#include "NColorationCommonMarked.h"

#include "NColoration.h"
#include "TMarkTable.h"

NColorationCommonMarked::NColorationCommonMarked(CMemoryController* controller, NColoration* coloration)
    : NColorationMarked(coloration),
      _marks(std::make_unique<TMarkTable>(controller,
                                          coloration ? coloration->Size(NColoration::kSizeVisible) : 1))
{
}

// Defined here, where TMarkTable is complete: the unique_ptr needs the full type to delete it.
NColorationCommonMarked::~NColorationCommonMarked() = default;

int NColorationCommonMarked::MarkWords()
{
    return _marks->Words();
}

bool NColorationCommonMarked::TestItemBit(int item, uint64_t bits)
{
    return GetContainer() && _marks->Test(item, bits);
}

int NColorationCommonMarked::_change(int item, uint64_t bits, bool set)
{
    auto* coloration = static_cast<NColoration*>(GetContainer());
    if (!coloration)
        return 0;
    return _marks->Change(item, bits, set, coloration->Size(NColoration::kSizeVisible));
}

int NColorationCommonMarked::MarkItemBit(int item, uint64_t bits)
{
    return _change(item, bits, true);
}

int NColorationCommonMarked::UnmarkItemBit(int item, uint64_t bits)
{
    return _change(item, bits, false);
}
