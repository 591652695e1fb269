// One monitor a user: a second start hands its message to the first and
// ends with 0; a killed first instance leaves its socket and lock, and the
// next start takes them over with the queue stopped; a message longer than
// the bound is dropped. The program runs as a child process beside the
// scripted engine, with a runtime folder of the test's own.

#include "MonitorMessage.h"
#include "MonitorTestSupport.h"
#include "QtLocalPeer.h"

#include <QFile>
#include <QProcess>

#include <sys/stat.h>

namespace {

class SingleInstanceTest : public monitortest::MonitorTest {
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        runtime = Path("run");
        ASSERT_EQ(mkdir(runtime.toLocal8Bit().constData(), 0700), 0);
        runtimeEnv = std::make_unique<qeltest::ScopedEnv>("XDG_RUNTIME_DIR", runtime.toStdString());
    }
    void TearDown() override
    {
        for (auto& process : processes)
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        processes.clear();
        runtimeEnv.reset();
        MonitorTest::TearDown();
    }

    QProcess& Start(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(env);
        process->start(QEL_RIPMONITOR_PROGRAM, arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        processes.push_back(std::move(process));
        return *processes.back();
    }

    // A later start: its exit code once it ended.
    int StartAndWait(const QStringList& arguments)
    {
        QProcess& process = Start(arguments);
        if (!process.waitForFinished(30000))
            return -100;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -200;
    }

    QByteArray QueueFileText() const
    {
        QFile file(qelripmonitor::QueueFile(false));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool Queued(const QString& ticket) const { return QueueFileText().contains(ticket.toUtf8()); }

    // Waits for the first instance to listen.
    bool Listening(const QtLocalPeer& peer) const
    {
        return monitortest::WaitFor([&] { return QFile::exists(peer.socketName()); });
    }

    QString runtime;
    std::unique_ptr<qeltest::ScopedEnv> runtimeEnv;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsMessageToTheFirst)
{
    const QtLocalPeer names;
    const QString first = Ticket("first.xml", "slow=\"30\"");
    QProcess& monitor = Start({first});
    ASSERT_TRUE(Listening(names));
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(first); }));

    const QString second = Ticket("second.xml");
    EXPECT_EQ(StartAndWait({second, "-o", Path("out/second.tif"), "-f", "d"}), 0);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(second); }));
    EXPECT_TRUE(QueueFileText().contains(Path("out/second.tif").toUtf8()));

    // A message longer than the bound is dropped; the next one still arrives.
    const QString third = Ticket("third.xml");
    const QString longOutput(qelripmonitor::kMaxMessageBytes, QChar('o'));
    EXPECT_EQ(StartAndWait({third, "-o", longOutput}), 0);
    const QString fourth = Ticket("fourth.xml");
    EXPECT_EQ(StartAndWait({fourth}), 0);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(fourth); }));
    EXPECT_FALSE(Queued(third));
    EXPECT_EQ(monitor.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, AStartAfterAKilledInstanceTakesOverWithTheQueueStopped)
{
    const QtLocalPeer names;
    QProcess& killed = Start({});
    ASSERT_TRUE(Listening(names));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(names.socketName())) << "the killed instance leaves its socket";
    ASSERT_TRUE(QFile::exists(names.lockFileName())) << "and its lock";

    QProcess& monitor = Start({});
    QString errors;
    ASSERT_TRUE(monitortest::WaitFor([&] {
        errors += QString::fromUtf8(monitor.readAllStandardError());
        return monitor.state() != QProcess::Running || errors.contains("the queue starts stopped");
    })) << errors.toStdString();
    EXPECT_EQ(monitor.state(), QProcess::Running);
    const QString job = Ticket("after.xml");
    EXPECT_EQ(StartAndWait({job}), 0);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(job); }));
}

TEST_F(SingleInstanceTest, TheLastStateFollowsTheLockFile)
{
    {
        QtLocalPeer first;
        EXPECT_EQ(first.GetLastState(), 1);
        EXPECT_FALSE(first.isClient());
        QtLocalPeer second;
        EXPECT_EQ(second.GetLastState(), 0) << "the running instance's lock is there";
        EXPECT_TRUE(second.isClient());
    }
    QtLocalPeer afterACleanExit;
    EXPECT_EQ(afterACleanExit.GetLastState(), 1) << "a clean exit removes the lock";
    EXPECT_TRUE(afterACleanExit.applicationId() == "qelRipMonitor");
    EXPECT_TRUE(afterACleanExit.socketName().startsWith(runtime + "/qelRipMonitor-"));
}

} // namespace
