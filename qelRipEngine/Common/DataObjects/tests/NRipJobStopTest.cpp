// An abort requested while a job runs stops each phase at its next step: the
// refactor of the ticket's elements and of its sources, the cells of a
// repetition, the sources the cache prepares, the pages preprocessed, the
// objects a page is composed of, the plates named for an export, and the job
// export's sources, page information and previews. Each case raises the abort at the first check of
// its step, as another thread's Cancel would, and sees the phase answer the
// cancellation with no further step of that kind and nothing delivered.

#include "NRipEngine.h"
#include "NRipJob.h"
#include "NRipObject.h"
#include "RipLayoutTestSupport.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kSources = 3;
constexpr int kPages = 4;
constexpr int kObjectsAPage = 3;
constexpr int kCells = 6;

// Three sources; three pages of three objects and a page of a repetition
// of six cells.
std::string Ticket()
{
    std::string body = "<Sources>";
    for (int i = 1; i <= kSources; ++i)
        body += R"(<Source Id=")" + std::to_string(i) + R"(" URL="black)" + std::to_string(i) + R"(.tif"/>)";
    body += "</Sources>" + riptest::OutputAt(72) + R"(<Layout ResolutionX="72" ResolutionY="72">)";
    for (int page = 1; page < kPages; ++page) {
        body += R"(<Page Id=")" + std::to_string(page) + R"(" width="100" height="50"><Objects>)";
        for (int i = 1; i <= kObjectsAPage; ++i)
            body += R"(<Object Id=")" + std::to_string(i) + R"(" SourceID=")" + std::to_string(i) + R"("/>)";
        body += "</Objects></Page>";
    }
    body += R"(<Page Id=")" + std::to_string(kPages) + R"(" width="300" height="50"><Objects>)" +
            R"(<Repetition List="L" Count=")" + std::to_string(kCells) +
            R"(" width="40"><Object Id="9" SourceID="1"/></Repetition></Objects></Page>)";
    return body + "</Layout>";
}

// The seam: at the first check of `step` (of an object's refactor only,
// for "refactor") the job is asked to stop; every check of the step is
// counted.
struct TStopAt {
    std::string step;
    int checks = 0;
    static void Seam(const char* step, const NBaseObject* element, NRipJob* job, void* user)
    {
        auto* self = static_cast<TStopAt*>(user);
        if (self->step != step)
            return;
        if (self->step == "refactor" && !dynamic_cast<const NRipObject*>(element))
            return;
        if (++self->checks == 1)
            job->RequestAbort();
    }
};

struct TStopped {
    explicit TStopped(const std::string& step) : stop{step}
    {
        for (int i = 1; i <= kSources; ++i)
            riptest::WriteTiff((dir.path() / ("black" + std::to_string(i) + ".tif")).string(), 20, 10, 72);
        job = riptest::JobOver(dir, Ticket());
        job->SetFileName(NPath(dir.path() / "ticket.xml", NString::kEncodingUTF8));
        engine = std::make_unique<NRipEngine>(job.get(), nullptr);
        NRipJob::SetAbortCheckSeamForTests(&TStopAt::Seam, &stop);
    }
    ~TStopped()
    {
        NRipJob::SetAbortCheckSeamForTests(nullptr, nullptr);
        engine.reset();
        job.reset();
    }
    bool Cancelled() const
    {
        for (const std::string& text : errors.texts)
            if (text.find("Process cancelled") != std::string::npos)
                return true;
        return false;
    }
    qeltest::TempDir dir;
    TStopAt stop;
    std::unique_ptr<NRipJob> job;
    std::unique_ptr<NRipEngine> engine;
    riptest::TCapturedErrors errors;
};

} // namespace

TEST(NRipJobStop, AnAbortStopsThePreprocessingAtItsNextStep)
{
    // Each step with (at least) as many of it as the ticket holds: the objects'
    // refactor counts those of the three pages of objects and the cells.
    const struct {
        const char* step;
        int total;
    } cases[] = {
        {"refactor", (kPages - 1) * kObjectsAPage},
        {"refactor source", kSources},
        {"cell", kCells},
        {"source", kSources},
        {"page", kPages},
        {"compose", kObjectsAPage},
    };
    for (const auto& c : cases) {
        TStopped run(c.step);
        EXPECT_NE(run.engine->_preprocess(), 0u) << c.step;
        EXPECT_EQ(run.stop.checks, 1) << c.step << ": of " << c.total;
        EXPECT_TRUE(run.Cancelled()) << c.step;
        // Stopped, not done: the next request runs the whole of it again.
        EXPECT_TRUE(run.engine->NeedPreprocess()) << c.step;
    }
}

TEST(NRipJobStop, AnAbortWhileAPageIsExportedNamesNoMorePlatesAndWritesNothing)
{
    TStopped run("plates");
    const fs::path out = run.dir.path() / "out";
    fs::create_directories(out);
    NPath folder((out.string() + "/").c_str(), NString::kEncodingUTF8);
    NString name("page", NString::kEncodingUTF8), extension("tif", NString::kEncodingUTF8);
    EXPECT_NE(run.engine->ExportToDisk(0, folder, name, extension, false), 0);
    EXPECT_EQ(run.stop.checks, 1) << "of " << kObjectsAPage;
    EXPECT_TRUE(run.Cancelled());
    EXPECT_FALSE(fs::exists(out / "page.tif"));
}

TEST(NRipJobStop, AnAbortStopsTheJobExportAtItsNextFileAndDeliversNothing)
{
    const struct {
        const char* step;
        unsigned long flags;
        int total;
    } cases[] = {
        {"export source", 0, kSources},
        {"info", NRipEngine::kExportInfo, kPages},
        {"preview", NRipEngine::kExportPreview128, kPages},
    };
    for (const auto& c : cases)
        for (const unsigned long container : {0ul, NRipEngine::kExportContainer}) {
            TStopped run(c.step);
            const fs::path destination = run.dir.path() / "jobs";
            EXPECT_EQ(run.engine->Export(destination.c_str(), "job", c.flags | container, false), -1) << c.step;
            EXPECT_EQ(run.stop.checks, 1) << c.step << ": of " << c.total;
            EXPECT_FALSE(fs::exists(destination / "job")) << c.step;
            EXPECT_FALSE(fs::exists(destination / "job.xjb")) << c.step;
        }
}

// The job's stop reaches the reads of its sources' images too: once raised,
// a source image already opened (the image a turned or repeated placement
// reads in any order, a PNG or JPEG decoded whole into memory) fails its
// next request, so a page whose one request takes long over such a source
// ends at its next row instead of running on.
TEST(NRipJobStop, AnAbortFailsTheNextReadOfASourceImageAlreadyOpen)
{
    TStopped run("none");
    ASSERT_EQ(run.engine->PageCount(), kPages);
    NPath url;
    ASSERT_TRUE(run.job->GetSourceURLbyID(NString("1"), url));
    QelVImage source;
    ASSERT_NE(run.job->GetSourceImagebyURL(url, source), 0);
    ASSERT_TRUE(source.isValid());
    const auto read = [&] {
        VipsRegion* region = vips_region_new(source.image());
        const VipsRect area{0, 0, source.Xsize(), source.Ysize()};
        const int prepared = vips_region_prepare(region, &area);
        g_object_unref(region);
        return prepared;
    };
    ASSERT_EQ(read(), 0) << vips_error_buffer();
    run.job->RequestAbort();
    EXPECT_NE(read(), 0);
    EXPECT_NE(std::string(vips_error_buffer()).find("the read was stopped"), std::string::npos)
        << vips_error_buffer();
    vips_error_clear();
}
