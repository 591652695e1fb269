#include "CArray2DIterator.h"

CArray2DIterator::CArray2DIterator(CArray2D* array, int start) : _array(array)
{
    ResetTo(start);
}

void CArray2DIterator::ResetTo(int index)
{
    const int count = _array->CountItems();
    if (index == kPast || index >= count) {
        _current = kPast;
        _next = kPast;
        return;
    }
    _current = index < 0 ? kBefore : index;
    _next = index < 0 ? 0 : index + 1;
    if (_next >= count)
        _next = kPast;
}

void CArray2DIterator::CalcNextIndex()
{
    if (_current == kPast) {
        _next = kPast;
        return;
    }
    _next = _current + 1;
    if (_next >= _array->CountItems())
        _next = kPast;
}

void CArray2DIterator::CalcPreviousIndex()
{
    if (_current == kPast)
        _current = _array->CountItems() - 1;
    else if (_current != kBefore)
        --_current;
    if (_current < 0)
        _current = kBefore;
    CalcNextIndex();
}

void CArray2DIterator::_stepForward()
{
    _current = _next;
    CalcNextIndex();
}

bool CArray2DIterator::Current(char* item)
{
    return _array->GetItem(_current, item);
}

char* CArray2DIterator::PtrToCurrent()
{
    return _array->GetItemPtr(_current);
}

bool CArray2DIterator::Next(char* item)
{
    _stepForward();
    return Current(item);
}

char* CArray2DIterator::PtrToNext()
{
    _stepForward();
    return PtrToCurrent();
}

bool CArray2DIterator::Previous(char* item)
{
    CalcPreviousIndex();
    return Current(item);
}

char* CArray2DIterator::PtrToPrevious()
{
    CalcPreviousIndex();
    return PtrToCurrent();
}

CLockedArray2DIterator::CLockedArray2DIterator(CArray2D* array, int start) : CArray2DIterator(array, start)
{
    Array()->Lock();
}

CLockedArray2DIterator::~CLockedArray2DIterator()
{
    if (Array()->IsLocked())
        Array()->Unlock();
}
