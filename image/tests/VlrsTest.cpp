#include "InkTestSupport.h"

#include "QelPsdLib.h"
#include "QelVlrs.h"
#include "QelVlrsRecord.h"
#include "TempDir.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using inktest::MakeImage;
using namespace qelvips::vlrs;

namespace {

ColorInput Colour(uint8_t r, uint8_t g, uint8_t b, int id, int group = -1)
{
    ColorInput c;
    c.rgb[0] = r, c.rgb[1] = g, c.rgb[2] = b;
    c.colorID = id;
    c.group = group;
    std::fill(std::begin(c.enabledMixIDs), std::end(c.enabledMixIDs), 1);
    return c;
}

VipsImage* Rgb(const std::vector<uint8_t>& s, int width, int height, int bits = 8)
{
    return MakeImage(s, width, height, 3, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_sRGB, bits);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The data of one image resource of the image's resource blob, or "-" when
// the image has no such resource.
std::string Resource(VipsImage* image, int id)
{
    const void* blob = nullptr;
    size_t length = 0;
    if (!vips_image_get_typeof(image, "photoshop-resources-data") ||
        vips_image_get_blob(image, "photoshop-resources-data", &blob, &length))
        return "-";
    void* data = nullptr;
    size_t size = 0;
    if (_psdGetFromRsrcPtr(blob, length, QelFourCC("8BIM"), int16_t(id), &data, &size))
        return "-";
    return std::string(static_cast<const char*>(data), size);
}

std::string Pascal(const std::string& name)
{
    return char(name.size()) + name;
}

std::vector<std::string> MixesOf(const Record& record)
{
    std::vector<std::string> names;
    for (const ColorMix& m : record.mixes) {
        std::string name;
        for (int k = 0; k < m.colourCount; ++k)
            name += std::to_string(m.colours[k]);
        names.push_back(name);
    }
    return names;
}

TEST(Vlrs, RefusesInputsThatAreNotEightBitRgb)
{
    VLRSOptions o;
    std::vector<uint8_t> s(12, 0);
    VipsImage* deep = Rgb(s, 2, 2, 16);
    VipsImage* out = vips_image_new();
    EXPECT_EQ(qel_vlrs(deep, out, &o).first, 0);
    EXPECT_EQ(imagetest::TakeVipsError(), "qel_vlrs: depth not supported\n");
    g_object_unref(deep);
    std::vector<uint8_t> k(16, 0);
    VipsImage* cmyk = MakeImage(k, 2, 2, 4, VIPS_FORMAT_UCHAR, VIPS_INTERPRETATION_CMYK);
    EXPECT_EQ(qel_vlrs(cmyk, out, &o).first, 0);
    EXPECT_EQ(imagetest::TakeVipsError(), "qel_vlrs: space not supported\n");
    g_object_unref(cmyk);
    g_object_unref(out);
}

TEST(Vlrs, MixesFollowGroupsIdentifiersAndStepLimits)
{
    VLRSOptions o;
    o.max3ColorSteps = 4;
    o.max2ColorSteps = 4;
    o.maxGradientSteps = 4;
    o.colors = {Colour(255, 0, 0, 0, 1), Colour(0, 255, 0, 1, 2), Colour(0, 0, 255, 2, -1)};
    std::unique_ptr<Record> record = NewRecord(o);
    ASSERT_TRUE(record) << vips_error_buffer();
    // Groups 1 and 2 never pair; with a colour of no group they make a triple.
    EXPECT_EQ(MixesOf(*record), (std::vector<std::string>{"0", "1", "2", "02", "12", "012"}));

    o.colors[2].enabledMixIDs[0] = 0; // colour 2 refuses colour 0, which allows it
    record = NewRecord(o);
    EXPECT_EQ(MixesOf(*record), (std::vector<std::string>{"0", "1", "2", "12"}));

    o.max2ColorSteps = 0;
    o.max3ColorSteps = 0;
    record = NewRecord(o);
    EXPECT_EQ(MixesOf(*record), (std::vector<std::string>{"0", "1", "2"}));
}

TEST(Vlrs, AverageOfWhiteWithWhiteIsHalf)
{
    VLRSOptions o;
    o.colorOperation = 2;
    o.max2ColorSteps = 2;
    o.max3ColorSteps = 0;
    o.colors = {Colour(255, 255, 255, 0), Colour(255, 255, 255, 1)};
    std::unique_ptr<Record> record = NewRecord(o);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->mixes.size(), 3u);
    const ColorMix& pair = record->mixes[2];
    EXPECT_EQ(pair.combinations(), 4);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(pair.rgb[size_t(c)], 0.5, 1e-6); // step 0 of both: white
}

// A record of one colour whose single mix of 256 steps is at CIE76
// distance |i - 100| + 10 from Lab (50, 0, 0): best step 100, distance 10.
std::unique_ptr<Record> SyntheticRecord(double tolerance, double fuzziness)
{
    auto record = std::make_unique<Record>();
    record->options.deltaE = 2;
    record->options.exportDeltaEChannel = 1;
    ColorInput c = Colour(0, 0, 0, 0);
    c.tolerance = tolerance;
    c.Fuzziness = fuzziness;
    record->options.colors = {c};
    record->outBands = 2;
    record->colorCache.reset(new std::atomic<ColorDescriptionList*>[size_t(1) << 24]);
    ColorMix mix;
    mix.colours[0] = 0;
    mix.colourCount = 1;
    mix.steps[0] = 256;
    for (int i = 0; i < 256; ++i) {
        mix.rgb.insert(mix.rgb.end(), {i / 255.0, 0.0, 0.0});
        mix.lab.insert(mix.lab.end(), {50.0 + 10 + std::abs(i - 100), 0.0, 0.0});
    }
    record->mixes.push_back(mix);
    record->searchCells = 258;
    return record;
}

std::vector<uint8_t> Pixel(Record& record, std::vector<uint8_t> rgb = {1, 2, 3})
{
    SearchBuffer buffer;
    PrepareSearchBuffer(record, buffer);
    const double lab[3] = {50, 0, 0};
    std::vector<uint8_t> out(size_t(record.outBands));
    EXPECT_TRUE(ProcessPixel(rgb.data(), lab, out.data(), record, record.outBands, 0, buffer));
    return out;
}

TEST(Vlrs, TolerancesAndFuzzinessDecideTheMaskValue)
{
    // Distance 10 beyond tolerance 5 inside fuzziness 10: 100 + round(5 x 25).
    EXPECT_EQ(Pixel(*SyntheticRecord(5, 10)), (std::vector<uint8_t>{225, 245}));
    // No limit: the found step.
    EXPECT_EQ(Pixel(*SyntheticRecord(-1, 0)), (std::vector<uint8_t>{100, 245}));
    // Nothing assigns: 255, and the delta band holds ~159 of 99999.
    std::unique_ptr<Record> none = SyntheticRecord(5, 0);
    EXPECT_EQ(Pixel(*none), (std::vector<uint8_t>{255, 96}));
    const uint8_t key[3] = {1, 2, 3};
    const ColorDescriptionList* list = Published(*none, CacheKey(*none, key));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectedRGB[0], 255);
    EXPECT_EQ(none->cacheCount.load(), 1);
}

