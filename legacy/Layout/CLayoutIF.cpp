#include "CLayoutIF.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFillData.h"
#include "NColorationMarked.h"
#include "UImageIterator.h"
#include "ULayoutCells.h"

namespace {

constexpr uint64_t kHiddenMark = 8;

// Remainder with the sign of the dividend, as C++ gives it.
int32_t remainder(int32_t value, int32_t divisor)
{
    return value % divisor;
}

} // namespace

void CLayoutIF::SetFilterData(char* data)
{
    if (data)
        _data = *reinterpret_cast<const TLayoutFilterData*>(data);
}

bool CLayoutIF::IsParallelFilter()
{
    return false;
}

int32_t CLayoutIF::ItemOfCell(int32_t column, int32_t row) const
{
    const TLayoutFilterData& d = _data;
    CLayoutBody* body = d.layout ? d.layout->GetBody() : nullptr;
    if (!body || !d.container)
        return -1;
    return int32_t(ULayoutCells::ItemOfCell(*d.container, *body, d.rows, d.columns, d.page, d.rowMajor != 0,
                                            d.markedOnly != 0, d.skipBackground != 0, column, row));
}

int16_t CLayoutIF::Filter(TImageRect*, TImageRect* dst, VRect*, VRect*)
{
    const TLayoutFilterData& d = _data;
    if (!d.layout || !dst)
        return 0;
    const double res = d.layout->GetResolution();
    CLayoutBody* body = d.layout->GetBody();
    if (!body || !d.container)
        return 0;
    const double bodyRes = body->GetResolution();
    const auto cellWidth = int32_t(body->GetWidthPix(bodyRes, d.scale, 0) + d.hGap);
    const auto cellHeight = int32_t(body->GetHeightPix(bodyRes, d.scale, 0) + d.vGap);
    if (cellWidth <= 0 || cellHeight <= 0)
        return 0;
    const int n = body->CountItems();
    const auto x0 = int32_t(CLayoutElement::GetGlobalFilterOriginHPix(res, d.scale));
    const auto y0 = int32_t(CLayoutElement::GetGlobalFilterOriginVPix(res, d.scale));

    d.container->Lock();
    if (d.filler)
        d.filler->FillPrepareData(body);
    VRect area = dst->bounds;
    area.top -= remainder(area.top - y0, cellHeight);
    area.left -= remainder(area.left - x0, cellWidth);
    int16_t result = 0;
    if (area.top < area.bottom && area.left < area.right) {
        VRect cell{};
        int32_t column = 0;
        int32_t row = 0;
        UImageIterator::InitialVRect(area, cell, column, row, cellWidth, cellHeight, x0, y0);
        do {
            if (cell.left < x0 || cell.top < y0)
                continue;
            const int32_t item = ItemOfCell(column, row);
            if (item < 0)
                continue;
            CLayoutElement::SetGlobalFilterOriginPix(res, cell.left, cell.top, d.scale);
            if (!d.container->TestItemBit(item, kHiddenMark) && (!d.filler || d.filler->FillData(item, body, 0))) {
                for (int i = 0; i < n && result == 0; ++i)
                    if (CLayoutElement* element = body->GetItem(i))
                        result = element->FilterSelf(&dst->bounds, dst, d.mode, -1, d.scale, d.text.CStr(),
                                                     d.elementOption1, d.elementOption2, char(d.elementOption3));
            }
            CLayoutElement::SetGlobalFilterOriginPix(res, x0, y0, d.scale);
        } while (result == 0 &&
                 UImageIterator::NextVRect(area, cell, column, row, cellWidth, cellHeight, x0, y0, d.rowMajor != 0));
    }
    if (d.filler)
        d.filler->FillDisposeData();
    d.container->Unlock();
    return result;
}
