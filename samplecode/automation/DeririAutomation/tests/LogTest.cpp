#include "ColorationsLog.h"

#include "CLogMessages.h"
#include "CStLogMessages.h"
#include "TempDir.h"
#include "Utf8Marked.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {

class ColorationsLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        _path = (_dir.path() / "Colorations.log").string();
        const std::string marked = qeltest::Utf8Marked(_path);
        ASSERT_EQ(_log.Start(&marked, true), 0);
        CStLogMessages::SetLogMessages(&_log);
    }
    void TearDown() override
    {
        CStLogMessages::SetLogMessages(nullptr);
        _log.Stop(nullptr);
    }
    // The entries without their stamps; every stamp is checked on the way.
    std::vector<std::string> entries()
    {
        _log.Stop(nullptr);
        std::ifstream in(_path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        EXPECT_TRUE(text.empty() || text.substr(text.size() - 2) == "\r\n");
        std::vector<std::string> out;
        const std::regex stamp(
            R"(^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d{1,2} [A-Z][a-z]{2} \d{4} \d{2}:\d{2}:\d{2} GMT )");
        size_t at = 0;
        while (at < text.size()) {
            const size_t end = text.find("\r\n", at);
            std::string line = text.substr(at, end - at);
            std::smatch m;
            EXPECT_TRUE(std::regex_search(line, m, stamp)) << line;
            out.push_back(m.empty() ? line : m.suffix().str());
            at = end == std::string::npos ? text.size() : end + 2;
        }
        return out;
    }
    qeltest::TempDir _dir;
    std::string _path;
    CLogMessages _log;
};

TEST_F(ColorationsLog, EntriesHaveTheirTexts)
{
    AddLogSaveColoFile(NString("/tmp/a.XCM"), 0);
    AddLogSaveColoFile(NString("/tmp/a.XCM"), -43);
    AddLogLoadColoFile(NString("/tmp/b.XCM"), 0, 0);
    AddLogLoadColoFile(NString("/tmp/b.XCM"), -39, 5);
    AddLogMessage(NString("Custom local folder: /x"));
    NException failure("Execute", 12);
    AddLogException(failure);
    const std::vector<std::string> want = {"Save:/tmp/a.XCM OK",      "Save:/tmp/a.XCM Error:-43",
                                           "Load:/tmp/b.XCM Count:0", "Load:/tmp/b.XCM Error:-39",
                                           "Custom local folder: /x", failure.displayText()};
    EXPECT_EQ(entries(), want);
}

TEST_F(ColorationsLog, PathsAndMessagesAreWrittenInMacRoman)
{
    // "é" is 0x8E in Mac Roman; a character Mac Roman lacks leaves the text as it came.
    AddLogSaveColoFile(NString("\xEF\xBB\xBF/tmp/Caf\xC3\xA9.XCM"), 0);
    AddLogMessage(NString("\xEF\xBB\xBF\xE2\x98\x83"));
    const auto got = entries();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "Save:/tmp/Caf\x8E.XCM OK");
    EXPECT_EQ(got[1], "\xE2\x98\x83");
}

TEST(ColorationsLogAbsent, WithoutALogNothingHappens)
{
    CStLogMessages::SetLogMessages(nullptr);
    NException failure("Execute", 1);
    EXPECT_NO_THROW({
        AddLogMessage(NString("m"));
        AddLogException(failure);
        AddLogLoadColoFile(NString("p"), 0, 1);
        AddLogSaveColoFile(NString("p"), 0);
    });
    // A log that is not listening takes nothing either.
    CLogMessages silent;
    CStLogMessages::SetLogMessages(&silent);
    EXPECT_NO_THROW(AddLogMessage(NString("m")));
    CStLogMessages::SetLogMessages(nullptr);
}

} // namespace
