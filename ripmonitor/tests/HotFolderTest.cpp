// Tickets put into the hot folder: by suffix, in sub-folders, queued once
// and only when whole, a container cut short refused, the same file again
// not queued twice. The window watches a real hot folder of the utilities
// bundle; the queue stays stopped, so its rows stay Waiting.

#include "HotFolderLock.h"
#include "MonitorMessage.h"
#include "MonitorTestSupport.h"
#include "QNHotFolderIntake.h"
#include "QPreferencesDlg.h"
#include "QRipMonitorWorker.h"
#include "QtLocalPeer.h"
#include "TicketFiles.h"
#include "Ui_QPreferencesDlg.h"
#include "Ui_qelRipMonitorMainWindowClass.h"
#include "qelRipMonitorMainWindow.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QStatusBar>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace {

// Events of one file or folder as the kernel sees them, counted when
// `counts` takes them.
class TWatchCount {
public:
    TWatchCount(const std::string& path, uint32_t mask, std::function<bool(const inotify_event&)> counts)
        : _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          _watch(_fd < 0 ? -1 : inotify_add_watch(_fd, path.c_str(), mask)), _counts(std::move(counts))
    {
    }
    ~TWatchCount()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    TWatchCount(const TWatchCount&) = delete;
    TWatchCount& operator=(const TWatchCount&) = delete;

    bool Watching() const { return _watch >= 0; }
    // The events counted so far.
    int Count()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->wd == _watch && _counts(*event))
                    ++_count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return _count;
    }

private:
    int _fd;
    int _watch;
    std::function<bool(const inotify_event&)> _counts;
    int _count = 0;
};

// The scans of the hot folders on one folder: a scan lists the folder, and
// each listing ends with the folder itself closed after reading (an entry
// of the folder closed carries its name; the folder itself none). Nothing
// else of these tests lists the folder.
class TFolderListings : public TWatchCount {
public:
    explicit TFolderListings(const QString& folder)
        : TWatchCount(folder.toStdString(), IN_CLOSE_NOWRITE, [](const inotify_event& event) {
              return event.len == 0 && (event.mask & IN_CLOSE_NOWRITE);
          })
    {
    }
};

// How often one file was opened: a check opens the file to read it, the hot
// folder's scans only look at its size and time. Its closes are watched too,
// so that two opens in a row are never merged into one event.
class TFileOpens : public TWatchCount {
public:
    explicit TFileOpens(const std::string& path)
        : TWatchCount(path, IN_OPEN | IN_CLOSE_NOWRITE,
                      [](const inotify_event& event) { return (event.mask & IN_OPEN) != 0; })
    {
    }
};

// What a hot folder of the test's own reports, from the timer's thread.
struct TReports {
    static int Record(const char* path, int length, void* data)
    {
        auto* self = static_cast<TReports*>(data);
        const std::lock_guard<std::mutex> lock(self->mutex);
        self->names.insert(std::filesystem::path(std::string(path, size_t(length))).filename().string());
        return 0;
    }
    bool Has(const std::string& name)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return names.count(name) != 0;
    }
    std::mutex mutex;
    std::set<std::string> names;
};

class HotFolderTest : public monitortest::MonitorTest {
protected:
    void SetUp() override
    {
        MonitorTest::SetUp();
        hot = QDir(Path(HotName())).absolutePath();
        QDir().mkpath(hot);
        listings = std::make_unique<TFolderListings>(hot);
        qelripmonitor::InitFolders();
        QRmPreferences preferences;
        preferences.SetHotFolderDir(QDir(hot));
        preferences.SetHotFolderActive(Active());
        ASSERT_EQ(preferences.Save(QFileInfo(qelripmonitor::PreferencesFile())), 0);
        qelRipMonitorMainWindow::SetDefaultLastState(0);
        window = std::make_unique<qelRipMonitorMainWindow>(nullptr, Path("rm00.xml"));
        ASSERT_NE(window->HotFolder(), nullptr);
    }
    void TearDown() override
    {
        window.reset();
        qelRipMonitorMainWindow::SetDefaultLastState(1);
        MonitorTest::TearDown();
    }

