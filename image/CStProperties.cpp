#include "CStProperties.h"

CStProperties* CStProperties::sCurrent = nullptr;
CStProperties* CStProperties::sSaved = nullptr;
CPSProperties* CStProperties::sProperties = nullptr;
CDataContainer* CStProperties::sUserDoc = nullptr;
CDataContainer* CStProperties::sUserSys = nullptr;

CStProperties::CStProperties(bool makeCurrent)
{
    if (makeCurrent)
        sCurrent = this;
}

CStProperties::~CStProperties() = default;

CStProperties* CStProperties::SetTemporaryProperties(CStProperties* properties)
{
    sSaved = sCurrent;
    sCurrent = properties;
    return sSaved;
}

CStProperties* CStProperties::RestoreTemporaryProperties()
{
    CStProperties* saved = sSaved;
    sCurrent = saved;
    sSaved = nullptr;
    return saved;
}
