#include "MonitorTestSupport.h"
#include "OutputConfinement.h"
#include "SourceConfinement.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <unistd.h>

using monitortest::FakeState;
using monitortest::MonitorTest;
using monitortest::WaitFor;

namespace {

class Scheduling : public MonitorTest {
protected:
    // Adds a job and answers its row.
    int Queue(QNQueue& queue, const QString& ticket, const QString& flags = QString(),
              const QString& output = {})
    {
        QNQueueItem item = Item(ticket, flags);
        item.m_OutputFileName = output;
        EXPECT_EQ(queue.Add(&item), 0);
        return queue.Count() - 1;
    }
    // Runs one tick and waits until the job it started has ended and its end
    // has been handled.
    static void RunTick(QNQueue& queue)
    {
        QSignalSpy ended(&queue, &QNQueue::endJob);
        queue.OnTimeOut();
        ASSERT_TRUE(WaitFor([&] { return ended.count() > 0; }));
    }
    static QString State(const QNQueue& queue, int row) { return queue.Text(row, QNQueue::kColState); }
    // The output a job opened of `ticket` names, as a run asks it, with the
    // reason when it names none.
    static int OutputOf(const QString& ticket, QString& output, QString* reason = nullptr,
                        qelripmonitor::TSourceConfinement* sources = nullptr)
    {
        const auto& engine = qelripmonitor::Engine();
        const QByteArray job = EngineText(ticket);
        const QByteArray settings = EngineText(QString());
        void* handle = engine.CreateJobStoppable(job.constData(), settings.constData(), nullptr, 0, nullptr,
                                                 nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(handle, nullptr) << ticket.toStdString();
        QString said;
        const int named = QNQueue::OutputFileOf(
            handle, ticket, QString(), sources, [] { return false; }, output, said);
        engine.CloseJob(&handle);
        if (reason)
            *reason = said;
        return named;
    }
    // Gone before the queue, which waits for the worker: a lost abort ends
    // the test, not the program.
    struct TAbortAtEnd {
        QNQueue& queue;
        ~TAbortAtEnd() { queue.Worker().Abort(); }
    };
    // Starts the first waiting row and cancels it once the scripted engine
    // holds it.
    static void CancelWhileHeld(QNQueue& queue, int row)
    {
        queue.OnTimeOut();
        ASSERT_TRUE(WaitFor([&] { return State(queue, row) == "Running"; }));
        ASSERT_TRUE(WaitFor([] { return monitortest::FakeHolding() == 1; }));
        QItemSelectionModel selection(queue.GetModel());
        Select(selection, row);
        queue.OnKill(&selection);
    }
    // Queues a ticket whose load runs until it is told to stop, with its
    // output named or not, cancels it while it loads and checks that the
    // load stopped and the next ticket ran.
    void CancelWhileTheTicketLoads(bool named);
    static void Select(QItemSelectionModel& selection, int row)
    {
        selection.select(selection.model()->index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

} // namespace

TEST_F(Scheduling, OutputNamesComeFromTheTicketAndItsFormat)
{
    struct Case {
        const char* label;
        std::string name, attributes, expected;
    };
    const std::string d = dir.path().string();
    const Case cases[] = {
        {"nothing named", "summer.cards.xml", "", d + "/summer.cards.tif"},
        {"a file name", "t1.xml", "output=\"print.png\"", d + "/print.png"},
        {"name and format", "t2.xml", "output=\"print.png\" format=\"jpg\"", d + "/print.jpg"},
        {"format alone", "t3.xml", "format=\"jpg\"", d + "/t3.jpg"},
        {"a name without suffix", "t4.xml", "output=\"plain\"", d + "/plain.tif"},
        {"a folder", "t5.xml", "output=\"a.tif\" folder=\"/out/there\"", "/out/there/a.tif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QString output;
        EXPECT_EQ(OutputOf(Ticket(c.name, c.attributes), output), 0);
        EXPECT_EQ(output.toStdString(), c.expected);
    }
    EXPECT_EQ(FakeState().openJobs, 0);

    // A value longer than its buffer fails; it is never cut.
    QString output = "old";
    QString reason;
    EXPECT_EQ(OutputOf(Ticket("long.xml", "output=\"" + std::string(600, 'n') + ".tif\""), output, &reason),
              -1);
    EXPECT_TRUE(output.isEmpty());
    EXPECT_EQ(reason.toStdString(), "The ticket's output name, folder or format is too long");
    QString text;
    EXPECT_EQ(QNQueue::LastError(&text), kQelREValueTooLong);
    EXPECT_EQ(OutputOf(Ticket("longformat.xml", "format=\"" + std::string(40, 'f') + "\""), output), -1);
    // A name that climbs with ".." is refused as it stands, never reduced to
    // its last part.
    EXPECT_EQ(OutputOf(Ticket("climb.xml", "output=\"sub/../../x\""), output, &reason), -2);
    EXPECT_TRUE(output.isEmpty()) << output.toStdString();
    EXPECT_TRUE(reason.contains("output name sub/../../x climbs out")) << reason.toStdString();
    EXPECT_EQ(FakeState().openJobs, 0);
}

// The window thread records every job error it hears of as the last error
// while a worker names its job's output: the reason a job is refused for is
// its own, never another report that landed in the last error meanwhile.
// (The reason was read back from the last error: a hot-folder row then said
// another report, "File not found" of the file refused, instead of the
// refusal.)
TEST_F(Scheduling, AJobsOutputRefusalIsItsOwnWhateverOtherThreadsReportMeanwhile)
{
    qelripmonitor::TSourceConfinement sources({QString::fromStdString(dir.path().string())});
    ASSERT_EQ(sources.Handle("\xEF\xBB\xBF../x.tif", "\xEF\xBB\xBF/elsewhere/x.tif"), -1);
    const QString refusal = sources.Refusal();
    ASSERT_TRUE(refusal.startsWith("Refused: the source /elsewhere/x.tif")) << refusal.toStdString();
    const QString ticket = Ticket("refused.xml", "");
    std::atomic<bool> done{false};
    std::thread window([&] {
        while (!done.load())
            QNQueue::SetLastError(-1, "File not found: /elsewhere/x.tif");
    });
    int wrong = 0;
    for (int i = 0; i < 300; ++i) {
        QString output;
        QString reason;
        EXPECT_EQ(OutputOf(ticket, output, &reason, &sources), -2);
        wrong += reason != refusal;
    }
    done.store(true);
    window.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(Scheduling, ATickRunsTheFirstWaitingJobAndRecordsItsProgressAndEnd)
{
    QNQueue queue;
    const int first = Queue(queue, Ticket("one.xml", "pages=\"2\" progress=\"40\""));
    const int second = Queue(queue, Ticket("two.xml"));
    QSignalSpy progress(&queue, &QNQueue::progressChanged);
    QSignalSpy pages(&queue, &QNQueue::pageChanged);
    QSignalSpy started(&queue, &QNQueue::startJob);
    QSignalSpy results(&queue, &QNQueue::progressEnd);
    RunTick(queue);
    EXPECT_EQ(State(queue, first), "Completed");
    EXPECT_EQ(State(queue, second), "Waiting");
    EXPECT_FALSE(queue.Text(first, QNQueue::kColStart).isEmpty());
    EXPECT_FALSE(queue.Text(first, QNQueue::kColEnd).isEmpty());
    EXPECT_EQ(queue.Text(first, QNQueue::kColOutput), Path("one.tif"));
    EXPECT_TRUE(QFile::exists(Path("one.tif")));
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started[0][0].toString(), "one.xml");
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results[0][0].toInt(), 0);
    // The share of all pages done, never 100 while the job runs.
    ASSERT_EQ(progress.count(), 2);
    EXPECT_EQ(progress[0][0].toInt(), 20);
    EXPECT_EQ(progress[1][0].toInt(), 70);
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages[1][0].toInt(), 1);
    EXPECT_EQ(pages[1][1].toInt(), 2);
    EXPECT_NE(qeltest::TempDir::read(queue.QueueFile().toStdString()).find("<Status>Completed</Status>"),
              std::string::npos);

    RunTick(queue);
    EXPECT_EQ(State(queue, second), "Completed");
    // Nothing left to run: a tick starts nothing.
    queue.OnTimeOut();
    EXPECT_FALSE(queue.Worker().isRunning());
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(FakeState().openJobs, 0);
}

TEST_F(Scheduling, AnOutputWithoutSuffixGetsTifForTheWorkerOnly)
{
    QNQueue queue;
    const int row = Queue(queue, Ticket("j.xml"), {}, Path("out/file"));
    std::filesystem::create_directories(dir.path() / "out");
    RunTick(queue);
    EXPECT_EQ(queue.Text(row, QNQueue::kColOutput), Path("out/file"));
    EXPECT_TRUE(QFile::exists(Path("out/file.tif")));
}

TEST_F(Scheduling, ATicketTheEngineCannotOpenBecomesAnErrorWithoutAJob)
{
    QNQueue queue;
    const int row = Queue(queue, QString::fromStdString(dir.write("bad.xml", "<Other/>")));
    const int next = Queue(queue, Ticket("good.xml"));
    // The worker asks for the ticket's output and fails before any export.
    RunTick(queue);
    EXPECT_EQ(State(queue, row), "Error");
    EXPECT_TRUE(queue.Text(row, QNQueue::kColMessage).startsWith("Cannot load the ticket"));
    EXPECT_EQ(monitortest::FakeExports(), 0);
    RunTick(queue);
    EXPECT_EQ(State(queue, next), "Completed");
}

TEST_F(Scheduling, TheWindowThreadNeverOpensAJobToNameItsOutput)
{
    // A row without an output: the ticket's own is asked on the worker's
    // thread (opening a job refactors it, which waits while another job
    // renders) and then shown in the row.
    QNQueue queue;
    const int row = Queue(queue, Ticket("named.xml"));
    RunTick(queue);
    EXPECT_EQ(State(queue, row), "Completed");
    EXPECT_FALSE(queue.Text(row, QNQueue::kColOutput).isEmpty());
    EXPECT_EQ(monitortest::FakeExports(), 1);
    EXPECT_EQ(FakeState().opensOnStartThread, 0);
}

TEST_F(Scheduling, ARowWithoutAnOutputReadsItsTicketOnce)
{
    // Its output is asked of the job that runs: one job reads the ticket,
    // and the row names what that job writes.
    std::filesystem::create_directories(dir.path() / "out");
    QNQueue queue;
    queue.SetHotFolderOutputFolder(Path("out"));
    const int plain = Queue(queue, Ticket("plain.xml"));
    QNQueueItem item = Item(Ticket("hot.xml", "output=\"h.tif\""));
    item.m_FromHotFolder = true;
    ASSERT_EQ(queue.Add(&item), 0);
    const int hot = queue.Count() - 1;
    const struct {
        int row;
        QString output;
    } cases[] = {{plain, Path("plain.tif")}, {hot, Path("out/h.tif")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        const int creates = FakeState().creates;
        RunTick(queue);
        EXPECT_EQ(State(queue, c.row), "Completed") << queue.Text(c.row, QNQueue::kColMessage).toStdString();
        EXPECT_EQ(FakeState().creates - creates, 1);
        EXPECT_EQ(queue.Text(c.row, QNQueue::kColOutput), c.output);
        EXPECT_TRUE(QFile::exists(c.output));
    }
}

TEST_F(Scheduling, EngineErrorsBecomeTheMessageAndAFailureAnError)
{
    QNQueue queue;
    const int row = Queue(queue, Ticket("fails.xml", "errors=\"2\" fail=\"1\""), "d");
    RunTick(queue);
    EXPECT_EQ(State(queue, row), "Error");
    // All of the run's errors, in the order they came, on one line.
    EXPECT_EQ(queue.Text(row, QNQueue::kColMessage), "error 0; error 1; Export failed");
    // The ticket stays after a failure.
    EXPECT_TRUE(QFile::exists(queue.Text(row, QNQueue::kColFileName)));
}

TEST_F(Scheduling, TheLowerCaseFlagDDeletesTheTicketOnceAfterASuccessOnly)
{
    struct Case {
        const char* flags;
        bool deleted;
    };
    for (const Case& c : {Case{"dd", true}, Case{"d", true}, Case{"D", false}, Case{"", false}}) {
        SCOPED_TRACE(c.flags);
        QNQueue queue;
        const int row = Queue(queue, Ticket("job.xml"), c.flags);
        RunTick(queue);
        EXPECT_EQ(State(queue, row), "Completed");
        EXPECT_EQ(queue.Text(row, QNQueue::kColMessage), "");
        EXPECT_EQ(QFile::exists(queue.Text(row, QNQueue::kColFileName)), !c.deleted);
        queue.PreviewThread().wait();
    }
}

TEST_F(Scheduling, KillCancelsOnlyTheRunningRowAndItStaysCancelled)
{
    QNQueue queue;
    const int waiting = Queue(queue, Ticket("waiting.xml"));
    const int running = Queue(queue, Ticket("slow.xml", "slow=\"30\""));
    queue.GetModel()->setData(queue.GetModel()->index(waiting, QNQueue::kColState), "Completed");
    QSignalSpy started(&queue.Worker(), &QRipMonitorWorker::threadProcessStart);
    queue.OnTimeOut();
    ASSERT_TRUE(WaitFor([&] { return State(queue, running) == "Running"; }));
    queue.GetModel()->setData(queue.GetModel()->index(waiting, QNQueue::kColState), "Waiting");

    QItemSelectionModel selection(queue.GetModel());
    Select(selection, waiting);
    Select(selection, running);
    queue.OnKill(&selection);
    EXPECT_EQ(State(queue, running), "Running");
    EXPECT_TRUE(queue.Worker().isRunning());

    queue.Start();
    selection.clearSelection();
    Select(selection, running);
    QSignalSpy results(&queue, &QNQueue::progressEnd);
    queue.OnKill(&selection);
    // Cancelled once the worker is back from the engine, not before.
    EXPECT_EQ(State(queue, running), "Running");
    EXPECT_EQ(queue.Text(running, QNQueue::kColMessage),
              "Cancelling: waiting for the engine to stop the job");
    EXPECT_TRUE(queue.isActive());
    ASSERT_TRUE(WaitFor([&] { return results.count() > 0; }));
    queue.Stop();
    EXPECT_EQ(results[0][0].toInt(), -1);
    EXPECT_EQ(State(queue, running), "Cancelled");
    EXPECT_EQ(queue.Text(running, QNQueue::kColMessage), "Cancelled by user");
    EXPECT_FALSE(queue.Text(running, QNQueue::kColEnd).isEmpty());
    EXPECT_NE(qeltest::TempDir::read(queue.QueueFile().toStdString()).find("<Status>Cancelled</Status>"),
              std::string::npos);
}

// A job whose engine takes its time to stop (a source busy in its reader):
// the row says "Cancelled" only once the worker is back, and then the next
// ticket runs.
TEST_F(Scheduling, ACancelledRowSaysCancelledOnlyOnceTheWorkerIsFreeAndTheNextTicketRuns)
{
    QNQueue queue;
    const monitortest::TFakeRelease release;
    const int held = Queue(queue, Ticket("held.xml", "slow=\"60\" hold=\"1\""));
    const int next = Queue(queue, Ticket("next.xml"));
    const int exports = monitortest::FakeExports();
    queue.Start();
    // Running, and the engine exports it (the row is Running from the
    // moment its job is handed to the worker).
    ASSERT_TRUE(
        WaitFor([&] { return State(queue, held) == "Running" && monitortest::FakeExports() > exports; }));
    QItemSelectionModel selection(queue.GetModel());
    Select(selection, held);
    queue.OnKill(&selection);
    EXPECT_EQ(FakeState().aborts, 1);
    // The engine has the abort and holds the worker: the row still runs,
    // says it is being cancelled, and no other job starts.
    ASSERT_TRUE(WaitFor([] { return monitortest::FakeHolding() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(queue.Worker().isRunning());
    EXPECT_EQ(State(queue, held), "Running");
    EXPECT_EQ(queue.Text(held, QNQueue::kColMessage), "Cancelling: waiting for the engine to stop the job");
    EXPECT_EQ(State(queue, next), "Waiting");
    EXPECT_NE(qeltest::TempDir::read(queue.QueueFile().toStdString()).find("<Status>Running</Status>"),
              std::string::npos);

    monitortest::ReleaseFake();
    ASSERT_TRUE(WaitFor([&] { return State(queue, held) == "Cancelled"; }));
    EXPECT_EQ(queue.Text(held, QNQueue::kColMessage), "Cancelled by user");
    EXPECT_FALSE(queue.Text(held, QNQueue::kColEnd).isEmpty());
    ASSERT_TRUE(WaitFor([&] { return State(queue, next) == "Completed"; }));
    queue.Stop();
    EXPECT_EQ(State(queue, held), "Cancelled");
    EXPECT_NE(qeltest::TempDir::read(queue.QueueFile().toStdString()).find("<Status>Cancelled</Status>"),
              std::string::npos);
}

// A cancel asked while the worker opens its job, before the engine has a
// handle to stop, is not lost: the job stops as soon as it exists.
TEST_F(Scheduling, ACancelAskedWhileTheJobIsOpenedStopsIt)
{
    QNQueue queue;
    const TAbortAtEnd abortAtEnd{queue};
    const monitortest::TFakeRelease release;
    const int row =
        Queue(queue, Ticket("opening.xml", "slow=\"600\" holdcreate=\"1\""), {}, Path("opening.tif"));
    QSignalSpy ended(&queue, &QNQueue::endJob);
    ASSERT_NO_FATAL_FAILURE(CancelWhileHeld(queue, row));
    monitortest::ReleaseFake();
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 1; })) << "the export did not stop";
    EXPECT_EQ(State(queue, row), "Cancelled");
    EXPECT_EQ(FakeState().aborts, 1);
    EXPECT_FALSE(QFile::exists(Path("opening.tif")));
}

// A cancel while the engine loads the ticket reaches the load, which stops
// and makes no job: the row is cancelled and the next ticket runs, with no
// wait for the load to end by itself; so does the load that names the
// output of a row queued without one.
void Scheduling::CancelWhileTheTicketLoads(bool named)
{
    {
        QNQueue queue;
        const TAbortAtEnd abortAtEnd{queue};
        // Released at the end: a load that never heard the cancel ends the
        // test, not the program.
        const monitortest::TFakeRelease release;
        const std::string name = named ? "loading.xml" : "loading-unnamed.xml";
        const int row =
            Queue(queue, Ticket(name, "loadstop=\"1\""), {}, named ? Path("loading.tif") : QString());
        const int next = Queue(queue, Ticket(named ? "next.xml" : "next-unnamed.xml"), {}, Path("next.tif"));
        QSignalSpy ended(&queue, &QNQueue::endJob);
        ASSERT_NO_FATAL_FAILURE(CancelWhileHeld(queue, row));
        ASSERT_TRUE(WaitFor([&] { return ended.count() == 1; })) << "the load did not stop";
        EXPECT_EQ(State(queue, row), "Cancelled");
        EXPECT_EQ(queue.Text(row, QNQueue::kColMessage), "Cancelled by user");
        EXPECT_EQ(FakeState().openJobs, 0);
        EXPECT_FALSE(QFile::exists(Path("loading.tif")));
        queue.OnTimeOut();
        ASSERT_TRUE(WaitFor([&] { return State(queue, next) == "Completed"; }));
    }
}

TEST_F(Scheduling, ACancelWhileTheTicketLoadsStopsTheLoad)
{
    CancelWhileTheTicketLoads(true);
}

TEST_F(Scheduling, ACancelWhileTheTicketLoadsToNameItsOutputStopsTheLoad)
{
    CancelWhileTheTicketLoads(false);
}

// The end of the monitor asks the running job to stop; once the worker is
// back, its row is an error that says the monitor was ended while it ran,
// and a restart runs it.
TEST_F(Scheduling, AJobInterruptedByTheEndOfTheMonitorSaysSo)
{
    QNQueue queue;
    const int row = Queue(queue, Ticket("long.xml", "slow=\"60\" errors=\"1\""));
    QSignalSpy ended(&queue, &QNQueue::endJob);
    queue.OnTimeOut();
    ASSERT_TRUE(WaitFor([&] { return State(queue, row) == "Running"; }));
    queue.Abort();
    queue.Worker().wait();
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 1; }));
    EXPECT_EQ(State(queue, row), "Error");
    EXPECT_EQ(queue.Text(row, QNQueue::kColMessage),
              "Interrupted: the monitor was ended while the job ran; restart it to run it again");
    EXPECT_NE(
        qeltest::TempDir::read(queue.QueueFile().toStdString()).find("<Message>Interrupted: the monitor"),
        std::string::npos);
    // Only that run: the next failure says its own errors.
    QNQueueItem failing = Item(Ticket("failing.xml", "fail=\"1\""));
    ASSERT_EQ(queue.Add(&failing), 0);
    RunTick(queue);
    EXPECT_EQ(queue.Text(1, QNQueue::kColMessage), "Export failed");
}

// A job that completed with warnings (the engine's, about the ticket's
// elements) says so in its row; a failed one tells them after its errors;
// many are counted, not all shown.
TEST_F(Scheduling, AJobsWarningsAreInItsRow)
{
    struct Case {
        const char* label;
        std::string attributes;
        const char* state;
        const char* message;
    };
    const Case cases[] = {
        {"none", "", "Completed", ""},
        {"one", "warnings=\"1\"", "Completed", "Completed with 1 warning: warning 0"},
        {"two", "warnings=\"2\"", "Completed", "Completed with 2 warnings: warning 0; warning 1"},
        {"many", "warnings=\"5\"", "Completed",
         "Completed with 5 warnings: warning 0; warning 1; warning 2; and 2 more"},
        {"and a failure", "warnings=\"1\" fail=\"1\"", "Error", "Export failed; 1 warning: warning 0"},
    };
    QNQueue queue;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int row = Queue(queue, Ticket(std::string(c.label) + ".xml", c.attributes));
        RunTick(queue);
        EXPECT_EQ(State(queue, row), c.state);
        EXPECT_EQ(queue.Text(row, QNQueue::kColMessage).toStdString(), c.message);
    }
    EXPECT_NE(qeltest::TempDir::read(queue.QueueFile().toStdString())
                  .find("<Message>Completed with 1 warning: warning 0</Message>"),
              std::string::npos);
}

