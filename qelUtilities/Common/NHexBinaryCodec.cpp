/*
 * Turns bytes into hexadecimal text and back through Poco's stream encoder and decoder. Both
 * directions start from the same stored data, which encode takes as raw bytes and decode as text,
 * and neither changes it.
 */
#include "NHexBinaryCodec.h"

#include <Poco/HexBinaryDecoder.h>
#include <Poco/HexBinaryEncoder.h>

#include <sstream>

// A null pointer gives empty data whatever the count.
NHexBinaryCodec::NHexBinaryCodec(const void* bytes, size_t count)
    : _data(static_cast<const char*>(bytes), bytes ? count : 0)
{
}

NHexBinaryCodec::NHexBinaryCodec(std::string bytes) : _data(std::move(bytes)) {}

NHexBinaryCodec::~NHexBinaryCodec() = default;

std::string NHexBinaryCodec::encode() const
{
    std::ostringstream out;
    Poco::HexBinaryEncoder encoder(out);
    encoder.rdbuf()->setUppercase(true);
    encoder.write(_data.data(), static_cast<std::streamsize>(_data.size()));
    // Closing writes out what the encoder still holds, so it must come before the text is taken.
    encoder.close();
    // The encoder ends a full last line with a line feed too; the text ends
    // with its last digit.
    std::string text = out.str();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string NHexBinaryCodec::decode() const
{
    std::string digits;
    digits.reserve(_data.size());
    // Dropped characters shift the pairing: "4a 4B" keeps 44B, which makes the single byte 0x44.
    for (const char c : _data)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
            digits.push_back(c);
    std::istringstream in(digits);
    Poco::HexBinaryDecoder decoder(in);
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    for (int c = decoder.get(); c != std::char_traits<char>::eof(); c = decoder.get())
        bytes.push_back(static_cast<char>(c));
    return bytes;
}
