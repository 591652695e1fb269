// The zipped job container: its fresh extraction folder for every job, the
// first-level extraction with the job file search, the lazy folders,
// PrepareFile, a container rewritten in place read anew, and the whole
// extraction before the job's source cache opens an image. The containers
// are written by the tests with the zip writer.

#include "NRipJobXJB.h"
#include "NFile.h"
#include "NRipSource.h"
#include "NRipSources.h"
#include "NXML.h"
#include "NZipFile.h"
#include "RipLayoutTestSupport.h"
#include "RipTestElements.h"
#include "TXJBCache.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;
using riptest::TCapturedErrors;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
const char kTicket[] = "<Job><Layout><Page Id=\"1\" width=\"10\" height=\"10\"/></Layout></Job>";

std::string Utf8(const NString& text)
{
    return text.Data(kUTF8);
}

// An exported job folder "Order" with the files given (relative paths),
// zipped into "order.xjb" beside it.
class TContainer : public ::testing::Test {
protected:
    // The jobs' folders go with their owner records, as the engine's
    // container cache removes them.
    void TearDown() override
    {
        for (const std::string& folder : _folders)
            if (!folder.empty())
                TXJBCache::Remove(NPath(folder, kUTF8));
    }
    std::string Zip(const std::vector<std::pair<std::string, std::string>>& files,
                    const std::string& name = "order.xjb")
    {
        const fs::path job = _dir.path() / "src" / name / "Order";
        fs::remove_all(job.parent_path());
        for (const auto& [relative, bytes] : files) {
            fs::create_directories((job / relative).parent_path());
            std::ofstream(job / relative, std::ios::binary) << bytes;
        }
        const std::string archive = _dir / name;
        NZipFile zip(NString(archive, kUTF8), NString(), 0);
        EXPECT_EQ(zip.Add(NString(job.string() + "/", kUTF8), 6), 0);
        EXPECT_EQ(zip.Close(), 0);
        return archive;
    }
    std::unique_ptr<NRipJobXJB> Open(const std::string& archive)
    {
        auto job = std::make_unique<NRipJobXJB>(NPath(archive, kUTF8), nullptr, nullptr, nullptr);
        _folders.push_back(Utf8(job->GetFolder()));
        return job;
    }
    static bool Exists(const NRipJobXJB& job, const std::string& relative)
    {
        return fs::exists(Utf8(job.GetFolder()) + relative);
    }
    std::vector<std::pair<std::string, std::string>> Exported()
    {
        return {{"notes.xml", "<Notes/>"},
                {"order.xml", kTicket},
                {"_info/jobInfo.xml", "<JobInfo/>"},
                {"_info/pageInfo_0.xml", "<PageInfo/>"},
                {"_info/pageInfo_2.xml", "<PageInfo/>"},
                {"_preview/page_0.jpg", "jpeg"},
                {"data/a.tif", "tiff"},
                {"data/deep/b.tif", "deep"}};
    }

    qeltest::TempDir _dir;
    std::vector<std::string> _folders;
};

TEST_F(TContainer, EveryJobGetsAFreshPrivateFolderRecordedAsThisProcesss)
{
    const std::string archive = Zip({{"order.xml", kTicket}});
    auto first = Open(archive);
    auto second = Open(archive);
    NRipJobXJB copy(*first, nullptr);
    _folders.push_back(Utf8(copy.GetFolder()));
    const std::string temp = Utf8(NPath::Temp());
    std::set<std::string> folders;
    for (const NRipJobXJB* job : {first.get(), second.get(), &copy}) {
        const std::string folder = Utf8(job->GetFolder());
        folders.insert(folder);
        ASSERT_EQ(folder.compare(0, temp.size() + 3, temp + "xjb"), 0) << folder;
        EXPECT_EQ(folder.find('/', temp.size()), folder.size() - 1) << folder;
        struct stat info {};
        ASSERT_EQ(lstat(folder.c_str(), &info), 0) << folder;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // Recorded at once: a process killed while it extracts leaves a
        // folder the next start sweeps.
        const std::string record = folder.substr(0, folder.size() - 1) + ".owner";
        EXPECT_EQ(qeltest::TempDir::read(record), std::to_string(::getpid()) + "\n") << record;
        EXPECT_EQ(Utf8(job->GetSourcePath()), archive);
        EXPECT_EQ(Utf8(job->FileName()), folder + "Order/order.xml");
    }
    EXPECT_EQ(folders.size(), 3u);
}

