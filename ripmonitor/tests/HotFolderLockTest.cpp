// One monitor a hot folder: its lock, taken by whoever watches it first
// whatever the state folder, tells a later taker who holds it and where
// that monitor listens, and goes with its release.

#include "HotFolderLock.h"
#include "MonitorTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    EXPECT_TRUE(file.startsWith("/tmp/qelRipMonitor-" + QString::number(getuid()) + "/hotfolder-"))
        << file.toStdString();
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

} // namespace
