#include "CCardColorations.h"

#include "NColoration.h"
#include "NColorations.h"

void CCardColorations::_mark(int set, int clear)
{
    if (!_colorations)
        return;
    for (int i = 0; i < _colorations->Size(); ++i)
        if (NColoration* coloration = _colorations->GetAt(unsigned(i)))
            coloration->SetUserMark((coloration->UserMark() & ~clear) | set);
}

void CCardColorations::StartFilterRects()
{
    _mark(kFilterRectsMark, 0);
}

void CCardColorations::StopFilterRects()
{
    _mark(0, kFilterRectsMark | kLayoutsMark);
}

void CCardColorations::StartLayouts()
{
    _mark(kLayoutsMark, 0);
}

void CCardColorations::StopLayouts()
{
    _mark(0, kFilterRectsMark | kLayoutsMark);
}
