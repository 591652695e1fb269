// The rapport result report: every property in its order, lengths in the
// units the script asked for, the final and offset blocks, the automatic
// repeat's state and the status word.
#include "TessoloTesting.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tessolotest {
namespace {

// Returns what stands between a property's tags, with the type tag included, such as "<string>0
// px</string>". A missing property gives "(absent)", which keeps it apart from one that is there
// with an empty text.
std::string propertyOf(const std::string& xml, const std::string& id)
{
    const std::string head = "<property id = \"" + id + "\" >";
    const size_t at = xml.find(head);
    if (at == std::string::npos)
        return "(absent)";
    const size_t from = at + head.size();
    return xml.substr(from, xml.find("</property>", from) - from);
}

class RapportReport : public RapportHost {
protected:
    // The base class is set up first because the lines after it already use rapport. At 254 pixels
    // per inch 10 pixels are 1 mm, which keeps the expected lengths easy to work out.
    void SetUp() override
    {
        RapportHost::SetUp();
        rapport->DocumentInfo().width = 480;
        rapport->DocumentInfo().height = 600;
        rapport->DocumentInfo().resolution = 254;
        qelRapp_ResetVRapport(&tile, 480, 600, 100000);
        qelRapp_ResetAutoRapport(&automatic);
    }
    // Builds the text anew from the current tile, automatic record and script data, so a test can
    // change one field and call it again.
    std::string report()
    {
        std::string text;
        rapport->ResultRapport2XML(tile, automatic, text);
        return text;
    }
    qelTypes::TVRapportInfo tile{};
    qelTypes::TAutoRapportInfo automatic{};
};

TEST_F(RapportReport, PropertiesComeInTheirOrderInPixelsByDefault)
{
    // The order is top, left, bottom, right, so this tile is 800 high and 600 wide.
    tile.rapportRect = {0, 0, 800, 600};
    tile.dropNumerator = 1;
    tile.dropDenominator = 2;
    const std::string xml = report();
    const char* const ids[] = {"Horizontal",
                               "Drop_Units",
                               "MostrarLinies",
                               "MostrarRepeticions",
                               "RapportSizeLeft_Pix",
                               "RapportSizeTop_Pix",
                               "RapportSizeRight_Pix",
                               "RapportSizeBottom_Pix",
                               "RepeticionsHorizontal",
                               "RepeticionsVertical",
                               "FinalSizeLeft_Pix",
                               "FinalSizeTop_Pix",
                               "FinalSizeRight_Pix",
                               "FinalSizeBottom_Pix",
                               "OffsetHorizontal_Pix",
                               "OffsetVertical_Pix",
                               "RapportSizeHorizontal_Units",
                               "RapportSizeVertical_Units",
                               "FinalOriginHorizontal_Units",
                               "FinalOriginVertical_Units",
                               "FinalSizeHorizontal_Units",
                               "FinalSizeVertical_Units",
                               "OffsetHorizontal_Units",
                               "OffsetVertical_Units",
                               "OffsetEnable",
                               "AutoRapport_Active",
                               "AutoRapport_Enable",
                               "Result"};
    size_t at = 0;
    for (const char* id : ids) {
        // Each search starts at the previous hit, so an id that comes too early is not found. The
        // quotes around it stop "Horizontal" from matching inside "RepeticionsHorizontal".
        const size_t next = xml.find(std::string("\"") + id + "\"", at);
        ASSERT_NE(next, std::string::npos) << id;
        at = next;
    }
    EXPECT_EQ(xml.rfind("<object>", 0), 0u);
    EXPECT_EQ(xml.substr(xml.size() - 9), "</object>");
    EXPECT_EQ(propertyOf(xml, "Drop_Units"), "<string>1/2</string>");
    EXPECT_EQ(propertyOf(xml, "RapportSizeHorizontal_Units"), "<string>600 px</string>");
    EXPECT_EQ(propertyOf(xml, "RapportSizeVertical_Units"), "<string>800 px</string>");
    EXPECT_EQ(propertyOf(xml, "OffsetVertical_Units"), "<string>0 px</string>");
    EXPECT_EQ(propertyOf(xml, "AutoRapport_Enable"), "<true/>");
    EXPECT_EQ(propertyOf(xml, "Result"), "<string>OK  </string>");
}

TEST_F(RapportReport, ScriptedUnitsAndTheFinalBlock)
{
    TRapportScriptData& s = rapport->ScriptData();
    tile.horizontal = 1;
    // With a denominator of 0 the numerator is a length in pixels and not part of a fraction. With
    // horizontal set it is measured against the width: 120 / 480 = 0.25 repeats, or 120 / 10 = 12
    // mm.
    tile.dropNumerator = 120;
    tile.dropDenominator = 0;
    s.dropUnit = 8;
    EXPECT_EQ(propertyOf(report(), "Drop_Units"), "<string>0.25 rep</string>");
    s.dropUnit = 0;
    EXPECT_EQ(propertyOf(report(), "Drop_Units"), "<string>12.00 mm</string>");

    s.finalGiven = 1;
    // The smallest block that repeats without a drop: at a drop of 1/3 with horizontal set it is
    // one tile wide and three tiles high.
    s.minimumRepeat = 1;
    tile.dropNumerator = 1;
    tile.dropDenominator = 3;
    std::string xml = report();
    EXPECT_EQ(propertyOf(xml, "FinalOriginHorizontal_Units"), "<string>0 px</string>");
    EXPECT_EQ(propertyOf(xml, "FinalSizeHorizontal_Units"), "<string>1 r</string>");
    EXPECT_EQ(propertyOf(xml, "FinalSizeVertical_Units"), "<string>3 r</string>");

    s.minimumRepeat = 0;
    s.finalWidthUnit = 8;
    s.finalHeightUnit = 9; // no text for percent
    // Height 1200 and width 960, so the width is 960 / 480 = 2 repeats. The height's unit has no
    // text, and its property is still written, but empty.
    tile.finalRect = {0, 0, 1200, 960};
    xml = report();
    EXPECT_EQ(propertyOf(xml, "FinalSizeHorizontal_Units"), "<string>2.00 rep</string>");
    EXPECT_EQ(propertyOf(xml, "FinalSizeVertical_Units"), "<string></string>");

    s.offsetGiven = 1;
    s.offsetHorizontalUnit = 3;
    // 127 pixels at 254 per inch are half an inch.
    tile.offsetHorizontal = 127;
    xml = report();
    EXPECT_EQ(propertyOf(xml, "OffsetHorizontal_Units"), "<string>0.50 in</string>");
    EXPECT_EQ(propertyOf(xml, "OffsetEnable"), "<true/>");
}

TEST_F(RapportReport, TheAutomaticRepeatAndTheStatus)
{
    automatic.enabled = 1;
    std::strcpy(automatic.writerVersion, "8.4");
    // The record is enabled, but its version is 8.4. Both the flag and the version decide whether
    // the repeat is reported as active.
    EXPECT_EQ(propertyOf(report(), "AutoRapport_Active"), "<false/>");
    std::strcpy(automatic.writerVersion, "8.5");
    EXPECT_EQ(propertyOf(report(), "AutoRapport_Active"), "<true/>");
    rapport->SetListenerActive(0);
    // This property follows the listener flag of the plug-in and not the automatic record, which
    // is still enabled here.
    EXPECT_EQ(propertyOf(report(), "AutoRapport_Enable"), "<false/>");
    // The status of a run that could not read its parameters.
    ASSERT_EQ(read(qelhost::testing::Desc().e("Cmd ", "TCmd", "RpNO").get()), 0);
    // The request held a command but no tile or offset. Reading it returned 0 all the same, and
    // the failure shows only in the status word.
    EXPECT_EQ(propertyOf(report(), "Result"), "<string>NoRr</string>");
}

} // namespace
} // namespace tessolotest
