/*
 * Holds two values shared by the whole process; the family name is returned by reference, so a
 * later SetFamilyName shows through references already handed out.
 */
#include "LumetraPluginInfo.h"

namespace {

int32_t sMaxImageSize = 30000;

std::string& FamilyName()
{
    static std::string name = "Lumetra";
    return name;
}

} // namespace

int32_t LumetraPluginInfo::GetMaxImageSize()
{
    return sMaxImageSize;
}

void LumetraPluginInfo::SetMaxImageSize(int32_t pixels)
{
    sMaxImageSize = pixels;
}

const std::string& LumetraPluginInfo::GetFamilyName()
{
    return FamilyName();
}

void LumetraPluginInfo::SetFamilyName(const std::string& name)
{
    FamilyName() = name;
}
