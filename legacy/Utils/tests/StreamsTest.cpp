#include "CDummyBuffer.h"
#include "CDummyStreamBuffer.h"
#include "CSerializer.h"
#include "CStreamData.h"
#include "UDataFork.h"
#include "UMemoryComparator.h"

#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A four-character code, first character in the high byte.
constexpr uint32_t code(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

std::string bytesOf(const char* p, size_t n)
{
    return std::string(p, n);
}

TEST(LegacySerializer, NumbersAreBigEndianAndRoundTrip)
{
    char area[64] = {};
    char* cursor = area;
    CSerializer out(&cursor);
    out << 1 << static_cast<short>(-2) << 1.0 << 'z' << static_cast<unsigned short>(0xABCD) << 0.5f
        << static_cast<unsigned int>(0xDEADBEEF);
    out.Write("raw", 3);
    ASSERT_EQ(cursor - area, 4 + 2 + 8 + 1 + 2 + 4 + 4 + 3);
    EXPECT_EQ(bytesOf(area, 4), std::string("\x00\x00\x00\x01", 4));
    EXPECT_EQ(bytesOf(area + 4, 2), "\xFF\xFE");
    EXPECT_EQ(bytesOf(area + 6, 8), std::string("\x3F\xF0\x00\x00\x00\x00\x00\x00", 8));

    char* in = area;
    CSerializer reader(&in);
    int i;
    short s;
    double d;
    char c;
    unsigned short us;
    float f;
    unsigned int ui;
    char raw[3];
    reader >> i >> s >> d >> c >> us >> f >> ui;
    reader.Read(raw, 3);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(us, 0xABCD);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(ui, 0xDEADBEEFu);
    EXPECT_EQ(bytesOf(raw, 3), "raw");
    EXPECT_EQ(in, cursor);
    reader -= 3;
    reader += 1;
    EXPECT_EQ(in, cursor - 2);
}

// Writes the records through the three writing forms into a buffer sized
// from their field sizes.
void writeRecords(CDummyBuffer& buffer)
{
    const uint32_t total = CDummyStreamBuffer::CalculateFieldSize(4) + CDummyStreamBuffer::CalculateFieldSize(5) +
                           CDummyStreamBuffer::CalculateFieldSize(2);
    ASSERT_EQ(buffer.SetSize(total), 0);
    CDummyStreamBuffer stream(&buffer);
    EXPECT_EQ(stream.Write(0x01020304, 4, code("CCnt")), 0);
    EXPECT_EQ(stream.Write("hello", 5, code("Name")), 0);
    char* payload = stream.WritePtr(2, code("Flag"));
    ASSERT_NE(payload, nullptr);
    std::memcpy(payload, "YN", 2);
    EXPECT_EQ(stream.Remaining(), 0u);
    // No room is left: a further record is refused and nothing is written.
    EXPECT_EQ(stream.WritePtr(0, code("More")), nullptr);
    EXPECT_EQ(stream.Write(7, 4, code("More")), -108);
}

TEST(RecordStream, RecordsRoundTripByteExactly)
{
    CDummyBuffer buffer;
    writeRecords(buffer);
    EXPECT_EQ(bytesOf(buffer.GetPtr(), 12), std::string("CCnt\x00\x00\x00\x04\x01\x02\x03\x04", 12));
    EXPECT_EQ(bytesOf(buffer.GetPtr() + 12, 13), std::string("Name\x00\x00\x00\x05hello", 13));

    CDummyStreamBuffer reader(&buffer);
    int value = 0;
    uint32_t length = 0, tag = 0;
    ASSERT_EQ(reader.Read(&value, &length, &tag), 0);
    EXPECT_EQ(value, 0x01020304);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(tag, code("CCnt"));
    char name[8] = {};
    ASSERT_EQ(reader.Read(name, &length, &tag), 0);
    EXPECT_EQ(bytesOf(name, length), "hello");
    const char* flag = reader.ReadPtr(&length, &tag);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(bytesOf(flag, length), "YN");
    EXPECT_EQ(reader.ReadPtr(&length, &tag), nullptr);
}

TEST(RecordStream, WhatARecordLeavesUnwrittenIsZeros)
{
    // The buffer keeps whatever its memory held: a payload handed out and
    // only partly filled, or a number in a longer field, must not carry it
    // into the file.
    CDummyBuffer buffer;
    const uint32_t total = CDummyStreamBuffer::CalculateFieldSize(12) + CDummyStreamBuffer::CalculateFieldSize(10);
    ASSERT_EQ(buffer.SetSize(total), 0);
    std::memset(buffer.GetPtr(), 0xAB, total);
    CDummyStreamBuffer stream(&buffer);
    EXPECT_EQ(stream.Write(0x01020304, 12, code("Long")), 0);
    char* payload = stream.WritePtr(10, code("Part"));
    ASSERT_NE(payload, nullptr);
    std::memcpy(payload, "abc", 3);
    EXPECT_EQ(bytesOf(buffer.GetPtr(), 20), std::string("Long\x00\x00\x00\x0C\x01\x02\x03\x04\0\0\0\0\0\0\0\0", 20));
    EXPECT_EQ(bytesOf(buffer.GetPtr() + 20, 18), std::string("Part\x00\x00\x00\x0A" "abc\0\0\0\0\0\0\0", 18));
}

TEST(RecordStream, AnEmptyBufferHasNoRecords)
{
    CDummyBuffer buffer;
    CDummyStreamBuffer stream(&buffer);
    uint32_t length, tag;
    EXPECT_EQ(stream.ReadPtr(&length, &tag), nullptr);
    int value;
    EXPECT_EQ(stream.Read(&value, &length, &tag), -108);
}

// Truncated and overlong records end the stream for every reading form;
// nothing is read past the buffer (the sanitizer would say so).
TEST(RecordStream, DamagedRecordsEndTheStream)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"header cut short", std::string("CCn", 3)},
        {"length cut short", std::string("CCnt\x00\x00", 6)},
        {"payload cut short", std::string("Name\x00\x00\x00\x05hel", 11)},
        {"length beyond everything", std::string("Name\xFF\xFF\xFF\xFFhello", 13)},
        {"value payload too small", std::string("CCnt\x00\x00\x00\x02\x01\x02", 10)},
        {"second record overlong", std::string("CCnt\x00\x00\x00\x04\x00\x00\x00\x01Next\x00\x00\x01\x00", 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int form = 0; form < 3; ++form) {
            CDummyBuffer buffer;
            ASSERT_EQ(buffer.SetSize(static_cast<uint32_t>(c.bytes.size())), 0);
            // An exact-size copy, so a read past it shows up.
            std::vector<char> exact(c.bytes.begin(), c.bytes.end());
            std::memcpy(buffer.GetPtr(), exact.data(), exact.size());
            CDummyStreamBuffer stream(&buffer);
            uint32_t length = 0, tag = 0;
            int value = 0;
            char payload[64];
            bool ended = false;
            for (int i = 0; i < 4 && !ended; ++i) {
                if (form == 0)
                    ended = stream.ReadPtr(&length, &tag) == nullptr;
                else if (form == 1)
                    ended = stream.Read(payload, &length, &tag) != 0;
                else
                    ended = stream.Read(&value, &length, &tag) != 0;
            }
            EXPECT_TRUE(ended);
            EXPECT_EQ(stream.Remaining(), 0u);
            EXPECT_EQ(stream.ReadPtr(&length, &tag), nullptr);
        }
    }
}

