// The TIFF classes of libvips and the option strings of the older format
// class, and files that other programs wrote.

#include "QelTiff.h"
#include "QelTiffFormat.h"
#include "TempDir.h"
#include "TiffTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace tifftest;

// Saves through the file saver libvips chooses for the name.
int save(VipsImage* image, const std::string& path)
{
    // The search goes by the name's suffix and gives null when no saver takes it. Answering -1
    // then matches the failure value of vips_call, so callers test a single result.
    const char* saver = vips_foreign_find_save(path.c_str());
    return saver ? vips_call(saver, image, path.c_str(), nullptr) : -1;
}

// Makes a one-band 8-bit image with the same value everywhere, at 4 pixels a millimetre. The
// caller owns the result and has to unref it.
VipsImage* grey(int width, int height, uint8_t value)
{
    VipsImage* black = nullptr;
    vips_black(&black, width, height, nullptr);
    VipsImage* lin = nullptr;
    // Each pixel becomes 0 x 1 + value. The "uchar" option keeps the result at 8 bits, where
    // vips_linear1 would otherwise give floats.
    vips_linear1(black, &lin, 1.0, double(value), "uchar", TRUE, nullptr);
    VipsImage* out = nullptr;
    vips_copy(lin, &out, "interpretation", VIPS_INTERPRETATION_B_W, "xres", 4.0, "yres", 4.0, nullptr);
    // The later images hold their own references to their inputs, so the intermediate ones can be
    // released before the result is used.
    g_object_unref(black);
    g_object_unref(lin);
    return out;
}

TEST(TiffFormat, TheSystemsClassesComeFirstForTiffFiles)
{
    qeltest::TempDir dir;
    VipsImage* image = grey(8, 8, 7);
    const std::string path = dir / "g.tif";
    ASSERT_EQ(save(image, path), 0) << imagetest::TakeVipsError();
    EXPECT_STREQ(vips_foreign_find_load(path.c_str()), "VipsForeignLoadQelTiff");
    EXPECT_STREQ(vips_foreign_find_save(path.c_str()), "VipsForeignSaveQelTiff");
    // The same bytes under a name without a TIFF suffix must find the same loader, so the choice
    // rests on the content and not on the name.
    EXPECT_STREQ(vips_foreign_find_load(dir.write("odd.name", qeltest::TempDir::read(path)).c_str()),
                 "VipsForeignLoadQelTiff");
    VipsImage* back = vips_image_new_from_file(path.c_str(), "page", 0, nullptr);
    ASSERT_NE(back, nullptr);
    // 8 x 8 pixels of one band make the 64 samples of 7.
    EXPECT_EQ(pixelsOf(back), Bytes(64, 7));
    g_object_unref(back);
    // Stripped as it is, the file is read with random access through the
    // pixel cache.
    EXPECT_EQ(vips_foreign_flags("qeltiffload", path.c_str()), VIPS_FOREIGN_PARTIAL);

    // The older open call goes through the older format class.
    QelVImage opened(path.c_str(), "r");
    EXPECT_EQ(imagetest::BytesOf(opened), Bytes(64, 7));
    EXPECT_EQ(qel_tiff2vips((path + ":0").c_str(), vips_image_new()), 0);
    g_object_unref(image);
}

TEST(TiffFormat, TheSaverSettlesResolutionAndCastsFormats)
{
    qeltest::TempDir dir;
    VipsImage* image = grey(4, 4, 9);
    const std::string cm = dir / "cm.tif";
    ASSERT_EQ(save(image, cm), 0);
    // 4 pixels a millimetre is 101.6 pixels an inch, whatever the unit.
    EXPECT_NEAR(tagsOf(cm).xres, 101.6f, 1e-3);
    vips_image_set_string(image, "resolution-unit", "in");
    const std::string inch = dir / "in.tif";
    ASSERT_EQ(save(image, inch), 0);
    // Byte for byte equality shows that the "resolution-unit" string alone does not alter the
    // file; xres stays in pixels a millimetre within libvips.
    EXPECT_EQ(qeltest::TempDir::read(cm), qeltest::TempDir::read(inch));

    // The saver is handed 32-bit integers and has to bring them down itself: the file is expected
    // to hold 16 bits a sample.
    VipsImage* ints = nullptr;
    ASSERT_EQ(vips_cast(image, &ints, VIPS_FORMAT_INT, nullptr), 0);
    const std::string wide = dir / "int.tif";
    ASSERT_EQ(save(ints, wide), 0) << imagetest::TakeVipsError();
    EXPECT_EQ(tagsOf(wide).bits, 16);
    g_object_unref(ints);
    g_object_unref(image);
}

