// The document properties: the base's "not available" answers and the
// answers of an automation plug-in's snapshot of the document.
#include "CPSAutomationProperties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t code(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

TChannelInfo channel(const char* name)
{
    TChannelInfo c{};
    std::strncpy(c.name, name, sizeof c.name - 1);
    return c;
}

TDocumentInfo document(uint32_t mode)
{
    TDocumentInfo d{};
    d.documentID = 7;
    d.width = 3000;
    d.height = 2000;
    d.resolution = 300;
    d.mode = mode;
    d.depth = 16;
    d.channelCount = 5;
    d.pathCount = 2;
    return d;
}

class Snapshot : public ::testing::Test {
protected:
    std::vector<TLayerInfo> layers{TLayerInfo{}};
    std::vector<TChannelInfo> channels{channel("\xEF\xBB\xBF" "Cyan"), channel("\xEF\xBB\xBF" "Spot"),
                                       channel("\xEF\xBB\xBF" "Red"), channel("\xEF\xBB\xBF" "Spot")};
    qelTypes::TChannelMap map{};
    qelTypes::TVRapportInfo rapport{};

    CPSAutomationProperties make(uint32_t mode, const char* tile = "Tile 1")
    {
        return CPSAutomationProperties(tile, document(mode), &layers, &channels, map, rapport);
    }
};

TEST_F(Snapshot, ImageModesByTheHostsTable)
{
    const struct {
        const char* mode;
        long number;
    } table[] = {{"Btmp", 0}, {"Grys", 1}, {"Gryc", 1}, {"Indl", 2},  {"RGBC", 3},  {"ECMY", 4},  {"HSLC", 5},
                 {"HSBl", 6}, {"Mlth", 7}, {"LbCl", 9}, {"GryX", 10}, {"RGBF", 11}, {"LbCF", 12}, {"CMSF", 13}};
    for (const auto& row : table) {
        char m[5];
        std::memcpy(m, row.mode, 5);
        long number = -99;
        EXPECT_EQ(make(code(m)).GetImageMode(number), 0) << row.mode;
        EXPECT_EQ(number, row.number) << row.mode;
    }
    // A mode outside the table answers 0 and leaves the value as it was.
    for (uint32_t other : {code("Dtn "), code("HSBC"), uint32_t(0)}) {
        long number = 42;
        EXPECT_EQ(make(other).GetImageMode(number), 0);
        EXPECT_EQ(number, 42);
    }
}

TEST_F(Snapshot, ChannelNamesFitOnlyWithTheirNul)
{
    CPSAutomationProperties p = make(code("Mlth"));
    const std::string cyan = "\xEF\xBB\xBF" "Cyan";
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // A capacity equal to the name's length leaves no room for the NUL.
    EXPECT_EQ(p.GetChanelName(0, buffer, int(cyan.size())), -1);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(p.GetChanelName(0, buffer, int(cyan.size() + 1)), 0);
    EXPECT_EQ(std::string(buffer), cyan);
    EXPECT_EQ(p.GetChanelName(2, buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), "\xEF\xBB\xBF" "Red");
    for (long past : {4L, 100L, -1L})
        EXPECT_EQ(p.GetChanelName(past, buffer, sizeof buffer), -1) << past;
    EXPECT_EQ(p.GetChanelName(0, nullptr, 64), -1);
    EXPECT_EQ(p.GetChanelName(0, buffer, -5), -1);

    // The first of two channels of the same name; names compare byte for byte.
    long at = -7;
    EXPECT_EQ(p.GetNChanelFromName("\xEF\xBB\xBF" "Spot", at), 1);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(p.GetNChanelFromName("\xEF\xBB\xBF" "Red", at), 2);
    at = -7;
    EXPECT_EQ(p.GetNChanelFromName("Red", at), -1);
    EXPECT_EQ(p.GetNChanelFromName("\xEF\xBB\xBF" "red", at), -1);
    EXPECT_EQ(p.GetNChanelFromName(nullptr, at), -1);
    EXPECT_EQ(at, -7);

    // A record whose name fills its field without a NUL is never read past.
    std::memset(channels[0].name, 'A', sizeof channels[0].name);
    char big[300];
    EXPECT_EQ(p.GetChanelName(0, big, sizeof big), -1);
    EXPECT_EQ(p.GetNChanelFromName("\xEF\xBB\xBF" "Spot", at), 1);
}