// A stream of the three fields A (type 1, "ab"), BB (type 2, empty) and
// ABC (type 3, "xyz").
std::vector<char> threeFields(long room)
{
    std::vector<char> stream(static_cast<size_t>(room), '\xEE');
    CStreamData writer(room);
    writer.SetMarkerAtStart();
    const struct {
        uint8_t type;
        const char* name;
        const char* data;
    } fields[] = {{1, "\x01" "A", "ab"}, {2, "\x02" "BB", ""}, {3, "\x03" "ABC", "xyz"}};
    for (const auto& f : fields) {
        const unsigned n = static_cast<unsigned>(std::strlen(f.data));
        char* at = writer.WriteFieldToStream(f.type, reinterpret_cast<const unsigned char*>(f.name), n, stream.data());
        EXPECT_NE(at, nullptr);
        if (at)
            std::memcpy(at, f.data, n);
    }
    return stream;
}

constexpr long kThreeFieldsSize = 4 + (2 + 1 + 6) + (0 + 2 + 6) + (3 + 3 + 6);

TEST(FieldStream, FieldsRoundTripWithTheUsedLengthInTheHeader)
{
    std::vector<char> stream = threeFields(kThreeFieldsSize);
    EXPECT_EQ(bytesOf(stream.data(), 4), std::string("\x00\x00\x00\x21", 4));
    EXPECT_EQ(bytesOf(stream.data() + 4, 9), std::string("\x01\x01" "A\x00\x00\x00\x02" "ab", 9));
    EXPECT_EQ(CStreamData::CountFields(kThreeFieldsSize, stream.data()), 3);

    CStreamData reader(kThreeFieldsSize);
    reader.SetMarkerAtStart();
    uint8_t type;
    unsigned char name[256];
    unsigned length;
    const char* data = reader.ReadFieldFromStream(&type, name, &length, stream.data());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(bytesOf(reinterpret_cast<char*>(name), 2), "\x01" "A");
    EXPECT_EQ(bytesOf(data, length), "ab");
    ASSERT_NE(reader.ReadFieldFromStream(&type, name, &length, stream.data()), nullptr);
    EXPECT_EQ(length, 0u);
    data = reader.ReadFieldFromStream(&type, name, &length, stream.data());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(bytesOf(data, length), "xyz");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadFieldFromStream(&type, name, &length, stream.data()), nullptr);
}

