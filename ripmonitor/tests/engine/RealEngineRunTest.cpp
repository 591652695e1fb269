// The monitor with the real engine bundle: a ticket that places a one-page
// PDF made here runs through the queue to a TIFF and a 128 x 128 preview
// named after the output, once added to the queue and once put into the
// window's hot folder. The engine's and the utilities' bundles and the PDF
// framework lie beside this test program, as they lie beside the monitor.

#include "EntityBombTicket.h"
#include "FileOpens.h"
#include "MonitorEventLoop.h"
#include "MonitorFolders.h"
#include "PdfFixtures.h"
#include "PeerProgram.h"
#include "PlacedSourcesTicket.h"
#include "PreviewElement.h"
#include "QNQueue.h"
#include "QRipMonitorWorker.h"
#include "QRmPreferences.h"
#include "QtLocalPeer.h"
#include "RipBinding.h"
#include "RipFileSwaps.h"
#include "RipTiffFacts.h"
#include "TempDir.h"
#include "Ui_qelRipMonitorMainWindowClass.h"
#include "qelRipMonitorMainWindow.h"
#include "SanitizerAllocator.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <tiffio.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using monitortest::WaitFor;

namespace {

// A guard against a hang of the engine under the sanitizers, not a
// measurement.
constexpr int kJobMilliseconds = 180000;

// One page of 144 x 72 points: its left half red, its right half blue.
std::string TwoColourPage()
{
    return pdffixture::Build({"<< /Type /Catalog /Pages 2 0 R >>",
                              "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 144 72] /Contents 4 0 R >>",
                              pdffixture::Stream("", "1 0 0 rg 0 0 72 72 re f 0 0 1 rg 72 0 72 72 re f")});
}

// A ticket with the PDF as its one source, placed on a page of its size at
// 72 dpi, written as "<folder>/card-print.tif", with more output settings.
std::string Ticket(const std::string& pdf, const std::string& folder, const std::string& more = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Job><Sources><Source Id=\"5\" URL=\"" +
           pdf +
           "\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
           "<OutputPath>" +
           folder +
           "</OutputPath><OutputFileName>card-print</OutputFileName><OutputFormat>tif</OutputFormat>" + more +
           "</Output><Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"144\" "
           "height=\"72\">"
           "<Objects><Object Id=\"1\" SourceID=\"5\"/></Objects></Page></Layout></Job>\n";
}

// The RGB samples of one pixel of an 8-bit contiguous TIFF.
std::array<int, 3> Pixel(const fs::path& path, uint32_t x, uint32_t y)
{
    std::array<int, 3> rgb{-1, -1, -1};
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return rgb;
    std::vector<unsigned char> row(size_t(TIFFScanlineSize(tiff)));
    if (TIFFReadScanline(tiff, row.data(), y, 0) == 1)
        for (size_t c = 0; c < 3; ++c)
            rgb[c] = row[x * 3 + c];
    TIFFClose(tiff);
    return rgb;
}

// A ticket with one blank white object of 144 x 72 points at 72 dpi on
// which the text element `text` draws, written as "<folder>/card-print.tif".
std::string TextTicket(const std::string& text, const std::string& folder)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Job><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
           "<OutputPath>" +
           folder +
           "</OutputPath><OutputFileName>card-print</OutputFileName><OutputFormat>tif</OutputFormat>"
           "</Output><Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"144\" "
           "height=\"72\">"
           "<Objects><Object Id=\"1\" width=\"144\" height=\"72\"><Transformations>" +
           text + "</Transformations></Object></Objects></Page></Layout></Job>\n";
}

// The pixels of an 8-bit RGB contiguous TIFF whose three samples are all
// below 100.
int DarkPixels(const fs::path& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return -1;
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<unsigned char> row(size_t(TIFFScanlineSize(tiff)));
    int dark = 0;
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff, row.data(), y, 0) != 1)
            break;
        for (uint32_t x = 0; x < width && x * 3 + 2 < row.size(); ++x)
            dark += row[x * 3] < 100 && row[x * 3 + 1] < 100 && row[x * 3 + 2] < 100;
    }
    TIFFClose(tiff);
    return dark;
}

// Writes a zipped job container of the (name, bytes) entries, deflated.
void WriteContainer(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr) << path;
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        9, bytes.size() > 0xFFFFFFFFu),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// A ticket of two pages of 20 x 10 points at 72 dpi, each showing one
// source: `first`, then `second`; written as "<name>_p1.tif" and
// "<name>_p2.tif" into the output folder.
std::string TwoPageTicket(const std::string& first, const std::string& second)
{
    const std::string page = R"(" width="20" height="10"><Objects><Object Id="1" SourceID=")";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"" + first +
           "\"/><Source Id=\"2\" URL=\"" + second +
           "\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
           "<OutputFileName>card-print</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1" +
           page +
           "1\"/></Objects></Page>"
           "<Page Id=\"2" +
           page + "2\"/></Objects></Page></Layout></Job>\n";
}

class RealEngineRun : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        // Once, after the last job: the engine's world ends with the
        // program. The library stays mapped, as the monitor leaves it until
        // its exit.
        if (qelripmonitor::Engine().DoneLibrary)
            qelripmonitor::Engine().DoneLibrary();
    }

    void SetUp() override
    {
        monitortest::Application();
        root = std::make_unique<qeltest::ScopedEnv>("QEL_PLATFORM_ROOT", (dir.path() / "root").string());
        fs::create_directories(dir.path() / "root");
        // The engine's temporary folder of this test alone: a default font
        // copied there by an earlier run is never taken for the bundle's.
        temp = std::make_unique<qeltest::ScopedEnv>("TMPDIR", (dir.path() / "tmp").string());
        fs::create_directories(dir.path() / "tmp");
        fs::create_directories(dir.path() / "out");
        QString error;
        ASSERT_EQ(qelripmonitor::InitLibraries(0, QCoreApplication::applicationDirPath(),
                                               Path("no-preferences.xml"), error),
                  0)
            << error.toStdString();
        pdf = dir.write("sources/page.pdf", TwoColourPage());
    }
    void TearDown() override
    {
        temp.reset();
        root.reset();
    }

    // Puts the ticket into the hot folder as `name` whole (written aside and
    // moved in), and waits until it is the queue's row `row` and has ended.
    void DropAndWait(const QNQueue& queue, int row, const std::string& name, const std::string& ticket) const
    {
        const std::string aside = "aside/" + std::to_string(row) + ".xml";
        dir.write(aside, ticket);
        fs::rename(dir.path() / aside, dir.path() / "hot" / name);
        ASSERT_TRUE(WaitFor([&] { return queue.Count() == row + 1; }, kJobMilliseconds));
        ASSERT_TRUE(WaitFor([&] { return Ended(queue, row); }, kJobMilliseconds));
    }
    // Runs the ticket as the queue's one row to its end.
    static void RunAlone(QNQueue& queue, const QString& ticket)
    {
        QNQueueItem item;
        item.SetJobFileName(ticket);
        ASSERT_EQ(queue.Add(&item), 0);
        queue.Start();
        ASSERT_TRUE(WaitFor([&] { return Ended(queue); }, kJobMilliseconds));
        queue.Stop();
    }
    // Queues a job whose page of PostScript loops for ever (writing into
    // "loop-out") and after it the card's job, and starts the queue.
    void StartALoopingJobAndTheCard(QNQueue& queue, QNQueueItem& looping, QNQueueItem& next) const
    {
        dir.write("sources/loop.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 144 72\n%%EndComments\n"
                                      "{ } loop\n");
        fs::create_directories(dir.path() / "loop-out");
        looping.SetJobFileName(
            QString::fromStdString(dir.write("jobs/loop.xml", Ticket("../sources/loop.eps", dir / "loop-out"))));
        next.SetJobFileName(
            QString::fromStdString(dir.write("jobs/card.xml", Ticket("../sources/page.pdf", dir / "out"))));
        ASSERT_EQ(queue.Add(&looping), 0);
        ASSERT_EQ(queue.Add(&next), 0);
        queue.Start();
    }
    // Whether the row's job (by default the first's) has ended, well or not.
    static bool Ended(const QNQueue& queue, int row = 0)
    {
        const QString state = queue.Text(row, QNQueue::kColState);
        return state == "Completed" || state == "Error";
    }
    QString Path(const std::string& child) const { return QString::fromStdString(dir / child); }
    std::string Output() const { return (dir.path() / "out" / "card-print.tif").string(); }
    std::string Preview() const { return (dir.path() / "out" / "card-print_128x128.jpg").string(); }
    // The engine's private temporary folder of this test.
    fs::path EngineTemp() const { return dir.path() / "tmp" / ("qel-" + std::to_string(::geteuid())); }
    // What of extracted containers lies in it: folders and their records.
    std::vector<std::string> Extractions() const
    {
        std::vector<std::string> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(EngineTemp(), error))
            if (entry.path().filename().string().rfind("xjb", 0) == 0)
                found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // The page the engine wrote: the PDF's size at 72 dpi in RGB, red on the
    // left and blue on the right.
    void ExpectThePage() const
    {
        const riptest::TTiffFacts facts = riptest::ReadTiff(Output());
        ASSERT_TRUE(facts.open) << Output();
        EXPECT_EQ(facts.width, 144u);
        EXPECT_EQ(facts.height, 72u);
        EXPECT_EQ(facts.samples, 3);
        EXPECT_EQ(facts.bits, 8);
        const std::array<int, 3> left = Pixel(Output(), 30, 36);
        const std::array<int, 3> right = Pixel(Output(), 110, 36);
        EXPECT_GT(left[0], 200);
        EXPECT_LT(left[2], 60);
        EXPECT_LT(right[0], 60);
        EXPECT_GT(right[2], 200);
    }
    // Asks for the preview as the window does for a row that shows none,
    // and waits until the request has run and its result reached the row.
    // The preview the job's end wrote is removed first: a request never
    // replaces a file, and the row already naming it would end the wait at
    // once, before the request (and the container it opens) was done.
    void RequestThePreview(QNQueue& queue, const QString& job) const
    {
        fs::remove(Preview());
        monitortest::TQueuedSpy finished(&queue.PreviewThread(), &QPreviewThread::previewFinished);
        QString unused;
        ASSERT_EQ(queue.GetJobPreview(job, QString(), unused, nullptr, nullptr), 0);
        ASSERT_TRUE(WaitFor([&] { return finished.count() > 0 && !queue.PreviewThread().isRunning(); },
                            kJobMilliseconds));
        QCoreApplication::processEvents();
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished[0][2].toString().toStdString(), Preview());
    }
    // The preview: a JPEG fitted into 128 x 128 with the page's shape, at
    // `where` (by default beside the ticket's output).
    void ExpectThePreview(const QString& cell, const std::string& where = {}) const
    {
        const std::string path = where.empty() ? Preview() : where;
        EXPECT_EQ(cell.toStdString(), path);
        const QImage preview(QString::fromStdString(path));
        ASSERT_FALSE(preview.isNull()) << path;
        EXPECT_EQ(preview.size(), QSize(128, 64));
        EXPECT_GT(qRed(preview.pixel(20, 32)), 200);
        EXPECT_GT(qBlue(preview.pixel(108, 32)), 200);
    }

    // Preferences under which a window watches the folder "hot" and its jobs
    // write into "out" and read their sources there and in the source
    // folders given (by default "sources", where the PDF lies), taking
    // tickets up to `maxTicketMiB` (0: the default cap).
    void WatchTheHotFolder(const std::vector<std::string>& sourceFolders = {"sources"},
                           int maxTicketMiB = 0) const
    {
        const QString hot = Path("hot");
        QDir().mkpath(hot);
        qelripmonitor::InitFolders();
        QRmPreferences preferences;
        preferences.SetHotFolderDir(QDir(hot));
        preferences.SetHotFolderActive(true);
        preferences.SetOutputFolder(QString::fromStdString(dir / "out"));
        QStringList folders;
        for (const std::string& folder : sourceFolders)
            folders.append(Path(folder));
        preferences.SetSourceFolders(folders);
        if (maxTicketMiB > 0)
            preferences.SetMaxTicketSize(maxTicketMiB);
        ASSERT_EQ(preferences.Save(QFileInfo(qelripmonitor::PreferencesFile())), 0);
    }

    qeltest::TempDir dir;
    std::unique_ptr<qeltest::ScopedEnv> root;
    std::unique_ptr<qeltest::ScopedEnv> temp;
    std::string pdf;
};

// The names of the files in `folder`, in the order the folder lists them.
std::vector<std::string> FileNamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

} // namespace

// Every one of the 20 names is found in the real bundle. The bundle's
// definitions see the same declarations (qelRE.h) the monitor takes its
// entries' types from (decltype): a definition of another type would be a
// C++ overload of its own, whose mangled name the bundle does not export,
// and binding would fail.
TEST_F(RealEngineRun, TheMonitorBindsEveryNameOfTheRealBundle)
{
    const auto& engine = qelripmonitor::Engine();
    const std::vector<const void*> entries = {
        reinterpret_cast<const void*>(engine.InitLibrary),
        reinterpret_cast<const void*>(engine.InitLibraryWithCache),
        reinterpret_cast<const void*>(engine.DoneLibrary),
        reinterpret_cast<const void*>(engine.SetActiveThreads),
        reinterpret_cast<const void*>(engine.SetJobLimits),
        reinterpret_cast<const void*>(engine.CreateJob),
        reinterpret_cast<const void*>(engine.CreateJobCapped),
        reinterpret_cast<const void*>(engine.CloseJob),
        reinterpret_cast<const void*>(engine.ExportToDisk),
        reinterpret_cast<const void*>(engine.SetProgressCB),
        reinterpret_cast<const void*>(engine.SetPageProgressCB),
        reinterpret_cast<const void*>(engine.GetImageInfo),
        reinterpret_cast<const void*>(engine.Abort),
        reinterpret_cast<const void*>(engine.GetJobOutputFileName),
        reinterpret_cast<const void*>(engine.GetIsSupportedWriteEncoder),
        reinterpret_cast<const void*>(engine.GetJobInfo),
        reinterpret_cast<const void*>(engine.GetJobFormat),
        reinterpret_cast<const void*>(engine.PreviewToDiskEx),
        reinterpret_cast<const void*>(engine.VersionLibrary),
        reinterpret_cast<const void*>(engine.FlushJob)};
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_NE(entries[i], nullptr) << i;
    EXPECT_TRUE(qelripmonitor::EngineLoaded());
    EXPECT_STREQ(engine.VersionLibrary(), "2.4.0.17");
}

