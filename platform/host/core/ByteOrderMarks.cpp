/*
 * Searches again from where a mark was cut out, so marks standing side by side all go.
 */
#include "ByteOrderMarks.h"

namespace qelhost {

std::string withoutByteOrderMarks(std::string text)
{
    static const std::string kMark = "\xEF\xBB\xBF";
    for (size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at))
        text.erase(at, kMark.size());
    return text;
}

} // namespace qelhost
