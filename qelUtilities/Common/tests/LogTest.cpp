/*
 * Runs NLog against real files and compares the lines it leaves there. A test takes its folder and
 * logger name from the fixture, configures a log, makes it current where the static calls need
 * one, writes records, then calls drain, which closes the channel before reading because records
 * are written on another thread. The text is split into lines: the header fills indexes 0 to 5 and
 * records follow from index 6, so an expected count is 6 plus the record lines. The settings tests
 * compare the texts the setters make and hand them to Poco's file channel to see that it takes
 * them.
 */
#include "CapturedLog.h"
#include "NLog.h"
#include "NPath.h"
#include "NString.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <Poco/AsyncChannel.h>
#include <Poco/AutoPtr.h>
#include <Poco/DateTime.h>
#include <Poco/Exception.h>
#include <Poco/FileChannel.h>
#include <Poco/FormattingChannel.h>
#include <Poco/LocalDateTime.h>
#include <Poco/Logger.h>
#include <Poco/Message.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// As wide as the header's fifth line, which is one star and 52 blanks: 53 characters.
const std::string kStars(53, '*');

// Builds the header's date line from local time, day first and without zero padding: 5 March 2024,
// 09:07:02 gives "5/3/2024 at 9:7:2". The record lines differ on both points, being in UTC and
// putting the year first.
std::string creationLine(const Poco::LocalDateTime& t)
{
    // The longest text with a four-digit year has 39 characters, and snprintf would cut rather
    // than overrun.
    char text[96];
    std::snprintf(text, sizeof text, "* Creation date: %d/%d/%d at %d:%d:%d", t.day(), t.month(), t.year(),
                  t.hour(), t.minute(), t.second());
    return text;
}

// A final newline adds no empty line, and an empty text gives no lines at all; an empty line in
// the middle is kept. The exact line counts in the tests rest on this.
Lines splitLines(const std::string& text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Makes the log current for the scope and puts the previous one back.
class CurrentLog {
public:
    explicit CurrentLog(NLog& log) : _previous(NLog::set(&log)) {}
    ~CurrentLog()
    {
        // NLog::set throws on null, and a throw out of a destructor would end the program. When no
        // log was current before, this one stays current until it is destroyed itself, which takes
        // its currency away. Declare the log before its CurrentLog, so that the log outlives it.
        if (_previous)
            NLog::set(_previous);
    }

private:
    NLog* _previous;
};

// A log of its own name in its own folder: the logger registry is shared by
// the whole process.
class LogTest : public ::testing::Test {
protected:
    // A name no other log of the process has had, so that a repeated run
    // gets fresh loggers too.
    std::string name(const std::string& base) const { return base + _run; }

    // Call this before the first record or Start, since starting writes the header with the name
    // into the file that name and path select.
    void configure(NLog& log, const std::string& name)
    {
        log.SetName(NString(name));
        log.SetPath(NPath(qeltest::Utf8(_dir.path())));
    }

    // The file is the log's name plus ".log" in the test's folder, the place to which configure
    // directs the log.
    std::string fileOf(const std::string& name) const { return _dir / (name + ".log"); }

    // Waits until the writer thread of the log's channel has written every
    // queued message, then reads the file.
    std::string drain(const std::string& name) const
    {
        // The logger's channel formats and passes on to an inner channel, and it is the inner one
        // that has to be closed. For a log that never started the cast gives null, nothing is
        // closed and the missing file reads as an empty string.
        auto* formatting = dynamic_cast<Poco::FormattingChannel*>(Poco::Logger::get(name).getChannel().get());
        if (formatting)
            formatting->getChannel()->close();
        return std::filesystem::exists(fileOf(name)) ? qeltest::TempDir::read(fileOf(name)) : std::string();
    }

    // The six lines expected for a log of this name created at this second. Index 2 holds the
    // date, index 3 the name; the tests that check a single header line use these positions.
    static Lines header(const std::string& name, const Poco::LocalDateTime& at)
    {
        return {kStars,
                "* - Log System -" + std::string(9, '\t') + " ",
                creationLine(at),
                "* Name: " + name,
                "*" + std::string(52, ' '),
                kStars};
    }

    // The header at the top of `lines`, created between `before` and `after`.
    static void expectHeaderAt(const Lines& lines, std::size_t at, const std::string& name,
                               const Poco::LocalDateTime& before, const Poco::LocalDateTime& after)
    {
        // A fatal failure here leaves just this helper, not the test that called it. Callers
        // therefore assert the line count themselves before they index into the lines.
        ASSERT_GE(lines.size(), at + 6);
        const Lines got(lines.begin() + at, lines.begin() + at + 6);
        // The header shows whole seconds, so creation may fall in the second of `before` or in
        // that of `after`. With 10:00:59 before and 10:01:00 after, both are accepted. A second
        // strictly between the two matches neither, so keep the work between the two time stamps
        // short.
        if (got != header(name, before)) {
            EXPECT_EQ(got, header(name, after));
        }
    }

    // A record line: UTC time stamp, then exactly `record`.
    static void expectRecord(const std::string& line, const std::string& record)
    {
        // Month and day have no leading zero while hours, minutes and seconds have two digits. The
        // pattern is compiled once and shared by the calls.
        static const std::regex stamp(R"(^\d{4}/[1-9]\d?/[1-9]\d? - \[(Mon|Tue|Wed|Thu|Fri|Sat|Sun)\] - )"
                                      R"(\d\d:\d\d:\d\d - )");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(line, m, stamp)) << line;
        // What follows the stamp is compared whole, so extra text at the end of a record fails
        // too. For "2024/3/5 - [Tue] - 14:03:09 - the record" the suffix is "the record".
        EXPECT_EQ(m.suffix().str(), record);
    }

    // Has to stay the first member: _root takes its path from it during construction, and on
    // destruction the environment is restored before the folder goes.
    qeltest::TempDir _dir;
    // A log made by default makes its folder below the special folders'
    // root: the test's own one, not the root that all tests share.
    qeltest::ScopedEnv _root{"QEL_PLATFORM_ROOT", (_dir.path() / "root").string()};
    // Runs once per fixture object while the static counter lives on, so the first test gets "1",
    // the next "2". With --gtest_repeat the names go on counting instead of meeting loggers that
    // are already set up.
    const std::string _run = [] {
        static int runs = 0;
        return std::to_string(++runs);
    }();
};