TEST_F(RealEngineRun, AOnePagePdfTicketRunsThroughTheQueueToATiffAndAPreview)
{
    const QString ticket =
        QString::fromStdString(dir.write("jobs/card.xml", Ticket("../sources/page.pdf", dir / "out")));
    QNQueue queue(Path("rm00.xml"));
    QNQueueItem item;
    item.SetJobFileName(ticket);
    ASSERT_EQ(queue.Add(&item), 0);
    QSignalSpy results(&queue, &QNQueue::progressEnd);
    QSignalSpy progress(&queue, &QNQueue::progressChanged);
    queue.Start();
    ASSERT_TRUE(WaitFor([&] { return Ended(queue); }, kJobMilliseconds));
    queue.Stop();

    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_EQ(queue.Text(0, QNQueue::kColMessage), "");
    // The output's folder, name and format come from the ticket through the
    // engine.
    EXPECT_EQ(queue.Text(0, QNQueue::kColOutput).toStdString(), Output());
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results[0][0].toInt(), 0);
    // The engine reports pages only when it writes several files; the
    // progress of the one page ends just below 100, as the page is still
    // written then.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.back()[0].toInt(), QNQueue::kRunningProgressMost);
    ExpectThePage();
    EXPECT_TRUE(QFile::exists(ticket));
    EXPECT_NE(qeltest::TempDir::read(queue.QueueFile().toStdString()).find("<Status>Completed</Status>"),
              std::string::npos);

    // The preview the window asks for when a row that shows none is
    // selected.
    ASSERT_NO_FATAL_FAILURE(RequestThePreview(queue, ticket));
    ExpectThePreview(queue.Text(0, QNQueue::kColPreview));
    EXPECT_NE(qeltest::TempDir::read(queue.QueueFile().toStdString()).find(Preview()), std::string::npos);
}

// The sessions of the page interpreter this process runs (its children of
// that program's name).
int InterpreterSessions()
{
    int sessions = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string stat = qeltest::TempDir::read((entry.path() / "stat").string());
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
            continue;
        const std::string name = stat.substr(open + 1, close - open - 1);
        // After the name: the state, then the parent's id.
        const long parent = std::strtol(stat.c_str() + close + 4, nullptr, 10);
        sessions += name == "qelGsSession" && parent == long(::getpid());
    }
    return sessions;
}

// A ticket whose PostScript source never ends, then a ticket of the PDF:
// Cancel on the first one while the interpreter runs its page stops the
// interpreter, the worker is free, and the second ticket runs to its page.
// Before, the worker stayed in the page and the second ticket waited.
TEST_F(RealEngineRun, ACancelledJobWhosePageNeverEndsFreesTheQueueForTheNextTicket)
{
    QNQueue queue(Path("rm00.xml"));
    QNQueueItem looping, next;
    StartALoopingJobAndTheCard(queue, looping, next);
    // The first job's page is in the interpreter.
    ASSERT_TRUE(WaitFor([&] { return InterpreterSessions() > 0; }, kJobMilliseconds));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Running");
    QItemSelectionModel selection(queue.GetModel());
    selection.select(queue.GetModel()->index(0, QNQueue::kColState),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    queue.OnKill(&selection);
    ASSERT_TRUE(WaitFor([&] { return Ended(queue, 1); }, kJobMilliseconds))
        << queue.Text(0, QNQueue::kColState).toStdString() << " / "
        << queue.Text(1, QNQueue::kColState).toStdString();
    queue.Stop();

    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Cancelled");
    EXPECT_EQ(queue.Text(1, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(1, QNQueue::kColMessage).toStdString();
    ExpectThePage();
    // Nothing of the stopped job: no output, no interpreter left.
    EXPECT_FALSE(fs::exists(dir.path() / "loop-out" / "card-print.tif"));
    EXPECT_EQ(InterpreterSessions(), 0);
}

// A job whose page never ends held its row Running for ever. Past the time
// cap (MaxJobSeconds, here 2 seconds) the job is stopped, its interpreter
// with it, and its row says Error naming the cap and its value; the next
// ticket then runs.
TEST_F(RealEngineRun, AJobWhosePageNeverEndsFailsAtTheTimeCapAndTheNextTicketRuns)
{
    // Back to the default cap, however the test ends.
    const auto restore = qScopeGuard([this] {
        QString error;
        qelripmonitor::InitLibraries(0, QCoreApplication::applicationDirPath(), Path("no-preferences.xml"),
                                     error);
    });
    dir.write("capped.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences>"
                            "<MaxJobSeconds>2</MaxJobSeconds></Preferences>\n");
    QString error;
    ASSERT_EQ(qelripmonitor::InitLibraries(0, QCoreApplication::applicationDirPath(), Path("capped.xml"), error),
              0)
        << error.toStdString();
    QNQueue queue(Path("rm00.xml"));
    // The cap's report comes from the watch's thread: the ticket's name it
    // hands on is a copy of its own, never the worker's (HandedText.h).
    std::mutex handedLock;
    int handed = 0, shared = 0;
    QObject::connect(
        &queue.Worker(), &QRipMonitorWorker::ticketError, &queue.Worker(),
        [&](int, int, const QString& text, const QString& file) {
            if (!text.contains("MaxJobSeconds"))
                return;
            const QString kept = queue.Worker().GetJobFileName();
            const std::lock_guard<std::mutex> lock(handedLock);
            ++handed;
            shared += file.constData() == kept.constData();
        },
        Qt::DirectConnection);
    QNQueueItem looping, next;
    StartALoopingJobAndTheCard(queue, looping, next);
    ASSERT_TRUE(WaitFor([&] { return Ended(queue, 1); }, kJobMilliseconds))
        << queue.Text(0, QNQueue::kColState).toStdString() << " / "
        << queue.Text(1, QNQueue::kColState).toStdString();
    queue.Stop();
    {
        const std::lock_guard<std::mutex> lock(handedLock);
        EXPECT_EQ(handed, 1);
        EXPECT_EQ(shared, 0) << "the cap's report handed on the worker's own name of the ticket";
    }

    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Error");
    EXPECT_NE(queue.Text(0, QNQueue::kColMessage)
                  .toStdString()
                  .find("The job ran for more than the limit of 2 seconds a job (MaxJobSeconds) and was stopped"),
              std::string::npos)
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_EQ(queue.Text(1, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(1, QNQueue::kColMessage).toStdString();
    ExpectThePage();
    EXPECT_FALSE(fs::exists(dir.path() / "loop-out" / "card-print.tif"));
    EXPECT_EQ(InterpreterSessions(), 0);
}

// The time cap (MaxJobSeconds, here 2 seconds) passing after the job wrote
// its output, while its preview is made: the cap ended with the export, so
// the job completes with its output and its preview. It was reported
// failed, its whole output and its preview left on disc.
TEST_F(RealEngineRun, TheTimeCapPassingAfterTheOutputWasWrittenFailsNothing)
{
    const auto restore = qScopeGuard([this] {
        QString error;
        qelripmonitor::InitLibraries(0, QCoreApplication::applicationDirPath(), Path("no-preferences.xml"),
                                     error);
    });
    constexpr int kCapSeconds = 2;
    dir.write("capped.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Preferences>"
                            "<MaxJobSeconds>" +
                                std::to_string(kCapSeconds) + "</MaxJobSeconds></Preferences>\n");
    QString error;
    ASSERT_EQ(
        qelripmonitor::InitLibraries(0, QCoreApplication::applicationDirPath(), Path("capped.xml"), error), 0)
        << error.toStdString();
    const QString ticket =
        QString::fromStdString(dir.write("jobs/card.xml", Ticket("../sources/page.pdf", dir / "out")));
    QNQueue queue(Path("rm00.xml"));
    // The preview waits, on the worker's thread, until the cap has passed
    // since the job began, or until the cap's report came.
    std::mutex lock;
    std::condition_variable changed;
    bool capReported = false;
    QObject::connect(
        &queue.Worker(), &QRipMonitorWorker::ticketError, &queue.Worker(),
        [&](int, int, const QString& text, const QString&) {
            if (!text.contains("MaxJobSeconds"))
                return;
            const std::lock_guard<std::mutex> hold(lock);
            capReported = true;
            changed.notify_all();
        },
        Qt::DirectConnection);
    // From the moment the job starts, just before its cap begins.
    std::chrono::steady_clock::time_point begun;
    QObject::connect(&queue, &QNQueue::startJob, &queue, [&] {
        const std::lock_guard<std::mutex> hold(lock);
        begun = std::chrono::steady_clock::now();
    });
    queue.Worker().SetPreviewCondition([&] {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait_until(hold, begun + std::chrono::seconds(kCapSeconds) + std::chrono::milliseconds(1500),
                           [&] { return capReported; });
        return true;
    });
    const auto noCondition = qScopeGuard([&] { queue.Worker().SetPreviewCondition(nullptr); });
    QNQueueItem item;
    item.SetJobFileName(ticket);
    ASSERT_EQ(queue.Add(&item), 0);
    QSignalSpy ended(&queue, &QNQueue::endJob);
    queue.Start();
    ASSERT_TRUE(WaitFor([&] { return ended.count() > 0; }, kJobMilliseconds));
    queue.Stop();

    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_EQ(queue.Text(0, QNQueue::kColMessage).toStdString(), "");
    ExpectThePage();
    ExpectThePreview(queue.Text(0, QNQueue::kColPreview));
}

// A job given its own output (as with -o) and the letter "d": the engine
// writes the preview from the job itself as it ends, beside that output,
// and the row has it when the job's end has been handled; the ticket then
// goes.
TEST_F(RealEngineRun, APreviewedJobGetsItsPreviewBesideTheOutputItWasGiven)
{
    const QString ticket =
        QString::fromStdString(dir.write("jobs/card.xml", Ticket("../sources/page.pdf", dir / "out")));
    std::filesystem::create_directories(dir.path() / "given");
    QNQueue queue(Path("rm00.xml"));
    QNQueueItem item;
    item.SetJobFileName(ticket);
    item.m_OutputFileName = Path("given/mine.tif");
    item.m_Flags = "d";
    ASSERT_EQ(queue.Add(&item), 0);
    QSignalSpy ended(&queue, &QNQueue::endJob);
    queue.Start();
    ASSERT_TRUE(WaitFor([&] { return ended.count() > 0; }, kJobMilliseconds));
    queue.Stop();
    ASSERT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    ExpectThePreview(queue.Text(0, QNQueue::kColPreview), dir / "given/mine_128x128.jpg");
    EXPECT_FALSE(QFile::exists(Path("out/card-print_128x128.jpg")));
    EXPECT_FALSE(QFile::exists(ticket));
}

// A text element that names no font draws with the engine's default font,
// which the monitor's copy of the engine bundle holds in its resources.
TEST_F(RealEngineRun, ATextElementDrawsWithTheBundlesDefaultFont)
{
    const QString ticket = QString::fromStdString(
        dir.write("jobs/text.xml", TextTicket("<Text value=\"HHHH\" fontsize=\"40\"/>", dir / "out")));
    QNQueue queue(Path("rm00.xml"));
    ASSERT_NO_FATAL_FAILURE(RunAlone(queue, ticket));
    ASSERT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    const riptest::TTiffFacts facts = riptest::ReadTiff(Output());
    ASSERT_TRUE(facts.open) << Output();
    EXPECT_EQ(facts.width, 144u);
    EXPECT_EQ(facts.height, 72u);
    // Four 40-point glyphs: a few hundred dark pixels on the white object,
    // far from all of them.
    const int dark = DarkPixels(Output());
    EXPECT_GT(dark, 200);
    EXPECT_LT(dark, 144 * 72 / 2);
}

// The same run from a ticket put into the hot folder of the window, whose
// queue starts active; the ticket names no output folder, so the job
// writes into the monitor's output folder, and its source lies in a source
// folder the preferences name. Its preview is written as the job ends;
// selecting the finished row shows it.
TEST_F(RealEngineRun, TheSameRunThroughTheHotFolder)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    ASSERT_NE(window.HotFolder(), nullptr);
    QNQueue& queue = window.Queue();
    ASSERT_TRUE(queue.isActive());

    const std::string ticket = dir.write("hot/orders/card.xml", Ticket(pdf, ""));
    ASSERT_TRUE(WaitFor([&] { return queue.Count() == 1; }, kJobMilliseconds));
    EXPECT_EQ(queue.Text(0, QNQueue::kColFileName).toStdString(), ticket);
    ASSERT_TRUE(WaitFor([&] { return Ended(queue); }, kJobMilliseconds));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_EQ(queue.Text(0, QNQueue::kColOutput).toStdString(), Output());
    ExpectThePage();
    // Its preview is there as the job ends, with no row selected, and the
    // queue file names it.
    EXPECT_FALSE(window.Form().queue_tree_ctrl->selectionModel()->hasSelection());
    ExpectThePreview(queue.Text(0, QNQueue::kColPreview));
    EXPECT_NE(qeltest::TempDir::read(queue.QueueFile().toStdString())
                  .find(monitortest::PreviewElement(QString::fromStdString(Preview()))),
              std::string::npos);

    QItemSelectionModel* selection = window.Form().queue_tree_ctrl->selectionModel();
    selection->clearSelection();
    selection->setCurrentIndex(queue.GetModel()->index(0, QNQueue::kColState), QItemSelectionModel::NoUpdate);
    selection->select(queue.GetModel()->index(0, QNQueue::kColState),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const auto picture = [&] { return window.Form().queue_picture_ctrl->pixmap(Qt::ReturnByValue); };
    ASSERT_TRUE(WaitFor([&] { return !picture().isNull(); }, kJobMilliseconds));
    EXPECT_EQ(picture().size(), QSize(128, 64));
    ASSERT_TRUE(WaitFor([&] { return !queue.Text(0, QNQueue::kColPreview).isEmpty(); }));
    ExpectThePreview(queue.Text(0, QNQueue::kColPreview));
    // Queued once: a later ticket is taken by a later scan, which does not
    // take the first again.
    const std::string late = dir.write("hot/orders/late.xml", Ticket(dir / "no-such.pdf", ""));
    ASSERT_TRUE(WaitFor([&] { return queue.Count() >= 2; }, kJobMilliseconds));
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(queue.Text(1, QNQueue::kColFileName).toStdString(), late);
}

// A hot-folder ticket dropped again after it completed replaces the output
// its own earlier run wrote, known by the file's identity; it was refused,
// "…exists", though the monitor had written that file for this very
// ticket. Another ticket naming that output, or the same ticket once
// another file stands at the name, is refused saying to remove or rename
// the file, which keeps its bytes.
TEST_F(RealEngineRun, AHotFolderTicketDroppedAgainReplacesOnlyTheOutputItsEarlierRunWrote)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    ASSERT_TRUE(queue.isActive());
    const auto inode = [&] {
        struct stat st {};
        return ::lstat(Output().c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const auto modified = [&] {
        struct stat st {};
        return ::lstat(Output().c_str(), &st) == 0
                   ? int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec
                   : int64_t(0);
    };
    ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, 0, "card.xml", Ticket(pdf, "")));
    ASSERT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    const int64_t first = modified();
    ASSERT_NE(first, 0);

    ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, 1, "card.xml", Ticket(pdf, "")));
    EXPECT_EQ(queue.Text(1, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(1, QNQueue::kColMessage).toStdString();
    EXPECT_EQ(queue.Text(1, QNQueue::kColOutput).toStdString(), Output());
    const ino_t second = inode();
    EXPECT_NE(modified(), first) << "written anew";
    ExpectThePage();
    // Known to the next start too: the queue file keeps the file's identity.
    struct stat written {};
    ASSERT_EQ(::lstat(Output().c_str(), &written), 0);
    EXPECT_NE(
        qeltest::TempDir::read(queue.QueueFile().toStdString())
            .find("<OutputFileName Identity = \"" + std::to_string(written.st_dev) + ":" +
                  std::to_string(written.st_ino) + "@" + std::to_string(written.st_size) + ":" +
                  std::to_string(int64_t(written.st_mtim.tv_sec) * 1000000000 + written.st_mtim.tv_nsec) +
                  "\">" + Output() + "</OutputFileName>"),
        std::string::npos);

    // Another ticket's job does not replace it.
    ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, 2, "other.xml", Ticket(pdf, "")));
    EXPECT_EQ(queue.Text(2, QNQueue::kColState).toStdString(), "Error");
    EXPECT_EQ(queue.Text(2, QNQueue::kColMessage).toStdString(),
              "Refused: " + Output() +
                  " exists; a job from the hot folder does not replace a file it did not write: remove or "
                  "rename it");
    EXPECT_EQ(inode(), second);

    // Nor does the same ticket replace a file put in its output's place.
    ASSERT_TRUE(fs::remove(Output()));
    dir.write("out/card-print.tif", "someone's");
    ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, 3, "card.xml", Ticket(pdf, "")));
    EXPECT_EQ(queue.Text(3, QNQueue::kColState).toStdString(), "Error");
    const std::string said = queue.Text(3, QNQueue::kColMessage).toStdString();
    EXPECT_EQ(
        said.rfind("Refused: " + Output() + " is no longer the file an earlier run of this ticket wrote", 0),
        0u)
        << said;
    EXPECT_NE(said.find("remove or rename it"), std::string::npos) << said;
    EXPECT_EQ(qeltest::TempDir::read(Output()), "someone's");
}

