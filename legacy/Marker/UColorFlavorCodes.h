#pragma once

// The flavour codes colours, gradients and colour-library records travel
// under in drag and drop and on the clipboard, shared by every reader and
// writer of them: the per-space colour, gradient and record flavours in the
// host's space order (RGB, HSB, CMYK, Lab, Gray, HSL, XYZ) and the single
// flavours beside them.

#include "QelFolders.h"

#include <cstdint>

namespace qelflavor {

using qelfolders::FourCC;

inline constexpr uint32_t kColors[7] = {FourCC('f', 'R', 'G', 'B'), FourCC('f', 'H', 'S', 'B'),
                                        FourCC('f', 'C', 'M', 'Y'), FourCC('f', 'L', 'a', 'b'),
                                        FourCC('f', 'G', 'r', 'y'), FourCC('f', 'H', 'S', 'L'),
                                        FourCC('f', 'X', 'Y', 'Z')};
inline constexpr uint32_t kGradients[7] = {FourCC('g', 'R', 'G', 'B'), FourCC('g', 'H', 'S', 'B'),
                                           FourCC('g', 'C', 'M', 'Y'), FourCC('g', 'L', 'a', 'b'),
                                           FourCC('g', 'G', 'r', 'y'), FourCC('g', 'H', 'S', 'L'),
                                           FourCC('g', 'X', 'Y', 'Z')};
inline constexpr uint32_t kRecords[7] = {FourCC('r', 'R', 'G', 'B'), FourCC('r', 'H', 'S', 'B'),
                                         FourCC('r', 'C', 'M', 'Y'), FourCC('r', 'L', 'a', 'b'),
                                         FourCC('r', 'G', 'r', 'y'), FourCC('r', 'H', 'S', 'L'),
                                         FourCC('r', 'X', 'Y', 'Z')};

} // namespace qelflavor
