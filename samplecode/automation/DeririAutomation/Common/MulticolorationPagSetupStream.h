#pragma once

// The multicoloration page setup kept with a document as resource 'mccf'
// id 1: 1466 bytes, big-endian, version 0x00020000 first.
//
// | offset | bytes | field                          |
// |--------|-------|--------------------------------|
// | 0      | 4     | version                        |
// | 4      | 1     | adjustMode                     |
// | 5, 13  | 8, 8  | widthSize, heightSize          |
// | 21, 25 | 4, 4  | widthUnits, heightUnits        |
// | 29, 37 | 8, 4  | resolution, resUnits           |
// | 41, 42 | 1, 1  | horizontal, multicoloration    |
// | 43, 47 | 4, 4  | samplesH, samplesV             |
// | 51..74 |       | sample origin H, V; their units|
// | 75..98 |       | separation H, V; their units   |
// | 99     | 4     | sampleSizeMode                 |
// | 103..126 |     | sample width, height; units    |
// | 127    | 8     | sampleScale                    |
// | 135, 136 | 1, 1| sampleFilled, exportSamples    |
// | 137    | 268   | reserved, kept as they are     |
// | 405    | 8     | scale                          |
// | 413..420 | 4×2 | position, justification, compactSamples, backOutOfSamples |
// | 421    | 20    | zero                           |
// | 441    | 1     | saveToDisk                     |
// | 442    | 1024  | zero                           |
//
// The resource comes with the document, from outside: a stream of another
// size or version is another version and is ignored, and the values read
// are clamped as the preferences are.

#include "MulticolorationPagSetupSettings.h"

#include <cstddef>
#include <cstdint>

namespace UMulticolorationPagSetupStream {

inline constexpr uint32_t kVersion = 0x00020000;
inline constexpr size_t kStreamSize = 1466;
inline constexpr uint32_t kResourceType = 0x6D636366; // 'mccf'
inline constexpr int16_t kResourceID = 1;

constexpr size_t GetStreamSize()
{
    return kStreamSize;
}
// Writes the 1466 bytes into a buffer of at least that size. 0.
int32_t SaveToStream(const TMulticolorationPagSetupSettings& settings, char* buffer);
// 0 with `settings` replaced by the stream's values, clamped (a value out
// of range falls back to the one `settings` held); -1, `settings`
// unchanged, when the size is not 1466 or the version not 0x00020000.
int32_t LoadFromStream(TMulticolorationPagSetupSettings& settings, const char* buffer, size_t size);

} // namespace UMulticolorationPagSetupStream
