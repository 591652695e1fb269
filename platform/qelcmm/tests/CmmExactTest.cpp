// Conversions that must be exact: single colours and float pixels against
// Little CMS's unoptimised float transform between the same profiles (to
// within 0.01 Delta E 1976, near-black included), round trips through Lab,
// and integer pixels where Little CMS itself needs no lookup table, whose
// results stay Little CMS's own.
#include "CmmTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

using namespace cmmtest;

namespace {

// Codes for qelCMM_LoadStandardProfile. spaceOf switches on the same values, so a profile and its
// pixel layout are both chosen by one number.
constexpr int kLab = 0, kSrgb = 2, kCmyk = 7;
constexpr double kBound = 0.01; // Delta E 1976

// A profile of ours and the same bytes opened in Little CMS.
struct TBoth {
    Profile ours;
    // Stays null when the profile did not load or its bytes could not be had, so users of this
    // struct test it before converting.
    cmsHPROFILE lcms = nullptr;

    explicit TBoth(qelCMM_Profile p) : ours(p)
    {
        uint64_t size = 0;
        const void* bytes = nullptr;
        // A null profile ends the condition before any query. The size is asked for first and both
        // answers must succeed, since Little CMS needs the address and the length together. It
        // keeps its own copy of the block.
        if (p && qelCMM_GetProfileInformation(p, qelCMM_InfoDataSize, &size, sizeof size) == 0 &&
            qelCMM_GetProfileInformation(p, qelCMM_InfoDataAddress, &bytes, sizeof bytes) == 0)
            lcms = cmsOpenProfileFromMem(bytes, static_cast<cmsUInt32Number>(size));
    }
    ~TBoth()
    {
        if (lcms)
            cmsCloseProfile(lcms);
    }
    // A copy would hold the same Little CMS handle, and the two destructors would close it twice.
    TBoth(const TBoth&) = delete;
    TBoth& operator=(const TBoth&) = delete;
};

// How one colour space is laid out on each side: samples per pixel, the float format code of each
// library, and the factor between their value ranges.
struct TSpaceOf {
    int channels;
    cmsUInt32Number lcmsFloat;
    int ourFloat;
    float scale; // Little CMS floats per ours (inks 0..100 there)
};

// Any code other than Lab and CMYK is taken as RGB, so a new standard profile of another kind
// needs its own case here.
TSpaceOf spaceOf(int standard)
{
    switch (standard) {
    case kLab:
        return {3, TYPE_Lab_FLT, qelCMM_LabFloat, 1.0f};
    case kCmyk:
        // Inks run from 0 to 1 on our side and from 0 to 100 in Little CMS, so an ink of 0.9 is
        // handed over as 90.
        return {4, TYPE_CMYK_FLT, qelCMM_CMYKFloat, 100.0f};
    default:
        return {3, TYPE_RGB_FLT, qelCMM_RGBFloat, 1.0f};
    }
}

// Tells only two intents apart: whatever is not perceptual becomes relative colorimetric. A test
// case with another intent would need a branch here, or it would be compared with the wrong
// reference.
cmsUInt32Number lcmsIntentOf(int intent)
{
    return intent == qelCMM_IntentPerceptual ? INTENT_PERCEPTUAL : INTENT_RELATIVE_COLORIMETRIC;
}

// Little CMS's unoptimised float transform from a to b, on floats in our
// conventions.
std::vector<float> reference(cmsHPROFILE a, int from, cmsHPROFILE b, int to, int intent,
                             std::vector<float> in)
{
    // The profiles come as open handles and stay open; from and to must be the codes that belong
    // to them, because the formats and scales are picked by code and not read from the profile.
    const TSpaceOf sa = spaceOf(from), sb = spaceOf(to);
    // Without optimisation Little CMS evaluates the whole chain of profile stages for each pixel
    // instead of a resampled table, which is what makes the result fit to judge others by.
    cmsHTRANSFORM x = cmsCreateTransform(a, sa.lcmsFloat, b, sb.lcmsFloat, lcmsIntentOf(intent),
                                         cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
    EXPECT_TRUE(x);
    const size_t n = in.size() / sa.channels;
    std::vector<float> out(n * sb.channels);
    // The failed expectation above does not stop the function, so a missing transform is answered
    // with zeros of the right length and callers can still index the result.
    if (!x)
        return out;
    // The vector was passed by value, so scaling it in place leaves the caller's colours as they
    // were.
    for (float& v : in)
        v *= sa.scale;
    // Little CMS counts pixels here, not samples: 12 CMYK floats are 3 pixels.
    cmsDoTransform(x, in.data(), out.data(), static_cast<cmsUInt32Number>(n));
    cmsDeleteTransform(x);
    for (float& v : out)
        v /= sb.scale;
    return out;
}

// The plain Euclidean distance between two Lab triples. Differences of 0.006 in L and 0.008 in a,
// with b equal, give 0.01, just at the bound.
double deltaE76(const float* a, const float* b)
{
    return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2));
}

