#pragma once

#include "NBaseObject.h"
#include "NString.h"
#include "NWorkSteps.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A dictionary from string keys to values of one type, in insertion order.
//
// Keys are held as NString made from the key bytes (a leading byte-order mark
// names their encoding, Mac Roman otherwise) and matched with
// NString::CompareNoCase, so a key is held once whatever the letter case it is
// given in, spelled as it was first inserted. Values are copies of T; two
// values are equal when T's operator== says so.
//
// While every key is held in one encoding, as the keys an element's reader
// gives are, a key is found through an index of its letters folded, so that
// filling a dictionary of n keys costs n steps, not n^2/2; a key of another
// encoding compares by conversion, and sends the look-ups back to the walk.
//
// The operations that answer bool catch every exception inside (a failed
// allocation above all) and answer false, leaving the output untouched.
template <typename T> class NDictionary : public NBaseObject {
public:
    NDictionary() = default;
    NDictionary(const NDictionary& other)
        : NBaseObject(other), _keys(other._keys), _values(other._values), _index(other._index),
          _indexed(other._indexed)
    {
    }

    ~NDictionary() override
    {
        _values.clear();
        _keys.clear();
    }

    // Replaces both lists by copies of the other's, unless both are this object.
    virtual NDictionary& operator=(const NDictionary& other)
    {
        if (this != &other) {
            _keys = other._keys;
            _values = other._values;
            _index = other._index;
            _indexed = other._indexed;
        }
        return *this;
    }

    // The same number of entries and, for every key of this dictionary, an
    // entry of that key (in any letter case) with an equal value in the other.
    // The order of entries does not matter.
    virtual bool operator==(const NDictionary& other) const
    {
        if (_keys.size() != other._keys.size() || _values.size() != other._values.size())
            return false;
        for (size_t i = 0; i < _keys.size(); ++i) {
            const long mine = _find(_keys[i]);
            const long theirs = other._find(_keys[i]);
            if (mine < 0 || theirs < 0)
                return false;
            if (!(_values[static_cast<size_t>(mine)] == other._values[static_cast<size_t>(theirs)]))
                return false;
        }
        return true;
    }

    virtual bool operator!=(const NDictionary& other) const { return !operator==(other); }

    // Gives the entry of that key the value, or appends key and value.
    bool SetObjectForKey(const std::string& key, const T& value)
    {
        try {
            const long at = _find(key);
            if (at >= 0) {
                _values[static_cast<size_t>(at)] = value;
                return true;
            }
            // Reserve first so that a failed allocation leaves both lists as they were.
            // Room grows by half at a time: by one entry it would copy all
            // of them every time.
            _keys.reserve(room(_keys));
            _values.reserve(room(_values));
            NString held(key);
            const bool indexed = _indexed && (_keys.empty() || held.Encoding() == _keys.front().Encoding());
            if (indexed)
                _index.emplace(folded(held.CStr()), _keys.size());
            _keys.push_back(std::move(held));
            _values.push_back(value);
            if (!indexed)
                _dropIndex();
            return true;
        } catch (...) {
            return false;
        }
    }

    // Copies the value of the entry of that key into `value`.
    bool ObjectForKey(const std::string& key, T& value) const
    {
        try {
            const long at = _find(key);
            if (at < 0)
                return false;
            value = _values[static_cast<size_t>(at)];
            return true;
        } catch (...) {
            return false;
        }
    }

    // The key bytes and a copy of the value of the entry at `index` (0 is the
    // first inserted); false for an index outside the entries.
    bool ObjectForIndex(int index, std::string& key, T& value) const
    {
        try {
            const long at = _at(index);
            if (at < 0)
                return false;
            std::string bytes = _keys[static_cast<size_t>(at)].Data();
            value = _values[static_cast<size_t>(at)];
            key.swap(bytes);
            return true;
        } catch (...) {
            return false;
        }
    }

    // The same with the key as held, its encoding tag included.
    bool ObjectForIndex(int index, NString& key, T& value) const
    {
        try {
            const long at = _at(index);
            if (at < 0)
                return false;
            NString held = _keys[static_cast<size_t>(at)];
            value = _values[static_cast<size_t>(at)];
            key = std::move(held);
            return true;
        } catch (...) {
            return false;
        }
    }

    size_t Count() const { return _keys.size(); }
    bool Empty() const { return _keys.empty(); }
    void Clear()
    {
        _values.clear();
        _keys.clear();
        _index.clear();
        _indexed = true;
    }

private:
    // The index as a position of both lists, or -1 outside them.
    long _at(int index) const
    {
        return index < 0 || static_cast<size_t>(index) >= _keys.size() ||
                       static_cast<size_t>(index) >= _values.size()
                   ? -1
                   : index;
    }
    // The position of the first key equal to `key` without regard to ASCII
    // letter case, or -1.
    long _find(const std::string& key) const { return _find(NString(key)); }
    long _find(const NString& wanted) const
    {
        if (_indexed) {
            if (_keys.empty())
                return -1;
            // As the comparison does: the wanted key in the held keys'
            // encoding, up to its first NUL, letters folded.
            nworksteps::Add(1);
            const auto at = _index.find(folded(wanted.CStr(_keys.front().Encoding())));
            return at != _index.end() && at->second < _values.size() ? static_cast<long>(at->second) : -1;
        }
        for (size_t i = 0; i < _keys.size() && i < _values.size(); ++i) {
            nworksteps::Add(1);
            if (_keys[i].CompareNoCase(wanted) == 0)
                return static_cast<long>(i);
        }
        return -1;
    }

    template <typename List> static size_t room(const List& list)
    {
        return list.size() < list.capacity() ? list.capacity() : list.size() + list.size() / 2 + 8;
    }

    static std::string folded(const char* text)
    {
        std::string out(text ? text : "");
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    }

    void _dropIndex()
    {
        _index.clear();
        _indexed = false;
    }

    std::vector<NString> _keys;
    std::vector<T> _values;
    // Folded key to its position; only while `_indexed`.
    std::unordered_map<std::string, size_t> _index;
    bool _indexed = true;
};
