// The halftone engine's C functions and the level encoder's refusals.

#include "QelHalftone.h"
#include "TDither.h"
#include "TDitherCluster.h"
#include "libHT.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Engine = std::unique_ptr<CHalftoneDLL, void (*)(CHalftoneDLL*)>;

// The returned pointer owns the engine and releases it through libHT_Done. If the engine is
// refused the pointer is empty, and unique_ptr then does not call the deleter.
Engine make(int bits, int levels, int width, int height = 64)
{
    return Engine(libHT_InitHT(bits, levels, width, height, 1, 0, 600, 600), libHT_Done);
}

TEST(HalftoneEngine, RefusesLevelsAndWidthsOutsideTheTables)
{
    struct Case {
        int levels, width;
    };
    // A refusal is a null engine here, not an exception as with the matrix screen's constructor.
    // The accepted range is 2 to 256 levels with a width of at least 1.
    for (const Case& c : {Case{1, 10}, Case{257, 10}, Case{0, 10}, Case{2, 0}, Case{4, -3}}) {
        EXPECT_EQ(libHT_InitHT(8, c.levels, c.width, 10, 1, 0, 600, 600), nullptr) << c.levels << " " << c.width;
    }
    Engine ok = make(8, 256, 1);
    EXPECT_NE(ok.get(), nullptr);
}

TEST(HalftoneEngine, AnEngineWithoutAScreenDoesNothing)
{
    // An engine has no screen until libHT_InitFM or libHT_InitAM gives it one. Before that,
    // setting a curve and processing a line both answer 0.
    Engine e = make(8, 2, 16);
    std::vector<unsigned char> in(16, 200), out(16, 7);
    std::vector<unsigned short> lut(65536, 1);
    EXPECT_EQ(libHT_SetLut(e.get(), lut.data()), 0);
    EXPECT_EQ(libHT_ProcessarLinia(e.get(), 0, 0, in.data(), out.data(), 16), 0);
    EXPECT_EQ(libHT_ProcessarLiniaEx(e.get(), 0, 0, in.data(), out.data(), 16, 1), 0);
    // The output was filled with 7, which a two-level engine cannot print, so 16 remaining sevens
    // show that nothing was written.
    EXPECT_EQ(std::count(out.begin(), out.end(), 7), 16);
    EXPECT_EQ(libHT_SetLut(nullptr, lut.data()), 0);
    EXPECT_EQ(libHT_InitFM(nullptr, 0, nullptr, 0), 0);
}

TEST(HalftoneEngine, InitialisesEachVariantAndAnswersTheLineSize)
{
    const double starts[3] = {0, 0.3, 1};
    const double tops[3] = {0, 1, 1};
    const double drops[3] = {0, 0.6, 1};
    // The range runs from -1 to 8, and all of these variants must produce a working screen. Each
    // gets a new engine, because an engine keeps the first screen it was given.
    for (int variant = -1; variant <= 8; ++variant) {
        Engine e = make(8, 3, 30);
        TFMScreenParams p{1, 3, 0, -1, -1, starts, tops, drops, 0.05, 4};
        // The answer is the size of an output line: 30 pixels of one byte, padded to a multiple of
        // 4.
        EXPECT_EQ(libHT_InitFM(e.get(), variant, &p, 1), 32) << variant;
        ASSERT_NE(e->screen(), nullptr);
        // Initialised once: a second call changes nothing.
        qelht::TDither* first = e->screen();
        EXPECT_EQ(libHT_InitFM(e.get(), 0, nullptr, 0), 0);
        EXPECT_EQ(e->screen(), first);
        std::vector<unsigned char> in(30, 255), out(30, 0);
        EXPECT_GT(libHT_ProcessarLinia(e.get(), 0, 0, in.data(), out.data(), 30), 0) << variant;
        // A full sample must print the top level, which is 2 of the levels 0, 1 and 2.
        EXPECT_EQ(out[0], 2) << variant;
    }
    Engine am = make(16, 2, 30);
    // The samples are 16 bits wide here, yet the answer is still 32: the size depends on the
    // output's single byte per pixel, not on the input.
    EXPECT_EQ(libHT_InitAM(am.get(), 0, 1, 45, 60), 32);
    std::vector<unsigned short> in(30, 65535);
    std::vector<unsigned char> out(30, 0);
    // Fifteen pixels at a step of 2 span the 30 elements. The return value counts pixels, and the
    // element between two pixels keeps its 0.
    EXPECT_EQ(libHT_ProcessarLiniaEx(am.get(), 0, 0, in.data(), out.data(), 15, 2), 15);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
}

