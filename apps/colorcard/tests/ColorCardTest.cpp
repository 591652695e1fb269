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
    const std::string emptyLayout = dir.write("empty.lyt", "");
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
        {"the files the wrong way round", lyt, xcm,
         lyt + ": not a colorations file (it is a colour layout file: the colorations file comes first, then "
               "the layout)"},
        {"a layout without a card", xcm, words,
         words + ": not a colour layout file (it holds no HEADER or BODY element)"},
        {"an empty layout", xcm, emptyLayout, emptyLayout + ": not a colour layout file (the file is empty)"},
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

// What the card would draw as something else is refused with its line,
// element, attribute and value, and no card is drawn: a gradient colour
// beyond its space (400 wraps to 144 in 8 bits) and a blend method that is
// none of the known ones.
TEST(ColorCard, AColourOrMethodTheCardWouldDrawAsAnotherIsRefusedWithItsLine)
{
    qeltest::TempDir dir;
    const std::string xcm = qeltest::TempDir::read(std::string(QEL_SAMPLES_DIR) + "/colorcard.xcm");
    const std::string lyt = std::string(QEL_SAMPLES_DIR) + "/colorcard.lyt";
    const auto changed = [&](const std::string& from, const std::string& to) {
        std::string text = xcm;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string xcm, says;
    } cases[] = {
        {"a component beyond 255", changed(">40,140,60@", ">400,140,60@"),
         "line 6: Gradient Space=\"RGB\": the component 400 of 400,140,60@0.00;255,255,255@255.00 is no "
         "colour component; each is a number from 0 to 255"},
        {"a negative component",
         changed(";255,255,255@255.00</Gradient>\n\t\t</ColorationItem>\n\t\t<ColorationItem "
                 "ID=\"1\"",
                 ";255,-1,255@255.00</Gradient>\n\t\t</ColorationItem>\n\t\t<ColorationItem "
                 "ID=\"1\""),
         "line 6: Gradient Space=\"RGB\": the component -1 of 40,140,60@0.00;255,-1,255@255.00 is no colour "
         "component; each is a number from 0 to 255"},
        {"a component that is no number", changed(">210,40,40@", ">210,4x,40@"),
         "line 12: Gradient Space=\"RGB\": the component 4x of 210,4x,40@0.00;255,255,255@255.00 is no "
         "colour "
         "component; each is a number from 0 to 255"},
        {"an unknown blend method",
         changed("ChannelName=\"Sky\" Method=\"Multiply\"", "ChannelName=\"Sky\" Method=\"Bogus\""),
         "line 8: ColorationItem Method=\"Bogus\" is no blend method; it is Disable, Add, Multiply, Pigment, "
         "Corrosion, Texture or Normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.write("wrong.xcm", c.xcm);
        const std::string folder = dir / "card";
        const qeltest::ProgramRun run =
            qeltest::RunProgram({QEL_COLORCARD_PROGRAM, file, lyt, folder}, {}, qeltest::WithoutDisplay());
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.err, "qelColorCard: " + file + ": " + c.says + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    // A method in another case is the method.
    const std::string lower = dir.write("lower.xcm", changed("Method=\"Multiply\"", "Method=\"multiply\""));
    const qeltest::ProgramRun run = qeltest::RunProgram({QEL_COLORCARD_PROGRAM, lower, lyt, dir / "lower"},
                                                        {}, qeltest::WithoutDisplay());
    EXPECT_TRUE(run.ok()) << run.err;
}

} // namespace
