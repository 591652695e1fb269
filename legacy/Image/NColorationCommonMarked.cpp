#include "NColorationCommonMarked.h"

#include "CArray.h"
#include "NColoration.h"

#include <climits>
#include <cstring>

NColorationCommonMarked::NColorationCommonMarked(CMemoryController* controller, NColoration* coloration)
    : NColorationMarked(coloration)
{
    const int words = coloration ? coloration->Size(NColoration::kSizeVisible) : 1;
    _marks = std::make_unique<CArray>(controller, words > 0 ? words : 1, sizeof(uint32_t));
    CLockedArray locked(_marks.get());
    if (char* at = _marks->GetItemPtr(0))
        std::memset(at, 0, size_t(_marks->GetSize()) * sizeof(uint32_t));
}

NColorationCommonMarked::~NColorationCommonMarked() = default;

int NColorationCommonMarked::MarkWords()
{
    return _marks->GetSize();
}

bool NColorationCommonMarked::TestItemBit(int item, uint64_t bits)
{
    if (!GetContainer() || item < 0 || item >= _marks->GetSize())
        return false;
    uint32_t word = 0;
    if (!_marks->GetItem(item, reinterpret_cast<char*>(&word)))
        return false;
    return (word & static_cast<uint32_t>(bits)) != 0;
}

int NColorationCommonMarked::_change(int item, uint64_t bits, bool set)
{
    auto* coloration = static_cast<NColoration*>(GetContainer());
    if (!coloration)
        return 0;
    const int old = _marks->GetSize();
    const int items = coloration->Size(NColoration::kSizeVisible);
    if (old < items) {
        if (_marks->Resize(items, sizeof(uint32_t)) != 0)
            return 0;
        CLockedArray locked(_marks.get());
        std::memset(_marks->GetItemPtr(old), 0, size_t(items - old) * sizeof(uint32_t));
    }
    const auto mask = static_cast<uint32_t>(bits);
    CLockedArray locked(_marks.get());
    auto* words = reinterpret_cast<uint32_t*>(_marks->GetItemPtr(0));
    const int count = _marks->GetSize();
    if (item == INT_MAX) {
        int changed = 0;
        for (int i = 0; i < count; ++i)
            if (set ? (words[i] & mask) == 0 : (words[i] & mask) != 0) {
                words[i] = set ? words[i] | mask : words[i] & ~mask;
                ++changed;
            }
        return changed;
    }
    if (item < 0 || item >= count)
        return 0;
    words[item] = set ? words[item] | mask : words[item] & ~mask;
    return 1;
}

int NColorationCommonMarked::MarkItemBit(int item, uint64_t bits)
{
    return _change(item, bits, true);
}

int NColorationCommonMarked::UnmarkItemBit(int item, uint64_t bits)
{
    return _change(item, bits, false);
}