TEST(Vlrs, EachCacheKeyIsSearchedOnce)
{
    std::unique_ptr<Record> record = SyntheticRecord(-1, 0);
    record->options.cacheBitMask = 2;
    Pixel(*record, {100, 101, 102});
    Pixel(*record, {101, 100, 103});
    EXPECT_EQ(record->cacheCount.load(), 1);
    const uint8_t key[3] = {100, 100, 100};
    EXPECT_EQ(Published(*record, CacheKey(*record, key))->occurrences.load(), 2);
}

TEST(Vlrs, AClaimerThatFailsFreesItsSlot)
{
    std::unique_ptr<Record> record = SyntheticRecord(-1, 0);
    record->mixes[0].lab.resize(30); // tables too short for 256 steps
    SearchBuffer buffer;
    PrepareSearchBuffer(*record, buffer);
    const uint8_t rgb[3] = {9, 9, 9};
    const double lab[3] = {50, 0, 0};
    uint8_t out[2];
    for (int attempt = 0; attempt < 2; ++attempt) // the second claims again, it does not wait
        EXPECT_FALSE(ProcessPixel(rgb, lab, out, *record, 2, 0, buffer));
    EXPECT_EQ(record->colorCache[CacheKey(*record, rgb)].load(), nullptr);
}

TEST(Vlrs, CgatsModeWritesTheGridAndAFailedSaveFails)
{
    qeltest::TempDir dir;
    VLRSOptions o;
    o.max2ColorSteps = 8;
    o.max3ColorSteps = 0;
    o.colors = {Colour(255, 0, 0, 0), Colour(0, 0, 255, 1)};
    o.exportCGATSGridSize = 2;
    o.exportCGATSPathPrefix = dir / "grid";
    o.colorOperation = 3;
    std::vector<uint8_t> s(12, 200);
    VipsImage* in = Rgb(s, 2, 2);
    VipsImage* out = vips_image_new();
    const auto [result, profile] = qel_vlrs(in, out, &o);
    EXPECT_EQ(result, 2) << vips_error_buffer();
    EXPECT_EQ(profile, nullptr);
    EXPECT_EQ(o.colorOperation, 0); // rewritten in the caller's options
    // Two colour bands and the delta band, multiband, mask 0x7.
    EXPECT_EQ(out->Bands, 3);
    EXPECT_EQ(out->Type, VIPS_INTERPRETATION_MULTIBAND);
    const void* map = nullptr;
    size_t length = 0;
    ASSERT_EQ(vips_image_get_blob(out, "photoshop-channel-map", &map, &length), 0);
    uint32_t mask = 0;
    std::memcpy(&mask, static_cast<const uint8_t*>(map) + 48, 4);
    EXPECT_EQ(mask, 0x7u);
    // A multiband output names every band, from band 0.
    EXPECT_EQ(Resource(out, 1006), Pascal("RGB  0: 255   0   0") + Pascal("RGB  1:   0   0 255") + Pascal("delta RGB"));
    EXPECT_EQ(Resource(out, 1007).size(), 3u * 14u);

    const std::string rgb = ReadFile(dir / "grid_RGB.cgats");
    EXPECT_NE(rgb.find("CTI3"), std::string::npos);
    EXPECT_NE(rgb.find("NUMBER_OF_SETS\t27"), std::string::npos) << rgb.substr(0, 400);
    EXPECT_NE(rgb.find("ORIGINATOR\t\"Vlrs\""), std::string::npos);
    EXPECT_NE(rgb.find("127"), std::string::npos);
    const std::string separations = ReadFile(dir / "grid_Separations.cgats");
    EXPECT_NE(separations.find("SAMPLE_ID\tPC3_1\tPC3_2\tPC3_3"), std::string::npos) << separations.substr(0, 600);
    EXPECT_FALSE(ReadFile(dir / "grid_RGB_Out.cgats").empty());

    o.exportCGATSPathPrefix = dir / "missing/grid";
    EXPECT_EQ(qel_vlrs(in, out, &o).first, 0);
    EXPECT_NE(imagetest::TakeVipsError().find("unable to save the CGATS files"), std::string::npos);
    g_object_unref(out);
    g_object_unref(in);
}

