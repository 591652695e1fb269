// The bundle's setting and information functions, bound by name as the
// queue monitor binds them: their answers, their reports, the size protocol
// of the information functions and which calls make the next one
// preprocess the job again.

#include "FileOpens.h"
#include "RipLoadedBundle.h"
#include "TempDir.h"
#include "Utf8Marked.h"
#include "qelRE.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two pages of 20 by 10 at 72 dpi, 8-bit RGB. The expected numbers below follow from it: a whole
// page is 20 * 10 * 3 = 600 bytes, page indexes 0 and 1 exist, and 2 is the first one outside. A
// change of size or space here changes those too.
const char kTicket[] =
    "<Job><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY><ResolutionUnits>dpi"
    "</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent></Output>"
    "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"20\" height=\"10\"/>"
    "<Page Id=\"2\" width=\"20\" height=\"10\"/></Layout></Job>";

// Keeps a job's reports in the order they came. A job is given its address as the user pointer, so
// it must stay in place until that job is closed.
struct TCalls {
    std::vector<std::pair<int, std::string>> items;
    static int Record(int code, const char* text, void* user)
    {
        // A null text is kept as an empty string, since building a std::string from a null pointer
        // is undefined.
        static_cast<TCalls*>(user)->items.emplace_back(code, text ? text : "");
        return 0;
    }
};

// Gives each test a fresh job and its own list of reports, so a count of reports in a test starts
// from zero. The function pointers are bound as the fixture is constructed, before SetUp runs.
class TSettings : public riptest::TLoadedBundle {
protected:
    void SetUp() override
    {
        // The ticket is passed as XML text, not as a path, so this job has no folder of its own;
        // tests that need stored files create a second job from a file. Flag 0x10 turns on the
        // trace line that Preprocesses looks for.
        job = Bind<decltype(&qelRE_CreateJob)>("qelRE_CreateJob")(kTicket, nullptr, nullptr, 0x10,
                                                                  &TCalls::Record, nullptr, nullptr, &reports);
        // A fatal failure here makes the test framework skip the test body, but TearDown still
        // runs and then closes a handle that is null.
        ASSERT_NE(job, nullptr);
    }
    void TearDown() override { Bind<decltype(&qelRE_CloseJob)>("qelRE_CloseJob")(&job); }
    // Whether the call preprocessed the job (the trace line of flag 0x10).
    template <class Call> bool Preprocesses(Call call)
    {
        ::testing::internal::CaptureStdout();
        call();
        // Trace text may still sit in the stdio buffer, so it is pushed out before the captured
        // text is taken and searched.
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout().find("qelRipEngine - Preprocess with handle:") !=
               std::string::npos;
    }

    void* job = nullptr;
    TCalls reports;

    decltype(&qelRE_SetZoom) zoom = Bind<decltype(&qelRE_SetZoom)>("qelRE_SetZoom");
    decltype(&qelRE_SetZoomEx) zoomEx = Bind<decltype(&qelRE_SetZoomEx)>("qelRE_SetZoomEx");
    decltype(&qelRE_PageHistogram) histogram = Bind<decltype(&qelRE_PageHistogram)>("qelRE_PageHistogram");
    decltype(&qelRE_ResizePageEx) resize = Bind<decltype(&qelRE_ResizePageEx)>("qelRE_ResizePageEx");
};

} // namespace

TEST_F(TSettings, AZoomOfZeroIsRefusedWithItsTextAndCodeZero)
{
    // One bad factor is enough for a refusal: the other, 1.0, is valid by itself.
    EXPECT_EQ(zoomEx(job, 1.0, 0.0), -1);
    ASSERT_EQ(reports.items.size(), 1u);
    EXPECT_EQ(reports.items[0].first, 0);
    EXPECT_NE(reports.items[0].second.find(": Zoom must be bigger than 0\n"), std::string::npos)
        << reports.items[0].second;
    // The negative zoom adds the second report. The null job after it is refused without one,
    // which is why the count stops at 2.
    EXPECT_EQ(zoom(job, -2.0), -1);
    EXPECT_EQ(zoom(nullptr, 1.0), -1);
    EXPECT_EQ(reports.items.size(), 2u);
    EXPECT_EQ(zoom(job, 0.5), 0);
    EXPECT_EQ(reports.items.size(), 2u);
}

