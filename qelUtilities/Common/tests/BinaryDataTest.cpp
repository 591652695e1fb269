#include "NByteOrder.h"
#include "NChecksum.h"
#include "NSerializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

template <class T> Bytes bytesOf(T value)
{
    Bytes out(sizeof(T));
    std::memcpy(out.data(), &value, sizeof(T));
    return out;
}

template <class T> T fromBytes(const Bytes& bytes)
{
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

TEST(ByteOrder, FlipReversesTheRepresentationAndTwiceGivesTheValueBack)
{
    const float one = fromBytes<float>({0x3F, 0x80, 0x00, 0x00});
    EXPECT_EQ(bytesOf(NByteOrder::flipBytes(one)), (Bytes{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(std::bit_cast<uint32_t>(NByteOrder::flipBytes(NByteOrder::flipBytes(1.5f))),
              std::bit_cast<uint32_t>(1.5f));

    EXPECT_EQ(NByteOrder::flipBytes(uint16_t{0x1234}), 0x3412);
    EXPECT_EQ(NByteOrder::flipBytes(int16_t{-2}), int16_t(0xFEFF));
    EXPECT_EQ(NByteOrder::flipBytes(uint32_t{0x01020304}), 0x04030201u);
    EXPECT_EQ(NByteOrder::flipBytes(int32_t{1}), int32_t(0x01000000));
    EXPECT_EQ(NByteOrder::flipBytes(uint64_t{0x0102030405060708}), 0x0807060504030201u);
    EXPECT_EQ(NByteOrder::flipBytes(int64_t{-1}), int64_t{-1});

    const double d = -123.456;
    Bytes reversed = bytesOf(d);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(bytesOf(NByteOrder::flipBytes(d)), reversed);
    EXPECT_EQ(NByteOrder::flipBytes(NByteOrder::flipBytes(d)), d);
}

TEST(Serializer, WritesBigEndianAndMovesTheCallersPointer)
{
    struct Case {
        const char* what;
        void (*write)(NSerializer&);
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {"16 then 32 bits",
         [](NSerializer& s) { s << uint16_t{0x1234} << int32_t{0x01020304}; },
         {0x12, 0x34, 0x01, 0x02, 0x03, 0x04}},
        {"negative integers",
         [](NSerializer& s) { s << int16_t{-2} << int32_t{-1}; },
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"double 1.0", [](NSerializer& s) { s << 1.0; }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"float 1.0", [](NSerializer& s) { s << 1.0f; }, {0x3F, 0x80, 0, 0}},
        {"bytes",
         [](NSerializer& s) { s << 'A' << static_cast<unsigned char>(0xFE) << uint32_t{0xCAFEBABE}; },
         {0x41, 0xFE, 0xCA, 0xFE, 0xBA, 0xBE}},
        {"raw bytes", [](NSerializer& s) { s.Write("\x01\x00\x02", 3).Write("x", 0); }, {0x01, 0x00, 0x02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes buffer(16, 0xAA);
        unsigned char* cursor = buffer.data();
        NSerializer s(&cursor);
        c.write(s);
        ASSERT_EQ(cursor - buffer.data(), static_cast<std::ptrdiff_t>(c.expected.size()));
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + c.expected.size()), c.expected);
        EXPECT_EQ(buffer[c.expected.size()], 0xAA) << "wrote past its values";
    }
}

TEST(Serializer, ReadsBackWhatItWroteAndStepsBackToRereadIt)
{
    Bytes buffer(64);
    unsigned char* cursor = buffer.data();
    NSerializer writer(&cursor);
    writer << 'q' << static_cast<unsigned char>(200) << int16_t{-300} << uint16_t{65000} << int32_t{-70000}
           << uint32_t{4000000000u} << -2.5f << 1e300;
    writer.Write("raw", 3);
    const std::ptrdiff_t written = cursor - buffer.data();

    cursor = buffer.data();
    NSerializer reader(&cursor);
    char c;
    unsigned char uc;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    float f;
    double d;
    char raw[3];
    reader >> c >> uc >> i16 >> u16 >> i32 >> u32 >> f >> d;
    reader.Read(raw, 3);
    EXPECT_EQ(cursor - buffer.data(), written);
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(uc, 200);
    EXPECT_EQ(i16, -300);
    EXPECT_EQ(u16, 65000);
    EXPECT_EQ(i32, -70000);
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(f, -2.5f);
    EXPECT_EQ(d, 1e300);
    EXPECT_EQ(std::string(raw, 3), "raw");

    reader -= 3 + 8;
    double again;
    reader >> again;
    EXPECT_EQ(again, 1e300);
    reader += 1;
    char second;
    reader.Read(&second, 1);
    EXPECT_EQ(second, 'a');
}

TEST(Checksum, GivesThePublishedValuesWhateverTheRunsOfBytes)
{
    const std::string digits = "123456789";
    struct Case {
        int32_t type;
        const std::string text;
        uint32_t expected;
    };
    const std::vector<Case> cases = {
        {NChecksum::kCRC32, digits, 0xCBF43926u},
        {NChecksum::kCRC32, "", 0u},
        {NChecksum::kAdler32, "Wikipedia", 0x11E60398u},
        {NChecksum::kAdler32, "", 1u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " type " + std::to_string(c.type));
        NChecksum whole(c.type);
        whole.Update(c.text);
        EXPECT_EQ(whole.Checksum(), c.expected);
        EXPECT_EQ(whole.Type(), c.type);

        NChecksum pieces(c.type);
        if (!c.text.empty()) {
            pieces.Update(c.text[0]);
            pieces.Update(c.text.data() + 1, 3);
            pieces.Update(c.text.substr(4));
        }
        pieces.Update(nullptr, 0);
        EXPECT_EQ(pieces.Checksum(), c.expected);
    }
}

TEST(Checksum, DefaultsToCrc32AndAnswersMinusOneForAnUnknownType)
{
    NChecksum byDefault;
    EXPECT_EQ(byDefault.Type(), NChecksum::kCRC32);
    byDefault.Update(std::string("123456789"));
    EXPECT_EQ(byDefault.Checksum(), 0xCBF43926u);

    NChecksum unknown(7);
    EXPECT_EQ(unknown.Type(), -1);
}

} // namespace
