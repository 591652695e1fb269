// A monitor killed at any moment loses no job and doubles none: the child
// queues jobs and is killed (SIGKILL) while a job runs, while the queue file
// is being replaced and between two jobs; the next start reads every job
// back and starts with the queue stopped.

#include "MonitorTestSupport.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <csignal>

using monitortest::MonitorTest;
using monitortest::WaitFor;

namespace {

class Crash : public MonitorTest {
protected:
    // Runs the child in `mode` over the tickets until it marks its point,
    // then kills it.
    void KillChildAt(const std::string& mode, const QStringList& tickets)
    {
        const QString marker = Path("marker");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QEL_PLATFORM_ROOT", QString::fromStdString((dir.path() / "root").string()));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QEL_RIPMONITOR_CRASH_CHILD, QStringList{QString::fromStdString(mode), marker} + tickets);
        ASSERT_TRUE(child.waitForStarted());
        const bool marked =
            WaitFor([&] { return QFile::exists(marker) || child.state() == QProcess::NotRunning; });
        ASSERT_TRUE(marked && QFile::exists(marker)) << "the child did not reach its point";
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }
    // The jobs of the next start: ticket and status of each row.
    static std::vector<std::pair<QString, QString>> Restored(QNQueue& queue)
    {
        EXPECT_EQ(queue.Load(), 0);
        EXPECT_FALSE(queue.isActive());
        std::vector<std::pair<QString, QString>> rows;
        for (int r = 0; r < queue.Count(); ++r) {
            EXPECT_EQ(queue.Text(r, QNQueue::kColId), QString::number(r));
            rows.emplace_back(queue.Text(r, QNQueue::kColFileName), queue.Text(r, QNQueue::kColState));
        }
        return rows;
    }
};

using Rows = std::vector<std::pair<QString, QString>>;

} // namespace

TEST_F(Crash, KilledWhileAJobRuns)
{
    const QString a = Ticket("a.xml", "slow=\"60\""), b = Ticket("b.xml"), c = Ticket("c.xml");
    KillChildAt("running", {a, b, c});
    QNQueue queue;
    // The job that ran is an error that says why, never Running with no
    // worker behind it.
    EXPECT_EQ(Restored(queue), (Rows{{a, "Error"}, {b, "Waiting"}, {c, "Waiting"}}));
    EXPECT_FALSE(queue.Text(0, QNQueue::kColStart).isEmpty());
    EXPECT_TRUE(
        queue.Text(0, QNQueue::kColMessage).startsWith("The monitor stopped while this job ran (started "))
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_TRUE(queue.Text(0, QNQueue::kColMessage).endsWith("; restart it to run it again"));
    EXPECT_NE(qeltest::TempDir::read(queue.QueueFile().toStdString()).find("<Status>Error</Status>"),
              std::string::npos);
    // It is not run again by itself: a tick runs the next job still to run.
    QSignalSpy ended(&queue, &QNQueue::endJob);
    queue.OnTimeOut();
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 1; }));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState), "Error");
    EXPECT_EQ(queue.Text(1, QNQueue::kColState), "Completed");
    // A restart runs it.
    QItemSelectionModel selection(queue.GetModel());
    selection.select(queue.GetModel()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    queue.OnRestart(&selection);
    EXPECT_EQ(queue.Text(0, QNQueue::kColState), "Waiting");
    queue.OnTimeOut();
    ASSERT_TRUE(WaitFor([&] { return queue.Text(0, QNQueue::kColState) == "Running"; }));
    queue.Abort();
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 2; }));
    EXPECT_EQ(queue.Text(2, QNQueue::kColState), "Waiting");
}

// An engine that aborts in the monitor's process (a reader's double free)
// takes the whole monitor down at once: the job it ran is an error at the
// next start, never a job still to run that crashes it again.
TEST_F(Crash, AJobWhoseEngineAbortsIsAnErrorBeforeAnythingRunsItAgain)
{
    const QString a = Ticket("a.xml", "crash=\"1\""), b = Ticket("b.xml");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QEL_PLATFORM_ROOT", QString::fromStdString((dir.path() / "root").string()));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QEL_RIPMONITOR_CRASH_CHILD, QStringList{"aborting", Path("marker"), a, b});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    QNQueue queue;
    EXPECT_EQ(Restored(queue), (Rows{{a, "Error"}, {b, "Waiting"}}));
    EXPECT_TRUE(
        queue.Text(0, QNQueue::kColMessage).startsWith("The monitor stopped while this job ran (started "))
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    // A tick runs the next job, not the one that crashed.
    QSignalSpy ended(&queue, &QNQueue::endJob);
    queue.OnTimeOut();
    ASSERT_TRUE(WaitFor([&] { return ended.count() == 1; }));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState), "Error");
    EXPECT_EQ(queue.Text(1, QNQueue::kColState), "Completed");
}

// The row is Running in the queue file as its job is handed to the worker,
// before the worker has said a word: nothing of the event loop is needed.
TEST_F(Crash, TheRunningRowIsInTheQueueFileBeforeTheWorkerStarts)
{
    const QString a = Ticket("a.xml", "slow=\"60\"");
    QNQueue queue;
    QNQueueItem item = Item(a);
    queue.Add(&item);
    // The worker's end as the window's thread gets it, queued: a wait on
    // isRunning alone is a hand-off the thread sanitizer cannot see.
    monitortest::TQueuedSpy finished(&queue.Worker(), &QRipMonitorWorker::threadProcessEnd);
    queue.OnTimeOut();
    const std::string saved = qeltest::TempDir::read(queue.QueueFile().toStdString());
    queue.Abort();
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1 && !queue.Worker().isRunning(); }));
    EXPECT_NE(saved.find("<Status>Running</Status>"), std::string::npos) << saved;
}

TEST_F(Crash, KilledBetweenTheWriteAndTheRenameOfTheQueueFile)
{
    const QString a = Ticket("a.xml"), b = Ticket("b.xml");
    KillChildAt("writing", {a, b});
    QNQueue queue;
    // The write in flight (the first job's start) never replaced the file:
    // the last whole file, with both jobs still to run, is read.
    EXPECT_EQ(Restored(queue), (Rows{{a, "Waiting"}, {b, "Waiting"}}));
}

TEST_F(Crash, KilledBetweenTwoJobs)
{
    const QString a = Ticket("a.xml"), b = Ticket("b.xml"), c = Ticket("c.xml");
    KillChildAt("between", {a, b, c});
    QNQueue queue;
    EXPECT_EQ(Restored(queue), (Rows{{a, "Completed"}, {b, "Waiting"}, {c, "Waiting"}}));
    EXPECT_FALSE(queue.Text(0, QNQueue::kColEnd).isEmpty());
}
