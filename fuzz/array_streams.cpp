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

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Exercise(CArray& array)
{
    std::vector<char> item(array.GetItemSize() + 1);
    const int count = array.GetSize();
    for (int k : {-1, 0, count / 2, count - 1, count})
        if (array.GetItem(k, item.data()) != (k >= 0 && k < count))
            std::abort();
    array.Resize(count + 3, array.GetItemSize());
}

void Exercise(CArray2D& array)
{
    std::vector<char> item(array.GetItemSize() + 1);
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
    for (int row : {-1, 0, rows - 1, rows})
        for (int bit : {-1, 0, 31, words * 32 - 1, words * 32}) {
            const bool inside = row >= 0 && row < rows && bit >= 0 && bit < words * 32;
            if (map.SetBit(row, bit, 1) != inside || map.GetBit(row, bit) != inside)
                std::abort();
        }
    map.GetSize(&rows, &bits);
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
