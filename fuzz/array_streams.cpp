// Arrays and bit maps are saved inside documents' data and read back from
// them: the first byte picks the container (one-dimensional array,
// two-dimensional array, bit map), the rest is its stream. A stream must be
// refused with the object unchanged, or read within its bytes; one that was
// read writes back byte for byte and answers item and bit queries in range.
#include "CArray.h"
#include "CArray2DIterator.h"
#include "CBitMap2D.h"
#include "CNewDataController.h"
#include "FuzzStreamRoundTrip.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// An item buffer only as large as an item that is there to be read: an
// empty array may carry any item size its stream names.
std::vector<char> ItemBuffer(int64_t count, unsigned int itemSize)
{
    return std::vector<char>(count > 0 ? static_cast<size_t>(itemSize) + 1 : 1);
}

// The resize exercises stay within what a test machine gives: larger shapes
// are the caller's request, not the stream's.
constexpr int64_t kResizeBytes = int64_t(64) << 20;

void Exercise(CArray& array)
{
    const int count = array.GetSize();
    std::vector<char> item = ItemBuffer(count, array.GetItemSize());
    for (int k : {-1, 0, count / 2, count - 1, count})
        if (array.GetItem(k, item.data()) != (k >= 0 && k < count))
            std::abort();
    if (count <= INT_MAX - 3 && (int64_t(count) + 3) * array.GetItemSize() <= kResizeBytes)
        array.Resize(count + 3, array.GetItemSize());
}

void Exercise(CArray2D& array)
{
    std::vector<char> item = ItemBuffer(array.CountItems(), array.GetItemSize());
    CLockedArray2DIterator walk(&array, CArray2DIterator::kBefore);
    int seen = 0;
    while (walk.PtrToNext() && seen < 4096)
        ++seen;
    if (seen < 4096 && seen != array.CountItems())
        std::abort();
    walk.ResetTo(CArray2DIterator::kPast);
    walk.Previous(item.data());
}

void Exercise(CBitMap2D& map)
{
    int rows = 0, bits = 0, words = 0;
    map.CArray2D::GetSize(&rows, &words);
    // Bit indices are ints: the bits of a row of many words are probed
    // only where they have one.
    const int64_t rowBits = int64_t(words) * 32;
    for (int64_t row : {int64_t(-1), int64_t(0), int64_t(rows) - 1, int64_t(rows)})
        for (int64_t bit : {int64_t(-1), int64_t(0), int64_t(31), rowBits - 1, rowBits}) {
            if (bit > INT_MAX || row > INT_MAX)
                continue;
            const bool inside = row >= 0 && row < rows && bit >= 0 && bit < rowBits;
            if (map.SetBit(int(row), int(bit), 1) != inside || map.GetBit(int(row), int(bit)) != inside)
                std::abort();
        }
    map.GetSize(&rows, &bits);
    if (rows < INT_MAX && bits <= INT_MAX - 33 &&
        (int64_t(rows) + 1) * ((int64_t(bits) + 33 + 31) / 32) * 4 <= kResizeBytes)
        map.Resize(rows + 1, bits + 33);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CNewDataController controller;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    switch (data[0] % 3) {
    case 0: {
        CArray array(&controller), again(&controller);
        if (qelfuzz::CheckStream(array, again, bytes, length))
            Exercise(array);
        break;
    }
    case 1: {
        CArray2D array(&controller), again(&controller);
        if (qelfuzz::CheckStream(array, again, bytes, length))
            Exercise(array);
        break;
    }
    default: {
        CBitMap2D map(&controller, 2, 40), again(&controller, 2, 40);
        map.Fill(static_cast<unsigned char>(0));
        if (qelfuzz::CheckStream(map, again, bytes, length))
            Exercise(map);
        break;
    }
    }
    return 0;
}
