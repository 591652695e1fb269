// One monitor a user: a second start hands its message to the first and
// ends with 0; a killed first instance leaves its socket and lock, and the
// next start takes them over with the queue stopped; a message longer than
// the bound is dropped; starts under different runtime folders (or none)
// find one another, as the lock lies beside the queue file, and say nothing
// of a missing runtime folder; a start under another state folder on the
// same hot folder hands its message to the monitor that watches it.
// SIGTERM and SIGINT end the monitor as Quit does. --help answers without a
// display, and a start without one never starts the toolkit. The program
// runs as a child process beside the scripted engine, with a runtime
// folder of the test's own.

#include "HotFolderLock.h"
#include "MonitorMessage.h"
#include "MonitorTestSupport.h"
#include "ProgramStart.h"
#include "QRmPreferences.h"
#include "QtLocalPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether a socket can lie at `path`: its address holds so many bytes. A
// lock whose socket would not fit (a long temporary folder) has it
// elsewhere, recorded once an instance listens.
bool FitsASocket(const QString& path)
{
    return QFile::encodeName(path).size() <= QtLocalPeer::kMaxSocketPathBytes;
}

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
        // Ended as a logout ends them, so a monitor whose socket lies in a
        // fresh folder under /tmp removes it; killed only when that fails.
        for (auto& process : processes)
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(30000)) {
                    process->kill();
                    process->waitForFinished(10000);
                }
            }
        processes.clear();
        runtimeEnv.reset();
        MonitorTest::TearDown();
    }

    using Edit = std::function<void(QProcessEnvironment&)>;
    // A start, its runtime folder changed to `runtimeFolder` when given (an
    // empty text: none at all), its environment then edited by `edit`.
    QProcess& Start(const QStringList& arguments, const std::optional<QString>& runtimeFolder = std::nullopt,
                    const Edit& edit = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (runtimeFolder && runtimeFolder->isEmpty())
            env.remove("XDG_RUNTIME_DIR");
        else if (runtimeFolder)
            env.insert("XDG_RUNTIME_DIR", *runtimeFolder);
        if (edit)
            edit(env);
        process->setProcessEnvironment(env);
        process->start(QEL_RIPMONITOR_PROGRAM, arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        processes.push_back(std::move(process));
        return *processes.back();
    }

    // A later start: its exit code once it ended.
    int StartAndWait(const QStringList& arguments, const std::optional<QString>& runtimeFolder = std::nullopt,
                     const Edit& edit = {})
    {
        QProcess& process = Start(arguments, runtimeFolder, edit);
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

    // A message longer than the bound is dropped, and the start that sent it
    // says so with its exit status; the next one still arrives.
    const QString third = Ticket("third.xml");
    const QString longOutput(qelripmonitor::kMaxMessageBytes, QChar('o'));
    EXPECT_EQ(StartAndWait({third, "-o", longOutput}), 1);
    const QString fourth = Ticket("fourth.xml");
    EXPECT_EQ(StartAndWait({fourth}), 0);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(fourth); }));
    EXPECT_FALSE(Queued(third));
    EXPECT_EQ(monitor.state(), QProcess::Running);
}

