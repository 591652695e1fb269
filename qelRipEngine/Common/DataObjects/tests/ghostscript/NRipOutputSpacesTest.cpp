// Every output space the ticket's validator accepts, with every kind of
// source, rendered by the engine and written as TIFF: each page against the
// table of OutputSpaceCases.h (Little CMS for what converts, the source's
// own samples for what does not), each refusal with its exact text and no
// file written.

#include "CapturedErrors.h"
#include "ImageTestSupport.h"
#include "NRipEngine.h"
#include "NRipJob.h"
#include "OutputSpaceCases.h"
#include "QelPdf.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

class OutputSpaces : public ::testing::Test {
protected:
    void SetUp() override { qelvips::SetPdfFrameworkFolderForTests(QEL_PDF_FRAMEWORK_FOLDER); }
    void TearDown() override
    {
        // Emptied, not freed: the next test of the program still caches.
        imagetest::DropCachedOperations();
        qelvips::SetPdfFrameworkFolderForTests(nullptr);
    }
};

// The case's page exported by the engine into `out`; the reports of the job
// in `reports`.
int Render(const spacecases::TCase& c, const fs::path& folder, const fs::path& out,
           std::vector<std::string>& reports)
{
    qeltest::CapturedErrors errors;
    auto job = std::make_unique<NRipJob>(NPath(folder.string() + "/", NString::kEncodingUTF8), nullptr,
                                         nullptr, nullptr);
    auto xml = riptest::Xml(spacecases::Ticket(c));
    EXPECT_EQ(job->SetData(xml.get()), 0) << spacecases::Name(c);
    job->SetFileName(NPath((folder / "job.xml").string(), NString::kEncodingUTF8));
    int result = -1;
    {
        NRipEngine engine(job.get(), nullptr);
        NPath target((out.string() + "/").c_str(), NString::kEncodingUTF8);
        NString name("page", NString::kEncodingUTF8), extension("tif", NString::kEncodingUTF8);
        result = engine.ExportToDisk(0, target, name, extension, false);
    }
    reports = errors.texts;
    return result;
}

} // namespace

class OutputSpaceTable : public OutputSpaces, public ::testing::WithParamInterface<spacecases::TCase> {};

TEST_P(OutputSpaceTable, RendersAsTheTableSaysOrSaysWhatIsMissing)
{
    const spacecases::TCase& c = GetParam();
    qeltest::TempDir dir;
    spacecases::WriteSources(dir.path());
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    std::vector<std::string> reports;
    const int result = Render(c, dir.path(), out, reports);
    if (c.refusal.empty()) {
        ASSERT_EQ(result, 0) << spacecases::Name(c) << ": " << (reports.empty() ? "" : reports.front());
        spacecases::CheckPage(c, out / "page.tif");
    } else {
        EXPECT_NE(result, 0) << spacecases::Name(c);
        EXPECT_NE(std::find(reports.begin(), reports.end(), c.refusal), reports.end())
            << spacecases::Name(c) << ": " << (reports.empty() ? "(no report)" : reports.front());
        EXPECT_TRUE(fs::is_empty(out)) << spacecases::Name(c);
    }
}

INSTANTIATE_TEST_SUITE_P(SpacesBySources, OutputSpaceTable, ::testing::ValuesIn(spacecases::Cases()),
                         spacecases::TestName);