TEST_F(Snapshot, DocumentAnswersAndTheRepeatRecord)
{
    rapport.repeatsHorizontal = 3;
    rapport.rapportRect = {0, 0, 200, 300};
    CPSAutomationProperties p = make(code("RGBC"));
    rapport.repeatsHorizontal = 9; // copied: later changes are not seen
    EXPECT_EQ(p.CheckSupported(), 1);
    long n = 0;
    double v = 0;
    EXPECT_EQ(p.GetNChanels(n), 0);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(p.GetNPaths(n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(p.GetDocDepth(n), 0);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(p.GetDocWidth(v), 0);
    EXPECT_EQ(v, 3000);
    EXPECT_EQ(p.GetDocHeight(v), 0);
    EXPECT_EQ(v, 2000);
    EXPECT_EQ(p.GetDocResolution(v), 0);
    EXPECT_EQ(v, 300);
    void* record = nullptr;
    ASSERT_EQ(p.GetRapport(&record), 0);
    ASSERT_NE(record, nullptr);
    const auto* r = static_cast<const qelTypes::TVRapportInfo*>(record);
    EXPECT_EQ(r->repeatsHorizontal, 3);
    EXPECT_EQ(r->rapportRect.right, 300);
    EXPECT_EQ(p.GetRapport(nullptr), -1);
    EXPECT_EQ(p.Layers(), &layers);
}

TEST_F(Snapshot, EveryPathQuestionAndTheDefaultUnitsAreNotAvailable)
{
    CPSAutomationProperties p = make(code("RGBC"));
    CPSProperties& asked = p;
    long n = 42;
    char text[32] = "kept";
    void* contents = nullptr;
    EXPECT_EQ(asked.GetPathName(0, text, sizeof text), -1);
    EXPECT_EQ(asked.GetPathContens(0, &contents), -1);
    EXPECT_EQ(asked.GetWorkPathIdx(n), -1);
    EXPECT_EQ(asked.GetClipPathIdx(n), -1);
    EXPECT_EQ(asked.GetTargetPathIdx(n), -1);
    EXPECT_EQ(asked.GetDefaultUnits(n), -1);
    EXPECT_EQ(n, 42);
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(contents, nullptr);
}

TEST_F(Snapshot, PropertiesAreNotStored)
{
    CPSAutomationProperties p = make(code("RGBC"));
    char text[16] = "before";
    EXPECT_EQ(p.SetProperty("Name", 1, "value"), 0);
    EXPECT_EQ(p.GetProperty("Name", 1, text, 0), 0);
    EXPECT_STREQ(text, "before");
    EXPECT_EQ(p.GetProperty("Name", 1, text, 1), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(p.GetProperty("Name", 1, nullptr, 1), 0);
}

TEST_F(Snapshot, TheTileNameFitsItsField)
{
    char buffer[80];
    EXPECT_EQ(make(code("RGBC"), "Tile 1").GetTileName(buffer, 7), 0);
    EXPECT_STREQ(buffer, "Tile 1");
    EXPECT_EQ(make(code("RGBC"), "Tile 1").GetTileName(buffer, 6), -1);
    EXPECT_EQ(make(code("RGBC"), nullptr).GetTileName(buffer, 1), 0);
    EXPECT_STREQ(buffer, "");
    // Longer names keep 63 bytes, never half a character.
    const std::string ascii(100, 'a');
    ASSERT_EQ(make(code("RGBC"), ascii.c_str()).GetTileName(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), ascii.substr(0, 63));
    const std::string accents = std::string(62, 'a') + "\xC3\xA9\xC3\xA9";
    ASSERT_EQ(make(code("RGBC"), accents.c_str()).GetTileName(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), std::string(62, 'a'));
}

} // namespace
