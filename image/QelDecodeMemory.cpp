#include "QelDecodeMemory.h"

#include "QelVips.h"

#include <vips/vips.h>

namespace qelvips {

bool DecodeFitsMemory(const char* domain, uint64_t width, uint64_t height, double bytes, const char* why)
{
    const long cap = QelVips::GetEngineMemory();
    if (bytes <= double(cap))
        return true;
    vips_error(domain,
               "the image of %llu x %llu pixels needs %.0f bytes to decode (%s): more than the engine's memory "
               "of %ld bytes (MaxMemory)",
               static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), bytes, why, cap);
    return false;
}

} // namespace qelvips
