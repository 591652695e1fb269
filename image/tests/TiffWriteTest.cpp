// The TIFF writer: the tags it writes, the packed levels, split files, and
// files that read back with equal pixels.

#include "QelPsdLib.h"
#include "QelTiff.h"
#include "TempDir.h"
#include "TiffTestSupport.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

using namespace tifftest;

// A memory image of the bytes with the interpretation.
VipsImage* imageOf(const Bytes& bytes, int width, int height, int bands, VipsBandFormat format,
                   VipsInterpretation interpretation, VipsCoding coding = VIPS_CODING_NONE)
{
    VipsImage* raw = vips_image_new_from_memory_copy(bytes.data(), bytes.size(), width, height, bands, format);
    VipsImage* out = nullptr;
    vips_copy(raw, &out, "interpretation", interpretation, "coding", coding, "xres", 10.0, "yres", 10.0, nullptr);
    g_object_unref(raw);
    return out;
}

int write(VipsImage* image, const std::string& path, int tile = 0, int bpc = 0, int photometric = -1,
          int split = 0, int resunit = 1, double res = 72, int tileSize = 128)
{
    return qelvips__tiff_write(image, path.c_str(), 0, 75, 1, tile, res, res, tileSize, tileSize, 0, bpc, resunit, 0,
                               split, nullptr, photometric);
}

TEST(TiffWrite, TilesHalveToTheImageAndMustBeMultiplesOf16)
{
    qeltest::TempDir dir;
    VipsImage* image = imageOf(Bytes(100 * 50, 3), 100, 50, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W);
    ASSERT_EQ(write(image, dir / "t.tif", 1), 0) << imagetest::TakeVipsError();
    const Tags t = tagsOf(dir / "t.tif");
    EXPECT_EQ(t.tileWidth, 64u);
    EXPECT_EQ(t.tileHeight, 32u);
    VipsImage* back = read(dir / "t.tif");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pixelsOf(back), Bytes(100 * 50, 3));
    g_object_unref(back);
    g_object_unref(image);

    VipsImage* narrow = imageOf(Bytes(10 * 20, 1), 10, 20, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W);
    EXPECT_EQ(write(narrow, dir / "n.tif", 1), -1);
    EXPECT_NE(imagetest::TakeVipsError().find("tile size not a multiple of 16"), std::string::npos);
    EXPECT_EQ(write(narrow, dir / "n.tif"), 0);
    EXPECT_EQ(tagsOf(dir / "n.tif").rows, 32u);
    g_object_unref(narrow);
}

void setAlpha(VipsImage* image, bool alpha)
{
    int64_t map[22] = {};
    map[1] = 7;
    map[2] = alpha ? 1 : 0;
    vips_image_set_blob_copy(image, "photoshop-channel-map", map, sizeof map);
}