TEST(FieldStream, PositioningByNameCountAndOffset)
{
    std::vector<char> stream = threeFields(kThreeFieldsSize);
    CStreamData s(kThreeFieldsSize);
    // A prefix of a name does not match it.
    EXPECT_TRUE(s.SetMarkerFieldName(reinterpret_cast<const unsigned char*>("\x02" "AB"), 1, stream.data()) ==
                false);
    EXPECT_EQ(s.GetMarker(), 4);
    ASSERT_TRUE(s.SetMarkerFieldName(reinterpret_cast<const unsigned char*>("\x03" "ABC"), 1, stream.data()));
    EXPECT_EQ(s.GetMarker(), 4 + 9 + 8);

    ASSERT_TRUE(s.SetMarkerFieldOffset(2, 1, stream.data()));
    EXPECT_EQ(s.GetMarker(), 21);
    EXPECT_TRUE(s.SetMarkerFieldOffset(0, 2, stream.data()));
    EXPECT_FALSE(s.SetMarkerFieldOffset(2, 2, stream.data()));
    EXPECT_EQ(s.GetMarker(), 21);

    EXPECT_TRUE(s.SetMarkerOffset(0, 1, stream.data()));
    EXPECT_EQ(s.GetMarker(), 4);
    EXPECT_FALSE(s.SetMarkerOffset(kThreeFieldsSize, 2, stream.data()));
    EXPECT_FALSE(s.SetMarkerOffset(-10, 2, stream.data()));
    EXPECT_EQ(s.GetMarker(), 4);
    EXPECT_TRUE(s.SetMarkerOffset(kThreeFieldsSize - 4, 1, stream.data()));
    EXPECT_TRUE(s.AtEnd());

    s.SetMarkerAtStart();
    char* raw = s.ReadDataFromStream(9, stream.data());
    EXPECT_EQ(raw, stream.data() + 4);
    EXPECT_EQ(s.ReadDataFromStream(kThreeFieldsSize, stream.data()), nullptr);
    EXPECT_EQ(s.GetMarker(), 13);
}

