// The sharpen, texturise and choke transforms: sharpen's parameters and its
// Lab round trip per input space (with the temporary profile file in the
// job's folder, removed once its images are gone), texturise's blend modes, band pairing and
// repeats, and choke's sides, band lists, shapes, smoothness and alpha band.
#include "ColorTransformTestSupport.h"

#include "QelInkOperations.h"
#include "TempDir.h"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <set>

using colourtest::TColorJob;
using transformtest::Bytes;
using transformtest::TCapturedErrors;

namespace {

class RasterTransforms : public colourtest::THandleBalance {};

QelVImage Filled(int width, int height, int bands, uint8_t value, VipsInterpretation type, double ppm = 1)
{
    const size_t n = size_t(width) * size_t(height) * size_t(bands);
    auto* pixels = static_cast<uint8_t*>(std::malloc(n));
    std::memset(pixels, value, n);
    QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = type;
    image.image()->Xres = image.image()->Yres = ppm;
    return image;
}

// A grey image whose samples count up along each row and down the rows.
QelVImage Ramp(int width, int height, int bands)
{
    const size_t n = size_t(width) * size_t(height) * size_t(bands);
    auto* pixels = static_cast<uint8_t*>(std::malloc(n));
    for (size_t i = 0; i < n; ++i)
        pixels[i] = uint8_t((i * 37) % 251);
    QelVImage image(pixels, width, height, bands, vips::VImage::FMTUCHAR, 1);
    image.image()->Type = bands == 3 ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_MULTIBAND;
    return image;
}

QelVImage Chain(QelVImage image, const char* profile, int model)
{
    char* chain[] = {const_cast<char*>(profile)};
    int intents[] = {3};
    int models[] = {model};
    return image.qelProfileCMM(chain, intents, models, 1, 0, 0.0, 0);
}

// The profile files the sharpen transform left in the folder.
std::set<std::string> TemporaryProfiles(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("qelTmp-", 0) == 0 && entry.path().extension() == ".icc")
            names.insert(entry.path().string());
    }
    return names;
}

} // namespace

