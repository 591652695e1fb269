#pragma once

// The platform text encoding behind one of NString's encoding tags
// (NString::kEncodingMacRoman ... kEncodingUTF16, UTF-16 little-endian):
// what every conversion between tags decodes and encodes with. Nothing for a
// tag without an encoding (kEncodingNone, unknown numbers).

#include "QelText.h"

#include <cstdint>
#include <optional>

std::optional<qeltext::Encoding> NStringPlatformEncoding(int32_t tag);