TEST(TiffFormat, OptionStringsChooseTheWritersOptions)
{
    qeltest::TempDir dir;
    VipsImage* image = grey(300, 300, 1);
    const std::string path = dir / "image.tif";

    // The options are told apart by their position between commas: compression, layout,
    // multi-resolution, format, resolution and so on. A colon adds a parameter to one of them, and
    // an empty place leaves that option unset.
    ASSERT_EQ(qel_vips2tiff(image, (path + ":lzw,tile:256x256,pyramid").c_str()), 0) << imagetest::TakeVipsError();
    Tags t = tagsOf(path);
    EXPECT_EQ(t.compression, COMPRESSION_LZW);
    // No predictor was given after "lzw", so this is the default for LZW.
    EXPECT_EQ(t.predictor, PREDICTOR_HORIZONTAL);
    EXPECT_TRUE(t.tiled);
    EXPECT_EQ(t.tileWidth, 256u);
    EXPECT_EQ(qelvips__istiffpyramid(path.c_str()), 0); // 300 and 150 pixels: two directories
    VipsImage* second = vips_image_new_from_file(path.c_str(), "page", 1, nullptr);
    ASSERT_NE(second, nullptr) << imagetest::TakeVipsError();
    // Page 1 is the half-size level. At 150 pixels it fits in one 256-pixel tile, so the pyramid
    // ends there.
    EXPECT_EQ(second->Xsize, 150);
    EXPECT_EQ(pixelsOf(second), Bytes(150 * 150, 1));
    g_object_unref(second);

    // One-bit output takes precedence over the JPEG request: the file is expected to be
    // uncompressed with 1 bit a sample.
    ASSERT_EQ(qel_vips2tiff(image, (path + ":jpeg:90,,,onebit").c_str()), 0) << imagetest::TakeVipsError();
    t = tagsOf(path);
    EXPECT_EQ(t.compression, COMPRESSION_NONE);
    EXPECT_EQ(t.bits, 1);

    ASSERT_EQ(qel_vips2tiff(image, (path + ":none,strip,flat,,res_inch:300").c_str()), 0);
    t = tagsOf(path);
    EXPECT_FLOAT_EQ(t.xres, 300.0f);
    EXPECT_EQ(t.unit, RESUNIT_INCH);
    EXPECT_FALSE(t.tiled);

    // 10 pixels a centimetre are 10 x 2.54 = 25.4 pixels an inch. The 20 after the x is the
    // vertical value, which is not compared here.
    ASSERT_EQ(qel_vips2tiff(image, (path + ":,,,,res_cm:10x20").c_str()), 0);
    EXPECT_FLOAT_EQ(tagsOf(path).xres, 25.4f);

    // Eight commas lead to the ninth option, where an 8 selects BigTIFF.
    ASSERT_EQ(qel_vips2tiff(image, (path + ":,,,,,,,,8").c_str()), 0) << imagetest::TakeVipsError();
    EXPECT_TRUE(tagsOf(path).big);

    // The seventh option names the text encoding and the tenth is the description. The doubled
    // backslash in the source is one backslash in the string; it makes the comma after it part of
    // the text instead of a separator, and is itself dropped.
    ASSERT_EQ(qel_vips2tiff(image, (path + ":,,,,,,Encoded Macintosh,,,a\\, b").c_str()), 0);
    EXPECT_EQ(tagsOf(path).description, "a, b");

    QelVImage handle(image);
    // Parameter 1 means no predictor, so no tag is written and the struct reports 0.
    EXPECT_EQ(handle.qelVips2tiff((path + ":deflate:1").c_str()), 0);
    t = tagsOf(path);
    EXPECT_EQ(t.compression, COMPRESSION_ADOBE_DEFLATE);
    EXPECT_EQ(t.predictor, 0); // no Predictor tag
    // The C++ wrapper reports a refused option string by throwing, where the C function returns
    // -1.
    EXPECT_THROW(handle.qelVips2tiff((path + ":zip").c_str()), vips::VError);
    // Catching the exception does not empty the libvips error buffer; without this call the text
    // could turn up in a later test's message.
    vips_error_clear();
    g_object_unref(image);
}

