#pragma once

// The element "Repetition": a group of page elements placed once for every
// entry of a list, the copies laid out in a grid of cells. Attributes, as
// loaded ("Count" to "enable" with their variables replaced through the
// refactor's variables and sources):
//   "Count"      copies; empty: "${<List>.Count}"; not a number or below 1:
//                nothing is placed
//   "List"       copy i stands for the entry <List>@i
//   "Item"       the variable through which the copies see their entry
//   "direction"  "v" fills columns, anything else rows
//   "MaxItems"   cells per line (at least 1; empty: unlimited)
//   "MaxSize"    a length: cells per line so that the line stays within it
//                from "left" (or "top"); wins over "MaxItems"
//   "enable"     a false word disables
//   "left", "top", "width", "height"  lengths (points without a unit,
//                pixels at the output resolution): the first cell's origin
//                and the cell size, 0 meaning as large as the previous copy
//
// Each copy of each member is refactored with its own providers ahead of
// the incoming ones: a variable "order" (the cell number), the variable
// named by "Item" and a locator with the cell's origin (NRipLocator), which
// the copy writes its extent back into. A cell size given in one direction
// only puts a white placeholder of that size before the first member that
// fills a cell. An entry that produces nothing takes no cell. The incoming
// locator receives the extent of everything placed.
//
// A member that is a placed object holding no variable (in its attributes,
// members or transformations) and none of whose transformations depends on
// its place differs from cell to cell only in its place: it is refactored
// for its first cell, and the later cells hold clones of that copy moved to
// their origins, which are what their own refactors would have made; the
// placeholders likewise. The cells' variables and locator are made once a
// refactor.
//
// A repetition builds at most kMaxCells cells, counted with the cells of the
// repetitions it is nested in multiplied: beyond that its refactor fails
// with a report instead of building millions of members. Its copies' objects
// count against the job's object cap (NRipJobLimits): when the ticket was
// read, as many times as a "Count" written as a number says; a count left to
// variables is counted when the refactor has resolved it, before any copy is
// built, and one beyond the cap fails the refactor with the cap's refusal.

#include "NRipContainer.h"

class NRipObject;

class NRipRepetition : public NRipContainer {
    NDECLARE_DYNAMIC(NRipRepetition)
public:
    static constexpr int64_t kMaxCells = 100000;

    NRipRepetition();
    explicit NRipRepetition(NBaseObject* parent);
    NRipRepetition(NDataContainer* container, NBaseObject* parent);
    NRipRepetition(const NRipRepetition& other, NBaseObject* parent);
    ~NRipRepetition() override;
    using NRipContainer::operator=;

    // 0, a member's non-zero refactor result, or -1.
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    // A length of the loaded copy in points.
    double _length(const char* name, bool horizontal);
    // The copies of the repetitions this one is nested in, multiplied.
    int64_t _enclosingCells() const;
    // Whether every cell's copy of `member` can be the first cell's moved to
    // its cell: a placed object (no group, no subclass) whose ticket text,
    // members and transformations hold no variable, so that nothing of the
    // cell but its origin reaches the copy.
    bool _servesEveryCell(NRipBaseObject& member);
    // Whether a transformation of the refactored copy makes its image from
    // the copy's place; its cells then refactor their own copies.
    static bool _dependsOnPlace(NRipObject& copy);
    // Counts the objects of `copies` copies with the job's, when the ticket
    // left the count to variables: 0, or -1 (the refusal reported) beyond
    // the cap.
    int32_t _countCopies(int64_t copies);

    // Copies of the refactor in progress (0 outside one).
    int64_t _count = 0;
};