    virtual bool Active() const { return true; }
    // The hot folder's name below the test's folder.
    virtual std::string HotName() const { return "hot"; }
    QNQueue& Queue() { return window->Queue(); }
    QNHotFolderIntake& Intake() { return window->HotFolderIntake(); }
    std::string HotPath(const std::string& child) const { return (hot + "/").toStdString() + child; }
    // A file made beside the hot folder, to be moved into it whole.
    std::string Aside(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path("aside").toStdString() + "/" + name;
        std::filesystem::create_directories(Path("aside").toStdString());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Put(const std::string& child, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(HotPath(child)).parent_path());
        std::ofstream(HotPath(child), std::ios::binary) << bytes;
        return HotPath(child);
    }
    QStringList QueuedFiles()
    {
        QStringList files;
        for (int row = 0; row < Queue().Count(); ++row)
            files.append(Queue().Text(row, QNQueue::kColFileName));
        return files;
    }
    // Puts the ticket `name` into the hot folder, where a running hot folder
    // of the test's own, started after the window's with the same period,
    // stands for the window's had it run: once this one has reported the
    // ticket and then a file written after that report, the window's would
    // have reported the ticket too, and what it reported has reached the
    // window.
    void PutWhereAWitnessReportsIt(const std::string& name)
    {
        TReports reports;
        // Gone before the reports, also when an assertion ends the block.
        const std::unique_ptr<void, void (*)(void*)> witness(
            qelripmonitor::Utilities().CreateHotFolder(
                EngineText(hot).constData(), QNQueue::kTickMilliseconds, 1, 1, &TReports::Record, &reports),
            qelripmonitor::Utilities().DisposeHotFolder);
        ASSERT_NE(witness, nullptr);
        Put(name, monitortest::JobXml());
        ASSERT_TRUE(monitortest::WaitFor([&] { return reports.Has(name); }));
        Put("later.txt", "notes");
        ASSERT_TRUE(monitortest::WaitFor([&] { return reports.Has("later.txt"); }));
        QCoreApplication::processEvents();
    }
    // Waits until the hot folder on `listings`' folder has run `scans` whole
    // scans that began after this call, and what they reported has reached
    // the window. The first listing that ends may belong to a scan that
    // began before; each later one begins after the scan before it ended.
    static void LetItScan(TFolderListings& listings, int scans)
    {
        ASSERT_TRUE(listings.Watching());
        const int target = listings.Count() + scans + 2;
        ASSERT_TRUE(monitortest::WaitFor([&] { return listings.Count() >= target; }));
        QCoreApplication::processEvents();
    }

    QString hot;
    std::unique_ptr<TFolderListings> listings;
    std::unique_ptr<qelRipMonitorMainWindow> window;
};

TEST_F(HotFolderTest, TicketsBySuffixInSubFolders)
{
    Put("sub/a.XML", monitortest::JobXml());
    Put("sub/deep/b.xjb", monitortest::JobContainer());
    Put("c.Xml", monitortest::JobXml());
    Put("d.txt", "notes");
    Put("e.xjbx", monitortest::JobContainer());
    Put("xjb", monitortest::JobContainer());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() >= 2; }));
    // A ticket written after the others is reported after them.
    const std::string last = Put("last.xml", monitortest::JobXml());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() >= 3; }));
    QStringList files = QueuedFiles();
    files.sort();
    EXPECT_EQ(files, (QStringList{QString::fromStdString(last), QString::fromStdString(HotPath("sub/a.XML")),
                                  QString::fromStdString(HotPath("sub/deep/b.xjb"))}));
    EXPECT_EQ(Queue().Text(0, QNQueue::kColOutput), "");
    EXPECT_EQ(Queue().Text(0, QNQueue::kColFlags), "");
    // Marked as taken from the hot folder, unlike a job the user opens.
    EXPECT_TRUE(Queue().IsFromHotFolder(0));
    window->OnAddJob(QString::fromStdString(last), QString(), QString(), QString());
    EXPECT_FALSE(Queue().IsFromHotFolder(Queue().Count() - 1));
}

