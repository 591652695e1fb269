#pragma once

// One document of the rapport plug-in's automatic-repeat document list:
// its id and whether its automatic repeat is on.

#include <cstdint>

struct TAutoRapportDocument {
    int32_t documentID;
    uint8_t active;
};
