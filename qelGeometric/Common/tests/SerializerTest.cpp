#include "NFile.h"
#include "NFileStream.h"
#include "TSerializer.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const std::string kSignature("\x92\xAB\x6F\x8C\x9A\x84\x99\x99\x94\x8B", 10);

std::string le16(int v)
{
    const auto u = static_cast<uint16_t>(v);
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

std::string le32(uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

std::string fileHeader(int h0, int h1, int h2, int h3)
{
    return le16(h0) + le16(h1) + le16(h2) + le16(h3) + kSignature;
}

std::string record(uint32_t id, const std::string& data, int level, uint32_t length = UINT32_MAX)
{
    return le32(id) + le32(length == UINT32_MAX ? static_cast<uint32_t>(data.size()) : length) + le16(level) + data;
}

// Records (1, level 0), (2, level 1), (3, level 0).
std::string nestedFile()
{
    return fileHeader(7, 1, 2, 3) + record(1, "one", 0) + record(2, "two!", 1) + record(3, "three", 0);
}

// A serializer over a stream of the bytes, in a file of its own.
class Reader {
public:
    explicit Reader(const std::string& bytes) : _path(_dir.write("f.rec", bytes))
    {
        _stream.Open(NFile(qeltest::Utf8(_path)), NFileStream::kReadBinary);
        _serializer = new TSerializer(&_stream);
    }
    ~Reader() { delete _serializer; }
    TSerializer& operator*() { return *_serializer; }
    TSerializer* operator->() { return _serializer; }
    NFileStream& stream() { return _stream; }
    const std::string& path() const { return _path; }

    int header()
    {
        short h0, h1, h2, h3;
        return _serializer->GetHeader(h0, h1, h2, h3);
    }

private:
    qeltest::TempDir _dir;
    std::string _path;
    NFileStream _stream;
    TSerializer* _serializer = nullptr;
};

class StopAfter : public TIndicadorEstat {
public:
    explicit StopAfter(int calls) : _left(calls) {}
    int Actualitzar() override { return _left-- > 0 ? 0 : 1; }

private:
    int _left;
};

TEST(Serializer, WritesTheExactHeaderAndLevelledRecords)
{
    qeltest::TempDir dir;
    const std::string path = dir / "out.rec";
    TSerializer* writer = TSerializer::Open(path.c_str(), 1);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->CreateHeader(7, 1, 2, 3), 0);
    EXPECT_EQ(writer->WriteRecord("one", 3, 1), 0);
    EXPECT_EQ(writer->Push(), 1);
    EXPECT_EQ(writer->WriteRecord("two!", 4, 2), 0);
    EXPECT_EQ(writer->Pop(), 0);
    EXPECT_EQ(writer->WriteRecord("three", 5, 3), 0);
    EXPECT_EQ(writer->Push(5), 5);
    EXPECT_EQ(writer->GetNivell(), 5);
    TSerializer::Close(writer);
    EXPECT_EQ(qeltest::TempDir::read(path), nestedFile());

    // A second header on the same, now non-empty, file is refused.
    writer = TSerializer::Open(path.c_str(), 1);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->CreateHeader(1, 1, 1, 1), TSerializer::kErrNotEmpty);
    TSerializer::Close(writer);
    EXPECT_EQ(qeltest::TempDir::read(path), nestedFile());
    TSerializer::Close(nullptr);
}

TEST(Serializer, HeaderCodes)
{
    std::string badSignature = fileHeader(1, 2, 3, 4);
    badSignature[17] = 0;
    const struct {
        const char* what;
        std::string bytes;
        int code;
    } cases[] = {
        {"valid", fileHeader(1, 2, 3, 4), 0},
        {"negative h1", fileHeader(1, -1, 3, 4), TSerializer::kErrBadHeader},
        {"negative h3", fileHeader(1, 2, 3, -7), TSerializer::kErrBadHeader},
        {"signature", badSignature, TSerializer::kErrBadHeader},
        {"short", fileHeader(1, 2, 3, 4).substr(0, 17), -1},
        {"empty", "", -1},
    };
    for (const auto& c : cases) {
        Reader reader(c.bytes);
        short h0 = 9, h1 = 9, h2 = 9, h3 = 9;
        EXPECT_EQ(reader->GetHeader(h0, h1, h2, h3), c.code) << c.what;
        if (c.code == 0)
            EXPECT_EQ((h0 * 1000 + h1 * 100 + h2 * 10 + h3), 1234) << c.what;
        else
            EXPECT_EQ(h0 + h1 + h2 + h3, 36) << c.what << ": outputs untouched";
        TRecordHeader out;
        EXPECT_FALSE(reader->NextRecord(out, -1, nullptr)) << c.what << ": no records";
    }
}

