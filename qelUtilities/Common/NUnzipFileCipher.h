#pragma once

// The traditional PKWARE zip cipher, deciphering side, for the zip reader's
// enciphered entries (general-purpose flag bit 0). Three 32-bit keys start
// from fixed values, take in the password's bytes as given, and move on with
// every plain byte through the CRC-32 table; each enciphered byte is the
// plain byte XOR a byte drawn from the third key.
//
// An enciphered entry's data begins with a 12-byte header of random bytes
// whose last byte, once deciphered, is a check byte: the high byte of the
// entry's CRC-32, or of its DOS modification time when the entry's sizes and
// CRC follow its data (flag bit 3), as Info-ZIP's zip writes them. A wrong
// password passes the check once in 256 times; the entry's CRC-32 catches
// the rest.
//
// One object deciphers one entry, from its header on; it holds the keys
// only (no secret is kept beyond them).

#include <cstddef>
#include <cstdint>
#include <string>

class NUnzipFileCipher {
public:
    static constexpr size_t kHeaderSize = 12;

    explicit NUnzipFileCipher(const std::string& password);

    // Deciphers the entry's header (kHeaderSize bytes, left as they were);
    // true when its check byte is `check`.
    bool OpenHeader(const unsigned char* header, unsigned char check);
    // Deciphers the bytes that follow the header, in place.
    void Decipher(unsigned char* bytes, size_t count);

    // The check byte of an entry: from its DOS date and time when flag bit 3
    // is set, else from its CRC-32.
    static unsigned char CheckByte(uint32_t flag, uint32_t crc, uint32_t dosDateTime);

private:
    void _update(unsigned char plain);
    unsigned char _keyByte() const;
    unsigned char _decipher(unsigned char enciphered);

    uint32_t _keys[3];
};
