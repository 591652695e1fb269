/*
 * Fetches a plug-in resource string through a 256-byte buffer and strips a leading byte-order
 * mark.
 */
#include "LumetraText.h"

#include "qelADMBasic.h"

std::string LumetraText(SPPluginRef plugin, int32_t id)
{
    char text[256] = {};
    qelADMBasicSuite4::GetIndexString(plugin, id, 1, text, sizeof text);
    std::string s = text;
    if (s.compare(0, 3, "\xEF\xBB\xBF") == 0)
        s.erase(0, 3);
    return s;
}