TEST_F(HotFolderTest, ATicketWrittenSlowlyIsQueuedOnceWhenWhole)
{
    const std::string ticket = monitortest::JobXml("output=\"slow.tif\"");
    const std::string path = HotPath("slow.xml");
    const size_t third = ticket.size() / 3;
    // Each piece appended by a writer that opens and closes the file, as a
    // copy over a network share does.
    const auto append = [&](const std::string& piece) {
        std::ofstream(path, std::ios::binary | std::ios::app) << piece;
    };
    for (int piece = 0; piece < 2; ++piece) {
        const int offers = Intake().OfferCount();
        append(ticket.substr(piece * third, third));
        // A pause longer than the hot folder's two scans: it reports the
        // half-written file (again, once written again in place), and the
        // intake's next look leaves it waiting.
        ASSERT_TRUE(monitortest::WaitFor([&] { return Intake().OfferCount() > offers; }));
        const int ticks = Intake().TickCount();
        ASSERT_TRUE(monitortest::WaitFor([&] { return Intake().TickCount() > ticks; }));
        EXPECT_EQ(Queue().Count(), 0);
        EXPECT_EQ(Intake().Pending(), QStringList{QString::fromStdString(path)});
    }
    const int offers = Intake().OfferCount();
    append(ticket.substr(2 * third));
    // Whole, it is queued; the hot folder's report of the whole file, which
    // follows or comes first, queues nothing more.
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() >= 1 && Intake().OfferCount() > offers; }));
    EXPECT_TRUE(Intake().Pending().isEmpty());
    EXPECT_EQ(QueuedFiles(), QStringList{QString::fromStdString(path)});
}

TEST_F(HotFolderTest, ATicketOverTheSizeCapIsRefusedUnread)
{
    // Just over the default cap, holey: nothing to write, much to read.
    const qint64 cap = qint64(QRmPreferences::kDefaultMaxTicketSize) * 1024 * 1024;
    const std::string aside = Aside("huge.xml", "<Job>");
    std::filesystem::resize_file(aside, std::uintmax_t(cap + 1));
    TFileOpens opens(aside);
    ASSERT_TRUE(opens.Watching());
    const std::string path = HotPath("huge.xml");
    std::filesystem::rename(aside, path);

    ASSERT_TRUE(monitortest::WaitFor([&] { return !Intake().Refused().isEmpty(); }));
    EXPECT_EQ(Intake().Refused(), QStringList{QString::fromStdString(path)});
    EXPECT_EQ(window->Form().statusBar->currentMessage(),
              QString("Refused %1: it is %2 bytes, over the ticket size cap of %3 bytes (MaxTicketSize)")
                  .arg(QString::fromStdString(path))
                  .arg(cap + 1)
                  .arg(cap));
    EXPECT_EQ(opens.Count(), 0) << "not read";
    EXPECT_EQ(Queue().Count(), 0);

    // Still unread at the next looks while it stays as it is.
    Intake().SetPeriod(50);
    const int ticks = Intake().TickCount();
    ASSERT_TRUE(monitortest::WaitFor([&] { return Intake().TickCount() >= ticks + 3; }));
    EXPECT_EQ(opens.Count(), 0);
}

TEST_F(HotFolderTest, AnIncompleteTicketThatDoesNotChangeIsNotReadAgain)
{
    const std::string whole = monitortest::JobXml();
    const std::string aside = Aside("half.xml", whole.substr(0, whole.size() / 2));
    TFileOpens opens(aside);
    ASSERT_TRUE(opens.Watching());
    const std::string path = HotPath("half.xml");
    std::filesystem::rename(aside, path);
    Intake().SetPeriod(50);

    ASSERT_TRUE(monitortest::WaitFor([&] { return opens.Count() >= 1; }));
    const int ticks = Intake().TickCount();
    ASSERT_TRUE(monitortest::WaitFor([&] { return Intake().TickCount() >= ticks + 10; }));
    EXPECT_EQ(opens.Count(), 1) << "read once, not at each tick";
    EXPECT_EQ(Intake().Pending(), QStringList{QString::fromStdString(path)});

    // Written to its end, it is read again and queued.
    std::ofstream(path, std::ios::binary | std::ios::app) << whole.substr(whole.size() / 2);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 1; }));
    EXPECT_EQ(opens.Count(), 2);
}