TEST(TiffWrite, SampleLayoutsCarryTheirTags)
{
    qeltest::TempDir dir;
    for (bool alpha : {true, false}) {
        VipsImage* rgba = imageOf(Bytes(4 * 4, 9), 2, 2, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB);
        setAlpha(rgba, alpha);
        ASSERT_EQ(write(rgba, dir / "rgba.tif"), 0);
        const Tags t = tagsOf(dir / "rgba.tif");
        EXPECT_EQ(t.photometric, PHOTOMETRIC_RGB);
        EXPECT_EQ(t.extra, std::vector<uint16_t>{uint16_t(alpha ? EXTRASAMPLE_UNASSALPHA : 0)});
        VipsImage* back = read(dir / "rgba.tif");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(channelMap(back)[2], alpha ? 1 : 0);
        g_object_unref(back);
        g_object_unref(rgba);
    }

    VipsImage* six = imageOf(Bytes(6, 9), 1, 1, 6, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK);
    ASSERT_EQ(write(six, dir / "six.tif"), 0);
    Tags t = tagsOf(dir / "six.tif");
    EXPECT_FALSE(t.hasInkSet);
    EXPECT_TRUE(t.hasSubfile);
    EXPECT_EQ(t.subfile, 0u);
    EXPECT_EQ(t.extra, (std::vector<uint16_t>{0, 0}));
    g_object_unref(six);

    VipsImage* four = imageOf(Bytes(4, 9), 1, 1, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK);
    ASSERT_EQ(write(four, dir / "four.tif"), 0);
    t = tagsOf(dir / "four.tif");
    EXPECT_EQ(t.inkSet, INKSET_CMYK);
    EXPECT_TRUE(t.extra.empty());
    g_object_unref(four);

    // Ink names come from the channel names, each ended by a zero byte.
    VipsImage* inks = imageOf(Bytes(2, 9), 1, 1, 2, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND);
    void* blob = nullptr;
    size_t length = 0;
    const Bytes names = {3, 'R', 'e', 'd', 4, 'G', 'o', 'l', 'd'};
    _psdAddToRsrcPtr(&blob, &length, QelFourCC("8BIM"), 1006, names.data(), names.size());
    vips_image_set_blob_copy(inks, "photoshop-resources-data", blob, length);
    std::free(blob);
    ASSERT_EQ(write(inks, dir / "inks.tif"), 0);
    t = tagsOf(dir / "inks.tif");
    EXPECT_EQ(t.photometric, PHOTOMETRIC_SEPARATED);
    EXPECT_EQ(t.inkSet, INKSET_MULTIINK);
    EXPECT_EQ(t.inkNames, std::string("Red\0Gold\0", 9));
    g_object_unref(inks);
}

std::vector<std::string> gTiffWarnings;

// What libtiff warns of while it reads the file's first directory.
std::vector<std::string> warningsOf(const std::string& path)
{
    gTiffWarnings.clear();
    const TIFFErrorHandler before = TIFFSetWarningHandler([](const char*, const char* format, va_list arguments) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        gTiffWarnings.emplace_back(text);
    });
    if (TIFF* tif = TIFFOpen(path.c_str(), "r"))
        TIFFClose(tif);
    TIFFSetWarningHandler(before);
    return gTiffWarnings;
}

// Every sample beyond the photometric's colour channels is declared as an
// extra sample, so libtiff reads the file without a warning; a multichannel
// image's further inks are never transparency.
TEST(TiffWrite, ExtraSamplesCountEverySampleBeyondTheColourChannels)
{
    struct Case {
        const char* what;
        int bands;
        VipsInterpretation interpretation;
        bool alpha;
        std::vector<uint16_t> extra;
    } cases[] = {
        {"six inks", 6, VIPS_INTERPRETATION_MULTIBAND, false, {0, 0}},
        {"six inks, map alpha", 6, VIPS_INTERPRETATION_MULTIBAND, true, {0, 0}},
        {"four inks", 4, VIPS_INTERPRETATION_MULTIBAND, false, {}},
        {"three inks", 3, VIPS_INTERPRETATION_MULTIBAND, false, {}},
        {"grey and a channel", 2, VIPS_INTERPRETATION_B_W, false, {0}},
        {"grey and transparency", 2, VIPS_INTERPRETATION_B_W, true, {EXTRASAMPLE_UNASSALPHA}},
        {"16-bit grey and two channels", 3, VIPS_INTERPRETATION_GREY16, false, {0, 0}},
        {"CMYK and a channel", 5, VIPS_INTERPRETATION_CMYK, false, {0}},
        {"RGB and transparency", 4, VIPS_INTERPRETATION_sRGB, true, {EXTRASAMPLE_UNASSALPHA}},
    };
    qeltest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool sixteen = c.interpretation == VIPS_INTERPRETATION_GREY16;
        VipsImage* image = imageOf(Bytes(size_t(c.bands) * 4 * (sixteen ? 2 : 1), 9), 2, 2, c.bands,
                                   sixteen ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR, c.interpretation);
        setAlpha(image, c.alpha);
        const std::string path = dir / "extra.tif";
        ASSERT_EQ(write(image, path), 0) << imagetest::TakeVipsError();
        EXPECT_EQ(warningsOf(path), std::vector<std::string>{});
        const Tags t = tagsOf(path);
        EXPECT_EQ(t.samples, c.bands);
        EXPECT_EQ(t.extra, c.extra);
        VipsImage* back = read(path);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Bands, c.bands);
        EXPECT_EQ(pixelsOf(back), pixelsOf(image));
        g_object_unref(back);
        g_object_unref(image);
    }
}

