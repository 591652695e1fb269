// Pixel formats through the formula transform, and the Lab re-encodings.
#include "CmmTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace cmmtest;

namespace {

// Pixel bytes from sample values of one width.
template <class T> std::vector<uint8_t> bytesOf(std::initializer_list<T> samples)
{
    // The bytes keep the machine's own order, so tables of expected words and floats match what a
    // conversion writes to memory.
    std::vector<uint8_t> b(samples.size() * sizeof(T));
    std::memcpy(b.data(), std::data(samples), b.size());
    return b;
}

// One pixel and its encoding. The size of expected also sizes the output buffer, so it must be the
// full pixel size of the format in to.
struct TRoundTrip {
    const char* what;
    int from;
    std::vector<uint8_t> source;
    int to;
    std::vector<uint8_t> expected;
    bool exactBack; // converting back gives the source bytes
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its label; otherwise
// it would dump the object's raw bytes.
void PrintTo(const TRoundTrip& c, std::ostream* os)
{
    *os << c.what;
}

class FormatRoundTrip : public ::testing::TestWithParam<TRoundTrip> {};

TEST_P(FormatRoundTrip, EncodesAndComesBack)
{
    const TRoundTrip& c = GetParam();
    Transform direct(qelCMM_CreateDirectColorTrans(nullptr));
    ASSERT_TRUE(direct);
    std::vector<uint8_t> out(c.expected.size());
    ASSERT_EQ(qelCMM_ConvertColors(direct.get(), c.source.data(), c.from, out.data(), c.to, 1, nullptr), 0);
    EXPECT_EQ(out, c.expected);
    // Cases that lose precision skip the way back. Green to HSL rounds a lightness of 127.5 to
    // 128, which no longer stands for exactly one half.
    if (c.exactBack) {
        std::vector<uint8_t> back(c.source.size());
        ASSERT_EQ(qelCMM_ConvertColors(direct.get(), out.data(), c.to, back.data(), c.from, 1, nullptr), 0);
        EXPECT_EQ(back, c.source);
    }
}

// LabQ packs 8 high bits each of L, a and b, then a byte with the 2 low bits of L and 3 each of a
// and b. For {50, -20.25, 0.5}, L is 511.5, rounded to 512: high byte 128, low bits 00. a is
// -20.25 * 8 = -162, or 0x75E in 11 bits: 0xEB and 110. b is 4: 0 and 100. The last byte is 00 110
// 100 = 0x34. Widening 8 to 16 bits multiplies by 257, so 128 becomes 32896.
INSTANTIATE_TEST_SUITE_P(
    Families, FormatRoundTrip,
    ::testing::Values(
        TRoundTrip{"LabPS white to LabQ", qelCMM_LabPS, {255, 128, 128}, qelCMM_LabQ, {255, 0, 0, 192}, true},
        TRoundTrip{"LabPS white to LabS",
                   qelCMM_LabPS,
                   {255, 128, 128},
                   qelCMM_LabS,
                   bytesOf<int16_t>({32767, 0, 0}),
                   true},
        TRoundTrip{"LabPS to v4 16-bit Lab",
                   qelCMM_LabPS,
                   {0, 0, 255},
                   qelCMM_Lab16,
                   bytesOf<uint16_t>({0, 0, 65535}),
                   true},
        TRoundTrip{"negative a and b in LabQ",
                   qelCMM_LabFloat,
                   bytesOf<float>({50.0f, -20.25f, 0.5f}),
                   qelCMM_LabQ,
                   {128, 0xEB, 0x00, 0x34},
                   false},
        TRoundTrip{"Lab float to LabPS rounds half away",
                   qelCMM_LabFloat,
                   bytesOf<float>({50.0f, -20.0f, 30.0f}),
                   qelCMM_LabPS,
                   {128, 108, 158},
                   false},
        TRoundTrip{"Lab float to LCh 8-bit",
                   qelCMM_LabFloat,
                   bytesOf<float>({50.0f, 0.0f, 20.0f}),
                   qelCMM_LCH8,
                   {128, 51, 64},
                   false},
        TRoundTrip{"RGB bytes to 16-bit",
                   qelCMM_RGB8,
                   {255, 128, 0},
                   qelCMM_RGB16,
                   bytesOf<uint16_t>({65535, 32896, 0}),
                   true},
        TRoundTrip{"RGB red to HSB", qelCMM_RGB8, {255, 0, 0}, qelCMM_HSB8, {0, 255, 255}, true},
        TRoundTrip{"RGB green to HSL", qelCMM_RGB8, {0, 255, 0}, qelCMM_HSL8, {85, 255, 128}, false},
        TRoundTrip{
            "RGB to CMYK takes black out", qelCMM_RGB8, {255, 128, 0}, qelCMM_CMYK8, {0, 127, 255, 0}, false},
        TRoundTrip{"RGB black to CMYK", qelCMM_RGB8, {0, 0, 0}, qelCMM_CMYK8, {0, 0, 0, 255}, true},
        TRoundTrip{"gray to RGB", qelCMM_Gray8, {128}, qelCMM_RGB8, {128, 128, 128}, true},
        TRoundTrip{"RGB white to LabPS", qelCMM_RGB8, {255, 255, 255}, qelCMM_LabPS, {255, 128, 128}, true},
        TRoundTrip{"CMYK float ink sense",
                   qelCMM_CMYKFloat,
                   bytesOf<float>({0, 0, 0, 1}),
                   qelCMM_CMYK8,
                   {0, 0, 0, 255},
                   true},
        TRoundTrip{"five colours to 16-bit",
                   qelCMM_NCHA5Float + 1,
                   {0, 64, 128, 192, 255},
                   qelCMM_NCHA5Float + 2,
                   bytesOf<uint16_t>({0, 16448, 32896, 49344, 65535}),
                   true},
        TRoundTrip{"twelve colours to 16-bit",
                   qelCMM_NCHA9Float + 10,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 255},
                   qelCMM_NCHA9Float + 11,
                   bytesOf<uint16_t>({0, 257, 514, 771, 1028, 1285, 1542, 1799, 2056, 2313, 2570, 65535}),
                   true},
        TRoundTrip{"three colourants of one to 16-bit",
                   qelCMM_MCH1Float + 7,
                   {1, 2, 3},
                   qelCMM_MCH1Float + 8,
                   bytesOf<uint16_t>({257, 514, 771}),
                   true}),
    [](const auto& info) { return NameOf(info.param.what); });

// A NaN fails every ordered comparison, so a clamp written with plain comparisons can pass it on,
// and C++ leaves the conversion of a NaN or an infinity to an integer undefined.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// No expected bytes are listed: a case passes when given and like convert to the same pixel. Both
// arrays hold three floats, so the source format must be a float format of three channels.
struct TUndefinedCase {
    const char* what;
    bool throughProfiles; // sRGB to CMYK with a gamut check, else the formulas
    int sourceFormat;
    float given[3];
    float like[3]; // the input that must give the same pixel
    int destinationFormat;
};

class UndefinedFloats : public testing::TestWithParam<TUndefinedCase> {};

// A float sample that is NaN converts like 0 (a hue that is not finite like
// hue 0), an infinite one like a huge finite one: no value is left undefined
// on its way into an integer.
TEST_P(UndefinedFloats, ConvertLikeADefinedValue)
{
    const TUndefinedCase& c = GetParam();
    // Both profiles are loaded in every case, though only the throughProfiles branch uses them.
    // Declared before the transform, they are destroyed after it.
    Profile srgb(qelCMM_LoadStandardProfile(2)), cmyk(qelCMM_LoadStandardProfile(7));
    qelCMM_Profile list[2] = {srgb.get(), cmyk.get()};
    const int intents[1] = {qelCMM_IntentRelative};
    Transform t(c.throughProfiles
                    ? qelCMM_CreateProfileColorTrans(list, intents, 2, qelCMM_FlagGamutCheck, 0, nullptr)
                    : qelCMM_CreateDirectColorTrans(nullptr));
    ASSERT_TRUE(t);
    // Both buffers start zeroed and are compared over all 16 bytes, so the part beyond the pixel
    // matches by itself and the cases need not state a pixel size.
    uint8_t given[16] = {}, like[16] = {};
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), c.given, c.sourceFormat, given, c.destinationFormat, 1, nullptr),
              0);
    ASSERT_EQ(qelCMM_ConvertColors(t.get(), c.like, c.sourceFormat, like, c.destinationFormat, 1, nullptr),
              0);
    EXPECT_EQ(std::vector<uint8_t>(given, given + 16), std::vector<uint8_t>(like, like + 16));
}

