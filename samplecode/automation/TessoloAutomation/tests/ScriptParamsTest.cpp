// The rapport plug-in's script parameters: the plain keys of a recorded
// action with their units, the commands' property lists, the values turned
// into pixels of the tile record, and the keys written back.
#include "TessoloTesting.h"

#include <gtest/gtest.h>

namespace tessolotest {
namespace {

using qelhost::testing::Desc;

TEST_F(RapportHost, PlainKeysGiveValuesWithTheirUnits)
{
    ASSERT_EQ(read(Desc().s("Drop", "1/2").e("Mde ", "RpMd", "Vrtc").s("OfsH", "12.5 mm").s("OfsV", "3 rep")),
              0);
    const TRapportScriptData& s = rapport->ScriptData();
    EXPECT_EQ(s.dropNumerator, 1);
    EXPECT_EQ(s.dropDenominator, 2);
    EXPECT_EQ(s.horizontal, 0);
    EXPECT_EQ(s.dropGiven, 1);
    EXPECT_EQ(s.offsetGiven, 1);
    EXPECT_DOUBLE_EQ(s.offsetHorizontal, 12.5);
    EXPECT_EQ(s.offsetHorizontalUnit, 0);
    EXPECT_EQ(s.offsetVerticalUnit, 8);
    EXPECT_EQ(rapport->Command(), TessoloRapport::kPSAc);
    EXPECT_EQ(rapport->DialogMode(), 2);

    ASSERT_EQ(read(Desc().s("Drop", "25 mm").b("MnRp", false).s("RWdt", "2 rep").s("RaRp", "50")), 0);
    EXPECT_EQ(s.dropUnit, 0);
    EXPECT_EQ(s.dropNumerator, 25);
    EXPECT_EQ(s.dropDenominator, 0);
    EXPECT_EQ(s.finalGiven, 1);
    EXPECT_EQ(s.finalWidthUnit, 8);
    EXPECT_DOUBLE_EQ(s.rapportPercentage, 50);
    EXPECT_EQ(s.percentagesGiven, 1);
    // Every run starts from the defaults.
    EXPECT_EQ(s.offsetGiven, 0);
}

TEST_F(RapportHost, CommandsReadTheirPropertyListsAndStatuses)
{
    const std::string rap = "<object><property id = \"horizontal\" ><true/></property>"
                            "<property id = \"Drop_Units\" ><string>3/4</string></property>"
                            "<property id = \"SetOrigin\" ><true/></property></object>";
    const std::string off =
        "<object><property id = \"OffsetHorizontal_Units\" ><string>10 px</string></property>"
        "<property id = \"OffsetVertical_Units\" ><string>0.5 rep</string></property></object>";
    const std::string arp = "<object><property id = \"AutoRapport_Active\" ><true/></property></object>";
    ASSERT_EQ(read(Desc().e("Cmd ", "TCmd", "RpNO").s("XRap", rap).s("XOff", off).s("XARp", arp)), 0);
    const TRapportScriptData& s = rapport->ScriptData();
    EXPECT_EQ(rapport->Status(), TessoloRapport::kOK);
    EXPECT_EQ(s.horizontal, 1);
    EXPECT_EQ(s.dropNumerator, 3);
    EXPECT_EQ(s.dropDenominator, 4);
    EXPECT_EQ(s.setOrigin, 1);
    EXPECT_DOUBLE_EQ(s.offsetVertical, 0.5);
    EXPECT_EQ(s.offsetVerticalUnit, 8);
    EXPECT_EQ(s.autoRapportActive, 1);

    // Without 'XOff' the command cannot run: the dialog is asked for.
    ASSERT_EQ(read(Desc().e("Cmd ", "TCmd", "RpYO").s("XRap", rap), 2), 0);
    EXPECT_EQ(rapport->Status(), TessoloRapport::kNoRr);
    EXPECT_EQ(rapport->DialogMode(), 1);
    // The automatic repeat's state is kept from run to run.
    EXPECT_EQ(s.autoRapportActive, 1);

    ASSERT_EQ(read(Desc().e("Cmd ", "TCmd", "Frob")), 0);
    EXPECT_EQ(rapport->Status(), TessoloRapport::kUnkn);
    // Text that is not XML leaves the values as they were.
    ASSERT_EQ(read(Desc().e("Cmd ", "TCmd", "Read").s("XRap", "<object><prop")), 0);
    EXPECT_EQ(rapport->Status(), TessoloRapport::kOK);
    EXPECT_EQ(s.dropGiven, 1);
    EXPECT_EQ(s.dropNumerator, 1);
}

TEST_F(RapportHost, ScriptValuesBecomeWholePixelsOfTheTile)
{
    rapport->DocumentInfo().width = 1000;
    rapport->DocumentInfo().height = 500;
    rapport->DocumentInfo().resolution = 254;
    struct Case {
        double value;
        int32_t unit;
        bool horizontal;
        int32_t pixels;
    };
    const Case cases[] = {
        {25.4, 0, true, 254}, {1.99, 1, true, 199}, {0.5, 3, false, 127}, {7.9, 5, true, 7},
        {-2.5, -1, true, -2}, {3, 8, true, 3000},   {0.5, 8, false, 250}, {12, 9, true, -77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rapport->ToPixels(c.value, c.unit, c.horizontal, -77), c.pixels)
            << c.value << " " << c.unit;

    TRapportScriptData& s = rapport->ScriptData();
    qelTypes::TVRapportInfo& tile = rapport->RapportInfo();
    s.horizontal = 1;
    s.dropNumerator = 1;
    s.dropDenominator = 2;
    rapport->RapportDropScriptData();
    rapport->RepeatFinalSizeScriptData(true);
    EXPECT_EQ(tile.finalRect.top, 0);
    EXPECT_EQ(tile.finalRect.right, 1000);
    EXPECT_EQ(tile.finalRect.bottom, 1000);
    // A width of 3 repeats is three document widths beyond the final left.
    s.finalOriginHorizontal = 10;
    s.finalOriginHorizontalUnit = 5;
    s.finalWidth = 3;
    s.finalWidthUnit = 8;
    s.finalHeightUnit = 9; // not converted: the old bottom stays, the origin is added
    rapport->RepeatFinalSizeScriptData(false);
    EXPECT_EQ(tile.finalRect.left, 10);
    EXPECT_EQ(tile.finalRect.right, 3010);
    EXPECT_EQ(tile.finalRect.bottom, 1000);
    // A drop in millimetres on a vertical drop is measured down.
    s.horizontal = 0;
    s.dropDenominator = 0;
    s.dropNumerator = 0.25;
    s.dropUnit = 8;
    rapport->RapportDropScriptData();
    EXPECT_EQ(tile.dropNumerator, 125);
    EXPECT_EQ(tile.dropDenominator, 0);
    s.rapportPercentage = 50;
    rapport->RepeatResolutionScriptData();
    EXPECT_DOUBLE_EQ(rapport->RepeatInfo().firstResolution, 127);
    EXPECT_DOUBLE_EQ(rapport->RepeatInfo().secondResolution, 63.5);
}

TEST_F(RapportHost, UnitPopupsMapToUnitCodes)
{
    struct Probe : TessoloRapport {
        using TessoloRapport::UnitOfPopupIndex;
    };
    const int32_t expected[] = {5, 6, 3, 0, 1, 7, 9, 2, 5};
    for (int32_t index = 0; index <= 8; ++index)
        EXPECT_EQ(Probe::UnitOfPopupIndex(index), expected[index]) << index;
}

} // namespace
} // namespace tessolotest