TEST(TiffWrite, ResourcesKeepTheTypedBlocksThenNamesAndDisplay)
{
    qeltest::TempDir dir;
    void* blob = nullptr;
    size_t length = 0;
    _psdAddToRsrcPtr(&blob, &length, QelFourCC("8BIM"), 1005, "0123456789abcdef", 16);
    _psdAddToRsrcPtr(&blob, &length, QelFourCC("8BIM"), 1006, "\3abc", 4);
    _psdAddToRsrcPtr(&blob, &length, QelFourCC("8BIM"), 1007, "01234567890123", 14);
    _psdAddToRsrcPtr(&blob, &length, QelFourCC("XCM "), 0, "<x/>", 4);
    VipsImage* image = imageOf(Bytes(1, 0), 1, 1, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W);
    vips_image_set_blob_copy(image, "photoshop-resources-data", blob, length);
    std::free(blob);
    ASSERT_EQ(write(image, dir / "r.tif"), 0);
    const Bytes written = tagsOf(dir / "r.tif").photoshop;
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(_psdCountInRsrcPtr(written.data(), written.size(), 0), 3);
    EXPECT_EQ(written[4] << 8 | written[5], 4000);
    void* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(_psdGetFromRsrcPtr(written.data(), written.size(), QelFourCC("8BIM"), 1005, &data, &size), 1);
    EXPECT_EQ(_psdGetFromRsrcPtr(written.data(), written.size(), QelFourCC("8BIM"), 1006, &data, &size), 0);
    EXPECT_EQ(_psdGetFromRsrcPtr(written.data(), written.size(), QelFourCC("8BIM"), 1007, &data, &size), 0);
    VipsImage* back = read(dir / "r.tif");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(blobOf(back, "photoshop-resources-data"), written);
    g_object_unref(back);
    g_object_unref(image);
}

