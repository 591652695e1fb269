// Helpers that the tests of the small colour classes share: objects made from
// XML text, tables of comparisons and checksums.
#pragma once

#include "ColourTestSupport.h"
#include "NChecksum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace colourtest {

// An object of the class read from the element that the text holds.
template <typename T> T ObjectOf(const std::string& text)
{
    NXML element = XmlOf(text);
    return T(element);
}

// Two elements and whether objects read from them compare equal.
struct TComparison {
    const char* first;
    const char* second;
    bool equal;
};

// Checks == and != of objects of the class read from each pair of elements.
template <typename T> void ExpectComparisons(const std::vector<TComparison>& cases)
{
    for (const TComparison& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " with " + c.second);
        const T first = ObjectOf<T>(c.first);
        const T second = ObjectOf<T>(c.second);
        EXPECT_EQ(first == second, c.equal);
        EXPECT_EQ(first != second, !c.equal);
    }
}

// The checksum of what the object feeds into a new checksum.
template <typename T> uint32_t ChecksumOf(T object)
{
    NChecksum checksum;
    object.UpdateChecksum(&checksum);
    return checksum.Checksum();
}

// The checksum of the bytes.
inline uint32_t ChecksumOfText(const std::string& bytes)
{
    NChecksum checksum;
    checksum.Update(bytes);
    return checksum.Checksum();
}

} // namespace colourtest
