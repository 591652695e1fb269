// The job's refactor defaults, its answer to "Job." variables, its export
// and its abort of cached images.

#include "NRImage.h"
#include "NRipJob.h"
#include "RipJobTestSupport.h"
#include "RipLayoutTestSupport.h"
#include "RipTestElements.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

using namespace riptest;

namespace {

std::string OutputValue(NRipJob& job, const char* key)
{
    NString value;
    return job.OutputAddr()->ValueForKey(key, value, NRipBaseObject::kRefactored)
               ? std::string(value.Data(NString::kEncodingUTF8))
               : "(none)";
}

TEST(NRipJobRefactor, FillsTheOutputDefaultsWithoutSourcesAndDoesNothingTheSecondTime)
{
    auto job = Job("<Job><Output/></Job>");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    EXPECT_EQ(OutputValue(*job, "ResolutionUnits"), "dpi");
    EXPECT_EQ(std::stod(OutputValue(*job, "ResolutionX")), 72);
    EXPECT_EQ(std::stod(OutputValue(*job, "ResolutionY")), 72);
    EXPECT_EQ(OutputValue(*job, "Space"), "RGB");
    EXPECT_EQ(OutputValue(*job, "BitsPerComponent"), "8");
    // RGB has a fixed band count: no channel count is written.
    NString channels;
    EXPECT_FALSE(job->OutputAddr()->InksetAddr()->AttributeForKey("NumChannels", channels,
                                                                  NRipBaseObject::kRefactored));
    NString cmm;
    EXPECT_TRUE(
        job->OutputAddr()->WorkingProfilesAddr()->AttributeForKey("CMM", cmm, NRipBaseObject::kRefactored));
    EXPECT_EQ(cmm.Data(NString::kEncodingUTF8), "lcms");
    // Refactored already: a change of the loaded copy is not seen until Unrefactor.
    job->OutputAddr()->SetValueForKey("Space", "CMYK", NRipBaseObject::kLoaded);
    EXPECT_EQ(job->Refactor(0, nullptr), 0);
    EXPECT_EQ(OutputValue(*job, "Space"), "RGB");
    job->Unrefactor(NRipBaseObject::kUnrefactorMembers);
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    EXPECT_EQ(OutputValue(*job, "Space"), "CMYK");
}

// A source that the cache cannot prepare ends the refactor with the cache's
// failure and its report: the output defaults that come after it (which read
// the cached sources) are not filled in from a part of the sources.
TEST(NRipJobRefactor, ASourceTheCacheCannotPrepareFailsTheRefactorWithItsReport)
{
    qeltest::TempDir dir;
    dir.write("broken.tif", "no TIFF at all");
    auto xml = Xml(R"(<Job><Sources><Source Id="B" URL="broken.tif"/></Sources><Output/></Job>)");
    NRipJob job(NPath(dir.path().string() + "/", NString::kEncodingUTF8), nullptr, nullptr, nullptr);
    ASSERT_EQ(job.SetData(xml.get()), 0);
    TCapturedErrors errors;
    EXPECT_EQ(job.Refactor(0, nullptr), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("broken.tif"), std::string::npos) << errors.texts[0];
    EXPECT_EQ(OutputValue(job, "ResolutionX"), "(none)");
}

TEST(NRipJobRefactor, KeepsWhatTheTicketGives)
{
    auto job = Job("<Job>" + OutputAt(150, "CMYK") + "</Job>");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    EXPECT_EQ(std::stod(OutputValue(*job, "ResolutionX")), 150);
    EXPECT_EQ(OutputValue(*job, "Space"), "CMYK");
}

// The ticket's look-ups read the output space without regard to case, so the
// defaults do too: a lower-case space keeps its own channel count instead of
// getting a one-channel ink set.
TEST(NRipJobRefactor, AnOutputSpaceInAnyCaseKeepsItsChannels)
{
    const struct {
        const char* space;
        int32_t code;
        int32_t channels;
    } rows[] = {{"cmyk", 4, 4}, {"lab", 3, 3},  {"ncha5", 14, 5}, {"Ncha8", 17, 8},
                {"gray", 1, 1}, {"CMYK", 4, 4}, {"rgb", 6, 3},    {"NCHA6", 15, 6}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.space);
        auto job = Job("<Job>" + OutputAt(150, row.space) + "</Job>");
        ASSERT_EQ(job->Refactor(0, nullptr), 0);
        NString channels;
        EXPECT_FALSE(job->OutputAddr()->InksetAddr()->AttributeForKey("NumChannels", channels,
                                                                      NRipBaseObject::kRefactored))
            << channels.Data(NString::kEncodingUTF8);
        EXPECT_EQ(job->OutputSpace(), row.code);
        EXPECT_EQ(job->OutputChannels(), row.channels);
        EXPECT_EQ(OutputValue(*job, "Space"), row.space);
    }
}

