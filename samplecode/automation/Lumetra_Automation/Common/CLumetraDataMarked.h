#pragma once

// CLumetraDataMarked: the panels of a simulation (CLumetraData) as a marked
// container, through which the simulation dialog marks panels and runs
// undo and redo on the panels that carry mark bit 1. Items are the panels
// in list order; index 2147483647 in the mark calls means every panel (the
// answer is then how many changed). SaveState, RemoveState, DoUndo and
// DoRedo walk the marked panels in order and stop at the first non-zero
// answer, which they return (0 when every panel succeeded); without a list
// SaveState and RemoveState answer 0 and DoUndo and DoRedo 1 (nothing
// done).

#include "CListMarked.h"

class CLumetraData;

class CLumetraDataMarked : public CListMarked {
public:
    static constexpr uint64_t kUndoBit = 1;

    explicit CLumetraDataMarked(CLumetraData* data);
    ~CLumetraDataMarked() override;

    int16_t SaveState(uint8_t) override { return SaveState(); }
    int16_t RemoveState() override;
    int16_t DoUndo() override;
    int16_t DoRedo() override;
    virtual int16_t SaveState();

protected:
    // The list holds panel addresses: the marker is the panel's base part.
    CMarker* MarkerAt(int index) override;

private:
    template <typename Step> int16_t _walk(int16_t withoutList, Step step);
};
