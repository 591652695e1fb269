#include "FailEachCall.h"
#include "PSApplicationInfo.h"
#include "PlaysFixture.h"
#include "TempDir.h"
#include "qelCMM.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace qelhost;
using namespace qelhost::testing;

class Application : public PlaysFixture {};

TEST_F(Application, TheVersionIsMajorMinorAndFix)
{
    host().config().version = 12 << 16 | 1 << 8 | 0;
    int32_t version = 0;
    ASSERT_EQ(PSApplicationVersion(&version), 0);
    EXPECT_EQ(version, 786688);
    host().config().version = 0x150203;
    ASSERT_EQ(PSApplicationVersion(&version), 0);
    EXPECT_EQ(version, 21 * 65536 + 2 * 256 + 3);
    EXPECT_EQ(PSApplicationVersion(nullptr), kPSErrParam);
    // Written only after all three parts were read.
    for (uint64_t n = 1;; ++n) {
        host().failCall = {n, -108, false};
        version = -5;
        const int32_t err = PSApplicationVersion(&version);
        if (!host().failCall.fired) {
            EXPECT_EQ(err, 0);
            break;
        }
        EXPECT_EQ(err, -108) << n;
        EXPECT_EQ(version, -5) << n;
        EXPECT_TRUE(host().leaks().empty()) << n;
    }
}

TEST_F(Application, RulerUnitsByTheirCodeOrTheirStringIdentifier)
{
    const struct {
        const char* ruler;   // a four-character value, or a string identifier
        UUnitConvert::MeasureUnits units;
    } table[] = {
        {"RrPx", UUnitConvert::kPixels},         {"RrPt", UUnitConvert::kPoints},
        {"RrIn", UUnitConvert::kInches},         {"RrCm", UUnitConvert::kCentimetres},
        {"RrPi", UUnitConvert::kPicas},          {"RrPr", UUnitConvert::kRelative},
        {"rulerMm", UUnitConvert::kMillimetres}, {"rulerInches", UUnitConvert::kInches},
        {"rulerCm", UUnitConvert::kCentimetres}, {"rulerPoints", UUnitConvert::kPoints},
        {"rulerPicas", UUnitConvert::kPicas},    {"rulerPercent", UUnitConvert::kRelative},
        {"rulerPixels", UUnitConvert::kPixels},  {"rulerFurlongs", UUnitConvert::kPixels},
        // A code the host has no string for.
        {"RrXx", UUnitConvert::kPixels},
    };
    for (const auto& row : table) {
        const std::string ruler = row.ruler;
        host().config().set(ruler.size() == 4 ? "ruler" : "rulerId", ruler);
        EXPECT_EQ(PSApplicationMeasureUnits(), row.units) << ruler;
        uint32_t units = 0;
        ASSERT_EQ(PSApplicationUnits(&units), 0);
        EXPECT_EQ(units, ruler.size() == 4 ? code(ruler) : host().strings().id(ruler)) << ruler;
    }
    // Millimetres have no four-character value: the string identifier tells them.
    host().config().set("rulerId", "rulerMm");
    EXPECT_EQ(PSApplicationMeasureUnits(), UUnitConvert::kMillimetres);
    // Every failure is pixels.
    host().failCall = {1, -108, false};
    EXPECT_EQ(PSApplicationMeasureUnits(), UUnitConvert::kPixels);
    EXPECT_EQ(PSApplicationUnits(nullptr), kPSErrParam);
}

TEST_F(Application, TheNameAndTheSignature)
{
    const struct {
        const char* name;
        uint32_t signature;
    } table[] = {{"Qel Host", FourCC("8BIM")}, {"Adobe Photoshop Elements", FourCC("8ELE")},
                 {"Photoshop", FourCC("8BIM")}, {"elements", FourCC("8BIM")}};
    for (const auto& row : table) {
        host().config().applicationName = row.name;
        char name[64] = {};
        ASSERT_EQ(PSApplicationName(name, sizeof name), 0);
        EXPECT_STREQ(name, row.name);
        uint32_t signature = 0;
        ASSERT_EQ(PSApplicationSignature(&signature), 0);
        EXPECT_EQ(signature, row.signature) << row.name;
    }
    // A failing name query returns its code with '8BIM' already written.
    host().config().applicationName = "Photoshop Elements";
    uint32_t signature = 0;
    host().failCall = {1, -108, false};
    EXPECT_EQ(PSApplicationSignature(&signature), -108);
    EXPECT_EQ(signature, FourCC("8BIM"));
    EXPECT_EQ(PSApplicationSignature(nullptr), kPSErrParam);
    EXPECT_EQ(PSApplicationName(nullptr, 8), kPSErrParam);
}

