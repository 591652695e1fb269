// A stop raised inside the decode of an image that is decoded whole before
// its first line (a progressive JPEG's scans into its coefficients, an
// interlaced PNG's passes into memory) ends that decode at its next row of
// blocks or line: the readers' test seams raise the stop at the first
// row and count what the decode does after it. Before, a file of a few
// megabytes held a Cancel for two minutes.
#include "QelJpeg.h"
#include "QelLoadFile.h"
#include "QelPng.h"

#include "ImageTestSupport.h"
#include "PeerProgram.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

// The stop the seam raises and the rows the decode went on to after it.
std::atomic<bool>* gStop = nullptr;
std::atomic<int> gRowsAfterStop{0};
std::atomic<int> gRows{0};

void raiseAtFirstRow()
{
    if (gStop->exchange(true))
        ++gRowsAfterStop;
    ++gRows;
}

void onJpegRow(int)
{
    raiseAtFirstRow();
}

void onPngLine(int, int)
{
    raiseAtFirstRow();
}

// ImageMagick's 64 x 4000 grey gradient in `name` (a progressive JPEG for
// "-interlace Plane", an Adam7 PNG for "-interlace PNG"); empty without it.
std::string WriteWithConvert(const qeltest::TempDir& dir, const std::string& name, const std::string& interlace)
{
    const std::string convert = qeltest::FindProgram("convert");
    if (convert.empty())
        return std::string();
    const std::string path = dir / name;
    const qeltest::ProgramRun run = qeltest::RunProgram(
        {convert, "-size", "64x4000", "gradient:white-black", "-depth", "8", "-interlace", interlace, path});
    return run.ok() ? path : std::string();
}

std::shared_ptr<qelfolders::TReadFile> Opened(const std::string& path)
{
    auto file = std::make_shared<qelfolders::TReadFile>();
    std::string reason;
    EXPECT_EQ(qelfolders::OpenForReading(path, *file, reason), 0) << reason;
    return file;
}

// The first lines of the image, empty when the read fails.
std::vector<uint8_t> FirstLines(const QelVImage& image)
{
    VipsRegion* region = vips_region_new(image.image());
    const VipsRect area{0, 0, image.Xsize(), 16};
    std::vector<uint8_t> lines;
    if (vips_region_prepare(region, &area) == 0)
        lines.assign(VIPS_REGION_ADDR(region, 0, 0), VIPS_REGION_ADDR(region, 0, 0) + 16 * image.Xsize());
    g_object_unref(region);
    return lines;
}

struct TCase {
    const char* name;
    const char* interlace;
    void (*seam)(bool on);
};

const TCase kCases[] = {
    {"progressive.jpg", "Plane",
     [](bool on) { qelvips::SetJpegScanObserverForTests(on ? onJpegRow : nullptr); }},
    {"interlaced.png", "PNG",
     [](bool on) { qelvips::SetPngInterlacedLineObserverForTests(on ? onPngLine : nullptr); }},
};

TEST(DecodeStop, AStopRaisedInsideAWholeImagesDecodeEndsItAtTheNextRow)
{
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.name);
        qeltest::TempDir dir;
        const std::string path = WriteWithConvert(dir, c.name, c.interlace);
        QEL_REQUIRE_PEER(!path.empty(), "ImageMagick's convert");
        // Read through without a stop, the whole image is decoded first.
        const QelVImage whole = qelvips::LoadFile(Opened(path));
        gRows = 0;
        c.seam(true);
        auto stop = std::make_shared<std::atomic<bool>>(true);
        gStop = stop.get();
        EXPECT_EQ(FirstLines(whole).size(), size_t(64 * 16)) << imagetest::TakeVipsError();
        c.seam(false);
        const int rowsOfAWholeDecode = gRows;
        EXPECT_GT(rowsOfAWholeDecode, 500);

        stop->store(false);
        gRows = 0;
        gRowsAfterStop = 0;
        c.seam(true);
        const QelVImage stopped =
            qelvips::LoadFile(Opened(path), std::string(), {}, VIPS_ACCESS_RANDOM, stop);
        const std::vector<uint8_t> lines = FirstLines(stopped);
        c.seam(false);
        gStop = nullptr;
        EXPECT_TRUE(lines.empty());
        EXPECT_NE(imagetest::TakeVipsError().find("the read was stopped"), std::string::npos);
        EXPECT_EQ(gRows, 1);
        EXPECT_EQ(gRowsAfterStop, 0);
    }
}

} // namespace