TEST_F(HotFolderTest, ANeverFinishedTicketDoesNotHoldUpAHandOver)
{
    const QString later = QString::fromStdString(dir.write("later.xml", monitortest::JobXml()));
    // The check of the never-finished ticket is when a later start hands
    // its ticket over: the check starts that start and reads on only once
    // the window took the ticket, or gave up waiting for it.
    std::mutex mutex;
    std::condition_variable handedOver;
    bool taken = false;
    std::thread start;
    std::atomic<bool> sent{false};
    std::atomic<bool> done{false};

    // The running monitor's end of the single-instance hand-off, on the
    // window's thread as in the program.
    QtLocalPeer listener;
    ASSERT_FALSE(listener.isClient());
    QObject::connect(&listener, &QtLocalPeer::messageReceived, window.get(),
                     &qelRipMonitorMainWindow::OnHandleMessage);
    ASSERT_TRUE(listener.Listen());
    QObject::connect(&listener, &QtLocalPeer::messageReceived, [&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            taken = true;
        }
        handedOver.notify_all();
    });
    Intake().SetCheck([&](const QString& path, qint64 cap, QString* reason, const std::atomic<bool>* stop) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!start.joinable())
            start = std::thread([&] {
                QtLocalPeer peer;
                sent = peer.sendMessage(qelripmonitor::JoinMonitorArguments({later}, QDir::current()), 5000);
                done = true;
            });
        handedOver.wait_for(lock, std::chrono::seconds(10), [&] { return taken; });
        lock.unlock();
        return qelripmonitor::CheckTicket(path, cap, reason, stop);
    });
    const std::string endless = Put("endless.xml", "<Job><Page>");

    EXPECT_TRUE(monitortest::WaitFor([&] { return done.load(); }));
    EXPECT_TRUE(sent) << "the later start handed its ticket over";
    EXPECT_TRUE(monitortest::WaitFor([&] { return QueuedFiles().contains(later); }));
    EXPECT_EQ(Intake().Pending(), QStringList{QString::fromStdString(endless)});
    // The window, and with it the check, goes before what the check uses.
    window.reset();
    const std::lock_guard<std::mutex> lock(mutex);
    if (start.joinable())
        start.join();
}

TEST_F(HotFolderTest, AContainerCutShortIsNeverQueued)
{
    Intake().SetRefuseAfter(3000);
    Intake().SetPeriod(500);
    const std::string whole = monitortest::JobContainer();
    const std::string path = Put("cut.xjb", whole.substr(0, whole.size() - 30));
    ASSERT_TRUE(monitortest::WaitFor([&] { return !Intake().Refused().isEmpty(); }));
    EXPECT_EQ(Intake().Refused(), QStringList{QString::fromStdString(path)});
    EXPECT_EQ(Queue().Count(), 0);
    EXPECT_TRUE(
        window->Form().statusBar->currentMessage().startsWith("Refused " + QString::fromStdString(path)))
        << window->Form().statusBar->currentMessage().toStdString();

    // Completed later, the same file is queued after all.
    std::ofstream(path, std::ios::binary) << whole;
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 1; }));
    EXPECT_TRUE(Intake().Refused().isEmpty());
}

TEST_F(HotFolderTest, TheSameFileDroppedTwiceIsQueuedOnce)
{
    const std::string bytes = monitortest::JobXml();
    const std::string path = Put("twice.xml", bytes);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 1; }));
    const auto written = std::filesystem::last_write_time(path);

    // Taken out and dropped again unchanged (same size and time), after a
    // scan that forgot it.
    std::filesystem::remove(path);
    LetItScan(*listings, 1);
    const int offers = Intake().OfferCount();
    Put("twice.xml", bytes);
    std::filesystem::last_write_time(path, written);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Intake().OfferCount() > offers; }));
    EXPECT_EQ(Queue().Count(), 1);

    // Dropped again changed: queued again.
    std::filesystem::remove(path);
    LetItScan(*listings, 1);
    Put("twice.xml", monitortest::JobXml("output=\"other.tif\""));
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 2; }));
}