TEST_F(LogTest, ADefaultLogMakesItsFolderBelowTheTestsOwnFolder)
{
    NLog log;
    const std::string folder = log.Path().Data(NString::kEncodingUTF8);
    // rfind with start position 0 can match at the very beginning alone, which makes this a
    // starts-with test.
    EXPECT_EQ(folder.rfind(_dir.path().string() + "/", 0), 0u) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
}

TEST_F(LogTest, StartsOnTheFirstRecordWithTheHeaderThenWritesRecordLines)
{
    NLog log;
    configure(log, name("LogTestRecords"));
    CurrentLog current(log);

    // The first record creates the header, so the two time stamps enclose that record and no
    // others.
    const Poco::LocalDateTime before;
    NLogMessage("/x/y/Widget.src", 42, "Load", "ERROR").messageSave("%s%d", "abc", 1);
    const Poco::LocalDateTime after;
    NLogMessage("/x/y/Widget.src", 42, "Load", "FATAL").messageSave("abc");
    // A record is written when its NLogMessage is destroyed, here at the end of the statement.
    // Without a messageSave it still gives a line, ending after the tab with no quotes.
    NLogMessage("C:\\src\\Widget.src", 7, "Save", "WARNING");
    NLogMessage("Widget.src", 8, "f", "INFO").messageSave("two ");
    NLogMessage("lib(Widget.src", 9, "f", "NOTICE").messageSave("%s", "quoted \"as is\"");

    const Lines lines = splitLines(drain(name("LogTestRecords")));
    // The folder part is cut at a slash, a backslash or an opening parenthesis, so all five paths
    // end up as "Widget.src". Of the levels used here, FATAL alone names the function as well. Six
    // header lines and five records make 11.
    expectHeaderAt(lines, 0, name("LogTestRecords"), before, after);
    ASSERT_EQ(lines.size(), 11u);
    expectRecord(lines[6], "ERROR [File: Widget.src Line: 42]\t\"abc1\"");
    expectRecord(lines[7], "FATAL [File: Widget.src at: Load Line: 42]\t\"abc\"");
    expectRecord(lines[8], "WARNING [File: Widget.src Line: 7]\t");
    expectRecord(lines[9], "INFO [File: Widget.src Line: 8]\t\"two \"");
    expectRecord(lines[10], "NOTICE [File: Widget.src Line: 9]\t\"quoted \"as is\"\"");
}

