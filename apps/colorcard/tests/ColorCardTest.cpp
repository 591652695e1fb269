// The main job's colour card: the program renders the sample coloration
// through its sample layout (swatches written by the layout image filter,
// texts by the part drawers) and writes the same pixels into both files as
// the card kept beside this test.

#include "DiskFull.h"
#include "PeerProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <vips/vips.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct TPixels {
    int width = 0, height = 0, bands = 0;
    std::vector<unsigned char> bytes;
};

// The file's pixels as 8-bit samples, read by libvips.
TPixels Load(const std::string& file)
{
    TPixels pixels;
    VipsImage* image = vips_image_new_from_file(file.c_str(), nullptr);
    EXPECT_NE(image, nullptr) << file << ": " << vips_error_buffer();
    if (!image)
        return pixels;
    EXPECT_EQ(image->BandFmt, VIPS_FORMAT_UCHAR) << file;
    pixels.width = image->Xsize;
    pixels.height = image->Ysize;
    pixels.bands = image->Bands;
    size_t size = 0;
    if (void* memory = vips_image_write_to_memory(image, &size)) {
        const auto* start = static_cast<unsigned char*>(memory);
        pixels.bytes.assign(start, start + size);
        g_free(memory);
    }
    g_object_unref(image);
    return pixels;
}

TEST(ColorCard, TheMainJobRendersTheKeptCard)
{
    ASSERT_EQ(VIPS_INIT("ColorCardTest"), 0);
    qeltest::TempDir dir;
    const std::string folder = dir / "card";
    // As the main job runs it: the default resolution.
    const qeltest::ProgramRun run =
        qeltest::RunProgram({QEL_COLORCARD_PROGRAM, std::string(QEL_SAMPLES_DIR) + "/colorcard.xcm",
                             std::string(QEL_SAMPLES_DIR) + "/colorcard.lyt", folder},
                            {}, qeltest::WithoutDisplay());
    ASSERT_TRUE(run.ok()) << QEL_COLORCARD_PROGRAM << ": " << run.err;
    // What the user asked for, and nothing else.
    EXPECT_EQ(run.out, folder + "/colorcard.png\n" + folder + "/colorcard.tif\n");
    EXPECT_EQ(run.err, "");

    const TPixels kept = Load(std::string(QEL_COLORCARD_TEST_DIR) + "/colorcard.png");
    ASSERT_EQ(kept.width, 417);
    ASSERT_EQ(kept.height, 350);
    ASSERT_EQ(kept.bands, 3);
    for (const char* name : {"colorcard.png", "colorcard.tif"}) {
        const TPixels card = Load(folder + "/" + name);
        EXPECT_EQ(card.width, kept.width) << name;
        EXPECT_EQ(card.height, kept.height) << name;
        ASSERT_EQ(card.bands, kept.bands) << name;
        EXPECT_TRUE(card.bytes == kept.bytes) << name << " differs from the kept card";
    }
}

// A card that cannot be written whole (no room on the disk) fails the run
// and leaves the cards written before as they were.
TEST(ColorCard, AWriteThatFailsLeavesTheOldCardsWhole)
{
    qeltest::TempDir dir;
    const std::string png = dir.write("card/colorcard.png", "the old card");
    const std::string tif = dir.write("card/colorcard.tif", "the old card");
    qeltest::ProgramRun run;
    {
        qeltest::ScopedDiskFull full(4096);
        run = qeltest::RunProgram({QEL_COLORCARD_PROGRAM, std::string(QEL_SAMPLES_DIR) + "/colorcard.xcm",
                                   std::string(QEL_SAMPLES_DIR) + "/colorcard.lyt", dir / "card"});
    }
    EXPECT_FALSE(run.ok());
    EXPECT_EQ(qeltest::TempDir::read(png), "the old card");
    EXPECT_EQ(qeltest::TempDir::read(tif), "the old card");
    // Nothing half-written is left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "card"), {}), 2);
}

// Each file that is not there or not what it should be is named with what
// is wrong, once, on one line with the reader's reason (and its line) where
// it gives one; no output folder is made for a card that is not drawn.
TEST(ColorCard, AFileThatFailsIsNamedAndNoFolderIsMade)
{
    qeltest::TempDir dir;
    const std::string xcm = std::string(QEL_SAMPLES_DIR) + "/colorcard.xcm";
    const std::string lyt = std::string(QEL_SAMPLES_DIR) + "/colorcard.lyt";
    const std::string cut = dir.write("cut.xcm", qeltest::TempDir::read(xcm).substr(0, 300));
    const std::string empty = dir.write("empty.xcm", "");
    const std::string words = dir.write("words.lyt", "just words");
    struct Case {
        const char* what;
        std::string colorations, layout, says;
        bool whole = true; // the whole line, else its start (the line and column of a cut file)
    } cases[] = {
        {"no colorations", dir / "none.xcm", lyt, dir / "none.xcm" + ": not found"},
        {"no layout", xcm, dir / "none.lyt", dir / "none.lyt" + ": not found"},
        {"cut colorations", cut, lyt,
         cut + ": not a colorations file (XML parse error: No element found in line ", false},
        {"empty colorations", empty, lyt,
         empty + ": not a colorations file (XML parse error: No element found in line 1 column 0)"},
        {"a layout for colorations", lyt, xcm, lyt + ": not a colorations file"},
        {"a layout without a card", xcm, words,
         "the card of " + xcm + " cannot be drawn with " + words + ": qelColorLayout result error: -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir / "card";
        const qeltest::ProgramRun run =
            qeltest::RunProgram({QEL_COLORCARD_PROGRAM, c.colorations, c.layout, folder}, {}, qeltest::WithoutDisplay());
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitStatus, 1);
        if (c.whole) {
            EXPECT_EQ(run.err, "qelColorCard: " + c.says + "\n");
        } else {
            EXPECT_EQ(run.err.rfind("qelColorCard: " + c.says, 0), 0u) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        }
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

} // namespace
