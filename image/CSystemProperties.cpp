/*
 * Loads one data container either from a given path or from a vendor's file under the preferences
 * folder, emptying it before each load so nothing from the previous file remains.
 */
#include "CSystemProperties.h"

#include "CDataContainer.h"
#include "CNewDataController.h"
#include "NPath.h"
#include "UDataContainer.h"

#include <string>

namespace {
constexpr int32_t kUtf8 = 4;
}

CSystemProperties::CSystemProperties()
    : _controller(std::make_unique<CNewDataController>()),
      _container(std::make_unique<CDataContainer>(_controller.get()))
{
}

CSystemProperties::~CSystemProperties()
{
    // The container was built on the controller's pointer, so it goes first, while the controller
    // still exists.
    _container.reset();
}

int16_t CSystemProperties::SetFilePath(const char* path)
{
    _container->Empty();
    if (!path || !*path)
        return 0;
    return UDataContainer::LoadFromFile(*_container, path);
}

int16_t CSystemProperties::SetVendorName(const char* vendor)
{
    _container->Empty();
    NPath file = NPath::Preferences();
    file.Append("TvexIDataSys.prf");
    // A null vendor is treated as an empty name.
    file.Append(NString(vendor ? vendor : "", kUtf8));
    return UDataContainer::LoadFromFile(*_container, file.DataBOM(kUtf8).c_str());
}

CDataContainer* CSystemProperties::GetIData()
{
    return _container.get();
}
