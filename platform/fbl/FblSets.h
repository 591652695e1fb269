#pragma once

// Sets of record ids. A BitSet marks ids 1..n (0 is never a member) and
// iterates them in ascending order; an ArraySet holds ids in a chosen order
// (a sort's result) up to its capacity. Iteration answers 0 at the end.
// Both are values, and both may also be held by smart_ptr when made with new
// (a copy starts without references).

#include "FblBase.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace fbl {

template <class Derived> class SetReferences {
public:
    void AddRef() const { ++_refs; }
    void Release() const
    {
        if (--_refs == 0)
            delete static_cast<const Derived*>(this);
    }

protected:
    SetReferences() = default;
    SetReferences(const SetReferences&) {}
    SetReferences& operator=(const SetReferences&) { return *this; }
    ~SetReferences() = default;

private:
    mutable long _refs = 0;
};

class BitSet : public SetReferences<BitSet> {
public:
    BitSet() = default;
    // A set for ids 1..maxId (the bound is a hint; any id may join).
    explicit BitSet(REC_ID maxId) : _maxId(maxId) {}

    void Append(REC_ID id);
    void Remove(REC_ID id);
    bool IsMember(REC_ID id) const;
    bool IsEmpty() const { return _ids.empty(); }
    size_t get_Count() const { return _ids.size(); }
    REC_ID get_MaxId() const { return _ids.empty() ? _maxId : std::max(_maxId, _ids.back()); }
    // Members in ascending order.
    const std::vector<REC_ID>& Ids() const { return _ids; }

private:
    // Held as sorted ids, so that a file whose ids run into the billions
    // costs only the memory of its records.
    std::vector<REC_ID> _ids;
    REC_ID _maxId = 0;
};

class ArraySet : public SetReferences<ArraySet> {
public:
    // An empty set that takes up to `capacity` ids.
    explicit ArraySet(size_t capacity = 0) : _capacity(capacity) { _ids.reserve(capacity); }
    // The members of the bit set in ascending order, at most `limit` of them
    // (0: all).
    ArraySet(const BitSet& bits, size_t limit = 0);
    ArraySet(const ArraySet&) = default;
    ArraySet& operator=(const ArraySet&) = default;

    size_t get_Count() const { return _ids.size(); }
    size_t get_Capacity() const { return _capacity; }
    // Appends an id; false when the set is full.
    bool Append(REC_ID id);
    // The id at a 1-based position, 0 outside.
    REC_ID get_ItemAt(size_t position) const;
    // The 1-based position of the id, 0 when it is no member.
    size_t FindIndex(REC_ID id) const;
    // Gives the set a capacity of its count (frees spare room).
    void Tune();
    // The members of this set that are also in the other, in this set's order.
    ArraySet Intersection(const ArraySet& other) const;
    const std::vector<REC_ID>& Ids() const { return _ids; }

private:
    std::vector<REC_ID> _ids;
    size_t _capacity = 0;
};

// Walks a set: First then Next until 0.
class SetIterator {
public:
    explicit SetIterator(const BitSet& set) : _ids(set.Ids()) {}
    explicit SetIterator(const ArraySet& set) : _ids(set.Ids()) {}
    REC_ID First()
    {
        _pos = 0;
        return Next();
    }
    REC_ID Next() { return _pos < _ids.size() ? _ids[_pos++] : 0; }

private:
    std::vector<REC_ID> _ids;
    size_t _pos = 0;
};

} // namespace fbl
