// The PSD library's byte order, PackBits and resource-block operations.

#include "QelPsdLib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes encode(const Bytes& row)
{
    Bytes out(row.size() + (2 * row.size() + 126) / 127 + 1);
    out.resize(_psdPackBitsEncode(row.data(), out.data(), unsigned(row.size())));
    return out;
}

// One block as stored: "8BIM", id, name, size, data and the pad byte.
Bytes block(int id, const std::string& name, const Bytes& data, bool pad = true)
{
    Bytes b = {'8', 'B', 'I', 'M', uint8_t(id >> 8), uint8_t(id)};
    b.push_back(uint8_t(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    if (b.size() % 2)
        b.push_back(0);
    const uint32_t n = uint32_t(data.size());
    b.insert(b.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    b.insert(b.end(), data.begin(), data.end());
    if (pad && b.size() % 2)
        b.push_back(0);
    return b;
}

Bytes typed(uint32_t type, const Bytes& record)
{
    Bytes d = {uint8_t(type >> 24), uint8_t(type >> 16), uint8_t(type >> 8), uint8_t(type)};
    d.insert(d.end(), record.begin(), record.end());
    return d;
}

// A heap copy the library may replace.
struct Blob {
    void* data = nullptr;
    size_t length = 0;
    explicit Blob(const Bytes& bytes)
    {
        if (!bytes.empty()) {
            data = std::malloc(bytes.size());
            std::memcpy(data, bytes.data(), bytes.size());
            length = bytes.size();
        }
    }
    Blob() = default;
    ~Blob() { std::free(data); }
    Bytes bytes() const
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        return p ? Bytes(p, p + length) : Bytes();
    }
    int idAt(size_t offset) const { return bytes()[offset + 4] << 8 | bytes()[offset + 5]; }
};

constexpr uint32_t k8BIM = QelFourCC("8BIM");
constexpr uint32_t kVRap = QelFourCC("VRap");
constexpr uint32_t kXCM = QelFourCC("XCM ");

TEST(PsdBytes, SwapsAndConvertsFixedPoint)
{
    EXPECT_EQ(_psdEndianOrderShort(0x0180), int16_t(0x8001));
    EXPECT_EQ(_psdEndianOrderLong(0x01020304u), 0x04030201u);
    EXPECT_EQ(_psdEndianOrderLongLong(0x0102030405060708ull), 0x0807060504030201ull);
    uint16_t shorts[2] = {0x0102, 0x0304};
    _psdEndianOrderShortPtr(shorts, 0);
    EXPECT_EQ(shorts[0], 0x0102);
    _psdEndianOrderShortPtr(shorts, 2);
    EXPECT_EQ(shorts[1], 0x0403);
    EXPECT_DOUBLE_EQ(_psdFix2X(0x00480000), 72.0);
    EXPECT_EQ(_psdX2Fix(1.5), 0x00018000);
    EXPECT_EQ(_psdX2Fix(-1.99999), -131071);
}

TEST(PackBits, EncodesRunsAndLiteralsAsTheEditorDoes)
{
    EXPECT_EQ(encode({0x41, 0x41, 0x41, 0x41, 0x41, 0x42}), (Bytes{0xFC, 0x41, 0x00, 0x42}));
    EXPECT_EQ(encode({0x41, 0x42, 0x43, 0x43}), (Bytes{0x03, 0x41, 0x42, 0x43, 0x43}));
    EXPECT_EQ(encode(Bytes(300, 'x')), (Bytes{0x81, 'x', 0x81, 'x', 0xD5, 'x'}));
    EXPECT_EQ(encode({7, 7}), (Bytes{0x01, 7, 7}));
    EXPECT_TRUE(encode({}).empty());
    // A pair inside a literal run stays literal; one at its start is a run.
    EXPECT_EQ(encode({1, 2, 2, 3, 4}), (Bytes{0x04, 1, 2, 2, 3, 4}));
    EXPECT_EQ(encode({5, 5, 1, 2}), (Bytes{0xFF, 5, 0x01, 1, 2}));
    // A run of 129 leaves one byte that starts the next literal run.
    Bytes row(129, 9);
    row.push_back(1);
    EXPECT_EQ(encode(row), (Bytes{0x81, 9, 0x01, 9, 1}));
}

TEST(PackBits, DecodesWhatItEncodesWithinBothCounts)
{
    Bytes row;
    for (int i = 0; i < 1000; ++i)
        row.push_back(uint8_t(i % 7 < 3 ? 0 : i * 31));
    const Bytes packed = encode(row);
    EXPECT_LE(packed.size(), row.size() + (2 * row.size() + 126) / 127);
    Bytes back(row.size());
    EXPECT_EQ(_psdPackBitsDecode(packed.data(), back.data(), unsigned(packed.size()), unsigned(back.size())),
              row.size());
    EXPECT_EQ(back, row);

    const Bytes skip = {0x80, 0x01, 'a', 'b'};
    Bytes out(4);
    EXPECT_EQ(_psdPackBitsDecode(skip.data(), out.data(), 4, 4), 2u);
    // Runs and literals are cut at the destination count and at the source.
    const Bytes run = {0xFD, 'z'};
    EXPECT_EQ(_psdPackBitsDecode(run.data(), out.data(), 2, 2), 2u);
    const Bytes literal = {0x05, 'a', 'b'};
    EXPECT_EQ(_psdPackBitsDecode(literal.data(), out.data(), 3, 4), 2u);
    const Bytes lone = {0xFE};
    EXPECT_EQ(_psdPackBitsDecode(lone.data(), out.data(), 1, 4), 0u);
}

TEST(PsdResources, AddsATypedBlockToAnEmptyBlob)
{
    Blob blob;
    const Bytes record(520, 7);
    EXPECT_EQ(_psdAddToRsrcPtr(&blob.data, &blob.length, kVRap, 123, record.data(), record.size()), 0);
    EXPECT_EQ(blob.bytes(), block(4000, "", typed(kVRap, record)));
    EXPECT_EQ(blob.length, 536u);
    void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(_psdGetFromRsrcPtr(blob.data, blob.length, kVRap, 1, &data, &size), 0);
    EXPECT_EQ(size, 520u);
    EXPECT_EQ(static_cast<uint8_t*>(data), static_cast<uint8_t*>(blob.data) + 16);

    // A standard block keeps its id; odd data gets its pad byte.
    EXPECT_EQ(_psdAddToRsrcPtr(&blob.data, &blob.length, k8BIM, 1006, "abc", 3), 0);
    EXPECT_EQ(blob.length, 536u + 16u);
    ASSERT_EQ(_psdGetFromRsrcPtr(blob.data, blob.length, k8BIM, 1006, &data, &size), 0);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "abc");
    EXPECT_EQ(_psdCountInRsrcPtr(blob.data, blob.length, k8BIM), 1);
    EXPECT_EQ(_psdCountInRsrcPtr(blob.data, blob.length, 0), 2);
    EXPECT_EQ(_psdCountInRsrcPtr(blob.data, blob.length, kVRap), 1);
    EXPECT_EQ(_psdGetRsrcSize(blob.data, blob.length), blob.length);
}

TEST(PsdResources, RenumbersTypedBlocksAfterEveryChange)
{
    Blob blob;
    _psdAddToRsrcPtr(&blob.data, &blob.length, k8BIM, 1005, "0123456789abcdef", 16);
    _psdAddToRsrcPtr(&blob.data, &blob.length, kXCM, 0, "one", 3);
    _psdAddToRsrcPtr(&blob.data, &blob.length, kXCM, 0, "two", 3);
    EXPECT_EQ(blob.idAt(28), 4000);
    EXPECT_EQ(blob.idAt(28 + 20), 4001);
    void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(_psdGetFromRsrcPtr(blob.data, blob.length, kXCM, 2, &data, &size), 0);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "two");

    EXPECT_EQ(_psdDeleteFromRsrcPtr(&blob.data, &blob.length, kXCM, 1), 0);
    EXPECT_EQ(blob.idAt(28), 4000);
    ASSERT_EQ(_psdGetFromRsrcPtr(blob.data, blob.length, kXCM, 1, &data, &size), 0);
    EXPECT_EQ(std::string(static_cast<char*>(data), size), "two");
    EXPECT_EQ(_psdDeleteFromRsrcPtr(&blob.data, &blob.length, kXCM, 5), 1);

    // Deleting the standard blocks keeps the typed ones in order.
    _psdAddToRsrcPtr(&blob.data, &blob.length, k8BIM, 1006, "n", 1);
    EXPECT_EQ(_psdDeleteStdFromRsrcPtr(&blob.data, &blob.length), 0);
    EXPECT_EQ(blob.bytes(), block(4000, "", typed(kXCM, {'t', 'w', 'o'})));
    EXPECT_EQ(_psdDeleteFromRsrcPtr(&blob.data, &blob.length, kXCM, 1), 0);
    EXPECT_EQ(blob.data, nullptr);
    EXPECT_EQ(blob.length, 0u);
}

