#include "MonitorTestSupport.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>

using monitortest::FakeState;
using monitortest::MonitorTest;
using monitortest::WaitFor;

namespace {

class Preview : public MonitorTest {
protected:
    int Queue(QNQueue& queue, const QString& ticket, const QString& output = {})
    {
        QNQueueItem item = Item(ticket);
        item.m_OutputFileName = output;
        EXPECT_EQ(queue.Add(&item), 0);
        return queue.Count() - 1;
    }
    // Requests a preview and waits until its result has been handled.
    static void Request(QNQueue& queue, const QString& ticket)
    {
        monitortest::TQueuedSpy finished(&queue.PreviewThread(), &QPreviewThread::previewFinished);
        QString unused;
        ASSERT_EQ(queue.GetJobPreview(ticket, QString(), unused, nullptr, nullptr), 0);
        ASSERT_TRUE(WaitFor([&] { return finished.count() > 0; }));
        QCoreApplication::processEvents();
    }
};

} // namespace

// Beside the output the job was given (with -o), else beside the one its
// ticket names.
TEST_F(Preview, LiesBesideTheJobsOwnOutputElseTheTicketsOutput)
{
    QNQueue queue;
    std::filesystem::create_directories(dir.path() / "out");
    std::filesystem::create_directories(dir.path() / "elsewhere");
    const QString card = Ticket("card.xml");
    const QString print = Ticket("print.xml", "output=\"print.png\" folder=\"" + (dir / "out") + "\"");
    const QString given = Ticket("given.xml", "output=\"print.png\" folder=\"" + (dir / "out") + "\"");
    const int first = Queue(queue, card);
    const int second = Queue(queue, print);
    const int third = Queue(queue, given, Path("elsewhere/mine.tif"));
    Request(queue, card);
    Request(queue, print);
    Request(queue, given);
    EXPECT_EQ(queue.Text(first, QNQueue::kColPreview), Path("card_128x128.jpg"));
    EXPECT_EQ(queue.Text(second, QNQueue::kColPreview), Path("out/print_128x128.jpg"));
    EXPECT_EQ(qeltest::TempDir::read(Path("out/print_128x128.jpg").toStdString()), "FAKE JPEG 128x128\n");
    EXPECT_EQ(queue.Text(third, QNQueue::kColPreview), Path("elsewhere/mine_128x128.jpg"));
    EXPECT_EQ(qeltest::TempDir::read(Path("elsewhere/mine_128x128.jpg").toStdString()), "FAKE JPEG 128x128\n");
    EXPECT_NE(qeltest::TempDir::read(queue.QueueFile().toStdString()).find("mine_128x128.jpg"),
              std::string::npos);
    EXPECT_EQ(FakeState().openJobs, 0);
}

TEST_F(Preview, OfAJobFromTheHotFolderLiesUnderTheOutputFolderOrNowhere)
{
    QNQueue queue;
    queue.SetHotFolderOutputFolder(Path("out"));
    std::filesystem::create_directories(dir.path() / "outside");
    const QString inside = Ticket("inside.xml", "output=\"print.png\"");
    const QString outside =
        Ticket("outside.xml", "output=\"print.png\" folder=\"" + (dir / "outside") + "\"");
    for (const QString& ticket : {inside, outside}) {
        QNQueueItem item = Item(ticket);
        item.m_FromHotFolder = true;
        ASSERT_EQ(queue.Add(&item), 0);
    }
    // Rows with an output of their own: one still under the output folder,
    // one (an edited queue file) outside it.
    const QString ran = Ticket("ran.xml");
    const QString moved = Ticket("moved.xml");
    for (const auto& [ticket, output] : {std::pair{ran, Path("out/sub/ran.tif")},
                                         std::pair{moved, Path("outside/moved.tif")}}) {
        QNQueueItem item = Item(ticket);
        item.m_FromHotFolder = true;
        item.m_OutputFileName = output;
        ASSERT_EQ(queue.Add(&item), 0);
    }
    std::filesystem::create_directories(dir.path() / "out" / "sub");
    Request(queue, inside);
    Request(queue, outside);
    Request(queue, ran);
    Request(queue, moved);
    EXPECT_EQ(queue.Text(0, QNQueue::kColPreview), Path("out/print_128x128.jpg"));
    EXPECT_TRUE(QFile::exists(Path("out/print_128x128.jpg")));
    EXPECT_EQ(queue.Text(1, QNQueue::kColPreview), "");
    EXPECT_EQ(queue.Text(2, QNQueue::kColPreview), Path("out/sub/ran_128x128.jpg"));
    EXPECT_TRUE(QFile::exists(Path("out/sub/ran_128x128.jpg")));
    EXPECT_EQ(queue.Text(3, QNQueue::kColPreview), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "outside"));
}

