// The single-instance socket against a process that really runs as another
// user: a forked child takes the effective user "nobody" (65534) and talks
// to the socket with plain system calls, as a stranger's program would.
// Its file-system user may stay root, so that it gets through the private
// folder to the socket itself and the peer-credential check is what refuses
// it; without that it is stopped by the folder. The same child under this
// process's own user is the control that shows the talk itself is right.
// Switching users needs root; without it the tests skip (never under CI).

#include "MonitorFolders.h"
#include "MonitorTestSupport.h"
#include "PeerProgram.h"
#include "QtLocalPeer.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

// Who the child is: this process's user, or nobody with the file-system
// user kept as root (reaching the socket) or nobody throughout.
enum class Who { Same, StrangerThroughTheFolder, Stranger };

const char* Name(Who who)
{
    switch (who) {
    case Who::Same:
        return "the same user";
    case Who::StrangerThroughTheFolder:
        return "nobody, past the folder";
    case Who::Stranger:
        return "nobody";
    }
    return "";
}

// In the forked child: takes the user `who` says with raw system calls (the
// child has one thread); false when the kernel refuses.
bool Become(Who who)
{
    if (who == Who::Same)
        return true;
    if (syscall(SYS_setresgid, -1, kNobody, -1) != 0 || syscall(SYS_setresuid, -1, kNobody, -1) != 0)
        return false;
    if (who == Who::StrangerThroughTheFolder) {
        // The real user is still root, so the file-system user may go back.
        setfsuid(0);
        if (setfsuid(uid_t(-1)) != 0)
            return false;
    }
    return true;
}

sockaddr_un Address(const std::string& name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.c_str(), std::min(name.size(), sizeof address.sun_path - 1));
    return address;
}

// What a child that connects and sends one framed message ends with.
enum Sent { kAcknowledged = 0, kNotAcknowledged = 1, kConnectDenied = 2, kCannotBecome = 3, kOther = 4 };

[[noreturn]] void SendAsChild(Who who, const std::string& name, const QByteArray& frame)
{
    if (!Become(who))
        _exit(kCannotBecome);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = Address(name);
    if (fd < 0)
        _exit(kOther);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        _exit(errno == EACCES ? kConnectDenied : kOther);
    if (write(fd, frame.constData(), size_t(frame.size())) != frame.size())
        _exit(kNotAcknowledged);
    char answer[3] = {};
    size_t got = 0;
    while (got < sizeof answer) {
        const ssize_t n = read(fd, answer + got, sizeof answer - got);
        if (n <= 0)
            _exit(kNotAcknowledged);
        got += size_t(n);
    }
    _exit(std::memcmp(answer, "ack", 3) == 0 ? kAcknowledged : kNotAcknowledged);
}

// In the forked child: listens at `name` as `who`, tells the parent through
// `ready` once it listens (or 'x' when it cannot), takes one connection and
// answers "ack" to a whole frame; writes what it read to `report`.
[[noreturn]] void ListenAsChild(Who who, const std::string& name, int ready, int report)
{
    const auto fail = [&] {
        (void)!write(ready, "x", 1);
        _exit(1);
    };
    if (!Become(who))
        fail();
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = Address(name);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 1) != 0)
        fail();
    (void)!write(ready, "L", 1);
    const int connection = accept(fd, nullptr, nullptr);
    if (connection < 0)
        _exit(1);
    char bytes[256];
    ssize_t total = 0;
    for (;;) {
        const ssize_t n = read(connection, bytes + total, sizeof bytes - size_t(total));
        if (n <= 0)
            break;
        total += n;
        // The frame is a 32-bit length and that many bytes.
        if (total >= 4) {
            const quint32 length = (quint32(uchar(bytes[0])) << 24) | (quint32(uchar(bytes[1])) << 16) |
                                   (quint32(uchar(bytes[2])) << 8) | quint32(uchar(bytes[3]));
            if (quint32(total) >= 4 + length) {
                (void)!write(connection, "ack", 3);
                break;
            }
        }
        if (total == ssize_t(sizeof bytes))
            break;
    }
    (void)!write(report, bytes, size_t(total));
    _exit(0);
}

QByteArray Frame(const QByteArray& message)
{
    QByteArray frame;
    QDataStream(&frame, QIODevice::WriteOnly) << quint32(message.size());
    return frame + message;
}