// Each case changes only the samples that are not finite: {NaN, 0.5, NaN} is paired with {0, 0.5,
// 0}, so the finite one must still count. 1e30 is finite but far beyond any Lab value, so it has
// to end at the same limit as infinity. Hue goes round in a circle and has no such limit, hence
// the infinite hue paired with 0.
INSTANTIATE_TEST_SUITE_P(
    Formats, UndefinedFloats,
    testing::Values(
        TUndefinedCase{
            "Lab NaN to LabPS", false, qelCMM_LabFloat, {kNaN, kNaN, 20}, {0, 0, 20}, qelCMM_LabPS},
        TUndefinedCase{"Lab infinite to LabQ",
                       false,
                       qelCMM_LabFloat,
                       {kInf, -kInf, kInf},
                       {1e30f, -1e30f, 1e30f},
                       qelCMM_LabQ},
        TUndefinedCase{"HSB NaN hue to RGB8", false, qelCMM_HSBFloat, {kNaN, 1, 1}, {0, 1, 1}, qelCMM_RGB8},
        TUndefinedCase{
            "HSB infinite hue to RGB16", false, qelCMM_HSBFloat, {kInf, 1, 1}, {0, 1, 1}, qelCMM_RGB16},
        TUndefinedCase{
            "HSL NaN to RGB16", false, qelCMM_HSLFloat, {kNaN, kNaN, 0.5f}, {0, 0, 0.5f}, qelCMM_RGB16},
        TUndefinedCase{"RGB NaN to HSB8", false, qelCMM_RGBFloat, {kNaN, 0.5f, 1}, {0, 0.5f, 1}, qelCMM_HSB8},
        TUndefinedCase{
            "XYZ NaN to LCH8", false, qelCMM_XYZFloat, {0.5f, kNaN, 0.5f}, {0.5f, 0, 0.5f}, qelCMM_LCH8},
        TUndefinedCase{"RGB NaN through a gamut check",
                       true,
                       qelCMM_RGBFloat,
                       {kNaN, 0.5f, kNaN},
                       {0, 0.5f, 0},
                       qelCMM_CMYK8}),
    [](const testing::TestParamInfo<TUndefinedCase>& info) { return NameOf(info.param.what); });