// While a monitor runs, a later start with a wrong command line or a file
// it cannot read says so itself (2 with the usage, 1 for the file) and hands
// nothing over.
TEST_F(SingleInstanceTest, AWrongLaterStartSaysWhatIsWrongAndHandsNothingOver)
{
    const QtLocalPeer names;
    const QString first = Ticket("first.xml", "slow=\"30\"");
    QProcess& monitor = Start({first});
    ASSERT_TRUE(Listening(names));
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(first); }));
    const QString usage = qelripmonitor::UsageText().section('\n', 0, 0);
    const QString good = Ticket("good.xml");
    const struct {
        QStringList arguments;
        int status;
        QString said;
    } cases[] = {
        {{"--bogus"}, 2, "qelRipMonitor: unknown option --bogus\n" + usage + "\n"},
        {{good, "-cpu", "abc"},
         2,
         "qelRipMonitor: -cpu abc: the engine's threads are a whole number above 0\n" + usage + "\n"},
        {{Path("nothere.xml")}, 1, "qelRipMonitor: no ticket file " + Path("nothere.xml") + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess& start = Start(c.arguments);
        ASSERT_TRUE(start.waitForFinished(30000));
        EXPECT_EQ(start.exitCode(), c.status);
        EXPECT_EQ(QString::fromLocal8Bit(start.readAllStandardError()), c.said);
        EXPECT_EQ(start.readAllStandardOutput(), QByteArray());
    }
    EXPECT_FALSE(Queued(good));
    EXPECT_FALSE(Queued(Path("nothere.xml")));
    EXPECT_EQ(monitor.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, StartsUnderAnotherRuntimeFolderOrNoneHandTheirMessageToTheFirst)
{
    // A desktop session's monitor; an ssh login with a runtime folder of its
    // own and a cron start without one share its queue file, so its lock.
    const QtLocalPeer names;
    const QString first = Ticket("first.xml", "slow=\"30\"");
    QProcess& monitor = Start({first});
    ASSERT_TRUE(Listening(names));
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(first); }));

    const QString other = Path("run-ssh");
    ASSERT_EQ(mkdir(other.toLocal8Bit().constData(), 0700), 0);
    const QString fromSsh = Ticket("ssh.xml");
    EXPECT_EQ(StartAndWait({fromSsh}, other), 0);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(fromSsh); }));
    const QString fromCron = Ticket("cron.xml");
    EXPECT_EQ(StartAndWait({fromCron}, QString()), 0);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(fromCron); }));
    EXPECT_EQ(monitor.state(), QProcess::Running);
    EXPECT_TRUE(QDir(other).isEmpty()) << "nothing of the monitor's in the runtime folder";
    // The first start's own runtime folder holds its socket only when the
    // socket does not fit beside its lock.
    const QString beside =
        QFileInfo(names.lockFileName()).absolutePath() + "/qelRipMonitor-" + QString::number(getuid());
    if (FitsASocket(beside)) {
        EXPECT_TRUE(QDir(runtime).isEmpty());
    }
}

