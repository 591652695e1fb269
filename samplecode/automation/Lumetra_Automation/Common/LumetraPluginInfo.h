#pragma once

// What the simulation's components ask of the plug-in object: the largest
// image side it accepts (30000 or 300000 pixels, set at the start of a run)
// and its family name (the product folder). The plug-in sets them; until it
// does, 30000 and "Lumetra".

#include <cstdint>
#include <string>

class LumetraPluginInfo {
public:
    LumetraPluginInfo() = delete;

    static int32_t GetMaxImageSize();
    static void SetMaxImageSize(int32_t pixels);
    static const std::string& GetFamilyName();
    static void SetFamilyName(const std::string& name);
};
