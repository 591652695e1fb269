#include "NSerializer.h"

#include <bit>
#include <cstring>

NSerializer::NSerializer(unsigned char** ppCursor) : _ppCursor(ppCursor) {}

NSerializer::~NSerializer() = default;

// Most significant byte first, whatever the host's byte order.
template <class U> void NSerializer::_put(U value)
{
    unsigned char*& p = *_ppCursor;
    for (int shift = 8 * (static_cast<int>(sizeof(U)) - 1); shift >= 0; shift -= 8)
        *p++ = static_cast<unsigned char>(value >> shift);
}

template <class U> U NSerializer::_get()
{
    unsigned char*& p = *_ppCursor;
    U value = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
        value = static_cast<U>((value << 8) | *p++);
    return value;
}

NSerializer& NSerializer::operator<<(char value)
{
    _put(static_cast<unsigned char>(value));
    return *this;
}

NSerializer& NSerializer::operator<<(unsigned char value)
{
    _put(value);
    return *this;
}

NSerializer& NSerializer::operator<<(int16_t value)
{
    _put(static_cast<uint16_t>(value));
    return *this;
}

NSerializer& NSerializer::operator<<(uint16_t value)
{
    _put(value);
    return *this;
}

NSerializer& NSerializer::operator<<(int32_t value)
{
    _put(static_cast<uint32_t>(value));
    return *this;
}

NSerializer& NSerializer::operator<<(uint32_t value)
{
    _put(value);
    return *this;
}

NSerializer& NSerializer::operator<<(float value)
{
    _put(std::bit_cast<uint32_t>(value));
    return *this;
}

NSerializer& NSerializer::operator<<(double value)
{
    _put(std::bit_cast<uint64_t>(value));
    return *this;
}

NSerializer& NSerializer::Write(const void* bytes, int32_t count)
{
    if (count > 0) {
        std::memcpy(*_ppCursor, bytes, static_cast<size_t>(count));
        *_ppCursor += count;
    }
    return *this;
}

NSerializer& NSerializer::operator>>(char& value)
{
    value = static_cast<char>(_get<unsigned char>());
    return *this;
}

NSerializer& NSerializer::operator>>(unsigned char& value)
{
    value = _get<unsigned char>();
    return *this;
}

NSerializer& NSerializer::operator>>(int16_t& value)
{
    value = static_cast<int16_t>(_get<uint16_t>());
    return *this;
}

NSerializer& NSerializer::operator>>(uint16_t& value)
{
    value = _get<uint16_t>();
    return *this;
}

NSerializer& NSerializer::operator>>(int32_t& value)
{
    value = static_cast<int32_t>(_get<uint32_t>());
    return *this;
}

NSerializer& NSerializer::operator>>(uint32_t& value)
{
    value = _get<uint32_t>();
    return *this;
}

NSerializer& NSerializer::operator>>(float& value)
{
    value = std::bit_cast<float>(_get<uint32_t>());
    return *this;
}

NSerializer& NSerializer::operator>>(double& value)
{
    value = std::bit_cast<double>(_get<uint64_t>());
    return *this;
}

NSerializer& NSerializer::Read(void* output, int32_t count)
{
    if (count > 0) {
        std::memcpy(output, *_ppCursor, static_cast<size_t>(count));
        *_ppCursor += count;
    }
    return *this;
}

NSerializer& NSerializer::operator+=(int32_t count)
{
    *_ppCursor += count;
    return *this;
}

NSerializer& NSerializer::operator-=(int32_t count)
{
    *_ppCursor -= count;
    return *this;
}
