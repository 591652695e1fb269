#include "CLayoutFilterRectItem.h"

CLayoutFilterRectItem::CLayoutFilterRectItem(CMemoryController* controller, CLayoutElement* parent,
                                             void* colorations, CPILayerFilterCTNR* filters,
                                             int32_t filterIndex)
    : CLayoutItem(controller, parent), _colorations(colorations), _filters(filters), _filterIndex(filterIndex)
{
}

CLayoutFilterRectItem::~CLayoutFilterRectItem() = default;

uint32_t CLayoutFilterRectItem::GetClassID() const
{
    return kClassID;
}

CLayoutElement* CLayoutFilterRectItem::Clone(CLayoutElement* parent) const
{
    auto* copy =
        new CLayoutFilterRectItem(GetMemoryController(), parent, _colorations, _filters, _filterIndex);
    *copy = *this;
    return copy;
}

CLayoutFilterRectItem& CLayoutFilterRectItem::operator=(const CLayoutFilterRectItem& other)
{
    if (this != &other)
        CopyLayoutFilterRectItem(other);
    return *this;
}

void CLayoutFilterRectItem::CopyLayoutFilterRectItem(const CLayoutFilterRectItem& other)
{
    CopyLayoutItem(other);
    _colorations = other._colorations;
    _filters = other._filters;
    _filterIndex = other._filterIndex;
    _rateType = other._rateType;
    _rate = other._rate;
    _originH = other._originH;
    _originV = other._originV;
    _fillRepeat = other._fillRepeat;
    _showEmptyArea = other._showEmptyArea;
}

void CLayoutFilterRectItem::DrawSelf(void* drawer, double scale)
{
    CLayoutItem::DrawSelf(drawer, scale);
}
