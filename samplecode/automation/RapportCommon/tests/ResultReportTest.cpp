#include "RapportResultReport.h"

#include <gtest/gtest.h>

#include "qelsdk/SPTypes.h"

#include <cstring>
#include <memory>

namespace {

std::string Prop(const std::string& id, const std::string& value)
{
    return "<property id = \"" + id + "\" >" + value + "</property>";
}

std::string Text(const std::string& id, const std::string& value)
{
    return Prop(id, "<string>" + value + "</string>");
}

TEST(ResultReport, TheBuildReportHoldsTheResultAlone)
{
    std::string out = "old";
    ResultFilter2XML(FourCC("Parm"), out);
    EXPECT_EQ(out, "<object>" + Text("Result", "Parm") + "</object>");
}

TEST(ResultReport, TheDefaultTileOfADocumentInPixels)
{
    qelTypes::TVRapportInfo tile{};
    qelRapp_ResetVRapport(&tile, 1000, 800, 300000);
    auto automatic = std::make_unique<qelTypes::TAutoRapportInfo>();
    qelRapp_ResetAutoRapport(automatic.get());
    TRapportReportRun run;
    run.width = 1000;
    run.height = 800;
    run.result = FourCC("OK  ");
    std::string out;
    ResultSave2XML(tile, *automatic, false, 0.5, "/tmp/a&b.png", run, out);
    const std::string expected =
        "<object>" + Prop("Horizontal", "<true/>") + Text("Drop_Units", "1/1") +
        Prop("RapportDetection", "<false/>") + Prop("MostrarLinies", "<true/>") +
        Prop("MostrarRepeticions", "<false/>") + Prop("RapportSizeLeft_Pix", "<number>0</number>") +
        Prop("RapportSizeTop_Pix", "<number>0</number>") + Prop("RapportSizeRight_Pix", "<number>1000</number>") +
        Prop("RapportSizeBottom_Pix", "<number>800</number>") + Prop("RepeticionsHorizontal", "<number>0</number>") +
        Prop("RepeticionsVertical", "<number>0</number>") + Prop("FinalSizeLeft_Pix", "<number>0</number>") +
        Prop("FinalSizeTop_Pix", "<number>0</number>") + Prop("FinalSizeRight_Pix", "<number>3000</number>") +
        Prop("FinalSizeBottom_Pix", "<number>2400</number>") + Prop("OffsetHorizontal_Pix", "<number>0</number>") +
        Prop("OffsetVertical_Pix", "<number>0</number>") + Text("RapportSizeHorizontal_Units", "1000 px") +
        Text("RapportSizeVertical_Units", "800 px") + Text("FinalOriginHorizontal_Units", "0 px") +
        Text("FinalOriginVertical_Units", "0 px") + Text("FinalSizeHorizontal_Units", "3000 px") +
        Text("FinalSizeVertical_Units", "2400 px") + Text("OffsetHorizontal_Units", "0 px") +
        Text("OffsetVertical_Units", "0 px") + Prop("OffsetEnable", "<false/>") +
        Prop("AutoRapport_Active", "<false/>") + Prop("AutoRapport_Enable", "<false/>") +
        Prop("Factor", "<number>0.5</number>") + Text("ExportPath", "/tmp/a&amp;b.png") + Text("Result", "OK  ") +
        "</object>";
    EXPECT_EQ(out, expected);
}

TEST(ResultReport, ScriptUnitsMinimumRepeatsAndTheAutomaticRepeat)
{
    qelTypes::TVRapportInfo tile{};
    qelRapp_ResetVRapport(&tile, 300, 200, 300000);
    tile.horizontal = 0;
    tile.dropNumerator = 1;
    tile.dropDenominator = 2;
    tile.offsetHorizontal = 150;
    auto automatic = std::make_unique<qelTypes::TAutoRapportInfo>();
    qelRapp_ResetAutoRapport(automatic.get());
    automatic->enabled = 1;
    std::strcpy(automatic->writerVersion, "8.5");
    TRapportReportRun run;
    run.width = 300;
    run.height = 200;
    run.resolution = 100;
    run.dropUnit = 3;
    run.finalGiven = true;
    run.minimumRepeat = true;
    run.offsetsGiven = true;
    run.offsetUnits[0] = 8;
    run.offsetUnits[1] = 3;
    std::string out;
    ResultSave2XML(tile, *automatic, true, 1, "", run, out);
    for (const std::string& part :
         {Text("Drop_Units", "1/2"), Text("FinalOriginHorizontal_Units", "0 px"), Text("FinalSizeHorizontal_Units", "2 r"),
          Text("FinalSizeVertical_Units", "1 r"), Text("OffsetHorizontal_Units", "0.50 rep"),
          Text("OffsetVertical_Units", "0.00 in"), Prop("OffsetEnable", "<true/>"),
          Prop("AutoRapport_Active", "<true/>")})
        EXPECT_NE(out.find(part), std::string::npos) << part;

    // A drop in pixels in the drop's unit; a final size in its units.
    tile.dropDenominator = 0;
    tile.dropNumerator = 50;
    run.minimumRepeat = false;
    run.finalUnits[2] = 0;
    run.finalUnits[3] = 99;
    ResultSave2XML(tile, *automatic, true, 1, "", run, out);
    EXPECT_NE(out.find(Text("Drop_Units", "0.50 in")), std::string::npos);
    EXPECT_NE(out.find(Text("FinalSizeHorizontal_Units", "228.60 mm")), std::string::npos);
    EXPECT_NE(out.find(Text("FinalSizeVertical_Units", "")), std::string::npos);
    EXPECT_NE(out.find(Text("FinalOriginVertical_Units", "0 px")), std::string::npos);
}

} // namespace
