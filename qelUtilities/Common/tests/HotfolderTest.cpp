#include "NHotfolder.h"
#include "OtherProcess.h"
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelUT.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr auto kGenerous = std::chrono::seconds(30);
const std::string kMark = "\xEF\xBB\xBF";

// What the callback was given, with the size of the file at that moment.
struct Report {
    std::string path; // without the mark
    int length;
    bool zeroAfter;
    uintmax_t size;
};

struct Recorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Report> reports;
    NHotfolder* removeFrom = nullptr; // when set, the callback deletes what it is given

    static int callback(const char* path, int length, void* data)
    {
        auto& self = *static_cast<Recorder*>(data);
        const std::string bytes(path, static_cast<size_t>(length));
        const std::string plain = bytes.rfind(kMark, 0) == 0 ? bytes.substr(kMark.size()) : bytes;
        std::error_code error;
        const uintmax_t size = fs::is_regular_file(plain) ? fs::file_size(plain, error) : 0;
        if (self.removeFrom)
            self.removeFrom->Remove(NFile(path), false);
        std::lock_guard lock(self.mutex);
        self.reports.push_back({bytes, length, path[length] == '\0', size});
        self.changed.notify_all();
        return 0;
    }

    size_t count()
    {
        std::lock_guard lock(mutex);
        return reports.size();
    }

    size_t countOf(const std::string& path)
    {
        std::lock_guard lock(mutex);
        size_t n = 0;
        for (const Report& report : reports)
            n += report.path == kMark + path;
        return n;
    }

    bool waitFor(const std::string& path)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, kGenerous, [&] {
            for (const Report& report : reports)
                if (report.path == kMark + path)
                    return true;
            return false;
        });
    }
};

void append(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// Scans n times.
void scan(NHotfolder& hotFolder, int n = 1)
{
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(hotFolder.CheckFolderChanges(), 1);
}

TEST(Hotfolder, AFileIsReportedOnceAfterItStoppedChanging)
{
    qeltest::TempDir dir;
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 1000, &Recorder::callback, &recorder);
    const std::string file = dir / "job.xml";

    append(file, "");
    scan(hotFolder, 2); // empty: not available
    for (const char* piece : {"<Job>", "<Page/>", "</Job>"}) {
        append(file, piece);
        scan(hotFolder); // still growing between scans
        EXPECT_EQ(recorder.count(), 0u);
    }
    scan(hotFolder); // unchanged since the last scan
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.reports[0].size, std::string("<Job><Page/></Job>").size());
    scan(hotFolder, 3);
    EXPECT_EQ(recorder.countOf(file), 1u);

    // Gone for one scan and back: reported again.
    fs::remove(file);
    scan(hotFolder);
    append(file, "again");
    scan(hotFolder, 2);
    EXPECT_EQ(recorder.countOf(file), 2u);
}

TEST(Hotfolder, AFileWrittenAgainInPlaceIsReportedAgainOnceItSettled)
{
    qeltest::TempDir dir;
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 1000, &Recorder::callback, &recorder);
    const std::string file = dir.write("order.xml", "<Job/>");
    scan(hotFolder, 2);
    ASSERT_EQ(recorder.countOf(file), 1u);

    // An editor's save: other bytes at the same path.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "<Job><Page/></Job>";
    scan(hotFolder); // the new look is seen once: not settled yet
    EXPECT_EQ(recorder.countOf(file), 1u);
    scan(hotFolder);
    ASSERT_EQ(recorder.countOf(file), 2u);
    EXPECT_EQ(recorder.reports.back().size, std::string("<Job><Page/></Job>").size());
    scan(hotFolder, 3);
    EXPECT_EQ(recorder.countOf(file), 2u);

    // A copy over it of the same size: only the time tells.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(10));
    scan(hotFolder, 2);
    EXPECT_EQ(recorder.countOf(file), 3u);

    // Busy while it is written: it stays known as it was.
    {
        qeltest::LockHolder holder(file, qeltest::LockHolder::Kind::Exclusive);
        scan(hotFolder, 3);
    }
    scan(hotFolder, 2);
    EXPECT_EQ(recorder.countOf(file), 3u);
}