TEST_F(LogTest, RecordTimesAreUtcInTheRecordPattern)
{
    NLog log;
    configure(log, name("LogTestPattern"));
    // The message below goes straight to the Poco logger, past NLog, so nothing else would start
    // the log and attach its channel.
    log.Start();

    // Tuesday 5 March 2024, 14:03:09 UTC.
    Poco::Message message(name("LogTestPattern"), "the record", Poco::Message::PRIO_ERROR);
    // A fixed UTC time makes the whole line predictable, weekday included, whatever time zone the
    // machine is in.
    message.setTime(Poco::DateTime(2024, 3, 5, 14, 3, 9).timestamp());
    Poco::Logger::get(name("LogTestPattern")).log(message);

    const Lines lines = splitLines(drain(name("LogTestPattern")));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[6], "2024/3/5 - [Tue] - 14:03:09 - the record");
}

TEST_F(LogTest, PriorityFiltersRecordsButNeverTheHeader)
{
    NLog log;
    configure(log, name("LogTestPriority"));
    // Set before the log starts: the header has to appear although nothing below error passes from
    // here on.
    log.SetPriority(NLog::kError);
    CurrentLog current(log);

    // Level names are matched exactly: "error" in lower case and "ERROR " with a trailing blank
    // give no line. Three levels of the list get through, and NLog::Error adds a fourth record,
    // hence 6 + 4 = 10 lines.
    for (const char* level : {"WARNING", "INFO", "INFORMATION", "NOTICE", "TRACE", "DEBUG", "error", "ERROR ",
                              "ERROR", "CRITICAL", "FATAL"})
        NLogMessage("f.cpp", 1, "g", level).messageSave("%s", level);
    NLog::Warning("warning");
    NLog::Error("error");

    const Lines lines = splitLines(drain(name("LogTestPriority")));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], kStars);
    EXPECT_EQ(lines[5], kStars);
    expectRecord(lines[6], "ERROR [File: f.cpp Line: 1]\t\"ERROR\"");
    expectRecord(lines[7], "CRITICAL [File: f.cpp Line: 1]\t\"CRITICAL\"");
    expectRecord(lines[8], "FATAL [File: f.cpp at: g Line: 1]\t\"FATAL\"");
    expectRecord(lines[9], "error");
}

TEST_F(LogTest, DebugRecordsAreNotWrittenEvenAtTheLowestPriority)
{
    // The priority is left at its default, kTrace, so it is not the setting that holds the debug
    // records back.
    NLog log;
    configure(log, name("LogTestDebug"));
    CurrentLog current(log);

    NLogMessage("f.cpp", 1, "g", "DEBUG").messageSave("hidden");
    NLog::BroadcastMessage("DEBUG", "hidden");
    NLog::Trace("trace");

    const Lines lines = splitLines(drain(name("LogTestDebug")));
    // Header plus the trace record; either of the two debug calls getting through would make it 8.
    ASSERT_EQ(lines.size(), 7u);
    expectRecord(lines[6], "trace");
}