TEST(Vlrs, DeviceLinkModeHandsTheProfileOver)
{
    qeltest::TempDir dir;
    VLRSOptions o;
    o.max2ColorSteps = 4;
    o.max3ColorSteps = 0;
    o.colors = {Colour(255, 0, 0, 0), Colour(0, 0, 255, 1)};
    o.exportICCSegmentsSize = 3;
    std::vector<uint8_t> s(12, 200);
    VipsImage* in = Rgb(s, 2, 2);
    VipsImage* out = vips_image_new();
    auto [result, profile] = qel_vlrs(in, out, &o);
    EXPECT_EQ(result, 4) << vips_error_buffer();
    ASSERT_NE(profile, nullptr);
    qelCMM_CloseProfile(&profile);

    // The file-system path as it is, in a folder whose name is ASCII or not.
    std::filesystem::create_directories(dir.path() / "Entwürfe");
    for (const char* name : {"link.icc", "Entwürfe/link.icc"}) {
        o.exportICCFilePath = dir / name;
        std::tie(result, profile) = qel_vlrs(in, out, &o);
        EXPECT_EQ(result, 4) << name;
        EXPECT_FALSE(ReadFile(dir / name).empty()) << name;
        qelCMM_CloseProfile(&profile);
    }

    // 11 colours with RGB and delta bands: 15 channels, no profile.
    o.exportICCFilePath.clear();
    o.exportRGB = 1;
    o.colors.clear();
    for (int i = 0; i < 11; ++i)
        o.colors.push_back(Colour(uint8_t(i * 20), 0, 0, i));
    o.max2ColorSteps = 0;
    std::tie(result, profile) = qel_vlrs(in, out, &o);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(profile, nullptr);
    vips_error_clear();
    g_object_unref(out);
    g_object_unref(in);
}