TEST(TiffWrite, LowBitLevelsPackMostSignificantFirst)
{
    qeltest::TempDir dir;
    const Bytes levels = {0, 1, 0, 0, 1, 1, 1, 1};
    VipsImage* image = imageOf(levels, 8, 1, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W);
    ASSERT_EQ(write(image, dir / "w.tif", 0, 1), 0) << imagetest::TakeVipsError();
    Tags t = tagsOf(dir / "w.tif");
    EXPECT_EQ(t.bits, 1);
    EXPECT_EQ(t.photometric, PHOTOMETRIC_MINISWHITE);
    EXPECT_EQ(t.firstStrip.at(0), 0xB0);
    ASSERT_EQ(write(image, dir / "b.tif", 0, 1, 1), 0);
    t = tagsOf(dir / "b.tif");
    EXPECT_EQ(t.photometric, PHOTOMETRIC_MINISBLACK);
    EXPECT_EQ(t.firstStrip.at(0), 0x4F);
    g_object_unref(image);

    // 16-bit samples become v / 257 first; four levels in two bits.
    VipsImage* sixteen = imageOf(bytesOf({0, 257, 514, 771}), 4, 1, 1, VIPS_FORMAT_USHORT,
                                 VIPS_INTERPRETATION_GREY16);
    ASSERT_EQ(write(sixteen, dir / "s.tif", 0, 2, 1), 0);
    EXPECT_EQ(tagsOf(dir / "s.tif").firstStrip.at(0), 0x1B);
    g_object_unref(sixteen);

    // Grey and alpha has no packed form; RGB and CMYK do, each sample in
    // turn, CMYK as the ink (the darkest level the highest code).
    VipsImage* two = imageOf(Bytes(2, 0), 1, 1, 2, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W);
    EXPECT_EQ(write(two, dir / "x.tif", 0, 1), -1);
    imagetest::TakeVipsError();
    g_object_unref(two);
    VipsImage* rgb = imageOf({0, 1, 0, 1, 1, 1}, 2, 1, 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB);
    ASSERT_EQ(write(rgb, dir / "rgb.tif", 0, 1), 0) << imagetest::TakeVipsError();
    t = tagsOf(dir / "rgb.tif");
    EXPECT_EQ(t.photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(t.firstStrip.at(0), 0x5C);
    g_object_unref(rgb);
    VipsImage* cmyk = imageOf({0, 1, 1, 1}, 1, 1, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK);
    ASSERT_EQ(write(cmyk, dir / "cmyk.tif", 0, 2), 0) << imagetest::TakeVipsError();
    t = tagsOf(dir / "cmyk.tif");
    EXPECT_EQ(t.photometric, PHOTOMETRIC_SEPARATED);
    EXPECT_EQ(t.firstStrip.at(0), 0xEA);
    g_object_unref(cmyk);

    // Inks of a multichannel image, any number of them, as the ink too,
    // with the tags of its 8-bit form.
    VipsImage* inks = imageOf({0, 1, 2, 3, 3, 0}, 1, 1, 6, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND);
    ASSERT_EQ(write(inks, dir / "inks.tif", 0, 2), 0) << imagetest::TakeVipsError();
    t = tagsOf(dir / "inks.tif");
    EXPECT_EQ(t.bits, 2);
    EXPECT_EQ(t.samples, 6);
    EXPECT_EQ(t.photometric, PHOTOMETRIC_SEPARATED);
    EXPECT_EQ(t.inkSet, INKSET_MULTIINK);
    EXPECT_EQ(t.extra, (std::vector<uint16_t>{EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED}));
    ASSERT_GE(t.firstStrip.size(), 2u);
    EXPECT_EQ(t.firstStrip[0], 0xE4);
    EXPECT_EQ(t.firstStrip[1], 0x30);
    g_object_unref(inks);
}

TEST(TiffWrite, ResolutionIsWrittenInInches)
{
    qeltest::TempDir dir;
    VipsImage* image = imageOf(Bytes(1, 0), 1, 1, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W);
    ASSERT_EQ(write(image, dir / "cm.tif", 0, 0, -1, 0, 0, 100), 0);
    Tags t = tagsOf(dir / "cm.tif");
    EXPECT_EQ(t.unit, RESUNIT_INCH);
    EXPECT_FLOAT_EQ(t.xres, 254.0f);
    ASSERT_EQ(write(image, dir / "big.tif", 0, 0, -1, 0, 1, 1e9), 0);
    EXPECT_FLOAT_EQ(tagsOf(dir / "big.tif").xres, 10000.0f);
    g_object_unref(image);
}

TEST(TiffWrite, SplitWritesOneFileABand)
{
    qeltest::TempDir dir;
    std::filesystem::create_directories(dir.path() / "a");
    VipsImage* image = imageOf({10, 20, 30}, 1, 1, 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND);
    ASSERT_EQ(write(image, dir / "a/b.tif", 0, 0, -1, 1), 0) << imagetest::TakeVipsError();
    for (int band = 1; band <= 3; ++band) {
        VipsImage* back = read(dir / ("a/b_" + std::to_string(band) + ".tif"));
        ASSERT_NE(back, nullptr) << band;
        EXPECT_EQ(pixelsOf(back), Bytes{uint8_t(band * 10)});
        g_object_unref(back);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "a/b.tif"));
    g_object_unref(image);

    char drive[64], folder[64], name[64], extension[64];
    SplitFilePath("C:/x.y/name.tif:opts", drive, folder, name, extension);
    EXPECT_STREQ(drive, "C:");
    EXPECT_STREQ(folder, "/x.y/");
    EXPECT_STREQ(name, "name");
    EXPECT_STREQ(extension, ".tif:opts");
    SplitFilePath("plain", drive, folder, name, extension);
    EXPECT_STREQ(name, "plain");
    EXPECT_STREQ(extension, "");
}

