#include "ULayoutPaths.h"

#include <algorithm>

NPath ULayoutPaths::FromColonPath(std::string text, int32_t encoding)
{
    if (!text.empty() && text[0] == ':')
        text.erase(0, 1);
    // Written with the older folder separator; the Windows style in between
    // lets ConvertStyle turn every one into the platform's.
    std::replace(text.begin(), text.end(), ':', '\\');
    NPath path(text, encoding);
    path.ConvertStyle(NPath::kStyleUnix);
    return path;
}