class SingleInstanceOtherUserTest : public monitortest::MonitorTest {
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        QEL_REQUIRE_PEER(geteuid() == 0, "root (to run a peer as another user)");
        runtime = Path("run");
        ASSERT_EQ(mkdir(runtime.toLocal8Bit().constData(), 0700), 0);
        runtimeEnv = std::make_unique<qeltest::ScopedEnv>("XDG_RUNTIME_DIR", runtime.toStdString());
    }
    void TearDown() override
    {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        runtimeEnv.reset();
        MonitorTest::TearDown();
    }

    // The child's exit code once it ended, handling this thread's events
    // meanwhile (the listener answers on them); -1 when it did not end.
    int ChildExit()
    {
        int status = 0;
        const bool ended = monitortest::WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; });
        if (!ended)
            return -1;
        child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }

    QString runtime;
    std::unique_ptr<qeltest::ScopedEnv> runtimeEnv;
    pid_t child = -1;
};

TEST_F(SingleInstanceOtherUserTest, TheListenerTakesNoMessageFromAnotherUsersProcess)
{
    const struct {
        Who who;
        int exit;
        bool taken;
    } rows[] = {
        {Who::Same, kAcknowledged, true},
        {Who::StrangerThroughTheFolder, kNotAcknowledged, false},
        {Who::Stranger, kConnectDenied, false},
    };
    QtLocalPeer listener;
    ASSERT_FALSE(listener.isClient());
    QStringList received;
    QObject::connect(&listener, &QtLocalPeer::messageReceived,
                     [&](const QString& message) { received.append(message); });
    ASSERT_TRUE(listener.Listen());
    for (const auto& row : rows) {
        SCOPED_TRACE(Name(row.who));
        received.clear();
        const QByteArray message = QByteArray("from ") + Name(row.who) + ".xml";
        child = fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0)
            SendAsChild(row.who, listener.socketName().toStdString(), Frame(message));
        EXPECT_EQ(ChildExit(), row.exit);
        if (row.taken) {
            ASSERT_TRUE(monitortest::WaitFor([&] { return !received.isEmpty(); }));
        }
        // The stranger's connection has been seen to its end: the listener
        // answered the child nothing, so nothing can still arrive.
        EXPECT_EQ(received.join('|').toStdString(), row.taken ? message.toStdString() : std::string());
    }
}

TEST_F(SingleInstanceOtherUserTest, ALaterStartHandsNothingToAnotherUsersListener)
{
    const QtLocalPeer names;
    // This process holds the lock, so a later start is a client; the
    // listener at the socket name is the child.
    QLockFile lock(names.lockFileName());
    ASSERT_TRUE(lock.tryLock(0));
    // A socket too long to lie beside the lock (a long temporary folder)
    // lies in a fresh short folder, recorded beside the lock, as the
    // instance holding the lock would place it.
    QString socketName = names.socketName(), fresh;
    if (socketName.isEmpty()) {
        QString why;
        fresh = qelripmonitor::FreshSocketFolder(&why);
        ASSERT_FALSE(fresh.isEmpty()) << why.toStdString();
        socketName = fresh + "/" + QFileInfo(names.lockFileName()).completeBaseName();
        QFile record(QFileInfo(names.lockFileName()).absolutePath() + "/" +
                     QFileInfo(names.lockFileName()).completeBaseName() + ".socket");
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(QFile::encodeName(socketName));
        record.close();
    }
    for (const Who who : {Who::Same, Who::StrangerThroughTheFolder}) {
        SCOPED_TRACE(Name(who));
        QFile::remove(socketName);
        int ready[2], report[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(report), 0);
        child = fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0) {
            close(ready[0]);
            close(report[0]);
            ListenAsChild(who, socketName.toStdString(), ready[1], report[1]);
        }
        close(ready[1]);
        close(report[1]);
        pollfd waiting{ready[0], POLLIN, 0};
        ASSERT_EQ(poll(&waiting, 1, 10000), 1);
        char state = 0;
        ASSERT_EQ(read(ready[0], &state, 1), 1);
        ASSERT_EQ(state, 'L') << "the child could not listen";

        QtLocalPeer later;
        const bool sent = later.sendMessage("job.xml", 5000);
        EXPECT_EQ(sent, who == Who::Same);
        EXPECT_EQ(ChildExit(), 0);
        // A listener never reached still holds the report's end: it is
        // ended, so the report reads to its end rather than forever.
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            child = -1;
        }
        QByteArray heard;
        char bytes[256];
        for (ssize_t n; (n = read(report[0], bytes, sizeof bytes)) > 0;)
            heard.append(bytes, int(n));
        close(ready[0]);
        close(report[0]);
        EXPECT_EQ(heard, who == Who::Same ? Frame("job.xml") : QByteArray()) << "what the listener was told";
    }
    if (!fresh.isEmpty()) {
        QFile::remove(socketName);
        EXPECT_EQ(::rmdir(QFile::encodeName(fresh).constData()), 0) << fresh.toStdString();
    }
}

} // namespace