TEST_F(Scheduling, RemoveWaitsForTheRunningJobAndRestartKeepsTheQueueStopped)
{
    QNQueue queue;
    const int first = Queue(queue, Ticket("first.xml", "slow=\"1\""));
    Queue(queue, Ticket("second.xml"));
    Queue(queue, Ticket("third.xml"));
    queue.OnTimeOut();
    ASSERT_TRUE(WaitFor([&] { return State(queue, first) == "Running"; }));

    QItemSelectionModel selection(queue.GetModel());
    Select(selection, 0);
    Select(selection, 1);
    queue.OnRemove(&selection);
    EXPECT_FALSE(queue.Worker().isRunning());
    ASSERT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.Text(0, QNQueue::kColName), "third.xml");
    // The end of the removed job finds no row and changes nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(State(queue, 0), "Waiting");

    queue.GetModel()->setData(queue.GetModel()->index(0, QNQueue::kColState), "Cancelled");
    queue.GetModel()->setData(queue.GetModel()->index(0, QNQueue::kColMessage), "Cancelled by user");
    selection.clearSelection();
    Select(selection, 0);
    queue.OnRestart(&selection);
    EXPECT_EQ(State(queue, 0), "Waiting");
    EXPECT_EQ(queue.Text(0, QNQueue::kColMessage), "");
    EXPECT_FALSE(queue.isActive());
    EXPECT_NE(qeltest::TempDir::read(queue.QueueFile().toStdString()).find("<Status>Waiting</Status>"),
              std::string::npos);
}

