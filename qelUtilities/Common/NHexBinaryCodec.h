#pragma once

// Bytes as hexadecimal text and back (ICC profile bytes in the RIP engine's
// information documents).
//
// encode: upper-case digits, two per byte, high half first, a line feed
// after every 72 digits and none at the end. decode: the data taken as text
// keeps only 0-9 and A-F (blanks, line breaks, lower-case letters and
// anything else are dropped); the kept digits make bytes two at a time, and
// an odd last digit makes none.

#include "NBaseObject.h"

#include <cstddef>
#include <string>

class NHexBinaryCodec : public NBaseObject {
public:
    NHexBinaryCodec(const void* bytes, size_t count);
    explicit NHexBinaryCodec(std::string bytes);
    ~NHexBinaryCodec() override;

    std::string encode() const;
    std::string decode() const;

    const std::string& data() const { return _data; }

private:
    std::string _data;
};
