/*
 * Loads Lumetra models from XML into CLumetraData, reads the values back through its panels and
 * grids, and saves a model to compare the text. Most tests pass literal XML through Load(), which
 * works on the fixture's one data object, so a second load in the same test starts from what the
 * first left. Absent attributes and unknown fill modes keep earlier values, while bad colours and
 * grids end the load with a code. The last test goes the whole way, from memory to text and file
 * and back into a second object.
 */
#include "CFGridSelection.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "NXML.h"
#include "TempDir.h"
#include "UXlmLumetra.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

namespace {

using qelTypes::FPoint;
using qelTypes::VPoint;
using qelTypes::VRect;

// A parse failure is recorded, but the document is still returned, because a fatal assertion needs
// a void function.
NXML Parse(const std::string& text)
{
    NXML document;
    std::istringstream in(text);
    EXPECT_TRUE(document.LoadFromStream(in)) << text;
    return document;
}

std::string Text(NXML& document)
{
    std::ostringstream out;
    document.SaveToStream(out, 0);
    return out.str();
}

class XlmLumetra : public ::testing::Test {
protected:
    // Must be declared before data, which is constructed with its address and destroyed first.
    CNewDataController memory;
    CLumetraData data{&memory, 640, 480, 72.0};

    int16_t Load(const std::string& text)
    {
        NXML document = Parse(text);
        return UXlmLumetra::LoadModel(&data, document, "model.xlm");
    }
};

TEST_F(XlmLumetra, ModelAttributes)
{
    // Values set beforehand make it visible which ones a load leaves alone.
    data.SetOriginalRate(3.0, false);
    data.SetRuleSegment(VPoint{1, 1}, VPoint{2, 2});
    // Size and rule count only as complete pairs. SizeX="100" without SizeY leaves 640, and
    // RuleStart without RuleEnd leaves the segment at 1,1.
    ASSERT_EQ(Load(R"(<LumetraModel Resolution="150.5" SizeX="100" RuleStart="10,20"/>)"), 0);
    EXPECT_EQ(data.GetOriginalRate(), 3.0);
    EXPECT_EQ(data.GetResolution(), 150.5);
    EXPECT_EQ(data.GetOriginalSizeX(), 640); // SizeY missing
    VPoint a{}, b{};
    ASSERT_TRUE(data.GetRuleSegment(&a, &b)); // RuleEnd missing: unchanged
    EXPECT_EQ(a.v, 1);

    ASSERT_EQ(Load(R"(<LumetraModel Rate="0.5" SizeX="10" SizeY="20" RuleStart="10,20" RuleEnd="30,40"/>)"), 0);
    EXPECT_EQ(data.GetOriginalRate(), 0.5);
    EXPECT_EQ(data.GetOriginalSizeY(), 20);
    ASSERT_TRUE(data.GetRuleSegment(&a, &b));
    // Points are written horizontal first: "10,20" gives h 10 and v 20.
    EXPECT_EQ(a.h, 10);
    EXPECT_EQ(a.v, 20);
    EXPECT_EQ(b.h, 30);
    EXPECT_EQ(b.v, 40);
}

TEST_F(XlmLumetra, PanelValues)
{
    // Loading appends. This panel stays at index 0, so the two from the file are at 1 and 2, and
    // the lower-case element adds nothing to the count of 3.
    data.NewItem(VRect{0, 0, 5, 5});
    ASSERT_EQ(Load(R"(<LumetraModel>
        <Panel Name="Front" MaskName="M" MaskIndex="3" ShadowsIndex="4" FillMode="BackImage" Brightness="-5"
               Contrast="6" Light="7" Scale="1.25" GroupID="8">
          <Texture Path="/t/silk.tif" Angle="12.5" Resolution="300"/>
          <Color Space="cmyk">1,2,3,4</Color>
          <ModelGrid><Grid Rows="1" Columns="2" Units="pixels">1,2;3,4</Grid></ModelGrid>
        </Panel>
        <panel Name="lower-case elements are not panels"/>
        <Panel FillMode="sideways"/>
      </LumetraModel>)"),
              0);
    ASSERT_EQ(data.CountItems(), 3);
    CLumetraPanel* p = data.PanelAt(1);
    EXPECT_EQ(p->Name().Data(), "Front");
    EXPECT_EQ(p->Mask().Data(), "M");
    EXPECT_EQ(p->GetMaskNo(), 3);
    // The file gives an index but no shadows name, and the name then reads as "ShadowsNone".
    EXPECT_EQ(p->Shadows().Data(), "ShadowsNone");
    EXPECT_EQ(p->GetShadowsNo(), 4);
    EXPECT_EQ(p->GetFillMode(), 3);
    EXPECT_EQ(p->GetBrightness(), -5);
    EXPECT_EQ(p->GetContrast(), 6);
    EXPECT_EQ(p->GetLight(), 7);
    EXPECT_EQ(p->GetScale(), 1.25);
    EXPECT_EQ(p->GetGroupID(), 8);
    EXPECT_EQ(p->ImageFile().Data(), "/t/silk.tif");
    EXPECT_EQ(p->GetImageAreaAngle(), 12.5);
    EXPECT_EQ(p->GetImageAreaRes(), 300.0);
    uint8_t colour[4] = {};
    int16_t space = -1;
    p->GetColor(colour, &space);
    // The lower-case "cmyk" is accepted, so colour space names ignore case, unlike element names.
    EXPECT_EQ(space, 2);
    EXPECT_EQ(colour[3], 4);
    FPoint q{};
    // GetPoint takes row, then column. In "1,2;3,4" the second pair is row 0, column 1, with h 3
    // and v 4.
    p->GetGrid()->GetPoint(0, 0, &q);
    EXPECT_EQ(q.v, 2.f);
    EXPECT_EQ(q.h, 1.f);
    p->GetGrid()->GetPoint(0, 1, &q);
    EXPECT_EQ(q.v, 4.f);
    EXPECT_EQ(q.h, 3.f);
    EXPECT_EQ(data.PanelAt(2)->GetFillMode(), 0); // unknown word: unchanged
}

// The limit counts the byte order mark: 3 bytes of mark plus 60 letters make the 63 bytes of
// DataBOM(), so the last three of the 63 letters are dropped.
TEST_F(XlmLumetra, LongAsciiNameKeepsSixtyCharacters)
{
    const std::string name(63, 'a');
    ASSERT_EQ(Load("<LumetraModel><Panel Name=\"" + name + "\"/></LumetraModel>"), 0);
    const NString& stored = data.PanelAt(0)->Name();
    EXPECT_EQ(stored.Encoding(), NString::kEncodingUTF8);
    EXPECT_EQ(stored.Data(), std::string(60, 'a'));
    EXPECT_EQ(stored.DataBOM().size(), 63u);
}

TEST_F(XlmLumetra, ErrorsEndTheLoad)
{
    // The panels number is what remains in the model after the failure. In "unknown space" the
    // first panel is complete and stays, while the one being read is not added. In "more points
    // than the grid" the closing semicolon after 3,4 already counts as starting a third point in a
    // grid of two.
    struct Case {
        const char* what;
        std::string text;
        int16_t code;
        int panels;
    } cases[] = {
        {"other root", "<Model/>", -36, 0},
        {"unknown space", R"(<LumetraModel><Panel/><Panel><Color Space="XYZ">1</Color></Panel></LumetraModel>)", -36, 1},
        {"five components", R"(<LumetraModel><Panel><Color Space="RGB">1,2,3,4,5</Color></Panel></LumetraModel>)",
         -36, 0},
        {"no number", R"(<LumetraModel><Panel><Color Space="RGB">1,x,3</Color></Panel></LumetraModel>)", -36, 0},
        {"no rows", R"(<LumetraModel><Panel><ModelGrid><Grid Columns="2">1,2</Grid></ModelGrid></Panel></LumetraModel>)",
         -36, 0},
        {"rows past the cap",
         R"(<LumetraModel><Panel><ModelGrid><Grid Rows="1025" Columns="1">1,2</Grid></ModelGrid></Panel></LumetraModel>)",
         -36, 0},
        {"more points than the grid",
         R"(<LumetraModel><Panel><ModelGrid><Grid Rows="1" Columns="2">1,2;3,4;</Grid></ModelGrid></Panel></LumetraModel>)",
         -36, 0},
    };
    for (const Case& c : cases) {
        // A new target for each case, so panels kept by one failed load do not add to the next
        // count.
        CLumetraData target(&memory, 1, 1, 72.0);
        NXML document = Parse(c.text);
        EXPECT_EQ(UXlmLumetra::LoadModel(&target, document, ""), c.code) << c.what;
        EXPECT_EQ(target.CountItems(), c.panels) << c.what;
    }
}

TEST_F(XlmLumetra, GridUnitsAndShortTexts)
{
    CFGridSelection grid(&memory);
    // Inches are multiplied by the resolution passed in: 1,0.5 at 100 becomes h 100, v 50. Points
    // fill row by row. The empty second entry gives 0, the lone 2 is used for both coordinates of
    // row 1, column 0, and the fourth point, absent from the text, is 0.
    NXML inches = Parse(R"(<Grid Rows="2" Columns="2" Units="inch">1,0.5;;2</Grid>)");
    ASSERT_EQ(UXlmLumetra::LoadGrid(&grid, 100.0, inches), 0);
    FPoint p{};
    grid.GetPoint(0, 0, &p);
    EXPECT_EQ(p.h, 100.f);
    EXPECT_EQ(p.v, 50.f);
    grid.GetPoint(0, 1, &p);
    EXPECT_EQ(p.h, 0.f);
    grid.GetPoint(1, 0, &p);
    EXPECT_EQ(p.h, 200.f);
    EXPECT_EQ(p.v, 200.f);
    grid.GetPoint(1, 1, &p);
    EXPECT_EQ(p.v, 0.f);

    // Numbers past the float range are kept at its ends.
    NXML huge = Parse(R"(<Grid Rows="1" Columns="1">1e60,-1e300</Grid>)");
    ASSERT_EQ(UXlmLumetra::LoadGrid(&grid, 100.0, huge), 0);
    grid.GetPoint(0, 0, &p);
    EXPECT_EQ(p.h, std::numeric_limits<float>::max());
    EXPECT_EQ(p.v, -std::numeric_limits<float>::max());
}

TEST_F(XlmLumetra, SavedModelLoadsBack)
{
    data.SetOriginalRate(1.5, false);
    data.SetRuleSegment(VPoint{5, 6}, VPoint{50, 60});
    // The rectangle runs top, left, bottom, right, and a new panel's grid has its four corners as
    // points. The saved grid below shows this: 44,1 is the top right corner and 2,33 the bottom
    // left, each written horizontal first.
    CLumetraPanel* p = data.NewItem(VRect{1, 2, 33, 44});
    // The literal is split because a hex escape takes in as many hex digits as follow, and the B
    // of the name would be read as part of \xBF.
    p->SetName("\xEF\xBB\xBF" "Br\xC3\xBCst");
    p->SetMask("Mask");
    p->SetShadows("");
    // Scale is written with two decimals, so 1.23456 goes out as 1.23 and that is also what the
    // reloaded panel must hold.
    p->SetScale(1.23456);
    p->SetFillMode(2);
    p->SetGroupID(0);
    p->SetImageFile(NString("/t/a.tif"));
    const uint8_t colour[4] = {10, 20, 30, 40};
    // Space 4 is written as GRAY with one component, so of the four bytes only the 10 appears in
    // the text.
    p->SetColor(colour, 4);
    p->GetGrid()->SetPoint(0, 0, FPoint{1.1f, 2.2f});

    NXML document;
    ASSERT_EQ(UXlmLumetra::SaveModel(&data, document), 0);
    const std::string text = Text(document);
    // VPoint{5, 6} is v 5, h 6, hence "6,5" in the text.
    EXPECT_NE(text.find(R"(<LumetraModel Rate="1.5" Resolution="72" SizeX="640" SizeY="480" RuleStart="6,5" RuleEnd="60,50">)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(<Panel Name="Br)"), std::string::npos);
    // The bracket right after Scale shows that a group of 0 is left out of the element.
    EXPECT_NE(text.find(R"(MaskName="Mask" MaskIndex="-1" ShadowsIndex="-1" FillMode="color" Brightness="0" Contrast="0" Light="0" Scale="1.23">)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(<Texture Path="/t/a.tif" Angle="0" Resolution="72"/>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(<Color Space="GRAY">10</Color>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(<ModelGrid><Grid Rows="2" Columns="2" Units="pixels">2.2,1.1;44,1;2,33;44,33</Grid></ModelGrid>)"),
              std::string::npos)
        << text;

    qeltest::TempDir dir;
    const std::string path = dir / "model.xlm";
    ASSERT_EQ(UXlmLumetra::SaveModel(&data, qeltest::Utf8Marked(path).c_str()), 0);
    // Starts with a different size and resolution, so the 72 checked below can only come from the
    // file.
    CLumetraData loaded(&memory, 1, 1, 10.0);
    ASSERT_EQ(UXlmLumetra::LoadModel(&loaded, qeltest::Utf8Marked(path).c_str()), 0);
    ASSERT_EQ(loaded.CountItems(), 1);
    CLumetraPanel* q = loaded.PanelAt(0);
    EXPECT_EQ(q->Name().Data(), "Br\xC3\xBCst");
    // The shadows name was set to an empty string, yet it reads as "ShadowsNone" after loading.
    EXPECT_EQ(q->Shadows().Data(), "ShadowsNone");
    EXPECT_EQ(q->GetScale(), 1.23);
    FPoint point{};
    q->GetGrid()->GetPoint(0, 0, &point);
    // Compared exactly: 1.1f and 2.2f must survive the trip through decimal text without rounding.
    EXPECT_EQ(point.v, 1.1f);
    EXPECT_EQ(point.h, 2.2f);
    EXPECT_EQ(loaded.GetOriginalRate(), 1.5);
    EXPECT_EQ(loaded.GetResolution(), 72.0);

    // A file that does not exist and a folder that does not exist give the same code, -43, one on
    // loading and the other on saving.
    EXPECT_EQ(UXlmLumetra::LoadModel(&loaded, qeltest::Utf8Marked(dir / "missing.xlm").c_str()), -43);
    EXPECT_EQ(UXlmLumetra::SaveModel(&data, qeltest::Utf8Marked(dir / "no/such/folder/x.xlm").c_str()), -43);
}

} // namespace