// A hot-folder row's preview is asked for, its output checked to lie under
// the output folder, and while its ticket loads the sub-folder is swapped
// for a link to a private folder: the picture is named as the row's output
// was and goes into the folder by its descriptor, opened without following
// a link, so it goes nowhere.
TEST_F(Preview, OfAHotFolderRowGoesNowhereWhenItsFolderIsSwappedForALinkWhileItLoads)
{
    QNQueue queue;
    queue.SetHotFolderOutputFolder(Path("out"));
    const monitortest::TFakeRelease release;
    std::filesystem::create_directories(dir.path() / "out" / "sub");
    std::filesystem::create_directories(dir.path() / "private");
    const QString ticket = Ticket("ran.xml", "holdcreate=\"1\"");
    QNQueueItem item = Item(ticket);
    item.m_FromHotFolder = true;
    item.m_OutputFileName = Path("out/sub/ran.tif");
    ASSERT_EQ(queue.Add(&item), 0);
    monitortest::TQueuedSpy finished(&queue.PreviewThread(), &QPreviewThread::previewFinished);
    QString unused;
    ASSERT_EQ(queue.GetJobPreview(ticket, QString(), unused, nullptr, nullptr), 0);
    ASSERT_TRUE(WaitFor([] { return monitortest::FakeHolding() == 1; }));
    std::filesystem::rename(dir.path() / "out" / "sub", dir.path() / "out" / "moved");
    std::filesystem::create_directory_symlink(dir.path() / "private", dir.path() / "out" / "sub");
    monitortest::ReleaseFake();
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1 && !queue.PreviewThread().isRunning(); }));
    EXPECT_EQ(finished[0][2].toString(), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "private"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "out" / "moved"));
    QCoreApplication::processEvents();
    EXPECT_EQ(queue.Text(0, QNQueue::kColPreview), "");
}

TEST_F(Preview, EachResultCarriesTheRunsOwnPaths)
{
    QNQueue queue;
    const QString a = Ticket("a.xml");
    const QString b = Ticket("b.xml");
    const int rowA = Queue(queue, a);
    const int rowB = Queue(queue, b);
    QString unused;
    // The second request is made after the first run ended but before its
    // result was handled.
    ASSERT_EQ(queue.GetJobPreview(a, QString(), unused, nullptr, nullptr), 0);
    queue.PreviewThread().wait();
    ASSERT_EQ(queue.GetJobPreview(b, QString(), unused, nullptr, nullptr), 0);
    queue.PreviewThread().wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(queue.Text(rowA, QNQueue::kColPreview), Path("a_128x128.jpg"));
    EXPECT_EQ(queue.Text(rowB, QNQueue::kColPreview), Path("b_128x128.jpg"));
}

// What the window thread gets of a run shares no characters with what the
// thread keeps: Qt copies, reads and frees it on the other thread where the
// thread sanitizer does not look.
TEST_F(Preview, TheWindowGetsAPreviewPathTheThreadDoesNotShare)
{
    QNQueue queue;
    const QString ticket = Ticket("own.xml");
    Queue(queue, ticket);
    monitortest::TQueuedSpy finished(&queue.PreviewThread(), &QPreviewThread::previewFinished);
    QString unused;
    ASSERT_EQ(queue.GetJobPreview(ticket, QString(), unused, nullptr, nullptr), 0);
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1 && !queue.PreviewThread().isRunning(); }));
    const QString handed = finished[0][2].toString();
    const QString kept = queue.PreviewThread().PreviewPath();
    ASSERT_EQ(handed, Path("own_128x128.jpg"));
    EXPECT_EQ(kept, handed);
    EXPECT_NE(kept.constData(), handed.constData());
}