TEST_F(Scheduling, RestartSetsWaitingOnlyTheRowsThatEndedWithoutSuccess)
{
    QNQueue queue;
    const QStringList statuses = {"Running", "Completed", "Error", "cancelled", "Waiting", "Invalid"};
    QItemSelectionModel selection(queue.GetModel());
    for (int row = 0; row < statuses.size(); ++row) {
        Queue(queue, Ticket("job" + std::to_string(row) + ".xml"));
        queue.GetModel()->setData(queue.GetModel()->index(row, QNQueue::kColState), statuses[row]);
        queue.GetModel()->setData(queue.GetModel()->index(row, QNQueue::kColMessage), "before");
        Select(selection, row);
    }
    queue.OnRestart(&selection);
    const QStringList after = {"Running", "Completed", "Waiting", "Waiting", "Waiting", "Invalid"};
    const QStringList messages = {"before", "before", "", "", "before", "before"};
    for (int row = 0; row < statuses.size(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(State(queue, row), after[row]);
        EXPECT_EQ(queue.Text(row, QNQueue::kColMessage), messages[row]);
    }
}

TEST_F(Scheduling, RemoveAndRestartTakeTheProcessMutex)
{
    QNQueue queue;
    Queue(queue, Ticket("a.xml"));
    QItemSelectionModel selection(queue.GetModel());
    Select(selection, 0);
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "remove" : "restart");
        std::atomic<bool> locked{false}, released{false};
        std::thread holder([&] {
            QMutexLocker lock(&gMutex);
            locked = true;
            QThread::msleep(200);
            released = true;
        });
        while (!locked)
            QThread::msleep(1);
        if (remove)
            queue.OnRemove(&selection);
        else
            queue.OnRestart(&selection);
        EXPECT_TRUE(released);
        holder.join();
    }
    EXPECT_EQ(queue.Count(), 0);
}