TEST_F(TSettings, WhichCallsMakeTheNextCallPreprocessAgain)
{
    // The first histogram does the preprocessing and the second finds it done. Only with both
    // shown can a trace line in the table below be put down to the call made just before it.
    EXPECT_TRUE(Preprocesses([&] { EXPECT_GT(histogram(job, nullptr, 0, 0), 0); }));
    EXPECT_FALSE(Preprocesses([&] { EXPECT_GT(histogram(job, nullptr, 0, 0), 0); }));
    // A row holds a call that must answer 0, and whether the next histogram then has to preprocess
    // again.
    struct TCase {
        const char* name;
        std::function<int()> call;
        bool clears;
    };
    auto objectMessage = Bind<decltype(&qelRE_SendObjectMessage)>("qelRE_SendObjectMessage");
    auto message = Bind<decltype(&qelRE_SendMessage)>("qelRE_SendMessage");
    auto outputProfile = Bind<decltype(&qelRE_SetOutputProfile)>("qelRE_SetOutputProfile");
    auto post = Bind<decltype(&qelRE_SetPagePostTransform)>("qelRE_SetPagePostTransform");
    // The rows share one job and their order matters. The histogram after each row leaves the job
    // preprocessed for the next: zoom clears it, its histogram builds it again, and so the resize
    // row can show that it clears nothing.
    const std::vector<TCase> cases = {
        {"zoom", [&] { return zoom(job, 0.5); }, true},
        {"resize", [&] { return resize(job, -1, "30", "20", 0); }, false},
        {"object message", [&] { return objectMessage(job, "set", "Page@0.Object@0.angle", "5"); }, false},
        {"message", [&] { return message(job, "Nobody", 1, nullptr); }, true},
        {"output profile", [&] { return outputProfile(job, "@sRGB"); }, true},
        {"post transform",
         [&] { return post(job, 0, "<Page><Transformations><Invert/></Transformations></Page>"); }, true},
    };
    for (const TCase& row : cases) {
        // The call runs outside the capture, so a trace line it printed itself would not count;
        // only the histogram that follows is measured.
        EXPECT_EQ(row.call(), 0) << row.name;
        EXPECT_EQ(Preprocesses([&] { histogram(job, nullptr, 0, 0); }), row.clears) << row.name;
    }
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(reports.items.empty()) << reports.items.front().second;
}

TEST_F(TSettings, ResizeAndPostTransformsRefuseAPageOutside)
{
    auto post = Bind<decltype(&qelRE_SetPagePostTransform)>("qelRE_SetPagePostTransform");
    // With two pages, 2 is the first index above the range and -2 the first one refused below it,
    // because -1 is itself accepted, as the table of calls above shows.
    EXPECT_EQ(resize(job, 2, "30", "20", 0), -1);
    EXPECT_EQ(resize(job, -2, "30", "20", 0), -1);
    EXPECT_EQ(Bind<decltype(&qelRE_ResizePage)>("qelRE_ResizePage")(job, 1, "30", "20"), 0);
    EXPECT_EQ(post(job, 2, "<Page/>"), -1);
    // A page outside the range is answered with -1 alone. The broken XML below, for a page that
    // exists, is the refusal that also gives a report.
    EXPECT_TRUE(reports.items.empty());
    EXPECT_EQ(post(job, 0, "<Page"), -1);
    EXPECT_EQ(reports.items.size(), 1u);
}

// A post transformation that does not load (an intent no conversion knows)
// is a refusal: the call answers it, with the transformation's own report.
TEST_F(TSettings, ARefusedPostTransformationFailsTheCallWithItsReport)
{
    auto post = Bind<decltype(&qelRE_SetPagePostTransform)>("qelRE_SetPagePostTransform");
    EXPECT_EQ(post(job, 0,
                   "<Page><Transformations><ConvertProfile Space=\"RGB\" intent=\"sideways\"/>"
                   "</Transformations></Page>"),
              -1);
    EXPECT_FALSE(reports.items.empty());
    // How many reports the refusal makes is left open, at least one. The count is kept so that the
    // next call can be shown to add none.
    const size_t refused = reports.items.size();
    // The refusal does not spoil the job: a good transformation is still accepted afterwards, here
    // with page -1.
    EXPECT_EQ(post(job, -1, "<Page><Transformations><Invert/></Transformations></Page>"), 0);
    EXPECT_EQ(reports.items.size(), refused);
}

// A page whose transformation fails without a message of its own (a band
// count of 0) cannot be read or exported: each call answers -1 and says
// once, in words, that the page could not be made.
TEST_F(TSettings, APageThatFailsWithoutAMessageFailsTheReadAndTheExportWithAReport)
{
    auto post = Bind<decltype(&qelRE_SetPagePostTransform)>("qelRE_SetPagePostTransform");
    auto getRect = Bind<decltype(&qelRE_GetRect)>("qelRE_GetRect");
    auto exportToDisk = Bind<decltype(&qelRE_ExportToDisk)>("qelRE_ExportToDisk");
    // The transformation itself loads with 0 and no report. The failure appears only when the page
    // has to be composed, which is what the read and the export below do.
    ASSERT_EQ(post(job, 0, "<Page><Transformations><BandCount number=\"0\"/></Transformations></Page>"), 0);
    ASSERT_TRUE(reports.items.empty()) << reports.items.front().second;
    const re_RECT all{-1, -1, -1, -1};
    long size = 0;
    int width = 0, height = 0;
    // Asking only for the sizes, with no buffer, already needs the page, so it fails like a full
    // read.
    EXPECT_EQ(getRect(job, &all, nullptr, &size, &width, &height, 0), -1);
    ASSERT_EQ(reports.items.size(), 1u);
    // The text counts pages from 1 while the calls count from 0, so page index 0 is told as page
    // 1.
    EXPECT_EQ(reports.items[0].second, "The page 1 could not be composed\n");
    const qeltest::TempDir dir;
    EXPECT_EQ(exportToDisk(job, (dir / "page.tif").c_str(), 0, 0), -1);
    // The export tells the failure again instead of relying on the report of the read: one report
    // for each failing call, two in all.
    ASSERT_EQ(reports.items.size(), 2u);
    EXPECT_EQ(reports.items[1].second, "The page 1 could not be composed\n");
    // The failed export must leave no file under the name asked for.
    EXPECT_FALSE(fs::exists(dir / "page.tif"));
}