// Two profiles have one step between them, hence the single intent. The caller takes over the
// transform; the tests hand it straight to a Transform.
qelCMM_Transform pair(qelCMM_Profile a, qelCMM_Profile b, int intent)
{
    const qelCMM_Profile list[2] = {a, b};
    const int intents[1] = {intent};
    return qelCMM_CreateProfileColorTrans(list, intents, 2, 0, 0, nullptr);
}

// Converts colours (floats in our conventions) with ours from the given
// input format (floats, or the same colours in 8 or 16 bits), one at a time
// or all at once, and answers the largest Delta E 1976 from the reference,
// device results compared through the reference transform into Lab.
double largestDifference(int source, int target, int intent, int inFormat, const std::vector<float>& colours,
                         bool oneByOne, std::string* worst = nullptr)
{
    // Lab is loaded whatever the target, because device results can only be measured as Delta E
    // after a further conversion into it.
    TBoth a(qelCMM_LoadStandardProfile(source)), b(qelCMM_LoadStandardProfile(target)),
        lab(qelCMM_LoadStandardProfile(kLab));
    const TSpaceOf sa = spaceOf(source), sb = spaceOf(target);
    Transform t(pair(a.ours.get(), b.ours.get(), intent));
    EXPECT_TRUE(t && a.lcms && b.lcms && lab.lcms);
    // Expectations do not return, so this does. The huge answer exceeds the bound in every caller
    // and keeps a failed setup from passing as a difference of zero.
    if (!t || !a.lcms || !b.lcms || !lab.lcms)
        return 1e9;
    const size_t n = colours.size() / sa.channels;
    // For integer input this is overwritten with the values the rounded pixels really hold. The
    // reference then starts from the same colour, and the rounding of the input is not counted as
    // a conversion error.
    std::vector<float> given = colours; // what the pixels hold, as floats
    // Four bytes a sample is the widest case, floats; the 8- and 16-bit forms fill only the front
    // of the buffer.
    std::vector<uint8_t> pixels(colours.size() * 4);
    if (inFormat == qelCMM_RGB8) {
        for (size_t i = 0; i < colours.size(); ++i) {
            // Rounding matters: 35 / 255 times 255 may land just under 35 in float, and a bare
            // cast would then store 34.
            pixels[i] = static_cast<uint8_t>(std::lround(colours[i] * 255.0f));
            given[i] = pixels[i] / 255.0f;
        }
    } else if (inFormat == qelCMM_RGB16) {
        auto* words = reinterpret_cast<uint16_t*>(pixels.data());
        for (size_t i = 0; i < colours.size(); ++i) {
            // For example 0.23 becomes 15073, which stands for about 0.229999, and that value is
            // what the reference is given.
            words[i] = static_cast<uint16_t>(std::lround(colours[i] * 65535.0f));
            given[i] = words[i] / 65535.0f;
        }
    } else {
        std::memcpy(pixels.data(), colours.data(), colours.size() * sizeof(float));
    }
    // Total bytes over the number of colours, so the list must not be empty. Three CMYK colours as
    // floats are 12 samples of 4 bytes, 48 in all, or 16 for a pixel.
    const size_t pixelBytes = colours.size() *
                              (inFormat == qelCMM_RGB8    ? 1
                               : inFormat == qelCMM_RGB16 ? 2
                                                          : 4) /
                              n;
    std::vector<float> ours(n * sb.channels);
    // One call for each colour checks the path a lone colour takes; the other branch hands over
    // the whole list, as a row of pixels would be.
    if (oneByOne) {
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(qelCMM_ConvertColors(t.get(), pixels.data() + i * pixelBytes, inFormat,
                                           ours.data() + i * sb.channels, sb.ourFloat, 1, nullptr),
                      0);
    } else {
        EXPECT_EQ(
            qelCMM_ConvertColors(t.get(), pixels.data(), inFormat, ours.data(), sb.ourFloat, n, nullptr), 0);
    }
    std::vector<float> exact = reference(a.lcms, source, b.lcms, target, intent, given);
    // Both sets of device values go through the same reference transform, so what differs in Lab
    // comes from the conversion under test. After this step both vectors hold three floats a
    // colour, which the loop below relies on.
    if (target != kLab) {
        ours = reference(b.lcms, target, lab.lcms, kLab, qelCMM_IntentRelative, ours);
        exact = reference(b.lcms, target, lab.lcms, kLab, qelCMM_IntentRelative, exact);
    }
    double largest = 0;
    for (size_t i = 0; i < n; ++i) {
        const double d = deltaE76(&ours[3 * i], &exact[3 * i]);
        // Runs before largest is raised, so the text describes the colour that sets the new
        // maximum. With equal differences the first stays, and when nothing differs the string is
        // left untouched.
        if (d > largest && worst) {
            std::ostringstream s;
            s << "colour " << i << " (";
            for (int c = 0; c < sa.channels; ++c)
                s << (c ? ", " : "") << given[i * sa.channels + c];
            s << "): Lab " << ours[3 * i] << ", " << ours[3 * i + 1] << ", " << ours[3 * i + 2] << " against "
              << exact[3 * i] << ", " << exact[3 * i + 1] << ", " << exact[3 * i + 2];
            *worst = s.str();
        }
        largest = std::max(largest, d);
    }
    return largest;
}

