// The colorations plug-in's hand-off to the monitor: the plug-in's own start
// (one argument, the whole message joined with "|") reaches the real monitor
// program beside the scripted engine, at a first start and at a second one
// while that monitor runs; each job is queued and run, its output written
// and its ticket deleted as the flag "d" asks.

#include "MonitorTestSupport.h"
#include "QtLocalPeer.h"
#include "UXmlCardJob.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PluginHandOff : public monitortest::MonitorTest {
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        runtime = Path("run");
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        runtimeEnv = std::make_unique<qeltest::ScopedEnv>("XDG_RUNTIME_DIR", runtime.toStdString());
        // The bundle the plug-in finds beside itself, holding the monitor.
        bundle = dir.path() / "qelRipEngine" / "qelRipMonitor.app";
        fs::create_directories(bundle / "Contents" / "MacOS");
        fs::create_symlink(QEL_RIPMONITOR_PROGRAM, bundle / "Contents" / "MacOS" / "qelRipMonitor");
        fs::create_directories(dir.path() / "out");
    }
    void TearDown() override
    {
        // The monitor runs in a session of its own, no child of the test:
        // it is found by its program and this test's folders, and ended as
        // a logout ends it.
        // (An ended monitor no one has reaped yet has no program left.)
        if (const pid_t monitor = MonitorProcess(); monitor > 0) {
            EXPECT_EQ(::kill(monitor, SIGTERM), 0);
            EXPECT_TRUE(monitortest::WaitFor([&] { return MonitorProcess() == 0; }))
                << "the monitor did not end";
        }
        runtimeEnv.reset();
        MonitorTest::TearDown();
    }

    // The process id of the monitor this test started; 0 when none runs.
    pid_t MonitorProcess() const
    {
        std::error_code error;
        const fs::path program = fs::canonical(QEL_RIPMONITOR_PROGRAM, error);
        const std::string root = "QEL_PLATFORM_ROOT=" + (dir.path() / "root").string();
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::error_code linkError;
            if (fs::read_symlink(entry.path() / "exe", linkError) != program)
                continue;
            std::ifstream environ(entry.path() / "environ", std::ios::binary);
            for (std::string variable; std::getline(environ, variable, '\0');)
                if (variable == root)
                    return pid_t(std::stol(name));
        }
        return 0;
    }

    QByteArray QueueFileText() const
    {
        QFile file(qelripmonitor::QueueFile(false));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The job has run: its output written, its ticket gone, its row done.
    bool Ran(const QString& ticket, const fs::path& output) const
    {
        return fs::exists(output) && !QFile::exists(ticket) && QueueFileText().contains(ticket.toUtf8()) &&
               qeltest::TempDir::read(output.string()) == "FAKE TIFF 1\n";
    }

    QString runtime;
    std::unique_ptr<qeltest::ScopedEnv> runtimeEnv;
    fs::path bundle;
};

} // namespace

TEST_F(PluginHandOff, TheJoinedMessageIsQueuedAndRunAtAFirstAndASecondStart)
{
    const QString first = Ticket("first.xml"), second = Ticket("second.xml");
    const fs::path firstOutput = dir.path() / "out" / "p.tif", secondOutput = dir.path() / "out" / "q.tif";
    ASSERT_EQ(UXmlCardJob::LaunchJob(bundle.string(), first.toStdString(), firstOutput.string()), 0);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Ran(first, firstOutput); }, 60000))
        << "the first start's job: " << QueueFileText().toStdString();
    const pid_t monitor = MonitorProcess();
    ASSERT_GT(monitor, 0) << "the first start runs on";

    // A second start while that monitor runs hands its message over.
    ASSERT_EQ(UXmlCardJob::LaunchJob(bundle.string(), second.toStdString(), secondOutput.string()), 0);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Ran(second, secondOutput); }, 60000))
        << "the second start's job: " << QueueFileText().toStdString();
    EXPECT_EQ(MonitorProcess(), monitor) << "one monitor ran both";
    // The ticket goes as the run ends; the row's end follows.
    EXPECT_TRUE(monitortest::WaitFor([&] {
        return QueueFileText().count("<Status>Completed</Status>") == 2;
    })) << QueueFileText().toStdString();
}