TEST_F(RasterTransforms, SharpenReadsItsParametersAndWorksInLab)
{
    const QelVImage rgb = Ramp(12, 10, 3);
    const QelVImage lab = Chain(rgb, "@CIELAB", 2);
    ASSERT_EQ(lab.Type(), VIPS_INTERPRETATION_LAB);

    const struct {
        const char* element;
        int radius;
        double x1, y2, y3, m1, m2;
    } rows[] = {
        {"<Sharpen/>", 7, 1.5, 30, 50, 0.5, 1.5},
        {"<Sharpen radius=\"3\" frequency=\"2\" min=\"10\" max=\"20\" sharpenMin=\"1\" sharpenMax=\"3\"/>", 3,
         2, 10, 20, 1, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        TColorJob fixture(row.element);
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage output;
        // A Lab input is converted neither way: the result is the
        // sharpening's own (LabQ).
        ASSERT_EQ(fixture.First()->Link(lab, output), 0);
        const QelVImage expected = QelVImage(lab).sharpen(row.radius, row.x1, row.y2, row.y3, row.m1, row.m2);
        EXPECT_EQ(output.Type(), expected.Type());
        EXPECT_EQ(Bytes(output), Bytes(expected));
    }

    TCapturedErrors errors;
    TColorJob small("<Sharpen radius=\"0.5\"/>");
    EXPECT_EQ(small.Load(), -100);
}

TEST_F(RasterTransforms, SharpenComesBackToTheInputsSpace)
{
    // RGB without a profile: there through Lab and back through "@sRGB".
    const QelVImage rgb = Ramp(12, 10, 3);
    TColorJob fixture("<Sharpen radius=\"3\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    QelVImage output;
    ASSERT_EQ(fixture.First()->Link(rgb, output), 0);
    const QelVImage expected = Chain(Chain(rgb, "@CIELAB", 2).sharpen(3, 1.5, 30, 50, 0.5, 1.5), "@sRGB", 0);
    EXPECT_EQ(output.Type(), expected.Type());
    EXPECT_EQ(output.Bands(), 3);
    EXPECT_EQ(Bytes(output), Bytes(expected));

    // CMYK without a known profile: the way back names no profile.
    const QelVImage cmyk = Chain(rgb, nullptr, 4);
    ASSERT_EQ(cmyk.Type(), VIPS_INTERPRETATION_CMYK);
    ASSERT_EQ(fixture.First()->Link(cmyk, output), 0);
    EXPECT_EQ(output.Type(), VIPS_INTERPRETATION_CMYK);
    EXPECT_EQ(output.Bands(), 4);
}

// The profile goes into the job's own folder, never into the folder every
// process shares, and lives as long as the images that read it.
TEST_F(RasterTransforms, SharpensOwnProfileFileLivesInTheJobsFolderAsLongAsItsImages)
{
    qeltest::TempDir jobFolder;
    const std::string shared = g_get_tmp_dir();
    const std::set<std::string> before = TemporaryProfiles(shared);
    QelVImage tagged = QelVImage(Ramp(8, 8, 3)).qelAssignCMM("@sRGB", 0);
    std::set<std::string> made;
    {
        TColorJob fixture("<Sharpen radius=\"2\"/>");
        fixture.job->tempFolder = NPath(jobFolder.path().string() + "/", NString::kEncodingUTF8);
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage output;
        ASSERT_EQ(fixture.First()->Link(tagged, output), 0);
        made = TemporaryProfiles(jobFolder.path().string());
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(std::filesystem::status(*made.begin()).permissions() & std::filesystem::perms::group_read,
                  std::filesystem::perms::none);
        EXPECT_EQ(Bytes(output).size(), 8u * 8u * 3u);
        EXPECT_TRUE(std::filesystem::exists(*made.begin()));
    }
    EXPECT_FALSE(std::filesystem::exists(*made.begin()));
    EXPECT_EQ(TemporaryProfiles(shared), before);
}

// Without a folder of its own the job gets no profile file anywhere: the
// sharpen of an image with a profile fails with its own error.
TEST_F(RasterTransforms, SharpenWithoutAJobFolderFailsAndWritesNothingShared)
{
    const std::string shared = g_get_tmp_dir();
    const std::set<std::string> before = TemporaryProfiles(shared);
    QelVImage tagged = QelVImage(Ramp(8, 8, 3)).qelAssignCMM("@sRGB", 0);
    TCapturedErrors errors;
    TColorJob fixture("<Sharpen radius=\"2\"/>");
    ASSERT_EQ(fixture.Load(), 0);
    QelVImage output;
    EXPECT_EQ(fixture.First()->Link(tagged, output), 1);
    EXPECT_EQ(TemporaryProfiles(shared), before);
    EXPECT_EQ(errors.texts,
              std::vector<std::string>{
                  "Sharpen transformation error: The job has no temporary folder for the profile"});
}

TEST_F(RasterTransforms, TexturizeRepeatsTheTextureAndBlendsByMode)
{
    const QelVImage image = Ramp(250, 120, 3);
    const QelVImage texture = Ramp(100, 100, 3);
    const QelVImage covering = QelVImage(texture).replicate(3, 2).extract_area(0, 0, 250, 120);
    const struct {
        const char* element;
        QelVImage expected;
    } rows[] = {
        {"<Texturize textureID=\"7\"/>", QelVImage(image).qelCalculate(covering, 0, 0)},
        {"<Texturize textureID=\"7\" blendMode=\"Screen\"/>", QelVImage(image).qelCalculate(covering, 0, 1)},
        {"<Texturize textureID=\"7\" channel=\"1\" textureChannel=\"2\"/>",
         QelVImage(image).qelCalculate(covering, 1, 2, 1, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        TColorJob fixture(row.element);
        fixture.job->images = {{"7", texture}};
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage output;
        ASSERT_EQ(fixture.First()->Link(image, output), 0);
        EXPECT_EQ(output.Xsize(), 250);
        EXPECT_EQ(output.Ysize(), 120);
        EXPECT_EQ(Bytes(output), Bytes(row.expected));
    }

    // Exact samples: a white texture multiplies to the image, a black one
    // screens to it.
    TColorJob white("<Texturize textureID=\"1\"/>");
    white.job->images = {{"1", Filled(3, 2, 3, 255, VIPS_INTERPRETATION_sRGB)}};
    ASSERT_EQ(white.Load(), 0);
    QelVImage output;
    ASSERT_EQ(white.First()->Link(Ramp(5, 4, 3), output), 0);
    EXPECT_EQ(Bytes(output), Bytes(Ramp(5, 4, 3)));
}

TEST_F(RasterTransforms, TexturizeRefusesWithItsMessages)
{
    const struct {
        const char* element;
        const char* message;
    } rows[] = {
        {"<Texturize textureID=\"8\"/>", "Texturize transformation error: Can't find the texture sourceID 8"},
        {"<Texturize textureID=\"7\" blendMode=\"NORMAL\"/>",
         "Texturize transformation error: Blend mode normal not supported"},
    };
    for (const auto& row : rows) {
        TCapturedErrors errors;
        TColorJob fixture(row.element);
        fixture.job->images = {{"7", Ramp(4, 4, 3)}};
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage output;
        EXPECT_EQ(fixture.First()->Link(Ramp(4, 4, 3), output), 1) << row.element;
        EXPECT_EQ(errors.texts, std::vector<std::string>{row.message});
    }
    TCapturedErrors errors;
    for (const char* refused : {"<Texturize/>", "<Texturize textureID=\"1000\"/>",
                                "<Texturize textureID=\"1\" blendMode=\"overlay\"/>"}) {
        TColorJob fixture(refused);
        EXPECT_EQ(fixture.Load(), -100) << refused;
    }
}

TEST_F(RasterTransforms, ChokeReadsItsSidesBandsAndShape)
{
    // 2 mm at 300 pixels per inch is 23.6, so 24 pixels, and an absent side
    // takes the one before it.
    const double ppm = 300 / 25.4;
    const QelVImage input = Filled(60, 60, 2, 255, VIPS_INTERPRETATION_MULTIBAND, ppm);
    auto options = [](int l, int r, int t, int b) {
        ChokeOptions o;
        std::memset(&o, 0, sizeof o);
        o.bandAlpha = -1;
        o.left = l, o.right = r, o.top = t, o.bottom = b;
        o.bandsToChoke[0] = 1;
        return o;
    };
    ChokeOptions flagged = options(3, 3, 3, 3);
    flagged.bandsToInspect[0] = 1;
    flagged.bandsToChoke[1] = flagged.bandsToChoke[0] = 1;
    flagged.shape = 1;
    flagged.smoothness = 1;
    flagged.bandAlpha = 1;
    flagged.thresholdPercentage = 20;
    const struct {
        const char* element;
        ChokeOptions expected;
    } rows[] = {
        {"<Choke left=\"2mm\" band=\"0\"/>", options(24, 24, 24, 24)},
        {"<Choke right=\"1mm\" bottom=\"2mm\" band=\"0\"/>", options(0, 12, 12, 24)},
        {"<Choke left=\"3px\" bandsToInspect=\"0\" band=\"1,0\" shape=\"OVAL\" smoothness=\"Yes\" "
         "bandAlpha=\"1\" "
         "thresholdPercentage=\"20\"/>",
         flagged},
        {"<Choke left=\"3px\" band=\"0\" shape=\"star\" smoothness=\"maybe\"/>", options(3, 3, 3, 3)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.element);
        TColorJob fixture(row.element);
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage output;
        ASSERT_EQ(fixture.First()->Link(input, output), 0);
        QelVImage source(input);
        EXPECT_EQ(Bytes(output), Bytes(source.qelChoke(row.expected)));
    }

    // A band list with 56 or a word fails; 55 is the last band.
    TCapturedErrors errors;
    for (const char* list : {"1,2,56", "1,x", "-1"}) {
        TColorJob fixture(std::string("<Choke left=\"1px\" band=\"") + list + "\"/>");
        ASSERT_EQ(fixture.Load(), 0);
        QelVImage output;
        EXPECT_EQ(fixture.First()->Link(input, output), 1) << list;
    }
    // The lists are refused before the engine is asked.
    EXPECT_TRUE(errors.texts.empty());
    // 55 passes the transform; the engine then refuses a band the image
    // lacks (reported).
    TColorJob last("<Choke left=\"1px\" band=\"1,55\"/>");
    ASSERT_EQ(last.Load(), 0);
    errors.texts.clear();
    QelVImage output;
    EXPECT_EQ(last.First()->Link(input, output), 1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0].rfind("qelChoke", 0), std::string::npos) << errors.texts[0];
}