// The plates of a split write go one after the other: the first that fails
// ends the write, and no plate after it is written. A killed image (the
// engine kills the image it writes when its job is aborted) fails the plate
// being written and is then live again, so only the stop keeps the next
// plates from being written whole.
TEST(TiffWrite, SplitStopsAtTheFirstPlateThatFails)
{
    const struct {
        const char* why;
        bool kill;           // the image is killed before the first plate
        bool firstNameTaken; // a folder holds the first plate's name
        const char* error;
    } cases[] = {
        {"killed", true, false, "killed"},
        {"first plate unwritable", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        qeltest::TempDir dir;
        VipsImage* image =
            imageOf({10, 20, 30, 40}, 1, 1, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND);
        if (c.firstNameTaken)
            std::filesystem::create_directories(dir.path() / "p_1.tif");
        if (c.kill)
            vips_image_set_kill(image, TRUE);
        EXPECT_NE(write(image, dir / "p.tif", 0, 0, -1, 1), 0);
        EXPECT_NE(imagetest::TakeVipsError().find(c.error), std::string::npos);
        for (int plate = 1 + int(c.firstNameTaken); plate <= 4; ++plate)
            EXPECT_FALSE(std::filesystem::exists(dir / ("p_" + std::to_string(plate) + ".tif"))) << plate;
        g_object_unref(image);
    }
}

TEST(TiffWrite, WrittenFilesReadBackWithEqualPixels)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int bands;
        VipsBandFormat format;
        VipsInterpretation interpretation;
        int photometric;
    };
    const Case cases[] = {
        {"grey MinIsWhite", {0, 100, 255, 7}, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, 0},
        {"grey MinIsBlack", {0, 100, 255, 7}, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, -1},
        {"CMYK and a spot", Bytes{0, 50, 100, 150, 200, 250, 1, 2, 3, 4}, 5, VIPS_FORMAT_UCHAR,
         VIPS_INTERPRETATION_CMYK, -1},
        {"inks 16 bits", bytesOf({0, 1000, 65535, 12}), 2, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_MULTIBAND, -1},
        {"RGB 16 bits", bytesOf({0, 1000, 65535, 12, 13, 14}), 3, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16, -1},
        {"LabS", bytesOf({32767, 256, 65280, 16384, 0, 0}), 3, VIPS_FORMAT_SHORT, VIPS_INTERPRETATION_LABS, -1},
        {"float RGB", Bytes(24, 0x3F), 3, VIPS_FORMAT_FLOAT, VIPS_INTERPRETATION_sRGB, -1},
    };
    qeltest::TempDir dir;
    for (const Case& c : cases) {
        for (int tile : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (tile ? " tiled" : " stripped"));
            const int pixels = int(c.bytes.size() / vips_format_sizeof(c.format) / size_t(c.bands));
            // Stretched to a size that needs several tiles.
            VipsImage* small = imageOf(c.bytes, pixels, 1, c.bands, c.format, c.interpretation);
            VipsImage* image = nullptr;
            ASSERT_EQ(vips_replicate(small, &image, 40, 33, nullptr), 0);
            ASSERT_EQ(write(image, dir / "rt.tif", tile, 0, c.photometric, 0, 1, 72, 16), 0)
                << imagetest::TakeVipsError();
            VipsImage* back = read(dir / "rt.tif");
            ASSERT_NE(back, nullptr) << imagetest::TakeVipsError();
            EXPECT_EQ(back->Bands, c.bands);
            EXPECT_EQ(back->BandFmt, c.format);
            EXPECT_EQ(pixelsOf(back), pixelsOf(image));
            g_object_unref(back);
            g_object_unref(image);
            g_object_unref(small);
        }
    }
}