// A start that comes while the running monitor still starts (its lock held,
// its engine being bound, which lets waiting events run) is answered only
// once the monitor handles messages, and its ticket is queued: the monitor
// took such a message while binding its bundles, answered it, and lost it
// before its window was there to queue it, so the start ended with 0 for a
// ticket never queued. The engine stand-in's load waits at a gate until the
// start has tried once.
TEST_F(SingleInstanceTest, AStartWhileTheMonitorStartsIsAnsweredOnlyOnceItsTicketIsQueued)
{
    const QString gate = Path("gate");
    ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    QProcess& monitor = Start(
        {}, std::nullopt, [&](QProcessEnvironment& env) { env.insert("QEL_FAKE_ENGINE_LOAD_GATE", gate); });
    // The gate opens for writing once the monitor's engine waits at it.
    int held = -1;
    ASSERT_TRUE(monitortest::WaitFor([&] {
        held = ::open(QFile::encodeName(gate).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return held >= 0 || monitor.state() != QProcess::Running;
    }));
    ASSERT_GE(held, 0) << monitor.readAllStandardError().toStdString();

    QtLocalPeer later;
    ASSERT_TRUE(later.MayBeRunning());
    std::promise<void> triedOnce;
    std::future<void> tried = triedOnce.get_future();
    std::atomic<bool> once{false};
    later.SetTried([&](bool) {
        if (!once.exchange(true))
            triedOnce.set_value();
    });
    const QString handed = Ticket("handed.xml");
    const QString message = qelripmonitor::JoinMonitorArguments({handed}, QDir::current());
    std::atomic<bool> sent{false};
    std::thread start([&] { sent = later.SendToRunning(message, 60000); });
    const bool reached = tried.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_EQ(::write(held, "g", 1), 1);
    ::close(held);
    start.join();
    ASSERT_TRUE(reached);
    EXPECT_TRUE(sent) << monitor.readAllStandardError().toStdString();
    EXPECT_TRUE(monitortest::WaitFor([&] { return Queued(handed); })) << "answered, so queued";
    EXPECT_EQ(monitor.state(), QProcess::Running);
}

// The fixed short folder "/tmp/qelRipMonitor-<uid>" that the socket of a
// state folder too long for one once went to, made first by another user
// (or, without root, made open to others): the monitor starts whatever
// stands there. Made when missing and removed again; one that stands
// there already is left as it is.
class TakenTmpName {
public:
    TakenTmpName() : m_Path(QByteArray("/tmp/qelRipMonitor-") + QByteArray::number(getuid()))
    {
        if (::mkdir(m_Path.constData(), 0700) != 0)
            return;
        m_Made = true;
        if (geteuid() == 0)
            m_Taken = ::chown(m_Path.constData(), 65534, 65534) == 0;
        else
            m_Taken = ::chmod(m_Path.constData(), 0777) == 0;
    }
    ~TakenTmpName()
    {
        if (m_Made)
            ::rmdir(m_Path.constData());
    }
    bool Ready() const { return m_Taken || !m_Made; }
    QString Path() const { return QString::fromLocal8Bit(m_Path); }

private:
    QByteArray m_Path;
    bool m_Made = false;
    bool m_Taken = false;
};

// A state folder whose socket path is too long for a socket's address: the
// monitor listens in the session's runtime folder, or without one (or where
// its name does not fit there, leaving nothing in it) in a fresh folder of
// its own under /tmp, records where beside its lock, and a
// later start under another runtime folder (or none) finds it there and
// hands its ticket over; the socket and its fresh folder go with the
// monitor. Another user's "/tmp/qelRipMonitor-<uid>" stopped it from
// starting at all.
TEST_F(SingleInstanceTest, AStateFolderTooLongForASocketStartsWhateverAnotherUserMadeUnderTmp)
{
    const TakenTmpName taken;
    ASSERT_TRUE(taken.Ready());
    const QString longRoot = Path("root-" + std::string(120, 'r'));
    ASSERT_TRUE(QDir().mkpath(longRoot));
    const qeltest::ScopedEnv root("QEL_PLATFORM_ROOT", longRoot.toStdString());
    const QString other = Path("run-ssh");
    ASSERT_EQ(mkdir(other.toLocal8Bit().constData(), 0700), 0);
    // A runtime folder where the socket's hashed name does not fit either.
    const QString longRuntime = Path("run-" + std::string(100, 'u'));
    ASSERT_EQ(mkdir(longRuntime.toLocal8Bit().constData(), 0700), 0);
    const struct {
        const char* label;
        std::optional<QString> first, later; // the runtime folders
        bool inRuntime;
    } cases[] = {
        {"in the session's runtime folder", std::nullopt, QString(), true},
        {"without one", QString(), other, false},
        {"with a runtime folder too long for it", longRuntime, other, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString record = QFileInfo(qelripmonitor::QueueFile(true)).absolutePath() + "/qelRipMonitor-" +
                               QString::number(getuid()) + ".socket";
        const QString first = Ticket("first" + std::to_string(n) + ".xml", "slow=\"30\"");
        QProcess& monitor = Start({first}, c.first);
        ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(first); }))
            << monitor.readAllStandardError().toStdString();
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString socket = QString::fromLocal8Bit(file.readAll());
        file.close();
        EXPECT_LE(QFile::encodeName(socket).size(), QtLocalPeer::kMaxSocketPathBytes);
        EXPECT_FALSE(socket.startsWith(taken.Path() + "/")) << socket.toStdString();
        const QString folder = QFileInfo(socket).absolutePath();
        // The session's runtime folder takes the socket when its hashed
        // name fits there (not below a long temporary folder).
        const bool fitsInRuntime =
            FitsASocket(runtime + "/qelRipMonitor/qelRipMonitor-" + QString::number(getuid()) + "-" +
                        QString(32, QLatin1Char('0')));
        if (c.inRuntime && fitsInRuntime) {
            EXPECT_EQ(folder, runtime + "/qelRipMonitor");
        } else {
            EXPECT_TRUE(folder.startsWith(taken.Path() + ".")) << socket.toStdString();
        }
        // Nothing is made in a runtime folder where the socket does not lie.
        const QString firstRuntime = c.first ? *c.first : runtime;
        if (!firstRuntime.isEmpty() && !socket.startsWith(firstRuntime + "/")) {
            EXPECT_TRUE(QDir(firstRuntime).isEmpty()) << firstRuntime.toStdString();
        }
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, geteuid());

        const QString later = Ticket("later" + std::to_string(n) + ".xml");
        EXPECT_EQ(StartAndWait({later}, c.later), 0);
        ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(later); }));
        EXPECT_EQ(monitor.state(), QProcess::Running);

        ::kill(pid_t(monitor.processId()), SIGTERM);
        ASSERT_TRUE(monitor.waitForFinished(30000));
        EXPECT_FALSE(QFileInfo::exists(socket)) << "the socket goes with its monitor";
        EXPECT_FALSE(QFileInfo::exists(record));
        if (!(c.inRuntime && fitsInRuntime)) {
            EXPECT_FALSE(QFileInfo::exists(folder)) << "and its folder of its own";
        }
        ++n;
    }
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

