#pragma once

// The environment query of the classic toolbox: Gestalt(selector, response)
// answers 0 and writes the selector's value, or an error code when the
// selector is unknown. Where the platform has no such query every selector is
// unknown: the answer is -5551 and the response is left as it was, so callers
// take the feature as not present.

#include <cstdint>

// Selector of the processor-feature word; bit 4 of its answer announces the
// vector unit.
inline constexpr uint32_t kQelGestaltProcessorFeatures = 0x70706366; // 'ppcf'
inline constexpr uint32_t kQelGestaltVectorBit = 16;
inline constexpr int16_t kQelGestaltUndefinedSelector = -5551;

#ifdef __APPLE__
#include <CoreServices/CoreServices.h>
#else
int16_t Gestalt(uint32_t selector, int32_t* response);
#endif