// A job from the hot folder writes several files under names the engine
// makes (here "_c<copy>"): one of them taken by another job's file is never
// replaced; that file keeps its bytes and the copy goes beside it under a
// free name.
TEST_F(RealEngineRun, AHotFolderJobWritesACopyBesideAnotherJobsFileUnderItsName)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    const std::string taken = (dir.path() / "out" / "card-print_c2.tif").string();
    dir.write("out/card-print_c2.tif", "another job's copy");
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    dir.write("hot/orders/card.xml", Ticket(pdf, "", "<Copies>2</Copies>"));
    ASSERT_TRUE(WaitFor([&] { return queue.Count() == 1; }, kJobMilliseconds));
    ASSERT_TRUE(WaitFor([&] { return Ended(queue); }, kJobMilliseconds));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_EQ(qeltest::TempDir::read(taken), "another job's copy");
    for (const char* copy : {"card-print_c1.tif", "card-print_c2-1.tif"}) {
        const riptest::TTiffFacts facts = riptest::ReadTiff((dir.path() / "out" / copy).string());
        EXPECT_TRUE(facts.open) << copy;
        EXPECT_EQ(facts.width, 144u) << copy;
    }
}

// The program beside the real bundle binds it, queues the ticket of its
// command line and, after a clean start, runs it.
TEST_F(RealEngineRun, TheProgramRunsTheTicketItIsStartedWith)
{
    const QString runtime = Path("run");
    ASSERT_EQ(mkdir(runtime.toLocal8Bit().constData(), 0700), 0);
    const qeltest::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.toStdString());
    const QString ticket = QString::fromStdString(dir.write("jobs/card.xml", Ticket(pdf, dir / "out")));

    QProcess monitor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    monitor.setProcessEnvironment(env);
    monitor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    monitor.start(QEL_RIPMONITOR_ENGINE_PROGRAM, {ticket});
    ASSERT_TRUE(monitor.waitForStarted(10000));
    const auto queueText = [] {
        QFile file(qelripmonitor::QueueFile(false));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const bool ended = WaitFor(
        [&] {
            const QByteArray text = queueText();
            return monitor.state() != QProcess::Running || text.contains("<Status>Completed</Status>") ||
                   text.contains("<Status>Error</Status>");
        },
        kJobMilliseconds);
    const QProcess::ProcessState state = monitor.state();
    // Ended as a logout ends it, so a socket in a fresh folder under /tmp
    // goes with it; killed only when that fails.
    monitor.terminate();
    if (!monitor.waitForFinished(30000)) {
        monitor.kill();
        monitor.waitForFinished(10000);
    }
    ASSERT_TRUE(ended);
    ASSERT_EQ(state, QProcess::Running) << "exit code " << monitor.exitCode();
    const QByteArray text = queueText();
    EXPECT_TRUE(text.contains("<Status>Completed</Status>")) << text.toStdString();
    EXPECT_TRUE(text.contains(ticket.toUtf8()));
    ExpectThePage();
}

// A ticket whose entities make some 86 times its size in text is refused in
// its row, in the parser's words, once what it makes passes 20 times its
// size and 64 MiB: the monitor holds not much more than that beside what it
// holds for a ticket refused at its first bytes, never the text it would
// make.
TEST_F(RealEngineRun, AnEntityBombsRowSaysItIsRefusedAndTheMonitorsMemoryStaysBounded)
{
    const auto runMonitor = [&](const std::string& name, const std::string& text, QByteArray& queued) {
        const QString runtime = Path("run-" + name);
        EXPECT_EQ(mkdir(runtime.toLocal8Bit().constData(), 0700), 0);
        QFile::remove(qelripmonitor::QueueFile(false));
        const std::string ticket = dir.write("jobs/" + name + ".xml", text);
        qeltest::RunningProgram monitor(
            {QEL_RIPMONITOR_ENGINE_PROGRAM, ticket},
            {{{"QT_QPA_PLATFORM", "offscreen"}, {"XDG_RUNTIME_DIR", runtime.toStdString()}}, {}});
        EXPECT_GT(monitor.Pid(), 0);
        const bool ended = WaitFor(
            [&] {
                QFile file(qelripmonitor::QueueFile(false));
                queued = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                return ::kill(monitor.Pid(), 0) != 0 || queued.contains("<Status>Completed</Status>") ||
                       queued.contains("<Status>Error</Status>");
            },
            kJobMilliseconds);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(queued.contains(QByteArray::fromStdString(ticket))) << queued.toStdString();
        // Ended as a user ends it, so that the next start is a clean one
        // and runs its ticket.
        ::kill(monitor.Pid(), SIGTERM);
        return monitor.Finish();
    };
    QByteArray queued;
    const qeltest::ProgramRun refused = runMonitor("cut", "<Job><Sources>", queued);
    EXPECT_TRUE(queued.contains("<Status>Error</Status>")) << queued.toStdString();
    // 1.2 MB that would make 100 MB of text, held as the output's name.
    const std::string text = qeltest::WithEntityBomb(Ticket(pdf, dir / "out"), 400000);
    const qeltest::ProgramRun bomb = runMonitor("bomb", text, queued);
    EXPECT_TRUE(queued.contains("<Status>Error</Status>")) << queued.toStdString();
    EXPECT_TRUE(queued.contains(QByteArray::fromStdString(
        "<Message>Job has invalid format: " + (dir / "jobs/bomb.xml") +
        ": Limit on input amplification factor (from DTD and entities) breached in line ")))
        << queued.toStdString();
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
    ASSERT_GT(refused.peakKiB, 0);
    ASSERT_GT(bomb.peakKiB, 0);
    EXPECT_LE(bomb.peakKiB - refused.peakKiB, qeltest::EntityBombBoundKiB(text.size()))
        << "held " << bomb.peakKiB << " KiB, for a ticket refused at once " << refused.peakKiB << " KiB";
}

// The same ticket put into the hot folder, as a shop's client may: its row
// says why it is refused.
TEST_F(RealEngineRun, AnEntityBombPutIntoTheHotFolderIsRefusedInItsRow)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    ASSERT_TRUE(queue.isActive());
    ASSERT_NO_FATAL_FAILURE(
        DropAndWait(queue, 0, "bomb.xml", qeltest::WithEntityBomb(Ticket(pdf, ""), 400000)));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Error");
    const std::string message = queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_EQ(
        message.rfind("Job has invalid format: " + queue.Text(0, QNQueue::kColFileName).toStdString() +
                          ": Limit on input amplification factor (from DTD and entities) breached in line ",
                      0),
        0u)
        << message;
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
}

// A job that fails says why in its row: the source that does not load and
// the reason, the format the engine does not write, the folder that is not
// there, the ticket that cannot be read; never with a byte-order mark, and
// never with an output the ticket did not name.
TEST_F(RealEngineRun, AFailedJobsRowSaysItsCauseAndNoOutputTheTicketNeverNamed)
{
    const std::string page = TwoColourPage();
    // Cut before its first object: nothing Ghostscript could repair either.
    dir.write("sources/cut.pdf", page.substr(0, page.find(" 0 obj")));
    dir.write("sources/words.pdf", "just some words\n");
    std::string xyz = Ticket("../sources/page.pdf", dir / "out");
    xyz.replace(xyz.find(">tif<"), 5, ">xyz<");
    struct Case {
        const char* what;
        std::string ticket;
        std::vector<std::string> says;
        std::string output;
    };
    const std::string out = dir / "out";
    const Case cases[] = {
        {"a truncated PDF",
         Ticket("../sources/cut.pdf", out),
         {"ID not valid: 5 (the file " + (dir / "sources/cut.pdf") +
          " is damaged: unable to find trailer dictionary while recovering damaged file; Ghostscript finds no "
          "page in it)"},
         ""},
        {"a text named .pdf",
         Ticket("../sources/words.pdf", out),
         {"ID not valid: 5 (the file " + (dir / "sources/words.pdf") + " is no PDF the engine can read)"},
         ""},
        {"a missing source",
         Ticket("../sources/gone.pdf", out),
         {"File not found: " + (dir / "sources/gone.pdf")},
         ""},
        {"an unknown format",
         xyz,
         {"Output OutputFormat xyz is none of the values it may take (tif, tiff, jpg, jpeg, png, psd, psb, "
          "v, "
          "vips, ppm)"},
         ""},
        {"a missing output folder",
         Ticket("../sources/page.pdf", dir / "none/deeper"),
         {"The output folder " + (dir / "none/deeper") + " does not exist"},
         dir / "none/deeper/card-print.tif"},
        {"a ticket cut short", "<Job><Sources>", {"Job has invalid format: "}, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "jobs/failing" + std::to_string(n++) + ".xml";
        const QString ticket = QString::fromStdString(dir.write(name, c.ticket));
        QNQueue queue(Path("rm-" + std::to_string(n) + ".xml"));
        ASSERT_NO_FATAL_FAILURE(RunAlone(queue, ticket));
        EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Error");
        const std::string message = queue.Text(0, QNQueue::kColMessage).toStdString();
        for (const std::string& part : c.says)
            EXPECT_NE(message.find(part), std::string::npos) << message;
        EXPECT_EQ(message.find("\xEF\xBB\xBF"), std::string::npos) << message;
        EXPECT_EQ(queue.Text(0, QNQueue::kColOutput).toStdString(), c.output);
        EXPECT_TRUE(fs::is_empty(out)) << c.what;
    }
    // A ticket that is not there says so without the caller's mark.
    QNQueue queue(Path("rm-missing.xml"));
    ASSERT_NO_FATAL_FAILURE(RunAlone(queue, Path("jobs/none.xml")));
    // The engine's reports of it, the last naming the ticket, on one line.
    const QString message = queue.Text(0, QNQueue::kColMessage);
    EXPECT_TRUE(
        message.endsWith(QString::fromStdString("Job has invalid format: " + (dir / "jobs/none.xml"))))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QChar('\n'))) << message.toStdString();
    EXPECT_FALSE(message.contains(QChar(0xFEFF))) << message.toStdString();
}

// The monitor's warnings as it reports them (on standard error through Qt's
// message handler), kept while the object lives.
class TCapturedWarnings {
public:
    TCapturedWarnings() : _previous(qInstallMessageHandler(&TCapturedWarnings::Take)) {}
    ~TCapturedWarnings() { qInstallMessageHandler(_previous); }
    TCapturedWarnings(const TCapturedWarnings&) = delete;
    TCapturedWarnings& operator=(const TCapturedWarnings&) = delete;
    std::vector<std::string> Taken() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Texts();
    }

private:
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static void Take(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type != QtWarningMsg)
            return;
        std::lock_guard<std::mutex> lock(Lock());
        Texts().push_back(text.toStdString());
    }
    QtMessageHandler _previous;
};

// An element of the ticket that the engine does not read (a misspelt
// setting) is warned of once, with its line, and the job goes on at the
// ticket's other settings.
TEST_F(RealEngineRun, AnElementTheEngineDoesNotReadIsWarnedOfWithItsLineAndTheJobGoesOn)
{
    const QString ticket = QString::fromStdString(
        dir.write("jobs/misspelt.xml", Ticket(pdf, dir / "out", "<ResolutionXX>600</ResolutionXX>")));
    const TCapturedWarnings warnings;
    QNQueue queue(Path("rm-misspelt.xml"));
    ASSERT_NO_FATAL_FAILURE(RunAlone(queue, ticket));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed");
    const std::string warning =
        ticket.toStdString() +
        ": line 2: the element ResolutionXX of Output is not one the engine reads; it is ignored";
    const std::string said = "qelRipMonitor: " + warning;
    const std::vector<std::string> taken = warnings.Taken();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), said), 1) << ::testing::PrintToString(taken);
    // The row says so too.
    EXPECT_EQ(queue.Text(0, QNQueue::kColMessage).toStdString(), "Completed with 1 warning: " + warning);
    ExpectThePage();
}

