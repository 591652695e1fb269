#include "CSortableListOfLongs.h"

#include <algorithm>

CSortableListOfLongs::CSortableListOfLongs(CMemoryController* controller)
    : CSortableList(controller, sizeof(int32_t))
{
}

CSortableListOfLongs::CSortableListOfLongs(int blockSize, CMemoryController* controller)
    : CSortableList(blockSize, controller, sizeof(int32_t))
{
}

CSortableListOfLongs::~CSortableListOfLongs() = default;

int CSortableListOfLongs::CompareItems(int i, int j)
{
    int32_t a;
    int32_t b;
    if (!GetItem(i, &a) || !GetItem(j, &b))
        return 0;
    // The difference of two 32-bit items can exceed 32 bits; wrapped, it
    // would put INT32_MIN after 1.
    const int64_t difference = int64_t(a) - int64_t(b);
    return static_cast<int>(std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX));
}