// A ticket whose file name is not UTF-8 text is refused at once, with the
// reason in the status line: it neither waits nor is said to be gone while
// it is there, and the tickets beside it are queued.
TEST_F(HotFolderTest, ATicketWhoseNameIsNotUtf8IsRefusedWithTheReason)
{
    Put("caf\xE9.xml", monitortest::JobXml());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Intake().OfferCount() >= 1; }));
    const QString shown = hot + "/caf" + QChar(QChar::ReplacementCharacter) + ".xml";
    EXPECT_EQ(window->Form().statusBar->currentMessage(),
              "Refused " + shown + ": its file name is not UTF-8 text; renamed to UTF-8 it is queued");
    EXPECT_TRUE(Intake().Pending().isEmpty());
    EXPECT_TRUE(Intake().Refused().isEmpty()) << "not watched for a change it cannot be read after";
    const std::string good = Put("good.xml", monitortest::JobXml());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 1; }));
    LetItScan(*listings, 2);
    EXPECT_EQ(QueuedFiles(), QStringList{QString::fromStdString(good)});
    EXPECT_TRUE(Intake().Pending().isEmpty());
}

// A hot folder that another monitor watches (one that keeps its queue under
// another state folder) is not watched here: the status line says who
// holds it, and nothing of it is queued; once that monitor lets go, a
// start watches it.
TEST_F(HotFolderTest, AHotFolderAnotherMonitorWatchesIsNotWatchedHere)
{
    window.reset();
    qelripmonitor::THotFolderLock other;
    QString holder, why;
    ASSERT_TRUE(other.Hold(hot, "/elsewhere/qelRipMonitor-1", holder, why)) << why.toStdString();
    window = std::make_unique<qelRipMonitorMainWindow>(nullptr, Path("rm00.xml"));
    EXPECT_EQ(window->Form().statusBar->currentMessage(),
              QString("The hot folder %1 is not watched: another monitor (process %2) watches it")
                  .arg(hot)
                  .arg(getpid()));
    ASSERT_NO_FATAL_FAILURE(PutWhereAWitnessReportsIt("a.xml"));
    EXPECT_EQ(Intake().OfferCount(), 0);
    EXPECT_EQ(Queue().Count(), 0);

    window.reset();
    other.Release();
    window = std::make_unique<qelRipMonitorMainWindow>(nullptr, Path("rm00.xml"));
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 1; }));
    EXPECT_EQ(window->Form().statusBar->currentMessage(), "");
}

// A dropped ticket's job writes its preview beside its output as it ends,
// with no row selected, and the queue file names it.
TEST_F(HotFolderTest, ADroppedTicketsJobHasItsPreviewWithNoRowSelected)
{
    window->Form().actionStart->trigger();
    Put("drop.xml", monitortest::JobXml());
    ASSERT_TRUE(monitortest::WaitFor(
        [&] { return Queue().Count() == 1 && Queue().Text(0, QNQueue::kColState) == kStrStatusCompleted; }));
    EXPECT_FALSE(window->Form().queue_tree_ctrl->selectionModel()->hasSelection());
    const QString output = Queue().Text(0, QNQueue::kColOutput);
    ASSERT_FALSE(output.isEmpty());
    const QString preview = QFileInfo(output).absolutePath() + "/drop_128x128.jpg";
    EXPECT_EQ(Queue().Text(0, QNQueue::kColPreview), preview);
    EXPECT_EQ(qeltest::TempDir::read(preview.toStdString()), "FAKE JPEG 128x128\n");
    EXPECT_NE(
        qeltest::TempDir::read(Queue().QueueFile().toStdString()).find(monitortest::PreviewElement(preview)),
        std::string::npos);
    EXPECT_EQ(monitortest::FakeState().previews, 1);
}

