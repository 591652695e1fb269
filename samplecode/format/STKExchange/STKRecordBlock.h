#pragma once

#include "NByteCursor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The fixed-size block of one Vodiv record, owned by the record's class.
// Vodiv records lie little-endian field by field exactly as the machines
// read them; the older repeat record is big-endian. Every field is read and
// written here through its offset and width, never by copying a struct, so
// the stored bytes do not depend on the compiler's layout or the host's byte
// order. Offsets past the block are a programming error and assert.
template <size_t N> class TRecordBlock {
public:
    static constexpr size_t kSize = N;

    TRecordBlock() { Clear(); }
    void Clear() { _bytes.fill(0); }

    // Takes N bytes from a cursor over outside bytes (throws when fewer are left).
    void Read(NByteCursor& cursor) { std::memcpy(_bytes.data(), cursor.Take(N), N); }
    void Assign(const uint8_t* bytes) { std::memcpy(_bytes.data(), bytes, N); }
    const std::array<uint8_t, N>& Bytes() const { return _bytes; }

    uint8_t U8(size_t at) const { return _bytes[_at(at, 1)]; }
    void SetU8(size_t at, uint8_t v) { _bytes[_at(at, 1)] = v; }

    uint16_t U16(size_t at) const { return uint16_t(_le(at, 2)); }
    int16_t I16(size_t at) const { return int16_t(U16(at)); }
    uint32_t U32(size_t at) const { return uint32_t(_le(at, 4)); }
    int32_t I32(size_t at) const { return int32_t(U32(at)); }
    float F32(size_t at) const { return std::bit_cast<float>(U32(at)); }
    double F64(size_t at) const { return std::bit_cast<double>(_le(at, 8)); }

    void SetU16(size_t at, uint16_t v) { _setLe(at, 2, v); }
    void SetI16(size_t at, int16_t v) { _setLe(at, 2, uint16_t(v)); }
    void SetU32(size_t at, uint32_t v) { _setLe(at, 4, v); }
    void SetI32(size_t at, int32_t v) { _setLe(at, 4, uint32_t(v)); }
    void SetF32(size_t at, float v) { _setLe(at, 4, std::bit_cast<uint32_t>(v)); }
    void SetF64(size_t at, double v) { _setLe(at, 8, std::bit_cast<uint64_t>(v)); }

    // Big-endian 16-bit fields (the older repeat record).
    int16_t I16BE(size_t at) const
    {
        _at(at, 2);
        return int16_t(uint16_t(_bytes[at] << 8 | _bytes[at + 1]));
    }
    void SetI16BE(size_t at, int16_t v)
    {
        _at(at, 2);
        _bytes[at] = uint8_t(uint16_t(v) >> 8);
        _bytes[at + 1] = uint8_t(uint16_t(v));
    }

    // A text field stored without a length byte: zero-filled, then the
    // characters of a length-prefixed text copied, cut to the field.
    void SetText(size_t at, size_t fieldSize, const uint8_t* pascal)
    {
        _at(at, fieldSize);
        std::memset(&_bytes[at], 0, fieldSize);
        const size_t length = std::min<size_t>(pascal[0], fieldSize);
        std::memcpy(&_bytes[at], pascal + 1, length);
    }
    void SetText(size_t at, size_t fieldSize, const std::string& text)
    {
        uint8_t pascal[256] = {};
        pascal[0] = uint8_t(std::min<size_t>(text.size(), 255));
        std::memcpy(pascal + 1, text.data(), pascal[0]);
        SetText(at, fieldSize, pascal);
    }
    // The field's characters up to the first zero byte or its end.
    std::string Text(size_t at, size_t fieldSize) const
    {
        _at(at, fieldSize);
        size_t length = 0;
        while (length < fieldSize && _bytes[at + length])
            ++length;
        return std::string(reinterpret_cast<const char*>(&_bytes[at]), length);
    }

private:
    static size_t _at(size_t at, size_t width)
    {
        static_assert(N > 0);
        if (at + width > N)
            __builtin_trap();
        return at;
    }
    uint64_t _le(size_t at, size_t width) const
    {
        _at(at, width);
        uint64_t v = 0;
        for (size_t i = width; i-- > 0;)
            v = v << 8 | _bytes[at + i];
        return v;
    }
    void _setLe(size_t at, size_t width, uint64_t v)
    {
        _at(at, width);
        for (size_t i = 0; i < width; ++i, v >>= 8)
            _bytes[at + i] = uint8_t(v);
    }

    std::array<uint8_t, N> _bytes;
};

namespace stk {
// Clamps v to lo..hi (a value below lo becomes lo, above hi becomes hi).
template <class T> constexpr T Clamp(T v, T lo, T hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
// Rounding half away from zero.
inline double RoundHalfAway(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}
} // namespace stk