TEST(TiffFormat, OptionStringsThatDoNotParseAreRefused)
{
    qeltest::TempDir dir;
    VipsImage* image = grey(4, 4, 1);
    const std::string path = dir / "x.tif";
    // Each pair holds an option string and the text that must follow "qel_vips2tiff: " in the
    // error. The commas place the bad value: six of them put "Encoded EBCDIC" in the seventh
    // option, and seven put "whole" in the eighth, which reports the same wording.
    const std::pair<const char*, const char*> cases[] = {
        {":zip", "unknown compression mode \"zip\"\nshould be one of"},
        {":lzw:x", "bad predictor parameter"},
        {":jpeg:q", "bad JPEG quality parameter"},
        {":,strop", "unknown layout mode \"strop\""},
        {":,tile:16", "bad tile sizes"},
        {":,,tall", "unknown multi-res mode \"tall\""},
        {":,,,eightbit", "unknown format \"eightbit\""},
        {":,,,,res_mm", "unknown resolution unit \"res_mm\""},
        {":,,,,res_cm:a", "bad resolution values"},
        {":,,,,,,Encoded EBCDIC", "unknown encoding mode "},
        {":,,,,,,,whole", "unknown encoding mode "},
        {":,,,,,,,,,,0,extra", "unknown extra options \"extra\""},
    };
    for (const auto& [options, message] : cases) {
        SCOPED_TRACE(options);
        EXPECT_EQ(qel_vips2tiff(image, (path + options).c_str()), -1);
        const std::string error = imagetest::TakeVipsError();
        // The message is searched for and not compared whole, because an error may go on with
        // further text, such as the list of accepted names.
        EXPECT_NE(error.find(std::string("qel_vips2tiff: ") + message), std::string::npos) << error;
    }
    // No refused string may leave a file behind, so the options have to be parsed before the
    // output is created.
    EXPECT_FALSE(std::filesystem::exists(path));
    g_object_unref(image);
}

TEST(TiffFormat, FileOptionsSplitAfterAnExtension)
{
    std::string file, options;
    // The colon in the folder name "a:b" comes before the extension and stays in the path; the
    // split is at the colon after ".tif".
    qelvips::SplitFileOptions("/a:b/c.tif:lzw,tile:64x64", file, options);
    EXPECT_EQ(file, "/a:b/c.tif");
    EXPECT_EQ(options, "lzw,tile:64x64");
    // The strings still hold the previous result, so this also checks that `options` is emptied
    // when the name has none.
    qelvips::SplitFileOptions("/a/c.tif", file, options);
    EXPECT_EQ(file, "/a/c.tif");
    EXPECT_EQ(options, "");
    // The colon of a drive letter must not be taken for the start of the options.
    qelvips::SplitFileOptions("C:/x/c.tif:2", file, options);
    EXPECT_EQ(file, "C:/x/c.tif");
    EXPECT_EQ(options, "2");
}

std::string fixture(const char* name)
{
    // The folder comes from a macro that the build has to define as a string literal.
    return std::string(QEL_IMAGE_FIXTURES) + "/" + name;
}

TEST(TiffFormat, FilesOfOtherProgramsReadWithTheirSamples)
{
    struct Case {
        const char* file;
        int bands;
        VipsInterpretation interpretation;
        int x, y;
        std::vector<int> pixel;
    };
    // The 8-bit and 16-bit CMYK rows describe the same inks. 230 is 255 - 25 and 58981 is 65535 -
    // 6554, both about a tenth of full ink; the remaining three samples stand for about two, three
    // and four tenths.
    const Case cases[] = {
        // Ghostscript's separations keep 255 for no ink, as the engine does.
        {"gs-tiffsep-Cyan.tif", 1, VIPS_INTERPRETATION_B_W, 0, 0, {204}},
        {"gs-tiffsep-Cyan.tif", 1, VIPS_INTERPRETATION_B_W, 12, 0, {255}},
        {"gs-tiffsep-Gold.tif", 1, VIPS_INTERPRETATION_B_W, 12, 11, {128}},
        {"gs-tiffsep-Gold.tif", 1, VIPS_INTERPRETATION_B_W, 0, 0, {255}},
        // CMYK files hold ink amounts: the reader complements them.
        {"gs-tiffsep.tif", 4, VIPS_INTERPRETATION_CMYK, 0, 0, {204, 153, 102, 230}},
        {"gs-tiffsep.tif", 4, VIPS_INTERPRETATION_CMYK, 13, 0, {255, 255, 255, 255}},
        {"im-cmyk8.tif", 4, VIPS_INTERPRETATION_CMYK, 3, 1, {230, 204, 179, 153}},
        {"im-cmyk16.tif", 4, VIPS_INTERPRETATION_CMYK, 2, 1, {58981, 52428, 45874, 39321}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        VipsImage* image = vips_image_new_from_file(fixture(c.file).c_str(), nullptr);
        ASSERT_NE(image, nullptr) << imagetest::TakeVipsError();
        EXPECT_EQ(image->Bands, c.bands);
        EXPECT_EQ(image->Type, c.interpretation);
        double* values = nullptr;
        int n = 0;
        // vips_getpoint allocates the array and sets `n` to the number of bands. The values arrive
        // as doubles whatever the sample format, so 8-bit and 16-bit files share one comparison,
        // and the array has to be released with g_free.
        ASSERT_EQ(vips_getpoint(image, &values, &n, c.x, c.y, nullptr), 0);
        EXPECT_EQ(std::vector<int>(values, values + n), c.pixel);
        g_free(values);
        g_object_unref(image);
    }
}

} // namespace