TEST(Hotfolder, AFileLockedByAnotherProcessWaitsForTheLock)
{
    qeltest::TempDir dir;
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 1000, &Recorder::callback, &recorder);
    const std::string file = dir.write("locked.tif", "pixels");
    {
        qeltest::LockHolder holder(file, qeltest::LockHolder::Kind::Exclusive);
        scan(hotFolder, 3);
        EXPECT_EQ(recorder.count(), 0u);
    }
    scan(hotFolder, 2);
    EXPECT_EQ(recorder.countOf(file), 1u);
}

TEST(Hotfolder, TheTimerReportsAFileWrittenSlowlyOnlyWhenItIsComplete)
{
    qeltest::TempDir dir;
    Recorder recorder;
    void* hotFolder = qelUT_CreateHotFolder(qeltest::Utf8Marked(dir.path()).c_str(), 50, 1, 0,
                                            &Recorder::callback, &recorder);
    ASSERT_NE(hotFolder, nullptr);

    const std::string file = dir.write("slow.xjb", "");
    std::string whole;
    {
        // The writer keeps the file locked while it writes, as copying tools do.
        qeltest::LockHolder holder(file, qeltest::LockHolder::Kind::Shared);
        for (int i = 0; i < 20; ++i) {
            const std::string piece(1000, char('a' + i));
            append(file, piece);
            whole += piece;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ASSERT_TRUE(recorder.waitFor(file));
    EXPECT_EQ(recorder.reports[0].size, whole.size());

    // By the time a second file has been reported the first one has been
    // seen by several more scans.
    const std::string second = dir.write("second.xjb", "done");
    ASSERT_TRUE(recorder.waitFor(second));
    qelUT_ActivateHotFolder(hotFolder, 0);
    EXPECT_EQ(recorder.countOf(file), 1u);
    qelUT_DisposeHotFolder(hotFolder);
}

TEST(Hotfolder, TheCallbackGetsTheMarkedZeroTerminatedPath)
{
    qeltest::TempDir dir;
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 1000, &Recorder::callback, &recorder);
    const std::string file = dir.write("\xC3\xA9.txt", "x");
    scan(hotFolder, 2);
    ASSERT_EQ(recorder.count(), 1u);
    const Report& report = recorder.reports[0];
    EXPECT_EQ(report.path, kMark + fs::absolute(file).string());
    EXPECT_EQ(report.length, static_cast<int>(kMark.size() + file.size()));
    EXPECT_TRUE(report.zeroAfter);
}

TEST(Hotfolder, GroupModeReportsSubFoldersWithTheirSeparator)
{
    qeltest::TempDir dir;
    const std::string inner = dir.write("batch/page1.tif", "p1");
    const std::string folder = dir / "batch/";

    for (bool recursive : {false, true}) {
        SCOPED_TRACE(recursive);
        Recorder recorder;
        NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 1000, &Recorder::callback, &recorder);
        hotFolder.SetGroupFolders(true);
        hotFolder.SetRecursive(recursive);
        scan(hotFolder, 3);
        EXPECT_EQ(recorder.countOf(folder), 1u);
        EXPECT_EQ(recorder.countOf(inner), recursive ? 1u : 0u);
    }
}

TEST(Hotfolder, AFolderIsRemovedByItsPathInFolderForm)
{
    qeltest::TempDir dir;
    dir.write("batch/page1.tif", "p1");
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 1000, &Recorder::callback, &recorder);
    hotFolder.SetGroupFolders(true);
    scan(hotFolder, 2);
    ASSERT_EQ(recorder.countOf(dir / "batch/"), 1u);

    EXPECT_EQ(hotFolder.Remove(NFile(qeltest::Utf8(dir / "batch")), false), 0); // no separator: no match
    EXPECT_TRUE(fs::exists(dir / "batch"));
    EXPECT_EQ(hotFolder.Remove(NFile(qeltest::Utf8(dir / "batch/")), false), 0);
    EXPECT_FALSE(fs::exists(dir / "batch"));
}