TEST(TiffWrite, LabQAndLabSCodingsAndTheL16Scale)
{
    qeltest::TempDir dir;
    VipsImage* labs = imageOf(bytesOf({32767, 0, 0}), 1, 1, 3, VIPS_FORMAT_SHORT, VIPS_INTERPRETATION_LABS);
    ASSERT_EQ(write(labs, dir / "s.tif"), 0);
    Tags t = tagsOf(dir / "s.tif");
    EXPECT_EQ(t.photometric, PHOTOMETRIC_CIELAB);
    EXPECT_EQ(t.firstStrip.at(0) | t.firstStrip.at(1) << 8, 65535);
    g_object_unref(labs);

    VipsImage* labq = imageOf({255, 0, 0, 192}, 1, 1, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_LABQ,
                              VIPS_CODING_LABQ);
    ASSERT_EQ(write(labq, dir / "q.tif"), 0) << imagetest::TakeVipsError();
    t = tagsOf(dir / "q.tif");
    EXPECT_EQ(t.samples, 3);
    EXPECT_EQ(t.bits, 8);
    EXPECT_EQ(Bytes(t.firstStrip.begin(), t.firstStrip.begin() + 3), (Bytes{255, 0, 0}));
    VipsImage* back = read(dir / "q.tif");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pixelsOf(back), (Bytes{255, 0, 0, 192}));
    g_object_unref(back);
    g_object_unref(labq);

    VipsImage* ints = imageOf(Bytes(4, 0), 1, 1, 1, VIPS_FORMAT_INT, VIPS_INTERPRETATION_B_W);
    EXPECT_EQ(write(ints, dir / "i.tif"), -1);
    EXPECT_NE(imagetest::TakeVipsError().find("unsigned 8-bit int, 16-bit int, and 32-bit float only"),
              std::string::npos);
    g_object_unref(ints);
}

TEST(TiffWrite, TheProfileIsEmbeddedOnlyWhereItsSpaceFits)
{
    qeltest::TempDir dir;
    qelCMM_Profile cmyk = qelCMM_LoadProfileFromFile("@EuroscaleCoated");
    ASSERT_NE(cmyk, nullptr);
    qelCMM_LockProfile(cmyk, 1);
    const int checksum = int(qelCMM_ChecksumProfile(cmyk));
    qelCMM_CloseProfile(&cmyk);
    for (auto [interpretation, bands, expected] :
         {std::tuple{VIPS_INTERPRETATION_CMYK, 4, true}, std::tuple{VIPS_INTERPRETATION_sRGB, 3, false}}) {
        VipsImage* image = imageOf(Bytes(size_t(bands), 0), 1, 1, bands, VIPS_FORMAT_UCHAR, interpretation);
        vips_image_set_int(image, "qel-icc-checksum", checksum);
        ASSERT_EQ(write(image, dir / "p.tif"), 0);
        EXPECT_EQ(tagsOf(dir / "p.tif").hasProfile, expected);
        if (expected) {
            VipsImage* back = read(dir / "p.tif");
            ASSERT_NE(back, nullptr);
            int again = 0;
            ASSERT_EQ(vips_image_get_int(back, "qel-icc-checksum", &again), 0);
            EXPECT_EQ(again, checksum);
            g_object_unref(back);
        }
        g_object_unref(image);
    }
}

} // namespace

namespace {

// The system's temporary folder as the writer sees it. Tests run in
// parallel and write temporaries of their own, so the folder is pointed at
// one of this process before anything asks for it (GLib keeps the first
// answer; run with other tests in one process it may stay the shared one).
const char* temporaryFolder()
{
    static qeltest::TempDir own;
    static const char* folder = (g_setenv("TMPDIR", own.path().c_str(), TRUE), g_get_tmp_dir());
    return folder;
}

// The writer's temporary files in the system's temporary folder.
std::set<std::string> temporaryFiles()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temporaryFolder()))
        if (entry.path().filename().string().rfind("qelvips-", 0) == 0)
            names.insert(entry.path().string());
    return names;
}