TEST_F(Preview, ARequestWhileOneRunsIsDroppedAndALongPathRefused)
{
    QNQueue queue;
    const QString slow = Ticket("slow.xml", "previewms=\"300\"");
    const int row = Queue(queue, slow);
    QString unused;
    // Paths longer than the thread's fields are refused, never cut.
    const QString longPath = Path(std::string(300, 'p') + "/" + std::string(200, 'q') + ".xml");
    EXPECT_EQ(queue.GetJobPreview(longPath, QString(), unused, nullptr, nullptr), -1);
    EXPECT_EQ(queue.GetJobPreview(slow, longPath, unused, nullptr, nullptr), -1);
    EXPECT_FALSE(queue.PreviewThread().isRunning());

    monitortest::TQueuedSpy finished(&queue.PreviewThread(), &QPreviewThread::previewFinished);
    ASSERT_EQ(queue.GetJobPreview(slow, QString(), unused, nullptr, nullptr), 0);
    EXPECT_EQ(queue.GetJobPreview(Ticket("other.xml"), QString(), unused, nullptr, nullptr), 0);
    ASSERT_TRUE(WaitFor([&] { return finished.count() > 0 && !queue.PreviewThread().isRunning(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][1].toString(), slow);
    EXPECT_EQ(queue.Text(row, QNQueue::kColPreview), Path("slow_128x128.jpg"));
    EXPECT_FALSE(QFile::exists(Path("other_128x128.jpg")));
}

TEST_F(Preview, ATicketTheEngineCannotLoadEndsWithAnEmptyPath)
{
    QNQueue queue;
    const QString bad = QString::fromStdString(dir.write("bad.xml", "<Other/>"));
    const int row = Queue(queue, bad);
    monitortest::TQueuedSpy finished(&queue.PreviewThread(), &QPreviewThread::previewFinished);
    Request(queue, bad);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][2].toString(), "");
    EXPECT_EQ(queue.Text(row, QNQueue::kColPreview), "");
    // An engine that cannot make the picture leaves the cell empty too: the
    // row names no file it did not write, and leaves nothing behind.
    const QString failing = Ticket("nopic.xml", "preview=\"fail\"");
    const int other = Queue(queue, failing);
    Request(queue, failing);
    EXPECT_EQ(queue.Text(other, QNQueue::kColPreview), "");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("nopic_128x128"), std::string::npos) << entry.path();
    EXPECT_FALSE(QFile::exists(Path("nopic_128x128.jpg")));
}

// A Waiting row's preview never replaces a file under its name (another
// job's preview, or output named so): that file keeps its bytes, the
// preview goes beside it under the next free name, which the row names, and
// removing the row removes that preview and leaves the file. Rows from the
// hot folder or not alike.
TEST_F(Preview, AnExistingFileUnderThePreviewsNameIsKeptAndOutlivesTheRow)
{
    QNQueue queue;
    queue.SetHotFolderOutputFolder(Path("out"));
    std::filesystem::create_directories(dir.path() / "out");
    for (bool fromHotFolder : {true, false}) {
        SCOPED_TRACE(fromHotFolder);
        const std::string name = fromHotFolder ? "hot" : "opened";
        // A hot-folder ticket's output goes under the output folder.
        const QString ticket =
            Ticket(name + ".xml", "output=\"" + name + ".tif\"" +
                                      (fromHotFolder ? "" : " folder=\"" + (dir / "out") + "\""));
        const std::string preview = (dir.path() / "out" / (name + "_128x128.jpg")).string();
        dir.write("out/" + name + "_128x128.jpg", "another job's preview");
        QNQueueItem item = Item(ticket);
        item.m_FromHotFolder = fromHotFolder;
        ASSERT_EQ(queue.Add(&item), 0);
        const int row = queue.Count() - 1;
        Request(queue, ticket);
        const QString beside = Path("out/" + name + "_128x128-1.jpg");
        EXPECT_EQ(queue.Text(row, QNQueue::kColPreview), beside);
        EXPECT_TRUE(QFile::exists(beside));
        EXPECT_EQ(qeltest::TempDir::read(preview), "another job's preview");
        ASSERT_EQ(queue.Remove(row), 0);
        EXPECT_FALSE(QFile::exists(beside));
        EXPECT_EQ(qeltest::TempDir::read(preview), "another job's preview");
    }
    // Nothing but the two files is left in the folder.
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.path() / "out"),
                                       std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 2);
}

TEST_F(Preview, AReceiverNamedWithTheRequestIsToldToo)
{
    QNQueue queue;
    const QString card = Ticket("card.xml");
    const int row = Queue(queue, card);
    QPointer<QObject> receiver = new QObject;
    QString unused;
    ASSERT_EQ(queue.GetJobPreview(card, QString(), unused, receiver, SLOT(deleteLater())), 0);
    ASSERT_TRUE(WaitFor([&] { return receiver.isNull(); }));
    EXPECT_EQ(queue.Text(row, QNQueue::kColPreview), Path("card_128x128.jpg"));
}