// Every job gets its preview: made from the job itself as it ends, beside
// the output it wrote (the one given with the job too), before its ticket
// goes (the letter "d"); the row has it when the job's end is handled, and
// the queue file too. A job that fails gets none; a row that names one
// already gets no other.
TEST_F(Scheduling, EveryJobGetsItsPreviewBesideItsOutputAsItEnds)
{
    QNQueue queue;
    std::filesystem::create_directories(dir.path() / "elsewhere");
    const int given = Queue(queue, Ticket("card.xml"), "d", Path("elsewhere/mine.tif"));
    const int own = Queue(queue, Ticket("print.xml", "output=\"print.png\""), "d");
    const int plain = Queue(queue, Ticket("plain.xml"), "D");
    const int failing = Queue(queue, Ticket("failing.xml", "fail=\"1\""), "d");
    QNQueueItem named = Item(Ticket("named.xml"));
    named.m_PreviewFileName = Path("before_128x128.jpg");
    ASSERT_EQ(queue.Add(&named), 0);
    const int withPreview = queue.Count() - 1;
    for (int i = 0; i < 5; ++i)
        RunTick(queue);
    EXPECT_EQ(queue.Text(given, QNQueue::kColPreview), Path("elsewhere/mine_128x128.jpg"));
    EXPECT_EQ(qeltest::TempDir::read(Path("elsewhere/mine_128x128.jpg").toStdString()),
              "FAKE JPEG 128x128\n");
    EXPECT_FALSE(QFile::exists(Path("card_128x128.jpg")));
    EXPECT_EQ(queue.Text(own, QNQueue::kColPreview), Path("print_128x128.jpg"));
    EXPECT_TRUE(QFile::exists(Path("print_128x128.jpg")));
    EXPECT_EQ(State(queue, plain), "Completed");
    EXPECT_EQ(queue.Text(plain, QNQueue::kColPreview), Path("plain_128x128.jpg"));
    EXPECT_TRUE(QFile::exists(Path("plain_128x128.jpg")));
    EXPECT_EQ(State(queue, failing), "Error");
    EXPECT_EQ(queue.Text(failing, QNQueue::kColPreview), "");
    EXPECT_FALSE(QFile::exists(Path("failing_128x128.jpg")));
    EXPECT_EQ(State(queue, withPreview), "Completed");
    EXPECT_EQ(queue.Text(withPreview, QNQueue::kColPreview), Path("before_128x128.jpg"));
    EXPECT_FALSE(QFile::exists(Path("named_128x128.jpg")));
    // The tickets of the jobs that succeeded with "d" are gone, their
    // previews made; no preview came from the preview thread.
    EXPECT_FALSE(QFile::exists(queue.Text(given, QNQueue::kColFileName)));
    EXPECT_TRUE(QFile::exists(queue.Text(plain, QNQueue::kColFileName)));
    EXPECT_EQ(FakeState().previews, 3);
    EXPECT_FALSE(queue.PreviewThread().isRunning());
    const std::string saved = qeltest::TempDir::read(queue.QueueFile().toStdString());
    EXPECT_NE(saved.find(monitortest::PreviewElement(Path("plain_128x128.jpg"))), std::string::npos) << saved;
    EXPECT_NE(saved.find("mine_128x128.jpg"), std::string::npos);
    EXPECT_EQ(FakeState().openJobs, 0);
}

