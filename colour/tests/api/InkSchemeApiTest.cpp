// The ink-scheme functions of the framework as other deliverables call them:
// through the shared library and its C header.
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelColor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The ink-colour table as a caller declares it: 2372 bytes.
struct TInkColors {
    int16_t count;
    uint16_t space;
    uint8_t ids[32];
    char shortNames[32][4];
    char longNames[32][64];
    uint8_t colors[32][4];
    uint8_t positions[32];
};
static_assert(sizeof(TInkColors) == 2372);

const std::string kScheme = R"(<PrintScheme Name="Press A" Space="0"><InkSet>)"
                            R"(<Ink ID="4" ShortName="Cya" LongName="Cyan" RGB="0,160,255" ChromundPosition="1"/>)"
                            R"(<Ink ID="5" ShortName="Mag" LongName="Magenta" RGB="255,0,128"/>)"
                            R"(</InkSet></PrintScheme>)";

} // namespace

TEST(InkSchemeApi, FolderSchemesAreFoundByNameAsCopies)
{
    qeltest::TempDir dir;
    dir.write("press/a.XML", kScheme);
    dir.write("notes.txt", kScheme);
    ASSERT_EQ(qelColor_LoadInkSchemeFolder(qeltest::Utf8Marked(dir.path()).c_str(), 0), 0);
    void* scheme = qelColor_GetInkSchemeByName("PRESS a");
    ASSERT_NE(scheme, nullptr);
    void* again = qelColor_GetInkSchemeByName("Press A");
    EXPECT_NE(again, scheme) << "every search hands out a copy of its own";

    TInkColors table;
    std::memset(&table, 0, sizeof table);
    ASSERT_EQ(qelColor_GetInkSchemeInformation(scheme, 13, &table, sizeof table), 0);
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(table.space, 0);
    EXPECT_EQ(table.ids[1], 5);
    EXPECT_STREQ(table.shortNames[0], "Cya");
    EXPECT_STREQ(table.longNames[1], "Magenta");
    EXPECT_EQ(table.colors[1][2], 128);
    EXPECT_EQ(table.positions[0], 1);
    EXPECT_EQ(table.positions[1], 255);

    // Other sizes and types are refused without a byte written.
    std::vector<uint8_t> bytes(2400, 0x77);
    EXPECT_EQ(qelColor_GetInkSchemeInformation(scheme, 13, bytes.data(), 2371), -1);
    EXPECT_EQ(qelColor_GetInkSchemeInformation(scheme, 12, bytes.data(), 2372), -1);
    EXPECT_EQ(bytes[0], 0x77);
    EXPECT_EQ(qelColor_GetInkSchemeInformation(nullptr, 13, &table, sizeof table), -5);

    qelColor_DeleteInkScheme(&scheme);
    EXPECT_EQ(scheme, nullptr);
    qelColor_DeleteInkScheme(&scheme);
    qelColor_DeleteInkScheme(&again);
    void* still = qelColor_GetInkSchemeByName("press a");
    EXPECT_NE(still, nullptr) << "deleting copies leaves the list alone";
    qelColor_DeleteInkScheme(&still);

    qeltest::TempDir empty;
    EXPECT_EQ(qelColor_LoadInkSchemeFolder(qeltest::Utf8Marked(empty.path()).c_str(), 0), 0);
    EXPECT_EQ(qelColor_GetInkSchemeByName("Press A"), nullptr);
    EXPECT_EQ(qelColor_LoadInkSchemeFolder(qeltest::Utf8Marked(dir / "missing").c_str(), 0), -1);
    EXPECT_EQ(qelColor_LoadInkSchemeFolder(nullptr, 0), -109);
    EXPECT_EQ(qelColor_GetInkSchemeByName(nullptr), nullptr);
}

TEST(InkSchemeApi, SchemesFromText)
{
    void* scheme = qelColor_LoadInkSchemeFromStream(kScheme.data(), kScheme.size(), 0);
    ASSERT_NE(scheme, nullptr);
    TInkColors table{};
    ASSERT_EQ(qelColor_GetInkSchemeInformation(scheme, 13, &table, sizeof table), 0);
    EXPECT_EQ(table.count, 2);
    qelColor_DeleteInkScheme(&scheme);

    const std::string other = "<Something/>";
    void* notAScheme = qelColor_LoadInkSchemeFromStream(other.data(), other.size(), 0);
    EXPECT_NE(notAScheme, nullptr) << "XML that is no ink scheme still gives an object";
    qelColor_DeleteInkScheme(&notAScheme);
    const std::string text = "not xml at all";
    EXPECT_EQ(qelColor_LoadInkSchemeFromStream(text.data(), text.size(), 0), nullptr);
    EXPECT_EQ(qelColor_LoadInkSchemeFromStream(nullptr, 10, 0), nullptr);
    // Only the bytes given are read: a scheme cut short is no XML.
    EXPECT_EQ(qelColor_LoadInkSchemeFromStream(kScheme.data(), 20, 0), nullptr);
}
