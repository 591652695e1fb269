/*
 * Keeps record ids in plain vectors. BitSet's is sorted and free of duplicates, which lets lookups
 * use binary search and walks go in id order; ArraySet's keeps the order of appending and is
 * searched from front to back.
 */
#include "FblSets.h"

#include <algorithm>
#include <unordered_set>

namespace fbl {

void BitSet::Append(REC_ID id)
{
    if (id == 0)
        return;
    if (_ids.empty() || id > _ids.back()) {
        _ids.push_back(id); // ascending appends, the usual way sets are built
        return;
    }
    auto it = std::lower_bound(_ids.begin(), _ids.end(), id);
    if (it == _ids.end() || *it != id)
        _ids.insert(it, id);
}

void BitSet::Remove(REC_ID id)
{
    auto it = std::lower_bound(_ids.begin(), _ids.end(), id);
    if (it != _ids.end() && *it == id)
        _ids.erase(it);
}

bool BitSet::IsMember(REC_ID id) const
{
    return id != 0 && std::binary_search(_ids.begin(), _ids.end(), id);
}

ArraySet::ArraySet(const BitSet& bits, size_t limit)
{
    _ids = bits.Ids();
    if (limit != 0 && _ids.size() > limit)
        _ids.resize(limit);
    _capacity = _ids.size();
}

bool ArraySet::Append(REC_ID id)
{
    // Tune lowers the capacity to the count, so a tuned set takes no further id.
    if (_ids.size() >= _capacity)
        return false;
    _ids.push_back(id);
    return true;
}

REC_ID ArraySet::get_ItemAt(size_t position) const
{
    return position >= 1 && position <= _ids.size() ? _ids[position - 1] : 0;
}

size_t ArraySet::FindIndex(REC_ID id) const
{
    auto it = std::find(_ids.begin(), _ids.end(), id);
    return it == _ids.end() ? 0 : static_cast<size_t>(it - _ids.begin()) + 1;
}

void ArraySet::Tune()
{
    _ids.shrink_to_fit();
    _capacity = _ids.size();
}

ArraySet ArraySet::Intersection(const ArraySet& other) const
{
    // Hashing the other set avoids a search per id. The loop follows this set's order: [7, 2, 9]
    // with [9, 7] gives [7, 9].
    std::unordered_set<REC_ID> there(other._ids.begin(), other._ids.end());
    ArraySet result(_ids.size());
    for (REC_ID id : _ids)
        if (there.count(id))
            result._ids.push_back(id);
    return result;
}

} // namespace fbl