TEST(Hotfolder, AFolderIsReportedOnlyWhenEverythingInItIsReady)
{
    qeltest::TempDir dir;
    const std::string inner = dir.write("batch/page1.tif", "p1");
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 1000, &Recorder::callback, &recorder);
    hotFolder.SetGroupFolders(true);
    {
        qeltest::LockHolder holder(inner, qeltest::LockHolder::Kind::Exclusive);
        scan(hotFolder, 3);
        EXPECT_EQ(recorder.count(), 0u);
    }
    append(dir / "batch/page2.tif", "p2"); // the folder changes once more
    scan(hotFolder);
    EXPECT_EQ(recorder.count(), 0u);
    scan(hotFolder);
    EXPECT_EQ(recorder.countOf(dir / "batch/"), 1u);
}

TEST(Hotfolder, RecursionThroughALinkLoopEnds)
{
    qeltest::TempDir dir;
    const std::string file = dir.write("a/b/deep.xml", "deep");
    fs::create_directory_symlink(dir.path(), dir.path() / "a/b/up");
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 1000, &Recorder::callback, &recorder);
    hotFolder.SetRecursive(true);
    scan(hotFolder, 3);
    EXPECT_EQ(recorder.countOf(file), 1u);
    EXPECT_EQ(recorder.count(), 1u);
}

// Whoever can drop a file can drop a link: one that leads out of the
// watched folder (to a file, a folder or nowhere) is neither reported nor
// walked; one that stays inside is followed as before.
TEST(Hotfolder, LinksThatLeaveTheFolderAreNotFollowed)
{
    qeltest::TempDir dir;
    const std::string plain = dir.write("hot/plain.xml", "plain");
    const std::string inner = dir.write("hot/sub/inner.xml", "inner");
    const std::string outside = dir.write("outside/secret.xml", "secret");
    dir.write("outside/deeper/more.xml", "more");
    fs::create_directory_symlink(dir.path() / "outside", dir.path() / "hot/linked");
    fs::create_symlink(outside, dir.path() / "hot/secret.xml");
    fs::create_symlink(dir.path() / "outside/none.xml", dir.path() / "hot/dangling.xml");
    fs::create_directory_symlink("../outside", dir.path() / "hot/sub/up");
    fs::create_symlink("inner.xml", dir.path() / "hot/sub/again.xml");
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path() / "hot")), 1000, &Recorder::callback, &recorder);
    hotFolder.SetRecursive(true);
    scan(hotFolder, 3);
    EXPECT_EQ(recorder.countOf(plain), 1u);
    EXPECT_EQ(recorder.countOf(inner), 1u);
    EXPECT_EQ(recorder.countOf(dir / "hot/sub/again.xml"), 1u) << "a link inside the folder is followed";
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.reports.size(), 3u);
    for (const Report& report : recorder.reports)
        EXPECT_EQ(report.path.find("secret"), std::string::npos) << report.path;
}

TEST(Hotfolder, RemoveForgetsAndDeletesOrKeeps)
{
    qeltest::TempDir dir;
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 1000, &Recorder::callback, &recorder);
    const std::string kept = dir.write("kept.xml", "k");
    const std::string deleted = dir.write("deleted.xml", "d");
    scan(hotFolder, 2);
    ASSERT_EQ(recorder.count(), 2u);

    EXPECT_EQ(hotFolder.Remove(NFile(qeltest::Utf8(deleted)), false), 0);
    EXPECT_FALSE(fs::exists(deleted));

    // Kept: not reported again while it stays, only after it was gone.
    EXPECT_EQ(qelUT_DeleteFileFromHotFolder(&hotFolder, (kMark + kept).c_str(), 1), 0);
    EXPECT_TRUE(fs::exists(kept));
    scan(hotFolder, 3);
    EXPECT_EQ(recorder.countOf(kept), 1u);
    fs::rename(kept, dir / "elsewhere");
    scan(hotFolder);
    fs::rename(dir / "elsewhere", kept);
    scan(hotFolder, 2);
    EXPECT_EQ(recorder.countOf(kept), 2u);

    // An unknown path changes nothing.
    EXPECT_EQ(hotFolder.Remove(NFile(qeltest::Utf8(dir / "unknown.xml")), false), 0);
    EXPECT_EQ(qelUT_DeleteFileFromHotFolder(nullptr, kept.c_str(), 0), 0);
}