TEST(PsdResources, ReadsNamesOfEveryLength)
{
    const Bytes blocks[] = {block(1000, "abc", {1, 2}), block(1000, "", {1, 2}),
                            block(1000, std::string(255, 'n'), {1, 2})};
    const size_t nameFields[] = {4, 2, 256};
    for (size_t i = 0; i < 3; ++i) {
        void* data = nullptr;
        size_t size = 0;
        ASSERT_EQ(_psdGetFromRsrcPtr(blocks[i].data(), blocks[i].size(), k8BIM, 1000, &data, &size), 0) << i;
        EXPECT_EQ(static_cast<const uint8_t*>(data), blocks[i].data() + 10 + nameFields[i]) << i;
        EXPECT_EQ(size, 2u);
    }
}

TEST(PsdResources, UnpaddedBlobsAreFoundAndConverted)
{
    Bytes bytes = block(1006, "", {'a', 'b', 'c'}, false);
    const Bytes second = block(1007, "", {1, 2, 3, 4});
    bytes.insert(bytes.end(), second.begin(), second.end());
    void* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(_psdGetFromRsrcPtr(bytes.data(), bytes.size(), k8BIM, 1007, &data, &size), 0);
    EXPECT_EQ(_psdCountInRsrcPtr(bytes.data(), bytes.size(), 0), 2);

    Blob blob(bytes);
    EXPECT_EQ(_psdConvertRsrcV30ToV40(&blob.data, &blob.length), 0);
    Bytes expected = block(1006, "", {'a', 'b', 'c'});
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(blob.bytes(), expected);

    Blob malformed(Bytes{'8', 'B', 'I', 'M', 0, 1, 0, 0, 0, 0, 0, 0, 'x', 'y', 'z', 'w'});
    EXPECT_EQ(_psdConvertRsrcV30ToV40(&malformed.data, &malformed.length), 1);
    Blob empty;
    EXPECT_EQ(_psdConvertRsrcV30ToV40(&empty.data, &empty.length), 1);
}

