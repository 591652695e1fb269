#pragma once

// The stored (big-endian) forms of the repeat records kept as document
// resources, and their readers:
//   'VRap'  the repeat tile record, 520 bytes: the record with its 32-bit
//           fields (4 to 63) big-endian, every other byte as it is;
//   'Rapp'  the older tile record, 32 bytes of 16-bit values, written only
//           while every value the test takes part in lies within +-30000;
//   'RapD'  the repeat layout record, 56 bytes;
//   'RapL'  the automatic-repeat record, 14104 bytes as version 64.
// A reader takes stored bytes only of exactly the record's size (the
// automatic-repeat record: the whole layout of its stored version, 14104
// bytes for 64, 7448 for 48 and 32, 516 for 16) and answers false otherwise,
// leaving the record as it was. A tile record whose tile is empty or larger
// than the plug-ins' largest image (URapportInfo::sImageMaxSize) or whose
// denominator is negative is not taken either.

#include "qelRapport.h"

#include <cstddef>
#include <string>

namespace psrapport {

constexpr size_t kVRapportSize = 520;
constexpr size_t kRapportSize = 32;
constexpr size_t kRepeatSize = 56;
constexpr size_t kAutoRapportSize = 14104;
constexpr int32_t kRapportLimit = 30000;

// The reset tile record for an image (sides of the area at most `largest`, compared unsigned).
void ResetVRapport(qelTypes::TVRapportInfo& record, uint32_t width, uint32_t height, uint32_t largest);

std::string VRapportToStored(const qelTypes::TVRapportInfo& record);
bool VRapportFromStored(const void* bytes, size_t size, qelTypes::TVRapportInfo& record);

// Whether the older record can hold the tile record: a, b, the tile, the
// area and the origin within +-30000.
bool RapportFits(const qelTypes::TVRapportInfo& record);
std::string RapportToStored(const qelTypes::TVRapportInfo& record);
// Widens the values with their sign; the tail from byte 64 is cleared.
bool RapportFromStored(const void* bytes, size_t size, qelTypes::TVRapportInfo& record);

std::string RepeatToStored(const qelTypes::TRepeatInfo& record);
bool RepeatFromStored(const void* bytes, size_t size, qelTypes::TRepeatInfo& record);

std::string AutoRapportToStored(const qelTypes::TAutoRapportInfo& record);
bool AutoRapportFromStored(const void* bytes, size_t size, qelTypes::TAutoRapportInfo& record);

} // namespace psrapport
