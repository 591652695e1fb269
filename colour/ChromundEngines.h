#pragma once

// The calls of the two generations of the Chromund separation engines, which
// separate RGB colours into the output channels of an ink scheme. The
// engines are libraries of their own; the colour classes only call them, and
// a deliverable that uses the separation links one that defines them.
//
// First generation: a manager loaded from two configuration texts, 16-bit
// RGB in, 16-bit channels out. Second generation: a transform built from an
// XML description and a variables document, at the depths and channel counts
// that the description gives.

#include <cstdint>

extern "C" {

// --- First generation ------------------------------------------------------------------

// A manager with no settings loaded; ended with qel_EndChromund.
void* qel_InitChromund();
// The manager's processing flags; 0. Nothing for a null manager.
int qel_SetFlags(void* manager, int flags);
// Loads the separation settings from the base configuration and the extra
// parameters texts; 0. Nothing for a null manager.
int qel_SetPreferences(void* manager, const char* baseConfig, const char* extraParams);
// Output channels of the loaded separation; 0 for a null manager.
int qel_GetChannels(void* manager);
// Separates count pixels of 16-bit RGB (three values a pixel) into
// qel_GetChannels 16-bit values a pixel. -1 for a missing manager, buffer or
// count or a manager without settings; else the engine's result, 0 success.
int qel_RGB2Multichannel(void* manager, const unsigned short* input, unsigned short* output, uint32_t count);
// Destroys the manager; nothing for null.
void qel_EndChromund(void* manager);

// --- Second generation -------------------------------------------------------------------

// Each argument is a file path, or the XML text itself when no file of that
// name opens. The variables document's children with "name" and "value"
// replace "$(name)" in the configuration. Null when no transform is built.
void* chrCreateTransform(const char* configuration, const char* variables);
int chrGetInChannels(void* transform);
int chrGetInBPC(void* transform);
int chrGetOutChannels(void* transform);
// 8 or 16.
int chrGetOutBPC(void* transform);
// Converts height rows of width pixels; row bytes of 0 mean packed rows.
// -1 for a null or unprepared transform, 0 on success.
int chrConvertColors(void* transform, const void* input, void* output, int width, int height,
                     int inputRowBytes, int outputRowBytes);
// Destroys the transform and clears the caller's variable; nothing for a
// null address or handle.
void chrCloseTransform(void** transform);
}
