#include "NColorationFilterCache.h"

#include <algorithm>

void NColorationFilterCache::Clear()
{
    if (!_empty) {
        for (TSlot& slot : _slots)
            slot.used = false;
        ++_clears;
    }
    _empty = true;
    _signature.clear();
}

bool NColorationFilterCache::Begin(const std::vector<uint64_t>& signature, uint32_t resultBytes)
{
    if (resultBytes == 0 || resultBytes > kMaxResultBytes)
        return false;
    if (signature != _signature || resultBytes != _resultBytes) {
        Clear();
        _signature = signature;
        _resultBytes = resultBytes;
    }
    if (_slots.empty())
        _slots.resize(kSlots);
    return true;
}

size_t NColorationFilterCache::Used() const
{
    return static_cast<size_t>(
        std::count_if(_slots.begin(), _slots.end(), [](const TSlot& slot) { return slot.used; }));
}