struct TColourCase {
    const char* what;
    int source, target, intent;
    int inFormat; // float, or 8- or 16-bit RGB holding the same colour
    // One or more colours back to back, in the source's own channels; the length must be a
    // multiple of their number. The CMYK case has 12 values, so 3 colours.
    std::vector<float> colour;
};

class ExactColours : public testing::TestWithParam<TColourCase> {};

// One colour converted on its own, as colour records and colour differences
// convert them, comes within 0.01 Delta E 1976 of the unoptimised transform.
TEST_P(ExactColours, SingleColoursMatchTheUnoptimisedTransform)
{
    const TColourCase& c = GetParam();
    std::string worst;
    // The true asks for one call per colour even where a case lists several.
    const double d = largestDifference(c.source, c.target, c.intent, c.inFormat, c.colour, true, &worst);
    EXPECT_LE(d, kBound) << c.what << ": " << worst;
}

// The text of each case also becomes its test name through NameOf, so it should differ from case
// to case.
INSTANTIATE_TEST_SUITE_P(
    Exact, ExactColours,
    testing::Values(
        TColourCase{"near-black sRGB to Lab",
                    kSrgb,
                    kLab,
                    qelCMM_IntentRelative,
                    qelCMM_RGBFloat,
                    {0.23f, 0.05f, 0.08f}},
        TColourCase{"sRGB red to Lab", kSrgb, kLab, qelCMM_IntentRelative, qelCMM_RGBFloat, {1, 0, 0}},
        TColourCase{"sRGB green to Lab", kSrgb, kLab, qelCMM_IntentRelative, qelCMM_RGBFloat, {0, 1, 0}},
        TColourCase{"sRGB blue to Lab", kSrgb, kLab, qelCMM_IntentRelative, qelCMM_RGBFloat, {0, 0, 1}},
        TColourCase{"sRGB black and white to Lab",
                    kSrgb,
                    kLab,
                    qelCMM_IntentRelative,
                    qelCMM_RGBFloat,
                    {0, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0.01f, 0.01f, 0.01f}},
        TColourCase{"8-bit sRGB 35, 18, 9 to float Lab",
                    kSrgb,
                    kLab,
                    qelCMM_IntentRelative,
                    qelCMM_RGB8,
                    {35 / 255.0f, 18 / 255.0f, 9 / 255.0f}},
        TColourCase{"16-bit near-black sRGB to float Lab",
                    kSrgb,
                    kLab,
                    qelCMM_IntentRelative,
                    qelCMM_RGB16,
                    {0.23f, 0.05f, 0.08f}},
        TColourCase{"near-black sRGB to CMYK",
                    kSrgb,
                    kCmyk,
                    qelCMM_IntentPerceptual,
                    qelCMM_RGBFloat,
                    {0.23f, 0.05f, 0.08f}},
        TColourCase{"CMYK to Lab",
                    kCmyk,
                    kLab,
                    qelCMM_IntentRelative,
                    qelCMM_CMYKFloat,
                    {0.1f, 0.9f, 0.3f, 0.05f, 0.9f, 0.85f, 0.8f, 0.95f, 1, 0, 0, 0}},
        TColourCase{"Lab to sRGB",
                    kLab,
                    kSrgb,
                    qelCMM_IntentRelative,
                    qelCMM_LabFloat,
                    {50, 20, -30, 3, 1, -2, 54, 80, 67}},
        TColourCase{"Lab to CMYK",
                    kLab,
                    kCmyk,
                    qelCMM_IntentPerceptual,
                    qelCMM_LabFloat,
                    {50, 20, -30, 8, 2, -3, 90, -5, 60}}),
    [](const testing::TestParamInfo<TColourCase>& info) { return NameOf(info.param.what); });

