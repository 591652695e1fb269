/*
 * These tests check four image operations on small inputs with known answers: difference images
 * with a record of the largest difference, image comparison, the colouring of ink images from
 * measured spectra, and text rendering. Pixels are built in memory, run through one operation, and
 * read back as samples or checked through the image header. Refusals are checked by the exception
 * or return code and then by the posted libvips message. Spectral tests write their own
 * measurement files into a temporary folder and compute the expected colours with the same colour
 * library that the expectations name. Text tests share a fixture that sets up the font map and
 * adds one font.
 */
#include "ImageTestSupport.h"

#include "QelDifferences.h"
#include "QelOperations.h"
#include "QelText.h"
#include "TempDir.h"
#include "qelCMM.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using imagetest::ImageOf;
using imagetest::SamplesOf;
using imagetest::TakeVipsError;

namespace {

using F = vips::VImage;

QelVImage grey(int w, int h, uint8_t value, int bands = 1)
{
    return ImageOf(std::vector<uint8_t>(size_t(w * h * bands), value), w, h, bands, F::FMTUCHAR);
}

TEST(Differences, RecordsTheLargestDifference)
{
    std::vector<uint8_t> a(2 * 3 * 2, 50), b = a;
    // The index is (1 * 3 + 2) * 2 + 1 = 11, the last of the 12 samples, so the record must give
    // x, y and band separately to pass.
    b[(1 * 3 + 2) * 2 + 1] = 60; // x 2, y 1, band 1: 10
    // Here b is below a, and the result must still be 3: the sign of the difference is dropped.
    b[0] = 47;                   // x 0, y 0, band 0: 3
    DifferencesInfo info{0, 0, 0, 0, 0};
    QelVImage diff = ImageOf(a, 3, 2, 2, F::FMTUCHAR).qelDifferences(ImageOf(b, 3, 2, 2, F::FMTUCHAR), &info);
    std::vector<uint8_t> expected(12, 0);
    expected[0] = 3;
    expected[11] = 10;
    // The samples are read before the record is checked, so the checks below hold even when pixels
    // are computed only on demand.
    EXPECT_EQ(SamplesOf<uint8_t>(diff), expected);
    EXPECT_EQ(info.maximum, 10);
    EXPECT_EQ(info.band, 1);
    EXPECT_EQ(info.x, 2);
    EXPECT_EQ(info.y, 1);
}

TEST(Differences, TheRecordHoldsTheMaximumOfAllRegions)
{
    // Large enough for many tiles on several workers.
    const int w = 600, h = 400;
    std::vector<uint16_t> a(size_t(w * h), 1000), b = a;
    // These differences are i % 5, at most 4, and are spread over the whole image. Many regions
    // thus have a maximum of their own that must not replace the larger one from another region.
    for (int i = 0; i < w * h; i += 97)
        b[size_t(i)] = uint16_t(1000 + i % 5);
    // Index 210550 is no multiple of 97, so the loop leaves it alone. Its difference of 9 is the
    // only one above 4, which makes the recorded position unambiguous whatever order the regions
    // finish in.
    b[size_t(350 * w + 550)] = 991;
    DifferencesInfo info{0, 0, 0, 0, 0};
    QelVImage diff = ImageOf(a, w, h, 1, F::FMTUSHORT).qelDifferences(ImageOf(b, w, h, 1, F::FMTUSHORT), &info);
    const std::vector<uint16_t> d = SamplesOf<uint16_t>(diff);
    EXPECT_EQ(d[size_t(350 * w + 550)], 9);
    EXPECT_EQ(info.maximum, 9);
    EXPECT_EQ(info.x, 550);
    EXPECT_EQ(info.y, 350);
}

TEST(Compare, EqualImagesAndProfiles)
{
    QelVImage a = grey(4, 4, 9), b = grey(4, 4, 9);
    EXPECT_EQ(a.qelCompare(b), 1);
    const std::string profile = "profile bytes";
    vips_image_set_blob_copy(a.image(), VIPS_META_ICC_NAME, profile.data(), profile.size());
    // Only a has a profile at this point, which counts as a length mismatch and throws instead of
    // returning 0.
    EXPECT_THROW(a.qelCompare(b), vips::VError);
    EXPECT_NE(TakeVipsError().find(" ICC compare length error"), std::string::npos);
    // Both strings have 13 bytes and differ in the last, so the length check passes and the data
    // check is reached.
    const std::string other = "profile bytez";
    vips_image_set_blob_copy(b.image(), VIPS_META_ICC_NAME, other.data(), other.size());
    EXPECT_THROW(a.qelCompare(b), vips::VError);
    EXPECT_NE(TakeVipsError().find(" ICC compare data error"), std::string::npos);
    vips_image_set_blob_copy(b.image(), VIPS_META_ICC_NAME, profile.data(), profile.size());
    EXPECT_EQ(a.qelCompare(b), 1);

    // Different checksums: not the same, and said so.
    vips_image_set_int(a.image(), "qel-icc-checksum", 5);
    // The profiles are equal again and only a was given a checksum. Unlike the two profile
    // mismatches above, this one returns 0 without throwing, and the message is posted all the
    // same.
    EXPECT_EQ(a.qelCompare(b), 0);
    EXPECT_NE(TakeVipsError().find(" ICC compare checksum error"), std::string::npos);
}

TEST(Compare, WritesTheDifferenceImageBesideTheName)
{
    qeltest::TempDir dir;
    std::vector<uint8_t> pixels(size_t(12 * 22 * 3), 100), changed = pixels;
    // Column 10, row 20, band 1 is raised by 7. These four numbers differ from each other, so a
    // swap in the file name below would show.
    changed[size_t((20 * 12 + 10) * 3 + 1)] = 107;
    QelVImage a = ImageOf(pixels, 12, 22, 3, F::FMTUCHAR), b = ImageOf(changed, 12, 22, 3, F::FMTUCHAR);
    const std::string name = dir / "a.tif";
    EXPECT_EQ(a.qelCompareEx(b, name.c_str()), 0);
    // The written name is the given one with the maximum, band, x and y put in before its
    // extension.
    const std::string written = dir / "a_diffs_d7_b1_x10_y20.tif";
    ASSERT_TRUE(std::filesystem::exists(written));
    QelVImage back(written.c_str(), "r");
    EXPECT_EQ(SamplesOf<uint8_t>(back)[size_t((20 * 12 + 10) * 3 + 1)], 7);

    // Without a dot nothing is written.
    EXPECT_EQ(a.qelCompareEx(b, (dir / "plain").c_str()), 0);
    // The folder still holds just the first difference image.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A dot in a folder above the name is no extension: the name has none.
    const std::filesystem::path dotted = dir.path() / "Designs 2.0";
    std::filesystem::create_directory(dotted);
    EXPECT_EQ(a.qelCompareEx(b, (dotted / "plain").c_str()), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dotted), {}), 0);
    // The two entries are the first difference image and the dotted folder itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST(Compare, SixteenBitAndLabImages)
{
    std::vector<uint16_t> row(8, 1000), right = row;
    right[6] = 1001;
    // A single step of one in 16 bits is enough for a result of 0. The name has no dot, so no file
    // lands in the working directory.
    EXPECT_EQ(ImageOf(row, 8, 1, 1, F::FMTUSHORT).qelCompareEx(ImageOf(right, 8, 1, 1, F::FMTUSHORT), "none"), 0);

    // LabQ keeps the top eight bits of L in the first byte and the two lowest in the top of the
    // fourth: 255 and 192 give 1023, which is L 100 with a and b 0.
    QelVImage labq = ImageOf<uint8_t>({255, 0, 0, 192}, 1, 1, 4, F::FMTUCHAR, VIPS_INTERPRETATION_LABQ);
    // The coding marks the four bytes as one packed pixel; without it they would be four plain
    // bands.
    labq.image()->Coding = VIPS_CODING_LABQ;
    // The two sides differ in coding and sample format but hold the same colour, and must compare
    // as equal.
    EXPECT_EQ(labq.qelCompare(labq.qelLabQ2LabS()), 1);
}