TEST(FieldStream, AFieldIsWrittenOnlyWhenItFits)
{
    const unsigned char* name = reinterpret_cast<const unsigned char*>("\x02" "ok");
    {
        std::vector<char> stream(4 + 8 + 3);
        CStreamData s(static_cast<long>(stream.size()));
        s.SetMarkerAtStart();
        EXPECT_EQ(s.GetFieldStreamSize(name, 3), 11);
        EXPECT_NE(s.WriteFieldToStream(7, name, 3, stream.data()), nullptr);
        EXPECT_EQ(bytesOf(stream.data(), 4), std::string("\x00\x00\x00\x0F", 4));
    }
    {
        std::vector<char> stream(4 + 8 + 2, '\0');
        CStreamData s(static_cast<long>(stream.size()));
        s.SetMarkerAtStart();
        EXPECT_EQ(s.WriteFieldToStream(7, name, 3, stream.data()), nullptr);
        EXPECT_EQ(bytesOf(stream.data(), 4), std::string(4, '\0'));
        EXPECT_EQ(s.GetMarker(), 4);
        char* raw = s.WriteDataToStream(10, stream.data());
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(bytesOf(stream.data(), 4), std::string("\x00\x00\x00\x0E", 4));
        EXPECT_EQ(s.WriteDataToStream(1, stream.data()), nullptr);
    }
}

