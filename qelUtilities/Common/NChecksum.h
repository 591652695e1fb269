#pragma once

#include <Poco/Checksum.h>

#include <cstdint>
#include <string>

// A running 32-bit checksum over bytes: CRC-32 (as zlib computes it) by
// default, or Adler-32. Adding bytes in several runs gives the same value as
// adding them in one.
class NChecksum {
public:
    enum : int32_t { kAdler32 = 0, kCRC32 = 1, kUnknown = -1 };

    // A CRC-32 checksum.
    NChecksum();
    // 0 makes Adler-32, 1 CRC-32; any other value a checksum whose Type is -1
    // (it computes CRC-32; callers pass 0 or 1).
    explicit NChecksum(int32_t type);
    virtual ~NChecksum();

    void Update(const void* bytes, uint32_t count);
    void Update(const std::string& bytes);
    void Update(char byte);

    // The checksum of every byte added so far.
    uint32_t Checksum() const;
    // 0, 1, or -1 for a checksum made with any other type.
    int32_t Type() const;

private:
    int32_t _type;
    Poco::Checksum _engine;
};
