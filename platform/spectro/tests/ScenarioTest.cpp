// The scenario text, the default chart and the scenario file named by
// QEL_SPECTRO_SCENARIO.
#include "SimScenario.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace qelspectrosim;

// Used as the check that ParseScenario runs on a "fail" line. It accepts whatever name and code it
// is given, so the result of a parse depends on the text alone.
bool anyFailure(const std::string&, int)
{
    return true;
}
// The opposite check: it refuses even a well-formed "fail" line, so FaultsNameTheirLine can tell a
// refusal by the check from a fault of syntax.
bool noFailure(const std::string&, int)
{
    return false;
}

// Builds the word "spectrum" and one value repeated for the full number of samples. std::to_string
// writes six decimals, so 0.5 becomes "0.500000" and reads back as exactly 0.5.
std::string spectrumText(double value)
{
    std::string s = "spectrum";
    for (int i = 0; i < qelSimSpectrumSamples; ++i)
        s += " " + std::to_string(value);
    return s;
}

// Compares the values as bytes, which is stricter than ==: 0.0 and -0.0 would count as different.
bool sameReading(const qelSimReading& a, const qelSimReading& b)
{
    return a.kind == b.kind && std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

TEST(SpectroScenario, DefaultChartIsTheSameEveryTime)
{
    const TScenario a = DefaultScenario(), b = DefaultScenario();
    ASSERT_EQ(a.spots.size(), 24u);
    ASSERT_EQ(a.strips.size(), 2u);
    EXPECT_TRUE(a.present);
    EXPECT_EQ(a.revision, 'E');
    for (size_t i = 0; i < a.spots.size(); ++i) {
        EXPECT_EQ(a.spots[i].kind, qelSimReflectance);
        EXPECT_TRUE(ValidReading(a.spots[i], false));
        EXPECT_TRUE(sameReading(a.spots[i], b.spots[i])) << i;
    }
    for (const auto& strip : a.strips)
        EXPECT_EQ(strip.size(), 12u);
    // The first spot is a flat white of 0.9.
    for (double v : a.spots[0].values)
        EXPECT_EQ(v, 0.9);
}

TEST(SpectroScenario, EachSimulatorTakesItsOwnSection)
{
    // One text with both sections, so that each parse below has to skip the settings meant for the
    // other simulator. It also has a comment of either kind, "#" and ";".
    const std::string text = "# two instruments\n"
                             "[i1]\n"
                             "present = no\n"
                             "revision = D\n"
                             "spot = lab 50 -2.25 3.75\n"
                             "spot = rgb 0.5 0.25 0.125\n"
                             "unreadable = 2\n"
                             "fail = I1_Calibrate 12\n"
                             "press = 2\n"
                             "[spectrobridge]\n"
                             "; a strip of three\n"
                             "strip = lab 10 0 0 | unreadable | " +
                             spectrumText(0.5) + "\n";
    TScenario i1, bridge;
    TScenarioError error;
    ASSERT_TRUE(ParseScenario(text, "i1", anyFailure, i1, error)) << error.line << error.message;
    EXPECT_FALSE(i1.present);
    EXPECT_EQ(i1.revision, 'D');
    ASSERT_EQ(i1.spots.size(), 2u);
    EXPECT_EQ(i1.spots[0].kind, qelSimLab);
    // Exact comparison is right here, since -2.25 has an exact binary form.
    EXPECT_EQ(i1.spots[0].values[1], -2.25);
    EXPECT_EQ(i1.spots[1].kind, qelSimEmissionRgb);
    EXPECT_TRUE(i1.strips.empty()) << "its own section: not the default chart";
    EXPECT_EQ(i1.unreadable, 2);
    ASSERT_EQ(i1.failures.size(), 1u);
    EXPECT_EQ(i1.failures[0], (std::pair<std::string, int>{"I1_Calibrate", 12}));
    EXPECT_EQ(i1.presses, 2);

    ASSERT_TRUE(ParseScenario(text, "spectrobridge", anyFailure, bridge, error));
    // Without a section of its own, the default chart.
    TScenario other;
    // The text is valid but has no [spectrobridge] section. The parse succeeds all the same and
    // fills in the 24 spots and 2 strips of the default chart.
    ASSERT_TRUE(ParseScenario("[i1]\npresent = 0\n", "spectrobridge", anyFailure, other, error));
    EXPECT_EQ(other.spots.size(), 24u);
    EXPECT_EQ(other.strips.size(), 2u);
    EXPECT_TRUE(bridge.present);
    EXPECT_TRUE(bridge.spots.empty());
    ASSERT_EQ(bridge.strips.size(), 1u);
    ASSERT_EQ(bridge.strips[0].size(), 3u);
    // An unreadable patch is accepted inside a strip, while FaultsNameTheirLine expects the same
    // word to be refused as a spot.
    EXPECT_EQ(bridge.strips[0][1].kind, qelSimUnreadable);
    // Index 35 is the last of the 36 samples, so the whole spectrum was read.
    EXPECT_EQ(bridge.strips[0][2].values[35], 0.5);
    EXPECT_TRUE(bridge.failures.empty());
}

TEST(SpectroScenario, FaultsNameTheirLine)
{
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"[i1]\n[other]\n", 2},
        {"present = 1\n", 1},
        {"[i1]\npresent = maybe\n", 2},
        {"[spectrobridge]\nrevision = E\n", 2},
        {"[i1]\nrevision = EF\n", 2},
        {"[i1]\n\nspot = spectrum 0.5 0.5\n", 3},
        {"[i1]\nspot = lab 101 0 0\n", 2},
        {"[i1]\nspot = lab 50 0 x\n", 2},
        {"[i1]\nspot = unreadable\n", 2},
        {"[i1]\nspot = rgb 0.5 0.5 1.5\n", 2},
        {"[i1]\nstrip = lab 50 0 0 | | lab 1 0 0\n", 2},
        {"[i1]\nunreadable = -1\n", 2},
        {"[i1]\nfail = I1_Calibrate\n", 2},
        {"[i1]\nfail = I1_Calibrate 3\n", 2}, // refused by the check
        {"[i1]\npress = 1001\n", 2},
        {"[i1]\ncolour = red\n", 2},
        {"[i1\n", 1},
    };
    for (const auto& c : cases) {
        TScenario s;
        // 'X' differs from the default chart's 'E'. If it is still there after the failed parse,
        // the scenario was neither partly filled nor reset to the default.
        s.revision = 'X';
        TScenarioError error;
        EXPECT_FALSE(ParseScenario(c.text, "i1", noFailure, s, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_FALSE(error.message.empty());
        EXPECT_EQ(s.revision, 'X') << "left untouched";
    }
}

TEST(SpectroScenario, FileOfTheEnvironmentOrTheDefaultChart)
{
    qeltest::TempDir dir;
    // The blocks below share this scenario, so each count also shows what the call did with the
    // content left by the block before.
    TScenario s;
    TScenarioError error;
    {
        qeltest::ScopedEnv unset("QEL_SPECTRO_SCENARIO", "");
        ASSERT_TRUE(ScenarioFromEnvironment("i1", anyFailure, s, error));
        EXPECT_EQ(s.spots.size(), 24u);
    }
    {
        qeltest::ScopedEnv file("QEL_SPECTRO_SCENARIO", dir.write("s.ini", "[i1]\nspot = lab 1 2 3\n"));
        ASSERT_TRUE(ScenarioFromEnvironment("i1", anyFailure, s, error));
        ASSERT_EQ(s.spots.size(), 1u);
        EXPECT_EQ(s.spots[0].values[2], 3.0);
    }
    {
        qeltest::ScopedEnv missing("QEL_SPECTRO_SCENARIO", dir / "missing.ini");
        EXPECT_FALSE(ScenarioFromEnvironment("i1", anyFailure, s, error));
        EXPECT_EQ(error.line, 0);
        // The block before left one spot. Finding 24 shows that a failure puts the default chart
        // in place, unlike ParseScenario, which leaves its output as it was.
        EXPECT_EQ(s.spots.size(), 24u);
    }
    {
        qeltest::ScopedEnv bad("QEL_SPECTRO_SCENARIO", dir.write("bad.ini", "[i1]\n\nspot = lab\n"));
        EXPECT_FALSE(ScenarioFromEnvironment("i1", anyFailure, s, error));
        EXPECT_EQ(error.line, 3);
        EXPECT_NE(error.message.find("bad.ini"), std::string::npos);
        EXPECT_EQ(s.spots.size(), 24u);
    }
    {
        // The section line adds 5 bytes to kMaxScenarioBytes filler characters, so the file is
        // just over the limit. The filler is one long comment, which leaves the size as the reason
        // for the refusal.
        qeltest::ScopedEnv large("QEL_SPECTRO_SCENARIO",
                                 dir.write("large.ini", "[i1]\n" + std::string(kMaxScenarioBytes, '#')));
        EXPECT_FALSE(ScenarioFromEnvironment("i1", anyFailure, s, error));
    }
}

} // namespace