TEST_F(Scheduling, AbortsRacingTheEndOfAJobNeverReachAClosedHandle)
{
    QNQueue queue;
    const QString ticket = Ticket("quick.xml", "pages=\"3\"");
    for (int i = 0; i < 20; ++i) {
        const int row = Queue(queue, ticket);
        QSignalSpy ended(&queue, &QNQueue::endJob);
        queue.OnTimeOut();
        // Asked again and again while the worker closes its job: the
        // sanitizer sees any use of the freed handle.
        while (queue.Worker().isRunning())
            queue.Abort();
        ASSERT_TRUE(WaitFor([&] { return ended.count() > 0; }));
        const QString state = State(queue, row);
        EXPECT_TRUE(state == "Completed" || state == "Error") << state.toStdString();
    }
    EXPECT_EQ(FakeState().openJobs, 0);
}

// A queue deleted as its worker or its preview thread ends, before the
// window thread took any of their signals (a monitor closing as a job
// ends): all the thread did, to its last signal, comes before the queue
// frees it. Only the first of a thread's signals wakes the window thread,
// so the thread sanitizer sees nothing else order the last one's steps
// before the free, and reports a race where they are not.
TEST_F(Scheduling, AQueueGoesAfterItsThreadsLastStepsThoughItTookNoneOfTheirSignals)
{
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "the preview thread" : "the worker");
        auto queue = std::make_unique<QNQueue>();
        const int row = Queue(*queue, Ticket("one.xml", "pages=\"2\" progress=\"40\""));
        QThread* thread = preview ? static_cast<QThread*>(&queue->PreviewThread()) : &queue->Worker();
        QString unused;
        if (preview)
            ASSERT_EQ(queue->GetJobPreview(queue->Text(row, QNQueue::kColFileName), QString(), unused,
                                           nullptr, nullptr),
                      0);
        else
            queue->OnTimeOut();
        // The events wait: this thread runs no event loop until the queue
        // has gone (a bound against a hang, not a measurement).
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!thread->isFinished() && std::chrono::steady_clock::now() < bound)
            std::this_thread::yield();
        ASSERT_TRUE(thread->isFinished());
        queue.reset();
    }
    EXPECT_EQ(FakeState().openJobs, 0);
}

