// A test bundle that measures as the colorations bundle does: it links the
// two instrument libraries, which lie in its Contents/Frameworks folder.
#include "I1Sim.h"
#include "SpectroBridgeSim.h"

#define PROBE_API extern "C" __attribute__((visibility("default")))

// The number of i1 instruments listed, or -1 when the call fails.
PROBE_API int spectroProbe_I1Devices()
{
    const I1_DeviceHandle* devices = nullptr;
    int32_t count = 0;
    return I1_GetDevices(&devices, &count) == I1_OK ? count : -1;
}

// What SpectroBridge answers to its initialisation.
PROBE_API int spectroProbe_SpectroInit()
{
    const int ready = Spectro_Init(0, 0);
    Spectro_Close();
    return ready;
}