TEST_F(TSettings, ObjectMessagesAlwaysAnswerZeroAndTheRipCMMCallAlwaysFails)
{
    auto objectMessage = Bind<decltype(&qelRE_SendObjectMessage)>("qelRE_SendObjectMessage");
    // The ticket has no page 9, yet the answer is 0 and nothing is reported, so a caller cannot
    // learn from the answer whether the object was found. Only a null job gives -1.
    EXPECT_EQ(objectMessage(job, "set", "Page@9.angle", "5"), 0);
    EXPECT_EQ(objectMessage(job, "set", "Object@0.angle", "5"), 0);
    EXPECT_EQ(objectMessage(nullptr, "set", "Page@0.angle", "5"), -1);
    EXPECT_TRUE(reports.items.empty());
    // Outside any call the process's first handler is this job's.
    EXPECT_EQ(Bind<decltype(&qelRE_SetOutputRipCMM)>("qelRE_SetOutputRipCMM")(job, "a", "b", "c"), -1);
    // The null job's failure is told as well: the two calls make the two reports counted below,
    // both received by the handler given when the fixture's job was created.
    EXPECT_EQ(Bind<decltype(&qelRE_SetOutputRipCMMEx)>("qelRE_SetOutputRipCMMEx")(nullptr, "a", "b", "c", 0), -1);
    ASSERT_EQ(reports.items.size(), 2u);
    for (const auto& [code, text] : reports.items) {
        EXPECT_EQ(code, 0);
        EXPECT_NE(text.find("qelRE_SetOutputRipCMM call is not valid in Mac platforms"), std::string::npos);
    }
}

TEST_F(TSettings, InformationBuffersTooSmallAreLeftUntouched)
{
    // The histogram: -1 for a short buffer, which stays as it was.
    const int needed = histogram(job, nullptr, 0, 0);
    // The size includes the closing zero, so a buffer of exactly this many bytes is enough and its
    // last byte is that zero.
    ASSERT_GT(needed, 1);
    // Four bytes more than needed, all filled with x, so that a write beyond the size given would
    // show.
    std::vector<char> buffer(size_t(needed) + 4, 'x');
    // One byte too few is refused with -1 and not cut short; the untouched x bytes prove that
    // nothing was written.
    EXPECT_EQ(histogram(job, buffer.data(), size_t(needed - 1), 0), -1);
    EXPECT_EQ(std::string(buffer.data(), 4), "xxxx");
    EXPECT_EQ(histogram(job, buffer.data(), size_t(needed), 0), needed);
    EXPECT_EQ(buffer[size_t(needed - 1)], '\0');
    EXPECT_EQ(buffer[size_t(needed)], 'x');
    EXPECT_NE(std::string(buffer.data()).find("ImageInfo"), std::string::npos);
    EXPECT_EQ(histogram(job, nullptr, 0, 5), -1);
    // The page information: the size it needs, whatever the buffer.
    auto pageInfo = Bind<decltype(&qelRE_PageInfo)>("qelRE_PageInfo");
    const int size = pageInfo(job, nullptr, 0, 1, 0);
    ASSERT_GT(size, 1);
    std::vector<char> info(size_t(size) + 1, 'y');
    // Unlike the histogram, a short buffer is answered with the size needed and not with -1. A
    // caller must compare the answer with its buffer's size to know whether the text was written.
    EXPECT_EQ(pageInfo(job, info.data(), size_t(size - 1), 1, 0), size);
    EXPECT_EQ(info[0], 'y');
    EXPECT_EQ(pageInfo(job, info.data(), size_t(size), 1, 0), size);
    EXPECT_EQ(std::strlen(info.data()) + 1, size_t(size));
    EXPECT_EQ(info[size_t(size)], 'y');
    EXPECT_NE(std::string(info.data()).find("PageInfo"), std::string::npos);
}

