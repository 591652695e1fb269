// qelRipTicket on the table of output spaces by kinds of source that the
// engine's test renders too (OutputSpaceCases.h): each page written as TIFF
// and checked against the table, each refusal said on standard error with
// its exact text, exit status 1 and nothing in the output folder; then every
// format that cannot hold a page's channels refused the same way.
#include "OutputSpaceCases.h"
#include "PeerProgram.h"
#include "RipTicketPlates.h"
#include "RipTicketRun.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using ripticket::RunTicket;

class RipTicketSpaces : public ::testing::TestWithParam<spacecases::TCase> {
protected:
    void SetUp() override
    {
        fs::create_directories(Root());
        fs::create_directories(Out());
        spacecases::WriteSources(dir.path());
    }
    fs::path Root() const { return dir.path() / "root"; }
    fs::path Out() const { return dir.path() / "out"; }
    qeltest::TempDir dir;
};

} // namespace

TEST_P(RipTicketSpaces, RendersAsTheTableSaysOrSaysWhatIsMissing)
{
    const spacecases::TCase& c = GetParam();
    const std::string ticket = dir.write("job.xml", spacecases::Ticket(c));
    const fs::path output = Out() / "page.tif";
    const qeltest::ProgramRun run = RunTicket({ticket, "-o", output.string()}, Root());
    if (c.refusal.empty()) {
        ASSERT_TRUE(run.ok()) << spacecases::Name(c) << ": " << run.err;
        EXPECT_EQ(run.out, output.string() + "\n" + (Out() / "page_128x128.jpg").string() + "\n");
        spacecases::CheckPage(c, output);
    } else {
        EXPECT_EQ(run.exitStatus, 1) << spacecases::Name(c);
        EXPECT_NE(run.err.find(c.refusal + "\n"), std::string::npos)
            << spacecases::Name(c) << ": " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(fs::is_empty(Out())) << spacecases::Name(c);
    }
}

INSTANTIATE_TEST_SUITE_P(SpacesBySources, RipTicketSpaces, ::testing::ValuesIn(spacecases::Cases()),
                         spacecases::TestName);

// Each page kind written to each format that cannot hold all its channels:
// the job fails before it writes, naming the output file, the format, the
// page's channels and the formats that hold them.
TEST(RipTicketFormats, AFormatThatCannotHoldThePagesChannelsIsRefusedAndNothingIsWritten)
{
    struct TRow {
        const char* space;
        const char* source;
        const char* format;
        const char* channels; // the page's, in the refusal's words
        const char* holds;    // the format's, in the refusal's words
    };
    const std::string png = "PNG file, cannot hold (it holds grey, grey and alpha, RGB or RGBA)";
    const std::string jpg = "JPEG file, cannot hold (it holds grey, RGB or CMYK)";
    const std::string ppm = "PPM file, cannot hold (it holds grey or RGB)";
    const TRow rows[] = {
        {"MULTICHANNEL", "inks.tif", "png", "6 channels (ink plates)", png.c_str()},
        {"MULTICHANNEL", "inks.tif", "jpg", "6 channels (ink plates)", jpg.c_str()},
        {"MULTICHANNEL", "inks.tif", "ppm", "6 channels (ink plates)", ppm.c_str()},
        // Three plates are no RGB, four no RGBA (the black plate would be the transparency).
        {"MULTICHANNEL", "rgb.tif", "png", "3 channels (ink plates)", png.c_str()},
        {"MULTICHANNEL", "cmyk.tif", "png", "4 channels (ink plates)", png.c_str()},
        {"NCHA6", "inks.tif", "jpg", "6 channels (ink plates)", jpg.c_str()},
        {"CMYK", "cmyk.tif", "png", "4 channels (CMYK)", png.c_str()},
        {"CMYK", "cmyk.tif", "ppm", "4 channels (CMYK)", ppm.c_str()},
        {"LAB", "rgb.tif", "png", "Lab channels", png.c_str()},
        {"LAB", "rgb.tif", "jpg", "Lab channels", jpg.c_str()},
        {"LAB", "rgb.tif", "ppm", "Lab channels", ppm.c_str()},
    };
    qeltest::TempDir dir;
    spacecases::WriteSources(dir.path());
    fs::create_directories(dir.path() / "root");
    for (const TRow& row : rows) {
        const fs::path out = dir.path() / "out";
        fs::remove_all(out);
        fs::create_directories(out);
        spacecases::TCase c{row.space, row.source, "", spacecases::TPageKind::kInks, 0, ""};
        const std::string ticket = dir.write("job.xml", spacecases::Ticket(c));
        const std::string file = (out / (std::string("page.") + row.format)).string();
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", file}, dir.path() / "root");
        const std::string refusal =
            std::string("The page 1 has ") + row.channels + ", which the output " + file + ", a " +
            row.holds +
            "; write the page as TIFF, PSD, PSB or VIPS (OutputFormat tif, psd, psb or "
            "vips)\n";
        EXPECT_EQ(run.exitStatus, 1) << row.space << " " << row.source << " " << row.format;
        EXPECT_NE(run.err.find(refusal), std::string::npos)
            << row.space << " " << row.format << ": " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(fs::is_empty(out)) << row.space << " " << row.format;
    }
}

// What each format holds is written: grey to PNG, RGB to PPM, CMYK to JPEG,
// and Lab and ink plates to PSD, PSB and VIPS.
TEST(RipTicketFormats, APageAFormatHoldsIsWritten)
{
    struct TRow {
        const char* space;
        const char* source;
        const char* format;
    };
    const TRow rows[] = {
        {"GRAY", "grey.tif", "png"}, {"RGB", "rgb.tif", "ppm"},           {"CMYK", "cmyk.tif", "jpg"},
        {"LAB", "rgb.tif", "psd"},   {"MULTICHANNEL", "inks.tif", "psb"}, {"NCHA6", "inks.tif", "v"},
    };
    qeltest::TempDir dir;
    spacecases::WriteSources(dir.path());
    fs::create_directories(dir.path() / "root");
    for (const TRow& row : rows) {
        spacecases::TCase c{row.space, row.source, "", spacecases::TPageKind::kInks, 0, ""};
        const std::string ticket = dir.write("job.xml", spacecases::Ticket(c));
        const fs::path file = dir.path() / (std::string(row.space) + "." + row.format);
        const qeltest::ProgramRun run = RunTicket({ticket, "-o", file.string()}, dir.path() / "root");
        EXPECT_TRUE(run.ok()) << row.space << " " << row.format << ": " << run.err;
        EXPECT_TRUE(fs::is_regular_file(file)) << row.space << " " << row.format;
    }
}