TEST_F(Scheduling, WithoutTheEngineAJobEndsAsAnError)
{
    QNQueue queue;
    const int row = Queue(queue, Ticket("j.xml"), {}, Path("out.tif"));
    const int unnamed = Queue(queue, Ticket("k.xml"));
    monitortest::FakeEngine().load();
    qelripmonitor::ReleaseEngine();
    RunTick(queue);
    EXPECT_EQ(State(queue, row), "Error");
    // Without the engine no output name can be derived either.
    RunTick(queue);
    EXPECT_EQ(State(queue, unnamed), "Error");
    EXPECT_FALSE(queue.Worker().isRunning());
}

TEST_F(Scheduling, WhileActiveTheTimerStartsEachWaitingJobInTurn)
{
    QNQueue queue;
    const int first = Queue(queue, Ticket("first.xml"));
    const int second = Queue(queue, Ticket("second.xml"));
    QSignalSpy status(&queue, &QNQueue::statusChanged);
    queue.Start();
    EXPECT_TRUE(queue.isActive());
    ASSERT_TRUE(WaitFor([&] { return State(queue, first) == "Completed"; }));
    EXPECT_EQ(State(queue, second), "Waiting");
    ASSERT_TRUE(WaitFor([&] { return State(queue, second) == "Completed"; }));
    queue.Stop();
    EXPECT_FALSE(queue.isActive());
    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status[0][0].toInt(), 1);
    EXPECT_EQ(status[1][0].toInt(), 0);
}