// No display at all: what a start from cron or an ssh login without X has.
void WithoutDisplay(QProcessEnvironment& env)
{
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
}

TEST_F(SingleInstanceTest, HelpAnswersWithTheUsageWithoutADisplay)
{
    QProcess& help = Start({"--help"}, std::nullopt, WithoutDisplay);
    ASSERT_TRUE(help.waitForFinished(30000));
    EXPECT_EQ(help.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(help.exitCode(), 0);
    const QString out = QString::fromUtf8(help.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith("usage: qelRipMonitor [ticket.xml|ticket.xjb")) << out.toStdString();
    EXPECT_TRUE(out.contains(qelripmonitor::PreferencesFile())) << out.toStdString();
    EXPECT_EQ(help.readAllStandardError().toStdString(), "");
}

// Without a display the toolkit never starts: a start says the monitor
// needs one and ends with 1, queuing nothing; while a monitor runs, it
// hands its ticket over and ends with 0.
TEST_F(SingleInstanceTest, WithoutADisplayAStartHandsItsTicketOverOrSaysItNeedsOne)
{
    const QString lone = Ticket("lone.xml");
    QProcess& alone = Start({lone}, std::nullopt, WithoutDisplay);
    ASSERT_TRUE(alone.waitForFinished(30000));
    EXPECT_EQ(alone.exitStatus(), QProcess::NormalExit) << "no abort";
    EXPECT_EQ(alone.exitCode(), 1);
    const QString said = QString::fromUtf8(alone.readAllStandardError());
    EXPECT_TRUE(
        said.contains("qelRipMonitor: no display (DISPLAY is not set): the monitor shows a window and "
                      "needs one"))
        << said.toStdString();
    EXPECT_FALSE(said.contains("platform plugin")) << said.toStdString();
    EXPECT_FALSE(Queued(lone));

    const QtLocalPeer names;
    QProcess& monitor = Start({});
    ASSERT_TRUE(Listening(names));
    const QString handed = Ticket("handed.xml");
    EXPECT_EQ(StartAndWait({handed}, std::nullopt, WithoutDisplay), 0);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(handed); }));
    EXPECT_EQ(monitor.state(), QProcess::Running);
}

// A display left over from a closed remote session: DISPLAY names one where
// no X server answers. The start says so and ends with 1, as without one,
// where Qt would abort the process.
TEST_F(SingleInstanceTest, ADisplayWhereNoServerAnswersIsSaidAsNoDisplay)
{
    // A display number no server of this machine listens on.
    int number = 4000 + int(::getpid() % 1000);
    while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    const QString display = QString(":%1").arg(number);
    const QString lone = Ticket("lone.xml");
    QProcess& alone = Start({lone}, std::nullopt, [&](QProcessEnvironment& env) {
        WithoutDisplay(env);
        env.insert("DISPLAY", display);
    });
    ASSERT_TRUE(alone.waitForFinished(30000));
    EXPECT_EQ(alone.exitStatus(), QProcess::NormalExit) << "no abort";
    EXPECT_EQ(alone.exitCode(), 1);
    const QString said = QString::fromUtf8(alone.readAllStandardError());
    EXPECT_TRUE(said.contains("qelRipMonitor: no display (no X server answers at DISPLAY " + display +
                              "): the monitor shows a window and needs one"))
        << said.toStdString();
    EXPECT_FALSE(said.contains("platform plugin")) << said.toStdString();
    EXPECT_FALSE(Queued(lone));
}

// A session without a runtime folder: neither the monitor nor a later start
// says anything of it.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderNothingIsSaidOfIt)
{
    const QtLocalPeer names;
    QProcess& monitor = Start({}, QString());
    ASSERT_TRUE(Listening(names));
    QProcess& later = Start({Ticket("later.xml")}, QString());
    ASSERT_TRUE(later.waitForFinished(30000));
    EXPECT_EQ(later.exitCode(), 0);
    ::kill(pid_t(monitor.processId()), SIGTERM);
    ASSERT_TRUE(monitor.waitForFinished(30000));
    const QString said =
        QString::fromUtf8(monitor.readAllStandardError()) + QString::fromUtf8(later.readAllStandardError());
    EXPECT_FALSE(said.contains("XDG_RUNTIME_DIR")) << said.toStdString();
    EXPECT_TRUE(QDir(runtime).isEmpty());
}

