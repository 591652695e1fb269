#pragma once

// The items of one coloration (not owned; may be null) through the marked
// interface of NColorationMarked, with the marks kept in a table of the
// wrapper's own, one 32-bit word per item position, instead of in the
// items' user marks: marks set here survive anything that rewrites the user
// marks (rebuilding the items from the document's channels does).
//
// Words belong to positions: erasing, inserting or moving items does not
// move them. The table starts with one word per item (one word without a
// coloration), grows with the coloration when marks are set and is never
// shrunk. Only the low 32 bits of the bits asked take part.

#include "NColorationMarked.h"

#include <memory>

class CMemoryController;
class TMarkTable;

class NColorationCommonMarked : public NColorationMarked {
public:
    NColorationCommonMarked(CMemoryController* controller, NColoration* coloration);
    ~NColorationCommonMarked() override;

    // True when there is a coloration, the table has a word at the item and
    // the word shares a bit with the bits; never grows the table.
    bool TestItemBit(int item, uint64_t bits) override;
    // INT_MAX: every word that has none of the bits (Unmark: any of them),
    // answering how many changed; another item: 1 when the table has its
    // word, else 0. 0 without a coloration.
    int MarkItemBit(int item, uint64_t bits) override;
    int UnmarkItemBit(int item, uint64_t bits) override;

    // The number of words the table holds.
    int MarkWords();

private:
    int _change(int item, uint64_t bits, bool set);

    std::unique_ptr<TMarkTable> _marks;
};