TEST_F(Scheduling, JobsFromTheHotFolderWriteOnlyUnderTheOutputFolder)
{
    namespace fs = std::filesystem;
    const QString out = Path("out");
    const std::string o = out.toStdString();
    fs::create_directories(dir.path() / "outside");
    fs::create_directories(o);
    fs::create_directory_symlink(dir.path() / "outside", o + "/link");
    const std::string before = dir.write("out/there.tif", "NOT THE JOB'S");
    struct Case {
        const char* label;
        std::string attributes;
        std::string output;  // the file written, when the job runs
        const char* refusal; // a part of the row's message, when it does not
    };
    const Case cases[] = {
        {"nothing named", "", o + "/t0.tif", nullptr},
        {"a folder inside", "output=\"a.tif\" folder=\"sub/deeper\"", o + "/sub/deeper/a.tif", nullptr},
        {"an absolute folder", "output=\"a.tif\" folder=\"" + (dir / "outside") + "\"", "", "is absolute"},
        {"a folder that climbs out", "output=\"a.tif\" folder=\"sub/../../outside\"", "",
         "leaves the output"},
        {"a link out of it", "output=\"a.tif\" folder=\"link\"", "", "lies outside the output folder"},
        {"a name that climbs out", "output=\"sub/../../x\"", "", "output name sub/../../x climbs out"},
        {"a file already there", "output=\"there.tif\"", "", "does not replace a file it did not write"},
        {"a name of dots", "output=\"..tif\"", "", "output name ..tif is not a file name"},
        {"a name with a control character",
         "output=\"a\x07"
         "b.tif\"",
         "", "output a?b.tif: its name holds the control character U+0007, which the queue cannot keep"},
    };
    QNQueue queue;
    queue.SetHotFolderOutputFolder(out);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        QNQueueItem item = Item(Ticket("t" + std::to_string(i) + ".xml", c.attributes));
        item.m_FromHotFolder = true;
        ASSERT_EQ(queue.Add(&item), 0);
        const int row = queue.Count() - 1;
        const int exports = monitortest::FakeExports();
        if (c.refusal) {
            // The worker asks for the ticket's output and refuses it before
            // any export.
            RunTick(queue);
            EXPECT_EQ(monitortest::FakeExports(), exports);
            EXPECT_EQ(State(queue, row), "Error");
            EXPECT_TRUE(queue.Text(row, QNQueue::kColMessage).contains(c.refusal))
                << queue.Text(row, QNQueue::kColMessage).toStdString();
            EXPECT_EQ(queue.Text(row, QNQueue::kColOutput), "");
        } else {
            RunTick(queue);
            EXPECT_EQ(State(queue, row), "Completed") << queue.Text(row, QNQueue::kColMessage).toStdString();
            EXPECT_EQ(queue.Text(row, QNQueue::kColOutput).toStdString(), c.output);
            EXPECT_TRUE(fs::exists(c.output));
        }
    }
    EXPECT_TRUE(fs::is_empty(dir.path() / "outside"));
    EXPECT_EQ(qeltest::TempDir::read(before), "NOT THE JOB'S");

    // The job's own output from an earlier run is written again.
    QItemSelectionModel selection(queue.GetModel());
    Select(selection, 1);
    queue.GetModel()->setData(queue.GetModel()->index(1, QNQueue::kColState), "Error");
    queue.OnRestart(&selection);
    RunTick(queue);
    EXPECT_EQ(State(queue, 1), "Completed");

    // The mark survives the queue file; a job the user queued writes where
    // its ticket says, as before.
    QNQueue restored;
    ASSERT_EQ(restored.Load(), 0);
    EXPECT_TRUE(restored.IsFromHotFolder(2));
    QNQueueItem own = Item(Ticket("own.xml", "output=\"a.tif\" folder=\"" + (dir / "outside") + "\""));
    ASSERT_EQ(restored.Add(&own), 0);
    EXPECT_FALSE(restored.IsFromHotFolder(restored.Count() - 1));
    restored.SetHotFolderOutputFolder(out);
    for (int row = 0; row < restored.Count(); ++row)
        restored.Update(QNQueue::kColId, restored.Text(row, QNQueue::kColId), QNQueue::kColState,
                        row == restored.Count() - 1 ? "Waiting" : "Completed");
    RunTick(restored);
    EXPECT_TRUE(fs::exists(dir.path() / "outside/a.tif"));
}

// The folders a hot-folder job's output names below the output folder are
// made for it one at a time, none through a link: a sub-folder swapped for
// a link since its output was named gets nothing made where it leads, and a
// folder that cannot be made says the system's reason.
TEST_F(Scheduling, AHotFolderJobsFoldersAreNeverMadeThroughALink)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::canonical(dir.path());
    fs::create_directories(root / "private");
    fs::create_directories(root / "out/moved");
    fs::create_directory_symlink(root / "private", root / "out/sub");
    QString refusal;
    const QString output = QString::fromStdString((root / "out/sub/deeper/a/b/c/ran.tif").string());
    EXPECT_FALSE(QNQueue::PrepareHotFolderOutput(output, true, refusal));
    EXPECT_EQ(refusal.toStdString(),
              "The output folder " + (root / "out/sub/deeper/a/b/c").string() + " has a link in its path");
    EXPECT_TRUE(fs::is_empty(root / "private"));

    fs::create_directories(root / "ro");
    fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const QString newsub = QString::fromStdString((root / "ro/newsub").string());
    const bool madeAnyway = QNQueue::PrepareHotFolderOutput(newsub + "/x.tif", true, refusal);
    // The output folder itself, when it is missing, likewise.
    QString rootRefusal;
    const bool rootMade = qelripmonitor::LiesUnder(newsub, newsub + "/x.tif", rootRefusal);
    fs::permissions(root / "ro", fs::perms::owner_all);
    if (::geteuid() != 0) {
        const std::string said =
            "The output folder " + newsub.toStdString() + " cannot be made: " + std::strerror(EACCES);
        EXPECT_FALSE(madeAnyway);
        EXPECT_EQ(refusal.toStdString(), said);
        EXPECT_FALSE(rootMade);
        EXPECT_EQ(rootRefusal.toStdString(), said);
    }
}

