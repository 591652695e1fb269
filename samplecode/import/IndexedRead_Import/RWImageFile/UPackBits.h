#pragma once

// The PackBits run-length codec of the raster readers' rows, over the image
// engine's one codec (a header byte 0..127 copies the next h + 1 bytes,
// -1..-127 repeats the next byte 1 - h times, -128 is skipped).

#include <cstdint>

class UPackBits {
public:
    // Packs `length` bytes; the destination needs room for
    // length + (2 x length + 126) / 127 bytes. Two equal bytes between
    // literals stay in the literal. Returns the bytes written.
    static uint32_t PackBitsEncode(const uint8_t* source, uint8_t* destination, uint32_t length);
    // Unpacks until `length` bytes are produced, reading at most
    // `sourceLength` bytes; a run that would overshoot stops at the length.
    // Returns the bytes produced (fewer when the source runs out).
    static uint32_t PackBitsDecode(const uint8_t* source, uint32_t sourceLength, uint8_t* destination,
                                   uint32_t length);
};