TEST(Vlrs, DiagnosisOfOnePixel)
{
    VLRSOptions o;
    o.max2ColorSteps = 0;
    o.max3ColorSteps = 0;
    o.colors = {Colour(255, 0, 0, 0)};
    o.infoX = 1;
    o.infoY = 0;
    o.exportRGB = 1;
    std::vector<uint8_t> s = {0, 0, 0, 255, 0, 0};
    VipsImage* in = Rgb(s, 2, 1);
    VipsImage* out = vips_image_new();
    testing::internal::CaptureStdout();
    EXPECT_EQ(qel_vlrs(in, out, &o).first, 2);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("---- color sorted RGB: 255 0 0"), std::string::npos) << text;
    EXPECT_NE(text.find("----- written color -----\n0: 255 1: 0 2: 0 3: 0 4: 255"), std::string::npos) << text;
    EXPECT_EQ(out->Bands, 5);
    EXPECT_EQ(out->Type, VIPS_INTERPRETATION_RGB);
    g_object_unref(out);
    g_object_unref(in);
}

} // namespace

namespace {

TEST(Vlrs, ImageModeGivesOneAnswerPerColourWhateverTheTiling)
{
    VLRSOptions o;
    o.max2ColorSteps = 16;
    o.max3ColorSteps = 0;
    o.colors = {Colour(255, 0, 0, 0), Colour(0, 0, 255, 1)};
    // Red, blue and a purple, repeated over a 7 x 5 image.
    const uint8_t palette[3][3] = {{255, 0, 0}, {0, 0, 255}, {128, 0, 128}};
    std::vector<uint8_t> s;
    for (int i = 0; i < 35; ++i)
        s.insert(s.end(), palette[i % 3], palette[i % 3] + 3);
    VipsImage* in = Rgb(s, 7, 5);
    std::unique_ptr<Record> probe = NewRecord(o);
    ASSERT_TRUE(probe);
    std::vector<float> lab(s.size());
    ASSERT_EQ(qelCMM_ConvertColors(probe->toLabTransform, s.data(), 8, lab.data(), 25, 35, 0), 0);
    const std::vector<double> labDouble(lab.begin(), lab.end());
    VipsImage* labImage = MakeImage(labDouble, 7, 5, 3, VIPS_FORMAT_DOUBLE, VIPS_INTERPRETATION_LAB);

    const std::vector<uint8_t> out = inktest::RunAll<uint8_t>(in, [&](VipsImage* i, VipsImage* o2) {
        std::unique_ptr<Record> record = NewRecord(o);
        if (vips_image_pipelinev(o2, VIPS_DEMAND_STYLE_THINSTRIP, i, labImage, nullptr))
            return -1;
        o2->Bands = record->outBands;
        o2->Type = VIPS_INTERPRETATION_MULTIBAND;
        return AttachGenerator(o2, i, labImage, record.release());
    });
    ASSERT_EQ(out.size(), 35u * 3u);
    for (int p = 3; p < 35; ++p)
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(out[size_t(p * 3 + b)], out[size_t((p % 3) * 3 + b)]) << p;
    // Red is step 0 of the red ramp, an exact match; blue is not used.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 255);
    g_object_unref(labImage);
    g_object_unref(in);
}

TEST(Vlrs, StatisticsDescribeTheColoursMet)
{
    std::unique_ptr<Record> record = SyntheticRecord(-1, 0);
    record->options.showHistogram = 1;
    record->histogram[2] = 4;
    record->histogram[3] = 6;
    record->histogramPixelsCount = 10;
    testing::internal::CaptureStdout();
    Clean(record.release(), nullptr);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("maxDelta=\"3\" medianDelta=\"3.0\""), std::string::npos) << text;