TEST(Serializer, TestFitxerMatchesTheType)
{
    qeltest::TempDir dir;
    const std::string good = dir.write("good.rec", fileHeader(12, 0, 0, 0));
    const std::string bad = dir.write("bad.rec", fileHeader(12, -1, 0, 0));
    EXPECT_TRUE(TSerializer::TestFitxer(good.c_str(), 12));
    EXPECT_TRUE(TSerializer::TestFitxer(good.c_str(), -1));
    EXPECT_FALSE(TSerializer::TestFitxer(good.c_str(), 11));
    EXPECT_FALSE(TSerializer::TestFitxer(bad.c_str(), -1));
    EXPECT_FALSE(TSerializer::TestFitxer((dir / "missing.rec").c_str(), -1));
}

TEST(Serializer, WalksLevelsAndSkipsDescendants)
{
    Reader reader(nestedFile());
    ASSERT_EQ(reader.header(), 0);
    TRecordHeader h;
    ASSERT_TRUE(reader->NextRecord(h, -1, nullptr));
    EXPECT_EQ(h.id, 1u);
    EXPECT_EQ(h.length, 3u);
    EXPECT_EQ(reader->SkipRecord(-1, nullptr), 1);
    ASSERT_TRUE(reader->NextRecord(h, 0, nullptr));
    EXPECT_EQ(h.id, 3u);
    EXPECT_FALSE(reader->NextRecord(h, -1, nullptr));

    // A record of another level ends the caller's level and stays next.
    Reader again(nestedFile());
    ASSERT_EQ(again.header(), 0);
    ASSERT_TRUE(again->NextRecord(h, 0, nullptr));
    ASSERT_TRUE(again->NextRecord(h, 1, nullptr));
    EXPECT_EQ(h.id, 2u);
    EXPECT_FALSE(again->NextRecord(h, 1, nullptr));
    uint32_t id = 0, length = 0;
    short level = -1;
    EXPECT_EQ(again->NextRecord(id, length, level, -1, nullptr), 1);
    EXPECT_EQ(id, 3u);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(level, 0);
}

TEST(Serializer, ReadRecordIsBoundedByTheRecordAndTheBuffer)
{
    Reader reader(nestedFile());
    ASSERT_EQ(reader.header(), 0);
    TRecordHeader h;
    ASSERT_TRUE(reader->NextRecord(h, -1, nullptr));
    char buffer[8] = {};
    EXPECT_EQ(reader->ReadRecord(buffer, 4, sizeof buffer, nullptr), 0) << "more than the record holds";
    EXPECT_EQ(reader->ReadRecord(buffer, TSerializer::kAllUnread, 2, nullptr), 0) << "more than the buffer";
    EXPECT_EQ(reader->ReadRecord(buffer, 1, sizeof buffer, nullptr), 1);
    EXPECT_EQ(buffer[0], 'o');
    EXPECT_EQ(reader->ReadRecord(buffer, TSerializer::kAllUnread, sizeof buffer, nullptr), 1);
    EXPECT_EQ(std::string(buffer, 2), "ne");
    EXPECT_EQ(reader->ReadRecord(buffer, 1, sizeof buffer, nullptr), 0) << "nothing left";
    ASSERT_TRUE(reader->NextRecord(h, -1, nullptr));
    EXPECT_EQ(h.id, 2u);
}

