#pragma once

// The mark words of a common marked wrapper: one 32-bit word per item
// position in a CArray of a memory controller, owned. Words belong to
// positions; the table grows to the item count when marks change (new words
// 0) and never shrinks. Only the low 32 bits of the bits asked take part.

#include <cstdint>
#include <memory>

class CArray;
class CMemoryController;

class TMarkTable {
public:
    // That many words, all 0.
    TMarkTable(CMemoryController* controller, int words);
    ~TMarkTable();
    TMarkTable(const TMarkTable&) = delete;
    TMarkTable& operator=(const TMarkTable&) = delete;

    int Words() const;
    // The word at the index shares a bit with the bits; false outside.
    bool Test(int index, uint64_t bits) const;
    // Grows to the item count first. INT_MAX: every word that has none of
    // the bits (clearing: any of them), counted; another index: 1 for a
    // word of the table, else 0.
    int Change(int index, uint64_t bits, bool set, int items);

private:
    std::unique_ptr<CArray> _words;
};