TEST_F(TContainer, ConstructionExtractsTheFirstLevelAndFindsTheJobFile)
{
    auto job = Open(Zip(Exported()));
    ASSERT_EQ(job->Entries().size(), 8u);
    // Two XML files at the top: only one is a job.
    EXPECT_EQ(Utf8(job->FileName()), Utf8(job->GetFolder()) + "Order/order.xml");
    EXPECT_EQ(Utf8(job->ParentURL()), Utf8(job->GetFolder()) + "Order/");
    EXPECT_TRUE(Exists(*job, "Order/notes.xml"));
    for (const char* later : {"Order/_info/jobInfo.xml", "Order/_preview/page_0.jpg", "Order/data/a.tif"})
        EXPECT_FALSE(Exists(*job, later)) << later;
    EXPECT_FALSE(job->PreviewsExtracted() || job->InfoExtracted() || job->AllExtracted());
}

TEST_F(TContainer, WithoutAJobFileOrAsNoArchiveTheJobHasNoFile)
{
    auto noJob = Open(Zip({{"notes.xml", "<Notes/>"}, {".hidden.xml", kTicket}}));
    EXPECT_TRUE(noJob->FileName().Empty());
    EXPECT_EQ(noJob->Entries().size(), 2u);

    const std::string corrupt = _dir.write("corrupt.xjb", "not a zip archive");
    TCapturedErrors errors;
    auto broken = Open(corrupt);
    EXPECT_TRUE(broken->FileName().Empty());
    EXPECT_TRUE(broken->Entries().empty());
    EXPECT_FALSE(errors.texts.empty());
}

TEST_F(TContainer, PreviewsAndInformationComeOutOnceWhenAskedFor)
{
    auto job = Open(Zip(Exported()));
    const std::string preview = Utf8(job->PreviewFile(0));
    EXPECT_EQ(preview, Utf8(job->GetFolder()) + "Order/_preview/page_0.jpg");
    EXPECT_TRUE(job->PreviewsExtracted());
    EXPECT_FALSE(Exists(*job, "Order/_info/jobInfo.xml"));
    EXPECT_TRUE(job->PreviewFile(1).Empty());
    // Extracted once: a removed preview is not brought back.
    fs::remove(preview);
    EXPECT_TRUE(job->PreviewFile(0).Empty());

    EXPECT_EQ(Utf8(job->InfoFile()), Utf8(job->GetFolder()) + "Order/_info/jobInfo.xml");
    EXPECT_TRUE(job->InfoExtracted());
    EXPECT_EQ(Utf8(job->PageInfoFile(2)), Utf8(job->GetFolder()) + "Order/_info/pageInfo_2.xml");
    EXPECT_TRUE(job->PageInfoFile(1).Empty());
    EXPECT_FALSE(Exists(*job, "Order/data/a.tif"));
}

TEST_F(TContainer, AContainerWithoutPreviewsTriesEveryTime)
{
    auto job = Open(Zip({{"order.xml", kTicket}}));
    EXPECT_TRUE(job->PreviewFile(0).Empty());
    EXPECT_FALSE(job->PreviewsExtracted());
    EXPECT_TRUE(job->InfoFile().Empty());
    EXPECT_FALSE(job->InfoExtracted());
}

TEST_F(TContainer, ExtractingEverythingSetsAllFlags)
{
    auto job = Open(Zip(Exported()));
    job->ExtractXJBAllFiles();
    EXPECT_TRUE(job->AllExtracted() && job->PreviewsExtracted() && job->InfoExtracted());
    EXPECT_TRUE(Exists(*job, "Order/data/deep/b.tif"));
    EXPECT_FALSE(job->PreviewFile(0).Empty());
}

// As `cp -p` or `rsync -t` leave it: the same file, new bytes, the old
// times. The job opened after reads the new bytes, while the one before
// (still open) keeps what it read.
TEST_F(TContainer, AContainerRewrittenInPlaceWithItsTimesKeptIsReadAnew)
{
    const std::string before = "<Job><Layout><Page Id=\"1\" width=\"10\" height=\"10\"/></Layout></Job>";
    const std::string after = "<Job><Layout><Page Id=\"2\" width=\"20\" height=\"20\"/></Layout></Job>";
    const std::string archive = Zip({{"order.xml", before}});
    auto first = Open(archive);
    const fs::file_time_type stamp = fs::last_write_time(archive);
    const std::string rewritten = Zip({{"order.xml", after}}, "new.xjb");
    {
        std::ifstream in(rewritten, std::ios::binary);
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
    }
    fs::last_write_time(archive, stamp);
    ASSERT_EQ(fs::last_write_time(archive), stamp);

    auto second = Open(archive);
    ASSERT_FALSE(second->FileName().Empty());
    EXPECT_EQ(qeltest::TempDir::read(Utf8(second->FileName())), after);
    EXPECT_EQ(qeltest::TempDir::read(Utf8(first->FileName())), before);
}

