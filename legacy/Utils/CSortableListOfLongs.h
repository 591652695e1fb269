#pragma once

// A sortable list of 32-bit signed integers; Sort orders them ascending.
// CompareItems answers item i minus item j, held at the ends of the 32-bit
// range when the difference does not fit (so its sign is always the order's),
// and 0 when either item cannot be read.

#include "CSortableList.h"

#include <cstdint>

class CSortableListOfLongs : public CSortableList {
public:
    static constexpr uint32_t kClassID = 0x4C4C6E67; // 'LLng'

    explicit CSortableListOfLongs(CMemoryController* controller);
    CSortableListOfLongs(int blockSize, CMemoryController* controller);
    ~CSortableListOfLongs() override;

    int CompareItems(int i, int j) override;
    uint32_t GetClassID() override { return kClassID; }
};
