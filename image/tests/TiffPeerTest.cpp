// The TIFF reader and writer against ImageMagick: files it writes (planar,
// premultiplied alpha, signed samples) read as it reads them, and files of
// ours (straight alpha, packed levels) read by it as we meant them.

#include "PeerProgram.h"
#include "QelTiff.h"
#include "TempDir.h"
#include "TiffTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tifftest;

std::string convertProgram()
{
    return qeltest::FindProgram("convert");
}

// ImageMagick's convert with the arguments; its standard output.
std::string convert(const std::vector<std::string>& arguments)
{
    std::vector<std::string> all{convertProgram()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const qeltest::ProgramRun run = qeltest::RunProgram(all);
    EXPECT_TRUE(run.ok()) << run.err;
    return run.out;
}

Bytes bytesOfText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The largest difference of two equally long sample runs.
int largestDifference(const Bytes& a, const Bytes& b)
{
    EXPECT_EQ(a.size(), b.size());
    int most = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

// A colourful picture of 37 x 23 pixels, as ImageMagick draws it.
const std::vector<std::string> kPicture = {"-size",  "37x23", "gradient:#102030-#F0A050", "-swirl", "120",
                                           "-depth", "8"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TiffPeer, PlanarFilesReadAsImageMagickReadsThem)
{
    QEL_REQUIRE_PEER(!convertProgram().empty(), "ImageMagick's convert");
    const std::string tiffcp = qeltest::FindProgram("tiffcp");
    QEL_REQUIRE_PEER(!tiffcp.empty(), "libtiff's tiffcp");
    qeltest::TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::string> copy; // tiffcp's options making the file planar, if any
        const char* raw;               // ImageMagick's raw form of the samples
        bool inks;                     // engine samples are 255 minus the ink
        int depth;
    } cases[] = {
        {"RGB strips", {"-interlace", "plane"}, {}, "rgb:-", false, 8},
        {"RGB strips, LZW", {"-interlace", "plane", "-compress", "lzw"}, {}, "rgb:-", false, 8},
        {"RGB 16 bits", {"-depth", "16", "-interlace", "plane"}, {}, "rgb:-", false, 16},
        // ImageMagick writes CMYK contiguous only.
        {"CMYK strips, deflate",
         {"-colorspace", "cmyk"},
         {"-p", "separate", "-c", "zip", "-r", "3"},
         "cmyk:-",
         true,
         8},
        {"RGB tiles", {}, {"-p", "separate", "-t", "-w", "16", "-l", "16"}, "rgb:-", false, 8},
        {"CMYK tiles, LZW",
         {"-colorspace", "cmyk"},
         {"-p", "separate", "-c", "lzw", "-t", "-w", "16", "-l", "16"},
         "cmyk:-",
         true,
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir / "planar.tif";
        convert(with(with(kPicture, c.options), {path}));
        if (!c.copy.empty()) {
            // tiffcp reads a comma in a source's name as its image's number:
            // the names it is given are relative to the folder it runs in.
            const std::string planar = dir / "copied.tif";
            const qeltest::ProgramRun copy = qeltest::RunProgramIn(
                dir.path().string(), with(with({tiffcp}, c.copy), {"planar.tif", "copied.tif"}));
            ASSERT_TRUE(copy.ok()) << copy.err;
            path = planar;
        }
        ASSERT_EQ(tagsOf(path).planar, PLANARCONFIG_SEPARATE);
        VipsImage* image = read(path);
        ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
        Bytes ours = pixelsOf(image);
        if (c.inks)
            for (uint8_t& v : ours)
                v = uint8_t(255 - v);
        EXPECT_EQ(ours,
                  bytesOfText(convert({path, "-depth", std::to_string(c.depth), "-endian", "LSB", c.raw})));
        g_object_unref(image);
    }
}

TEST(TiffPeer, PremultipliedAlphaIsDividedOutAsImageMagickDoes)
{
    QEL_REQUIRE_PEER(!convertProgram().empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const std::string path = dir / "associated.tif";
    convert(with(kPicture, {"(", "-size", "37x23", "gradient:white-black", ")", "-alpha", "off", "-compose",
                            "copy_opacity", "-composite", "-define", "tiff:alpha=associated", path}));
    const Tags tags = tagsOf(path);
    ASSERT_EQ(tags.extra, std::vector<uint16_t>{EXTRASAMPLE_ASSOCALPHA});
    VipsImage* image = read(path);
    ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
    Bytes ours = pixelsOf(image);
    Bytes theirs = bytesOfText(convert({path, "-depth", "8", "rgba:-"}));
    ASSERT_EQ(ours.size(), theirs.size());
    // Where nothing is left of a colour it cannot be divided out.
    for (size_t i = 0; i + 3 < ours.size(); i += 4)
        if (theirs[i + 3] < 8)
            for (size_t k = 0; k < 4; ++k)
                ours[i + k] = theirs[i + k];
    EXPECT_LE(largestDifference(ours, theirs), 1);
    g_object_unref(image);

    // The pixel: (128, 20, 45) premultiplied at 128 is (255, 40, 90).
    const std::string one = dir / "one.tif";
    convert({"-size", "1x1", "xc:rgba(255,40,90,0.50196)", "-depth", "8", "-define", "tiff:alpha=associated",
             one});
    VipsImage* pixel = read(one);
    ASSERT_NE(pixel, nullptr) << imagetest::TakeVipsError();
    EXPECT_LE(largestDifference(pixelsOf(pixel), {255, 40, 90, 128}), 1);
    g_object_unref(pixel);
}

TEST(TiffPeer, OurAlphaIsStraightToImageMagick)
{
    QEL_REQUIRE_PEER(!convertProgram().empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const Bytes rgba = {255, 40, 90, 128};
    VipsImage* raw = vips_image_new_from_memory_copy(rgba.data(), rgba.size(), 1, 1, 4, VIPS_FORMAT_UCHAR);
    VipsImage* image = nullptr;
    ASSERT_EQ(vips_copy(raw, &image, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr), 0);
    g_object_unref(raw);
    int64_t map[22] = {};
    map[1] = 7;
    map[2] = 1;
    vips_image_set_blob_copy(image, "photoshop-channel-map", map, sizeof map);
    const std::string path = dir / "ours.tif";
    ASSERT_EQ(
        qelvips__tiff_write(image, path.c_str(), 0, 75, 1, 0, 72, 72, 128, 128, 0, 0, 1, 0, 0, nullptr, -1),
        0)
        << imagetest::TakeVipsError();
    g_object_unref(image);
    // Flattened on white as the page composites it: 255, 147, 172.
    const Bytes flat =
        bytesOfText(convert({path, "-background", "white", "-flatten", "-depth", "8", "rgb:-"}));
    EXPECT_LE(largestDifference(flat, {255, 147, 172}), 1);
    // And our reader gives the samples back as they were.
    VipsImage* back = read(path);
    ASSERT_NE(back, nullptr) << imagetest::TakeVipsError();
    EXPECT_EQ(pixelsOf(back), rgba);
    g_object_unref(back);
}

TEST(TiffPeer, SignedGreyReadsAsImageMagickReadsIt)
{
    QEL_REQUIRE_PEER(!convertProgram().empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    const std::string path = dir / "signed.tif";
    convert({"-size", "64x3", "gradient:black-white", "-colorspace", "gray", "-depth", "16", "-define",
             "quantum:format=signed", path});
    ASSERT_EQ(tagsOf(path).sampleFormat, SAMPLEFORMAT_INT);
    VipsImage* image = read(path);
    ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
    EXPECT_EQ(image->BandFmt, VIPS_FORMAT_USHORT);
    const std::vector<uint16_t> ours = shortsOf(image);
    const std::string theirs = convert({path, "-depth", "16", "-endian", "LSB", "gray:-"});
    ASSERT_EQ(theirs.size(), ours.size() * 2);
    for (size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(ours[i], uint16_t(uint8_t(theirs[2 * i]) | uint8_t(theirs[2 * i + 1]) << 8)) << i;
    g_object_unref(image);
}

// Packed 1-, 2- and 4-bit RGB, CMYK and multichannel files of ours, as the
// RIP writes them, read back by our reader and (RGB and CMYK: ImageMagick 6
// misreads separated files of more than five samples under 8 bits) by
// ImageMagick to the same levels.
TEST(TiffPeer, PackedLevelsOfOursReadBackHereAndInImageMagick)
{
    QEL_REQUIRE_PEER(!convertProgram().empty(), "ImageMagick's convert");
    qeltest::TempDir dir;
    struct Space {
        const char* name;
        int bands;
        VipsInterpretation interpretation;
        const char* raw; // ImageMagick's raw form, or null
    } spaces[] = {
        {"RGB", 3, VIPS_INTERPRETATION_sRGB, "rgb:-"},
        {"CMYK", 4, VIPS_INTERPRETATION_CMYK, "cmyk:-"},
        {"six plates", 6, VIPS_INTERPRETATION_MULTIBAND, nullptr},
    };
    for (const Space& space : spaces)
        for (const int bits : {1, 2, 4}) {
            SCOPED_TRACE(std::string(space.name) + ", " + std::to_string(bits) + " bits");
            const int bands = space.bands;
            const int top = (1 << bits) - 1;
            const int width = 19;
            Bytes levels;
            for (int x = 0; x < width; ++x)
                for (int b = 0; b < bands; ++b)
                    levels.push_back(uint8_t((x + b) % (top + 1)));
            VipsImage* raw = vips_image_new_from_memory_copy(levels.data(), levels.size(), width, 1, bands,
                                                             VIPS_FORMAT_UCHAR);
            VipsImage* image = nullptr;
            ASSERT_EQ(vips_copy(raw, &image, "interpretation", space.interpretation, nullptr), 0);
            g_object_unref(raw);
            const std::string path = dir / "levels.tif";
            ASSERT_EQ(qelvips__tiff_write(image, path.c_str(), 5, 75, 1, 0, 72, 72, 128, 128, 0, bits, 1, 0,
                                          0, nullptr, -1),
                      0)
                << imagetest::TakeVipsError();
            g_object_unref(image);
            // Level v (darkest first) is the engine value v x 255 / top.
            Bytes expected;
            for (uint8_t v : levels)
                expected.push_back(uint8_t(v * 255 / top));
            VipsImage* back = read(path);
            ASSERT_NE(back, nullptr) << imagetest::TakeVipsError();
            EXPECT_EQ(back->Bands, bands);
            EXPECT_EQ(back->Type, space.interpretation == VIPS_INTERPRETATION_sRGB ? VIPS_INTERPRETATION_RGB
                                                                                   : space.interpretation);
            EXPECT_EQ(pixelsOf(back), expected);
            g_object_unref(back);
            if (!space.raw)
                continue;
            Bytes theirs = bytesOfText(convert({path, "-depth", "8", space.raw}));
            if (space.interpretation == VIPS_INTERPRETATION_CMYK)
                for (uint8_t& v : theirs)
                    v = uint8_t(255 - v);
            EXPECT_EQ(theirs, expected);
        }
}

} // namespace
