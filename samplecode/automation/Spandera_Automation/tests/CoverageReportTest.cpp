// The coverage reports: the text report's bytes, the XML report's elements
// and attributes in order, names that need escaping, the stamps, and the
// report files saved whole (a failed save keeps the old report).
#include "DiskFull.h"
#include "NDateTime.h"
#include "SpanderaReport.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace spanderareport;

// Checks the report builders on a small report made in memory, so nothing has to be measured and
// no host runs. The report tests start from the same two-channel example, alter a field or two,
// and compare the text or XML with exact strings or parse it back. The file tests then save such
// reports to a temporary folder and read the bytes again. The padding, number and date helpers are
// tested on their own.
TCoverageReport example()
{
    TCoverageReport r;
    r.pluginName = "Qz Coverage";
    r.documentTitle = "Design.psd";
    r.channelCount = 2;
    r.names = {"Cyan", "Magenta"};
    r.titles[0] = "Channel";
    r.titles[1] = "Gray";
    r.titles[2] = "Coverage";
    // The readings come from callbacks taking the channel index. One has two digits before the
    // point and the other one, so the rows need different padding.
    r.gray = [](int32_t i) { return i == 0 ? 12.5 : 3.07; };
    r.coverage = [](int32_t i) { return i == 0 ? 40.0 : 8.33; };
    // Date and time are fixed strings, which keeps the expected output independent of the clock.
    r.date = "07/03/2019";
    r.time = "16:05:09";
    return r;
}

std::string readAll(const fs::path& file)
{
    // Binary mode brings the report's carriage returns and its final zero byte through unchanged.
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CoverageReport, TextReportBytes)
{
    // The first column is "Magenta" plus 4, so 11 wide; the second is "12.50%" plus 4, so 10; the
    // last is the 8 letters of "Coverage". Together they give the 29 dashes.
    const std::string expected = "Qz Coverage\r"
                                 "07/03/2019 16:05:09\r"
                                 "\r"
                                 "Channel    Gray      Coverage\t\r" +
                                 std::string(29, '-') +
                                 "\r"
                                 "Cyan       12.50%    40.00%\t\r"
                                 "Magenta    3.07%     8.33%\t\r";
    EXPECT_EQ(Data2String(example()), expected);
}

TEST(CoverageReport, ALongNameWidensTheFirstColumnAndNoChannelsKeepTheHeader)
{
    TCoverageReport r = example();
    r.names = {"PANTONE 485 C", "K"};
    r.gray = [](int32_t) { return 100.0; };
    // A negative reading is printed as it stands, not clamped or left out.
    r.coverage = [](int32_t) { return -1.0; };
    const std::string text = Data2String(r);
    // W1 = 13 + 4, W2 = len("100.00%") + 4, w3 = len("Coverage").
    EXPECT_NE(text.find(std::string("Channel") + std::string(10, ' ') + "Gray" + std::string(7, ' ') +
                        "Coverage\t\r" + std::string(17 + 11 + 8, '-') + "\r"),
              std::string::npos)
        << text;
    // "K" and 16 spaces fill the 17 of the first column; "100.00%" and 4 spaces fill the 11 of the
    // second.
    EXPECT_NE(text.find("K" + std::string(16, ' ') + "100.00%    -1.00%\t\r"), std::string::npos) << text;

    // Only the names are cleared and channelCount stays 2, yet no row is written: the text rows
    // follow the names. The columns shrink to their titles, 7 + 4, 4 + 4 and 8.
    r.names.clear();
    EXPECT_EQ(Data2String(r), "Qz Coverage\r07/03/2019 16:05:09\r\rChannel    Gray    Coverage\t\r" +
                                  std::string(11 + 8 + 8, '-') + "\r");
}

TEST(CoverageReport, PaddingHelpers)
{
    // The helper returns only the fill, here 5 - 3 = 2 spaces, not the padded text.
    EXPECT_EQ(PaddSpaceString("abc", 5), "  ");
    // Text already wider than the column gets no fill and is not cut.
    EXPECT_EQ(PaddSpaceString("abcdef", 5), "");
    EXPECT_EQ(PaddSepString(3), "---");
    EXPECT_EQ(PaddSepString(0), "");
    // A negative count must give an empty string; converted to a string size it would become huge.
    EXPECT_EQ(PaddSepString(-2), "");
    EXPECT_EQ(NumberText(45.234), "45.23");
    EXPECT_EQ(NumberText(100), "100.00");
}