// SIGTERM (what a logout sends) and SIGINT end the monitor as Quit does: the
// running job is interrupted and its row says so, the queue is saved, the
// lock goes with the monitor, and the next start finds a clean exit.
TEST_F(SingleInstanceTest, SigtermAndSigintEndTheMonitorAsQuitDoes)
{
    int n = 0;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const QtLocalPeer names;
        const QString job = Ticket("long" + std::to_string(n++) + ".xml", "slow=\"60\"");
        QProcess& monitor = Start({job});
        ASSERT_TRUE(Listening(names));
        ASSERT_TRUE(
            monitortest::WaitFor([&] { return QueueFileText().contains("<Status>Running</Status>"); }));
        ASSERT_EQ(::kill(pid_t(monitor.processId()), signal), 0);
        ASSERT_TRUE(monitor.waitForFinished(30000));
        EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(monitor.exitCode(), 0);
        const QByteArray text = QueueFileText();
        EXPECT_FALSE(text.contains("<Status>Running</Status>")) << text.toStdString();
        EXPECT_TRUE(
            text.contains("<Status>Error</Status>\n<Message>Interrupted: the monitor was ended while the "
                          "job ran; restart it to run it again</Message>"))
            << text.toStdString();
        EXPECT_FALSE(QFile::exists(names.lockFileName()));
        EXPECT_EQ(QtLocalPeer().GetLastState(), 1) << "the next start finds a clean exit";
    }
}

// A start under another state folder (its own queue, its own lock) whose
// preferences watch the hot folder the running monitor watches hands its
// ticket to that monitor and ends with 0: it neither queues the hot folder's
// tickets again nor keeps a queue of its own.
TEST_F(SingleInstanceTest, AStartUnderAnotherStateFolderOnTheSameHotFolderHandsItsTicketOver)
{
    // Without a session's runtime folder (cron) too: the lock is the hot
    // folder's, not the state folder's.
    QDir().mkpath(Path("tmp"));
    const qeltest::ScopedEnv tmp("TMPDIR", Path("tmp").toStdString());
    for (const bool inSession : {true, false}) {
        SCOPED_TRACE(inSession ? "in a session" : "without a runtime folder");
        const std::string label = inSession ? "session" : "cron";
        const std::optional<QString> runtimeFolder =
            inSession ? std::nullopt : std::optional<QString>(QString());
        const qeltest::ScopedEnv env("XDG_RUNTIME_DIR", inSession ? runtime.toStdString() : std::string());
        const QString hot = Path("hot-" + label);
        ASSERT_TRUE(QDir().mkpath(hot));
        const QString otherRoot = Path("root2-" + label);
        const QString otherPreferences = otherRoot + "/home/qelRipMonitor/Preferences/qelRipMonitor.xml";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(otherPreferences).absolutePath()));
        qelripmonitor::InitFolders();
        QRmPreferences preferences;
        preferences.SetHotFolderDir(QDir(hot));
        preferences.SetHotFolderActive(true);
        for (const QString& file : {qelripmonitor::PreferencesFile(), otherPreferences})
            ASSERT_EQ(preferences.Save(QFileInfo(file)), 0) << file.toStdString();

        const QtLocalPeer names;
        QProcess& monitor = Start({}, runtimeFolder);
        ASSERT_TRUE(Listening(names));
        const QString lock = qelripmonitor::THotFolderLock::LockFileOf(hot, nullptr);
        ASSERT_TRUE(monitortest::WaitFor([&] { return QFileInfo(lock).isFile(); })) << lock.toStdString();

        const QString ticket = Ticket("second-" + label + ".xml");
        const auto inOtherRoot = [&](QProcessEnvironment& env) {
            env.insert("QEL_PLATFORM_ROOT", otherRoot);
        };
        EXPECT_EQ(StartAndWait({ticket}, runtimeFolder, inOtherRoot), 0);
        ASSERT_TRUE(monitortest::WaitFor([&] { return Queued(ticket); }));
        EXPECT_FALSE(QFileInfo::exists(otherRoot + "/home/.local/state/qelRipMonitor/rm00.xml"));
        EXPECT_EQ(monitor.state(), QProcess::Running);

        // Once the first has ended, the hot folder is free for the other.
        ::kill(pid_t(monitor.processId()), SIGTERM);
        ASSERT_TRUE(monitor.waitForFinished(30000));
        EXPECT_FALSE(QFileInfo::exists(lock));
    }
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
    const QString beside = QFileInfo(qelripmonitor::QueueFile(false)).absolutePath() + "/qelRipMonitor-" +
                           QString::number(getuid());
    EXPECT_EQ(afterACleanExit.lockFileName(), beside + ".lock");
    // No instance runs, so no socket lies away from the lock.
    EXPECT_EQ(afterACleanExit.socketName(), FitsASocket(beside) ? beside : QString());
}