// A spectral file of the sets (each 36 reflectances).
std::string cgats(const std::vector<std::vector<double>>& sets)
{
    // The 38 fields are the id, the name and 36 wavelengths from 380 to 730 in steps of 10.
    // Nothing here checks the length of a set, so the caller must pass 36 values in each.
    std::ostringstream s;
    s << "CGATS.17\nNUMBER_OF_FIELDS 38\nBEGIN_DATA_FORMAT\nSAMPLE_ID SAMPLE_NAME";
    for (int nm = 380; nm <= 730; nm += 10)
        s << " SPECTRAL_" << nm;
    s << "\nEND_DATA_FORMAT\nNUMBER_OF_SETS " << sets.size() << "\nBEGIN_DATA\n";
    for (size_t i = 0; i < sets.size(); ++i) {
        s << i + 1 << " S" << i + 1;
        for (double v : sets[i])
            s << ' ' << v;
        s << '\n';
    }
    s << "END_DATA\n";
    return s.str();
}

// One series: set i is the ink at level 10 - i, flat spectra from full to bare.
std::vector<std::vector<double>> series(double full, double bare)
{
    std::vector<std::vector<double>> sets;
    // With full 0.2 and bare 0.9 the step is 0.07: set 0 is 0.2, set 5 is 0.55 and set 10 is 0.9.
    for (int i = 0; i < 11; ++i)
        sets.push_back(std::vector<double>(36, full + (bare - full) * i / 10.0));
    return sets;
}