TEST(HalftoneEngine, FlagsPickLevelSpacingAndAccumulation)
{
    Engine even = make(8, 4, 64), geometric = make(8, 4, 64);
    // The parameter block may be null, and the screen is still created.
    libHT_InitFM(even.get(), 0, nullptr, 0);
    libHT_InitFM(geometric.get(), 0, nullptr, kHTGeometric);
    EXPECT_EQ(even->screen()->levelStart(1), 21845);
    EXPECT_EQ(geometric->screen()->levelStart(1), 32767);
    // Bit 1 switches the accumulating screen to its second mode.
    Engine mode0 = make(8, 4, 64), mode1 = make(8, 4, 64);
    TFMScreenParams p{0, 1, 0, -1, -1, nullptr, nullptr, nullptr, 0, 5};
    libHT_InitFM(mode0.get(), 3, &p, 0);
    libHT_InitFM(mode1.get(), 3, &p, kHTAccuMode);
    // Byte 150 widens to 38550, between the even level starts 21845 and 43690. Its base level is
    // 1, with about three quarters of the way to level 2, so the placement of dots can differ
    // between the modes.
    std::vector<unsigned char> in(64, 150), a(64, 0), b(64, 0);
    int differ = 0;
    for (int y = 0; y < 64; ++y) {
        std::fill(a.begin(), a.end(), 0);
        std::fill(b.begin(), b.end(), 0);
        libHT_ProcessarLinia(mode0.get(), 0, y, in.data(), a.data(), 64);
        libHT_ProcessarLinia(mode1.get(), 0, y, in.data(), b.data(), 64);
        // Counts the lines that differ. The modes may agree on some lines, and a single difference
        // is enough for the test.
        differ += a != b;
    }
    EXPECT_GT(differ, 0);
    // Bit 9 of the matrix flags places the matrix alike in every band.
    Engine band0 = make(8, 2, 64), band2 = make(8, 2, 64), same2 = make(8, 2, 64);
    // The second block differs from the first only in its band, 2 instead of 0, and the third from
    // the second only in the flag. A different result can therefore be put down to that one
    // change.
    TFMScreenParams first{0, 4, 0, -1, -1, nullptr, nullptr, nullptr, 0, 3};
    TFMScreenParams third{2, 4, 0, -1, -1, nullptr, nullptr, nullptr, 0, 3};
    TFMScreenParams alike{2, 4, kHTMatrixSameInAllBands, -1, -1, nullptr, nullptr, nullptr, 0, 3};
    libHT_InitFM(band0.get(), 0, &first, 0);
    libHT_InitFM(band2.get(), 0, &third, 0);
    libHT_InitFM(same2.get(), 0, &alike, 0);
    std::vector<unsigned char> o0(64, 0), o2(64, 0), s2(64, 0);
    // A middle tone prints some pixels and leaves others blank, which makes the position of the
    // matrix visible. A tone at either end could print the same line wherever the matrix lies.
    std::vector<unsigned char> mid(64, 128);
    libHT_ProcessarLinia(band0.get(), 0, 7, mid.data(), o0.data(), 64);
    libHT_ProcessarLinia(band2.get(), 0, 7, mid.data(), o2.data(), 64);
    libHT_ProcessarLinia(same2.get(), 0, 7, mid.data(), s2.data(), 64);
    EXPECT_NE(o0, o2);
    EXPECT_EQ(o0, s2);
}

