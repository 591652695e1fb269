// The container cache: use counts by container and folder (letter case
// counts), flushes that remove only folders no handle uses, and items in use
// kept.

#include "TXJBCache.h"

#include "CapturedErrors.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

struct TFolders {
    qeltest::TempDir dir;
    // An extracted folder with a file in it, as a folder path.
    NPath Folder(const std::string& name) const
    {
        fs::create_directories(dir.path() / name / "Job");
        dir.write(name + "/Job/job.xml", "<Job/>");
        return Path(name);
    }
    // The same folder's path, nothing made.
    NPath Path(const std::string& name) const { return NPath(dir / name + "/", kUTF8); }
    bool Exists(const std::string& name) const { return fs::exists(dir.path() / name); }
};

// Made at first use: the strings' own statics come first.
const NPath& A()
{
    static const NPath path("/jobs/a.xjb", kUTF8);
    return path;
}
const NPath& ACapitals()
{
    static const NPath path("/JOBS/A.XJB", kUTF8);
    return path;
}
const NPath& B()
{
    static const NPath path("/jobs/b.xjb", kUTF8);
    return path;
}

TEST(TXJBCache, TwoHandlesOnOneContainerShareAnItemUntilTheLastIsClosed)
{
    TFolders folders;
    TXJBCache cache;
    cache.Push(A(), folders.Folder("xjbA"));
    cache.Push(A(), folders.Folder("xjbA"));
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.UseCount(A()), 2);

    cache.Pop(A(), folders.Path("xjbA"));
    EXPECT_EQ(cache.UseCount(A()), 1);
    // Still in use: a flush of the container keeps the item and its folder.
    EXPECT_EQ(cache.Flush(&A()), 0);
    EXPECT_EQ(cache.UseCount(A()), 1);
    EXPECT_TRUE(folders.Exists("xjbA/Job/job.xml"));

    cache.Pop(A(), folders.Path("xjbA"));
    EXPECT_EQ(cache.UseCount(A()), 0);
    EXPECT_TRUE(folders.Exists("xjbA"));
    EXPECT_EQ(cache.Flush(nullptr), 0);
    EXPECT_FALSE(folders.Exists("xjbA"));
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.UseCount(A()), -1);
    // Popping what is not listed changes nothing.
    cache.Pop(B(), folders.Path("xjbB"));
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(TXJBCache, AFlushOfOneContainerTakesOnlyItAndAFullFlushKeepsWhatIsInUse)
{
    TFolders folders;
    TXJBCache cache;
    cache.Push(A(), folders.Folder("xjbA"));
    cache.Push(B(), folders.Folder("xjbB"));
    cache.Pop(A(), folders.Path("xjbA"));
    cache.Pop(B(), folders.Path("xjbB"));
    EXPECT_EQ(cache.Flush(&A()), 0);
    EXPECT_FALSE(folders.Exists("xjbA"));
    EXPECT_TRUE(folders.Exists("xjbB"));
    EXPECT_EQ(cache.Size(), 1u);

    const NPath c("/jobs/c.xjb", kUTF8);
    cache.Push(c, folders.Folder("xjbC"));
    EXPECT_EQ(cache.Flush(nullptr), 0);
    EXPECT_FALSE(folders.Exists("xjbB"));
    EXPECT_TRUE(folders.Exists("xjbC"));
    EXPECT_EQ(cache.UseCount(c), 1);
    cache.Pop(c, folders.Path("xjbC"));
    EXPECT_EQ(cache.Flush(nullptr), 0);
    EXPECT_FALSE(folders.Exists("xjbC"));
}

// Every job extracts into a folder of its own: two handles on one container
// are two items, each counted and removed on its own, so the flush after
// one job ends never takes the folder another job of the same container
// still reads.
TEST(TXJBCache, TwoJobsOfOneContainerKeepAFolderEachAndAFlushTakesOnlyTheUnusedOne)
{
    TFolders folders;
    TXJBCache cache;
    cache.Push(A(), folders.Folder("xjbPreview"));
    cache.Push(A(), folders.Folder("xjbWorker"));
    EXPECT_EQ(cache.Size(), 2u);
    cache.Pop(A(), folders.Path("xjbPreview"));
    EXPECT_EQ(cache.Flush(&A()), 0);
    EXPECT_FALSE(folders.Exists("xjbPreview"));
    EXPECT_TRUE(folders.Exists("xjbWorker/Job/job.xml"));
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.UseCount(A()), 1);
    cache.Pop(A(), folders.Path("xjbWorker"));
    EXPECT_EQ(cache.Flush(&A()), 0);
    EXPECT_FALSE(folders.Exists("xjbWorker"));
    EXPECT_EQ(cache.Size(), 0u);
}