// A source with more channels than the page (the sample design's Gold and
// Scarlet on an RGB page) completes with the warning naming the ticket, the
// plates left out and the source, in the monitor's log and its row.
TEST_F(RealEngineRun, ThePlatesAPageLeavesOutAreWarnedOfAndTheJobCompletes)
{
    const QString ticket = QString::fromStdString(
        dir.write("jobs/design.xml", Ticket(QEL_SAMPLES_DIR "/design.tif", dir / "out")));
    const TCapturedWarnings warnings;
    QNQueue queue(Path("rm-design.xml"));
    ASSERT_NO_FATAL_FAILURE(RunAlone(queue, ticket));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed");
    const std::string warning =
        ticket.toStdString() + ": The RGB page leaves out the plates Gold and Scarlet of design.tif";
    const std::vector<std::string> taken = warnings.Taken();
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "qelRipMonitor: " + warning), 1)
        << ::testing::PrintToString(taken);
    EXPECT_EQ(queue.Text(0, QNQueue::kColMessage).toStdString(), "Completed with 1 warning: " + warning);
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "out" / "card-print.tif"));
}

// A container the engine refuses (one that would unpack far beyond its
// cap) fails with the reason in its row, as qelRipTicket tells it, not only
// with the container's path; on one line.
TEST_F(RealEngineRun, ARefusedContainersRowSaysWhy)
{
    fs::create_directories(dir.path() / "jobs");
    const std::string container = (dir.path() / "jobs" / "bomb.xjb").string();
    ASSERT_NO_FATAL_FAILURE(
        WriteContainer(container, {{"card/card.xml", Ticket(pdf, dir / "out")},
                                   {"card/data/zeros.bin", std::string(50u << 20, '\0')}}));
    QNQueue queue(Path("rm-bomb.xml"));
    ASSERT_NO_FATAL_FAILURE(RunAlone(queue, QString::fromStdString(container)));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Error");
    const std::string message = queue.Text(0, QNQueue::kColMessage).toStdString();
    for (const std::string& part :
         {std::string("Zip entry refused"),
          std::string("card/data/zeros.bin (unpacked size over its cap of "), container})
        EXPECT_NE(message.find(part), std::string::npos) << message;
    // The cause once: the job's failure that follows it, which names the
    // container again, is only logged.
    EXPECT_EQ(message.find("Job exception"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
}

// A container's extraction is removed as its job ends, done or refused, and
// as its preview ends: nothing of it stays in the engine's temporary folder
// while the monitor goes on.
TEST_F(RealEngineRun, AContainersExtractionGoesWhenItsJobAndItsPreviewEnd)
{
    std::string climbing = Ticket(pdf, dir / "out");
    climbing.replace(climbing.find(">card-print<"), 12, ">../../up<");
    const std::string zeros(50u << 20, '\0');
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        const char* state; // null: as the engine decides
    };
    const std::vector<Case> cases = {
        {"done",
         {{"card/card.xml", Ticket(pdf, dir / "out")}, {"card/notes/read.txt", "notes"}},
         "Completed"},
        {"refused output", {{"card/card.xml", climbing}}, "Error"},
        {"refused bomb",
         {{"card/card.xml", Ticket(pdf, dir / "out")}, {"card/data/zeros.bin", zeros}},
         nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string container = (dir.path() / "jobs" / ("card" + std::to_string(n) + ".xjb")).string();
        fs::create_directories(dir.path() / "jobs");
        WriteContainer(container, c.entries);
        QNQueue queue(Path("rm-" + std::to_string(n++) + ".xml"));
        QNQueueItem item;
        item.SetJobFileName(QString::fromStdString(container));
        ASSERT_EQ(queue.Add(&item), 0);
        QSignalSpy ended(&queue, &QNQueue::endJob);
        queue.Start();
        ASSERT_TRUE(WaitFor([&] { return ended.count() > 0; }, kJobMilliseconds));
        queue.Stop();
        if (c.state) {
            EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), c.state)
                << queue.Text(0, QNQueue::kColMessage).toStdString();
        }
        EXPECT_EQ(Extractions(), std::vector<std::string>());
        if (!c.state || std::string(c.state) != "Completed")
            continue;
        ExpectThePage();
        // The preview the window asks for opens the container again.
        ASSERT_NO_FATAL_FAILURE(RequestThePreview(queue, QString::fromStdString(container)));
        ExpectThePreview(queue.Text(0, QNQueue::kColPreview));
        EXPECT_EQ(Extractions(), std::vector<std::string>());
    }
}

// As the monitor starts, the extraction of a monitor that was killed goes;
// that of a process still running stays.
TEST_F(RealEngineRun, TheStartRemovesTheExtractionsOfKilledProcessesOnly)
{
    const pid_t killed = ::fork();
    if (killed == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(killed, &status, 0);
    fs::create_directories(EngineTemp() / "xjb-101/card");
    dir.write("tmp/qel-" + std::to_string(::geteuid()) + "/xjb-101.owner", std::to_string(killed) + "\n");
    fs::create_directories(EngineTemp() / "xjb202/card");
    dir.write("tmp/qel-" + std::to_string(::geteuid()) + "/xjb202.owner", std::to_string(::getppid()) + "\n");
    QString error;
    ASSERT_EQ(qelripmonitor::InitLibraries(0, QCoreApplication::applicationDirPath(),
                                           Path("no-preferences.xml"), error),
              0)
        << error.toStdString();
    EXPECT_EQ(Extractions(), (std::vector<std::string>{"xjb202", "xjb202.owner"}));
}

// A monitor killed (SIGKILL) leaves its own temporary folder; the next
// monitor's start removes it, also while the killed one's parent has not
// collected it yet (under a session or a script it stays a zombie for a
// while). Both monitors are started without Qt's process handling, which
// would collect the killed one at once.
TEST_F(RealEngineRun, TheNextStartRemovesTheTemporaryFolderOfAKilledMonitor)
{
    const QString runtime = Path("run");
    ASSERT_EQ(mkdir(runtime.toLocal8Bit().constData(), 0700), 0);
    const qeltest::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.toStdString());
    const qeltest::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    const auto start = [] {
        char program[] = QEL_RIPMONITOR_ENGINE_PROGRAM;
        char* arguments[] = {program, nullptr};
        pid_t pid = -1;
        return ::posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) == 0 ? pid : pid_t(-1);
    };
    // The folder a process recorded as its own, once it has.
    const auto folderOf = [&](pid_t pid) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(EngineTemp(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("qelRipEngine-", 0) == 0 && entry.path().extension() == ".owner" &&
                qeltest::TempDir::read(entry.path().string()) == std::to_string(pid) + "\n")
                return entry.path().parent_path() / entry.path().stem();
        }
        return fs::path();
    };
    const QtLocalPeer names;
    const pid_t killed = start();
    ASSERT_GT(killed, 0);
    fs::path left;
    const bool started = WaitFor([&] {
        left = folderOf(killed);
        return !left.empty() && QFile::exists(names.socketName());
    });
    ::kill(killed, SIGKILL);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, id_t(killed), &info, WEXITED | WNOWAIT), 0) << "ended, not collected";
    ASSERT_TRUE(started);
    ASSERT_TRUE(fs::exists(left));

    const pid_t next = start();
    ASSERT_GT(next, 0);
    const bool removed = WaitFor([&] { return !fs::exists(left); }, kJobMilliseconds);
    const bool nextStarted = WaitFor([&] { return !folderOf(next).empty(); });
    ::kill(next, SIGTERM);
    int status = 0;
    ::waitpid(next, &status, 0);
    ::waitpid(killed, &status, 0);
    EXPECT_TRUE(nextStarted);
    EXPECT_TRUE(removed) << left.string();
    EXPECT_FALSE(fs::exists(left.string() + ".owner"));
}

// A monitor killed while its run's folder lay in a fresh stand-in for the
// user's folder of the temporary folder ("qel-<uid>.XXXXXX", taken where
// "qel-<uid>" was not the user's own, as from cron), and the next start,
// whose folder lies in "qel-<uid>" again: the next start removes the killed
// run's folder there too, and nothing else in it. It swept its own folder's
// siblings only.
TEST_F(RealEngineRun, TheNextStartRemovesAKilledMonitorsFolderInAFreshStandInForTheUsersOwn)
{
    // No session's runtime folder: a start whose "qel-<uid>" is not its own
    // takes a fresh folder.
    const qeltest::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", "");
    const qeltest::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    const auto start = [] {
        char program[] = QEL_RIPMONITOR_ENGINE_PROGRAM;
        char* arguments[] = {program, nullptr};
        pid_t pid = -1;
        return ::posix_spawn(&pid, program, nullptr, nullptr, arguments, environ) == 0 ? pid : pid_t(-1);
    };
    // The folder a process recorded as its own below any of the user's
    // folders of the temporary folder, once it has.
    const auto folderOf = [&](pid_t pid) {
        std::error_code error;
        for (const auto& base : fs::directory_iterator(dir.path() / "tmp", error))
            for (const auto& entry : fs::directory_iterator(base.path(), error)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind("qelRipEngine-", 0) == 0 && entry.path().extension() == ".owner" &&
                    qeltest::TempDir::read(entry.path().string()) == std::to_string(pid) + "\n")
                    return entry.path().parent_path() / entry.path().stem();
            }
        return fs::path();
    };
    const QtLocalPeer names;
    const std::string own = EngineTemp().string();
    ASSERT_TRUE(fs::is_directory(own));
    // Not the user's own while the first runs.
    ASSERT_EQ(::chmod(own.c_str(), 0755), 0);
    const pid_t killed = start();
    ASSERT_GT(killed, 0);
    fs::path left;
    const bool started = WaitFor([&] {
        left = folderOf(killed);
        return !left.empty() && QFile::exists(names.socketName());
    });
    ::kill(killed, SIGKILL);
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, id_t(killed), &info, WEXITED | WNOWAIT), 0) << "ended, not collected";
    ASSERT_EQ(::chmod(own.c_str(), 0700), 0);
    ASSERT_TRUE(started);
    ASSERT_TRUE(fs::exists(left));
    const fs::path standIn = left.parent_path();
    EXPECT_EQ(standIn.filename().string().rfind(EngineTemp().filename().string() + ".", 0), 0u) << left;
    // Something of the user's own beside it stays.
    const fs::path kept = standIn / "kept.txt";
    dir.write(fs::relative(kept, dir.path()).string(), "kept");

    const pid_t next = start();
    ASSERT_GT(next, 0);
    const bool nextStarted = WaitFor([&] { return !folderOf(next).empty(); });
    const bool removed = WaitFor([&] { return !fs::exists(left); }, kJobMilliseconds);
    const fs::path nextFolder = folderOf(next);
    ::kill(next, SIGTERM);
    int status = 0;
    ::waitpid(next, &status, 0);
    ::waitpid(killed, &status, 0);
    EXPECT_TRUE(nextStarted);
    EXPECT_EQ(nextFolder.parent_path(), EngineTemp()) << "the next start's folder is in the user's own again";
    EXPECT_TRUE(removed) << left.string();
    EXPECT_FALSE(fs::exists(left.string() + ".owner"));
    EXPECT_TRUE(fs::exists(kept));
}

// A ticket dropped into the hot folder reads no source outside the hot
// folder and the source folders of the preferences, however it names it:
// by absolute path, climbing with "..", through a link in the hot folder or
// from inside a container. The job fails, naming the source and the
// preference, and writes nothing. A container's own files are read.
TEST_F(RealEngineRun, AHotFolderTicketReadsNoSourceOutsideTheSourceFolders)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    const std::string hot = (dir.path() / "hot").string();
    fs::create_directories(dir.path() / "hot/orders");
    fs::create_symlink(pdf, dir.path() / "hot/orders/linked.pdf");
    fs::create_symlink(dir.path() / "sources/none.pdf", dir.path() / "hot/orders/dangling.pdf");
    const std::string refusal = " lies outside the source folders of hot-folder jobs (" + hot +
                                "); the preference SourceFolder adds a folder";
    struct Case {
        const char* what;
        std::string name; // below the hot folder
        std::string ticket;
        std::vector<std::pair<std::string, std::string>> entries; // a container's, when any
        std::string says;
    };
    const std::vector<Case> cases = {
        {"absolute", "orders/absolute.xml", Ticket(pdf, ""), {}, "Refused: the source " + pdf + refusal},
        {"climbing", "orders/climbing.xml", Ticket("../../sources/page.pdf", ""), {}, refusal},
        {"linked",
         "orders/linked.xml",
         Ticket("linked.pdf", ""),
         {},
         "Refused: the source " + hot + "/orders/linked.pdf" + refusal},
        // Refused in the same words as the link to a file: the row never
        // tells whether anything lies where a link leads.
        {"linked to nothing",
         "orders/dangling.xml",
         Ticket("dangling.pdf", ""),
         {},
         "Refused: the source " + hot + "/orders/dangling.pdf" + refusal},
        {"in a container",
         "orders/box.xjb",
         "",
         {{"card/card.xml", Ticket(pdf, "")}},
         "Refused: the source " + pdf + refusal},
        {"climbing in a container",
         "orders/climb.xjb",
         "",
         {{"card/card.xml", Ticket("../../../../../../../../../../.." + pdf, "")}},
         refusal},
    };
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.entries.empty()) {
            dir.write("aside/" + std::to_string(row) + ".xml", c.ticket);
            fs::rename(dir.path() / "aside" / (std::to_string(row) + ".xml"), dir.path() / "hot" / c.name);
        } else {
            fs::create_directories(dir.path() / "aside");
            const std::string container = (dir.path() / "aside" / (std::to_string(row) + ".xjb")).string();
            ASSERT_NO_FATAL_FAILURE(WriteContainer(container, c.entries));
            fs::rename(container, dir.path() / "hot" / c.name);
        }
        ASSERT_TRUE(WaitFor([&] { return queue.Count() == row + 1; }, kJobMilliseconds));
        ASSERT_TRUE(WaitFor([&] { return Ended(queue, row); }, kJobMilliseconds));
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Error");
        const std::string message = queue.Text(row, QNQueue::kColMessage).toStdString();
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
        ++row;
    }

    // A container's own source, named relative to its ticket, is its own.
    fs::create_directories(dir.path() / "aside");
    const std::string own = (dir.path() / "aside/own.xjb").string();
    ASSERT_NO_FATAL_FAILURE(WriteContainer(own, {{"card/card.xml", Ticket("sources/page.pdf", "")},
                                                 {"card/sources/page.pdf", TwoColourPage()}}));
    fs::rename(own, dir.path() / "hot/own.xjb");
    ASSERT_TRUE(WaitFor([&] { return queue.Count() == row + 1; }, kJobMilliseconds));
    ASSERT_TRUE(WaitFor([&] { return Ended(queue, row); }, kJobMilliseconds));
    EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(row, QNQueue::kColMessage).toStdString();
    ExpectThePage();
}

