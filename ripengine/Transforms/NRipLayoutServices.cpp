#include "NRipLayoutServices.h"

#include "QelColorLayoutOps.h"

#include <mutex>

namespace NRipLayoutServices {

void Ensure()
{
    static std::once_flag once;
    std::call_once(once, [] { qel_RegisterLayoutServices(); });
}

} // namespace NRipLayoutServices
