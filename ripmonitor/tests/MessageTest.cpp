// Monitor messages: the parts and options of a message, and what the
// window queues for it.

#include "MonitorMessage.h"
#include "MonitorTestSupport.h"
#include "qelRipMonitorMainWindow.h"

#include <QDir>

namespace {

using qelripmonitor::ParseMonitorMessage;
using qelripmonitor::TMonitorMessage;

// Each row gives one message and the fields it must come apart into. The first part is the job
// file, whatever it looks like; after it an option takes the part that follows as its value.
TEST(MonitorMessage, Parts)
{
    struct TCase {
        QString text;
        bool print;
        QString job, settings, output, flags;
    };
    // A repeated option keeps its last value, so two -p parts give t.xml. Options match by exact
    // case: -O is skipped. An option takes the next part even when that looks like an option: in
    // job.xml|-o|-f|d the output becomes "-f", and d is left over and ignored. An empty part is
    // passed over. /print counts in any case, but only with the space after it, so /printjob.xml
    // is a plain job name.
    const TCase cases[] = {
        {"job.xjb|-o|/out/a.tif|-f|d", false, "job.xjb", "", "/out/a.tif", "d"},
        {"job.xml|-p|s.xml|-p|t.xml", false, "job.xml", "t.xml", "", ""},
        {"job.xml|-o", false, "job.xml", "", "", ""},
        {"job.xml|-O|x", false, "job.xml", "", "", ""},
        {"job.xml||-f|d", false, "job.xml", "", "", "d"},
        {"job.xml|-o|-f|d", false, "job.xml", "", "-f", "d"},
        {"-f|d", false, "-f", "", "", ""},
        {"/print job.xml|-o|a", true, "job.xml", "", "a", ""},
        {"/PRINT job.xml", true, "job.xml", "", "", ""},
        {"/PrInT ", true, "", "", "", ""},
        {"/printjob.xml", false, "/printjob.xml", "", "", ""},
        {"a|b", false, "a", "", "", ""},
    };
    for (const TCase& c : cases) {
        TMonitorMessage m;
        ASSERT_TRUE(ParseMonitorMessage(c.text, m)) << c.text.toStdString();
        EXPECT_EQ(m.print, c.print) << c.text.toStdString();
        EXPECT_EQ(m.jobFile, c.job) << c.text.toStdString();
        EXPECT_EQ(m.ripSettingsFile, c.settings) << c.text.toStdString();
        EXPECT_EQ(m.outputFile, c.output) << c.text.toStdString();
        EXPECT_EQ(m.flags, c.flags) << c.text.toStdString();
    }
    // Only the empty text is refused; "/PrInT " above has no job file either and still parses.
    TMonitorMessage empty;
    EXPECT_FALSE(ParseMonitorMessage("", empty));
}

TEST(MonitorMessage, ArgumentsAndThreadCount)
{
    // The files are named from the starting program's folder; absolute
    // names, flags and thread counts pass as they are.
    const QDir from("/work/tickets");
    EXPECT_EQ(qelripmonitor::JoinMonitorArguments({"job.xjb", "-o", "out.tif", "-f", "d"}, from),
              "/work/tickets/job.xjb|-o|/work/tickets/out.tif|-f|d");
    // The folder is put in front as text: ".." stays in the name and is not resolved.
    EXPECT_EQ(qelripmonitor::JoinMonitorArguments({"../a/job.xml", "-p", "rip.xml", "-cpu", "4"}, from),
              "/work/tickets/../a/job.xml|-p|/work/tickets/rip.xml|-cpu|4");
    // An option at the end without a value is passed on rather than refused.
    EXPECT_EQ(qelripmonitor::JoinMonitorArguments({"/srv/job.xml", "-o", "/srv/out.tif", "-o"}, from),
              "/srv/job.xml|-o|/srv/out.tif|-o");
    // An option in first place is not mistaken for a file name, and the count after it gets no
    // folder.
    EXPECT_EQ(qelripmonitor::JoinMonitorArguments({"-cpu", "6"}, from), "-cpu|6");
    EXPECT_EQ(qelripmonitor::JoinMonitorArguments({}, from), "");
    // One argument that joins the parts (the colorations plug-in's start)
    // is read as those parts, its files named from the same folder.
    EXPECT_EQ(qelripmonitor::JoinMonitorArguments({"job.xjb|-o|out.tif|-f|d"}, from),
              "/work/tickets/job.xjb|-o|/work/tickets/out.tif|-f|d");
    EXPECT_EQ(qelripmonitor::JoinMonitorArguments({"/srv/job.xjb|-f|d"}, from), "/srv/job.xjb|-f|d");
    // Each argument is split at its bars and the pieces are joined into one list. Empty pieces
    // stay, so the parts keep their places.
    EXPECT_EQ(qelripmonitor::MonitorParts({"a|b", "-f", "d"}), (QStringList{"a", "b", "-f", "d"}));
    EXPECT_EQ(qelripmonitor::MonitorParts({"job.xml||-f|d"}), (QStringList{"job.xml", "", "-f", "d"}));
    EXPECT_EQ(qelripmonitor::MonitorParts({}), QStringList());
    struct TCase {
        const char* text;
        int threads;
    };
    // Zero means that the message sets no thread count. The first part is the job's place, so
    // "-cpu|6" alone gives 0, as do a missing value, one that is no number and -CPU in capitals.
    // Of two counts the last holds: 2, then 8, gives 8.
    const TCase cases[] = {{"job.xml|-cpu|6", 6},        {"-cpu|6", 0},         {"job.xml|-CPU|6", 0},
                           {"job.xml|-cpu", 0},          {"job.xml|-cpu|x", 0}, {"job.xml|-cpu|2|-cpu|8", 8},
                           {"job.xml|-o|a|-cpu|3|-f", 3}};
    for (const TCase& c : cases)
        EXPECT_EQ(qelripmonitor::ThreadCountOverride(c.text), c.threads) << c.text;
}

// Gives each test a window of its own, so its queue starts without rows from another test.
class MessageWindowTest : public monitortest::MonitorTest {
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        // The default belongs to the class, not to a window, so it has to be set before the window
        // is made and put back in TearDown for the tests that follow in the same program.
        qelRipMonitorMainWindow::SetDefaultLastState(0);
        window = std::make_unique<qelRipMonitorMainWindow>(nullptr, Path("rm00.xml"));
    }
    void TearDown() override
    {
        // The window goes first, while the scratch root that the base class sets up is still in
        // force.
        window.reset();
        qelRipMonitorMainWindow::SetDefaultLastState(1);
        MonitorTest::TearDown();
    }
    QNQueue& Queue() { return window->Queue(); }

