#pragma once

// The dispersed-dot threshold tables of the matrix screens (values 0 to
// 65535, every value at least once, entry 0 being 0), row by row: the square
// table of 257 x 257 values for square pixels, the 2:1 table of 179 rows of
// 367 values and the 4:1 table of 131 rows of 509 values for pixels two and
// four times as tall as they are wide.

#include <cstdint>

namespace qelht {

inline constexpr int kSquareSide = 257;
inline constexpr int kTwoToOneColumns = 367;
inline constexpr int kTwoToOneRows = 179;
inline constexpr int kFourToOneColumns = 509;
inline constexpr int kFourToOneRows = 131;

extern const uint16_t kSquareTable[kSquareSide * kSquareSide];
extern const uint16_t kTwoToOneTable[kTwoToOneColumns * kTwoToOneRows];
extern const uint16_t kFourToOneTable[kFourToOneColumns * kFourToOneRows];

} // namespace qelht