// Gives the LabS samples expected for a spectrum of 36 values. The conversion goes through qelCMM,
// so the tests check how spectra are mixed, not the colorimetry. L 100 becomes 32767, a and b are
// multiplied by 256, and fractions are cut towards zero: an a of -1.5 becomes -384.
std::vector<int16_t> labS(const std::vector<double>& spectrum)
{
    qelCMM_SpecConverter c = qelCMM_CreateConvertSpecToCie(qelCMM_IllumD50, 0, 0, 36, 380, 730, 0);
    double lab[3];
    qelCMM_ConvertSpecToCieWithObj(c, spectrum.data(), 36, 380, 730, qelCMM_SpecLab, lab);
    qelCMM_DeleteConvertSpecToCie(&c);
    return {int16_t(std::trunc(lab[0] * 32767 / 100)), int16_t(std::trunc(lab[1] * 256)),
            int16_t(std::trunc(lab[2] * 256))};
}

TEST(SpectralColoration, ElevenSetsMixTheInks)
{
    qeltest::TempDir dir;
    const std::string one = dir.write("one.cgats", cgats(series(0.2, 0.9)));
    const std::string two = dir.write("two.cgats", cgats(series(0.5, 0.7)));
    const char* files[] = {one.c_str(), two.c_str()};
    // No ink; ink 1 full; ink 2 full.
    QelVImage inks = ImageOf<uint8_t>({255, 255, 0, 255, 255, 0}, 3, 1, 2, F::FMTUCHAR);
    // Files go with bands in order, and samples are inverted amounts: 0 is full ink, 255 none.
    QelVImage colour = inks.qelSpectralColoration(files, 2, qelCMM_IllumD50, 0);
    EXPECT_EQ(colour.image()->Type, VIPS_INTERPRETATION_LABS);
    const std::vector<int16_t> out = SamplesOf<int16_t>(colour);
    ASSERT_EQ(out.size(), 9u);
    // The substrate is the mean of the bare backgrounds, 0.8.
    EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 3), labS(std::vector<double>(36, 0.8)));
    // A full ink next to an empty one gives its own full-tone spectrum, not scaled by the ratio of
    // the 0.8 substrate to its 0.9 background.
    EXPECT_EQ(std::vector<int16_t>(out.begin() + 3, out.begin() + 6), labS(std::vector<double>(36, 0.2)));
    EXPECT_EQ(std::vector<int16_t>(out.begin() + 6, out.end()), labS(std::vector<double>(36, 0.5)));
}

