#pragma once

// The export configuration of the colorations plug-in, kept with the
// document as resource 'cocf' 1: the rectangle of the design that the
// colorations are shown and exported with. Stored as 573 bytes, numbers
// big-endian:
//
// | offset | size | field                                    | default    |
// |--------|------|------------------------------------------|------------|
// | 0      | 4    | version, always 0x00020000               | 0x00020000 |
// | 4      | 8    | rate (aspect ratio of the rectangle tool)| 1.0        |
// | 12     | 8    | x, in unit x                             | 0          |
// | 20     | 8    | y, in unit y                             | 0          |
// | 28     | 8    | width, in unit width                     | 1.0        |
// | 36     | 8    | height, in unit height                   | 1.0        |
// | 44..59 | 4×4  | units of x, y, width, height (signed)    | 3 3 6 6    |
// | 60     | 1    | rotation: width runs vertically          | 0          |
// | 61     | 512  | reserved, zeros written, skipped on read | zeros      |
//
// Units are those of the unit conversion: 0 pixels, 1 points, 2 inches,
// 3 millimetres, 4 centimetres, 5 the unit of 0.1656 inch, 6 a fraction of
// the document's width or height, 7 metres. The defaults cover the whole
// design.

#include <cstddef>
#include <cstdint>

struct TExportColorationConfig {
    static constexpr uint32_t kVersion = 0x00020000;
    static constexpr size_t kStreamSize = 573;

    uint32_t version = kVersion;
    double rate = 1.0;
    double x = 0.0;
    double y = 0.0;
    double width = 1.0;
    double height = 1.0;
    int32_t unitX = 3;
    int32_t unitY = 3;
    int32_t unitWidth = 6;
    int32_t unitHeight = 6;
    uint8_t rotated = 0;

    bool operator==(const TExportColorationConfig&) const = default;
};

namespace UExportColorationConfig {

constexpr size_t GetStreamSize()
{
    return TExportColorationConfig::kStreamSize;
}
// Sets the defaults.
void Init(TExportColorationConfig& config);
// Writes the 573 bytes; the buffer holds at least that many. 0.
int32_t SaveToStream(const TExportColorationConfig& config, char* buffer);
// 0; -1, with the record left as it was, when fewer than 573 bytes are
// given or the stored version is not 0x00020000.
int32_t LoadFromStream(TExportColorationConfig& config, const char* buffer, size_t size);

} // namespace UExportColorationConfig