TEST(CoverageReport, StampsOfADateAndTime)
{
    // Day and month are both below 13, so only the exact order of the two tells 7 March from 3
    // July.
    const NDateTime when(2019, 3, 7, 16, 5, 9);
    EXPECT_EQ(CurrentDate(when), "07/03/2019");
    EXPECT_EQ(CurrentTime(when), "16:05:09");
    const NDateTime morning(2024, 12, 25, 0, 0, 0);
    EXPECT_EQ(CurrentDate(morning), "25/12/2024");
    EXPECT_EQ(CurrentTime(morning), "00:00:00");
}

TEST(CoverageReport, XmlElementsAndAttributesInOrder)
{
    std::string text;
    ASSERT_EQ(MakeXmlString(example(), text), 0);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // check. The rest of the declaration is left open.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u) << text;
    const std::string body =
        "<Document name=\"Design.psd\">\n"
        "\t<DateTime date=\"07/03/2019\" time=\"16:05:09\"/>\n"
        "\t<Coverage numChannels=\"2\">\n"
        "\t\t<Channel name=\"Cyan\" index=\"0\" gray=\"12.50%\" coverage=\"40.00%\"/>\n"
        "\t\t<Channel name=\"Magenta\" index=\"1\" gray=\"3.07%\" coverage=\"8.33%\"/>\n"
        "\t</Coverage>\n"
        "</Document>\n";
    EXPECT_NE(text.find(body), std::string::npos) << text;
}

TEST(CoverageReport, NamesThatNeedEscapingKeepTheXmlWellFormed)
{
    TCoverageReport r = example();
    r.documentTitle = "A&B <proof>.tif";
    r.names = {"Spot \"1\" <a&b>", "Magenta"};
    std::string text;
    ASSERT_EQ(MakeXmlString(r, text), 0);
    NXML back;
    ASSERT_TRUE(back.SetAsString(text)) << text;
    std::string name;
    ASSERT_TRUE(back.GetMainAttributeByName("name", name));
    EXPECT_EQ(name, "A&B <proof>.tif");
    NDataContainerAttributesList attributes;
    // Two Channel elements have this key, but the four attributes are those of one element, the
    // first: name, index, gray and coverage.
    ASSERT_TRUE(back.GetAttributesForKey("Document.Coverage.Channel", attributes));
    ASSERT_EQ(attributes.size(), 4u);
    EXPECT_EQ(attributes[0].value, "Spot \"1\" <a&b>");
}

TEST(CoverageReport, NoChannelsGiveAnEmptyCoverageElement)
{
    TCoverageReport r = example();
    r.names.clear();
    r.channelCount = 0;
    std::string text;
    ASSERT_EQ(MakeXmlString(r, text), 0);
    EXPECT_NE(text.find("<Coverage numChannels=\"0\"/>"), std::string::npos) << text;
}

TEST(CoverageReport, TextFileEndsWithOneZeroByteAndReplacesTheOldOne)
{
    qeltest::TempDir dir;
    const fs::path file = dir.path() / "Design.txt";
    // The temporary stream closes at the end of the statement, so the old report is on disk before
    // the save begins.
    std::ofstream(file) << "an older report that is longer than the new one, much longer indeed";
    const std::string text = Data2String(example());
    ASSERT_EQ(SaveTextFile(text, file.string()), 0);
    // The zero byte is added by count because a "\0" literal would be taken as an empty string.
    EXPECT_EQ(readAll(file), text + std::string(1, '\0'));
    EXPECT_EQ(readAll(file).substr(readAll(file).size() - 3), std::string("\t\r") + '\0');
}

TEST(CoverageReport, AFailedSaveKeepsTheOldReport)
{
    qeltest::TempDir dir;
    const fs::path txt = dir.path() / "Design.txt";
    const fs::path xml = dir.path() / "Design.xml";
    std::ofstream(txt) << "old text";
    std::ofstream(xml) << "<old/>";
    {
        // Writes fail only while this object lives. The block must end before the last save below,
        // which has to succeed.
        qeltest::ScopedDiskFull full(4);
        EXPECT_NE(SaveTextFile(Data2String(example()), txt.string()), 0);
        EXPECT_EQ(SaveXmlFile(example(), xml.string()), kWriteErr);
    }
    EXPECT_EQ(readAll(txt), "old text");
    EXPECT_EQ(readAll(xml), "<old/>");
    // A folder that does not exist cannot take the report.
    EXPECT_EQ(SaveXmlFile(example(), (dir.path() / "missing" / "Design.xml").string()), kWriteErr);
    EXPECT_NE(SaveTextFile("x", (dir.path() / "missing" / "Design.txt").string()), 0);
    // Saved over the old file, the XML report replaces it.
    ASSERT_EQ(SaveXmlFile(example(), xml.string()), 0);
    EXPECT_NE(readAll(xml).find("<Channel name=\"Magenta\""), std::string::npos);
}

} // namespace
