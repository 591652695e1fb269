/*
 * Extends the card's two passes by setting a mark bit on the document's colorations in the Start
 * hooks and removing it in the Stop hooks. The base class calls these hooks in pairs from DrawSelf
 * and FilterSelf, so the marks last for one pass.
 */
#include "CCardColorations.h"

#include "NColoration.h"
#include "NColorations.h"

CCardColorations::CCardColorations(CMemoryController* controller, NColorations* colorations,
                                   CLayoutElement* parent)
    : CCard(controller, parent), _colorations(colorations)
{
}

CCardColorations::CCardColorations(const CCardColorations& other)
    : CCard(other.GetMemoryController(), other.GetSuper()), _colorations(other._colorations)
{
    CopyCard(other, false);
}

CCardColorations::~CCardColorations() = default;

CLayoutElement* CCardColorations::Clone(CLayoutElement* parent) const
{
    auto* copy = new CCardColorations(GetMemoryController(), _colorations, parent);
    *copy = *this;
    return copy;
}

CCardColorations& CCardColorations::operator=(const CCardColorations& other)
{
    if (this != &other) {
        CopyCard(other, false);
        _colorations = other._colorations;
    }
    return *this;
}

void CCardColorations::_mark(int set, int clear)
{
    if (!_colorations)
        return;
    // Bits are cleared before others are set, and unrelated ones survive: 0x104 becomes 0x114 with
    // 0x10 set, and returns to 0x104 when both marks are cleared.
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
