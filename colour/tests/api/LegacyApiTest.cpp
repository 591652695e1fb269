// The older binary colorations through the exported functions: XCL files and
// their images in memory, binary resources and information resources.
#include "../LegacyBytes.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelColor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace legacytest;

namespace {

std::string attribute(void* object, const char* key)
{
    uint64_t size = 0;
    if (qelColor_GetAttribute(object, key, nullptr, &size) != 0)
        return "<none>";
    std::string text(size, '\0');
    qelColor_GetAttribute(object, key, text.data(), &size);
    return std::string(text.c_str());
}

int32_t colorationCount(void* colorations)
{
    int32_t count = -1;
    qelColor_GetColorationsInformation(colorations, 0, &count, sizeof count);
    return count;
}

TBytes sampleFile()
{
    TColoration spring;
    spring.items = {ItemRecord(TItem())};
    TColorationExt ext;
    TItemExt item;
    item.comments = "extension";
    ext.items = {ItemExtRecord(item)};
    TBytes bytes;
    bytes.raw(Chunk("XCL ", TBytes())).raw(Chunk("Colo", CollectionRecord(kV1, "Summer", 1)));
    bytes.raw(Chunk("Clrt", ColorationRecord(spring))).raw(Chunk("Xlrt", ColorationExtRecord(ext)));
    return bytes;
}

} // namespace

TEST(LegacyApi, XclFilesAndTheirImagesLoadIntoCollections)
{
    qeltest::TempDir folder;
    const TBytes bytes = sampleFile();
    const std::string path = folder.write("old.XCL", bytes.str());
    void* fromFile =
        qelColor_LoadColorationsFromFile(qeltest::Utf8Marked(path).c_str(), -1, nullptr, nullptr, 0);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(colorationCount(fromFile), 1);
    EXPECT_EQ(attribute(fromFile, "Name"), "Summer");
    void* coloration = qelColor_GetColorationAddr(fromFile, 0);
    EXPECT_EQ(attribute(coloration, "Name"), "Spring ext");
    EXPECT_EQ(attribute(qelColor_GetColorationItemAddr(coloration, 0), "Comments"), "extension");
    qelColor_DeleteColorations(&fromFile);

    void* fromMemory = qelColor_LoadColorationsFromStream(bytes.data(), bytes.size(), -1, nullptr, nullptr, 0);
    ASSERT_NE(fromMemory, nullptr);
    EXPECT_EQ(colorationCount(fromMemory), 1);
    qelColor_DeleteColorations(&fromMemory);

    // A damaged image gives no collection.
    const TBytes cut = bytes.cut(bytes.size() - 100);
    EXPECT_EQ(qelColor_LoadColorationsFromStream(cut.data(), cut.size(), -1, nullptr, nullptr, 0), nullptr);
}

TEST(LegacyApi, BinaryResourcesLoadCollectionsColorationsAndInformation)
{
    const TBytes collectionRecord = CollectionRecord(kV1, "Winter", 0);
    const TBytes extension = CollectionExtRecord();
    void* colorations = qelColor_LoadColorationsFromRsrc(collectionRecord.data(), collectionRecord.size(),
                                                         extension.data(), extension.size(), 0);
    ASSERT_NE(colorations, nullptr);
    EXPECT_EQ(attribute(colorations, "Name"), "Winter");
    EXPECT_EQ(attribute(colorations, "UseCompositeChannels"), "N");
    qelColor_DeleteColorations(&colorations);
    EXPECT_EQ(qelColor_LoadColorationsFromRsrc(collectionRecord.data(), 100, nullptr, 0, 0), nullptr);

    TColoration record;
    record.items = {ItemRecord(TItem())};
    const TBytes data = ColorationRecord(record);
    TColorationExt ext;
    ext.items = {ItemExtRecord(TItemExt())};
    const TBytes extensionData = ColorationExtRecord(ext);
    void* coloration = qelColor_LoadColorationFromRsrc(data.data(), data.size(), extensionData.data(),
                                                       extensionData.size(), nullptr, nullptr, 0);
    ASSERT_NE(coloration, nullptr);
    EXPECT_EQ(attribute(coloration, "Name"), "Spring ext");
    EXPECT_EQ(attribute(qelColor_GetColorationItemAddr(coloration, 0), "ChannelName"), "Magenta");
    qelColor_DeleteColoration(&coloration);
    EXPECT_EQ(qelColor_LoadColorationFromRsrc(data.data(), data.size() - 1, nullptr, 0, nullptr, nullptr, 0),
              nullptr);

    const TBytes information = ContainerStream({Element(1, 1, "Job", Pascal("42"))});
    void* dictionary = qelColor_LoadIDataFromRsrc(information.data(), information.size());
    ASSERT_NE(dictionary, nullptr);
    uint64_t size = 8;
    char value[8] = {};
    EXPECT_EQ(qelColor_GetIDataElement(dictionary, "job", value, &size), 0);
    EXPECT_STREQ(value, "42");
    qelColor_DeleteIData(&dictionary);
}