// Colours spread over the whole of a space, finer near black.
std::vector<float> lattice(int standard)
{
    // Fifteen levels, with steps of 0.01 to 0.03 at the dark end and up to 0.15 higher up. Three
    // channels of them make 3375 RGB colours.
    const std::vector<float> levels = {0,    0.01f, 0.02f, 0.04f, 0.07f, 0.1f, 0.15f, 0.23f,
                                       0.3f, 0.4f,  0.5f,  0.65f, 0.8f,  0.9f, 1};
    std::vector<float> v;
    if (standard == kLab) {
        // Ten lightnesses by 13 values each of a and b make 1690 colours. Steps of 20 are exact in
        // float, so the loops do reach 120. Many of these lie outside what sRGB or a press can
        // show.
        for (float L : {0.0f, 1.0f, 3.0f, 8.0f, 15.0f, 30.0f, 50.0f, 70.0f, 90.0f, 100.0f})
            for (float a = -120; a <= 120; a += 20)
                for (float b = -120; b <= 120; b += 20)
                    v.insert(v.end(), {L, a, b});
    } else if (standard == kCmyk) {
        // Four channels multiply quickly, so fewer levels are used: 6 to the fourth power is 1296
        // colours, where the full list would give 50625.
        const std::vector<float> few = {0, 0.05f, 0.3f, 0.6f, 0.85f, 1};
        for (float c : few)
            for (float m : few)
                for (float y : few)
                    for (float k : few)
                        v.insert(v.end(), {c, m, y, k});
    } else {
        for (float r : levels)
            for (float g : levels)
                for (float b : levels)
                    v.insert(v.end(), {r, g, b});
    }
    return v;
}

struct TPixelCase {
    const char* what;
    int source, target, intent;
};

class ExactFloatPixels : public testing::TestWithParam<TPixelCase> {};

// Float pixels, converted a row at a time, come as close over the whole
// gamut as single colours do.
TEST_P(ExactFloatPixels, RowsMatchTheUnoptimisedTransform)
{
    const TPixelCase& c = GetParam();
    std::string worst;
    // The source's own float format is passed, so the pixels are copied without rounding, and the
    // false sends the whole lattice in a single call.
    const double d = largestDifference(c.source, c.target, c.intent, spaceOf(c.source).ourFloat,
                                       lattice(c.source), false, &worst);
    EXPECT_LE(d, kBound) << c.what << ": " << worst;
}

// The six pairs cover each direction between the three spaces, device to device and to and from
// Lab.
INSTANTIATE_TEST_SUITE_P(Exact, ExactFloatPixels,
                         testing::Values(TPixelCase{"sRGB to Lab", kSrgb, kLab, qelCMM_IntentRelative},
                                         TPixelCase{"sRGB to CMYK", kSrgb, kCmyk, qelCMM_IntentPerceptual},
                                         TPixelCase{"CMYK to sRGB", kCmyk, kSrgb, qelCMM_IntentPerceptual},
                                         TPixelCase{"CMYK to Lab", kCmyk, kLab, qelCMM_IntentRelative},
                                         TPixelCase{"Lab to sRGB", kLab, kSrgb, qelCMM_IntentRelative},
                                         TPixelCase{"Lab to CMYK", kLab, kCmyk, qelCMM_IntentPerceptual}),
                         [](const testing::TestParamInfo<TPixelCase>& info) {
                             return NameOf(info.param.what);
                         });