TEST_F(TSettings, TheJobInformationAnswersTheSizeItNeedsAndFillsOnlyABufferThatHoldsIt)
{
    auto jobInfo = Bind<decltype(&qelRE_GetJobInfo)>("qelRE_GetJobInfo");
    const int size = jobInfo(job, nullptr, 0, 0);
    ASSERT_GT(size, 1);
    std::vector<char> info(size_t(size) + 1, 'y');
    EXPECT_EQ(jobInfo(job, info.data(), size_t(size - 1), 0), size);
    // The whole buffer is compared, not only its start, so even a partly written answer would be
    // caught.
    EXPECT_EQ(std::string(info.begin(), info.end()), std::string(size_t(size) + 1, 'y'));
    EXPECT_EQ(jobInfo(job, info.data(), size_t(size), 0), size);
    EXPECT_EQ(std::strlen(info.data()) + 1, size_t(size));
    EXPECT_EQ(info[size_t(size)], 'y');
    EXPECT_NE(std::string(info.data()).find("<JobInfo"), std::string::npos);
    EXPECT_EQ(jobInfo(nullptr, nullptr, 0, 0), -1);
    EXPECT_TRUE(reports.items.empty());
}

TEST_F(TSettings, TheStoredJobInformationIsReadUntilTheJobChangesOrCoverageIsAskedFor)
{
    const qeltest::TempDir dir;
    // The ticket lies in a file here, which gives the job a folder; the stored information is
    // looked for in the _info folder beside it.
    dir.write("job.xml", kTicket);
    const std::string stored = "<?xml version=\"1.0\"?><JobInfo stored=\"yes\"/>";
    dir.write("_info/jobInfo.xml", stored);
    TCalls calls;
    void* handle = Bind<decltype(&qelRE_CreateJob)>("qelRE_CreateJob")(
        qeltest::Utf8Marked(dir / "job.xml").c_str(), nullptr, nullptr, 0, &TCalls::Record, nullptr, nullptr, &calls);
    ASSERT_NE(handle, nullptr);
    auto jobInfo = Bind<decltype(&qelRE_GetJobInfo)>("qelRE_GetJobInfo");
    // Asks for the size first and then for the text. If the size were -1, the buffer would be one
    // zero byte, the second call would have to answer -1 again, and the text would come out empty.
    auto text = [&](unsigned long flags) {
        const int size = jobInfo(handle, nullptr, 0, flags);
        std::vector<char> buffer(size > 0 ? size_t(size) : 1, 0);
        EXPECT_EQ(jobInfo(handle, buffer.data(), buffer.size(), flags), size);
        return std::string(buffer.data());
    };
    EXPECT_EQ(text(0), stored);
    // Coverage asks for the information anew.
    const std::string covered = text(0x4000000);
    EXPECT_EQ(covered.find("stored=\"yes\""), std::string::npos);
    EXPECT_NE(covered.find("<JobInfo"), std::string::npos);
    // Asking for coverage neither replaces the stored information nor marks it stale: without the
    // flag the stored text is answered again, byte for byte.
    EXPECT_EQ(text(0), stored);
    // A changed job never answers its stale stored information.
    ASSERT_EQ(zoom(handle, 0.5), 0);
    // The zoom changed only the job in memory and the stored file still lies there, so the answer
    // must come from the job and not from the file.
    const std::string changed = text(0);
    EXPECT_EQ(changed.find("stored=\"yes\""), std::string::npos);
    EXPECT_NE(changed.find("<JobInfo"), std::string::npos);
    EXPECT_TRUE(calls.items.empty()) << calls.items.front().second;
    Bind<decltype(&qelRE_CloseJob)>("qelRE_CloseJob")(&handle);
}

