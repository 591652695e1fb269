// The assertion log's record, its place and its size limit; the SP results
// of 16-bit errors.
#include "AutomationWXPlugin.h"
#include "FrameState.h"
#include "TempDir.h"
#include "WXAssertLog.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(AssertLog, RecordLayout)
{
    // The expected stamp is the UTC reading of 1551794829; tzset makes the C library take up the
    // zone just put into the environment.
    qeltest::ScopedEnv zone("TZ", "UTC");
    tzset();
    EXPECT_EQ(
        qelassertlog::Record(1551794829, "a.cpp", 12, "f()", "x > 0", "bad"),
        "2019-03-05T14:07:09\nFile: a.cpp\nLine: 12\nFunc: f()\nCond: x > 0\nMsg: bad\n---------------\n");
}

TEST(AssertLog, LiesInTheLogsFolderAndIsEmptiedBeyondTheLimit)
{
    qeltest::TempDir dir;
    qeltest::ScopedEnv root("QEL_PLATFORM_ROOT", dir.path().string());
    const std::string path = qelassertlog::LogPath();
    EXPECT_EQ(path,
              (dir.path() / "home/.local/state/log" / (std::string(QEL_PRODUCT_BUNDLE_ID) + "_wxassert.log"))
                  .string());
    // The folder must be there once the path has been asked for, before anything is appended.
    EXPECT_TRUE(fs::is_directory(fs::path(path).parent_path()));

    qelassertlog::Append(path, "first\n");
    qelassertlog::Append(path, "second\n");
    EXPECT_EQ(qeltest::TempDir::read(path), "first\nsecond\n");
    struct Case {
        uint64_t size;
        uint64_t expected;
    };
    // A file of exactly 0x100000 bytes still grows by the four bytes of "new\n"; with one byte
    // more it is emptied first, which leaves just those four.
    for (const Case& c : {Case{0x100000, 0x100000 + 4}, Case{0x100001, 4}}) {
        fs::resize_file(path, c.size);
        qelassertlog::Append(path, "new\n");
        EXPECT_EQ(fs::file_size(path), c.expected) << c.size;
    }
    qelassertlog::Append((dir.path() / "missing/folder/x.log").string(), "dropped"); // silently
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(FrameResults, SixteenBitErrorsByTheTable)
{
    struct Case {
        int16 error;
        const char* code;
    };
    const Case cases[] = {{-1, "!Hlp"},     {-30900, "!IMP"}, {-108, "!MEM"},  {-50, "PARM"},
                          {-30901, "CANT"}, {-128, "STOP"},   {12345, "PARM"}, {0, "PARM"}};
    for (const Case& c : cases) {
        // A result is four characters packed into one number, the first in the highest byte, so
        // the shifts by 24, 16 and 8 unpack it into readable text. Both 0 and the unlisted 12345
        // give "PARM": an error that was thrown never turns into a result of 0, even when its
        // number is 0.
        const int32 r = qelframe::OSErrorResult(c.error);
        const char text[5] = {char(r >> 24), char(r >> 16), char(r >> 8), char(r), 0};
        EXPECT_STREQ(text, c.code) << c.error;
    }
}

} // namespace