// The engine says 100 of a page before the page is written, which for a
// large page takes a while: the bar stays below 100 until the job ends.
TEST_F(Scheduling, TheProgressStaysBelowAHundredWhileTheJobRuns)
{
    QNQueue queue;
    Queue(queue, Ticket("one.xml", "progress=\"100\""));
    QSignalSpy progress(&queue, &QNQueue::progressChanged);
    RunTick(queue);
    ASSERT_EQ(progress.count(), 1);
    EXPECT_EQ(progress[0][0].toInt(), QNQueue::kRunningProgressMost);
    EXPECT_LT(QNQueue::kRunningProgressMost, 100);
}

// A row run again shows no end time while it runs: the old run's end is
// not this run's.
TEST_F(Scheduling, ARestartedRowShowsNoEndTimeWhileItRuns)
{
    QNQueue queue;
    const int row = Queue(queue, Ticket("again.xml", "fail=\"1\""));
    RunTick(queue);
    ASSERT_EQ(State(queue, row), "Error");
    ASSERT_FALSE(queue.Text(row, QNQueue::kColEnd).isEmpty());
    QItemSelectionModel selection(queue.GetModel());
    Select(selection, row);
    queue.OnRestart(&selection);
    QFile ticket(queue.Text(row, QNQueue::kColFileName));
    ASSERT_TRUE(ticket.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ticket.write("<?xml version=\"1.0\"?>\n<Job slow=\"60\"/>\n");
    ticket.close();
    queue.OnTimeOut();
    EXPECT_EQ(State(queue, row), "Running");
    EXPECT_EQ(queue.Text(row, QNQueue::kColEnd), "");
    QSignalSpy ended(&queue, &QNQueue::endJob);
    queue.Worker().Abort();
    ASSERT_TRUE(WaitFor([&] { return ended.count() > 0; }));
    EXPECT_FALSE(queue.Text(row, QNQueue::kColEnd).isEmpty());
}

// Deleting a row removes the preview its job wrote, and only that file
// where the job wrote it: a dropper who may write to the output folder and
// replaces the preview's folder with a link (to the monitor user's own
// files), or puts another file under the preview's name, has nothing of the
// user's removed. The file's identity is kept over a restart.
TEST_F(Scheduling, DeletingARowRemovesOnlyThePreviewItsJobWrote)
{
    namespace fs = std::filesystem;
    const QString out = Path("out");
    fs::create_directories(out.toStdString());
    const std::string mine = dir.write("private/a_128x128.jpg", "THE USER'S OWN");
    struct Case {
        const char* label;
        std::function<void(const fs::path& folder)> change; // done to the preview's folder after the job
        bool restart;
        bool removed;
    };
    const fs::path privateFolder = dir.path() / "private";
    const Case cases[] = {
        {"as it was written", {}, false, true},
        {"as it was written, after a restart", {}, true, true},
        {"its folder swapped for a link",
         [&](const fs::path& folder) {
             fs::rename(folder, folder.string() + ".gone");
             fs::create_directory_symlink(privateFolder, folder);
         },
         false, false},
        {"its folder swapped for a link, after a restart",
         [&](const fs::path& folder) {
             fs::rename(folder, folder.string() + ".gone");
             fs::create_directory_symlink(privateFolder, folder);
         },
         true, false},
        {"another file under its name",
         [&](const fs::path& folder) {
             std::ofstream((folder / "other").string()) << "ANOTHER";
             fs::rename(folder / "other", folder / "a_128x128.jpg");
         },
         false, false},
        {"a link under its name",
         [&](const fs::path& folder) {
             fs::remove(folder / "a_128x128.jpg");
             fs::create_symlink(mine, folder / "a_128x128.jpg");
         },
         false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        const std::string sub = "s" + std::to_string(i);
        const fs::path folder = fs::path(out.toStdString()) / sub;
        std::optional<QNQueue> queue(std::in_place, Path("rm" + std::to_string(i) + ".xml"));
        queue->SetHotFolderOutputFolder(out);
        QNQueueItem item =
            Item(Ticket("t" + std::to_string(i) + ".xml", "output=\"a.tif\" folder=\"" + sub + "\""));
        item.m_FromHotFolder = true;
        ASSERT_EQ(queue->Add(&item), 0);
        RunTick(*queue);
        ASSERT_EQ(State(*queue, 0), "Completed") << queue->Text(0, QNQueue::kColMessage).toStdString();
        const QString preview = queue->Text(0, QNQueue::kColPreview);
        ASSERT_EQ(preview.toStdString(), (folder / "a_128x128.jpg").string());
        const std::string atName = qeltest::TempDir::read(preview.toStdString());
        if (c.change)
            c.change(folder);
        if (c.restart) {
            queue.reset();
            queue.emplace(Path("rm" + std::to_string(i) + ".xml"));
            ASSERT_EQ(queue->Load(), 0);
        }
        const std::string before =
            fs::exists(preview.toStdString()) ? qeltest::TempDir::read(preview.toStdString()) : "";
        QItemSelectionModel selection(queue->GetModel());
        Select(selection, 0);
        queue->OnRemove(&selection);
        EXPECT_EQ(queue->Count(), 0);
        EXPECT_EQ(qeltest::TempDir::read(mine), "THE USER'S OWN");
        if (c.removed) {
            EXPECT_EQ(atName, "FAKE JPEG 128x128\n");
            EXPECT_FALSE(fs::exists(fs::symlink_status(preview.toStdString())));
        } else {
            EXPECT_TRUE(fs::exists(fs::symlink_status(preview.toStdString())));
            EXPECT_EQ(fs::exists(preview.toStdString()) ? qeltest::TempDir::read(preview.toStdString()) : "",
                      before);
        }
    }
}
