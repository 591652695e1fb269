// The instrument libraries' calls when the simulators are not built: no
// i1Pro is listed and the SpectroBridge library never initialises, so the
// drivers report no device and every measuring call fails.
#include "I1Sim.h"
#include "SpectroBridgeSim.h"

extern "C" {

int16_t I1_GetDevices(const I1_DeviceHandle** devices, int32_t* count)
{
    // Either pointer may be null; whichever is given is cleared, so a caller never reads a stale
    // list or count.
    if (devices)
        *devices = nullptr;
    if (count)
        *count = 0;
    // Listing succeeds with a count of 0: absence shows in the count here, not in the result code.
    return I1_OK;
}
int16_t I1_OpenDevice(I1_DeviceHandle)
{
    return I1_ErrNoDevice;
}
int16_t I1_CloseDevice(I1_DeviceHandle)
{
    return I1_ErrNoDevice;
}
int16_t I1_RegisterDeviceEventHandler(I1_DeviceEventHandler, void*)
{
    return I1_ErrNoDevice;
}
int16_t I1_GetOption(I1_DeviceHandle, const char*, char*, int32_t*)
{
    return I1_ErrNoDevice;
}
int16_t I1_SetOption(I1_DeviceHandle, const char*, const char*)
{
    return I1_ErrNoDevice;
}
// Answers "1", the number of I1_ErrNoDevice, for "LastErrorNumber", and the fixed sentence for
// "LastErrorText".
int16_t I1_GetGlobalOption(const char* key, char* buffer, int32_t* size)
{
    // The sentence takes 21 characters and a terminator, so a capacity of 32 holds either answer
    // uncut.
    if (!key || !buffer || !size || *size < 32)
        return I1_ErrBadArgument;
    const char* text = key[0] == 'L' && key[9] == 'N' ? "1" : "No instrument library";
    int32_t i = 0;
    for (; text[i] && i + 1 < *size; ++i)
        buffer[i] = text[i];
    // The size comes back with the terminator counted: 2 for "1", 22 for the sentence.
    buffer[i] = 0;
    *size = i + 1;
    return I1_OK;
}
int16_t I1_SetGlobalOption(const char*, const char*)
{
    // No option is kept, so every key and value is accepted, null included.
    return I1_OK;
}
int16_t I1_Calibrate(I1_DeviceHandle)
{
    return I1_ErrNoDevice;
}
int16_t I1_TriggerMeasurement(I1_DeviceHandle)
{
    return I1_ErrNoDevice;
}
int16_t I1_GetSpectrum(I1_DeviceHandle, I1_Spectrum, int32_t)
{
    return I1_ErrNoDevice;
}
int16_t I1_SetSubstrate(I1_DeviceHandle, const I1_Spectrum)
{
    return I1_ErrNoDevice;
}
int16_t I1_GetTriStimulus(I1_DeviceHandle, I1_TriStimulus, int32_t)
{
    return I1_ErrNoDevice;
}
int32_t I1_GetNumberOfAvailableSamples(I1_DeviceHandle)
{
    // This is a count and not a result code, so 0 means no samples rather than success.
    return 0;
}

void Spectro_Set_s_pSpectroPath(const char*) {}
int Spectro_Init(int, int)
{
    return 0;
}
void Spectro_SendCommand(const char*) {}
int Spectro_GetChar(char*, int*)
{
    return 0;
}
int Spectro_Calibrate(void)
{
    return 0;
}
// The three handlers are dropped at once, so none of them is ever called from here.
void Spectro_SetProgressor(Spectro_Progressor) {}
void Spectro_SetErrorHandler(Spectro_ErrorHandler) {}
void Spectro_SetDoEventsHandler(Spectro_DoEventsHandler) {}
int Spectro_Get_s_bCancel(void)
{
    return 0;
}
void Spectro_Set_s_bCancel(int) {}
int Spectro_ParseFile(Spectro_Target*, const char*)
{
    // The target is left as the caller passed it.
    return 0;
}
int Spectro_MeasureLine(Spectro_Target*, int)
{
    return 0;
}
void Spectro_FreeTarget(Spectro_Target*) {}
void Spectro_Close(void) {}

} // extern "C"
