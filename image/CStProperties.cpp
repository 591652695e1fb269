/*
 * Defines the storage behind the class's static accessors; constructing with makeCurrent sets the
 * current service directly, while temporary swaps go through the slot's Replace and Restore.
 */
#include "CStProperties.h"

TTemporarySlot<CStProperties> CStProperties::sSlot;
CPSProperties* CStProperties::sProperties = nullptr;
CDataContainer* CStProperties::sUserDoc = nullptr;
CDataContainer* CStProperties::sUserSys = nullptr;

CStProperties::CStProperties(bool makeCurrent)
{
    if (makeCurrent)
        sSlot.current = this;
}

CStProperties::~CStProperties() = default;

CStProperties* CStProperties::SetTemporaryProperties(CStProperties* properties)
{
    return sSlot.Replace(properties);
}

CStProperties* CStProperties::RestoreTemporaryProperties()
{
    return sSlot.Restore();
}
