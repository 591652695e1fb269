// One monitor a hot folder: its lock, taken by whoever watches it first
// whatever the state folder, tells a later taker who holds it and where
// that monitor listens, and goes with its release.

#include "HotFolderLock.h"
#include "MonitorTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using HotFolderLockTest = monitortest::MonitorTest;

TEST_F(HotFolderLockTest, TheFirstHolderIsToldToALaterOneUntilItLetsGo)
{
    QDir().mkpath(Path("hot/sub"));
    ASSERT_TRUE(QFile::link(Path("hot"), Path("linked")));
    qelripmonitor::THotFolderLock first, later;
    QString holder, why;
    ASSERT_TRUE(first.Hold(Path("hot"), "/state/one/qelRipMonitor-1", holder, why)) << why.toStdString();
    const QString file = qelripmonitor::THotFolderLock::LockFileOf(Path("hot"), nullptr);
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("hotfolder-")) << file.toStdString();
    EXPECT_TRUE(first.Hold(Path("hot"), "/state/one/qelRipMonitor-1", holder, why)) << "held already";

    // The same folder, however it is named, has the one lock.
    for (const QString& same : {Path("hot"), Path("linked"), Path("hot/sub/..")}) {
        SCOPED_TRACE(same.toStdString());
        EXPECT_FALSE(later.Hold(same, "/state/two/qelRipMonitor-1", holder, why));
        EXPECT_EQ(holder, "/state/one/qelRipMonitor-1");
        EXPECT_EQ(why, QString("another monitor (process %1) watches it").arg(getpid()));
        EXPECT_FALSE(later.Held());
    }
    // Another folder has its own.
    EXPECT_TRUE(later.Hold(Path("hot/sub"), "/state/two/qelRipMonitor-1", holder, why)) << why.toStdString();

    // Held for another folder, the first lets go of this one, and its file
    // goes with it.
    QDir().mkpath(Path("other"));
    ASSERT_TRUE(first.Hold(Path("other"), "/state/one/qelRipMonitor-1", holder, why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(later.Hold(Path("linked"), "/state/two/qelRipMonitor-1", holder, why)) << why.toStdString();
    EXPECT_EQ(later.Folder(), Path("linked"));
    later.Release();
    first.Release();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(first.Held());
}

TEST_F(HotFolderLockTest, ALinkOrAnotherFileInItsPlaceIsNotTaken)
{
    QDir().mkpath(Path("hot"));
    const QString file = qelripmonitor::THotFolderLock::LockFileOf(Path("hot"), nullptr);
    ASSERT_FALSE(file.isEmpty());
    QFile::remove(file);
    ASSERT_TRUE(QFile::link(Path("elsewhere.lock"), file));
    qelripmonitor::THotFolderLock lock;
    QString holder, why;
    EXPECT_FALSE(lock.Hold(Path("hot"), "", holder, why));
    EXPECT_TRUE(why.contains(file)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("elsewhere.lock"))) << "nothing made where the link leads";
    QFile::remove(file);
}

// The locks lie where no other user can place anything, and every start of
// the user's finds them whatever its state folder: in the session's runtime
// folder, else (cron) in the private state folder; never in the shared
// temporary folder, where another user who made "/tmp/qelRipMonitor-<uid>"
// first kept the monitor from starting. A runtime folder others may use is
// refused, naming it; one the program made for itself is no session's.
TEST_F(HotFolderLockTest, LocksLieWhereNoOtherUserCanPlaceAnything)
{
    QDir().mkpath(Path("hot"));
    const QString runtime = Path("run"), open = Path("open");
    ASSERT_EQ(::mkdir(runtime.toLocal8Bit().constData(), 0700), 0);
    ASSERT_EQ(::mkdir(open.toLocal8Bit().constData(), 0700), 0);
    ASSERT_EQ(::chmod(open.toLocal8Bit().constData(), 0755), 0);
    const QString state = QFileInfo(qelripmonitor::QueueFile(true)).absolutePath();
    QDir().mkpath(Path("tmp"));
    const qeltest::ScopedEnv tmp("TMPDIR", Path("tmp").toStdString());
    const QString userTemp = Path("tmp") + "/qel-" + QString::number(geteuid()) + "/qelRipMonitor";
    struct {
        const char* label;
        QString runtime; // XDG_RUNTIME_DIR, empty for none
        QString folder;  // where the lock lies, empty when refused
        QString why;
    } const cases[] = {
        {"the session's runtime folder", runtime, runtime + "/qelRipMonitor", ""},
        {"no runtime folder", "", userTemp, ""},
        {"a runtime folder others may use", open, "", open + " may be used by others (mode 755)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const qeltest::ScopedEnv env("XDG_RUNTIME_DIR", c.runtime.toStdString());
        QString why;
        const QString file = qelripmonitor::THotFolderLock::LockFileOf(Path("hot"), &why);
        EXPECT_EQ(QFileInfo(file).absolutePath(), c.folder) << file.toStdString();
        EXPECT_EQ(why, c.why);
        EXPECT_FALSE(file.startsWith("/tmp/qelRipMonitor-")) << file.toStdString();
        if (c.folder.isEmpty())
            continue;
        qelripmonitor::THotFolderLock lock;
        QString holder;
        EXPECT_TRUE(lock.Hold(Path("hot"), "", holder, why)) << why.toStdString();
    }
    // The runtime folder a start without one made for itself is no place for
    // a lock another start must find.
    const qeltest::ScopedEnv env("XDG_RUNTIME_DIR", runtime.toStdString());
    qelripmonitor::SetOwnRuntimeFolder(runtime.toStdString());
    const QString file = qelripmonitor::THotFolderLock::LockFileOf(Path("hot"), nullptr);
    qelripmonitor::SetOwnRuntimeFolder({});
    EXPECT_EQ(QFileInfo(file).absolutePath(), userTemp);
    EXPECT_FALSE(file.startsWith(state)) << "never the state folder";
}

} // namespace