// The stored information files of a job's folder that others may write
// into (a hot folder): one behind a link that leads out of the folder is
// none of the job's (never listed, never opened: the information is built
// anew), nor is one in a folder linked there; a link inside the folder, or
// a file beyond what the engine ever writes, is refused naming it; a FIFO
// is never waited on.
TEST_F(TSettings, AStoredInformationFileIsReadOnlyWhereItLiesInTheJobsFolder)
{
    // The job's folder and the private one are siblings, so a link from _info to private leads out
    // of the job's folder, while one to job/other stays inside it.
    const qeltest::TempDir dir;
    dir.write("job/job.xml", kTicket);
    const std::string secret = "<?xml version=\"1.0\"?><JobInfo secret=\"yes\"/>";
    dir.write("private/jobInfo.xml", secret);
    dir.write("private/pageInfo_1.xml", "<?xml version=\"1.0\"?><PageInfo secret=\"yes\"/>");
    dir.write("job/other/kept.xml", secret);
    // From here on job is the path of this test's folder and hides the fixture's handle of the
    // same name; the jobs tested are the handles created in the loop.
    const fs::path job = dir.path() / "job";
    const fs::path info = job / "_info";
    auto jobInfo = Bind<decltype(&qelRE_GetJobInfo)>("qelRE_GetJobInfo");
    auto pageInfo = Bind<decltype(&qelRE_PageInfo)>("qelRE_PageInfo");
    // A row plants one thing in place of a stored file, chooses the page or the job information,
    // and names the refusal expected, if there is one.
    struct TCase {
        const char* name;
        std::function<void()> plant;
        bool page;
        std::string refusal; // empty: built anew
    };
    const std::string inside = (info / "jobInfo.xml").string();
    const TCase cases[] = {
        {"a link to a private file",
         [&] { fs::create_symlink(dir.path() / "private/jobInfo.xml", info / "jobInfo.xml"); }, false, ""},
        {"a link to a private page file",
         [&] { fs::create_symlink(dir.path() / "private/pageInfo_1.xml", info / "pageInfo_1.xml"); }, true,
         ""},
        {"a link to a private folder", [&] { fs::create_symlink(dir.path() / "private", info); }, false, ""},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(inside.c_str(), 0600), 0); }, false, ""},
        {"a link inside the folder",
         [&] { fs::create_symlink(job / "other/kept.xml", info / "jobInfo.xml"); }, false,
         inside + " is reached through a link"},
        {"a file larger than any the engine writes",
         [&] {
             std::ofstream(inside, std::ios::binary).put('<');
             // The size is 2 * 256 MiB + 1 MiB + 1 byte = 537919489 bytes. The file is lengthened,
             // not written out, so the content after the first byte reads as zeros.
             fs::resize_file(inside, 2 * (uint64_t(256) << 20) + (uint64_t(1) << 20) + 1);
         },
         false, inside + " cannot be read: it holds more than "},
    };
    for (const TCase& one : cases) {
        SCOPED_TRACE(one.name);
        // Removing a link removes the link and not what it points to, so the private folder
        // outlives the row that links _info to it.
        fs::remove_all(info);
        // In that one row _info itself is the link, and a link cannot be created where a folder
        // already stands.
        if (std::string(one.name) != "a link to a private folder")
            fs::create_directories(info);
        // A fatal failure inside the lambda only leaves the lambda; this wrapper is what ends the
        // test when planting fails.
        ASSERT_NO_FATAL_FAILURE(one.plant());
        // The watches start before the job is created, so that opens during its creation are
        // counted too.
        const qeltest::FileOpens opens(dir.path() / "private/jobInfo.xml");
        const qeltest::FileOpens pageOpens(dir.path() / "private/pageInfo_1.xml");
        const qeltest::FileOpens folderOpens(dir.path() / "private");
        // A watch that did not start would count nothing, and the zeros expected at the end would
        // prove nothing.
        ASSERT_TRUE(opens.Watching() && pageOpens.Watching() && folderOpens.Watching());
        TCalls calls;
        void* handle = Bind<decltype(&qelRE_CreateJob)>("qelRE_CreateJob")(
            qeltest::Utf8Marked(job / "job.xml").c_str(), nullptr, nullptr, 0, &TCalls::Record, nullptr, nullptr,
            &calls);
        ASSERT_NE(handle, nullptr);
        const int size = one.page ? pageInfo(handle, nullptr, 0, 1, 0) : jobInfo(handle, nullptr, 0, 0);
        std::string text;
        // A refused call is not repeated for the text, so the refusal is reported once, which the
        // count of 1 below relies on.
        if (size > 0) {
            std::vector<char> buffer(size_t(size), 0);
            EXPECT_EQ(one.page ? pageInfo(handle, buffer.data(), buffer.size(), 1, 0)
                               : jobInfo(handle, buffer.data(), buffer.size(), 0),
                      size);
            text = buffer.data();
        }
        if (one.refusal.empty()) {
            EXPECT_NE(text.find(one.page ? "<PageInfo" : "<JobInfo"), std::string::npos) << text;
            EXPECT_EQ(text.find("secret"), std::string::npos) << text;
            EXPECT_TRUE(calls.items.empty()) << calls.items.front().second;
        } else {
            EXPECT_EQ(size, -1) << text.substr(0, 200);
            ASSERT_EQ(calls.items.size(), 1u);
            EXPECT_NE(calls.items[0].second.find(one.refusal), std::string::npos) << calls.items[0].second;
        }
        // The job is closed before the opens are counted, so the counts cover its whole life.
        Bind<decltype(&qelRE_CloseJob)>("qelRE_CloseJob")(&handle);
        EXPECT_EQ(opens.Count(), 0) << "the private information file was opened";
        EXPECT_EQ(pageOpens.Count(), 0) << "the private page information file was opened";
        EXPECT_EQ(folderOpens.Count(), 0) << "the private folder was listed";
    }
}