TEST(Formats, DirectTransformRefusesWhatItCannotConnect)
{
    Transform direct(qelCMM_CreateDirectColorTrans(nullptr));
    uint8_t in[16] = {}, out[16] = {};
    // n-colour to RGB has no formula; unknown and host-only codes are no pixel formats.
    EXPECT_EQ(qelCMM_ConvertColors(direct.get(), in, qelCMM_NCHA5Float + 1, out, qelCMM_RGB8, 1, nullptr),
              -50);
    // 67 is one past the highest code that the table tests walk through.
    EXPECT_EQ(qelCMM_ConvertColors(direct.get(), in, 67, out, qelCMM_RGB8, 1, nullptr), -50);
    // The host format is refused as a destination here, while qelCMM_ConvertPS accepts it.
    EXPECT_EQ(qelCMM_ConvertColors(direct.get(), in, qelCMM_RGB8, out, qelCMM_HostRGB16, 1, nullptr), -50);
    // A null transform has a result of its own, -1, apart from the -50 for formats that cannot be
    // connected.
    EXPECT_EQ(qelCMM_ConvertColors(nullptr, in, qelCMM_RGB8, out, qelCMM_RGB8, 1, nullptr), -1);
}

TEST(Formats, RgbToXyzAgreesWithTheD50White)
{
    Transform direct(qelCMM_CreateDirectColorTrans(nullptr));
    const uint8_t white[3] = {255, 255, 255};
    float xyz[3];
    ASSERT_EQ(qelCMM_ConvertColors(direct.get(), white, qelCMM_RGB8, xyz, qelCMM_XYZFloat, 1, nullptr), 0);
    // White comes out on a scale where Y is 1, not 100, and with the D50 values: X is 0.9642,
    // where the D65 white used further down has 0.9505.
    EXPECT_NEAR(xyz[0], 0.9642f, 1e-3);
    EXPECT_NEAR(xyz[1], 1.0f, 1e-3);
    EXPECT_NEAR(xyz[2], 0.8249f, 1e-3);
}

TEST(Lab2Lab, ConvertsAmongTheLabEncodingsOnly)
{
    const uint8_t labps[3] = {255, 128, 128};
    int16_t labs[3];
    // This call takes no transform, unlike qelCMM_ConvertColors.
    ASSERT_EQ(qelCMM_ConvertLab2Lab(labps, qelCMM_LabPS, labs, qelCMM_LabS, 1), 0);
    EXPECT_EQ(labs[0], 32767);
    EXPECT_EQ(labs[1], 0);
    uint8_t rgb[3];
    // A format outside the Lab encodings is refused on either side. LCH8 counts as outside,
    // although the direct transform converts Lab to it.
    EXPECT_EQ(qelCMM_ConvertLab2Lab(labps, qelCMM_LabPS, rgb, qelCMM_RGB8, 1), -50);
    EXPECT_EQ(qelCMM_ConvertLab2Lab(labps, qelCMM_LCH8, labs, qelCMM_LabS, 1), -50);
}