TEST_F(HotFolderTest, ARestartDoesNotQueueAgainWhatWasTakenUnchanged)
{
    const std::string kept = Put("kept.xml", monitortest::JobXml());
    const std::string edited = Put("edited.xml", monitortest::JobXml());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 2; }));
    // The user deletes one row; its ticket stays in the folder.
    {
        const int row = QueuedFiles().indexOf(QString::fromStdString(kept));
        QItemSelectionModel selection(Queue().GetModel());
        selection.select(Queue().GetModel()->index(row, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Queue().OnRemove(&selection);
    }
    ASSERT_EQ(QueuedFiles(), QStringList{QString::fromStdString(edited)});

    // The next start: the hot folder reports both tickets again, one of them
    // written again while the monitor was away.
    window.reset();
    std::ofstream(edited, std::ios::binary | std::ios::trunc) << monitortest::JobXml("output=\"new.tif\"");
    window = std::make_unique<qelRipMonitorMainWindow>(nullptr, Path("rm00.xml"));
    ASSERT_EQ(Queue().Count(), 1) << "restored";
    EXPECT_TRUE(Queue().IsFromHotFolder(0)) << "still marked as taken from the hot folder";
    ASSERT_TRUE(monitortest::WaitFor([&] { return Intake().OfferCount() >= 2; }));
    // Only the ticket written again is queued again.
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 2; }));
    EXPECT_EQ(QueuedFiles(), (QStringList{QString::fromStdString(edited), QString::fromStdString(edited)}));
}

// A linked sub-folder that leads out of the hot folder is not walked, and a
// link to a ticket elsewhere is not taken: whoever drops a link would have
// the monitor read what it points to.
TEST_F(HotFolderTest, LinksThatLeaveTheHotFolderAreNotFollowed)
{
    dir.write("elsewhere/far.xml", monitortest::JobXml());
    dir.write("elsewhere/deep/deeper.xml", monitortest::JobXml());
    std::filesystem::create_directory_symlink(dir.path() / "elsewhere", HotPath("linked"));
    std::filesystem::create_symlink(dir.path() / "elsewhere/far.xml", HotPath("far.xml"));
    const std::string inside = Put("orders/inside.xml", monitortest::JobXml());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() >= 1; }));
    LetItScan(*listings, 3);
    EXPECT_EQ(QueuedFiles(), QStringList{QString::fromStdString(inside)});
}

// The intake over the queue alone, without the polling: what the hot
// folder would report, offered by hand.
class HotFolderIntakeTest : public monitortest::MonitorTest {
protected:
    std::unique_ptr<QNHotFolderIntake> IntakeFor(QNQueue& queue)
    {
        return std::make_unique<QNHotFolderIntake>(queue, [&queue](const QString& path) {
            QNQueueItem item = Item(path);
            queue.Add(&item);
        });
    }
};

TEST_F(HotFolderIntakeTest, WhatWasTakenIsKeptWithTheQueueOverARestart)
{
    const QString ticket = QString::fromStdString(dir.write("hot/a.xml", monitortest::JobXml()));
    {
        QNQueue queue(Path("rm00.xml"));
        auto intake = IntakeFor(queue);
        intake->Offer(ticket);
        ASSERT_TRUE(monitortest::WaitFor([&] { return queue.Count() == 1; }));
        intake->Offer(ticket);
        EXPECT_EQ(queue.Count(), 1);
    }
    {
        QNQueue queue(Path("rm00.xml"));
        ASSERT_EQ(queue.Load(), 0);
        ASSERT_EQ(queue.Count(), 1);
        auto intake = IntakeFor(queue);
        intake->Offer(ticket);
        EXPECT_EQ(queue.Count(), 1) << "the restored ticket, unchanged, is not queued again";

        // Its job failed; the same ticket dropped again is queued again.
        queue.Update(QNQueue::kColId, "0", QNQueue::kColState, "Error");
        intake->Offer(ticket);
        ASSERT_TRUE(monitortest::WaitFor([&] { return queue.Count() == 2; }));
        queue.Update(QNQueue::kColId, "1", QNQueue::kColState, "Error");
        ASSERT_EQ(queue.Serialize(), 0);
    }
    QNQueue queue(Path("rm00.xml"));
    ASSERT_EQ(queue.Load(), 0);
    auto intake = IntakeFor(queue);
    intake->Offer(ticket);
    EXPECT_EQ(queue.Count(), 2) << "a failed ticket still in the folder at start is not run again by itself";
    std::ofstream(ticket.toStdString(), std::ios::binary | std::ios::trunc)
        << monitortest::JobXml("output=\"b.tif\"");
    intake->Offer(ticket);
    EXPECT_TRUE(monitortest::WaitFor([&] { return queue.Count() == 3; })) << "changed: queued";
}

