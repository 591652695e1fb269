// The traditional zip cipher against an entry that Info-ZIP's zip 3.0
// enciphered ("zip -P pw -0 stored.zip s.txt"): the 12-byte header and the
// 18 stored bytes of "confidential text\n", copied from that archive. Its
// flag bit 3 is set, so the check byte is the high byte of the DOS time
// 0x819B.
#include "NUnzipFileCipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<unsigned char> kZipEntry = {0x89, 0xc0, 0xe4, 0xa6, 0xd4, 0x5e, 0x54, 0x86, 0x12, 0x79,
                                              0x7b, 0xb9, 0x05, 0xab, 0x5b, 0x5c, 0x24, 0x17, 0x4e, 0x9e,
                                              0x78, 0x2d, 0xe3, 0x9d, 0x84, 0xf6, 0x39, 0xab, 0x25, 0x1e};
constexpr uint32_t kFlag = 0x9;
constexpr uint32_t kCrc = 0x51f38ebb;
constexpr uint32_t kDosDateTime = 0x5d9d819bu; // date 0x5D9D, time 0x819B

std::string deciphered(NUnzipFileCipher& cipher)
{
    std::vector<unsigned char> data(kZipEntry.begin() + NUnzipFileCipher::kHeaderSize, kZipEntry.end());
    cipher.Decipher(data.data(), data.size());
    return std::string(data.begin(), data.end());
}

TEST(UnzipFileCipher, DeciphersAnEntryThatZipEnciphered)
{
    const unsigned char check = NUnzipFileCipher::CheckByte(kFlag, kCrc, kDosDateTime);
    EXPECT_EQ(check, 0x81);
    NUnzipFileCipher cipher("pw");
    ASSERT_TRUE(cipher.OpenHeader(kZipEntry.data(), check));
    EXPECT_EQ(deciphered(cipher), "confidential text\n");
}

TEST(UnzipFileCipher, DecipheringInPiecesGivesTheSameBytes)
{
    NUnzipFileCipher cipher("pw");
    ASSERT_TRUE(cipher.OpenHeader(kZipEntry.data(), 0x81));
    std::vector<unsigned char> data(kZipEntry.begin() + NUnzipFileCipher::kHeaderSize, kZipEntry.end());
    cipher.Decipher(data.data(), 5);
    cipher.Decipher(data.data() + 5, 0);
    cipher.Decipher(data.data() + 5, data.size() - 5);
    EXPECT_EQ(std::string(data.begin(), data.end()), "confidential text\n");
}

// Other passwords (case counts) fail the check byte; their keys give other
// bytes.
TEST(UnzipFileCipher, AnotherPasswordFailsTheCheckByte)
{
    for (const char* password : {"px", "PW", "", "nope", "pw "}) {
        SCOPED_TRACE(password);
        NUnzipFileCipher cipher(password);
        EXPECT_FALSE(cipher.OpenHeader(kZipEntry.data(), 0x81));
        EXPECT_NE(deciphered(cipher), "confidential text\n");
    }
}

TEST(UnzipFileCipher, TheCheckByteComesFromTheTimeWithBit3AndFromTheCrcWithout)
{
    struct Case {
        uint32_t flag, crc, dosDateTime;
        unsigned char check;
    };
    for (const Case& c :
         {Case{0x1, 0x51f38ebb, 0x5d9d819b, 0x51}, Case{0x9, 0x51f38ebb, 0x5d9d819b, 0x81},
          Case{0x809, 0x00000000, 0x0000ff00, 0xff}, Case{0x801, 0xab000000, 0x0000ff00, 0xab}}) {
        EXPECT_EQ(NUnzipFileCipher::CheckByte(c.flag, c.crc, c.dosDateTime), c.check) << std::hex << c.flag;
    }
}

} // namespace
