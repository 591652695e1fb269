/*
 * Supplies the current date, the current time and the working profile names to layout fields.
 * FillLayoutItem picks by name, and the packing functions are open to other fillers, so that dates
 * have one layout everywhere.
 */
#include "ULayoutItemFillerSYS.h"

#include "CLayoutFieldItem.h"
#include "CStPrefColorSettings.h"
#include "NDateTime.h"
#include "ULayoutFieldName.h"

using ULayoutFieldName::Same;

uint32_t ULayoutItemFillerSYS::PackDate(int32_t year, int32_t month, int32_t day)
{
    // Each part is masked before its shift, so it cannot spill into its neighbour. 15 March 2024
    // gives 2024 | 3 << 23 | 15 << 27, which is 0x798007E8.
    return (uint32_t(year) & 0xFFFFu) | (uint32_t(month) & 0x0Fu) << 23 | (uint32_t(day) & 0x1Fu) << 27;
}

uint32_t ULayoutItemFillerSYS::PackTime(int32_t hour, int32_t minute, int32_t second)
{
    // 13:45:30 gives 13 | 45 << 20 | 30 << 26, which is 0x7AD0000D.
    return (uint32_t(hour) & 0xFFFFu) | (uint32_t(minute) & 0x3Fu) << 20 | (uint32_t(second) & 0x3Fu) << 26;
}

uint32_t ULayoutItemFillerSYS::PackedDate()
{
    // One clock object serves all three parts, so they belong to the same moment.
    const NDateTime now;
    return PackDate(now.Year(), now.Month(), now.Day());
}

uint32_t ULayoutItemFillerSYS::PackedTime()
{
    const NDateTime now;
    return PackTime(now.Hour(), now.Minute(), now.Second());
}

int16_t ULayoutItemFillerSYS::FillLayoutItem(CLayoutFieldItem* element, const char* name)
{
    if (!element || !name || !*name)
        return 0;
    if (Same(name, "Date")) {
        element->SetFieldAsDate(PackedDate());
        return 0;
    }
    if (Same(name, "Time")) {
        element->SetFieldAsTime(PackedTime());
        return 0;
    }
    const int16_t space = Same(name, "CMYKProfile") ? 2 : Same(name, "LabProfile") ? 3 : 0;
    NString profile;
    CStPrefColorSettings::ResolveProfileNames("", space, profile);
    element->SetFieldAsString(profile);
    return 0;
}
