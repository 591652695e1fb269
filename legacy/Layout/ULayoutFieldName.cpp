/*
 * Splits field names in place, each step working on what the one before left: with strip, Category
 * turns "__CLR_ITM_3_Name" into "ITM_3_Name", ItemFieldSet leaves "3_Name", and ItemFieldIndex
 * returns 3 and leaves "Name".
 */
#include "ULayoutFieldName.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace ULayoutFieldName {

bool HasPrefix(const char* text, const char* prefix)
{
    return text && strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

bool Same(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

void DropMark(char* name)
{
    // The ranges overlap, hence memmove; the extra byte carries the terminating zero along.
    if (name && std::strncmp(name, "\xEF\xBB\xBF", 3) == 0)
        std::memmove(name, name + 3, std::strlen(name + 3) + 1);
}

int16_t Category(char* name, bool strip)
{
    if (!HasPrefix(name, "__"))
        return kNoCategory;
    static constexpr struct {
        const char* prefix;
        int16_t category;
    } kPrefixes[] = {
        {"DOC_", kDocument},         {"CLR_", kColoration},         {"SYS_", kSystem},
        {"USR_DOC_", kUserDocument}, {"USR_CLR_", kUserColoration}, {"USR_SYS_", kUserSystem},
    };
    // Counts the two underscores, so "__DOC_Title" skips 2 + 4 = 6 bytes, while "__Date" matches
    // no prefix and loses only the underscores.
    size_t skip = 2;
    int16_t category = kStandard;
    // The order of the entries does not matter, since none of the prefixes begins another.
    for (const auto& entry : kPrefixes)
        if (HasPrefix(name + 2, entry.prefix)) {
            skip += std::strlen(entry.prefix);
            category = entry.category;
            break;
        }
    if (strip)
        std::memmove(name, name + skip, std::strlen(name + skip) + 1);
    return category;
}

int16_t ItemFieldSet(char* name, bool strip)
{
    if (!HasPrefix(name, "ITM_"))
        return -1;
    if (strip)
        std::memmove(name, name + 4, std::strlen(name + 4) + 1);
    return 0;
}

int32_t ItemFieldIndex(char* name, bool strip)
{
    if (!name)
        return -1;
    char* underscore = std::strchr(name, '_');
    if (!underscore)
        return -1;
    // Conversion stops at the underscore by itself, so it must run before the strip below
    // overwrites the digits.
    const int32_t index = int32_t(std::strtol(name, nullptr, 10));
    if (strip)
        std::memmove(name, underscore + 1, std::strlen(underscore + 1) + 1);
    return index;
}

} // namespace ULayoutFieldName
