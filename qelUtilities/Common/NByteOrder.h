#pragma once

#include <cstdint>

// Reverses the bytes of numbers, for data written on a machine of the other
// byte order. A float or double is reversed in its IEEE representation.
class NByteOrder {
public:
    NByteOrder() = delete;

    static uint16_t flipBytes(uint16_t value);
    static int16_t flipBytes(int16_t value);
    static uint32_t flipBytes(uint32_t value);
    static int32_t flipBytes(int32_t value);
    static uint64_t flipBytes(uint64_t value);
    static int64_t flipBytes(int64_t value);
    static float flipBytes(float value);
    static double flipBytes(double value);
};
