/*
 * Blanks the container's direct items that FieldElement recognises as fields and skips the others;
 * an empty container also gives 0.
 */
#include "ULayoutSetBlank.h"

#include "CLayoutContainer.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillData.h"

int16_t ULayoutSetBlank::SetBlank(CLayoutContainer* container)
{
    if (!container)
        return kNoContainer;
    for (int i = 0; i < container->CountItems(); ++i)
        if (CLayoutFieldItem* field = CLayoutFillData::FieldElement(container->GetItem(i)))
            field->SetFieldBlank();
    return 0;
}
