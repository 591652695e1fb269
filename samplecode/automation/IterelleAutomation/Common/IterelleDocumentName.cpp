#include "IterelleDocumentName.h"

#include <cstring>

namespace iterelle {

void CopyDocumentName(char (&field)[64], const char* name)
{
    std::memset(field, 0, sizeof field);
    if (!name)
        return;
    size_t n = strnlen(name, sizeof field - 1);
    // A character cut by the limit is left out whole: back to its lead byte.
    if (n == sizeof field - 1 && name[n] != 0)
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(field, name, n);
}

} // namespace iterelle