TEST(PsdResources, SizeStopsWhereTheBlocksEnd)
{
    Bytes bytes = block(1000, "", Bytes(18, 1));
    ASSERT_EQ(bytes.size(), 30u);
    bytes.resize(40, 0);
    EXPECT_EQ(_psdGetRsrcSize(bytes.data(), bytes.size()), 30u);
    EXPECT_EQ(_psdGetRsrcSize(nullptr, 0), 0u);
    EXPECT_EQ(_psdUpdatedRsrcIDs(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(_psdUpdatedRsrcIDs(nullptr, 0), 0);
}

// A blob whose last block runs past its end is left exactly as it was: the
// plug-in blocks before the bad one keep their numbers.
TEST(PsdResources, RenumberingLeavesAMalformedBlobUnchanged)
{
    Bytes bytes = block(4007, "", {'X', 'C', 'M', ' '});
    const Bytes bad = block(4009, "", Bytes(8, 1));
    bytes.insert(bytes.end(), bad.begin(), bad.end() - 4);
    const Bytes before = bytes;
    EXPECT_EQ(_psdUpdatedRsrcIDs(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(bytes, before);
}

// A pad byte that happens to be '8' does not hide the block after it.
TEST(PsdResources, APadByteOfEightDoesNotHideTheNextBlock)
{
    Bytes bytes = block(1036, "", {'a', 'b', 'c'});
    bytes.back() = '8';
    const Bytes second = block(1037, "", {'x', 'y'});
    bytes.insert(bytes.end(), second.begin(), second.end());
    EXPECT_EQ(_psdCountInRsrcPtr(bytes.data(), bytes.size(), 0), 2);
    void* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(_psdGetFromRsrcPtr(bytes.data(), bytes.size(), k8BIM, 1037, &data, &size), 0);
    EXPECT_EQ(size, 2u);
}

// A block whose name or data would run past the blob is never matched and
// never read: the blob is malformed from there on.
TEST(PsdResources, BlocksRunningPastTheBlobAreMalformed)
{
    const Bytes good = block(1000, "", {1, 2});
    Bytes longData = block(1001, "", Bytes(8, 5));
    longData[11] = 200; // declares 200 data bytes
    Bytes longName = block(1002, "ab", {1, 2});
    longName[6] = 250; // a name longer than the blob

    for (const Bytes& bad : {longData, longName}) {
        Bytes bytes = good;
        bytes.insert(bytes.end(), bad.begin(), bad.end());
        // The exact length: nothing after the blob to read by mistake.
        std::vector<uint8_t>* heap = new std::vector<uint8_t>(bytes);
        void* data = nullptr;
        size_t size = 0;
        const int badId = bad[4] << 8 | bad[5];
        EXPECT_EQ(_psdGetFromRsrcPtr(heap->data(), heap->size(), k8BIM, int16_t(badId), &data, &size), 1);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(_psdGetFromRsrcPtr(heap->data(), heap->size(), k8BIM, 1000, &data, &size), 0);
        EXPECT_EQ(_psdCountInRsrcPtr(heap->data(), heap->size(), 0), 1);
        EXPECT_EQ(_psdGetRsrcSize(heap->data(), heap->size()), good.size());
        delete heap;

        Blob blob(bytes);
        EXPECT_EQ(_psdDeleteFromRsrcPtr(&blob.data, &blob.length, k8BIM, int16_t(badId)), 1);
        EXPECT_EQ(blob.length, bytes.size());
        // An addition still appends and reports the malformed walk.
        EXPECT_EQ(_psdAddToRsrcPtr(&blob.data, &blob.length, kXCM, 0, "x", 1), 1);
        EXPECT_EQ(blob.length, bytes.size() + 18);
    }
    // A truncated header: shorter than any block.
    const Bytes stub = {'8', 'B', 'I', 'M', 3, 0xED, 0};
    void* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(_psdGetFromRsrcPtr(stub.data(), stub.size(), k8BIM, 1005, &data, &size), 1);
    EXPECT_EQ(_psdCountInRsrcPtr(stub.data(), stub.size(), 0), 0);
}

TEST(PsdResources, NullAndEmptyBlobs)
{
    void* data = reinterpret_cast<void*>(1);
    size_t size = 5;
    EXPECT_EQ(_psdGetFromRsrcPtr(nullptr, 0, k8BIM, 1005, &data, &size), 1);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(_psdCountInRsrcPtr(nullptr, 0, 0), 0);
    Blob blob;
    EXPECT_EQ(_psdDeleteFromRsrcPtr(&blob.data, &blob.length, k8BIM, 1005), 1);
    EXPECT_EQ(_psdDeleteStdFromRsrcPtr(&blob.data, &blob.length), 1);
}

} // namespace
