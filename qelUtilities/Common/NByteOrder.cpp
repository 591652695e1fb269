#include "NByteOrder.h"

#include <bit>

uint16_t NByteOrder::flipBytes(uint16_t value)
{
    return __builtin_bswap16(value);
}

int16_t NByteOrder::flipBytes(int16_t value)
{
    return std::bit_cast<int16_t>(flipBytes(std::bit_cast<uint16_t>(value)));
}

uint32_t NByteOrder::flipBytes(uint32_t value)
{
    return __builtin_bswap32(value);
}

int32_t NByteOrder::flipBytes(int32_t value)
{
    return std::bit_cast<int32_t>(flipBytes(std::bit_cast<uint32_t>(value)));
}

uint64_t NByteOrder::flipBytes(uint64_t value)
{
    return __builtin_bswap64(value);
}

int64_t NByteOrder::flipBytes(int64_t value)
{
    return std::bit_cast<int64_t>(flipBytes(std::bit_cast<uint64_t>(value)));
}

float NByteOrder::flipBytes(float value)
{
    return std::bit_cast<float>(flipBytes(std::bit_cast<uint32_t>(value)));
}

double NByteOrder::flipBytes(double value)
{
    return std::bit_cast<double>(flipBytes(std::bit_cast<uint64_t>(value)));
}