TEST(HalftoneEngine, TheToneCurveReachesTheScreen)
{
    Engine e = make(8, 2, 64);
    libHT_InitFM(e.get(), 0, nullptr, 0);
    // This curve turns any sample into full tone, so even the nearly empty input value 1 must
    // print all 64 pixels.
    std::vector<unsigned short> black(65536, 65535);
    EXPECT_EQ(libHT_SetLut(e.get(), black.data()), 1);
    std::vector<unsigned char> in(64, 1), out(64, 0);
    libHT_ProcessarLinia(e.get(), 0, 3, in.data(), out.data(), 64);
    EXPECT_EQ(std::count(out.begin(), out.end(), 1), 64);
    EXPECT_EQ(libHT_SetLut(e.get(), nullptr), 1);
    // Cleared so that the next count cannot include dots left by the previous curve.
    std::fill(out.begin(), out.end(), 0);
    libHT_ProcessarLinia(e.get(), 0, 3, in.data(), out.data(), 64);
    // Without the curve, sample 1 becomes tone 257 of 65535, about 0.4 percent. That is less than
    // one dot in 64 pixels on average, and the limit leaves room for a few that happen to meet a
    // low threshold.
    EXPECT_LT(std::count(out.begin(), out.end(), 1), 4);
}

TEST(HalftoneEngine, AmIsAmExWithoutGapOrEnhance)
{
    Engine a = make(8, 2, 100, 100), b = make(8, 2, 100, 100);
    libHT_InitAM(a.get(), 3, 2, 30, 70);
    // The two zeros are the gap and enhance arguments that libHT_InitAM does not have; the others
    // are the same.
    libHT_InitAMEx(b.get(), 3, 2, 0, 0, 30, 70);
    std::vector<unsigned char> in(100);
    for (int x = 0; x < 100; ++x)
        in[size_t(x)] = static_cast<unsigned char>(x * 2);
    for (int y = 0; y < 100; y += 7) {
        std::vector<unsigned char> oa(100, 0), ob(100, 0);
        libHT_ProcessarLinia(a.get(), 0, y, in.data(), oa.data(), 100);
        libHT_ProcessarLinia(b.get(), 0, y, in.data(), ob.data(), 100);
        EXPECT_EQ(oa, ob);
    }
}

TEST(HalftoneEngine, SupercellParametersWithoutAScreen)
{
    double angle = 45, frequency = 100;
    EXPECT_EQ(libHT_GetParamsSupercell(&angle, &frequency, 1, 0, 0, 720, 720), 0);
    // A frequency of 100 at 720 dpi asks for a period of 7.2 pixels. At 45 degrees the nearest
    // whole-pixel vector is (5, 5), of length 7.071, and 720 / 7.071 gives 101.82. Both arguments
    // are overwritten with the corrected values.
    EXPECT_NEAR(frequency, 101.82337649086284, 1e-9);
    EXPECT_NEAR(angle, 45, 1e-9);
    // The seamless mode: cell -1 of the operation's query is cell 5.
    double a5 = 15, f5 = 50, a1 = 15, f1 = 50;
    libHT_GetParamsSupercell(&a5, &f5, 5, 173, 0, 300, 300);
    // The operation's query takes the frequency before the angle, the reverse of
    // libHT_GetParamsSupercell, so the pointers must not be copied over in the same order.
    EXPECT_EQ(qel_GetCorrectRasterAngleAndFrecuency(&f1, &a1, -1, 173, 0, 300, 300), 0);
    EXPECT_EQ(a1, a5);
    EXPECT_EQ(f1, f5);
    // Shows that the angle was really corrected. If both calls had left their arguments alone, the
    // two comparisons above would hold as well.
    EXPECT_NE(a5, 15);
    // The height form passes a changed height back through the member only.
    CHalftoneDLL engine(8, 2, 100, 100, true, false, 300, 300);
    double a6 = 15, f6 = 50;
    int height = 173;
    // The member takes angle, frequency and height by reference, so the height has to be a
    // variable that it can overwrite.
    engine.GetParamsSuperCell(a6, f6, 6, 300, 300, height, 0);
    EXPECT_NE(height, 173);
}

TEST(LevelEncoder, RefusesFewerThanTwoLevels)
{
    EXPECT_EQ(libHT_InitEncoder(1, 8, nullptr), nullptr);
    EXPECT_EQ(libHT_InitEncoder(0, 1, nullptr), nullptr);
    EXPECT_EQ(libHT_InitEncoder(-4, 2, nullptr), nullptr);
    // Two levels are the smallest accepted number. The encoder belongs to the caller and has to be
    // released with libHT_DoneEncoder.
    libHT_Encoder* two = libHT_InitEncoder(2, 1, nullptr);
    EXPECT_NE(two, nullptr);
    libHT_DoneEncoder(two);
}

} // namespace
