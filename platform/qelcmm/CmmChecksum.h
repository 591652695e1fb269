// CRC-32 (the zip polynomial), and the checksum that identifies a profile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qelcmm {

class UCmmChecksum {
public:
    static uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);
    static uint32_t Crc32(const std::string& text) { return Crc32(text.data(), text.size()); }
    // CRC-32 of profile bytes with the creation date (bytes 24 to 35) and the
    // profile ID (84 to 99) taken as zero, so that saving a profile again does
    // not change its identity.
    static uint32_t ProfileCrc(const void* data, size_t size);
    static uint32_t ProfileCrc(const std::vector<uint8_t>& bytes)
    {
        return ProfileCrc(bytes.data(), bytes.size());
    }
};

} // namespace qelcmm
