#pragma once

// For fuzz targets of the older model's stream readers: an object's stream
// as it saves it, and the check that a refused stream leaves the object as it
// was and an accepted one saves, loads again and saves the same bytes.

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace qelfuzz {

template <class T> std::vector<char> Saved(T& object)
{
    std::vector<char> bytes(object.GetStreamSize());
    if (object.SaveToStream(bytes.data()) != 0)
        std::abort();
    return bytes;
}

// True when the stream was accepted.
template <class T> bool CheckStream(T& object, T& again, const char* bytes, size_t length, bool sameBytes = true)
{
    const std::vector<char> before = Saved(object);
    if (object.LoadFromStream(bytes, static_cast<long>(length)) != 0) {
        if (Saved(object) != before)
            std::abort();
        return false;
    }
    const std::vector<char> first = Saved(object);
    if (again.LoadFromStream(first.data(), static_cast<long>(first.size())) != 0)
        std::abort();
    if (sameBytes && Saved(again) != first)
        std::abort();
    return true;
}

} // namespace qelfuzz