TEST(NRipJobRefactor, AnswersJobVariablesByName)
{
    qeltest::TempDir dir;
    auto job = Job("<Job/>");
    NString value("x", NString::kEncodingUTF8);
    EXPECT_EQ(job->ReplaceValue("Job.name", value, 0, 0), 0);
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "");
    job->SetFileName(NPath(qeltest::Utf8(dir.path() / "order.xml")));
    EXPECT_EQ(job->ReplaceValue("job.NAME", value, 0, 0), 0);
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "order");

    struct Case {
        uint64_t flags;
        int32_t mode;
        int32_t result;
    };
    for (const Case& item : {Case{0, 0, -1}, Case{1, 0, 0}, Case{0, 1, 0}}) {
        TCapturedErrors errors;
        job->SetReplaceMode(item.mode);
        NString width("kept", NString::kEncodingUTF8);
        EXPECT_EQ(job->ReplaceValue("Job.width", width, 0, item.flags), item.result);
        if (item.result == 0) {
            EXPECT_EQ(width.Data(NString::kEncodingUTF8), "");
            EXPECT_TRUE(errors.texts.empty());
        } else {
            ASSERT_EQ(errors.texts.size(), 1u);
            EXPECT_EQ(errors.texts[0], "NRipJob::_provider of var 'Job.width' not found");
        }
    }
    NString other("kept", NString::kEncodingUTF8);
    EXPECT_EQ(job->ReplaceValue("Output.Space", other, 0, 0), -1);
    EXPECT_EQ(other.Data(NString::kEncodingUTF8), "kept");
}

TEST(NRipJobExport, WritesTheTicketAtomicallyOrNothingWithTheNoXmlFlag)
{
    qeltest::TempDir dir;
    auto job = Job("<Job>" + OutputAt(72) + "</Job>");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    NPath folder(qeltest::Utf8(dir.path().string() + "/"));
    NString name("exported", NString::kEncodingUTF8);
    ASSERT_EQ(job->Export(folder, name, NRipJob::kExportNoXml, nullptr), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "exported.xml"));
    ASSERT_EQ(job->Export(folder, name, 0, nullptr), 0);
    std::ifstream written(dir.path() / "exported.xml");
    std::string text((std::istreambuf_iterator<char>(written)), {});
    EXPECT_NE(text.find("<Job"), std::string::npos);
    EXPECT_NE(text.find("ResolutionX"), std::string::npos);
    // The job itself is left as it was.
    EXPECT_TRUE(job->ParentURL().Empty());
}

TEST(NRipJobExport, AFolderThatCannotBeWrittenFailsWithAReport)
{
    qeltest::TempDir dir;
    auto job = Job("<Job>" + OutputAt(72) + "</Job>");
    NPath folder(qeltest::Utf8((dir.path() / "missing").string() + "/"));
    NString name("exported", NString::kEncodingUTF8);
    TCapturedErrors errors;
    EXPECT_EQ(job->Export(folder, name, 0, nullptr), -1);
    ASSERT_FALSE(errors.texts.empty());
    EXPECT_EQ(errors.texts.back(), "Export xml job error");
}

// An image whose close is told to `closed`.
class TToldClose : public NRImage {
public:
    explicit TToldClose(std::promise<void>& closed) : NRImage(6, 4, 4, 3, 72, 72, 8, nullptr), _closed(closed)
    {
    }
    int32_t Close() override
    {
        if (!_told) {
            _told = true;
            _closed.set_value();
        }
        return NRImage::Close();
    }

private:
    std::promise<void>& _closed;
    bool _told = false;
};

TEST(NRipJobAbort, WaitsForTheHoldsOnItsImagesOnlyWhereItHasImages)
{
    // A hold that never goes, and no time to wait for it: a job with an
    // image fails its abort, one without has nothing to wait for.
    NRipJob::SetAbortLimitForTests(0);
    auto empty = Job("<Job/>");
    const std::shared_ptr<void> emptyHeld = empty->HoldImages();
    EXPECT_EQ(empty->Abort(), 0);

    auto coloursOnly = Job("<Job/>");
    coloursOnly->CacheAddr()->PushBack(new NRColorations(), NString("2"), nullptr, false);
    coloursOnly->CacheAddr()->PushBack(new NRUrl(), NString("3"), nullptr, false);
    const std::shared_ptr<void> coloursHeld = coloursOnly->HoldImages();
    EXPECT_EQ(coloursOnly->Abort(), 0);

    auto withImage = Job("<Job/>");
    withImage->CacheAddr()->PushBack(new NRImage(6, 4, 4, 3, 72, 72, 8, nullptr), NString("1"), nullptr,
                                     false);
    std::shared_ptr<void> imageHeld = withImage->HoldImages();
    EXPECT_EQ(withImage->Abort(), -1);
    // Without a hold the abort has nothing to wait for.
    imageHeld.reset();
    EXPECT_EQ(withImage->Abort(), 0);
    NRipJob::SetAbortLimitForTests(-1);
}

TEST(NRipJobAbort, ReturnsOnceTheWorkHoldingItsClosedImagesHasLetGo)
{
    // The work that reads the job's image on another thread lets go of it
    // once the abort has closed it, as a read's render does once stopped:
    // the abort answers after that, whenever it comes.
    std::promise<void> closed;
    auto job = Job("<Job/>");
    job->CacheAddr()->PushBack(new TToldClose(closed), NString("1"), nullptr, false);
    std::shared_ptr<void> held = job->HoldImages();
    std::atomic<bool> letGo{false};
    std::thread work([&] {
        closed.get_future().wait();
        letGo = true;
        held.reset();
    });
    EXPECT_EQ(job->Abort(), 0);
    EXPECT_TRUE(letGo.load());
    work.join();
}

} // namespace
