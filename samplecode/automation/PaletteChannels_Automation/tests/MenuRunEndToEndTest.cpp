// The menu run end to end through the headless host program, without a
// display: the host's file panel answers the chosen file as the chooser
// hands it on, the hidden import converts a palette TIFF as Python's imaging
// library writes it, and a successful run prints nothing of its own.
#include "HostScriptRun.h"
#include "IndexedTestFiles.h"
#include "PeerProgram.h"
#include "TempDir.h"
#include "io/DocumentIO.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace indexedtest;

TEST(PaletteChannelsMenuRun, TheChosenFileConvertsAndTheRunPrintsNothing)
{
    qeltest::TempDir dir;
    Image image = Bands(6, 4, {7, 30});
    image.red[7] = 255, image.green[7] = 0, image.blue[7] = 0;
    image.red[30] = 0, image.green[30] = 0, image.blue[30] = 255;
    TiffOptions pil;
    pil.samplesTag = false;
    pil.resolutionTags = false;
    const std::string file = dir / "Gr\xC3\xBCn.tif";
    ASSERT_TRUE(WriteTiff(file, image, pil));
    const std::string out = dir / "out.qhd";
    std::ofstream(dir / "run.qhs") << "plugins " << QEL_INDEXED_IMPORT_PLUGINS << "\n"
                                   << "plugins " << QEL_PALETTE_PLUGINS << "\n"
                                   << "file " << qeltest::ScriptWord(file) << "\n"
                                   << "menu PaletteChannelsAutomation\n"
                                   << "save " << qeltest::ScriptWord(out) << "\n";
    const qeltest::ProgramRun run =
        qeltest::RunProgram({QEL_HOST_PROGRAM, dir / "run.qhs"}, {}, qeltest::WithoutDisplay());
    ASSERT_TRUE(run.ok()) << run.err << run.out;
    // The user asked for a document, not for the toolkit's locale or debug records.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    const std::unique_ptr<qelhost::Document> doc = qelhost::openQhd(out);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->alphas.size(), 2u);
    EXPECT_EQ(doc->alphas[0].name, "RGB (255,0,0)");
    EXPECT_EQ(doc->alphas[1].name, "RGB (0,0,255)");
}