// A start over a hot folder of several tickets already taken says so in
// one line, not one a ticket.
TEST_F(HotFolderIntakeTest, TicketsAlreadyTakenAreSaidInOneLine)
{
    std::vector<QString> tickets;
    for (const char* name : {"hot/a.xml", "hot/b.xml", "hot/c.xml"})
        tickets.push_back(QString::fromStdString(dir.write(name, monitortest::JobXml())));
    {
        QNQueue queue(Path("rm00.xml"));
        auto intake = IntakeFor(queue);
        for (const QString& ticket : tickets)
            intake->Offer(ticket);
        ASSERT_TRUE(monitortest::WaitFor([&] { return queue.Count() == 3; }));
    }
    QNQueue queue(Path("rm00.xml"));
    ASSERT_EQ(queue.Load(), 0);
    auto intake = IntakeFor(queue);
    static QStringList said;
    said.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { said << text; });
    for (const QString& ticket : tickets)
        intake->Offer(ticket);
    qInstallMessageHandler(previous);
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_EQ(said, QStringList{"qelRipMonitor: " + tickets[0] +
                                " is already queued unchanged, and is not queued again (nor any other ticket "
                                "of the hot folder already queued unchanged)"});
}

// A reported file whose path, links followed, leads out of the hot folder
// is refused unread, whatever reported it.
TEST_F(HotFolderIntakeTest, AReportedFileThatLeadsOutOfTheHotFolderIsRefused)
{
    const std::string far = dir.write("elsewhere/far.xml", monitortest::JobXml());
    const QString inside = QString::fromStdString(dir.write("hot/inside.xml", monitortest::JobXml()));
    std::filesystem::create_symlink(far, dir.path() / "hot/far.xml");
    QNQueue queue(Path("rm00.xml"));
    auto intake = IntakeFor(queue);
    intake->SetHotFolder(Path("hot"));
    QStringList refused;
    QObject::connect(intake.get(), &QNHotFolderIntake::refused,
                     [&](const QString& path, const QString& reason) { refused << path + ": " + reason; });
    intake->Offer(Path("hot/far.xml"));
    intake->Offer(inside);
    ASSERT_TRUE(monitortest::WaitFor([&] { return queue.Count() == 1; }));
    EXPECT_EQ(queue.Text(0, QNQueue::kColFileName), inside);
    EXPECT_EQ(refused, QStringList{Path("hot/far.xml") + ": it leads out of the hot folder " + Path("hot") +
                                   " (to " + QString::fromStdString(far) +
                                   "); links that leave the hot folder are not followed"});
}

