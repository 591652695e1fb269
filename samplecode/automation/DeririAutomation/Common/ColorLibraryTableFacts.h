#pragma once

// What the library view group's status panes read of a shown library's
// colour table: its database, whether that database is locked by a
// password, the description of its embedded profile, and the host colour
// mode (0 RGB, 2 CMYK; -1 none) of its enabled ink setting, looked up by
// name (without regard to case) among the system's ink schemes.

#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"

#include <string>

class CVDBColorManagementInfo;

namespace colorlibraryfacts {

UVDBDataBase_v3::DatabasePtr DatabaseOf(const UVDBTable_v3::TablePtr& table);
bool Locked(const UVDBTable_v3::TablePtr& table);
// The colour-management information attached to the table's database, or null.
CVDBColorManagementInfo* ColorInfoOf(const UVDBTable_v3::TablePtr& table);
// The input space of the enabled ink setting's scheme as a host colour mode;
// -1 without information, with the setting off or not found.
int InkSettingMode(const UVDBTable_v3::TablePtr& table);

} // namespace colorlibraryfacts
