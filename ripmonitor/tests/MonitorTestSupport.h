#pragma once

// The monitor tests' fixture: a Qt application (offscreen), the special
// folders under a scratch root of the test's own, the fake engine and the
// utilities bound from the bundles beside the test program, and tickets
// that script the fake engine.

#include "MonitorEventLoop.h"
#include "MonitorFolders.h"
#include "PreviewElement.h"
#include "QNQueue.h"
#include "RipBinding.h"
#include "TempDir.h"
#include "fakeengine/FakeRipEngineState.h"

#include <QLibrary>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

#include <filesystem>
#include <memory>

namespace monitortest {

// The folder of the test program, where the bundles lie.
inline QString ProgramFolder()
{
    return QString::fromStdString(std::filesystem::path(QEL_RIPMONITOR_FAKE_ENGINE)
                                      .parent_path()
                                      .parent_path()
                                      .parent_path()
                                      .parent_path()
                                      .string());
}

inline QLibrary& FakeEngine()
{
    static QLibrary library(QEL_RIPMONITOR_FAKE_ENGINE);
    return library;
}

inline TFakeState& FakeState()
{
    using Fn = TFakeState* (*)();
    return *reinterpret_cast<Fn>(FakeEngine().resolve("fakeRE_State"))();
}

// The exports the fake engine began, read while the worker may begin one.
inline int FakeExports()
{
    return std::atomic_ref<int>(FakeState().exports).load();
}

inline void ResetFake()
{
    using Fn = void (*)();
    reinterpret_cast<Fn>(FakeEngine().resolve("fakeRE_Reset"))();
}

// How many aborted exports of tickets with hold="1" the fake holds.
inline int FakeHolding()
{
    using Fn = int (*)();
    return reinterpret_cast<Fn>(FakeEngine().resolve("fakeRE_Holding"))();
}

// Lets the held exports return, now and until the next ResetFake; as an
// object, when it goes (declared after what waits for the worker, so that
// a failed test never leaves the worker held).
inline void ReleaseFake()
{
    using Fn = void (*)();
    reinterpret_cast<Fn>(FakeEngine().resolve("fakeRE_Release"))();
}
struct TFakeRelease {
    ~TFakeRelease() { ReleaseFake(); }
};

// Calls `answer` with the first modal widget that shows, from the event loop
// of the modal run that is about to start.
inline void AnswerModal(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start(20);
}

class MonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application();
        root = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", (dir.path() / "root").string());
        std::filesystem::create_directories(dir.path() / "root");
        QString error;
        ASSERT_EQ(qelripmonitor::InitLibraries(0, ProgramFolder(), Path("no-preferences.xml"), error), 0)
            << error.toStdString();
        ResetFake();
    }
    void TearDown() override { root.reset(); }

    QString Path(const std::string& child) const { return QString::fromStdString(dir / child); }

    // A ticket file scripting the fake engine with the Job element's
    // attributes.
    QString Ticket(const std::string& name, const std::string& attributes = "") const
    {
        return QString::fromStdString(
            dir.write(name, "<?xml version=\"1.0\"?>\n<Job " + attributes + "/>\n"));
    }

    static QNQueueItem Item(const QString& ticket, const QString& flags = QString())
    {
        QNQueueItem item;
        item.SetJobFileName(ticket);
        item.m_Flags = flags;
        return item;
    }

    qeltest::TempDir dir;
    std::unique_ptr<qeltest::ScopedEnv> root;
};

} // namespace monitortest