// A hot-folder source that is a link whose text climbs through a folder of
// the monitor's user and back into the source folders is read alike whether
// that folder exists or not: what a job does with a name never tells which
// folders of the monitor's user exist.
TEST_F(RealEngineRun, AHotFolderSourceLinkedThroughAFolderAndBackIsReadWhetherThatFolderExistsOrNot)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    fs::create_directories(dir.path() / "private");
    fs::create_directories(dir.path() / "hot/orders");
    ::chmod((dir.path() / "private").c_str(), 0700);
    const std::string through[] = {"private", "nowhere"};
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    int row = 0;
    for (const std::string& folder : through) {
        SCOPED_TRACE(folder);
        const std::string link = "via-" + folder + ".pdf";
        fs::create_symlink(dir / (folder + "/../sources/page.pdf"), dir.path() / "hot/orders" / link);
        ASSERT_NO_FATAL_FAILURE(
            DropAndWait(queue, row, "orders/card" + std::to_string(row) + ".xml", Ticket(link, "")));
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Completed")
            << queue.Text(row, QNQueue::kColMessage).toStdString();
        // The next row writes its own output.
        fs::remove_all(dir.path() / "out");
        fs::create_directories(dir.path() / "out");
        ++row;
    }
}

// Each refused source says its own reason in its own row, whatever the
// monitor refused before it: progressive JPEGs of a few hundred bytes
// (ImageMagick's, their frames made to claim 60 000, 50 000 and 40 000
// pixels a side, each decoded whole into its coefficients, gigabytes),
// each the source of a ticket of its own, one after another. Before, the
// image engine's error text was kept from job to job, and every row after
// the first said the first one's reason.
TEST_F(RealEngineRun, EachRefusedSourceSaysItsOwnReasonInItsRow)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const std::string made = dir / "progressive.jpg";
    const qeltest::ProgramRun run = qeltest::RunProgram(
        {convert, "-size", "64x64", "gradient:yellow-blue", "-interlace", "Plane", "-quality", "80", made});
    ASSERT_TRUE(run.ok()) << run.err;
    const std::string jpeg = qeltest::TempDir::read(made);
    const size_t frame = jpeg.find("\xFF\xC2");
    ASSERT_NE(frame, std::string::npos) << "no progressive frame";
    const int sides[] = {60000, 50000, 40000};
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    for (int row = 0; row < 3; ++row) {
        const std::string side = std::to_string(sides[row]);
        SCOPED_TRACE(side);
        std::string claimed = jpeg;
        // Its height and width, after the marker, the length and the precision.
        for (const size_t at : {frame + 5, frame + 7}) {
            claimed[at] = char(sides[row] >> 8);
            claimed[at + 1] = char(sides[row] & 0xFF);
        }
        const std::string source = dir.write("sources/huge-" + side + ".jpg", claimed);
        ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, row, "card" + std::to_string(row) + ".xml", Ticket(source, "")));
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Error");
        const std::string message = queue.Text(row, QNQueue::kColMessage).toStdString();
        EXPECT_NE(message.find(side + " x " + side + " pixels"), std::string::npos) << message;
        for (int other = 0; other < 3; ++other) {
            if (other != row) {
                EXPECT_EQ(message.find(std::to_string(sides[other])), std::string::npos) << message;
            }
        }
    }
}

using qeltest::kSanitizerAllocator;

// This process's resident size in KiB (VmRSS); 0 when the system does not tell.
long ResidentKiB()
{
    long kib = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kib) == 1)
            break;
    return kib;
}

// A job's memory goes back to the system when it ends: the monitor runs
// job after job in one process, and after a job of 30 000 placements of a
// small PNG (some 250 MB at its peak), the same small job as before it
// leaves the monitor at most 64 MB above where it was after the small job
// before. Before, the allocator kept what the large job had freed, and the
// monitor stayed near that job's peak whatever small jobs followed. (The
// instrumented build's allocator keeps freed memory in its quarantine.)
TEST_F(RealEngineRun, AJobsMemoryGoesBackWhenItEnds)
{
    if (kSanitizerAllocator)
        GTEST_SKIP() << "a sanitizer's allocator keeps freed memory in a heap of its own";
    const std::string convert = qeltest::FindProgram("convert");
    QEL_REQUIRE_PEER(!convert.empty(), "ImageMagick's convert");
    const qeltest::ProgramRun made =
        qeltest::RunProgram({convert, "-size", "8x8", "gradient:red-blue", "PNG24:" + dir / "sources/dot.png"});
    ASSERT_TRUE(made.ok()) << made.err;
    const auto placements = [&](int count, const std::string& name) {
        return QString::fromStdString(dir.write(
            "jobs/" + name + ".xml",
            qeltest::PlacementsOfOneSourceTicket(count, "../sources/dot.png", name, dir / "out")));
    };
    const QString small = placements(10, "small"), large = placements(30000, "large");
    const auto run = [&](const QString& ticket) {
        QNQueue queue(Path("rm00.xml"));
        RunAlone(queue, ticket);
        EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
            << queue.Text(0, QNQueue::kColMessage).toStdString();
    };
    run(small);
    const long before = ResidentKiB();
    run(large);
    run(small);
    const long after = ResidentKiB();
    ASSERT_GT(before, 0);
    EXPECT_LE(after - before, 64 * 1024) << "after the small job: " << before << " KiB; after the large job and "
                                         << "the small one again: " << after << " KiB";
}

// A ticket the user opens in the window is not confined: it reads its
// source wherever the ticket names it, as before.
TEST_F(RealEngineRun, ATicketTheUserOpensStillReadsASourceOutsideTheSourceFolders)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    const QString ticket = QString::fromStdString(dir.write("jobs/card.xml", Ticket(pdf, dir / "out")));
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    window.OnAddJob(ticket, QString(), QString(), QString());
    ASSERT_EQ(queue.Count(), 1);
    EXPECT_FALSE(queue.IsFromHotFolder(0));
    ASSERT_TRUE(WaitFor([&] { return Ended(queue); }, kJobMilliseconds));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    ExpectThePage();
}

// A dropper replaces a source of a hot-folder job while the job runs, as
// the engine starts its second page: by a link to a file of the monitor's
// user, or by a FIFO no one writes to. The job reads the source it opened,
// renders it and ends; nothing of the private file reaches the output.
TEST_F(RealEngineRun, ASourceSwappedWhileTheJobRunsIsReadAsItWasOpened)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    fs::create_directories(dir.path() / "hot/orders");
    fs::create_directories(dir.path() / "private");
    const std::string secret = (dir.path() / "private/secret.tif").string();
    ASSERT_TRUE(riptest::WriteRgbTiff(secret, 20, 10, {0, 0, 255}));
    const std::string first = (dir.path() / "hot/orders/first.tif").string();
    const std::string pic = (dir.path() / "hot/orders/pic.tif").string();
    ASSERT_TRUE(riptest::WriteRgbTiff(first, 20, 10, {0, 255, 0}));
    const std::vector<std::pair<const char*, std::function<void()>>> swaps = {
        {"a link to a private file", [&] { riptest::SwapForLink(pic, secret); }},
        {"a FIFO", [&] { riptest::SwapForFifo(pic); }},
    };
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    int row = 0;
    for (const auto& [what, swap] : swaps) {
        SCOPED_TRACE(what);
        fs::remove(pic);
        ASSERT_TRUE(riptest::WriteRgbTiff(pic, 20, 10, {255, 0, 0}));
        for (const auto& entry : fs::directory_iterator(dir.path() / "out"))
            fs::remove(entry.path());
        bool swapped = false;
        queue.Worker().SetPageSeamForTests([&, swap = swap](int page) {
            if (page == 1 && !swapped) {
                swapped = true;
                swap();
            }
        });
        ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, row, "orders/card" + std::to_string(row) + ".xml",
                                            TwoPageTicket("first.tif", "pic.tif")));
        EXPECT_TRUE(swapped);
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Completed")
            << queue.Text(row, QNQueue::kColMessage).toStdString();
        const fs::path second = dir.path() / "out/card-print_p2.tif";
        const std::array<int, 3> shown = Pixel(second, 10, 5);
        EXPECT_EQ(shown, (std::array<int, 3>{255, 0, 0})) << second;
        ++row;
    }
    queue.Worker().SetPageSeamForTests(nullptr);
}

// The file a transform of a hot-folder ticket names is held to the source
// folders like a source: one outside is refused with the same words whether
// it exists or not, and one that is a FIFO fails its job at once, the row
// saying so, instead of holding the worker for ever.
TEST_F(RealEngineRun, AHotFolderTransformsFileIsConfinedAndNeverWaitedOn)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    fs::create_directories(dir.path() / "hot/orders");
    const std::string hot = (dir.path() / "hot").string();
    const std::string curves = dir.write("private/curves.acv", std::string(64, '\0'));
    const std::string none = (dir.path() / "private/none.acv").string();
    const std::string fifo = (dir.path() / "hot/orders/curves.lut").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string refusal = " lies outside the source folders of hot-folder jobs (" + hot +
                                "); the preference SourceFolder adds a folder";
    struct Case {
        const char* what;
        std::string file;
        std::string says;
    };
    const Case cases[] = {
        {"a private file", curves, "Refused: the source " + curves + refusal},
        {"a missing file outside", none, "Refused: the source " + none + refusal},
        {"a FIFO", fifo, fs::canonical(fifo).string() + " is not a regular file (a FIFO)"},
    };
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    // Every report of the engine, in the window's thread, as the row gets
    // them; the row shows the last.
    std::vector<std::string> reports;
    QObject::connect(
        &queue.Worker(), &QRipMonitorWorker::ticketError, &queue,
        [&](int, int, const QString& text, const QString&) { reports.push_back(text.toStdString()); });
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, row, "orders/card" + std::to_string(row) + ".xml",
                                            TextTicket("<MapLut Filename=\"" + c.file + "\"/>", "")));
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Error");
        EXPECT_NE(queue.Text(row, QNQueue::kColMessage).toStdString().find(c.says), std::string::npos)
            << queue.Text(row, QNQueue::kColMessage).toStdString();
        EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
        ++row;
    }
}

// A hot-folder ticket's working profile is held to the source folders like
// a source: a private profile of the monitor's user is refused with the
// same words as a missing one, so the row tells the dropper nothing of
// what lies outside; one in the hot folder that is no profile fails its job
// naming it and saying why.
TEST_F(RealEngineRun, AHotFolderWorkingProfileIsConfinedAndOneThatIsNoProfileSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    fs::create_directories(dir.path() / "hot/orders");
    fs::create_directories(dir.path() / "private");
    const std::string hot = (dir.path() / "hot").string();
    const std::string mine = (dir.path() / "private/mine.icc").string();
    fs::copy_file("/usr/share/color/icc/colord/sRGB.icc", mine);
    ::chmod(mine.c_str(), 0600);
    const std::string none = (dir.path() / "private/none.icc").string();
    const std::string text = dir.write("hot/orders/text.icc", "no profile at all, a line of text\n");
    const std::string refusal = " lies outside the source folders of hot-folder jobs (" + hot + ", " +
                                (dir.path() / "sources").string() +
                                "); the preference SourceFolder adds a folder";
    struct Case {
        const char* what;
        std::string file;
        std::string says;
    };
    const Case cases[] = {
        {"a private profile", mine, "Refused: the source " + mine + refusal},
        {"a missing file outside", none, "Refused: the source " + none + refusal},
        {"no profile", text,
         "Init working profiles error: the RGB working profile " + fs::canonical(text).string() +
             " is no colour profile (its 34 bytes hold no ICC profile)"},
    };
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(DropAndWait(
            queue, row, "orders/card" + std::to_string(row) + ".xml",
            Ticket(pdf, "",
                   "<WorkingProfile><Profile Space=\"RGB\" Filename=\"" + c.file + "\"/></WorkingProfile>")));
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Error");
        const std::string message = queue.Text(row, QNQueue::kColMessage).toStdString();
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(message.find("File not found"), std::string::npos) << message;
        EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
        ++row;
    }
}

// A mask separation of a hot-folder ticket that names files to write (a
// device-link profile over a file of the monitor's user, CGATS files in a
// folder of its) fails its job with the reason, and nothing is written
// there: the private file keeps its bytes and no new file appears.
TEST_F(RealEngineRun, AHotFolderMaskSeparationWritesNoFileTheTicketNames)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    fs::create_directories(dir.path() / "hot/orders");
    const std::string profile = dir.write("private/profile.icc", "the user's own file");
    ASSERT_EQ(::chmod(profile.c_str(), 0600), 0);
    const std::string prefix = (dir.path() / "private/x").string();
    const std::string colours = "<color RGB=\"255,255,255\"/><color RGB=\"255,0,0\"/></Vlrs>";
    struct Case {
        const char* what;
        std::string vlrs;
        std::string says;
    };
    const Case cases[] = {
        {"a device link over a private file",
         "<Vlrs exportICCSegmentsSize=\"3\" exportICCFilePath=\"" + profile + "\">" + colours,
         "Refused: exportICCFilePath names a file to write (" + profile + ")"},
        {"CGATS files in a private folder", "<Vlrs exportCGATSPathPrefix=\"" + prefix + "\">" + colours,
         "Refused: exportCGATSPathPrefix names a file to write (" + prefix + ")"},
    };
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(
            DropAndWait(queue, row, "orders/mask" + std::to_string(row) + ".xml", TextTicket(c.vlrs, "")));
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Error");
        const std::string message = queue.Text(row, QNQueue::kColMessage).toStdString();
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(qeltest::TempDir::read(profile), "the user's own file");
        EXPECT_EQ(FileNamesIn(dir.path() / "private"), std::vector<std::string>{"profile.icc"});
        EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
        ++row;
    }
}

// A dropper makes a link at a hot-folder job's output name while the job
// renders: the job's file never goes under another name than the one its
// row names. The job fails, saying the name was taken; the link and the
// file it leads to stay as they were, and nothing else is written.
TEST_F(RealEngineRun, AHotFolderJobWhoseOutputNameIsTakenWhileItRunsFailsAndWritesNoOtherFile)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    const std::string secret = dir.write("private/secret.tif", "the user's own file");
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    bool linked = false;
    queue.Worker().SetProgressSeamForTests([&](int) {
        if (!linked) {
            linked = true;
            fs::create_symlink(secret, Output());
        }
    });
    ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, 0, "race1.xml", Ticket(pdf, "")));
    queue.Worker().SetProgressSeamForTests(nullptr);
    EXPECT_TRUE(linked);
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Error");
    const std::string message = queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_NE(message.find("The output " + Output() + " was taken while the job ran"), std::string::npos)
        << message;
    EXPECT_TRUE(fs::is_symlink(Output()));
    EXPECT_EQ(qeltest::TempDir::read(secret), "the user's own file");
    EXPECT_EQ(FileNamesIn(dir.path() / "out"), std::vector<std::string>{"card-print.tif"});
}

