#include "ULayoutPaths.h"

#include <algorithm>
#include <exception>

bool ULayoutPaths::FromColonPath(std::string text, int32_t encoding, NPath& path)
{
    if (!text.empty() && text[0] == ':')
        text.erase(0, 1);
    // Written with the older folder separator; the Windows style in between
    // lets ConvertStyle turn every one into the platform's.
    std::replace(text.begin(), text.end(), ':', '\\');
    NPath converted(text, encoding);
    try {
        converted.ConvertStyle(NPath::kStyleUnix);
    } catch (const std::exception&) {
        // A text that reads as no path in any style ("[x" reads as a VMS
        // folder that never closes) names no file.
        return false;
    }
    path = converted;
    return true;
}