    // Entry distances 2, 4 and 6 in key order average ((4 + 2) / 2 + 6) / 2.
    std::unique_ptr<Record> three = SyntheticRecord(-1, 0);
    for (int k = 0; k < 3; ++k) {
        auto* list = new ColorDescriptionList;
        list->entries[0].deltaE = 2.0 * (k + 1);
        list->occurrences = 1;
        three->colorCache[size_t(k)] = list;
        three->cacheCount++;
    }
    testing::internal::CaptureStdout();
    Clean(three.release(), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("average delta: 4.500000"), std::string::npos);
}

} // namespace

namespace {

// A record of two colours with one pair mix of 40 x 40 steps whose CIE76
// distance from Lab (50, 0, 0) is a bowl with its bottom at step 13 of the
// first colour and step 25 of the second.
std::unique_ptr<Record> BowlRecord(int optimizations)
{
    auto record = std::make_unique<Record>();
    record->options.deltaE = 2;
    record->options.enabledOptimizations = optimizations;
    record->options.colors = {Colour(0, 0, 0, 0), Colour(0, 0, 0, 1)};
    record->outBands = 3;
    record->colorCache.reset(new std::atomic<ColorDescriptionList*>[size_t(1) << 24]);
    ColorMix mix;
    mix.colours[0] = 0;
    mix.colours[1] = 1;
    mix.colourCount = 2;
    mix.steps[0] = mix.steps[1] = 40;
    for (int i0 = 0; i0 < 40; ++i0)
        for (int i1 = 0; i1 < 40; ++i1) {
            mix.rgb.insert(mix.rgb.end(), {i0 / 40.0, i1 / 40.0, 0.0});
            mix.lab.insert(mix.lab.end(), {50.0 + std::hypot(i0 - 13, i1 - 25), 0.0, 0.0});
        }
    record->mixes.push_back(mix);
    record->searchCells = 42 * 42;
    return record;
}

TEST(Vlrs, LargePairsAreSearchedOnTheCoarseGridAndByTheFlood)
{
    for (int optimizations : {2, 0}) { // the grid search finds what the exhaustive scan finds
        std::unique_ptr<Record> record = BowlRecord(optimizations);
        record->options.colors[0].tolerance = 1;
        record->options.colors[1].tolerance = 1;
        // trunc(13 x 255 / 39) = 85, trunc(25 x 255 / 39) = 163; distance 0.
        EXPECT_EQ(Pixel(*record), (std::vector<uint8_t>{85, 163, 255})) << optimizations;
        const uint8_t key[3] = {1, 2, 3};
        EXPECT_EQ(Published(*record, CacheKey(*record, key))->entries[0].deltaE, 0.0);
    }
}

} // namespace