TEST_F(TSettings, TheJobProfileAndTheChannelsOfATransformFile)
{
    // No output profile file and no profile on the page image.
    EXPECT_EQ(Bind<decltype(&qelRE_GetJobProfile)>("qelRE_GetJobProfile")(job, nullptr, 0, 0) >= 0, true);
    auto channels = Bind<decltype(&qelRE_ChromundCMM_GetChannels)>("qelRE_ChromundCMM_GetChannels");
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("qelre_channels_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // A missing file answers 0, while one that exists but holds no transform answers -1, so the
    // two can be told apart.
    EXPECT_EQ(channels(qeltest::Utf8Marked(folder / "missing.xml").c_str(), nullptr), 0);
    const fs::path garbage = folder / "garbage.xml";
    FILE* file = std::fopen(garbage.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("<NotATransform/>", file);
    std::fclose(file);
    EXPECT_EQ(channels(qeltest::Utf8Marked(garbage).c_str(), nullptr), -1);
    fs::remove_all(folder);
}

TEST_F(TSettings, AProofingProfileThatIsNowhereIsRefusedWithItsPath)
{
    auto proofing = Bind<decltype(&qelRE_SetProofingProfile)>("qelRE_SetProofingProfile");
    EXPECT_EQ(proofing(job, "/nowhere/proof.icc", "lcms", "relative", true), -1);
    ASSERT_EQ(reports.items.size(), 1u);
    EXPECT_EQ(reports.items[0].first, 110);
    EXPECT_NE(reports.items[0].second.find("/nowhere/proof.icc"), std::string::npos);
    // The refusal leaves the job usable: a built-in profile name is accepted next, by this call
    // and by the extended one, and the count of reports stays at 1.
    EXPECT_EQ(proofing(job, "@sRGB", "lcms", "relative", true), 0);
    EXPECT_EQ(Bind<decltype(&qelRE_SetProofingProfileEx)>("qelRE_SetProofingProfileEx")(
                  job, "@sRGB", "@sRGB", "lcms", "relative", true, false, false),
              0);
    EXPECT_EQ(reports.items.size(), 1u);
}

TEST_F(TSettings, RectangleReadsOfPagesWithTheSizeProtocol)
{
    auto getRect = Bind<decltype(&qelRE_GetRect)>("qelRE_GetRect");
    auto getRectEx = Bind<decltype(&qelRE_GetRectEx)>("qelRE_GetRectEx");
    const re_RECT all{-1, -1, -1, -1};
    long size = 0;
    int width = 0, height = 0;
    // A negative page reads page 0; without a buffer only the sizes.
    ASSERT_EQ(getRect(job, &all, nullptr, &size, &width, &height, -3), 0);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 10);
    // Three bytes for each RGB pixel: 20 * 10 * 3 = 600, the number the refusal of a shorter
    // buffer names below.
    EXPECT_EQ(size, 20 * 10 * 3);
    std::vector<unsigned char> buffer(size_t(size), 0);
    ASSERT_EQ(getRectEx(job, &all, buffer.data(), &size, &width, &height, 1, 0x80000), 0);
    // The buffer started as zeros, so 255 shows that the read wrote it: a page with nothing on it
    // is white.
    EXPECT_EQ(buffer[0], 255);
    // 599 bytes, one too few: the read fails and its report names the 600 it needs.
    long shorter = size - 1;
    EXPECT_EQ(getRect(job, &all, buffer.data(), &shorter, &width, &height, 0), -1);
    ASSERT_EQ(reports.items.size(), 1u);
    EXPECT_NE(reports.items[0].second.find("Should be 600 bytes long"), std::string::npos);
    EXPECT_EQ(getRect(nullptr, &all, nullptr, &size, &width, &height, 0), -1);
}

TEST_F(TSettings, ReadsWhileAnotherThreadRebuildsThePagesReadWholePages)
{
    auto getRect = Bind<decltype(&qelRE_GetRect)>("qelRE_GetRect");
    const re_RECT all{-1, -1, -1, -1};
    std::atomic<bool> done{false};
    // The zooms drop and rebuild the page table; a read that took no lock
    // would read a freed page.
    std::thread zooms([&] {
        // Even rounds set 1.0 and odd ones 0.5, so the page keeps changing between 20 x 10 and 10
        // x 5.
        for (int i = 0; i < 40; ++i)
            zoom(job, i % 2 ? 0.5 : 1.0);
        done = true;
    });
    int reads = 0;
    // The second condition guarantees at least one read even if all the zooms finish before the
    // loop begins.
    while (!done || reads == 0) {
        long size = 0;
        int width = 0, height = 0;
        // Sized for the larger page, 600 bytes; the smaller one needs 10 * 5 * 3 = 150 and fits as
        // well.
        std::vector<unsigned char> buffer(20 * 10 * 3);
        // The size is passed by pointer and may be written by the call, so it is set again for
        // every read.
        size = long(buffer.size());
        EXPECT_EQ(getRect(job, &all, buffer.data(), &size, &width, &height, 0), 0);
        // Either size is right, depending on which zoom came last. A mixture such as 20 x 5 would
        // mean the read saw a page halfway through a change.
        EXPECT_TRUE((width == 20 && height == 10) || (width == 10 && height == 5)) << width << "x" << height;
        ++reads;
    }
    // The thread is joined before the reports are looked at, since its zooms could add to the same
    // list.
    zooms.join();
    EXPECT_TRUE(reports.items.empty());
}

namespace {

// Counts the callbacks in plain ints that are read as soon as the call returns, so the test relies
// on them all having come by then.
struct TTiles {
    int tiles = 0;
    int ends = 0;
    static int Tile(int, int, int, int, void*, int, int, int, void* user)
    {
        ++static_cast<TTiles*>(user)->tiles;
        return 0;
    }
    static void End(void* user) { ++static_cast<TTiles*>(user)->ends; }
};

} // namespace

TEST_F(TSettings, AsynchronousReadsOfAPageEndOnceOnTheCallingThread)
{
    auto async = Bind<decltype(&qelRE_GetRectAsync)>("qelRE_GetRectAsync");
    const re_RECT all{-1, -1, -1, -1};
    TTiles seen;
    ASSERT_EQ(async(job, &all, &TTiles::Tile, &TTiles::End, -1, &seen), 0);
    // The whole 20 x 10 page comes in one tile, followed by one end.
    EXPECT_EQ(seen.tiles, 1);
    EXPECT_EQ(seen.ends, 1);
    EXPECT_EQ(async(nullptr, &all, &TTiles::Tile, &TTiles::End, 0, &seen), -1);
    EXPECT_TRUE(reports.items.empty());
}

TEST_F(TSettings, MemoryPreviewsFromTheStoredPreviewUntilTheJobChanges)
{
    const fs::path folder = fs::temp_directory_path() / ("qelre_preview_" + std::to_string(::getpid()));
    fs::create_directories(folder / "_preview");
    {
        std::ofstream(folder / "job.xml", std::ios::binary) << kTicket;
        // A 400 x 100 grey preview (the reader knows it by its content).
        std::ofstream out(folder / "_preview" / "page_0.jpg", std::ios::binary);
        // A 400 x 100 colour image in which every byte is 90. The value is looked for later as
        // proof that the pixels came from this file, and the block closes the file before the job
        // is created.
        out << "P6\n400 100\n255\n" << std::string(400 * 100 * 3, char(90));
    }
    TCalls calls;
    void* stored = Bind<decltype(&qelRE_CreateJob)>("qelRE_CreateJob")(
        qeltest::Utf8Marked(folder / "job.xml").c_str(), nullptr, nullptr, 0, &TCalls::Record, nullptr, nullptr, &calls);
    ASSERT_NE(stored, nullptr);
    auto preview = Bind<decltype(&qelRE_PreviewToMemEx)>("qelRE_PreviewToMemEx");
    int width = 40, height = 40;
    // The width and height passed in are the box to fit: 400 x 100 into 40 x 40 gives 40 x 10, or
    // 1200 bytes. The page itself is twice as wide as high and would give 40 x 20, so the shape
    // alone tells that the stored preview was used.
    EXPECT_EQ(preview(stored, &width, &height, nullptr, 0, 0, 0), 40 * 10 * 3);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 10);
    std::vector<char> buffer(40 * 10 * 3, 'x');
    EXPECT_EQ(preview(stored, &width, &height, buffer.data(), buffer.size() - 1, 0, 0), -1);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(preview(stored, &width, &height, buffer.data(), buffer.size(), 0, 0), 40 * 10 * 3);
    EXPECT_EQ(buffer[0], char(90));
    // A changed job: the stored preview is stale.
    ASSERT_EQ(zoom(stored, 0.5), 0);
    // The earlier calls replaced both values with the size of the preview, so the box has to be
    // set again.
    width = height = 40;
    EXPECT_EQ(preview(stored, &width, &height, nullptr, 0, 0, 0), -1);
    // Without a usable stored preview the plain call fails. With flag 0x1 one is made from the
    // page, whose shape of two to one fills the box as 40 x 20, or 2400 bytes.
    EXPECT_EQ(preview(stored, &width, &height, nullptr, 0, 0x1, 0), 40 * 20 * 3);
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 20);
    EXPECT_TRUE(calls.items.empty());
    Bind<decltype(&qelRE_CloseJob)>("qelRE_CloseJob")(&stored);
    fs::remove_all(folder);
}