TEST(Serializer, ReadNextRecordIntoTheCallersBufferStopsAtItsCapacity)
{
    Reader reader(nestedFile());
    ASSERT_EQ(reader.header(), 0);
    char buffer[8] = {};
    uint32_t read = 0;
    EXPECT_EQ(reader->ReadNextRecord(1, buffer, 2, &read, -1, nullptr), 1);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(std::string(buffer, 2), "on");
    EXPECT_EQ(reader->ReadNextRecord(2, buffer, sizeof buffer, &read, -1, nullptr), 0);
    EXPECT_EQ(std::string(buffer, read), "two!");

    testing::internal::CaptureStdout();
    EXPECT_EQ(reader->ReadNextRecord(9, buffer, sizeof buffer, &read, -1, nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: l'ID del registre trobat (3) no es correspon amb el buscat (9)\n");
    EXPECT_EQ(reader->ReadNextRecord(3, buffer, sizeof buffer, &read, -1, nullptr), 0) << "the record was kept";
    EXPECT_EQ(std::string(buffer, read), "three");
    EXPECT_EQ(reader->ReadNextRecord(3, buffer, sizeof buffer, &read, -1, nullptr), -1);
}

TEST(Serializer, ReadNextRecordAllocatesOnlyWhatTheStreamHolds)
{
    const std::string bytes = fileHeader(1, 0, 0, 0) + record(5, "", 0) + record(6, "abc", 0) +
                              record(7, "xyz", 0);
    Reader reader(bytes);
    ASSERT_EQ(reader.header(), 0);
    void* buffer = nullptr;
    uint32_t length = 99;
    EXPECT_EQ(reader->ReadNextRecord(5, buffer, &length, -1, nullptr), 0);
    EXPECT_EQ(buffer, nullptr) << "an empty record leaves the buffer";
    EXPECT_EQ(length, 0u);

    testing::internal::CaptureStdout();
    EXPECT_EQ(reader->ReadNextRecord(7, buffer, &length, -1, nullptr), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "] Error: el registre trobat (lID=6) no \xE9s del tipus esperat (lID=7)\n");
    EXPECT_EQ(reader->ReadNextRecord(6, buffer, &length, -1, nullptr), 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(std::string(static_cast<char*>(buffer), 3), "abc");
    std::free(buffer);

    // The caller's buffer: its capacity comes in through the length.
    char mine[2];
    void* into = mine;
    length = sizeof mine;
    EXPECT_EQ(reader->ReadNextRecord(7, into, &length, -1, nullptr), TSerializer::kErrBufferTooShort);
    EXPECT_EQ(reader->ReadNextRecord(7, into, nullptr, -1, nullptr), -1) << "no more records";
}

TEST(Serializer, LengthsBeyondTheEndOfTheDataEndTheRead)
{
    // A record that claims nearly 4 GiB: nothing is allocated for it (the
    // sanitizer would stop on such an allocation) and the walk ends.
    const std::string bytes = fileHeader(1, 0, 0, 0) + record(4, "ab", 0, 0xFFFFFFF0u);
    {
        Reader reader(bytes);
        ASSERT_EQ(reader.header(), 0);
        void* buffer = nullptr;
        uint32_t length = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(reader->ReadNextRecord(4, buffer, &length, -1, nullptr), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: EOF inesperat llegint el registre\n");
        EXPECT_EQ(buffer, nullptr);
        TRecordHeader h;
        EXPECT_FALSE(reader->NextRecord(h, -1, nullptr));
    }
    {
        Reader reader(bytes);
        ASSERT_EQ(reader.header(), 0);
        TRecordHeader h;
        ASSERT_TRUE(reader->NextRecord(h, -1, nullptr));
        EXPECT_EQ(reader->SkipRecord(-1, nullptr), 1);
        EXPECT_FALSE(reader->NextRecord(h, -1, nullptr));
    }
    {
        Reader reader(bytes);
        void* out = reinterpret_cast<void*>(1);
        uint32_t length = 0;
        testing::internal::CaptureStdout();
        EXPECT_EQ(TSerializer::GetRegistre(&reader.stream(), 4, out, length, nullptr), -1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: no s'ha pogut llegir el registre!\n");
        EXPECT_EQ(out, nullptr);
    }
}

TEST(Serializer, GetRegistreFindsTopLevelRecordsOnly)
{
    qeltest::TempDir dir;
    const std::string path = dir.write("f.rec", nestedFile() + record(4, "", 0));
    const struct {
        uint32_t id;
        int code;
        const char* data;
    } cases[] = {
        {1, 0, "one"}, {3, 0, "three"}, {4, 0, nullptr}, {2, TSerializer::kErrNotFound, nullptr},
        {9, TSerializer::kErrNotFound, nullptr},
    };
    for (const auto& c : cases) {
        void* out = nullptr;
        uint32_t length = 77;
        EXPECT_EQ(TSerializer::GetRegistre(path.c_str(), c.id, out, length, nullptr),
                  c.code)
            << c.id;
        if (c.data) {
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(std::string(static_cast<char*>(out), length), c.data);
        } else {
            EXPECT_EQ(out, nullptr) << c.id;
        }
        std::free(out);
    }
    uint32_t length = 0;
    void* data = TSerializer::GetRegistre(path.c_str(), 3, length, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 5u);
    std::free(data);

    testing::internal::CaptureStdout();
    EXPECT_EQ(TSerializer::GetRegistre(path.c_str(), 2, length, nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error -16102 buscant el registre amb ID=2 al fitxer '" + path + "'\n");

    const std::string bad = dir.write("bad.rec", fileHeader(1, -2, 0, 0) + record(1, "x", 0));
    void* out = nullptr;
    EXPECT_EQ(TSerializer::GetRegistre(bad.c_str(), 1, out, length, nullptr), TSerializer::kErrBadHeader);
    EXPECT_EQ(
        TSerializer::GetRegistre((dir / "missing.rec").c_str(), 1, out, length, nullptr),
        -1);
}

TEST(Serializer, IndicatorStopsTheRead)
{
    Reader reader(nestedFile());
    ASSERT_EQ(reader.header(), 0);
    StopAfter indicator(1);
    TRecordHeader h;
    EXPECT_TRUE(reader->NextRecord(h, -1, &indicator));
    char buffer[8];
    EXPECT_EQ(reader->ReadRecord(buffer, 3, sizeof buffer, &indicator), 0);
    EXPECT_FALSE(reader->NextRecord(h, -1, &indicator));
    EXPECT_EQ(TSerializer::updateIE(&indicator), 1);
}

} // namespace
