#include "CDataContainer.h"
#include "UDataContainer.h"

#include "TempDir.h"
#include "TestControllers.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using legacytest::TRecordingController;

constexpr uint32_t code(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

const uint32_t kTag = code("fvOb");

std::string dataOf(CDataContainer& c, uint32_t tag, int16_t id, int32_t index)
{
    char buffer[64];
    int32_t size = sizeof buffer;
    if (c.GetItemIndexed(tag, id, index, buffer, &size) != 0)
        return "<none>";
    return std::string(buffer, static_cast<size_t>(size));
}

TEST(KeyedContainer, ElementSizesFollowTheLayout)
{
    CNewDataController heap;
    CDataContainer c(&heap);
    EXPECT_EQ(c.CalculateElementSize(reinterpret_cast<const unsigned char*>("\x08" "Gradient"), 8), 28u);
    EXPECT_EQ(c.CalculateElementSize(reinterpret_cast<const unsigned char*>("\x07" "Profile"), 5), 24u);
    EXPECT_EQ(c.CalculateElementSize(reinterpret_cast<const unsigned char*>("\x00"), 0), 12u);

    // Element integers are little-endian with their pad bytes; the stream's
    // length is big-endian.
    ASSERT_EQ(c.AddItem(code("Name"), 0x0102, "Ab", "xyz", 3, nullptr), 0);
    std::vector<char> stream(c.GetStreamSize());
    ASSERT_EQ(c.SaveToStream(stream.data()), 0);
    const std::string expected("\0\0\0\x12"
                               "emaN\x02\x01"
                               "\x02" "Ab\0"
                               "\x03\0\0\0"
                               "xyz\0",
                               22);
    EXPECT_EQ(std::string(stream.data(), stream.size()), expected);
}

TEST(KeyedContainer, IndicesCountPerTagAndId)
{
    CNewDataController heap;
    CDataContainer c(&heap, "info");
    int32_t index = -1;
    ASSERT_EQ(c.AddItem(kTag, 0, "first", "11111111", 8, &index), 0);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(c.AddItem(kTag, 0, "second", "22", 2, &index), 0);
    EXPECT_EQ(index, 2);
    ASSERT_EQ(c.AddItem(kTag, 1, "other id", "o", 1, &index), 0);
    EXPECT_EQ(index, 1);
    index = 1;
    ASSERT_EQ(c.AddItemAt(kTag, 0, "third", "3", 1, &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(dataOf(c, kTag, 0, 1), "3");
    EXPECT_EQ(dataOf(c, kTag, 0, 2), "11111111");
    index = 9;
    ASSERT_EQ(c.AddItemAt(kTag, 0, "fourth", "4", 1, &index), 0);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(c.CountItems(), 5);
    EXPECT_EQ(c.CountItems(kTag, 0), 4);
    EXPECT_EQ(c.GetItemIndexByName(kTag, 0, "second"), 3);
    EXPECT_EQ(c.GetItemIndexByName(kTag, 0, "Second"), 0);
    EXPECT_EQ(c.GetItemIndexByName(kTag, 1, "second"), 0);

    unsigned char name[256];
    int32_t size = 0, offset = -1;
    ASSERT_EQ(c.GetItemInfo(kTag, 0, 2, name, &size, &offset), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "first");
    EXPECT_EQ(size, 8);
    EXPECT_EQ(offset, c.FindElementOffset(kTag, 0, 2));
    unsigned char containerName[256];
    c.GetName(containerName);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(containerName + 1), containerName[0]), "info");
}

TEST(KeyedContainer, CopiesOutAtMostTheRoomGiven)
{
    CNewDataController heap;
    CDataContainer c(&heap);
    c.AddItem(kTag, 0, "", "12345678", 8, nullptr);
    char buffer[16] = {};
    int32_t size = 4;
    ASSERT_EQ(c.GetItemIndexed(kTag, 0, 1, buffer, &size), 0);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(std::string(buffer, 4), "1234");
    size = 16;
    ASSERT_EQ(c.GetItemNamed(kTag, 0, "", buffer, &size), 0);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(c.GetItemNamed(kTag, 0, "x", buffer, &size), -192);

    char* element = nullptr;
    int32_t dataSize = 0;
    EXPECT_EQ(c.GetItemPtrIndexed(kTag, 0, 1, &element, &dataSize), 0);
    EXPECT_EQ(element, nullptr); // not locked: the outputs stay alone
    char* base = c.Lock();
    ASSERT_EQ(c.GetItemPtrNamed(kTag, 0, "", &element, &dataSize), 0);
    EXPECT_EQ(element, base);
    EXPECT_EQ(dataSize, 8);
    EXPECT_EQ(std::string(c.GetElementData(element), 8), "12345678");
    c.Unlock();
}

TEST(KeyedContainer, ReplaceDeleteAndWalk)
{
    CNewDataController heap;
    CDataContainer c(&heap);
    c.AddItem(kTag, 0, "a", "1", 1, nullptr);
    c.AddItem(kTag, 0, "b", "2", 1, nullptr);
    c.AddItem(kTag, 0, "c", "3", 1, nullptr);
    ASSERT_EQ(c.ReplaceItem(kTag, 0, "bigger", "two and more", 12, 2), 0);
    EXPECT_EQ(dataOf(c, kTag, 0, 2), "two and more");
    EXPECT_EQ(dataOf(c, kTag, 0, 3), "3");
    ASSERT_EQ(c.ReplaceItem(kTag, 0, "b", "", 0, 2), 0);
    EXPECT_EQ(dataOf(c, kTag, 0, 2), "");
    EXPECT_EQ(c.ReplaceItem(kTag, 0, "b", "x", 1, 4), -192);
    EXPECT_EQ(c.AddItem(kTag, 0, "neg", "x", -1, nullptr), -50);

    std::vector<std::string> names;
    char* at = c.Lock();
    uint32_t tag;
    int16_t id;
    unsigned char name[256];
    int32_t size;
    char* data;
    while (int32_t step = c.GetNextItemPtr(at, &tag, &id, name, &size, &data)) {
        names.emplace_back(reinterpret_cast<char*>(name + 1), name[0]);
        at += step;
    }
    c.Unlock();
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

    ASSERT_EQ(c.DeleteItem(kTag, 0, 1), 0);
    EXPECT_EQ(dataOf(c, kTag, 0, 1), "");
    EXPECT_EQ(c.DeleteItem(kTag, 0, 3), -192);
    c.DeleteItem(kTag, 0, 1);
    c.DeleteItem(kTag, 0, 1);
    EXPECT_EQ(c.CountItems(), 0);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(dataOf(c, kTag, 0, 1), "<none>");
    EXPECT_EQ(c.GetItemInfo(kTag, 0, 1, name, &size, nullptr), -192);
}

TEST(KeyedContainer, GrowsInStepsOf10240Bytes)
{
    TRecordingController heap;
    CDataContainer c(&heap);
    EXPECT_TRUE(heap.sizes.empty());
    const std::vector<char> data(10240 - 20 - 12, 'd');
    c.AddItem(kTag, 0, "", data.data(), 8, nullptr);
    EXPECT_EQ(heap.sizes, std::vector<int>{10240});
    c.AddItem(kTag, 0, "", data.data(), static_cast<int32_t>(data.size()), nullptr);
    EXPECT_EQ(c.GetStreamSize(), 10240u + 4);
    EXPECT_EQ(heap.sizes.back(), 20480);
    // A growth that fails leaves the elements as they were.
    heap.refuse = 1;
    const std::vector<char> big(20000, 'b');
    EXPECT_EQ(c.AddItem(kTag, 0, "", big.data(), static_cast<int32_t>(big.size()), nullptr), -108);
    EXPECT_EQ(c.CountItems(), 2);
    EXPECT_EQ(dataOf(c, kTag, 0, 1), "dddddddd");
}

TEST(KeyedContainer, StreamsAndCopiesCompareEqual)
{
    CNewDataController heap;
    CDataContainer c(&heap, "src");
    c.AddItem(kTag, 3, "odd", "12345", 5, nullptr);
    c.AddItem(code("Tags"), -1, "", "ab", 2, nullptr);
    std::vector<char> stream(c.GetStreamSize());
    ASSERT_EQ(c.SaveToStream(stream.data()), 0);
    CDataContainer back(&heap);
    ASSERT_EQ(back.LoadFromStream(stream.data(), static_cast<long>(stream.size())), 0);
    EXPECT_TRUE(back == c);
    EXPECT_EQ(dataOf(back, code("Tags"), -1, 1), "ab");
    CDataContainer copy(c);
    EXPECT_TRUE(copy == c);
    CDataContainer assigned(&heap);
    assigned = c;
    CDataContainer& same = assigned;
    assigned = same; // assigning a container to itself leaves it
    EXPECT_TRUE(assigned == c);
    assigned.Empty();
    EXPECT_FALSE(assigned == c);
}

// Streams from files and resources: every truncated or oversized stream
// keeps only the whole elements within the bytes given and reads nothing
// past them (exact-size copies, checked by the sanitizer).
TEST(KeyedContainer, DamagedStreamsKeepTheirWholeElements)
{
    CNewDataController heap;
    CDataContainer source(&heap);
    source.AddItem(kTag, 0, "one", "1111", 4, nullptr); // 20 bytes
    source.AddItem(kTag, 0, "two", "22", 2, nullptr);   // 18 bytes
    std::vector<char> good(source.GetStreamSize());
    source.SaveToStream(good.data());
    const std::string whole(good.begin(), good.end());

    const struct {
        const char* name;
        std::string bytes;
        int16_t code;
        int32_t elements;
    } cases[] = {
        {"no length", std::string("\0\0", 2), -39, 0},
        {"zero length", std::string("\0\0\0\0", 4), 0, 0},
        {"length beyond the bytes", std::string("\0\0\x01\0", 4) + whole.substr(4), -39, 2},
        {"huge length", std::string("\xFF\xFF\xFF\xFF", 4) + whole.substr(4, 10), -39, 0},
        {"second element cut short", whole.substr(0, whole.size() - 3), -39, 1},
        {"length cuts the second element", std::string("\0\0\0\x1E", 4) + whole.substr(4), 0, 1},
        {"data size beyond everything",
         std::string("\0\0\0\x10" "bOvf\0\0\x01" "a\xFF\xFF\xFF\x7F" "abcd", 20), 0, 0},
        {"name runs past", std::string("\0\0\0\x08" "bOvf\0\0\xFF" "a", 12), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        CDataContainer loaded(&heap);
        loaded.AddItem(kTag, 9, "old", "x", 1, nullptr);
        EXPECT_EQ(loaded.LoadFromStream(exact.data(), static_cast<long>(exact.size())), c.code);
        EXPECT_EQ(loaded.CountItems(), c.elements);
        if (c.elements > 0) {
            EXPECT_EQ(dataOf(loaded, kTag, 0, 1), "1111");
        }
        // What was kept saves and loads again whole.
        std::vector<char> again(loaded.GetStreamSize());
        ASSERT_EQ(loaded.SaveToStream(again.data()), 0);
        CDataContainer reloaded(&heap);
        EXPECT_EQ(reloaded.LoadFromStream(again.data(), static_cast<long>(again.size())), 0);
        EXPECT_TRUE(reloaded == loaded);
    }
}

TEST(KeyedContainerFile, SavesAndLoadsWholeFiles)
{
    qeltest::TempDir dir;
    CNewDataController heap;
    CDataContainer c(&heap);
    c.AddItem(kTag, 0, "key", "value", 5, nullptr);
    const std::string path = dir / "system.info";
    ASSERT_EQ(UDataContainer::SaveToFile(c, path.c_str(), 0, 0), 0);
    CDataContainer back(&heap);
    ASSERT_EQ(UDataContainer::LoadFromFile(back, path.c_str()), 0);
    EXPECT_TRUE(back == c);

    // An empty file leaves the container as it was; a missing one is -1.
    const std::string empty = dir.write("empty.info", "");
    EXPECT_EQ(UDataContainer::LoadFromFile(back, empty.c_str()), 0);
    EXPECT_EQ(back.CountItems(), 1);
    EXPECT_EQ(UDataContainer::LoadFromFile(back, (dir / "missing").c_str()), -1);
    // A file whose length claims more than follows keeps what is there.
    const std::string cut = qeltest::TempDir::read(path);
    const std::string shortFile = dir.write("short.info", std::string("\0\0\x10\0", 4) + cut.substr(4));
    EXPECT_EQ(UDataContainer::LoadFromFile(back, shortFile.c_str()), -39);
    EXPECT_EQ(dataOf(back, kTag, 0, 1), "value");
    EXPECT_EQ(UDataContainer::SaveToFile(c, (dir / "no/folder/x").c_str(), 0, 0), -1);
}

} // namespace
