#pragma once

#include "CPUB_Header.h"
#include "CPUB_Outputdata.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A PUB file in memory: the 100-byte header, the pixel rows, the palette of
// an indexed image and the optional 704-byte output record. The rows here
// are the rows the plug-in exchanges with the host (the document's columns
// when the host transposes), in the host's pixel order; the file holds each
// row's pixels reversed. Planes: one (bitmap rows of (w + 7) / 8 bytes,
// grayscale and indexed rows of w bytes) or three 8-bit planes for RGB.
namespace UPubFile {
constexpr size_t kHeaderSize = 100;
constexpr size_t kPaletteSize = 768;
constexpr uint32_t kMaxSide = 32767;

struct TImage {
    CPUB_Header header;
    std::optional<std::array<uint8_t, CPUB_Outputdata::kSize>> output;
    uint32_t rows = 0, pixels = 0;
    std::vector<std::vector<uint8_t>> planes;
    std::array<uint8_t, kPaletteSize> palette{}; // red, green, blue per entry
    uint16_t FileType() const { return header.FileType(); }
};

// The bytes of one file row of a type for w pixels.
size_t FileRowBytes(uint16_t fileType, uint32_t pixels);
// The bytes of one host row of a plane.
size_t HostRowBytes(uint16_t fileType, uint32_t pixels);

// Reads a whole file. Sizes outside 1 to 32767 (the host's 16-bit fields), an
// unknown file type, and rows, palette or output record past the file's end
// throw QelDataFormatException; they are never truncated or read past.
TImage Read(const uint8_t* data, size_t size);

// Writes a whole file from image's header, planes and palette (entries 240
// to 255 written as zero) and the output record when its data-present field
// is not 0; the header's sizes and output offset are set here.
std::vector<uint8_t> Write(TImage& image, const CPUB_Outputdata* output);
} // namespace UPubFile