TEST_F(LogTest, MessageTextsAreJoinedCutAndReportedWhenEmpty)
{
    NLog log;
    configure(log, name("LogTestText"));
    CurrentLog current(log);

    {
        // One object collects both texts and writes them as a single record at the end of the
        // block, joined without a separator.
        NLogMessage record("f.cpp", 1, "g", "ERROR");
        record.messageSave("abc");
        record.messageSave("%s", "def");
    }
    // An empty format on purpose: the notice names it.
    const char* empty = "";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
    NLogMessage("f.cpp", 2, "g", "ERROR").messageSave(empty);
#pragma GCC diagnostic pop
    // Longer than a single messageSave keeps: the first 2047 characters stay, followed by the
    // digits 2048, and the next text is joined on after that.
    const std::string longText(3000, 'x');
    {
        NLogMessage record("f.cpp", 3, "g", "ERROR");
        record.messageSave("%s", longText.c_str());
        record.messageSave("tail");
    }

    const Lines lines = splitLines(drain(name("LogTestText")));
    // Six header lines, one joined record, three lines for the notice, which contains line breaks,
    // and one for the long text: 11.
    ASSERT_EQ(lines.size(), 11u);
    expectRecord(lines[6], "ERROR [File: f.cpp Line: 1]\t\"abcdef\"");
    // The notice starts on a new line and names the format between quotes.
    expectRecord(lines[7], "ERROR [File: f.cpp Line: 2]\t\"");
    EXPECT_EQ(lines[8], "\tERROR LOG MSG NOTIFICATION: Failure to parse successfully the message\"\"");
    EXPECT_EQ(lines[9], "\"");
    expectRecord(lines[10], "ERROR [File: f.cpp Line: 3]\t\"" + longText.substr(0, 2047) + "2048tail\"");
}

TEST_F(LogTest, StartsOnceAndASecondLogOfTheSameFileAppendsItsHeader)
{
    // Both headers are checked against the same two time stamps, so `before` precedes the first
    // start and `after` follows the last.
    const Poco::LocalDateTime before;
    NLog first;
    configure(first, name("LogTestTwice"));
    // The first log leaves the logger of that name at a level that would hide the second header.
    first.SetPriority(NLog::kError);
    first.Start();
    // The repeated start must add nothing; a second header from the same log would make the file
    // 18 lines long instead of 12.
    first.Start();
    NLog second;
    configure(second, name("LogTestTwice"));
    second.Start();
    const Poco::LocalDateTime after;

    const Lines lines = splitLines(drain(name("LogTestTwice")));
    ASSERT_EQ(lines.size(), 12u);
    expectHeaderAt(lines, 0, name("LogTestTwice"), before, after);
    expectHeaderAt(lines, 6, name("LogTestTwice"), before, after);
}

TEST_F(LogTest, ConcurrentFirstRecordsStartTheLogOnce)
{
    NLog log;
    configure(log, name("LogTestConcurrent"));
    // Set on this thread and used by all the workers, which are joined before the scope ends and
    // the log loses its place.
    CurrentLog current(log);

    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([i, &log] {
            // Odd threads start the log themselves, even ones leave that to their first record, so
            // both ways of starting race each other.
            if (i % 2)
                log.Start();
            NLog::Error("record " + std::to_string(i));
        });
    for (std::thread& t : threads)
        t.join();

    const Lines lines = splitLines(drain(name("LogTestConcurrent")));
    // One header and eight records. Together with the check below that all eight numbers occur,
    // this shows that no record was lost or written twice.
    ASSERT_EQ(lines.size(), 6u + kThreads);
    EXPECT_EQ(lines[0], kStars);
    EXPECT_EQ(lines[3], "* Name: " + name("LogTestConcurrent"));
    EXPECT_EQ(lines[5], kStars);
    std::vector<bool> seen(kThreads);
    for (std::size_t i = 6; i < lines.size(); ++i) {
        std::smatch m;
        // Records may come in any order, so they are ticked off by number. The pattern takes one
        // digit, which limits kThreads to 10.
        ASSERT_TRUE(std::regex_search(lines[i], m, std::regex("- record (\\d)$"))) << lines[i];
        seen[std::stoi(m[1])] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kThreads);
}

TEST_F(LogTest, LogsStartedAtOnceEachWriteTheirOwnFile)
{
    NLog a;
    configure(a, name("LogTestParallelA"));
    NLog b;
    configure(b, name("LogTestParallelB"));
    // Two different logs start at the same moment; each file must end up with one header of its
    // own, carrying its own name at index 3.
    std::thread ta([&] { a.Start(); });
    std::thread tb([&] { b.Start(); });
    ta.join();
    tb.join();

    const Lines linesA = splitLines(drain(name("LogTestParallelA")));
    const Lines linesB = splitLines(drain(name("LogTestParallelB")));
    ASSERT_EQ(linesA.size(), 6u);
    ASSERT_EQ(linesB.size(), 6u);
    EXPECT_EQ(linesA[3], "* Name: " + name("LogTestParallelA"));
    EXPECT_EQ(linesB[3], "* Name: " + name("LogTestParallelB"));
}

