#include "QelGestalt.h"

#ifndef __APPLE__
int16_t Gestalt(uint32_t, int32_t*)
{
    return kQelGestaltUndefinedSelector;
}
#endif
