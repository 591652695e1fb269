/*
 * Supplies the shared walk over a container's items, which a derived class completes with
 * FillElement. FillData and FillBlank both pick out the field elements through FieldElement, and
 * the prepare and dispose hooks are empty defaults that answer 0.
 */
#include "CLayoutFillData.h"

#include "CLayoutContainer.h"
#include "CLayoutFieldItem.h"

CLayoutFillData::~CLayoutFillData() = default;

CLayoutFieldItem* CLayoutFillData::FieldElement(CLayoutElement* element)
{
    if (!element)
        return nullptr;
    // The class code is tested before the cast, so an element with another code answers null even
    // if it derives from CLayoutFieldItem.
    const uint32_t code = element->GetClassID();
    if (code != layoutcodes::kFieldItem && code != layoutcodes::kFilterColorItem &&
        code != layoutcodes::kGradientItem)
        return nullptr;
    return dynamic_cast<CLayoutFieldItem*>(element);
}

void CLayoutFillData::FillBlank(CLayoutContainer* container)
{
    if (!container)
        return;
    for (int i = 0, n = container->CountItems(); i < n; ++i)
        if (CLayoutFieldItem* field = FieldElement(container->GetItem(i)))
            field->SetFieldBlank();
}

bool CLayoutFillData::FillData(int32_t index, CLayoutContainer* container, int16_t write)
{
    if (!container)
        return false;
    for (int i = 0, n = container->CountItems(); i < n; ++i) {
        CLayoutElement* element = container->GetItem(i);
        // Only a fill starts from blank fields: writing back reads them.
        if (CLayoutFieldItem* field = write ? nullptr : FieldElement(element))
            field->SetFieldBlank();
        // A null item is skipped without ending the walk. Elements handled before a failure keep
        // their new values.
        if (element && !FillElement(index, element, write, i))
            return false;
    }
    return true;
}

int16_t CLayoutFillData::FillPrepareData(CLayoutContainer*)
{
    return 0;
}

int16_t CLayoutFillData::FillDisposeData()
{
    return 0;
}
