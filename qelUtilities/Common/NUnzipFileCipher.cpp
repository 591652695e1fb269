/*
 * Undoes the zip cipher as one running stream: the constructor mixes in the password, OpenHeader
 * moves the keys through the header, and Decipher carries on from there, in order, across as many
 * calls as needed.
 */
#include "NUnzipFileCipher.h"

#include <zlib.h>

namespace {

uint32_t crcStep(uint32_t crc, unsigned char byte)
{
    static const z_crc_t* const table = get_crc_table();
    return static_cast<uint32_t>(table[(crc ^ byte) & 0xFFu]) ^ (crc >> 8);
}

} // namespace

NUnzipFileCipher::NUnzipFileCipher(const std::string& password) : _keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (const char c : password)
        _update(static_cast<unsigned char>(c));
}

void NUnzipFileCipher::_update(unsigned char plain)
{
    _keys[0] = crcStep(_keys[0], plain);
    _keys[1] = (_keys[1] + (_keys[0] & 0xFFu)) * 134775813u + 1u;
    _keys[2] = crcStep(_keys[2], static_cast<unsigned char>(_keys[1] >> 24));
}

unsigned char NUnzipFileCipher::_keyByte() const
{
    // Masking to 16 bits keeps the product within 32 bits: at most 0xFFFF * 0xFFFE.
    const uint32_t temp = (_keys[2] | 2u) & 0xFFFFu;
    return static_cast<unsigned char>((temp * (temp ^ 1u)) >> 8);
}

unsigned char NUnzipFileCipher::_decipher(unsigned char enciphered)
{
    const unsigned char plain = static_cast<unsigned char>(enciphered ^ _keyByte());
    // The keys advance with the plain byte, so this must follow drawing the key byte.
    _update(plain);
    return plain;
}

bool NUnzipFileCipher::OpenHeader(const unsigned char* header, unsigned char check)
{
    unsigned char last = 0;
    for (size_t i = 0; i < kHeaderSize; ++i)
        last = _decipher(header[i]);
    return last == check;
}

void NUnzipFileCipher::Decipher(unsigned char* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = _decipher(bytes[i]);
}

// Flag 8 with time word 0x5A216C35 gives 0x6C; flag 0 with CRC 0xAB12CD34 gives 0xAB.
unsigned char NUnzipFileCipher::CheckByte(uint32_t flag, uint32_t crc, uint32_t dosDateTime)
{
    // The DOS time is the low half of the date-and-time word.
    return static_cast<unsigned char>((flag & 8u) != 0 ? (dosDateTime >> 8) & 0xFFu : crc >> 24);
}