TEST(SpectralColoration, PartInksInterpolateBetweenLevels)
{
    qeltest::TempDir dir;
    const std::string file = dir.write("one.cgats", cgats(series(0.2, 0.9)));
    const char* files[] = {file.c_str()};
    // 128 is an ink amount of 0.498: levels 4 (0.62) and 5 (0.55) with f 0.98,
    // and the substrate factor cancels the divisor.
    QelVImage inks = ImageOf<uint8_t>({128}, 1, 1, 1, F::FMTUCHAR);
    const std::vector<int16_t> out = SamplesOf<int16_t>(inks.qelSpectralColoration(files, 1, qelCMM_IllumD50, 0));
    // The amount is (255 - 128) / 255 = 0.498, or 4.98 levels, so level 5 weighs 0.98 and level 4
    // the rest: about 0.551.
    const std::vector<int16_t> expected = labS(std::vector<double>(36, 0.02 * 0.62 + 0.98 * 0.55));
    ASSERT_EQ(out.size(), 3u);
    // The weight 0.98 is rounded, so truncation may land one step away.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(out[i], expected[i], 1) << i;
}

TEST(SpectralColoration, ThirtyThreeSetsUseThePowerLaw)
{
    qeltest::TempDir dir;
    auto sets = series(0.2, 0.9);
    // The second series shares the bare value 0.9 with the first but has another full tone. A
    // result of 0.3 therefore shows that the second series was used, not the first with its 0.2.
    auto b = series(0.3, 0.9), c = series(0.1, 0.5);
    sets.insert(sets.end(), b.begin(), b.end());
    sets.insert(sets.end(), c.begin(), c.end());
    const std::string file = dir.write("three.cgats", cgats(sets));
    const char* files[] = {file.c_str()};
    // Full ink over the substrate, which equals B's background: B at full tone.
    QelVImage inks = ImageOf<uint8_t>({0}, 1, 1, 1, F::FMTUCHAR);
    EXPECT_EQ(SamplesOf<int16_t>(inks.qelSpectralColoration(files, 1, qelCMM_IllumD50, 0)),
              labS(std::vector<double>(36, 0.3)));
}

TEST(SpectralColoration, ChecksFilesAndInput)
{
    qeltest::TempDir dir;
    const std::string good = dir.write("g.cgats", cgats(series(0.2, 0.9)));
    const std::string missing = dir / "missing.cgats";
    QelVImage inks = ImageOf<uint8_t>({0}, 1, 1, 1, F::FMTUCHAR);
    const char* two[] = {good.c_str(), good.c_str()};
    EXPECT_THROW(inks.qelSpectralColoration(two, 2, qelCMM_IllumD50, 0), vips::VError);
    EXPECT_NE(TakeVipsError().find("2 spectral files for an image of 1 bands"), std::string::npos);
    EXPECT_THROW(inks.qelSpectralColoration(two, 0, qelCMM_IllumD50, 0), vips::VError);
    TakeVipsError();
    const char* gone[] = {missing.c_str()};
    EXPECT_THROW(inks.qelSpectralColoration(gone, 1, qelCMM_IllumD50, 0), vips::VError);
    EXPECT_NE(TakeVipsError().find("cannot read the spectral file"), std::string::npos);
    QelVImage sixteen = ImageOf<uint16_t>({0}, 1, 1, 1, F::FMTUSHORT);
    // One file is passed for one band, so the count fits and the 16-bit format is what gets
    // refused.
    EXPECT_THROW(sixteen.qelSpectralColoration(two, 1, qelCMM_IllumD50, 0), vips::VError);
    TakeVipsError();

    // 22 sets leave the ink without spectra: a full ink then gives black.
    auto sets = series(0.2, 0.9), more = series(0.2, 0.9);
    sets.insert(sets.end(), more.begin(), more.end());
    const std::string odd = dir.write("odd.cgats", cgats(sets));
    const char* oddFiles[] = {odd.c_str()};
    // An unusual number of sets is no error: the call succeeds and the reflectance is 0 at every
    // wavelength.
    EXPECT_EQ(SamplesOf<int16_t>(inks.qelSpectralColoration(oddFiles, 1, qelCMM_IllumD50, 0)),
              labS(std::vector<double>(36, 0.0)));
}

