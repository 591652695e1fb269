#pragma once

// Documents in files: the host's own "QHD1" container (little-endian:
// everything a document holds) and PGM/PPM exports of one channel or of the
// merged image. Files are replaced whole, never rewritten in place.

#include <memory>
#include <string>

#include "../Document.h"

namespace qelhost {

std::string qhdBytes(const Document& doc);
// Reads a container; HostError -50 for bytes that are not a whole, valid one.
std::unique_ptr<Document> documentFromQhd(const std::string& bytes);

// HostError -43 when the file cannot be read, the save's errno as -36 when it cannot be written.
void saveQhd(const Document& doc, const std::string& path);
std::unique_ptr<Document> openQhd(const std::string& path);

// A channel (1-based) as PGM; with channel 0 the merged image: PPM for RGB,
// and for CMYK, Lab, HSB and HSL converted to RGB by the host's colour
// conversions; PGM for Gray and Bitmap; HostError -50 for a mode without a
// composite (Indexed, Multichannel, Duotone). 16-bit samples are written as
// 16-bit PGM/PPM.
std::string netpbmBytes(const Document& doc, int32_t channel);
void exportNetpbm(const Document& doc, int32_t channel, const std::string& path);

} // namespace qelhost
