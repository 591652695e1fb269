#pragma once

// The layer mode of the simulation's pictures for a document colour mode:
// 4 'ECMY', 1 'Grys' and 'Gryc', 3 'RGBC', 0 for every other mode. The
// export's preview draws in it, and a fill image must be of it.

#include <cstdint>

inline int32_t LumetraDestinationMode(uint32_t documentMode)
{
    switch (documentMode) {
    case 0x45434D59: // 'ECMY'
        return 4;
    case 0x47727973: // 'Grys'
    case 0x47727963: // 'Gryc'
        return 1;
    case 0x52474243: // 'RGBC'
        return 3;
    default:
        return 0;
    }
}