// A start that gave up waiting for its answer has said that its message was
// not taken: the monitor, busy meanwhile, does not queue it afterwards. Here
// the listener's events run on the thread that sends, so it takes nothing
// while the first send waits.
TEST_F(SingleInstanceTest, AMessageWhoseSenderGaveUpWaitingIsNotTaken)
{
    QtLocalPeer listener;
    ASSERT_FALSE(listener.isClient());
    QStringList received;
    QObject::connect(&listener, &QtLocalPeer::messageReceived,
                     [&](const QString& message) { received.append(message); });
    ASSERT_TRUE(listener.Listen());
    const QtLocalPeer later;
    EXPECT_FALSE(later.SendToRunning("gave-up.xml", 300));
    // The next message is taken after it, in turn.
    std::atomic<bool> sent{false};
    std::atomic<bool> done{false};
    std::thread next([&] {
        sent = later.SendToRunning("next.xml", 20000);
        done = true;
    });
    EXPECT_TRUE(monitortest::WaitFor([&] { return done.load(); }));
    next.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(received.join('|').toStdString(), "next.xml");
}

// The first instance on a thread of its own, so that a later start in this
// thread can wait for its answer; it takes messages from `user` only.
class ListenerThread : public QThread {
public:
    explicit ListenerThread(uid_t user) : m_User(user) {}
    QStringList Received()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Received;
    }
    bool Listening() const { return m_Listening; }

protected:
    void run() override
    {
        QtLocalPeer peer;
        peer.SetPeerUser(m_User);
        if (peer.isClient())
            return;
        QObject::connect(&peer, &QtLocalPeer::messageReceived, [this](const QString& message) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Received.append(message);
        });
        if (!peer.Listen())
            return;
        m_Listening = true;
        exec();
    }

private:
    uid_t m_User;
    // A standard mutex: its hand-off is seen by the thread sanitizer, Qt's
    // own (a futex) is not.
    std::mutex m_Mutex;
    QStringList m_Received;
    std::atomic<bool> m_Listening{false};
};

TEST_F(SingleInstanceTest, EachEndTakesOnlyAPeerOfTheSameUser)
{
    for (const bool listenerTrusts : {true, false}) {
        SCOPED_TRACE(listenerTrusts ? "the later start checks" : "the listener checks");
        ListenerThread listener(listenerTrusts ? getuid() : getuid() + 1);
        listener.start();
        ASSERT_TRUE(monitortest::WaitFor([&] { return listener.Listening() || listener.isFinished(); }));
        ASSERT_TRUE(listener.Listening());

        if (listenerTrusts) {
            // A later start whose listener runs as someone else keeps its
            // message; one that finds its own user's hands it over.
            QtLocalPeer wary;
            wary.SetPeerUser(getuid() + 1);
            EXPECT_FALSE(wary.sendMessage("kept.xml", 5000));
            QtLocalPeer same;
            EXPECT_TRUE(same.sendMessage("own.xml", 5000));
            ASSERT_TRUE(monitortest::WaitFor([&] { return !listener.Received().isEmpty(); }));
            EXPECT_EQ(listener.Received(), QStringList{"own.xml"});
        } else {
            // A listener takes nothing from a process of another user.
            QtLocalPeer stranger;
            EXPECT_FALSE(stranger.sendMessage("stranger.xml", 5000));
            EXPECT_TRUE(listener.Received().isEmpty());
        }
        listener.quit();
        listener.wait();
    }
}

