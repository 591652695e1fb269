#pragma once

#include "CGRT_Rasterdata.h"
#include "CSTK_GRT_Header.h"
#include "CSTK_SEP_Outputdata.h"

#include <memory>
#include <vector>

// A GRT file in memory: the 256-byte header, a 150 x 150 gray preview, 1024
// zero bytes, the 8-bit rows from the image data offset, then the raster
// record and the SEP record. Rows here are the rows exchanged with the host
// (the document's columns, the host transposing): X = header rows of
// Y = pixels per row bytes, in the host's order (the file holds them
// reversed).
namespace UGrtFile {
constexpr size_t kHeaderSize = 256;
constexpr size_t kPreviewAt = 256;
constexpr size_t kPreviewSize = 150 * 150;
constexpr size_t kGapSize = 1024;
constexpr int32_t kImageAt = 23780;
constexpr uint32_t kMaxSide = 32767;

struct TImage {
    std::unique_ptr<CSTK_GRT_Header> header;
    std::unique_ptr<CGRT_Rasterdata> raster; // the file's, or the defaults
    bool hasRaster = false;
    std::unique_ptr<CSTK_SEP_Outputdata> sep; // null when the file has none
    uint32_t rows = 0, pixels = 0;
    std::vector<uint8_t> bytes; // rows x pixels
};

// Reads a whole file. Sizes outside 1 to 32767, and an image, raster or SEP
// offset whose block lies past the file's end throw QelDataFormatException.
TImage Read(const uint8_t* data, size_t size);

// Writes a whole file: the image offset 23780, the preview, the rows, the
// raster record and the SEP record (validated), setting the header's sizes
// and offsets. The raster record stays attached to the SEP record.
std::vector<uint8_t> Write(CSTK_GRT_Header& header, CSTK_SEP_Outputdata& sep, const CGRT_Rasterdata& raster,
                           const uint8_t* bytes, uint32_t rows, uint32_t pixels);

// The header keeps a resolution as whole dots per metre. What it stores
// for `dotsPerInch`: dots per inch x 1000 / 25.4, rounded half away from
// zero.
uint32_t DotsPerMetre(double dotsPerInch);
// The dots per inch of a document saved at `dotsPerMetre`: the shortest
// decimal that the header stores as that value again, so that a document
// saved at 300 dpi (11811 dots per metre) reads back at 300, not at
// 299.9994, and saves as the same bytes.
double DotsPerInch(uint32_t dotsPerMetre);

// The 150 x 150 preview: each sampled cell the row's byte, cells not
// sampled 0.
std::vector<uint8_t> MakePreview(const uint8_t* bytes, uint32_t rows, uint32_t pixels);
} // namespace UGrtFile