namespace {

// The written colour of the pixel at (x, y) as the diagnosis prints it: the
// output bytes of that pixel, found by converting it with the record's own
// RGB-to-Lab transform.
std::vector<uint8_t> Diagnosed(VipsImage* in, VLRSOptions o, int x, int y)
{
    o.infoX = x;
    o.infoY = y;
    VipsImage* out = vips_image_new();
    testing::internal::CaptureStdout();
    EXPECT_EQ(qel_vlrs(in, out, &o).first, 2) << vips_error_buffer();
    const std::string text = testing::internal::GetCapturedStdout();
    g_object_unref(out);
    std::vector<uint8_t> bytes;
    std::istringstream line(text.substr(text.find("----- written color -----\n") + 26));
    for (std::string band, value; line >> band >> value && band.back() == ':';)
        bytes.push_back(uint8_t(std::stoi(value)));
    return bytes;
}

TEST(Vlrs, ImageModeSeparatesThePixelsThroughTheirLab)
{
    VLRSOptions o;
    o.deltaE = 2; // CIE76: the search compares the converted input's Lab
    o.max2ColorSteps = 16;
    o.max3ColorSteps = 0;
    o.exportRGB = 1;
    o.colors = {Colour(255, 0, 0, 0), Colour(0, 0, 255, 1), Colour(0, 255, 0, 2)};
    o.colors[2].gradient = "0,255,0@0;255,255,255@100";
    // Red, blue, a light red, a dark purple, a grey and red again.
    const std::vector<uint8_t> s = {255, 0, 0, 0, 0, 255, 255, 160, 160, 90, 20, 110, 128, 128, 128, 255, 0, 0};
    VipsImage* in = Rgb(s, 3, 2);
    in->Xres = 4.0;
    // A resource of the input that the names leave alone.
    void* blob = nullptr;
    size_t length = 0;
    ASSERT_EQ(_psdAddToRsrcPtr(&blob, &length, QelFourCC("8BIM"), 1005, "resolution", 10), 0);
    vips_image_set_blob_copy(in, "photoshop-resources-data", blob, length);
    _psdFree(blob);

    VipsImage* probe = vips_image_new();
    ASSERT_EQ(qel_vlrs(in, probe, &o).first, 1) << vips_error_buffer();
    // RGB, three colours and the delta band; the input's other fields stay.
    EXPECT_EQ(probe->Bands, 7);
    EXPECT_EQ(probe->BandFmt, VIPS_FORMAT_UCHAR);
    EXPECT_EQ(probe->Type, VIPS_INTERPRETATION_RGB);
    EXPECT_EQ(probe->Xsize, 3);
    EXPECT_EQ(probe->Ysize, 2);
    EXPECT_EQ(probe->Xres, 4.0);

    // The names and display records of the bands after the RGB ones.
    EXPECT_EQ(Resource(probe, 1006), Pascal("RGB  0: 255   0   0") + Pascal("RGB  1:   0   0 255") +
                                         Pascal("RGB  2: 0,255,0@0;255,255,255@1") + Pascal("delta RGB"));
    const std::string display = Resource(probe, 1007);
    const std::string red("\0\0\xFF\xFF\0\0\0\0\0\0\0\0\x02\0", 14);
    const std::string blue("\0\0\0\0\0\0\xFF\xFF\0\0\0\0\x02\0", 14);
    const std::string green("\0\0\0\0\xFF\xFF\0\0\0\0\0\0\x02\0", 14);
    const std::string delta("\0\0\x7F\xFF\x7F\xFF\x7F\xFF\0\0\0\0\x01\0", 14);
    EXPECT_EQ(display, red + blue + green + delta);
    EXPECT_EQ(Resource(probe, 1005), "resolution");
    g_object_unref(probe);

    testing::internal::CaptureStdout(); // the statistics printed when the outputs close
    const std::vector<uint8_t> out = inktest::RunAll<uint8_t>(in, [&](VipsImage* i, VipsImage* o2) {
        VLRSOptions copy = o;
        return qel_vlrs(i, o2, &copy).first == 1 ? 0 : -1;
    });
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.size(), 6u * 7u);
    auto pixel = [&](int p) { return std::vector<uint8_t>(out.begin() + p * 7, out.begin() + p * 7 + 7); };
    // Pure red and blue are step 0 of their own ramps, at distance 0: the
    // delta band is 255. The RGB bands carry the pixel.
    EXPECT_EQ(pixel(0), (std::vector<uint8_t>{255, 0, 0, 0, 255, 255, 255}));
    EXPECT_EQ(pixel(1), (std::vector<uint8_t>{0, 0, 255, 255, 0, 255, 255}));
    EXPECT_EQ(pixel(5), pixel(0));
    // The other pixels as the diagnosis of each, which converts the pixel
    // with the record's own transform instead of the image conversion.
    for (int p = 2; p < 5; ++p)
        EXPECT_EQ(pixel(p), Diagnosed(in, o, p % 3, p / 3)) << p;
    g_object_unref(in);
}