TEST_F(Application, TheInterfaceBrightnessAsItsStringIdentifier)
{
    char level[64] = {};
    ASSERT_EQ(PSApplicationUIBrightnessLevel(level, sizeof level), 0);
    EXPECT_STREQ(level, "kPanelBrightnessMediumGray");
    host().config().brightness = "kPanelBrightnessDarkGray";
    ASSERT_EQ(PSApplicationUIBrightnessLevel(level, sizeof level), 0);
    EXPECT_STREQ(level, "kPanelBrightnessDarkGray");
    failEachHostCall(host(), [&] { return PSApplicationUIBrightnessLevel(level, sizeof level); });
}

class ColorSettings : public PlaysFixture {
protected:
    int32_t read(std::string& rgb, std::string& cmyk)
    {
        return PSGetColorSettings(control(), desc(), zstring(), rgb, cmyk);
    }
    static std::string description(const char* profile)
    {
        qelCMM_Profile p = qelCMM_LoadProfileFromFile(profile);
        char text[256] = {};
        EXPECT_EQ(qelCMM_GetProfileInformation(p, qelCMM_InfoDescription, text, sizeof text), 0);
        qelCMM_CloseProfile(&p);
        return text;
    }
};

TEST_F(ColorSettings, TheWorkingProfileNamesAsMarkedText)
{
    host().config().workingRGB = "Caf\xC3\xA9 RGB";
    std::string rgb = "old", cmyk = "old";
    ASSERT_EQ(read(rgb, cmyk), 0);
    EXPECT_EQ(rgb, "\xEF\xBB\xBF" "Caf\xC3\xA9 RGB");
    EXPECT_EQ(cmyk, "\xEF\xBB\xBF" "Coated FOGRA39 (ISO 12647-2:2004)");
}

TEST_F(ColorSettings, TheMonitorsProfileStandsForAMonitorWorkingSpace)
{
    host().config().workingRGBIsMonitor = true;
    std::string rgb = "old", cmyk;
    {
        qeltest::ScopedEnv monitor("QEL_MONITOR_PROFILE", "@sRGB");
        ASSERT_EQ(read(rgb, cmyk), 0);
    }
    const std::string expected = description("@sRGB");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(rgb, "\xEF\xBB\xBF" + expected);
    EXPECT_EQ(cmyk, "\xEF\xBB\xBF" "Coated FOGRA39 (ISO 12647-2:2004)");
    // Without a monitor profile the RGB name keeps its value.
    rgb = "old";
    cmyk.clear();
    ASSERT_EQ(read(rgb, cmyk), 0);
    EXPECT_EQ(rgb, "old");
    EXPECT_FALSE(cmyk.empty());
}

TEST_F(ColorSettings, AFailingGetIsReturnedWithTheNamesUnchanged)
{
    std::string rgb = "old", cmyk = "old";
    host().failCall = {2, -108, false}; // the reference of the get, after the lookup
    EXPECT_NE(read(rgb, cmyk), 0);
    EXPECT_TRUE(host().failCall.fired);
    EXPECT_EQ(rgb, "old");
    EXPECT_EQ(cmyk, "old");
    EXPECT_TRUE(host().leaks().empty());
    failEachHostCall(host(), [&] { return read(rgb, cmyk); }, false);
}

TEST_F(Application, ResettingTheColoursAndPurgingAsTheHostSeesThem)
{
    check({
        {"reset", [&] { return PSResetColors(control(), desc(), ref()); },
         "play 0 plug-in 'Rset' 2 {'null': ref[prop('Clr ','Clrs')]} -> -30900\n"},
        {"purge", [&] { return PSPurgeAll(control(), desc()); },
         "play 0 plug-in 'Prge' 2 {'null': enum('PrgI','Al  ')} -> -30900\n"},
    });
}

} // namespace
