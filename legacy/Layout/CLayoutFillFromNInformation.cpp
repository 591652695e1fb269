/*
 * Moves values between a layout and a coloration, for a whole container or for one element, with
 * the write argument choosing the direction. The setters only store borrowed pointers, so they
 * must be called before a fill, and what they point to must outlive it.
 */
#include "CLayoutFillFromNInformation.h"

#include "ULayoutFiller.h"

CLayoutFillFromNInformation::~CLayoutFillFromNInformation() = default;

void CLayoutFillFromNInformation::SetDataContainer(void* data)
{
    _coloration = static_cast<NColoration*>(data);
}

void CLayoutFillFromNInformation::SetPSProperty(CPSProperties* properties)
{
    _properties = properties;
}

void CLayoutFillFromNInformation::SetDataUserDoc(CDataContainer* container)
{
    _userDoc = container;
}

void CLayoutFillFromNInformation::SetDataUserSys(CDataContainer* container)
{
    _userSys = container;
}

bool CLayoutFillFromNInformation::FillData(int32_t, CLayoutContainer* container, int16_t write)
{
    if (!container)
        return false;
    // Only the reading direction uses the properties. A null coloration is not stopped here, as it
    // is in FillElement, but goes on to the walk.
    const int16_t result =
        write ? ULayoutFillerNInformation::FillData(container, _coloration, _userDoc, nullptr, _userSys)
              : ULayoutFillerNInformation::FillLayout(container, _properties, _coloration, _userDoc, nullptr,
                                                      _userSys);
    return result == 0;
}

bool CLayoutFillFromNInformation::FillElement(int32_t, CLayoutElement* element, int16_t write, int32_t)
{
    if (!element || !_coloration)
        return false;
    if (FieldElement(element)) {
        if (write)
            ULayoutFillerNInformation::FillDataItem(element, _coloration, _userDoc, nullptr, _userSys);
        else
            ULayoutFillerNInformation::FillLayoutItem(element, _properties, _coloration, _userDoc, nullptr,
                                                      _userSys);
    }
    // An element that FieldElement turns down is left alone and still answers true.
    return true;
}