// Records are written on the channel's own thread. A write that fails there
// (here: the log's folder is gone) must not end that thread with records
// still queued, or closing the channel (at the latest at exit) never returns.
TEST_F(LogTest, RecordsThatCannotBeWrittenAreDroppedAndTheLogStillCloses)
{
    const qeltest::TempDir folder;
    NLog log;
    // Not done through configure, because the log needs a folder that can be removed while the
    // temporary folder around it stays.
    log.SetName(NString(name("LogTestGone")));
    log.SetPath(NPath(qeltest::Utf8(folder.path() / "logs")));
    log.Start();
    std::filesystem::remove_all(folder.path() / "logs");

    Poco::Logger& logger = Poco::Logger::get(name("LogTestGone"));
    // Enough records that some are probably still queued when the first write fails.
    for (int i = 0; i < 200; ++i)
        logger.error("lost");
    auto* formatting = dynamic_cast<Poco::FormattingChannel*>(logger.getChannel().get());
    ASSERT_NE(formatting, nullptr);
    // The real check is that this call returns at all. The line after it shows that the failed
    // writes did not bring the folder back.
    formatting->getChannel()->close();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "logs"));
}

TEST_F(LogTest, WithoutACurrentLogNothingIsWritten)
{
    // On the heap, so that the log can be destroyed in mid-test while it is current.
    auto* log = new NLog;
    configure(*log, name("LogTestGone"));
    NLog* previous = NLog::set(log);
    delete log; // a destroyed current log stops being current
    EXPECT_EQ(NLog::get(), nullptr);

    NLogMessage("f.cpp", 1, "g", "FATAL").messageSave("lost");
    NLog::Fatal("lost");
    EXPECT_FALSE(std::filesystem::exists(fileOf(name("LogTestGone"))));

    // Other tests may count on the log that was current before. Null cannot be put back, as set
    // refuses it.
    if (previous)
        NLog::set(previous);
}

TEST_F(LogTest, SettingANullLogIsRefusedAndChangesNothing)
{
    NLog log;
    configure(log, name("LogTestNull"));
    CurrentLog current(log);
    EXPECT_THROW(NLog::set(nullptr), Poco::NullPointerException);
    EXPECT_EQ(NLog::get(), &log);
}

// A test's own log goes with its folder, whatever its writer thread still
// had to write: a record written while the folder was being removed kept
// the folder, and the log in it, behind in the temporary folder.
TEST(CapturedLogFolder, GoesWithTheLogWhateverItsWriterStillHadToWrite)
{
    // Whether the writer is still busy when the folder goes is a matter of timing, so the case is
    // tried 50 times.
    for (int run = 0; run < 50; ++run) {
        std::filesystem::path folder;
        {
            const qeltest::CapturedLog log("CapturedLog");
            NLog::Error("one record of run " + std::to_string(run));
            // Has to be read inside the block, while the captured log is still the current one.
            folder = NLog::get()->Path().Data(NString::kEncodingUTF8);
        }
        // An empty path would never exist and so would let the next check pass without proving
        // anything.
        ASSERT_FALSE(folder.empty());
        EXPECT_FALSE(std::filesystem::exists(folder)) << "run " << run << ": " << folder;
    }
}