// Gives each text test a new font map and the DejaVu font that the tests ask for by name. A failed
// assertion in SetUp skips the test body, but TearDown still runs.
class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        map = qel_text_newfmap();
        config = qel_text_fcConfigGetCurrent();
        ASSERT_EQ(qel_text_addfontfile(config, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
    }
    void TearDown() override
    {
        // The configuration is the current one, not one made here, so it only has its fonts
        // cleared, while the map is deleted and its pointer set to null.
        qel_text_fcConfigFontClear(config);
        qel_text_deletefmap(&map);
        EXPECT_EQ(map, nullptr);
    }
    void* map = nullptr;
    void* config = nullptr;
};

TEST_F(Text, RendersMarkupAsGreyCoverage)
{
    QelVImage text = QelVImage::qelText("<b>Hi</b> there", "DejaVu Sans 20", 0, 0, 72, 72, map);
    VipsImage* im = text.image();
    EXPECT_EQ(im->Bands, 1);
    EXPECT_EQ(im->BandFmt, VIPS_FORMAT_UCHAR);
    EXPECT_EQ(im->Type, VIPS_INTERPRETATION_B_W);
    EXPECT_DOUBLE_EQ(im->Xres, 1.0);
    EXPECT_GT(im->Xsize, 40);
    EXPECT_GT(im->Ysize, 15);
    const std::vector<uint8_t> pixels = SamplesOf<uint8_t>(text);
    ASSERT_EQ(pixels.size(), size_t(im->Xsize) * size_t(im->Ysize));
    // The corner is background, so 0 means no coverage and 255 full coverage.
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(*std::max_element(pixels.begin(), pixels.end()), 255);

    // Higher resolution, larger image; alignments above 2 are right.
    QelVImage large = QelVImage::qelText("Hi", "DejaVu Sans 20", 0, 0, 144, 144, map);
    EXPECT_GT(large.image()->Ysize, text.image()->Ysize);
    // Two lines of unequal length are needed here, since alignment would not move a single line
    // within its own width.
    EXPECT_EQ(SamplesOf<uint8_t>(QelVImage::qelText("a\nbbbb", "DejaVu Sans 12", 0, 7, 72, 72, map)),
              SamplesOf<uint8_t>(QelVImage::qelText("a\nbbbb", "DejaVu Sans 12", 0, 2, 72, 72, map)));
    EXPECT_EQ(SamplesOf<uint8_t>(QelVImage::qelText("a\nbbbb", "DejaVu Sans 12", 0, -1, 72, 72, map)),
              SamplesOf<uint8_t>(QelVImage::qelText("a\nbbbb", "DejaVu Sans 12", 0, 2, 72, 72, map)));
    // Width 0 and -5 do not wrap.
    EXPECT_EQ(SamplesOf<uint8_t>(QelVImage::qelText("a b c", "DejaVu Sans 12", -5, 0, 72, 72, map)),
              SamplesOf<uint8_t>(QelVImage::qelText("a b c", "DejaVu Sans 12", 0, 0, 72, 72, map)));
    // A narrow wrap width makes more lines.
    EXPECT_GT(QelVImage::qelText("aaa bbb ccc", "DejaVu Sans 12", 30, 0, 72, 72, map).image()->Ysize,
              QelVImage::qelText("aaa bbb ccc", "DejaVu Sans 12", 0, 0, 72, 72, map).image()->Ysize);
}

TEST_F(Text, RefusesWhatItCannotRender)
{
    struct Case {
        const char* markup;
        bool withMap;
        const char* message;
    };
    // The first case has both bad markup and no font map, and expects the markup message: markup
    // is checked before the map.
    for (const Case& c : {Case{"<b>open", false, "invalid markup in text"}, Case{"fine", false, "invalid font map"},
                          Case{"", true, "no text to render"}}) {
        EXPECT_THROW(QelVImage::qelText(c.markup, "DejaVu Sans 12", 0, 0, 72, 72, c.withMap ? map : nullptr),
                     vips::VError);
        EXPECT_NE(TakeVipsError().find(c.message), std::string::npos) << c.message;
    }
    // A font that cannot be added is reported by -1 and a posted message, not by an exception.
    EXPECT_EQ(qel_text_addfontfile(config, "/no/such/font.ttf"), -1);
    EXPECT_NE(TakeVipsError().find("qel_text"), std::string::npos);
}

} // namespace