// Without a runtime folder the lock and socket lie in the monitor's private
// folder of the state folder, never in the shared temporary folder.
class SingleInstanceWithoutRuntimeFolder : public monitortest::MonitorTest {
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        QDir().mkpath(Path("tmp"));
        tmp = std::make_unique<qeltest::ScopedEnv>("TMPDIR", Path("tmp").toStdString());
        runtimeEnv = std::make_unique<qeltest::ScopedEnv>("XDG_RUNTIME_DIR", "");
    }
    void TearDown() override
    {
        runtimeEnv.reset();
        tmp.reset();
        MonitorTest::TearDown();
    }
    QString Private() const { return Path("root/home/.local/state/qelRipMonitor"); }

    std::unique_ptr<qeltest::ScopedEnv> tmp;
    std::unique_ptr<qeltest::ScopedEnv> runtimeEnv;
};

TEST_F(SingleInstanceWithoutRuntimeFolder, TheNamesLieInAPrivateFolderMadeWhenMissing)
{
    QtLocalPeer peer;
    ASSERT_TRUE(peer.HasPrivateFolder()) << peer.FolderError().toStdString();
    const QString beside = Private() + "/qelRipMonitor-" + QString::number(getuid());
    EXPECT_EQ(peer.lockFileName(), beside + ".lock");
    EXPECT_EQ(peer.socketName(), FitsASocket(beside) ? beside : QString());
    struct stat st;
    ASSERT_EQ(stat(Private().toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_FALSE(peer.isClient());
    EXPECT_FALSE(QFile::exists(peer.socketName())) << "no listener before it is told to listen";
    EXPECT_TRUE(peer.Listen());
    EXPECT_TRUE(QFile::exists(peer.socketName()));
    EXPECT_TRUE(FitsASocket(peer.socketName())) << peer.socketName().toStdString();
    EXPECT_TRUE(QDir(Path("tmp")).isEmpty()) << "nothing in the shared temporary folder";
}

TEST_F(SingleInstanceWithoutRuntimeFolder, AFolderOthersMayUseIsRefused)
{
    // A runtime folder others may use is passed over for the private one.
    QDir().mkpath(Path("wide"));
    chmod(Path("wide").toLocal8Bit().constData(), 0755);
    {
        qeltest::ScopedEnv wide("XDG_RUNTIME_DIR", Path("wide").toStdString());
        QtLocalPeer peer;
        EXPECT_TRUE(peer.lockFileName().startsWith(Private() + "/")) << peer.lockFileName().toStdString();
        if (FitsASocket(peer.lockFileName().chopped(5))) {
            EXPECT_TRUE(peer.socketName().startsWith(Private() + "/")) << peer.socketName().toStdString();
        }
    }
    // The private folder itself is never made private again: refused, the
    // peer has no names and takes no lock.
    ASSERT_EQ(chmod(Private().toLocal8Bit().constData(), 0755), 0);
    QtLocalPeer wide;
    EXPECT_FALSE(wide.HasPrivateFolder());
    EXPECT_TRUE(wide.FolderError().contains("may be used by others")) << wide.FolderError().toStdString();
    EXPECT_FALSE(wide.isClient());
    EXPECT_FALSE(wide.sendMessage("job.xml", 100));

    // A link in its place is refused too.
    ASSERT_TRUE(QDir(Private()).removeRecursively());
    QDir().mkpath(Path("elsewhere"));
    chmod(Path("elsewhere").toLocal8Bit().constData(), 0700);
    ASSERT_TRUE(QFile::link(Path("elsewhere"), Private()));
    QtLocalPeer linked;
    EXPECT_FALSE(linked.HasPrivateFolder());
    EXPECT_TRUE(linked.FolderError().contains("is not a folder")) << linked.FolderError().toStdString();
}

TEST_F(SingleInstanceWithoutRuntimeFolder, AQueueFolderTooLongForASocketRecordsAFreshShortOneBesideTheLock)
{
    // A state folder whose socket path does not fit a socket's address.
    const QString longRoot = Path("root-" + std::string(120, 'r'));
    const qeltest::ScopedEnv root("QEL_PLATFORM_ROOT", longRoot.toStdString());
    const QString fixedName = "/tmp/qelRipMonitor-" + QString::number(getuid());
    // Another session's start and another queue folder as long, made
    // before any thread runs (the environment is changed meanwhile); what
    // they find is read when asked.
    QDir().mkpath(Path("run-other"));
    chmod(Path("run-other").toLocal8Bit().constData(), 0700);
    std::optional<qeltest::ScopedEnv> elsewhereRuntime(std::in_place, "XDG_RUNTIME_DIR",
                                                       Path("run-other").toStdString());
    const QtLocalPeer fromElsewhere;
    elsewhereRuntime.reset();
    std::optional<qeltest::ScopedEnv> otherRoot(std::in_place, "QEL_PLATFORM_ROOT",
                                                (longRoot + "2").toStdString());
    const QtLocalPeer otherQueueFolder;
    otherRoot.reset();
    const QString queueFolder = QFileInfo(qelripmonitor::QueueFile(false)).absolutePath();
    EXPECT_TRUE(fromElsewhere.socketName().isEmpty()) << "no listener yet, so no socket recorded";

    ListenerThread listener(getuid());
    listener.start();
    ASSERT_TRUE(monitortest::WaitFor([&] { return listener.Listening() || listener.isFinished(); }));
    ASSERT_TRUE(listener.Listening());
    QString socket;
    {
        QtLocalPeer later;
        socket = later.socketName();
        EXPECT_TRUE(later.HasPrivateFolder()) << later.FolderError().toStdString();
        EXPECT_EQ(fromElsewhere.socketName(), socket);
        EXPECT_TRUE(otherQueueFolder.socketName().isEmpty())
            << "another queue folder has a record of its own";
        EXPECT_LE(QFile::encodeName(socket).size(), QtLocalPeer::kMaxSocketPathBytes);
        // A folder of its own, of a name nobody can predict.
        EXPECT_TRUE(socket.startsWith(fixedName + ".")) << socket.toStdString();
        EXPECT_TRUE(qelripmonitor::IsPrivateFolder(QFileInfo(socket).absolutePath(), nullptr));
        EXPECT_TRUE(QFile::exists(socket));
        EXPECT_EQ(later.lockFileName(),
                  queueFolder + "/qelRipMonitor-" + QString::number(getuid()) + ".lock");
        EXPECT_TRUE(later.isClient());
        EXPECT_TRUE(later.sendMessage("long.xml", 5000));
        ASSERT_TRUE(monitortest::WaitFor([&] { return !listener.Received().isEmpty(); }));
        EXPECT_EQ(listener.Received(), QStringList{"long.xml"});
    }
    listener.quit();
    listener.wait();
    EXPECT_FALSE(QFile::exists(socket)) << "the socket goes with its listener";
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(socket).absolutePath())) << "and its folder";
    EXPECT_TRUE(fromElsewhere.socketName().isEmpty()) << "and its record";
}

