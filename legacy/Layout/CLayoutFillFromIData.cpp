/*
 * Passes a whole container, or one field element, to ULayoutFillerIData together with the
 * coloration, properties and user data set beforehand. FillData replaces the base walk, so it
 * neither blanks fields itself nor calls FillElement. The repetition index plays no part in either
 * path.
 */
#include "CLayoutFillFromIData.h"

#include "CColoration.h"
#include "ULayoutFiller.h"

CLayoutFillFromIData::~CLayoutFillFromIData() = default;

void CLayoutFillFromIData::SetDataContainer(void* data)
{
    _coloration = static_cast<CColoration*>(data);
}

void CLayoutFillFromIData::SetPSProperty(CPSProperties* properties)
{
    _properties = properties;
}

void CLayoutFillFromIData::SetDataUserDoc(CDataContainer* container)
{
    _userDoc = container;
}

void CLayoutFillFromIData::SetDataUserSys(CDataContainer* container)
{
    _userSys = container;
}

CDataContainer* CLayoutFillFromIData::_colorationData() const
{
    // Fetched anew for each fill, so it follows a coloration set later.
    return _coloration ? _coloration->GetIDataContainer() : nullptr;
}

bool CLayoutFillFromIData::FillData(int32_t, CLayoutContainer* container, int16_t write)
{
    if (!container)
        return false;
    CDataContainer* userColoration = _colorationData();
    const int16_t result =
        write ? ULayoutFillerIData::FillData(container, _coloration, _userDoc, userColoration, _userSys)
              : ULayoutFillerIData::FillLayout(container, _properties, _coloration, _userDoc, userColoration,
                                               _userSys);
    return result == 0;
}

bool CLayoutFillFromIData::FillElement(int32_t, CLayoutElement* element, int16_t write, int32_t)
{
    // FillData passes a null coloration on, but a single element is refused without one.
    if (!element || !_coloration)
        return false;
    if (FieldElement(element)) {
        CDataContainer* userColoration = _colorationData();
        if (write)
            ULayoutFillerIData::FillDataItem(element, _coloration, _userDoc, userColoration, _userSys);
        else
            ULayoutFillerIData::FillLayoutItem(element, _properties, _coloration, _userDoc, userColoration,
                                               _userSys);
    }
    // An element that is no field element is left as it is and still answers true.
    return true;
}