TEST(Lab2Lab, InPlaceEitherWayMatchesASeparateBuffer)
{
    // A run of LabPS pixels widened to LabQ in their own buffer, and back.
    const int n = 64;
    std::vector<uint8_t> source(3 * n);
    // 37 is odd, so all 192 source bytes differ and a pixel taken from the wrong place cannot go
    // unnoticed.
    for (int i = 0; i < 3 * n; ++i)
        source[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> separate(4 * n);
    ASSERT_EQ(qelCMM_ConvertLab2Lab(source.data(), qelCMM_LabPS, separate.data(), qelCMM_LabQ, n), 0);

    std::vector<uint8_t> shared(4 * n);
    std::copy(source.begin(), source.end(), shared.begin());
    // Widening in place is the hard direction. Pixel k is read at byte 3k but written at 4k, so
    // going front to back, pixel 0 would already overwrite byte 3, the first byte of pixel 1.
    // Working from the last pixel down avoids this.
    ASSERT_EQ(qelCMM_ConvertLab2Lab(shared.data(), qelCMM_LabPS, shared.data(), qelCMM_LabQ, n), 0);
    EXPECT_EQ(shared, separate);

    // Narrowing is the reverse: pixel k is written at 3k and read at 4k, so here going front to
    // back keeps the unread pixels whole.
    ASSERT_EQ(qelCMM_ConvertLab2Lab(shared.data(), qelCMM_LabQ, shared.data(), qelCMM_LabPS, n), 0);
    // Only the first 192 bytes are LabPS pixels now; the remaining 64 of the shared buffer are not
    // part of the result.
    EXPECT_EQ(std::vector<uint8_t>(shared.begin(), shared.begin() + 3 * n), source);
}

TEST(ChromaticAdaptation, MapsWhiteToWhiteInPlace)
{
    const float d65[3] = {0.9505f, 1.0f, 1.0888f}, d50[3] = {0.9642f, 1.0f, 0.8249f};
    // Two colours, the D65 white and black. Black must stay at zero, which shows that the
    // adaptation adds no offset.
    float xyz[6] = {0.9505f, 1.0f, 1.0888f, 0.0f, 0.0f, 0.0f};
    // Source and destination are the same array, so each colour's three values must all be read
    // before the first is replaced.
    ASSERT_EQ(qelCMM_ChromaticAdaptation(xyz, d65, xyz, d50, 2), 0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(xyz[c], d50[c], 1e-4);
        EXPECT_NEAR(xyz[3 + c], 0.0f, 1e-6);
    }
    // A missing white point is refused.
    EXPECT_EQ(qelCMM_ChromaticAdaptation(xyz, nullptr, xyz, d50, 1), -50);
}

} // namespace