// Primaries and secondaries of sRGB, taken to Lab and back, come back within
// 0.01 of each channel.
TEST(ExactRoundTrips, SrgbColoursComeBackFromLab)
{
    Profile srgb(qelCMM_LoadStandardProfile(kSrgb)), lab(qelCMM_LoadStandardProfile(kLab));
    // Two separate transforms, one each way, at the same intent. Relative colorimetric in both
    // directions is what lets white come back as white.
    Transform there(pair(srgb.get(), lab.get(), qelCMM_IntentRelative));
    Transform back(pair(lab.get(), srgb.get(), qelCMM_IntentRelative));
    ASSERT_TRUE(there && back);
    const float colours[][3] = {{1, 0, 0},
                                {0, 1, 0},
                                {0, 0, 1},
                                {1, 1, 0},
                                {0, 1, 1},
                                {1, 0, 1},
                                {1, 1, 1},
                                {0, 0, 0},
                                {0.23f, 0.05f, 0.08f},
                                {0.02f, 0.01f, 0.03f},
                                {0.5f, 0.25f, 0.75f}};
    for (const auto& rgb : colours) {
        float l[3] = {}, again[3] = {};
        // Asserted rather than expected, since a failed first step would leave zeros in l and make
        // the way back meaningless.
        ASSERT_EQ(qelCMM_ConvertColors(there.get(), rgb, qelCMM_RGBFloat, l, qelCMM_LabFloat, 1, nullptr), 0);
        ASSERT_EQ(qelCMM_ConvertColors(back.get(), l, qelCMM_LabFloat, again, qelCMM_RGBFloat, 1, nullptr),
                  0);
        // The bound here is in channel units from 0 to 1, not Delta E: 0.01 is about 2.5 steps of
        // an 8-bit channel.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(again[c], rgb[c], 0.01)
                << rgb[0] << ", " << rgb[1] << ", " << rgb[2] << " channel " << c;
    }
}

// Ghostscript's profiles, a dependency of the project's packages.
const char* const kGhostscriptIcc = "/usr/share/color/icc/ghostscript/";

// A file that cannot be opened gives an empty vector, the same as an empty file; the caller checks
// for that before using the bytes.
std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        // Must be an int: in a char, a data byte of 255 could be mistaken for EOF and cut the
        // profile short.
        int ch;
        while ((ch = std::fgetc(f)) != EOF)
            bytes.push_back(static_cast<uint8_t>(ch));
        std::fclose(f);
    }
    return bytes;
}

// Builds a matrix profile in memory. The gamma and the primaries vary separately, so a pair can
// differ in its curves alone or in its matrix as well.
std::vector<uint8_t> rgbProfile(double gamma, bool widePrimaries)
{
    const cmsCIExyYTRIPLE srgbLike = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    const cmsCIExyYTRIPLE wide = {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}};
    // One curve serves all three channels and is freed once. Little CMS duplicates it when writing
    // the tags, so it may go as soon as the profile exists.
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE h = cmsCreateRGBProfile(cmsD50_xyY(), widePrimaries ? &wide : &srgbLike, curves);
    cmsFreeToneCurve(curve);
    Describe(h, widePrimaries ? "wide" : "narrow");
    return Serialise(h);
}

// One pair of profiles as file bytes, with the sample width used on both sides. The source is RGB
// in every case; only the number of output channels varies.
struct TIntegerCase {
    const char* what;
    std::vector<uint8_t> source, target;
    int intent;
    int bytes; // 1 or 2
    int outChannels;
};

