#pragma once

// CArray2DIterator walks a CArray2D item by item by linear index
// (row x columns + column), from either end. Two index values are special:
// kBefore (-1) stands before the first item, kPast (-2) past the last one.
// Items come out as copies (Current, Next, Previous) or, while the array is
// locked, as addresses (PtrToCurrent, PtrToNext, PtrToPrevious); past either
// end they answer false or null.
//
// CLockedArray2DIterator keeps the array locked while it lives, so the usual
// walk is: make it at kBefore, then PtrToNext until it answers null.
#include "CArray2D.h"

class CArray2DIterator {
public:
    static constexpr int kBefore = -1;
    static constexpr int kPast = -2;

    CArray2DIterator(CArray2D* array, int start);

    // kPast or an index not below the count: both indices kPast; a negative
    // index stands before the first item.
    void ResetTo(int index);
    bool Current(char* item);
    char* PtrToCurrent();
    bool Next(char* item);
    char* PtrToNext();
    bool Previous(char* item);
    char* PtrToPrevious();

    int CurrentIndex() const { return _current; }
    int NextIndex() const { return _next; }

protected:
    void CalcNextIndex();
    void CalcPreviousIndex();
    CArray2D* Array() const { return _array; }

private:
    void _stepForward();

    CArray2D* _array;
    int _current = kBefore;
    int _next = 0;
};

class CLockedArray2DIterator : public CArray2DIterator {
public:
    CLockedArray2DIterator(CArray2D* array, int start);
    ~CLockedArray2DIterator();
    CLockedArray2DIterator(const CLockedArray2DIterator&) = delete;
    CLockedArray2DIterator& operator=(const CLockedArray2DIterator&) = delete;
};