// A FIFO flipped into a reported ticket's place (a hard link and a rename
// make it at the moment of the check) is refused as no regular file, holds
// up no later ticket, and the intake ends at once. Should a check wait in
// the FIFO's open, a writer opened at the end releases it, so the test fails
// instead of hanging.
TEST_F(HotFolderIntakeTest, AFifoInATicketsPlaceHoldsUpNothing)
{
    const std::string fifo = (dir.path() / "hot/flipped.xml").string();
    std::filesystem::create_directories(dir.path() / "hot");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const QString later = QString::fromStdString(dir.write("hot/later.xml", monitortest::JobXml()));
    struct TRelease {
        std::string fifo;
        ~TRelease()
        {
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
    };
    QNQueue queue(Path("rm00.xml"));
    auto intake = IntakeFor(queue);
    const TRelease release{fifo};
    intake->SetHotFolder(Path("hot"));
    QStringList refused;
    QObject::connect(intake.get(), &QNHotFolderIntake::refused,
                     [&](const QString& path, const QString& reason) { refused << path + ": " + reason; });
    intake->Offer(QString::fromStdString(fifo));
    intake->Offer(later);
    ASSERT_TRUE(monitortest::WaitFor([&] { return queue.Count() == 1; }));
    EXPECT_EQ(queue.Text(0, QNQueue::kColFileName), later);
    EXPECT_EQ(refused, QStringList{QString::fromStdString(fifo) + ": it is not a regular file (a FIFO)"});
}

// A ticket whose name holds a control character is refused in words that
// name it: the queue file and the record of taken tickets, both XML, could
// not hold the name, and would no longer load.
TEST_F(HotFolderIntakeTest, ATicketWhoseNameHoldsAControlCharacterIsRefusedInWords)
{
    const QString ticket = QString::fromStdString(dir.write("hot/bell\x07.xml", monitortest::JobXml()));
    const QString later = QString::fromStdString(dir.write("hot/later.xml", monitortest::JobXml()));
    {
        QNQueue queue(Path("rm00.xml"));
        auto intake = IntakeFor(queue);
        QStringList refused;
        QObject::connect(
            intake.get(), &QNHotFolderIntake::refused,
            [&](const QString& path, const QString& reason) { refused << path + ": " + reason; });
        intake->Offer(ticket);
        intake->Offer(later);
        ASSERT_TRUE(monitortest::WaitFor([&] { return queue.Count() == 1; }));
        EXPECT_EQ(queue.Text(0, QNQueue::kColFileName), later);
        EXPECT_EQ(refused,
                  QStringList{ticket + ": its name holds the control character U+0007, which the queue "
                                       "cannot keep; renamed without it, it is queued"});
    }
    for (const char* file : {"rm00.xml", "rm00.taken.xml"}) {
        QFile saved(Path(file));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << file;
        QDomDocument document;
        EXPECT_TRUE(document.setContent(saved.readAll())) << file;
    }
    QNQueue restored(Path("rm00.xml"));
    EXPECT_EQ(restored.Load(), 0);
    EXPECT_EQ(restored.Count(), 1);
}

class InactiveHotFolderTest : public HotFolderTest {
protected:
    bool Active() const override { return false; }

    // Runs the preferences dialog with the hot folder switched on, in
    // `folder` when one is given, and confirms it.
    void SwitchOn(const QString& folder)
    {
        QPreferencesDlg::SetFolderChooser([folder](QWidget*) { return folder; });
        monitortest::AnswerModal([folder](QWidget* modal) {
            auto* dialog = qobject_cast<QPreferencesDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->Form().hotfolderCheckBox->setChecked(true);
            if (!folder.isEmpty())
                dialog->Form().hotFolderPushButton->click();
            dialog->Form().buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        window->Form().actionPreferences->trigger();
        QPreferencesDlg::SetFolderChooser(nullptr);
    }
};

TEST_F(InactiveHotFolderTest, SwitchedOnAndMovedInThePreferences)
{
    ASSERT_NO_FATAL_FAILURE(PutWhereAWitnessReportsIt("a.xml"));
    EXPECT_EQ(Intake().OfferCount(), 0) << "a stopped hot folder reports nothing";

    SwitchOn(QString());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 1; }));

    // Another folder: its tickets are queued, the first folder's not again.
    const QString other = QDir(Path("other")).absolutePath();
    QDir().mkpath(other);
    TFolderListings otherListings(other);
    std::ofstream((other + "/b.xml").toStdString()) << monitortest::JobXml();
    SwitchOn(other);
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 2; }));
    EXPECT_EQ(Queue().Text(1, QNQueue::kColFileName), other + "/b.xml");

    // The same folder again keeps what the hot folder already reported: two
    // scans of the restarted hot folder would report it again otherwise.
    const int offers = Intake().OfferCount();
    SwitchOn(other);
    LetItScan(otherListings, 2);
    EXPECT_EQ(Intake().OfferCount(), offers);
    EXPECT_EQ(Queue().Count(), 2);
}

// A hot folder whose name is not ASCII, as a user's "Aufträge" folder is.
class AccentedHotFolderTest : public HotFolderTest {
protected:
    std::string HotName() const override { return "Aufträge für den Drucker"; }
};

TEST_F(AccentedHotFolderTest, ATicketPutIntoAFolderWhoseNameIsNotAsciiIsQueued)
{
    const std::string ticket = Put("sub/a.xml", monitortest::JobXml());
    ASSERT_TRUE(monitortest::WaitFor([&] { return Queue().Count() == 1; }));
    EXPECT_EQ(QueuedFiles(), QStringList{QString::fromStdString(ticket)});
}

} // namespace