// Six colours (one a gradient, two in groups) whose pairs and triples make
// mixes of many sizes, filled on one worker and on eight.
VLRSOptions ManyMixes()
{
    VLRSOptions o;
    o.maxGradientSteps = 200;
    o.max2ColorSteps = 48;
    o.max3ColorSteps = 12;
    o.colors = {Colour(230, 30, 40, 0, 1),   Colour(250, 150, 20, 1, 1), Colour(60, 170, 70, 2, -1),
                Colour(40, 120, 200, 3, -1), Colour(130, 60, 160, 4, 2), Colour(30, 30, 30, 5, -1)};
    o.colors[2].gradient = "0,255,0@0;255,255,255@100";
    o.colors[3].gradientSteps = 7;
    o.colors[5].enabledMixIDs[1] = 0; // never mixed with colour 1
    return o;
}

TEST(Vlrs, MixesAreTheSameFilledOnOneWorkerOrOnMany)
{
    const int saved = vips_concurrency_get();
    vips_concurrency_set(1);
    std::unique_ptr<Record> one = NewRecord(ManyMixes());
    vips_concurrency_set(8);
    std::unique_ptr<Record> many = NewRecord(ManyMixes());
    vips_concurrency_set(saved);
    ASSERT_TRUE(one && many) << vips_error_buffer();
    ASSERT_GT(one->mixes.size(), 30u);
    EXPECT_EQ(MixesOf(*many), MixesOf(*one));
    ASSERT_EQ(many->mixes.size(), one->mixes.size());
    for (size_t m = 0; m < one->mixes.size(); ++m) {
        const ColorMix &a = one->mixes[m], &b = many->mixes[m];
        EXPECT_EQ(std::memcmp(a.colours, b.colours, sizeof a.colours), 0) << m;
        EXPECT_EQ(a.colourCount, b.colourCount) << m;
        EXPECT_EQ(std::memcmp(a.steps, b.steps, sizeof a.steps), 0) << m;
        ASSERT_EQ(a.rgb.size(), size_t(a.combinations()) * 3) << m;
        ASSERT_EQ(b.rgb.size(), a.rgb.size()) << m;
        ASSERT_EQ(b.lab.size(), a.lab.size()) << m;
        EXPECT_EQ(std::memcmp(a.rgb.data(), b.rgb.data(), a.rgb.size() * sizeof(double)), 0) << m;
        EXPECT_EQ(std::memcmp(a.lab.data(), b.lab.data(), a.lab.size() * sizeof(double)), 0) << m;
        // Each mix's Lab is the conversion of its own RGB, not another's.
        const std::vector<float> rgb(b.rgb.begin(), b.rgb.end());
        std::vector<float> lab(rgb.size());
        ASSERT_EQ(qelCMM_ConvertColors(many->toLabTransform, rgb.data(), 7, lab.data(), 25, rgb.size() / 3, 0), 0);
        EXPECT_EQ(std::vector<double>(lab.begin(), lab.end()), b.lab) << m;
    }
    EXPECT_EQ(many->searchCells, one->searchCells);
}

TEST(Vlrs, AMixThatCannotBeFilledStopsTheBuildWithItsMessage)
{
    VLRSOptions o = ManyMixes();
    o.colors[4].gradientSteps = 300; // a step count that does not fit a byte
    vips_error_clear();
    EXPECT_EQ(NewRecord(o), nullptr);
    // Its single is the first mix that fails, whichever worker filled it.
    EXPECT_EQ(imagetest::TakeVipsError(),
              "qel_vlrs: out of memory generating color variations, mix 1, color 4\n\n");
}

// Threads released together that all ask for the one colour.
std::vector<std::vector<uint8_t>> AskedAtOnce(Record& record, int threads, std::vector<int>& results)
{
    std::vector<std::vector<uint8_t>> out(size_t(threads), std::vector<uint8_t>(size_t(record.outBands)));
    results.assign(size_t(threads), -1);
    std::atomic<int> ready{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            SearchBuffer buffer;
            PrepareSearchBuffer(record, buffer);
            const uint8_t rgb[3] = {120, 90, 60};
            const double lab[3] = {42, 10, 20};
            ready.fetch_add(1);
            while (ready.load() < threads) {
            }
            results[size_t(t)] = ProcessPixel(rgb, lab, out[size_t(t)].data(), record, record.outBands, 0, buffer);
        });
    for (std::thread& t : pool)
        t.join();
    return out;
}

