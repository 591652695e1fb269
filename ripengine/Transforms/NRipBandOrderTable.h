#pragma once

// The order table of the "BandOrder" transform: entry p is the input band
// that goes to output band p, -1 leaving band p where it is. The table holds
// bands 0 to 55 (kSize); the engine's band-order operation takes it with the
// image's band count.
//
// Rules:
// - Set (Position, OldPosition texts, read as integers): a later pair with
//   the same Position overrides an earlier one. A Position outside 0..55 is
//   ignored, and an OldPosition below 0 too, each with a report.
// - Settle (the image's band count B and the colour-engine position block,
//   one signed 16-bit value a band): a band whose colour-engine position
//   already equals its entry stays where it is (the block read over the
//   smallest of its values, kSize and B); then every -1 below B becomes its
//   own index. Fails (false, with the reason) for B above kSize or an entry
//   that names no band of the image.
// - Moves: whether any entry below B differs from its index.

#include <cstddef>
#include <cstdint>
#include <string>

struct TRipBandOrderTable {
    static constexpr int32_t kSize = 56;
    int32_t entries[kSize];

    TRipBandOrderTable();
    // false with the reason when the pair is ignored.
    bool Set(const std::string& position, const std::string& oldPosition, std::string& reason);
    bool Settle(int32_t bands, const void* chromundPositions, size_t byteSize, std::string& reason);
    bool Moves(int32_t bands) const;
};
