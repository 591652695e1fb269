#pragma once

// Little-endian byte writer and a reader that trusts nothing: every read is
// checked against the bytes left (HostError -50 past the end), and counts
// are checked against what the entries they announce would need at least.

#include <cstdint>
#include <cstring>
#include <string>

#include "HostError.h"

namespace qelhost {

class ByteWriter {
public:
    std::string out;
    void u8(uint8_t v) { out += char(v); }
    void u16(uint16_t v) { put(v, 2); }
    void u32(uint32_t v) { put(v, 4); }
    void u64(uint64_t v) { put(v, 8); }
    void f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void bytes(const std::string& s)
    {
        u32(uint32_t(s.size()));
        out += s;
    }
    void raw(const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }

private:
    void put(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    }
};

class ByteReader {
public:
    ByteReader(const std::string& s, const char* what) : _s(s), _what(what) {}

    [[noreturn]] void fail(const char* why) const
    {
        throw HostError(kErrParam, std::string(_what) + ": " + why);
    }
    void need(size_t n) const
    {
        if (_s.size() - _p < n)
            fail("truncated");
    }
    uint8_t u8()
    {
        need(1);
        return uint8_t(_s[_p++]);
    }
    uint16_t u16() { return uint16_t(get(2)); }
    uint32_t u32() { return uint32_t(get(4)); }
    uint64_t u64() { return get(8); }
    double f64()
    {
        const uint64_t bits = u64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string bytes()
    {
        const uint32_t n = u32();
        return raw(n);
    }
    std::string raw(size_t n)
    {
        need(n);
        std::string v = _s.substr(_p, n);
        _p += n;
        return v;
    }
    // A count of entries that take at least `least` bytes each.
    uint32_t count(size_t least)
    {
        const uint32_t n = u32();
        if ((_s.size() - _p) / (least ? least : 1) < n)
            fail("count past the end");
        return n;
    }
    bool atEnd() const { return _p == _s.size(); }
    size_t position() const { return _p; }
    void seek(size_t p) { _p = p; }

private:
    uint64_t get(int n)
    {
        need(size_t(n));
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint64_t(uint8_t(_s[_p + size_t(i)])) << (8 * i);
        _p += size_t(n);
        return v;
    }
    const std::string& _s;
    const char* _what;
    size_t _p = 0;
};

} // namespace qelhost