TEST(Vlrs, ThreadsAskingForOneColourAtOnceAllGetTheOneAnswer)
{
    VLRSOptions o = ManyMixes();
    o.deltaE = 5; // the slowest measure, so that the others find the slot claimed
    std::unique_ptr<Record> reference = NewRecord(o);
    ASSERT_TRUE(reference) << vips_error_buffer();
    std::vector<int> results;
    const std::vector<uint8_t> alone = AskedAtOnce(*reference, 1, results)[0];
    ASSERT_EQ(results[0], 1);

    std::unique_ptr<Record> record = NewRecord(o);
    const std::vector<std::vector<uint8_t>> out = AskedAtOnce(*record, 16, results);
    for (size_t t = 0; t < out.size(); ++t) {
        EXPECT_EQ(results[t], 1) << t;
        EXPECT_EQ(out[t], alone) << t;
    }
    EXPECT_EQ(record->cacheCount.load(), 1);
    const uint8_t key[3] = {120, 90, 60};
    EXPECT_EQ(Published(*record, CacheKey(*record, key))->occurrences.load(), 16);
}

TEST(Vlrs, ThreadsWaitingOnAClaimerThatFailsAllReturn)
{
    // Every claimer fails; each waiter then claims in its turn and fails too.
    std::unique_ptr<Record> record = SyntheticRecord(-1, 0);
    record->mixes[0].lab.resize(30);
    std::vector<int> results;
    AskedAtOnce(*record, 16, results);
    for (size_t t = 0; t < results.size(); ++t)
        EXPECT_EQ(results[t], 0) << t;
    const uint8_t key[3] = {120, 90, 60};
    EXPECT_EQ(record->colorCache[CacheKey(*record, key)].load(), nullptr);
    EXPECT_EQ(record->cacheCount.load(), 0);
}

TEST(Vlrs, ImageModeOnManyThreadsMeetingTheSameNewColours)
{
    // Every row holds the same few colours in a random order, so the
    // workers of the eight-thread pass meet each new colour together.
    std::mt19937 random(7);
    std::vector<std::array<uint8_t, 3>> palette(24);
    for (auto& c : palette)
        for (uint8_t& v : c)
            v = uint8_t(random() & 255);
    const int width = 61, height = 97; // odd sizes: tiles end inside the image
    std::vector<uint8_t> s;
    for (int y = 0; y < height; ++y) {
        std::vector<size_t> order(palette.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = k;
        std::shuffle(order.begin(), order.end(), random);
        for (int x = 0; x < width; ++x) {
            const auto& c = palette[order[size_t(x) % order.size()]];
            s.insert(s.end(), c.begin(), c.end());
        }
    }
    VipsImage* in = Rgb(s, width, height);
    VLRSOptions o = ManyMixes();
    o.exportRGB = 1;
    o.substractSeparationsFromRGB = 1;
    const int bands = 3 + int(o.colors.size()) + 1;
    testing::internal::CaptureStdout(); // the statistics printed when the outputs close
    const std::vector<uint8_t> out = inktest::RunAll<uint8_t>(in, [&](VipsImage* i, VipsImage* o2) {
        VLRSOptions copy = o;
        return qel_vlrs(i, o2, &copy).first == 1 ? 0 : -1;
    });
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.size(), size_t(width) * size_t(height) * size_t(bands));
    // One answer a colour, wherever it lies.
    std::map<std::vector<uint8_t>, std::vector<uint8_t>> answers;
    for (size_t p = 0; p < size_t(width) * size_t(height); ++p) {
        const std::vector<uint8_t> key(s.begin() + std::ptrdiff_t(p * 3), s.begin() + std::ptrdiff_t(p * 3 + 3));
        const std::vector<uint8_t> value(out.begin() + std::ptrdiff_t(p) * bands,
                                         out.begin() + std::ptrdiff_t(p + 1) * bands);
        auto [it, added] = answers.emplace(key, value);
        EXPECT_EQ(it->second, value) << p;
    }
    EXPECT_EQ(answers.size(), palette.size());
    g_object_unref(in);
}

} // namespace