std::vector<std::pair<uint32_t, uint32_t>> directorySizes(const std::string& path)
{
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return sizes;
    do {
        uint32_t w = 0, h = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
        sizes.emplace_back(w, h);
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return sizes;
}

TEST(TiffWrite, PyramidsHalveEachLayerAndAverageTwoByTwo)
{
    qeltest::TempDir dir;
    const std::set<std::string> before = temporaryFiles();
    VipsImage* big = imageOf(Bytes(1000 * 1000, 77), 1000, 1000, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W);
    ASSERT_EQ(qelvips__tiff_write(big, (dir / "p.tif").c_str(), 0, 75, 1, 1, 72, 72, 256, 256, 1, 0, 1, 0, 0,
                                  nullptr, -1),
              0)
        << imagetest::TakeVipsError();
    EXPECT_EQ(directorySizes(dir / "p.tif"),
              (std::vector<std::pair<uint32_t, uint32_t>>{{1000, 1000}, {500, 500}, {250, 250}}));
    VipsImage* layer = read(dir / "p.tif", 2);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(pixelsOf(layer), Bytes(250 * 250, 77));
    g_object_unref(layer);
    g_object_unref(big);

    // Samples that differ: each layer pixel is the sum of four, shifted by 2.
    std::vector<uint16_t> ramp;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ramp.push_back(uint16_t(x * 1000 + y * 7));
    VipsImage* image = imageOf(bytesOf(ramp), 64, 64, 1, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_GREY16);
    // A strip pyramid is written tiled.
    ASSERT_EQ(qelvips__tiff_write(image, (dir / "r.tif").c_str(), 5, 75, 2, 0, 72, 72, 16, 16, 1, 0, 1, 0, 0,
                                  nullptr, -1),
              0)
        << imagetest::TakeVipsError();
    EXPECT_EQ(directorySizes(dir / "r.tif"),
              (std::vector<std::pair<uint32_t, uint32_t>>{{64, 64}, {32, 32}, {16, 16}}));
    VipsImage* half = read(dir / "r.tif", 1);
    ASSERT_NE(half, nullptr) << imagetest::TakeVipsError();
    const std::vector<uint16_t> halved = shortsOf(half);
    ASSERT_EQ(halved.size(), 32u * 32u);
    for (int y : {0, 5, 31})
        for (int x : {0, 9, 31}) {
            auto at = [&](int xx, int yy) { return uint32_t(ramp[size_t(yy) * 64 + xx]); };
            const uint32_t sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
            EXPECT_EQ(halved[size_t(y) * 32 + x], sum >> 2) << x << "," << y;
        }
    g_object_unref(half);
    g_object_unref(image);
    EXPECT_EQ(temporaryFiles(), before);

    // A failed write removes its temporary files too.
    VipsImage* small = imageOf(Bytes(64 * 64, 1), 64, 64, 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W);
    EXPECT_EQ(qelvips__tiff_write(small, (dir / "absent/p.tif").c_str(), 0, 75, 1, 1, 72, 72, 16, 16, 1, 0, 1, 0,
                                  0, nullptr, -1),
              -1);
    EXPECT_NE(imagetest::TakeVipsError().find("for output"), std::string::npos);
    EXPECT_EQ(temporaryFiles(), before);
    g_object_unref(small);
}

} // namespace

namespace {

struct Page {
    const char* name;
    int bands;
    VipsBandFormat format;
    VipsInterpretation interpretation;
    int bpc;
};

// A page of 40 x 33 pixels of varied samples.
VipsImage* pageOf(const Page& p)
{
    const int width = 40, height = 33;
    const size_t samples = size_t(width) * height * size_t(p.bands);
    Bytes bytes(samples * vips_format_sizeof(p.format));
    for (size_t i = 0; i < samples; ++i) {
        const unsigned v = unsigned(i * 37 % 256);
        if (p.format == VIPS_FORMAT_UCHAR)
            bytes[i] = uint8_t(p.bpc ? v % (1u << p.bpc) : v);
        else if (p.format == VIPS_FORMAT_USHORT || p.format == VIPS_FORMAT_SHORT) {
            const uint16_t s = uint16_t(p.format == VIPS_FORMAT_SHORT ? v * 100 : v * 257);
            std::memcpy(&bytes[2 * i], &s, 2);
        } else {
            const float f = float(v) / 255.0f;
            std::memcpy(&bytes[4 * i], &f, 4);
        }
    }
    return imageOf(bytes, width, height, p.bands, p.format, p.interpretation);
}

} // namespace