// Where droppers may write into the output folder, one swaps the
// sub-folder a hot-folder job writes into for a link to a private folder of
// the monitor's user while the job renders: the job delivers into the
// folder by its descriptor, opened without following a link, so it fails,
// naming the folder, and nothing is written where the link leads.
TEST_F(RealEngineRun, AHotFolderJobWhoseOutputFolderIsSwappedForALinkWritesNothingThere)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    fs::create_directories(dir.path() / "private");
    fs::create_directories(dir.path() / "out/sub");
    const fs::path sub = fs::canonical(dir.path() / "out") / "sub";
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    bool swapped = false;
    queue.Worker().SetProgressSeamForTests([&](int) {
        if (!swapped) {
            swapped = true;
            fs::rename(sub, dir.path() / "out/moved");
            fs::create_symlink(dir.path() / "private", sub);
        }
    });
    ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, 0, "card.xml", Ticket(pdf, "sub")));
    queue.Worker().SetProgressSeamForTests(nullptr);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Error");
    const std::string message = queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_NE(message.find("The output folder " + sub.string() + " has a link in its path"), std::string::npos)
        << message;
    EXPECT_TRUE(fs::is_empty(dir.path() / "private"));
    EXPECT_TRUE(fs::is_empty(dir.path() / "out/moved"));
}

// The same swap for a job of two files whose output lies in folders below
// the swapped one: the engine makes the missing folders one at a time, none
// through a link, so nothing is made where the link leads.
TEST_F(RealEngineRun, AHotFolderJobOfTwoFilesMakesNoFolderThroughASwappedLink)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    fs::create_directories(dir.path() / "private");
    fs::create_directories(dir.path() / "out/sub");
    const fs::path sub = fs::canonical(dir.path() / "out") / "sub";
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    bool swapped = false;
    queue.Worker().SetProgressSeamForTests([&](int) {
        if (!swapped) {
            swapped = true;
            fs::rename(sub, dir.path() / "out/moved");
            fs::create_symlink(dir.path() / "private", sub);
        }
    });
    ASSERT_NO_FATAL_FAILURE(
        DropAndWait(queue, 0, "card.xml", Ticket(pdf, "sub/deeper/a/b/c", "<Copies>2</Copies>")));
    queue.Worker().SetProgressSeamForTests(nullptr);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Error");
    const std::string message = queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_NE(
        message.find("The output folder " + (sub / "deeper/a/b/c").string() + " has a link in its path"),
        std::string::npos)
        << message;
    EXPECT_TRUE(fs::is_empty(dir.path() / "private"));
}

// The same swap once the output is written, while the job's preview is
// made: the preview is delivered into the folder as the output is, so it
// goes nowhere, and nothing reaches the private folder.
TEST_F(RealEngineRun, AHotFolderJobsPreviewGoesNowhereWhenItsFolderIsSwappedForALink)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    fs::create_directories(dir.path() / "private");
    fs::create_directories(dir.path() / "out/sub");
    const fs::path sub = fs::canonical(dir.path() / "out") / "sub";
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    bool swapped = false;
    queue.Worker().SetProgressSeamForTests([&](int) {
        if (!swapped && fs::exists(sub / "card-print.tif")) {
            swapped = true;
            fs::rename(sub, dir.path() / "out/moved");
            fs::create_symlink(dir.path() / "private", sub);
        }
    });
    ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, 0, "card.xml", Ticket(pdf, "sub")));
    queue.Worker().SetProgressSeamForTests(nullptr);
    ASSERT_TRUE(swapped);
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_EQ(queue.Text(0, QNQueue::kColPreview).toStdString(), "");
    EXPECT_TRUE(fs::is_empty(dir.path() / "private"));
    EXPECT_EQ(FileNamesIn(dir.path() / "out/moved"), std::vector<std::string>{"card-print.tif"});
}

// A dropper's file under the stored preview's name in the hot folder (a
// link to the monitor user's private picture, or a picture of their own):
// the monitor asks for the page rendered, so the job's preview is its page,
// never that file, and the private picture is never opened.
TEST_F(RealEngineRun, AHotFolderJobsPreviewIsItsPageWhateverLiesUnderTheStoredPreviewsName)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    fs::create_directories(dir.path() / "private");
    fs::create_directories(dir.path() / "hot/_preview");
    const std::string secret = (dir.path() / "private/secret.png").string();
    QImage green(256, 128, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(QString::fromStdString(secret), "PNG"));
    ::chmod(secret.c_str(), 0600);
    const fs::path stored = dir.path() / "hot/_preview/page_-1.jpg";
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (dir.path() / "private").c_str(), IN_OPEN), 0);
    const auto guard = qScopeGuard([&] { ::close(watch); });
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    const char* const rows[] = {"a link to a private picture", "a picture of the dropper's"};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(rows[row]);
        fs::remove(stored);
        if (row == 0)
            fs::create_symlink(secret, stored);
        else
            ASSERT_TRUE(green.save(QString::fromStdString(stored.string()), "JPG"));
        fs::remove_all(dir.path() / "out");
        fs::create_directories(dir.path() / "out");
        ASSERT_NO_FATAL_FAILURE(
            DropAndWait(queue, row, "card" + std::to_string(row) + ".xml", Ticket(pdf, "")));
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Completed")
            << queue.Text(row, QNQueue::kColMessage).toStdString();
        ExpectThePreview(queue.Text(row, QNQueue::kColPreview));
        alignas(inotify_event) char events[4096];
        EXPECT_EQ(::read(watch, events, sizeof events), -1) << "the private picture was opened";
    }
}

// The swap the moment the output is delivered, before the preview is
// named: the preview is named as the output was, once, and goes into its
// folder by the folder's descriptor opened without following a link, so it
// goes nowhere, and nothing reaches the private folder.
TEST_F(RealEngineRun, AHotFolderJobsPreviewGoesNowhereWhenItsFolderIsSwappedAsTheOutputIsDelivered)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    fs::create_directories(dir.path() / "private");
    fs::create_directories(dir.path() / "out/sub");
    const fs::path sub = fs::canonical(dir.path() / "out") / "sub";
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    bool swapped = false;
    queue.Worker().SetPreviewCondition([&] {
        swapped = fs::exists(sub / "card-print.tif");
        fs::rename(sub, dir.path() / "out/moved");
        fs::create_symlink(dir.path() / "private", sub);
        return true;
    });
    ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, 0, "card.xml", Ticket(pdf, "sub")));
    queue.Worker().SetPreviewCondition(nullptr);
    ASSERT_TRUE(swapped) << "the output was delivered before the swap";
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_EQ(queue.Text(0, QNQueue::kColPreview).toStdString(), "");
    EXPECT_TRUE(fs::is_empty(dir.path() / "private"));
    EXPECT_EQ(FileNamesIn(dir.path() / "out/moved"), std::vector<std::string>{"card-print.tif"});
}

// A dropper replaces a queued hot-folder ticket by a link before its row
// runs: to a container of the monitor's user, or to a ticket of its. The
// row's job opens its ticket once, judges the file it opened and reads
// only that: it fails, naming the ticket as it was queued (never where the
// link leads), and nothing of the private job is rendered or quoted.
TEST_F(RealEngineRun, AQueuedHotFolderTicketReplacedByALinkIsNeverRunThroughIt)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    fs::create_directories(dir.path() / "hot/orders");
    fs::create_directories(dir.path() / "private");
    const std::string box = (dir.path() / "private/secret.xjb").string();
    ASSERT_NO_FATAL_FAILURE(WriteContainer(box, {{"card/card.xml", Ticket("sources/page.pdf", "")},
                                                 {"card/sources/page.pdf", TwoColourPage()}}));
    const std::string secretSource = (dir.path() / "private/secret-source.pdf").string();
    const std::string ticket = dir.write("private/secret.xml", Ticket(secretSource, ""));
    const std::string hot = (dir.path() / "hot").string();
    // A link to a ticket that is not there is refused in the same words as
    // one to a ticket that is: the row never tells which.
    const std::string gone = (dir.path() / "private/gone.xml").string();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"orders/box.xjb", box}, {"orders/card.xml", ticket}, {"orders/gone.xml", gone}};
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    int row = 0;
    for (const auto& [name, secret] : cases) {
        SCOPED_TRACE(name);
        queue.Stop();
        const std::string aside = (dir.path() / "aside" / fs::path(name).filename()).string();
        fs::create_directories(dir.path() / "aside");
        if (name.find(".xjb") != std::string::npos)
            ASSERT_NO_FATAL_FAILURE(WriteContainer(aside, {{"card/card.xml", Ticket("sources/page.pdf", "")},
                                                           {"card/sources/page.pdf", TwoColourPage()}}));
        else
            dir.write("aside/" + fs::path(name).filename().string(), Ticket(pdf, ""));
        const std::string queued = hot + "/" + name;
        fs::rename(aside, queued);
        ASSERT_TRUE(WaitFor([&] { return queue.Count() == row + 1; }, kJobMilliseconds));
        riptest::SwapForLink(queued, secret);
        queue.Start();
        ASSERT_TRUE(WaitFor([&] { return Ended(queue, row); }, kJobMilliseconds));
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Error");
        const std::string message = queue.Text(row, QNQueue::kColMessage).toStdString();
        EXPECT_NE(message.find("Refused: the source " + queued + " lies outside the source folders"),
                  std::string::npos)
            << message;
        EXPECT_EQ(message.find(secret), std::string::npos) << message;
        EXPECT_EQ(message.find(secretSource), std::string::npos) << message;
        EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
        ++row;
    }
}

// The same ticket text followed by blanks, `bytes` long in all: still a
// ticket, as XML takes blanks after the root element.
std::string Padded(const std::string& ticket, size_t bytes)
{
    return ticket + std::string(bytes > ticket.size() ? bytes - ticket.size() : 0, ' ');
}

// A hot-folder ticket queued within the monitor's cap (MaxTicketSize, here
// 1 MiB) that grows past it before its job runs: the run reads it only
// within that cap, so the job fails naming the file, its size and the cap,
// and writes nothing. The cap is the hot folder's: the same ticket opened
// by the user runs. Before, the run read the grown ticket up to the
// engine's own 1 GiB and rendered it.
TEST_F(RealEngineRun, AHotFolderTicketGrownPastTheCapAfterItWasQueuedFailsNamingTheCap)
{
    constexpr size_t kCap = 1024 * 1024;
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({"sources"}, 1));
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    queue.Stop();
    const std::string ticket = (dir.path() / "hot" / "card.xml").string();
    dir.write("aside/card.xml", Ticket(pdf, ""));
    fs::rename(dir.path() / "aside/card.xml", ticket);
    ASSERT_TRUE(WaitFor([&] { return queue.Count() == 1; }, kJobMilliseconds));
    ASSERT_TRUE(queue.IsFromHotFolder(0));
    // Grown in place while it waits.
    const std::string grown = Padded(Ticket(pdf, ""), kCap + 4096);
    dir.write("hot/card.xml", grown);
    ASSERT_EQ(fs::file_size(ticket), grown.size());
    queue.Start();
    ASSERT_TRUE(WaitFor([&] { return Ended(queue); }, kJobMilliseconds));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Error");
    const std::string message = queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_NE(message.find(ticket + ": it is " + std::to_string(grown.size()) +
                           " bytes, over the ticket size cap of " + std::to_string(kCap) +
                           " bytes (MaxTicketSize)"),
              std::string::npos)
        << message;
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));

    const QString opened =
        QString::fromStdString(dir.write("jobs/card.xml", Padded(Ticket(pdf, dir / "out"), kCap + 4096)));
    window.OnAddJob(opened, QString(), QString(), QString());
    ASSERT_EQ(queue.Count(), 2);
    EXPECT_FALSE(queue.IsFromHotFolder(1));
    ASSERT_TRUE(WaitFor([&] { return Ended(queue, 1); }, kJobMilliseconds));
    EXPECT_EQ(queue.Text(1, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(1, QNQueue::kColMessage).toStdString();
    ExpectThePage();
}

// A ticket nested in a container names its source relative to its own
// folder in the container: that file is the one rendered.
TEST_F(RealEngineRun, AContainersNestedTicketReadsItsSourceFromItsOwnFolder)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    fs::create_directories(dir.path() / "aside");
    const std::string box = (dir.path() / "aside/box.xjb").string();
    ASSERT_NO_FATAL_FAILURE(WriteContainer(box, {{"card/card.xml", Ticket("inner/inner.xml", "")},
                                                 {"card/inner/inner.xml", Ticket("page.pdf", "")},
                                                 {"card/inner/page.pdf", TwoColourPage()}}));
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    fs::rename(box, dir.path() / "hot/box.xjb");
    ASSERT_TRUE(WaitFor([&] { return queue.Count() == 1; }, kJobMilliseconds));
    ASSERT_TRUE(WaitFor([&] { return Ended(queue); }, kJobMilliseconds));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    ExpectThePage();
}

// A ":" in the output name a ticket gives is part of the name: the file
// written is the one the row names, and no other.
TEST_F(RealEngineRun, AnOutputNameWithAColonWritesTheFileTheRowNames)
{
    std::string text = Ticket("../sources/page.pdf", dir / "out");
    text.replace(text.find(">card-print<"), 12, ">col:tile,64x64<");
    QNQueue queue(Path("rm00.xml"));
    ASSERT_NO_FATAL_FAILURE(RunAlone(queue, QString::fromStdString(dir.write("jobs/card.xml", text))));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    const std::string named = (dir.path() / "out" / "col:tile,64x64.tif").string();
    EXPECT_EQ(queue.Text(0, QNQueue::kColOutput).toStdString(), named);
    const riptest::TTiffFacts facts = riptest::ReadTiff(named);
    EXPECT_TRUE(facts.open) << named;
    EXPECT_EQ(facts.width, 144u);
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "col"));
}

