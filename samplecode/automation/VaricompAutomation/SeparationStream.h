#pragma once

// The byte cursor of the separation streams (sets, items, filters, palettes):
// big-endian two's-complement numbers. The reader knows how many bytes are
// left and refuses to read past them; every count and size a stream holds is
// checked against what is left before anything is allocated or read.
//
// Result codes of the readers: 0; kShortStream when a record, count or size
// reaches past the bytes given; kBadStream when a count or size cannot be
// right (more than 56 separations or 256 palette entries, a filter record
// smaller than its kind's base part, curve records of another size);
// kUnknownVersion for a set or item record of a version this code does not
// know (an item carries no size, so nothing after it could be found);
// -108 when memory runs out.

#include <cstdint>
#include <cstring>

namespace qelsep {

constexpr int16_t kShortStream = -39;
constexpr int16_t kBadStream = -19;
constexpr int16_t kUnknownVersion = -4;
constexpr int16_t kNoMemory = -108;

class TStreamOut {
public:
    explicit TStreamOut(char* at) : _at(at), _start(at) {}
    void U8(uint8_t v) { *_at++ = static_cast<char>(v); }
    void I16(int16_t v) { U32n(static_cast<uint16_t>(v), 2); }
    void I32(int32_t v) { U32n(static_cast<uint32_t>(v), 4); }
    void U32(uint32_t v) { U32n(v, 4); }
    void Bytes(const void* p, size_t n)
    {
        std::memcpy(_at, p, n);
        _at += n;
    }
    void Zeros(size_t n)
    {
        std::memset(_at, 0, n);
        _at += n;
    }
    char* Cursor() const { return _at; }
    void Advance(size_t n) { _at += n; }
    int Written() const { return static_cast<int>(_at - _start); }

private:
    void U32n(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            *_at++ = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    char* _at;
    char* _start;
};

class TStreamIn {
public:
    TStreamIn(const char* at, long length) : _at(at), _start(at), _left(length < 0 ? 0 : length) {}
    bool Has(long n) const { return n >= 0 && n <= _left; }
    long Left() const { return _left; }
    const char* Cursor() const { return _at; }
    int Consumed() const { return static_cast<int>(_at - _start); }
    // Each reader assumes Has was asked first.
    uint8_t U8() { return static_cast<uint8_t>(Take(1)[0]); }
    int16_t I16() { return static_cast<int16_t>(Num(2)); }
    int32_t I32() { return static_cast<int32_t>(Num(4)); }
    uint32_t U32() { return Num(4); }
    void Bytes(void* p, long n) { std::memcpy(p, Take(n), size_t(n)); }
    void Skip(long n) { Take(n); }

private:
    const char* Take(long n)
    {
        const char* p = _at;
        _at += n;
        _left -= n;
        return p;
    }
    uint32_t Num(int n)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(Take(n));
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        return v;
    }
    const char* _at;
    const char* _start;
    long _left;
};

} // namespace qelsep
