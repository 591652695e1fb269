// A damaged PDF whose structure qpdf cannot recover, read by the kit: in a
// job, as Ghostscript repairs it (its page count and boxes as Ghostscript
// reads them, the damage kept); outside a job, and in a job that stopped,
// refused naming the damage.
#include "PdfJob.h"
#include "PdfKitDocument.h"
#include "RefusedPdfs.h"
#include "SessionProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kDamage = "unable to find trailer dictionary while recovering damaged file";

std::string DamagedFile(const qeltest::TempDir& dir)
{
    const std::string gs = qeltest::FindProgram("gs");
    if (gs.empty())
        return {};
    for (const pdffixture::TRepairedPdf& file : pdffixture::RepairedPdfs(dir, gs))
        if (!file.warning.empty())
            return file.path;
    return {};
}

TEST(PdfRepair, AJobReadsADamagedFileAsGhostscriptRepairsIt)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("gs").empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    const std::string damaged = DamagedFile(dir);
    ASSERT_FALSE(damaged.empty());
    std::string why;
    EXPECT_FALSE(CDocPDF::Open(damaged, &why));
    EXPECT_EQ(why, std::string("is damaged: ") + kDamage);
    CPdfJob job;
    why.clear();
    const std::shared_ptr<CDocPDF> pdf = job.Pdf(damaged, &why);
    ASSERT_TRUE(pdf) << why;
    EXPECT_EQ(why, "");
    EXPECT_EQ(pdf->Repaired(), kDamage);
    EXPECT_EQ(pdf->PageCount(), 1);
    double box[4] = {};
    ASSERT_TRUE(pdf->PageBox(0, CDocPDF::kCropBox, box));
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{0, 0, 200, 100}));
    // Asked again, the job answers the document it read.
    EXPECT_EQ(job.Pdf(damaged), pdf);
}

TEST(PdfRepair, AStoppedJobRepairsNothing)
{
    QEL_REQUIRE_PEER(!qeltest::FindProgram("gs").empty(), "Ghostscript (gs)");
    qeltest::TempDir dir;
    const std::string damaged = DamagedFile(dir);
    ASSERT_FALSE(damaged.empty());
    CPdfJob job;
    job.Stop();
    std::string why;
    EXPECT_FALSE(job.Pdf(damaged, &why));
    EXPECT_EQ(why, std::string("is damaged: ") + kDamage + "; the job was stopped");
}

} // namespace