namespace {

// What the process writes on its standard error (descriptor 2) while the
// object lives: the descriptor is pointed at a file of the test's folder,
// and given back by Taken.
class TCapturedStandardError {
public:
    explicit TCapturedStandardError(const fs::path& file) : _file(file)
    {
        std::fflush(stderr);
        const int into = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        _saved = into >= 0 ? ::fcntl(2, F_DUPFD_CLOEXEC, 3) : -1;
        if (_saved >= 0 && ::dup2(into, 2) < 0) {
            ::close(_saved);
            _saved = -1;
        }
        if (into >= 0)
            ::close(into);
    }
    ~TCapturedStandardError() { Taken(); }
    TCapturedStandardError(const TCapturedStandardError&) = delete;
    TCapturedStandardError& operator=(const TCapturedStandardError&) = delete;

    bool Capturing() const { return _saved >= 0; }
    // Gives the descriptor back and answers what was written meanwhile;
    // what the test program prints next goes where it went before.
    std::string Taken()
    {
        if (_saved < 0)
            return _taken;
        std::fflush(stderr);
        ::dup2(_saved, 2);
        ::close(_saved);
        _saved = -1;
        _taken = qeltest::TempDir::read(_file.string());
        std::fputs(_taken.c_str(), stderr);
        return _taken;
    }

private:
    fs::path _file;
    int _saved = -1;
    std::string _taken;
};

} // namespace

// Cancel on a job whose page is rendering: the row says it was cancelled
// and nothing more reaches the user, neither on the monitor's standard error
// nor among its warnings. Before, each of libvips' workers that the stop
// reached said "error in tile ..." there.
TEST_F(RealEngineRun, ACancelledRenderSaysOnlyThatItWasCancelled)
{
    dir.write("sources/loop.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 144 72\n%%EndComments\n"
                                  "{ } loop\n");
    fs::create_directories(dir.path() / "loop-out");
    QNQueue queue(Path("rm-cancel.xml"));
    QNQueueItem looping;
    looping.SetJobFileName(
        QString::fromStdString(dir.write("jobs/loop.xml", Ticket("../sources/loop.eps", dir / "loop-out"))));
    ASSERT_EQ(queue.Add(&looping), 0);
    const TCapturedWarnings warnings;
    const size_t warnedBefore = warnings.Taken().size();
    TCapturedStandardError said(dir.path() / "stderr.txt");
    ASSERT_TRUE(said.Capturing());
    queue.Start();
    // The page is in the interpreter: the job renders it.
    ASSERT_TRUE(WaitFor([&] { return InterpreterSessions() > 0; }, kJobMilliseconds));
    QItemSelectionModel selection(queue.GetModel());
    selection.select(queue.GetModel()->index(0, QNQueue::kColState),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    queue.OnKill(&selection);
    // The row says Cancelled once the worker has come back from the engine.
    ASSERT_TRUE(WaitFor([&] { return queue.Text(0, QNQueue::kColState) == "Cancelled"; }, kJobMilliseconds))
        << queue.Text(0, QNQueue::kColState).toStdString();
    queue.Stop();

    EXPECT_EQ(said.Taken(), "");
    EXPECT_EQ(queue.Text(0, QNQueue::kColMessage).toStdString(), "Cancelled by user");
    const std::vector<std::string> taken = warnings.Taken();
    EXPECT_EQ(std::vector<std::string>(taken.begin() + std::ptrdiff_t(warnedBefore), taken.end()),
              std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(dir.path() / "loop-out" / "card-print.tif"));
}

namespace {

// A colour card's files: a one-header, one-field layout and colorations of
// `items` items carrying gradients that start at the green `green`.
const char* const kCardLayout =
    "<HEADER WIDTH=\"100\" HEIGHT=\"20\" <TEXT STRING=\"Card\" TOP=\"2\" LEFT=\"2\" WIDTH=\"60\" "
    "HEIGHT=\"14\" FONT_SIZE=\"10\">><BODY WIDTH=\"100\" HEIGHT=\"30\" <FILTERCOLOR NAME=\"Color\" "
    "TOP=\"5\" LEFT=\"5\" WIDTH=\"40\" HEIGHT=\"20\">>";

// With `gradientAlias` the gradients are drawn through the profile it names.
std::string CardColorations(int items, int green, const std::string& alias = "@sRGB",
                            const std::string& gradientAlias = "")
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Colorations Name=\"Set\"><Coloration "
                       "Name=\"Card\"><ProfileInfo Alias=\"" +
                       alias + "\" Space=\"RGB\"/>";
    const std::string gradient =
        gradientAlias.empty() ? std::string("<Gradient Space=\"RGB\" UseProfile=\"N\">")
                              : "<Gradient Space=\"RGB\" UseProfile=\"Y\" Alias=\"" + gradientAlias + "\">";
    for (int i = 0; i < items; ++i)
        text += "<ColorationItem ID=\"" + std::to_string(i + 1) + "\" ChannelNo=\"" + std::to_string(i) +
                "\" ChannelName=\"C" + std::to_string(i) + "\" Method=\"Multiply\" Visible=\"Y\">" +
                gradient + "200," + std::to_string(green + 20 * i) +
                ",40@0;255,255,255@255</Gradient></ColorationItem>";
    return text + "</Coloration></Colorations>";
}

// A ticket of one page at 72 dpi: the colour card of the document
// "design.tif" drawn from the colorations, the layout and the system file
// named, written as "card-print.tif" into the output folder.
std::string CardTicket(const std::string& colorations, const std::string& layout, const std::string& system)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"5\" URL=\"design.tif\"/>"
           "<Source Id=\"11\" URL=\"" +
           colorations + "\"/><Source Id=\"12\" URL=\"" + layout + "\"/><Source Id=\"14\" URL=\"" + system +
           "\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent>"
           "<OutputFileName>card-print</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"100\" height=\"110\">"
           "<Objects><Object Id=\"1\" SourceID=\"5\" width=\"100\" height=\"110\"><Transformations>"
           "<Colorlayout coloID=\"11\" lytID=\"12\" sysID=\"14\" index=\"0\" bodyDir=\"V\"/>"
           "</Transformations></Object></Objects></Page></Layout></Job>\n";
}

// The size and every sample of an 8-bit contiguous TIFF, row after row.
struct TSheet {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<unsigned char> samples;
    bool operator==(const TSheet&) const = default;
};
TSheet Sheet(const fs::path& path)
{
    TSheet sheet;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return sheet;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &sheet.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &sheet.height);
    std::vector<unsigned char> row(size_t(TIFFScanlineSize(tiff)));
    for (uint32_t y = 0; y < sheet.height && TIFFReadScanline(tiff, row.data(), y, 0) == 1; ++y)
        sheet.samples.insert(sheet.samples.end(), row.begin(), row.end());
    TIFFClose(tiff);
    return sheet;
}

// The colour card's files in the hot folder's "orders", written anew.
void WriteCardFiles(const qeltest::TempDir& dir)
{
    for (const char* name : {"card.lyt", "card.xcm", "system.sys"})
        fs::remove(dir.path() / "hot/orders" / name);
    dir.write("hot/orders/card.lyt", kCardLayout);
    dir.write("hot/orders/card.xcm", CardColorations(3, 0));
    dir.write("hot/orders/system.sys", "<System/>");
}

} // namespace

// A dropper replaces the colorations, the layout or the system file of a
// hot-folder colour card once the job opened it, before the job reads it:
// by a link to a file of the monitor's user of its kind, or by a FIFO no one
// writes to. The card is drawn from the files as they were opened, the same
// as a card whose files stay; nothing of the private files reaches it, and
// the worker never waits on the FIFO.
TEST_F(RealEngineRun, AColourCardsFileSwappedAfterTheJobOpenedItIsDrawnAsItWasOpened)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    fs::create_directories(dir.path() / "hot/orders");
    ASSERT_TRUE(riptest::WriteRgbTiff((dir.path() / "hot/orders/design.tif").string(), 6, 4, {30, 60, 90}));
    const std::string secretLayout =
        dir.write("private/other.lyt",
                  "<HEADER WIDTH=\"300\" HEIGHT=\"20\" <TEXT STRING=\"Secret\" TOP=\"2\" LEFT=\"2\" "
                  "WIDTH=\"60\" HEIGHT=\"14\" FONT_SIZE=\"10\">><BODY WIDTH=\"300\" HEIGHT=\"60\" "
                  "<FILTERCOLOR NAME=\"Color\" TOP=\"5\" LEFT=\"5\" WIDTH=\"40\" HEIGHT=\"20\">>");
    const std::string secretColorations = dir.write("private/more.xcm", CardColorations(5, 200));
    const std::string secretSystem = dir.write("private/system.xml", "<System Name=\"Secret\"/>");
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    const std::string ticket = CardTicket("card.xcm", "card.lyt", "system.sys");

    // The card as its files draw it when no one touches them.
    WriteCardFiles(dir);
    ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, 0, "orders/card0.xml", ticket));
    ASSERT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    const TSheet card = Sheet(Output());
    ASSERT_GT(card.width, 0u);
    ASSERT_FALSE(card.samples.empty());
    EXPECT_NE(std::count(card.samples.begin(), card.samples.end(), 255), std::ptrdiff_t(card.samples.size()))
        << "the card is blank";

    struct Row {
        const char* what;
        const char* file;   // below hot/orders
        std::string target; // a link's; empty for a FIFO
    };
    const Row rows[] = {
        {"the layout by a link", "card.lyt", secretLayout},
        {"the layout by a FIFO", "card.lyt", ""},
        {"the colorations by a link", "card.xcm", secretColorations},
        {"the colorations by a FIFO", "card.xcm", ""},
        {"the system file by a link", "system.sys", secretSystem},
        {"the system file by a FIFO", "system.sys", ""},
    };
    int row = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        WriteCardFiles(dir);
        for (const auto& entry : fs::directory_iterator(dir.path() / "out"))
            fs::remove(entry.path());
        const std::string swappedFile = (dir.path() / "hot/orders" / r.file).string();
        // The engine asks of the file when it resolves its name, again
        // before it opens it and once more on the path handle it opened:
        // the third question is the point between the job's open and its
        // read.
        int asked = 0;
        bool swapped = false;
        queue.Worker().SetSourceSeamForTests([&](const QString& path) {
            if (path.toStdString() != swappedFile || ++asked != 3)
                return;
            swapped = true;
            if (r.target.empty())
                riptest::SwapForFifo(swappedFile);
            else
                riptest::SwapForLink(swappedFile, r.target);
        });
        // A worker that waits on the FIFO after all is let go once the
        // test failed, so that the rows after it still run.
        const auto release = qScopeGuard([&, at = row] {
            if (!r.target.empty() || Ended(queue, at))
                return;
            const int writer = ::open(swappedFile.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            WaitFor([&] { return Ended(queue, at); }, kJobMilliseconds);
        });
        ASSERT_NO_FATAL_FAILURE(
            DropAndWait(queue, row, "orders/card" + std::to_string(row) + ".xml", ticket));
        EXPECT_TRUE(swapped);
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Completed")
            << queue.Text(row, QNQueue::kColMessage).toStdString();
        const TSheet drawn = Sheet(Output());
        EXPECT_EQ(drawn.width, card.width);
        EXPECT_EQ(drawn.height, card.height);
        EXPECT_TRUE(drawn == card) << "the card is not drawn as its files were opened";
        ++row;
    }
    queue.Worker().SetSourceSeamForTests(nullptr);
}

// A dropper replaces a hot-folder text's font source once the job opened
// it, by a link to a private font of the monitor's user: the text is drawn
// in the font as it was opened, the same as when nobody touches it, and
// never in the private font, which no later render reads either.
TEST_F(RealEngineRun, AFontSwappedAfterTheJobOpenedItIsNeverRead)
{
    const char* const regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const char* const bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    ASSERT_TRUE(fs::exists(regular) && fs::exists(bold)) << "fonts-dejavu-core is a test dependency";
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    fs::create_directories(dir.path() / "hot/orders");
    fs::create_directories(dir.path() / "private");
    const std::string secret = (dir.path() / "private/Secret.ttf").string();
    fs::copy_file(bold, secret);
    const std::string font = (dir.path() / "hot/orders/face.ttf").string();
    std::string ticket = TextTicket("<Text value=\"HHHH\" fontsize=\"40\" fontID=\"2\"/>", "");
    ticket.replace(ticket.find("<Job>") + 5, 0, "<Sources><Source Id=\"2\" URL=\"face.ttf\"/></Sources>");
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    int dark[2] = {};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row == 0 ? "untouched" : "swapped");
        fs::remove(font);
        fs::copy_file(regular, font);
        for (const auto& entry : fs::directory_iterator(dir.path() / "out"))
            fs::remove(entry.path());
        // Asked of when its name resolves, before it is opened and on the
        // path handle opened: the third question lies between the job's
        // open and its read.
        int asked = 0;
        bool swapped = false;
        queue.Worker().SetSourceSeamForTests([&](const QString& path) {
            if (row == 0 || path.toStdString() != font || ++asked != 3)
                return;
            swapped = true;
            riptest::SwapForLink(font, secret);
        });
        ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, row, "orders/text" + std::to_string(row) + ".xml", ticket));
        EXPECT_EQ(swapped, row == 1);
        ASSERT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Completed")
            << queue.Text(row, QNQueue::kColMessage).toStdString();
        dark[row] = DarkPixels(Output());
        EXPECT_GT(dark[row], 200);
    }
    queue.Worker().SetSourceSeamForTests(nullptr);
    EXPECT_EQ(dark[1], dark[0]) << "the text is not drawn in the font as it was opened";
}

// A colour card's colorations, layout or system file that is, as the
// ticket is dropped, a link leading outside the source folders is refused
// in the same words whether anything lies where it leads; one that is a
// FIFO fails the job at once, naming it, instead of holding the worker.
TEST_F(RealEngineRun, AColourCardsFileThatIsALinkOutsideOrAFifoIsRefusedNamingIt)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    fs::create_directories(dir.path() / "hot/orders");
    ASSERT_TRUE(riptest::WriteRgbTiff((dir.path() / "hot/orders/design.tif").string(), 6, 4, {30, 60, 90}));
    const std::string hot = (dir.path() / "hot").string();
    const std::string secret = dir.write("private/secret.txt", "private");
    const std::string none = (dir.path() / "private/none.txt").string();
    const std::string refusal = " lies outside the source folders of hot-folder jobs (" + hot +
                                "); the preference SourceFolder adds a folder";
    enum class Kind { kLink, kDanglingLink, kFifo };
    struct Row {
        const char* what;
        const char* file; // below hot/orders
        Kind kind;
    };
    const Row rows[] = {
        {"the layout, a link to a private file", "card.lyt", Kind::kLink},
        {"the layout, a link to nothing", "card.lyt", Kind::kDanglingLink},
        {"the layout, a FIFO", "card.lyt", Kind::kFifo},
        {"the colorations, a link to a private file", "card.xcm", Kind::kLink},
        {"the colorations, a link to nothing", "card.xcm", Kind::kDanglingLink},
        {"the colorations, a FIFO", "card.xcm", Kind::kFifo},
        {"the system file, a link to a private file", "system.sys", Kind::kLink},
        {"the system file, a link to nothing", "system.sys", Kind::kDanglingLink},
        {"the system file, a FIFO", "system.sys", Kind::kFifo},
    };
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    int row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        WriteCardFiles(dir);
        const std::string file = (dir.path() / "hot/orders" / r.file).string();
        if (r.kind == Kind::kFifo)
            ASSERT_NO_FATAL_FAILURE(riptest::SwapForFifo(file));
        else
            riptest::SwapForLink(file, r.kind == Kind::kLink ? secret : none);
        const std::string says = r.kind == Kind::kFifo
                                     ? fs::canonical(file).string() + " is not a regular file (a FIFO)"
                                     : "Refused: the source " + file + refusal;
        ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, row, "orders/card" + std::to_string(row) + ".xml",
                                            CardTicket("card.xcm", "card.lyt", "system.sys")));
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Error");
        const std::string message = queue.Text(row, QNQueue::kColMessage).toStdString();
        EXPECT_NE(message.find(says), std::string::npos) << message;
        EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
        ++row;
    }
}