TEST_F(TSettings, RipSettingsAndPrintSchemesThatDoNotLoadLeaveTheJob)
{
    auto update = Bind<decltype(&qelRE_UpdateRipSettings)>("qelRE_UpdateRipSettings");
    auto scheme = Bind<decltype(&qelRE_SetOutputPrintScheme)>("qelRE_SetOutputPrintScheme");
    EXPECT_EQ(update(job, "<PrintScheme"), -1);
    ASSERT_EQ(reports.items.size(), 1u);
    EXPECT_NE(reports.items[0].second.find("Error reading XML data"), std::string::npos);
    // An empty print scheme is valid; only XML that cannot be parsed is refused.
    EXPECT_EQ(update(job, "<PrintScheme/>"), 0);
    const fs::path folder = fs::temp_directory_path() / ("qelre_scheme_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string missing = (folder / "missing.xml").string();
    EXPECT_EQ(scheme(job, qeltest::Utf8Marked(missing).c_str()), -1);
    ASSERT_EQ(reports.items.size(), 2u);
    EXPECT_EQ(reports.items[1].first, 128);
    EXPECT_NE(reports.items[1].second.find(missing), std::string::npos);
    const std::string empty = (folder / "empty.xml").string();
    std::ofstream(empty) << "<Schemes/>";
    // The file is well-formed but holds no PrintScheme, which is refused with a report of its own.
    // The next file, with one inside Schemes, is accepted.
    EXPECT_EQ(scheme(job, qeltest::Utf8Marked(empty).c_str()), -1);
    EXPECT_EQ(reports.items.size(), 3u);
    const std::string good = (folder / "good.xml").string();
    std::ofstream(good) << "<Schemes name=\"a\"><PrintScheme/></Schemes>";
    EXPECT_EQ(scheme(job, qeltest::Utf8Marked(good).c_str()), 0);
    EXPECT_EQ(reports.items.size(), 3u);
    // The job still renders.
    EXPECT_GT(histogram(job, nullptr, 0, 0), 0);
    fs::remove_all(folder);
}

TEST_F(TSettings, AProofingProfileFromAFileWithAndWithoutAMark)
{
    const fs::path folder = fs::temp_directory_path() / ("qelre_proof_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // A name that is UTF-8 beyond ASCII: without a mark it is still found.
    const fs::path profile = folder / "pr\xC3\xBC" "f.icc";
    fs::copy_file(fs::path(QEL_SOURCE_DIR) / "fuzz/corpus/qelcmm_profile/gray.icc", profile);
    auto proofing = Bind<decltype(&qelRE_SetProofingProfile)>("qelRE_SetProofingProfile");
    auto proofingEx = Bind<decltype(&qelRE_SetProofingProfileEx)>("qelRE_SetProofingProfileEx");
    EXPECT_EQ(proofing(job, profile.c_str(), "lcms", "relative", true), 0);
    // The three bytes in front are the UTF-8 byte order mark; with it the same path must lead to
    // the same file.
    const std::string marked = "\xEF\xBB\xBF" + profile.string();
    EXPECT_EQ(proofingEx(job, marked.c_str(), "@sRGB", "lcms", "relative", true, false, false), 0);
    // Each report is added as a failure of its own, so that a failing run shows every code and
    // text.
    for (const auto& [code, text] : reports.items)
        ADD_FAILURE() << code << " " << text;
    fs::remove_all(folder);
}

// The job's output profile is answered from the file the job opened for
// it: swapped for a link to another profile after the job was prepared, the
// bytes answered are still those of the file the ticket named.
TEST_F(TSettings, TheJobProfileIsTheFileTheJobOpened)
{
    qeltest::TempDir dir;
    const fs::path profile = dir.path() / "profile.icc";
    fs::copy_file("/usr/share/color/icc/colord/sRGB.icc", profile);
    // The expected bytes are read before the swap; afterwards this path leads to the other
    // profile.
    const std::string bytes = qeltest::TempDir::read(profile);
    const std::string ticket =
        "<Job><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY><ResolutionUnits>dpi"
        "</ResolutionUnits><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent><OutputProfile "
        "Filename=\"" +
        profile.string() +
        "\"/></Output><Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"20\" "
        "height=\"10\"/></Layout></Job>";
    TCalls calls;
    void* handle = Bind<decltype(&qelRE_CreateJob)>("qelRE_CreateJob")(
        qeltest::Utf8Marked(ticket).c_str(), nullptr, nullptr, 0, &TCalls::Record, nullptr, nullptr, &calls);
    ASSERT_NE(handle, nullptr);
    auto jobProfile = Bind<decltype(&qelRE_GetJobProfile)>("qelRE_GetJobProfile");
    // The order matters: this query has the job open its profile while the path still names the
    // first file, and only then is the file swapped.
    ASSERT_EQ(jobProfile(handle, nullptr, 0, 0), int(bytes.size()));
    fs::remove(profile);
    fs::create_symlink("/usr/share/color/icc/colord/SwappedRedAndGreen.icc", profile);
    // The spare room lets a somewhat longer profile be answered as well, so a wrong file would
    // show in the size and not as a buffer too small.
    std::vector<char> buffer(bytes.size() + 4096);
    EXPECT_EQ(jobProfile(handle, buffer.data(), buffer.size(), 0), int(bytes.size()));
    // The size alone could agree by chance, so the content is compared too.
    EXPECT_EQ(std::string(buffer.data(), bytes.size()), bytes);
    EXPECT_TRUE(calls.items.empty()) << calls.items.front().second;
    Bind<decltype(&qelRE_CloseJob)>("qelRE_CloseJob")(&handle);
}