    std::unique_ptr<qelRipMonitorMainWindow> window;
};

TEST_F(MessageWindowTest, PlainMessagesQueueReadableJobsOnly)
{
    const QString job = Ticket("job.xml");
    // The settings file and the output are only names here: neither is written by the test, and
    // the job is queued all the same.
    window->OnHandleMessage(job + "|-p|" + Path("s.xml") + "|-o|" + Path("out/a.tif") + "|-f|d");
    ASSERT_EQ(Queue().Count(), 1);
    EXPECT_EQ(Queue().Text(0, QNQueue::kColFileName), QDir::toNativeSeparators(job));
    EXPECT_EQ(Queue().Text(0, QNQueue::kColName), "job.xml");
    EXPECT_EQ(Queue().Text(0, QNQueue::kColRipSettings), QDir::toNativeSeparators(Path("s.xml")));
    EXPECT_EQ(Queue().Text(0, QNQueue::kColOutput), QDir::toNativeSeparators(Path("out/a.tif")));
    EXPECT_EQ(Queue().Text(0, QNQueue::kColFlags), "d");
    EXPECT_EQ(Queue().Text(0, QNQueue::kColState), kStrStatusWaiting);

    // Print messages, missing and unreadable job files and empty messages
    // queue nothing.
    window->OnHandleMessage("/print " + job);
    window->OnHandleMessage("/PRINT " + job + "|-o|x");
    window->OnHandleMessage(Path("missing.xml"));
    window->OnHandleMessage(Path(""));
    window->OnHandleMessage("");
    const QString locked = Ticket("locked.xml");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // A user with rights to every file, such as root, can open the ticket in spite of its empty
    // permissions; the message would then queue a row and break the count below, so it is sent
    // only when opening fails.
    if (QFile(locked).open(QIODevice::ReadOnly))
        GTEST_LOG_(INFO) << "running with rights to every file: the unreadable case is not shown";
    else
        window->OnHandleMessage(locked);
    // Still the one row of the first message.
    EXPECT_EQ(Queue().Count(), 1);

    // The same job again is a second row.
    window->OnHandleMessage(job);
    EXPECT_EQ(Queue().Count(), 2);
    // The options belong to one message: the second row has none of the first row's output or
    // flags.
    EXPECT_EQ(Queue().Text(1, QNQueue::kColOutput), "");
    EXPECT_EQ(Queue().Text(1, QNQueue::kColFlags), "");
}

TEST_F(MessageWindowTest, AddJobTakesNativeSeparators)
{
    const QString job = Ticket("sub/job.xjb");
    window->OnAddJob(Path("sub/./job.xjb"), "a/b/settings.xml", "c/d.tif", "df");
    ASSERT_EQ(Queue().Count(), 1);
    // The "./" stays in the name: separators are converted, but the path is not cleaned. On Unix
    // toNativeSeparators returns its argument unchanged, so there these are plain comparisons.
    EXPECT_EQ(Queue().Text(0, QNQueue::kColFileName), QDir::toNativeSeparators(Path("sub/./job.xjb")));
    EXPECT_EQ(Queue().Text(0, QNQueue::kColRipSettings), QDir::toNativeSeparators("a/b/settings.xml"));
    EXPECT_EQ(Queue().Text(0, QNQueue::kColOutput), QDir::toNativeSeparators("c/d.tif"));
    EXPECT_EQ(Queue().Text(0, QNQueue::kColFlags), "df");
    EXPECT_EQ(Queue().Text(0, QNQueue::kColName), "job.xjb");
}

} // namespace