// A hot-folder colour card's gradients name their profile "profiles/worker.icc":
// the file of that name beside the ticket holds no profile, and the monitor
// runs in a folder that holds a profile of that name. The card is drawn
// without a profile, and the working folder's file is opened by no thread
// of the monitor, the image engine's workers that draw the card included.
TEST_F(RealEngineRun, AColourCardsGradientProfileIsNeverReadFromTheMonitorsWorkingFolder)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    fs::create_directories(dir.path() / "hot/orders");
    ASSERT_TRUE(riptest::WriteRgbTiff((dir.path() / "hot/orders/design.tif").string(), 6, 4, {30, 60, 90}));
    fs::create_directories(dir.path() / "run/profiles");
    fs::copy_file("/usr/share/color/icc/colord/SwappedRedAndGreen.icc",
                  dir.path() / "run/profiles/worker.icc");
    WriteCardFiles(dir);
    fs::remove(dir.path() / "hot/orders/card.xcm");
    dir.write("hot/orders/card.xcm", CardColorations(3, 0, "@sRGB", "profiles/worker.icc"));
    dir.write("hot/orders/profiles/worker.icc", "no profile");
    // The monitor's working folder, for this test alone.
    const fs::path before = fs::current_path();
    fs::current_path(dir.path() / "run");
    const auto back = qScopeGuard([&] { fs::current_path(before); });
    const qeltest::FileOpens opens(dir.path() / "run/profiles/worker.icc");
    ASSERT_TRUE(opens.Watching()) << std::strerror(errno);
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    ASSERT_NO_FATAL_FAILURE(
        DropAndWait(queue, 0, "orders/card.xml", CardTicket("card.xcm", "card.lyt", "system.sys")));
    EXPECT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    EXPECT_TRUE(fs::exists(dir.path() / "out/card-print.tif"));
    EXPECT_EQ(opens.Count(), 0);
}

// A hot-folder colour card's colorations name their profile by a path of
// their choosing: a private profile of the monitor's user, by its path, by
// climbing out of the ticket's folder or through a private link, is refused
// in the words of every refusal, the same as a path that leads nowhere,
// named as the colorations wrote it (never where a link leads), and nothing
// is written nor any private file opened; a profile beside the ticket is
// read and the card drawn.
TEST_F(RealEngineRun, AHotFolderColourCardsProfilePathIsConfinedLikeEveryFileItsTicketNames)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    fs::create_directories(dir.path() / "hot/orders/profiles");
    fs::create_directories(dir.path() / "private");
    ASSERT_TRUE(riptest::WriteRgbTiff((dir.path() / "hot/orders/design.tif").string(), 6, 4, {30, 60, 90}));
    const std::string hot = (dir.path() / "hot").string();
    const std::string secret = (dir.path() / "private/secret.icc").string();
    fs::copy_file("/usr/share/color/icc/colord/sRGB.icc", secret);
    ::chmod(secret.c_str(), 0600);
    fs::copy_file("/usr/share/color/icc/colord/sRGB.icc", dir.path() / "hot/orders/profiles/mine.icc");
    const std::string none = (dir.path() / "private/none.icc").string();
    // A folder of the user's own reached through a link of theirs: neither
    // its name nor its profile is any business of the ticket's.
    fs::create_directories(dir.path() / "private/secret-project/inks");
    fs::copy_file("/usr/share/color/icc/colord/sRGB.icc", dir.path() / "private/secret-project/inks/x.icc");
    fs::create_directory_symlink(dir.path() / "private/secret-project/inks", dir.path() / "private/link");
    const std::string linked = (dir.path() / "private/link/x.icc").string();
    const std::string refusal = " lies outside the source folders of hot-folder jobs (" + hot +
                                "); the preference SourceFolder adds a folder";
    struct Row {
        const char* what;
        std::string alias;
        std::string says; // empty: the card is drawn
    };
    const Row rows[] = {
        {"a private profile by its path", secret, "Refused: the source " + secret + refusal},
        {"a private profile climbed to", "../../private/secret.icc", "Refused: the source " + secret + refusal},
        {"a private profile through a private link", linked, "Refused: the source " + linked + refusal},
        {"a path that leads nowhere", none, "Refused: the source " + none + refusal},
        {"a profile beside the ticket", "profiles/mine.icc", ""},
    };
    // Any open of the private files, for reading or not, as the rows run.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, (dir.path() / "private").c_str(), IN_OPEN), 0);
    ASSERT_GE(::inotify_add_watch(watch, (dir.path() / "private/secret-project/inks").c_str(), IN_OPEN), 0);
    const auto guard = qScopeGuard([&] { ::close(watch); });
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    int row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        WriteCardFiles(dir);
        fs::remove(dir.path() / "hot/orders/card.xcm");
        dir.write("hot/orders/card.xcm", CardColorations(3, 0, r.alias));
        ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, row, "orders/card" + std::to_string(row) + ".xml",
                                            CardTicket("card.xcm", "card.lyt", "system.sys")));
        const std::string message = queue.Text(row, QNQueue::kColMessage).toStdString();
        if (r.says.empty()) {
            EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Completed") << message;
            EXPECT_TRUE(fs::exists(dir.path() / "out/card-print.tif"));
            fs::remove_all(dir.path() / "out");
            fs::create_directories(dir.path() / "out");
        } else {
            EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Error");
            EXPECT_NE(message.find(r.says), std::string::npos) << message;
            EXPECT_EQ(message.find("secret-project"), std::string::npos) << message;
            EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
        }
        alignas(inotify_event) char events[4096];
        const ssize_t opened = ::read(watch, events, sizeof events);
        EXPECT_EQ(opened, -1) << "a private file was opened: "
                              << (opened > 0 ? reinterpret_cast<inotify_event*>(events)->name : "");
        ++row;
    }
}

namespace {

// An ink scheme "Press" of five inks, as a RIP settings folder holds it.
const char* const kPressScheme =
    "<PrintScheme Name=\"Press\"><InkSet><Ink ID=\"4\" ShortName=\"K\" ChromundPosition=\"3\"/>"
    "<Ink ID=\"1\" ShortName=\"C\" ChromundPosition=\"0\"/><Ink ID=\"2\" ShortName=\"M\" "
    "ChromundPosition=\"1\"/><Ink ID=\"3\" ShortName=\"Y\" ChromundPosition=\"2\"/>"
    "<Ink ID=\"9\" ShortName=\"S\"/></InkSet>"
    "<Chromund Version=\"1\" BaseConfig=\"HUE_PARAM_CMYK\" ExtraParams=\"\"/></PrintScheme>";

// A ticket of one page at 72 dpi: "design.tif" coloured through the
// coloration of "inks.xcm", whose ink setting names the scheme "Press",
// with the output settings `output` more.
std::string InkSchemeTicket(const std::string& output)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"5\" URL=\"design.tif\"/>"
           "<Source Id=\"11\" URL=\"inks.xcm\"/></Sources><Output><ResolutionX>72</ResolutionX>"
           "<ResolutionY>72</ResolutionY><ResolutionUnits>dpi</ResolutionUnits>"
           "<Space>MULTICHANNEL</Space><BitsPerComponent>8</BitsPerComponent>"
           "<OutputFileName>inks-print</OutputFileName>"
           "<OutputFormat>tif</OutputFormat>" +
           output +
           "</Output><Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"6\" height=\"4\">"
           "<Objects><Object Id=\"1\" SourceID=\"5\"><Transformations><Coloration coloID=\"11\" index=\"0\"/>"
           "</Transformations></Object></Objects></Page></Layout></Job>\n";
}

} // namespace

// Each job resolves ink schemes from its own RIP settings only: a ticket
// whose coloration names the scheme "Press" and that loads no settings
// folder fails for want of it, before and after a job whose settings folder
// (a dropper's, in the hot folder) defines it, and that job finds it and
// completes.
TEST_F(RealEngineRun, AHotFolderJobResolvesInkSchemesFromItsOwnSettingsOnly)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    ASSERT_TRUE(riptest::WriteRgbTiff((dir.path() / "hot/design.tif").string(), 6, 4, {30, 60, 90}));
    dir.write("hot/inks.xcm",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Colorations Name=\"Set\"><Coloration Name=\"Red\">"
              "<ProfileInfo Alias=\"@CIELAB\" Space=\"Lab\"/><InkSettings Name=\"Press\" Enable=\"Y\"/>"
              "<ColorationItem ID=\"1\" ChannelNo=\"0\" ChannelName=\"A\" Method=\"Multiply\" Visible=\"Y\">"
              "<Gradient Space=\"RGB\" UseProfile=\"N\">255,0,0@0;255,255,255@255</Gradient></ColorationItem>"
              "</Coloration></Colorations>");
    dir.write("hot/dropped/press.xml", kPressScheme);
    const std::string missing = "returns ink scheme 'Press' load error";
    struct Row {
        const char* what;
        std::string output;
        bool found;
    };
    const Row rows[] = {
        {"no settings folder", "", false},
        {"a settings folder defining it", "<RipSettings Foldername=\"dropped\"/>", true},
        {"no settings folder after that job", "", false},
    };
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    int row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(
            DropAndWait(queue, row, "inks" + std::to_string(row) + ".xml", InkSchemeTicket(r.output)));
        const std::string message = queue.Text(row, QNQueue::kColMessage).toStdString();
        if (r.found) {
            EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Completed") << message;
            fs::remove(dir.path() / "out/inks-print.tif");
        } else {
            EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Error");
            EXPECT_NE(message.find(missing), std::string::npos) << message;
        }
        ++row;
    }
}

// A dropped ticket whose output is named as another job's preview will be
// ("card-print_128x128.jpg") keeps its file, and that job's preview goes
// beside it under the next free name, which its row names: the dropper's
// picture never stands in for it, nor blocks it.
TEST_F(RealEngineRun, AHotFolderJobsPreviewWhoseNameAnotherJobsOutputTookGoesBesideIt)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder());
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    std::string dropped = Ticket(pdf, "");
    const std::string name = "<OutputFileName>card-print</OutputFileName><OutputFormat>tif</OutputFormat>";
    dropped.replace(dropped.find(name), name.size(),
                    "<OutputFileName>card-print_128x128</OutputFileName><OutputFormat>jpg</OutputFormat>");
    ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, 0, "dropped.xml", dropped));
    ASSERT_EQ(queue.Text(0, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(0, QNQueue::kColMessage).toStdString();
    ASSERT_EQ(queue.Text(0, QNQueue::kColOutput).toStdString(), Preview());
    const std::string theirs = qeltest::TempDir::read(Preview());

    ASSERT_NO_FATAL_FAILURE(DropAndWait(queue, 1, "card.xml", Ticket(pdf, "")));
    EXPECT_EQ(queue.Text(1, QNQueue::kColState).toStdString(), "Completed")
        << queue.Text(1, QNQueue::kColMessage).toStdString();
    const std::string beside = (dir.path() / "out" / "card-print_128x128-1.jpg").string();
    ExpectThePreview(queue.Text(1, QNQueue::kColPreview), beside);
    EXPECT_EQ(qeltest::TempDir::read(Preview()), theirs) << "the other job's output is kept as it was";
    EXPECT_EQ(QImage(QString::fromStdString(Preview())).size(), QSize(144, 72));
}

// A dropped container's source that no reader takes, and one that is no
// regular file: the row names each as the container names it,
// "<container> (<entry>)", never by where the engine extracted it (the
// monitor's private temporary folder).
TEST_F(RealEngineRun, AContainersSourceIsNamedInItsRowAsTheContainerNamesIt)
{
    ASSERT_NO_FATAL_FAILURE(WatchTheHotFolder({}));
    fs::create_directories(dir.path() / "aside");
    struct Row {
        const char* what;
        std::string source;
        std::vector<std::pair<std::string, std::string>> more;
        std::string says;
    };
    const std::string box = (dir.path() / "hot/box").string();
    const Row rows[] = {
        {"bytes no reader takes",
         "pic.png",
         {{"zlink0/pic.png", "no picture at all"}},
         "the file " + box + "0.xjb (zlink0/pic.png) is of no format the engine reads"},
        {"a folder", "pic.png", {{"zlink0/pic.png/", ""}}, box + "1.xjb (zlink0/pic.png)"},
    };
    qelRipMonitorMainWindow window(nullptr, Path("rm00.xml"));
    QNQueue& queue = window.Queue();
    int row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string aside = (dir.path() / "aside/box.xjb").string();
        std::vector<std::pair<std::string, std::string>> entries{{"zlink0/job.xml", Ticket(r.source, "")}};
        entries.insert(entries.end(), r.more.begin(), r.more.end());
        ASSERT_NO_FATAL_FAILURE(WriteContainer(aside, entries));
        fs::rename(aside, box + std::to_string(row) + ".xjb");
        ASSERT_TRUE(WaitFor([&] { return queue.Count() == row + 1; }, kJobMilliseconds));
        ASSERT_TRUE(WaitFor([&] { return Ended(queue, row); }, kJobMilliseconds));
        EXPECT_EQ(queue.Text(row, QNQueue::kColState).toStdString(), "Error");
        const std::string message = queue.Text(row, QNQueue::kColMessage).toStdString();
        EXPECT_NE(message.find(r.says), std::string::npos) << message;
        EXPECT_EQ(message.find((dir.path() / "tmp").string()), std::string::npos) << message;
        ++row;
    }
}
