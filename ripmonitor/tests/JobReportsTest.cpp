// What the engine reported of a job, in one line: its lines joined, its
// chain of errors told cause first without the repeats, its warnings
// counted.

#include "JobReports.h"

#include <gtest/gtest.h>

using qelripmonitor::OneLine;
using qelripmonitor::ReportsLine;
using qelripmonitor::TJobReports;

TEST(JobReports, TextsOnOneLine)
{
    struct Case {
        QString text;
        QString line;
    };
    // A line break and the blanks around it become one blank, so "\r\n  second" adds just "
    // second". Breaks at the end leave nothing, U+2028 counts as a break, and blanks inside a line
    // are kept.
    const Case cases[] = {
        {"Job has invalid format: /jobs/a.xml\n", "Job has invalid format: /jobs/a.xml"},
        {"first\r\n  second\n\n", "first second"},
        {QString("a") + QChar(0x2028) + "b", "a b"},
        {"\n", ""},
        {"two  blanks stay", "two  blanks stay"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OneLine(c.text), c.line) << c.text.toStdString();
}

TEST(JobReports, AChainOfErrorsIsToldCauseFirstAndEachCauseOnce)
{
    // A refused container: the cause, what it led to, and the job's end.
    const QStringList container = {
        "Bad data format: Zip entry refused:/jobs/box.xjb: card/zeros.bin (unpacked size over its cap of 21910516 "
        "bytes)\n",
        "Runtime exception: XJB file extract error\n", "Job exception: /jobs/box.xjb\n"};
    // None of these three repeats another's detail, so all stay, in the order reported.
    EXPECT_EQ(ReportsLine(container),
              "Bad data format: Zip entry refused:/jobs/box.xjb: card/zeros.bin (unpacked size over its cap of "
              "21910516 bytes); Runtime exception: XJB file extract error; Job exception: /jobs/box.xjb");
    // A refusal that names the error before it says it once.
    EXPECT_EQ(ReportsLine({"XML parse error: /jobs/a.xml: line 3: not well-formed\n",
                           "Job has invalid format: /jobs/a.xml: line 3: not well-formed\n"}),
              "Job has invalid format: /jobs/a.xml: line 3: not well-formed");
    EXPECT_EQ(ReportsLine({}), "");
}

TEST(JobReports, WarningsAreCountedAndTheFirstShown)
{
    TJobReports reports;
    // With nothing reported, both messages are empty rather than "Completed with 0 warnings".
    EXPECT_EQ(reports.Message(), "");
    EXPECT_EQ(reports.CompletedMessage(), "");
    reports.warnings = QStringList{"a.xml: line 2: the element Pgae of Layout is not one the engine reads; it is ignored\n"};
    EXPECT_EQ(reports.CompletedMessage(), "Completed with 1 warning: a.xml: line 2: the element Pgae of Layout is "
                                          "not one the engine reads; it is ignored");
    reports.warnings = QStringList{"w1", "w2", "w3", "w4"};
    // At most three warnings are shown; the rest are a number, here 4 - 3 = 1.
    EXPECT_EQ(reports.CompletedMessage(), "Completed with 4 warnings: w1; w2; w3; and 1 more");
    reports.errors = QStringList{"Export failed\n"};
    // With errors present, they come first and the warnings follow without "Completed with".
    EXPECT_EQ(reports.Message(), "Export failed; 4 warnings: w1; w2; w3; and 1 more");
}

TEST(JobReports, TheWarningsTheEngineCountedWithoutTellingThemCountToo)
{
    TJobReports reports;
    reports.warnings = QStringList{"w1", "w2", "w3", "w4", "900 more warnings are not shown"};
    // The last entry is read as a count, not as a warning: 4 + 900 = 904 in all, less the 3 shown
    // leaves 901.
    EXPECT_EQ(reports.CompletedMessage(), "Completed with 904 warnings: w1; w2; w3; and 901 more");
    reports.warnings = QStringList{"w1", "1 more warning is not shown"};
    // The singular wording is read too: 1 + 1 = 2, with one shown and one more.
    EXPECT_EQ(reports.CompletedMessage(), "Completed with 2 warnings: w1; and 1 more");
}