// A record of the socket that names a socket gone (a killed instance's,
// which the instance now starting replaces as the later start tries): the
// later start reads the record again at each try and hands its message to
// the listener the record names now, rather than trying the gone one until
// its time-out and saying its message was not taken.
TEST_F(SingleInstanceWithoutRuntimeFolder, ALaterStartReadsTheRecordedSocketAfreshAtEachTry)
{
    const QString longRoot = Path("root-" + std::string(120, 'r'));
    const qeltest::ScopedEnv root("QEL_PLATFORM_ROOT", longRoot.toStdString());
    ListenerThread listener(getuid());
    listener.start();
    ASSERT_TRUE(monitortest::WaitFor([&] { return listener.Listening() || listener.isFinished(); }));
    ASSERT_TRUE(listener.Listening());
    QtLocalPeer later;
    const QString socket = later.socketName();
    ASSERT_FALSE(socket.isEmpty());
    const QString record = later.lockFileName().chopped(int(sizeof ".lock") - 1) + ".socket";
    const auto recordAs = [&](const QString& name) {
        QFile file(record);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(QFile::encodeName(name)) == QFile::encodeName(name).size();
    };
    ASSERT_TRUE(recordAs(QFileInfo(socket).absolutePath() + "/gone"));
    int tries = 0;
    later.SetTried([&](bool) {
        if (++tries == 1) {
            EXPECT_TRUE(recordAs(socket));
        }
    });
    EXPECT_TRUE(later.isClient());
    EXPECT_TRUE(later.sendMessage("fresh.xml", 5000));
    EXPECT_GE(tries, 1);
    ASSERT_TRUE(monitortest::WaitFor([&] { return !listener.Received().isEmpty(); }));
    EXPECT_EQ(listener.Received(), QStringList{"fresh.xml"});
    listener.quit();
    listener.wait();
    EXPECT_FALSE(QFileInfo::exists(record)) << "the listener's record goes with it";
}

} // namespace