// Paths that differ only in letter case name two files here: each keeps its
// own count and folder, and neither's flush or pop touches the other's.
TEST(TXJBCache, ContainersWhosePathsDifferOnlyInCaseAreTwoItems)
{
    TFolders folders;
    TXJBCache cache;
    cache.Push(A(), folders.Folder("xjbA"));
    cache.Push(ACapitals(), folders.Folder("xjbCapitals"));
    EXPECT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.UseCount(A()), 1);
    EXPECT_EQ(cache.UseCount(ACapitals()), 1);

    cache.Pop(A(), folders.Path("xjbA"));
    EXPECT_EQ(cache.UseCount(A()), 0);
    EXPECT_EQ(cache.UseCount(ACapitals()), 1);
    // The capitals' container is still in use: its folder stays.
    EXPECT_EQ(cache.Flush(&ACapitals()), 0);
    EXPECT_TRUE(folders.Exists("xjbCapitals/Job/job.xml"));
    EXPECT_TRUE(folders.Exists("xjbA"));
    EXPECT_EQ(cache.Flush(&A()), 0);
    EXPECT_FALSE(folders.Exists("xjbA"));
    EXPECT_TRUE(folders.Exists("xjbCapitals/Job/job.xml"));
    EXPECT_EQ(cache.UseCount(ACapitals()), 1);
    EXPECT_EQ(cache.Size(), 1u);
}

TEST(TXJBCache, AFolderReplacedByALinkIsLeftAndTheFlushFails)
{
    TFolders folders;
    fs::create_directories(folders.dir.path() / "target");
    folders.dir.write("target/keep.txt", "keep");
    fs::create_directory_symlink(folders.dir.path() / "target", folders.dir.path() / "xjbL");
    TXJBCache cache;
    cache.Push(A(), NPath(folders.dir / "xjbL/", kUTF8));
    cache.Pop(A(), NPath(folders.dir / "xjbL/", kUTF8));
    qeltest::CapturedErrors errors;
    EXPECT_EQ(cache.Flush(nullptr), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("xjbL"), std::string::npos);
    EXPECT_TRUE(folders.Exists("target/keep.txt"));
    EXPECT_EQ(cache.Size(), 1u);
}

// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// The first Push records this process beside the folder; the flush that
// removes the folder takes the record along.
TEST(TXJBCache, AContainersFolderNamesItsProcessUntilItIsRemoved)
{
    TFolders folders;
    TXJBCache cache;
    cache.Push(A(), folders.Folder("xjb1"));
    EXPECT_EQ(qeltest::TempDir::read(folders.dir / "xjb1.owner"), std::to_string(::getpid()) + "\n");
    cache.Pop(A(), folders.Path("xjb1"));
    EXPECT_EQ(cache.Flush(&A()), 0);
    EXPECT_FALSE(folders.Exists("xjb1"));
    EXPECT_FALSE(folders.Exists("xjb1.owner"));
}

// At start the folders of processes that ended go; those of live ones, and
// those without a record or with one that holds no process, stay.
TEST(TXJBCache, TheSweepRemovesOnlyTheFoldersOfEndedProcesses)
{
    TFolders folders;
    folders.Folder("xjb-11");
    folders.dir.write("xjb-11.owner", std::to_string(EndedProcess()) + "\n");
    folders.Folder("xjb22");
    folders.dir.write("xjb22.owner", std::to_string(::getpid()) + "\n");
    folders.Folder("xjb33");
    folders.Folder("xjb44");
    folders.dir.write("xjb44.owner", "12x\n");
    folders.Folder("other55");
    folders.dir.write("other55.owner", std::to_string(EndedProcess()) + "\n");
    // A record of an ended process whose folder is a link: the link's target stays.
    fs::create_directories(folders.dir.path() / "target");
    folders.dir.write("target/keep.txt", "keep");
    fs::create_directory_symlink(folders.dir.path() / "target", folders.dir.path() / "xjb66");
    folders.dir.write("xjb66.owner", std::to_string(EndedProcess()) + "\n");
    qeltest::CapturedErrors errors;

    EXPECT_EQ(TXJBCache::SweepLeftovers(NPath(folders.dir.path().string() + "/", kUTF8)), 1);
    EXPECT_FALSE(folders.Exists("xjb-11"));
    EXPECT_FALSE(folders.Exists("xjb-11.owner"));
    for (const char* kept : {"xjb22/Job/job.xml", "xjb22.owner", "xjb33/Job/job.xml", "xjb44/Job/job.xml",
                             "other55/Job/job.xml", "target/keep.txt", "xjb66.owner"})
        EXPECT_TRUE(folders.Exists(kept)) << kept;
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("xjb66"), std::string::npos);
}

// A process killed and not yet waited for by its parent (a zombie, as a
// monitor killed under a session or a virtual display's script stays for a
// while) has ended all the same: the start after it removes its folder.
TEST(TXJBCache, TheSweepRemovesTheFolderOfAKilledProcessNotYetWaitedFor)
{
    TFolders folders;
    const pid_t child = ::fork();
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    // Ended, not waited for: its entry stays in the process table.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT), 0);
    folders.Folder("qelRipEngine-AbCdEf");
    folders.dir.write("qelRipEngine-AbCdEf.owner", std::to_string(child) + "\n");
    const int removed = TXJBCache::SweepLeftovers(NPath(folders.dir.path().string() + "/", kUTF8));
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(folders.Exists("qelRipEngine-AbCdEf"));
    EXPECT_FALSE(folders.Exists("qelRipEngine-AbCdEf.owner"));
}

TEST(TXJBCache, PushesAndPopsFromSeveralThreadsKeepTheCount)
{
    TXJBCache cache;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                cache.Push(A(), NPath());
                cache.Pop(A(), NPath());
                cache.Push(A(), NPath());
                cache.Flush(&B());
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(cache.UseCount(A()), 800);
}

} // namespace