TEST(LogSettings, DefaultsAndSetterTexts)
{
    // A fresh platform root has no logs folder yet: the log makes it.
    const qeltest::TempDir root;
    const qeltest::ScopedEnv platform("QEL_PLATFORM_ROOT", root.path().string());
    ASSERT_FALSE(std::filesystem::exists(NPath::Logs().Data(4)));

    const NLog log;
    EXPECT_EQ(log.Name().Data(), "qel_foundation_tests");
    EXPECT_EQ(NLog::getModuleName().Data(), "qel_foundation_tests");
    const NPath expectedFolder = NPath(NPath::Logs(), std::string("Quorvex Software/"));
    EXPECT_EQ(log.Path().Data(4), expectedFolder.Data(4));
    EXPECT_TRUE(std::filesystem::is_directory(log.Path().Data(4)));
    EXPECT_EQ(log.Rotation(), "10 M");
    EXPECT_EQ(log.ArchiveNaming(), "number");
    EXPECT_EQ(log.PurgeAge(), "24 hours");
    EXPECT_EQ(log.Priority(), NLog::kTrace);

    // The same count and unit go to both setters, which read the unit code differently: 9 means
    // megabytes for rotation but days for purging, 4 means days and months. Code 42 gives days in
    // both.
    struct Case {
        int64_t count;
        int32_t unit;
        const char* rotation;
        const char* purge;
    };
    // The upper limits follow from the arithmetic. 2047 M and 2097151 K are the largest sizes
    // below 2^31 bytes, and hours stop at 2^31 - 1. 106751991 days is the most that fits into 64
    // bits as microseconds; divided by 7 it gives 15250284 weeks, by 30 it gives 3558399 months.
    // Counts below 1 become 1.
    const std::vector<Case> cases = {
        {5, 9, "5 M", "5 days"},
        {1, 0, "1 daily", "1 minutes"},
        {3, 42, "3 days", "3 days"},
        {2, -1, "2 never", "2 seconds"},
        {24, 1, "24 weekly", "24 hours"},
        {100, 7, "100 ", "100 days"},
        {4, 4, "4 days", "4 months"},
        {6, 8, "6 K", "6 days"},
        // Counts the file channel would refuse, or whose size or age would wrap in its arithmetic,
        // are kept in the unit's range.
        {0, 9, "1 M", "1 days"},
        {-3, -1, "1 never", "1 seconds"},
        {5000, 9, "2047 M", "5000 days"},
        {5000000, 8, "2097151 K", "5000000 days"},
        {int64_t{1} << 33, 3, "2147483647 hours", "15250284 weeks"},
        {int64_t{1} << 33, 4, "106751991 days", "3558399 months"},
        {std::numeric_limits<int64_t>::min(), 7, "1 ", "1 days"},
    };
    NLog setters;
    for (const Case& c : cases) {
        setters.SetRotation(c.count, c.unit);
        setters.SetPurgeData(c.count, c.unit);
        EXPECT_EQ(setters.Rotation(), c.rotation);
        EXPECT_EQ(setters.PurgeAge(), c.purge);
    }
    setters.SetNameCreation(1);
    EXPECT_EQ(setters.ArchiveNaming(), "timestamp");
    setters.SetNameCreation(7);
    EXPECT_EQ(setters.ArchiveNaming(), "number");

    // Both calls hand out the same log, and asking for it does not make it the current one.
    NLog* byDefault = NLog::defaultLog();
    EXPECT_EQ(NLog::defaultLog(), byDefault);
    EXPECT_NE(NLog::get(), byDefault);
}

// Crosses five counts with the unit codes -2 to 10, 65 pairs, and lets Poco judge the texts:
// setProperty throws for a rotation or purge age it does not accept.
TEST_F(LogTest, WhateverTheSettersMakeTheFileChannelTakes)
{
    const qeltest::TempDir folder;
    NLog setters;
    for (const int64_t count :
         {std::numeric_limits<int64_t>::min(), int64_t{-1}, int64_t{0}, int64_t{1}, int64_t{1} << 40}) {
        for (int32_t unit = -2; unit <= 10; ++unit) {
            setters.SetRotation(count, unit);
            setters.SetPurgeData(count, unit);
            // A fresh channel for each pair, so that no earlier setting plays a part. The AutoPtr
            // takes over the reference from new and releases it.
            Poco::AutoPtr<Poco::FileChannel> channel(
                new Poco::FileChannel((folder.path() / "probe.log").string()));
            EXPECT_NO_THROW(channel->setProperty(Poco::FileChannel::PROP_ROTATION, setters.Rotation()))
                << setters.Rotation();
            EXPECT_NO_THROW(channel->setProperty(Poco::FileChannel::PROP_PURGEAGE, setters.PurgeAge()))
                << setters.PurgeAge();
        }
    }
}

} // namespace