// Fields whose fixed part, name or data run past the stream are never read
// and end every walk; the marker stays where it was.
TEST(FieldStream, DamagedFieldsAreRefused)
{
    const struct {
        const char* name;
        std::string bytes;
        long wholeFields;
    } cases[] = {
        {"header only", std::string("\x00\x00\x00\x04", 4), 0},
        {"type byte only", std::string("\x00\x00\x00\x05\x01", 5), 0},
        {"name runs past", std::string("\x00\x00\x00\x08\x01\x09" "ab", 8), 0},
        {"data length cut short", std::string("\x00\x00\x00\x09\x01\x01" "A\x00\x00", 9), 0},
        {"data runs past", std::string("\x00\x00\x00\x0E\x01\x01" "A\x00\x00\x00\x09" "abc", 14), 0},
        {"huge data length", std::string("\x00\x00\x00\x0B\x01\x01" "A\xFF\xFF\xFF\xFF", 11), 0},
        {"whole field then trailing bytes",
         std::string("\x00\x00\x00\x10\x01\x01" "A\x00\x00\x00\x02" "ab\x02\x05" "xy", 16), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        const long length = static_cast<long>(exact.size());
        EXPECT_EQ(CStreamData::CountFields(length, exact.data()), c.wholeFields);

        CStreamData s(length);
        s.SetMarkerAtStart();
        uint8_t type;
        unsigned char name[256];
        unsigned dataLength;
        for (long i = 0; i < c.wholeFields; ++i)
            ASSERT_NE(s.ReadFieldFromStream(&type, name, &dataLength, exact.data()), nullptr);
        const long before = s.GetMarker();
        EXPECT_EQ(s.ReadFieldFromStream(&type, name, &dataLength, exact.data()), nullptr);
        EXPECT_EQ(s.GetMarker(), before);
        EXPECT_FALSE(s.SetMarkerFieldOffset(c.wholeFields + 1, 1, exact.data()));
        EXPECT_EQ(s.GetMarker(), before);
        EXPECT_FALSE(s.SetMarkerFieldName(reinterpret_cast<const unsigned char*>("\x01" "Z"), 1, exact.data()));
        EXPECT_EQ(s.GetMarker(), before);
    }
}

TEST(MemoryComparator, ComparesAsUnsignedBytes)
{
    EXPECT_TRUE(UMemoryComparator::BlocksAreEqual("abc", "abc", 3));
    EXPECT_FALSE(UMemoryComparator::BlocksAreEqual("abc", "abd", 3));
    EXPECT_EQ(UMemoryComparator::BlockCompare("abc", "abcd", 3, 4), -1);
    EXPECT_EQ(UMemoryComparator::BlockCompare("abd", "abc", 3, 3), 1);
    EXPECT_EQ(UMemoryComparator::BlockCompare("\xFF", "\x01", 1), 254);
    EXPECT_EQ(UMemoryComparator::BlockCompare("abc", "abc", 3), 0);
}

TEST(DataFork, BlocksGoToAndComeFromWholeFiles)
{
    qeltest::TempDir dir;
    const std::string path = dir / "fork.bin";
    EXPECT_EQ(UDataFork::SaveToFile("0123456789", 10, path.c_str(), code("Qvx "),
                                    code("XCL "), 0),
              0);
    long length = 0;
    ASSERT_EQ(UDataFork::GetEOFFile(&length, path.c_str()), 0);
    EXPECT_EQ(length, 10);
    // A shorter save replaces the file whole, replace flag or not.
    EXPECT_EQ(UDataFork::SaveToFile("abc", 3, path.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(qeltest::TempDir::read(path), "abc");
    EXPECT_EQ(UDataFork::SaveToFile("wxyz", 4, path.c_str(), 0, 0, 1), 0);
    char back[8] = {};
    EXPECT_EQ(UDataFork::LoadFromFile(back, 4, path.c_str()), 0);
    EXPECT_EQ(bytesOf(back, 4), "wxyz");

    const std::string missing = dir / "missing.bin";
    EXPECT_EQ(UDataFork::LoadFromFile(back, 4, missing.c_str()), -1);
    EXPECT_EQ(UDataFork::GetEOFFile(&length, missing.c_str()), -1);
    EXPECT_EQ(UDataFork::SaveToFile("x", 1, (dir / "no/such/folder/f").c_str(), 0, 0, 0),
              -1);

    // A name outside ASCII is read as the UTF-8 it was written as.
    const std::string accented = dir / "Caf\xC3\xA9.bin";
    ASSERT_EQ(UDataFork::SaveToFile("accent", 6, accented.c_str(), 0, 0, 1), 0);
    ASSERT_EQ(UDataFork::GetEOFFile(&length, accented.c_str()), 0);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(UDataFork::LoadFromFile(back, 6, accented.c_str()), 0);
    EXPECT_EQ(bytesOf(back, 6), "accent");
}

TEST(DataFork, ALoadThatCannotReadEverythingAnswersItsErrorAndLeavesTheAreaAsItWas)
{
    qeltest::TempDir dir;
    const std::string shortFile = dir.write("short.bin", "abc");
    const std::string folder = dir / "folder";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    struct Case {
        const char* what;
        std::string path;
        long length;
        int16_t result;
    };
    const Case cases[] = {
        {"a file shorter than asked", shortFile, 4, UDataFork::kEndOfFile},
        {"an empty file", dir.write("empty.bin", ""), 1, UDataFork::kEndOfFile},
        {"a folder, which opens and gives no bytes", folder, 4, UDataFork::kEndOfFile},
        {"a missing file", dir / "missing.bin", 4, UDataFork::kCannotOpen},
        {"a negative length", shortFile, -1, UDataFork::kBadArgument},
    };
    for (const Case& c : cases) {
        char area[8] = {'1', '2', '3', '4', '5', '6', '7', '8'};
        EXPECT_EQ(UDataFork::LoadFromFile(area, c.length, (c.path).c_str()), c.result)
            << c.what;
        EXPECT_EQ(bytesOf(area, 8), "12345678") << c.what;
    }
    char area[4] = {'1', '2', '3', '4'};
    EXPECT_EQ(UDataFork::LoadFromFile(area, 3, shortFile.c_str()), 0)
        << "exactly the file's bytes";
    EXPECT_EQ(bytesOf(area, 4), "abc4");
    EXPECT_EQ(UDataFork::LoadFromFile(nullptr, 0, shortFile.c_str()), 0);
}

} // namespace