// Every compression the writer accepts by every space and depth it writes:
// either refused before anything is written, naming the compression, space
// and depth, or written so that libtiff decodes every strip and tile, none
// of them empty, and the lossless ones read back to the page.
TEST(TiffWrite, EveryCompressionWritesAPictureOrIsRefused)
{
    const Page pages[] = {
        {"grey 1 bit", 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, 1},
        {"grey 2 bits", 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, 2},
        {"grey 4 bits", 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, 4},
        {"grey 8 bits", 1, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_B_W, 0},
        {"grey 16 bits", 1, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_GREY16, 0},
        {"RGB 1 bit", 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB, 1},
        {"RGB 2 bits", 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB, 2},
        {"RGB 8 bits", 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB, 0},
        {"RGB 16 bits", 3, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_RGB16, 0},
        {"RGB float", 3, VIPS_FORMAT_FLOAT, VIPS_INTERPRETATION_sRGB, 0},
        {"Lab 8 bits", 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_LAB, 0},
        {"Lab 16 bits", 3, VIPS_FORMAT_SHORT, VIPS_INTERPRETATION_LABS, 0},
        {"CMYK 1 bit", 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK, 1},
        {"CMYK 4 bits", 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK, 4},
        {"CMYK 8 bits", 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK, 0},
        {"CMYK 16 bits", 4, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_CMYK, 0},
        {"CMYK and two spots 8 bits", 6, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK, 0},
        {"six plates 2 bits", 6, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND, 2},
        {"six plates 8 bits", 6, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND, 0},
        {"six plates 16 bits", 6, VIPS_FORMAT_USHORT, VIPS_INTERPRETATION_MULTIBAND, 0},
        {"eight plates 8 bits", 8, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_MULTIBAND, 0},
    };
    const char* names[] = {"none", "jpeg", "deflate", "packbits", "ccittfax4", "lzw"};
    qeltest::TempDir dir;
    for (const Page& p : pages) {
        VipsImage* image = pageOf(p);
        VipsImage* plain = nullptr;
        for (int compression = 0; compression < 6; ++compression)
            for (int tile : {0, 1}) {
                SCOPED_TRACE(std::string(p.name) + ", " + names[compression] + (tile ? ", tiled" : ""));
                const std::string path = dir / "c.tif";
                std::filesystem::remove(path);
                const int result = qelvips__tiff_write(image, path.c_str(), compression, 75, 1, tile, 72, 72,
                                                       16, 16, 0, p.bpc, 1, 0, 0, nullptr, -1);
                const int samples = p.bands;
                const int bits = p.bpc ? p.bpc : int(vips_format_sizeof(p.format) * 8);
                const bool bilevel = bits == 1 && samples == 1;
                const bool refused = (compression == 4 && !bilevel) ||
                                     (compression == 1 && bits != 1 && (bits != 8 || samples > 4));
                if (refused) {
                    EXPECT_EQ(result, -1);
                    const std::string message = imagetest::TakeVipsError();
                    EXPECT_NE(message.find(names[compression]), std::string::npos) << message;
                    EXPECT_NE(message.find(" at " + std::to_string(bits) + " bit"), std::string::npos)
                        << message;
                    EXPECT_FALSE(std::filesystem::exists(path));
                    continue;
                }
                ASSERT_EQ(result, 0) << imagetest::TakeVipsError();
                TIFF* tif = TIFFOpen(path.c_str(), "r");
                ASSERT_NE(tif, nullptr);
                const bool tiled = TIFFIsTiled(tif);
                const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
                const tmsize_t size = tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
                Bytes buffer(static_cast<size_t>(size));
                for (uint32_t i = 0; i < count; ++i) {
                    EXPECT_GT(TIFFGetStrileByteCount(tif, i), 0u) << i;
                    const tmsize_t got = tiled ? TIFFReadEncodedTile(tif, i, buffer.data(), size)
                                               : TIFFReadEncodedStrip(tif, i, buffer.data(), size);
                    EXPECT_GT(got, 0) << i;
                }
                TIFFClose(tif);
                vips_error_clear();
                VipsImage* back = read(path);
                ASSERT_NE(back, nullptr) << imagetest::TakeVipsError();
                if (compression == 0 && !plain)
                    plain = back;
                else {
                    if (compression != 1) {
                        EXPECT_EQ(pixelsOf(back), pixelsOf(plain));
                    }
                    g_object_unref(back);
                }
            }
        if (plain)
            g_object_unref(plain);
        g_object_unref(image);
    }
}