// The preview of a row queued without an output reads its ticket once: the
// job that makes the picture names the output it lies beside, whether the
// row came from the hot folder or not.
TEST_F(Preview, OfARowWithoutAnOutputReadsItsTicketOnce)
{
    QNQueue queue;
    queue.SetHotFolderOutputFolder(Path("out"));
    std::filesystem::create_directories(dir.path() / "out" / "sub");
    const struct {
        bool fromHotFolder;
        QString ticket;
        QString preview;
    } cases[] = {
        {false, Ticket("opened.xml", "output=\"o.png\""), Path("o_128x128.jpg")},
        {true, Ticket("hot.xml", "output=\"h.png\" folder=\"sub\""), Path("out/sub/h_128x128.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticket.toStdString());
        QNQueueItem item = Item(c.ticket);
        item.m_FromHotFolder = c.fromHotFolder;
        ASSERT_EQ(queue.Add(&item), 0);
        const int row = queue.Count() - 1;
        const int creates = FakeState().creates;
        Request(queue, c.ticket);
        EXPECT_EQ(FakeState().creates - creates, 1);
        EXPECT_EQ(queue.Text(row, QNQueue::kColPreview), c.preview);
        EXPECT_TRUE(QFile::exists(c.preview));
    }
    EXPECT_EQ(FakeState().openJobs, 0);
}

// An abort while the preview's ticket loads reaches the load, which stops:
// the run ends with no job and no picture, whether the row has an output or
// the load is to name it.
TEST_F(Preview, AnAbortWhileTheTicketLoadsStopsTheLoad)
{
    QNQueue queue;
    // Released at the end: a load that never heard the abort ends the test,
    // not the program.
    const monitortest::TFakeRelease release;
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        const std::string name = named ? "named" : "unnamed";
        const QString ticket = Ticket(name + ".xml", "loadstop=\"1\"");
        Queue(queue, ticket, named ? Path(name + "-out.tif") : QString());
        monitortest::TQueuedSpy finished(&queue.PreviewThread(), &QPreviewThread::previewFinished);
        const int stopped = FakeState().loadsStopped;
        QString unused;
        ASSERT_EQ(queue.GetJobPreview(ticket, QString(), unused, nullptr, nullptr), 0);
        ASSERT_TRUE(WaitFor([] { return monitortest::FakeHolding() == 1; }));
        EXPECT_EQ(queue.PreviewThread().Abort(), 0);
        ASSERT_TRUE(WaitFor([&] { return finished.count() == 1 && !queue.PreviewThread().isRunning(); }))
            << "the load did not stop";
        EXPECT_EQ(FakeState().loadsStopped - stopped, 1);
        EXPECT_EQ(finished[0][2].toString(), "");
        EXPECT_FALSE(QFile::exists(Path(name + "_128x128.jpg")));
        EXPECT_FALSE(QFile::exists(Path(name + "-out_128x128.jpg")));
    }
    EXPECT_EQ(FakeState().openJobs, 0);
}

// An abort asked for a request before its run has made a job is kept: the
// run makes none and ends with no picture.
TEST_F(Preview, AnAbortBeforeTheJobExistsIsKept)
{
    QNQueue queue;
    const monitortest::TFakeRelease release;
    const QString ticket = Ticket("early.xml", "loadstop=\"1\"");
    Queue(queue, ticket);
    QPreviewThread& thread = queue.PreviewThread();
    monitortest::TQueuedSpy finished(&thread, &QPreviewThread::previewFinished);
    const int creates = FakeState().creates;
    ASSERT_TRUE(thread.SetPaths(EngineText(ticket), EngineText(QString())));
    EXPECT_EQ(thread.Abort(), 0);
    thread.start();
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1 && !thread.isRunning(); }))
        << "the load did not stop";
    EXPECT_EQ(FakeState().creates - creates, 0);
    EXPECT_EQ(finished[0][2].toString(), "");
    EXPECT_FALSE(QFile::exists(Path("early_128x128.jpg")));

    // The next request is not stopped by it.
    const QString card = Ticket("card.xml");
    const int row = Queue(queue, card);
    Request(queue, card);
    EXPECT_EQ(queue.Text(row, QNQueue::kColPreview), Path("card_128x128.jpg"));
}

// The end of the monitor stops a preview whose ticket loads, so the queue's
// end does not wait for the load.
TEST_F(Preview, TheEndOfTheMonitorStopsAPreviewThatLoads)
{
    QNQueue queue;
    const monitortest::TFakeRelease release;
    const QString ticket = Ticket("loading.xml", "loadstop=\"1\"");
    Queue(queue, ticket);
    // The run's end heard through its signal, which orders what the run
    // wrote before what the test reads (Qt's own wait is not seen so by the
    // thread sanitizer).
    monitortest::TQueuedSpy finished(&queue.PreviewThread(), &QPreviewThread::previewFinished);
    QString unused;
    ASSERT_EQ(queue.GetJobPreview(ticket, QString(), unused, nullptr, nullptr), 0);
    ASSERT_TRUE(WaitFor([] { return monitortest::FakeHolding() == 1; }));
    queue.Abort();
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1 && !queue.PreviewThread().isRunning(); }))
        << "the load did not stop";
    EXPECT_EQ(FakeState().loadsStopped, 1);
    EXPECT_FALSE(QFile::exists(Path("loading_128x128.jpg")));
}