TEST_F(TContainer, PrepareFileExtractsOneFileOrTheFilesDirectlyInAFolder)
{
    auto job = Open(Zip(Exported()));
    const std::string root = Utf8(job->GetFolder());
    EXPECT_EQ(job->PrepareFile(NPath(root + "Order/data/a.tif", kUTF8)), 0);
    EXPECT_TRUE(Exists(*job, "Order/data/a.tif"));
    EXPECT_FALSE(Exists(*job, "Order/data/deep/b.tif"));

    EXPECT_EQ(job->PrepareFile(NPath(root + "Order/missing.tif", kUTF8)), -1);
    EXPECT_FALSE(Exists(*job, "Order/missing.tif"));
    // Outside the extraction folder nothing comes from the container.
    EXPECT_EQ(job->PrepareFile(NPath(_dir / "Order/data/a.tif", kUTF8)), -1);

    EXPECT_EQ(job->PrepareFile(NPath(root + "Order/_info/", kUTF8)), 0);
    EXPECT_TRUE(Exists(*job, "Order/_info/pageInfo_0.xml"));
    EXPECT_FALSE(Exists(*job, "Order/_preview/page_0.jpg"));
    EXPECT_EQ(job->PrepareFile(NPath(root + "Order/nothing/", kUTF8)), -1);
}

// A ticket whose source lies in a folder of the container, so it is not
// among the first-level files extracted at construction.
class TContainerSources : public TContainer {
protected:
    std::unique_ptr<NRipJobXJB> OpenLoaded()
    {
        const std::string tiff = _dir / "a.tif";
        riptest::WriteTiff(tiff, 20, 10, 72);
        std::ifstream in(tiff, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string ticket = "<Job><Sources><Source Id=\"5\" URL=\"data/a.tif\"/></Sources>" +
                                   riptest::OutputAt(72) +
                                   "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"100\" "
                                   "height=\"50\"/></Layout></Job>";
        auto job = Open(Zip({{"order.xml", ticket}, {"data/a.tif", bytes}}));
        NXML xml;
        EXPECT_TRUE(xml.LoadFromFile(Utf8(job->FileName()), true));
        EXPECT_EQ(job->SetData(&xml), 0);
        return job;
    }
};

// The job's own refactor extracts everything first. Here the sources get
// their refactored copies alone (the copies the cache reads, made without
// the file checks that would need the files) and the cache is started as
// the engine's reset starts it ("InitCache"): the cache extracts before it
// opens the image. An obstacle in the folder fails the extraction with a
// report, and a later start tries again.
TEST_F(TContainerSources, TheCacheExtractsTheContainerBeforeItOpensASourceImage)
{
    auto job = OpenLoaded();
    NRipSources& sources = *job->SourcesAddr();
    ASSERT_EQ(sources.NRipBaseObject::Refactor(0, nullptr), 0);
    for (auto at = sources.Begin(); at != sources.End(); ++at)
        ASSERT_EQ((*at)->NRipBaseObject::Refactor(0, nullptr), 0);
    const std::string blocker = Utf8(job->GetFolder()) + "Order/data";
    std::ofstream(blocker) << "a file where the container has a folder";
    QelVImage image;
    {
        TCapturedErrors errors;
        EXPECT_EQ(job->StartCache(), -1);
        EXPECT_EQ(std::count(errors.texts.begin(), errors.texts.end(), "XJB file extract error"), 1);
        EXPECT_FALSE(job->AllExtracted());
        EXPECT_EQ(job->SourceImagebyID(NString("5"), image, nullptr), -1);
    }
    fs::remove(blocker);
    TCapturedErrors errors;
    EXPECT_EQ(job->StartCache(), 0);
    EXPECT_TRUE(job->AllExtracted());
    ASSERT_EQ(job->SourceImagebyID(NString("5"), image, nullptr), 0);
    EXPECT_EQ(image.Xsize(), 20);
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
}

} // namespace
