/*
 * Follows a colour table to its database, and from there to the password state or the attached
 * colour-management information, which in turn names an ink scheme. Steps that can come back empty
 * are tested before the next one, and a gap ends in null, false or -1.
 */
#include "ColorLibraryTableFacts.h"

#include "CStRipSettings.h"
#include "CVDBColorManagementInfo.h"
#include "NColor.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"

#include <cstring>

namespace colorlibraryfacts {

UVDBDataBase_v3::DatabasePtr DatabaseOf(const UVDBTable_v3::TablePtr& table)
{
    return table ? UVDBDataBase_v3::DatabasePtr(table->get_Database()) : nullptr;
}

bool Locked(const UVDBTable_v3::TablePtr& table)
{
    auto database = DatabaseOf(table);
    return database && UVDBDataBase_v3::HavePassword(database) != 0;
}

CVDBColorManagementInfo* ColorInfoOf(const UVDBTable_v3::TablePtr& table)
{
    // The cast is unchecked: the database's Xtra has to be a CVDBColorManagementInfo.
    auto database = DatabaseOf(table);
    return database ? static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(database)) : nullptr;
}

int InkSettingMode(const UVDBTable_v3::TablePtr& table)
{
    CVDBColorManagementInfo* info = ColorInfoOf(table);
    if (!info || !info->IsInkEnable())
        return -1;
    const char* name = info->GetInkSettingName();
    if (!name || !*name)
        return -1;
    NInkSchemeFolder* registry = CStRipSettings::Settings();
    // At most kInkSettingNameSize - 1 characters are taken, so a name without a terminator ends
    // there.
    NInkScheme* scheme =
        registry ? registry->GetAsName(std::string(name, strnlen(name, CVDBColorManagementInfo::kInkSettingNameSize - 1)))
                 : nullptr;
    if (!scheme)
        return -1;
    const int mode = NColor::SpaceNative2PS(scheme->ChromundCfgAddr()->Space());
    return mode == 0 || mode == 2 ? mode : -1;
}

} // namespace colorlibraryfacts