// Where Little CMS runs a pair of integer formats without a lookup table (it
// leaves 16-bit pixels of a linear RGB profile unoptimised, or reduces the
// chain to curves, or to curves and a matrix), its result is exact and is
// the one given, whatever the grid would have made of it.
TEST(ExactIntegers, WhereLittleCmsNeedsNoTableItsOwnResultIsGiven)
{
    const std::string gs = kGhostscriptIcc;
    const std::vector<uint8_t> psRgb = fileBytes(gs + "ps_rgb.icc"), psCmyk = fileBytes(gs + "ps_cmyk.icc");
    ASSERT_FALSE(psRgb.empty() || psCmyk.empty()) << "Ghostscript's profiles (libgs-common) in " << gs;
    // The second and third cases share primaries, so only curves remain between them. The last one
    // also changes the primaries, which brings in the matrix.
    const TIntegerCase cases[] = {
        {"linear RGB to CMYK at 16 bits", psRgb, psCmyk, qelCMM_IntentPerceptual, 2, 4},
        {"gamma 2.2 to gamma 1.8 at 16 bits (curves)", rgbProfile(2.2, false), rgbProfile(1.8, false),
         qelCMM_IntentPerceptual, 2, 3},
        {"gamma 2.2 to gamma 1.8 at 8 bits (curves)", rgbProfile(2.2, false), rgbProfile(1.8, false),
         qelCMM_IntentPerceptual, 1, 3},
        {"RGB to wide RGB at 8 bits (matrix)", rgbProfile(2.2, false), rgbProfile(1.8, true),
         qelCMM_IntentRelative, 1, 3},
    };
    for (const TIntegerCase& c : cases) {
        Profile a(qelCMM_LoadProfileFromBuffer(c.source.data(), c.source.size()));
        Profile b(qelCMM_LoadProfileFromBuffer(c.target.data(), c.target.size()));
        ASSERT_TRUE(a && b) << c.what;
        Transform t(pair(a.get(), b.get(), c.intent));
        ASSERT_TRUE(t) << c.what;
        cmsHPROFILE la =
            cmsOpenProfileFromMem(c.source.data(), static_cast<cmsUInt32Number>(c.source.size()));
        cmsHPROFILE lb =
            cmsOpenProfileFromMem(c.target.data(), static_cast<cmsUInt32Number>(c.target.size()));
        const cmsUInt32Number out = c.outChannels == 4 ? (c.bytes == 2 ? TYPE_CMYK_16 : TYPE_CMYK_8)
                                                       : (c.bytes == 2 ? TYPE_RGB_16 : TYPE_RGB_8);
        // Unlike the reference above, this leaves optimisation on: the result wanted is the one
        // Little CMS gives by default for these formats.
        cmsHTRANSFORM plain = cmsCreateTransform(la, c.bytes == 2 ? TYPE_RGB_16 : TYPE_RGB_8, lb, out,
                                                 lcmsIntentOf(c.intent), cmsFLAGS_NOCACHE);
        ASSERT_TRUE(plain) << c.what;

        const size_t n = 3000;
        // A fixed seed gives the same pixels in every run, so a mismatch can be reproduced.
        std::mt19937 random(17);
        std::vector<uint16_t> words(3 * n);
        for (auto& w : words)
            w = static_cast<uint16_t>(random());
        // The pixel Little CMS answers with magenta 2177 and the grid with 2475.
        words[0] = 19661, words[1] = 63351, words[2] = 52428;
        // Keeps the low byte of each word, so 19661 becomes 205. The 8-bit cases thus get their
        // own spread of values, not scaled copies of the 16-bit ones.
        std::vector<uint8_t> bytes(words.begin(), words.end());
        const void* in = c.bytes == 2 ? static_cast<const void*>(words.data()) : bytes.data();
        // Sized in 16-bit words for either width. At 8 bits the pixels fill only the first half,
        // and the rest stays zero in both vectors, so comparing them whole still works.
        std::vector<uint16_t> ours(c.outChannels * n), theirs(c.outChannels * n);
        const int inFormat = c.bytes == 2 ? qelCMM_RGB16 : qelCMM_RGB8;
        const int outFormat = c.outChannels == 4 ? (c.bytes == 2 ? qelCMM_CMYK16 : qelCMM_CMYK8)
                                                 : (c.bytes == 2 ? qelCMM_RGB16 : qelCMM_RGB8);
        ASSERT_EQ(qelCMM_ConvertColors(t.get(), in, inFormat, ours.data(), outFormat, n, nullptr), 0)
            << c.what;
        cmsDoTransform(plain, in, theirs.data(), static_cast<cmsUInt32Number>(n));
        // Equality with no tolerance, since a result from the grid could be close and still not be
        // Little CMS's own.
        EXPECT_TRUE(std::equal(ours.begin(), ours.end(), theirs.begin())) << c.what;
        // Only the linear RGB to CMYK case gets here. Index 1 is the magenta of the first pixel,
        // the one set by hand above.
        if (c.bytes == 2 && c.outChannels == 4) {
            EXPECT_EQ(ours[1], 2177) << c.what;
        }
        cmsDeleteTransform(plain);
        cmsCloseProfile(la);
        cmsCloseProfile(lb);
    }
}

} // namespace
