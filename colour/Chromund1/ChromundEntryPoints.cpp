// The first-generation engine's calls for the colour framework's own code
// (the coloration filter and gradient separation): internal to the
// framework, never exported. No exception leaves them.

#include "CChromundManager.h"
#include "ChromundEngines.h"

extern "C" {

void* qel_InitChromund()
{
    try {
        return new CChromundManager;
    } catch (...) {
        return nullptr;
    }
}

int qel_SetFlags(void* manager, int flags)
{
    if (manager)
        static_cast<CChromundManager*>(manager)->SetFlags(flags);
    return 0;
}

int qel_SetPreferences(void* manager, const char* baseConfig, const char* extraParams)
{
    // The answer is always 0: callers learn of a failure from qel_GetChannels
    // answering 0 and the pixel call answering -1.
    if (manager)
        static_cast<CChromundManager*>(manager)->SetPreferences(baseConfig, extraParams, nullptr, 0);
    return 0;
}

int qel_GetChannels(void* manager)
{
    return manager ? static_cast<int>(static_cast<CChromundManager*>(manager)->GetChannels()) : 0;
}

int qel_RGB2Multichannel(void* manager, const unsigned short* input, unsigned short* output, uint32_t count)
{
    if (!manager || !input || !output || !count)
        return -1;
    auto* m = static_cast<CChromundManager*>(manager);
    CChromundIF* filter = m->GetFilter();
    if (!filter)
        return -1;
    try {
        uint32_t processed = 0;
        return filter->RGB16ToMultichannel(input, output, count, count, &processed, nullptr, 0);
    } catch (...) {
        return -1;
    }
}

void qel_EndChromund(void* manager)
{
    try {
        delete static_cast<CChromundManager*>(manager);
    } catch (...) {
        // Nothing may cross this C entry, and the engine is gone either way.
    }
}
}
