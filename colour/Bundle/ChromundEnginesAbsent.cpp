// Stand-in for the Chromund separation engines in the colour framework until
// the engines are built into it: every call answers that there is no engine
// (null handles, -1 results, no channels), so a separation reports -301.
// Replace this file by the engines; nothing else changes.

#include "ChromundEngines.h"

extern "C" {

void* qel_InitChromund()
{
    return nullptr;
}

int qel_SetFlags(void*, int)
{
    return 0;
}

int qel_SetPreferences(void*, const char*, const char*)
{
    return 0;
}

int qel_GetChannels(void*)
{
    return 0;
}

int qel_RGB2Multichannel(void*, const unsigned short*, unsigned short*, uint32_t)
{
    return -1;
}

void qel_EndChromund(void*) {}

void* chrCreateTransform(const char*, const char*)
{
    return nullptr;
}

int chrGetInChannels(void*)
{
    return 0;
}

int chrGetInBPC(void*)
{
    return 0;
}

int chrGetOutChannels(void*)
{
    return 0;
}

int chrGetOutBPC(void*)
{
    return 0;
}

int chrConvertColors(void*, const void*, void*, int, int, int, int)
{
    return -1;
}

void chrCloseTransform(void** transform)
{
    if (transform)
        *transform = nullptr;
}
}