TEST(Hotfolder, ACallbackMayRemoveWhatItIsGiven)
{
    qeltest::TempDir dir;
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 1000, &Recorder::callback, &recorder);
    recorder.removeFrom = &hotFolder;
    const std::string file = dir.write("taken.xml", "t");
    scan(hotFolder, 2);
    EXPECT_EQ(recorder.countOf(file), 1u);
    EXPECT_FALSE(fs::exists(file));
}

TEST(Hotfolder, AMissingFolderEndsTheScanWithAFailure)
{
    qeltest::TempDir dir;
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir / "missing")), 1000, &Recorder::callback, &recorder);
    EXPECT_EQ(hotFolder.CheckFolderChanges(), -1);
    EXPECT_EQ(recorder.count(), 0u);
}

TEST(Hotfolder, CopiesTakeTheSettingsButNotTheKnownItems)
{
    qeltest::TempDir dir;
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 250, &Recorder::callback, &recorder);
    hotFolder.SetRecursive(true);
    const std::string file = dir.write("f.xml", "f");
    scan(hotFolder, 2);

    NHotfolder copy(hotFolder);
    EXPECT_EQ(copy.GetTimeMilliseconds(), 250);
    EXPECT_TRUE(copy.IsRecursive());
    EXPECT_FALSE(copy.IsGroupFolders());
    EXPECT_FALSE(copy.IsStopped());
    scan(copy, 2);
    EXPECT_EQ(recorder.countOf(file), 2u);

    const NHotfolder empty;
    EXPECT_EQ(empty.GetTimeMilliseconds(), 10000);
    EXPECT_TRUE(empty.GetPath().Empty());
}

TEST(Hotfolder, AFullFolderReportsEachFileOnceAndForgetsWhatGoes)
{
    qeltest::TempDir dir;
    Recorder recorder;
    NHotfolder hotFolder(NPath(qeltest::Utf8(dir.path())), 1000, &Recorder::callback, &recorder);
    constexpr int kFiles = 3000;
    std::vector<std::string> files;
    for (int i = 0; i < kFiles; ++i)
        files.push_back(dir.write("job" + std::to_string(i) + ".xml", std::to_string(i)));
    scan(hotFolder, 4);
    ASSERT_EQ(recorder.count(), size_t(kFiles));
    for (const std::string& file : files)
        ASSERT_EQ(recorder.countOf(file), 1u) << file;

    // Removed by the monitor (deleted and kept), gone from the disk, written
    // again in place: only the one written again and the one that came back
    // are reported again.
    EXPECT_EQ(hotFolder.Remove(NFile(qeltest::Utf8(files[10])), false), 0);
    EXPECT_FALSE(fs::exists(files[10]));
    EXPECT_EQ(hotFolder.Remove(NFile(qeltest::Utf8(files[20])), true), 0);
    fs::remove(files[30]);
    append(files[40], " and more");
    scan(hotFolder, 3);
    std::ofstream(files[30]) << "back";
    scan(hotFolder, 3);
    EXPECT_EQ(recorder.count(), size_t(kFiles) + 2);
    EXPECT_EQ(recorder.countOf(files[10]), 1u);
    EXPECT_EQ(recorder.countOf(files[20]), 1u);
    EXPECT_EQ(recorder.countOf(files[30]), 2u);
    EXPECT_EQ(recorder.countOf(files[40]), 2u);
    EXPECT_EQ(recorder.countOf(files[kFiles - 1]), 1u);
}

} // namespace