namespace {

// Like TRoundTrip, but one way only: these cases are never converted back. Again the size of
// expected sizes the output.
struct THostCase {
    const char* what;
    int from;
    std::vector<uint8_t> source;
    int to;
    std::vector<uint8_t> expected;
};

void PrintTo(const THostCase& c, std::ostream* os)
{
    *os << c.what;
}

class HostEncoding : public ::testing::TestWithParam<THostCase> {};

TEST_P(HostEncoding, Encodes)
{
    const THostCase& c = GetParam();
    std::vector<uint8_t> out(c.expected.size());
    ASSERT_EQ(qelCMM_ConvertPS(c.source.data(), c.from, out.data(), c.to, 1), 0);
    EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Host, HostEncoding,
    ::testing::Values(
        THostCase{"RGB bytes 255 is 32768",
                  qelCMM_RGB8,
                  {255, 128, 0},
                  qelCMM_HostRGB16,
                  bytesOf<uint16_t>({32768, 16448, 0})},
        THostCase{"RGB words", qelCMM_RGB16, bytesOf<uint16_t>({65535, 0, 32768}), qelCMM_HostRGB16,
                  bytesOf<uint16_t>({32768, 0, 16384})},
        THostCase{"CMYK words inverted", qelCMM_CMYK16, bytesOf<uint16_t>({0, 65535, 0, 65535}),
                  qelCMM_HostCMYK16, bytesOf<uint16_t>({32768, 0, 32768, 0})},
        THostCase{
            "CMYK bytes inverted", qelCMM_CMYK8, {0, 255, 55, 200}, qelCMM_HostCMYK8, {255, 0, 200, 55}},
        THostCase{"CMYK floats inverted", qelCMM_CMYKFloat, bytesOf<float>({1.0f, 0.0f, 0.5f, 0.25f}),
                  qelCMM_HostCMYK16, bytesOf<uint16_t>({0, 32768, 16384, 24576})},
        THostCase{"Lab neutral at 16384", qelCMM_LabFloat, bytesOf<float>({100.0f, 0.0f, -128.0f}),
                  qelCMM_HostLab16, bytesOf<uint16_t>({32768, 16384, 0})},
        THostCase{"v4 Lab words", qelCMM_Lab16, bytesOf<uint16_t>({0, 32896, 65535}), qelCMM_HostLab16,
                  bytesOf<uint16_t>({0, 16384, 32640})}),
    [](const auto& info) { return NameOf(info.param.what); });

// This runs in the suite HostEncoding, while the cases above run in Host/HostEncoding, so a test
// filter has to name both.
TEST(HostEncoding, RefusesMismatchedSpacesAndPlainTargets)
{
    const uint8_t rgb[3] = {1, 2, 3};
    uint8_t out[8];
    EXPECT_EQ(qelCMM_ConvertPS(rgb, qelCMM_RGB8, out, qelCMM_HostCMYK8, 1), -50);
    // The target must be a host format even when the colour space matches.
    EXPECT_EQ(qelCMM_ConvertPS(rgb, qelCMM_RGB8, out, qelCMM_RGB16, 1), -50);
    // A host format is refused as a source, so this call only goes from plain to host pixels.
    EXPECT_EQ(qelCMM_ConvertPS(rgb, qelCMM_HostRGB16, out, qelCMM_HostRGB16, 1), -50);
}

TEST(ThreeFloats, AgreeWithTheDirectTransform)
{
    Transform direct(qelCMM_CreateDirectColorTrans(nullptr));
    // Three different samples keep hue and saturation defined; a gray would have no hue to
    // compare.
    const float rgb[3] = {0.8f, 0.3f, 0.1f};
    float hsl[3], back[3], xyz[3], lab[3], viaFormats[3];
    // The output pointers come first, then the input values, in all of these three-float calls.
    ASSERT_EQ(qelCMM_ConvertRgb2Hsl(&hsl[0], &hsl[1], &hsl[2], rgb[0], rgb[1], rgb[2]), 0);
    ASSERT_EQ(qelCMM_ConvertHsl2Rgb(&back[0], &back[1], &back[2], hsl[0], hsl[1], hsl[2]), 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(back[c], rgb[c], 1e-5);
    float hslFormat[3];
    ASSERT_EQ(
        qelCMM_ConvertColors(direct.get(), rgb, qelCMM_RGBFloat, hslFormat, qelCMM_HSLFloat, 1, nullptr), 0);
    // The single call and the pixel format must agree more closely than the round trip above,
    // which adds up the rounding of two conversions.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(hsl[c], hslFormat[c], 1e-6);

    ASSERT_EQ(qelCMM_ConvertRgb2XYZ(&xyz[0], &xyz[1], &xyz[2], rgb[0], rgb[1], rgb[2]), 0);
    // RGB to XYZ to Lab in two calls must land on the same colour as the direct transform's single
    // step, so both have to use the same D50 white.
    ASSERT_EQ(qelCMM_ConvertXYZ2Lab_D50(&lab[0], &lab[1], &lab[2], xyz[0], xyz[1], xyz[2]), 0);
    ASSERT_EQ(
        qelCMM_ConvertColors(direct.get(), rgb, qelCMM_RGBFloat, viaFormats, qelCMM_LabFloat, 1, nullptr), 0);
    EXPECT_LT(DeltaE00(lab, viaFormats), 1e-3);
    // The way back starts from the Lab values just computed and overwrites xyz and back. Four
    // conversions in single precision lie behind the final result, hence the wider tolerance of
    // 1e-4.
    ASSERT_EQ(qelCMM_ConvertLab2XYZ_D50(&xyz[0], &xyz[1], &xyz[2], lab[0], lab[1], lab[2]), 0);
    ASSERT_EQ(qelCMM_ConvertXYZ2Rgb(&back[0], &back[1], &back[2], xyz[0], xyz[1], xyz[2]), 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(back[c], rgb[c], 1e-4);
    // One null output pointer is enough for a refusal, even when the other two are valid.
    EXPECT_EQ(qelCMM_ConvertRgb2Hsl(nullptr, &hsl[1], &hsl[2], 0, 0, 0), -50);
}

} // namespace
