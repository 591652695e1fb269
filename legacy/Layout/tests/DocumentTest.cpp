/*
 * Feeds small layout texts to a CLayout and checks what comes out: parsed items, measured bounds,
 * drawn pixels and result codes. Text reaches the layout either straight from memory through the
 * load helper or from a temporary file through ULayoutFile, and a controller created beforehand
 * serves both routes. Each test builds its own layouts, so no state passes between tests. Where a
 * test draws, the drawer is ended before pixels are read back and compared as alpha, red, green,
 * blue.
 */
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutGradientItem.h"
#include "CLayoutHeader.h"
#include "CLayoutRules.h"
#include "CLayoutTextItem.h"
#include "CNewDataController.h"
#include "LayoutPixels.h"
#include "NDrawer.h"
#include "NOffscreen.h"
#include "TempDir.h"
#include "ULayoutFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The layout built into the plug-ins, with its tabs.
const std::string kStandardGradient =
    "<TITLE STRING=\"Standard gradient\">"
    "<BODY\tWIDTH=\"185\"\tHEIGHT=\"60\"\t"
    "<GRADIENT\tNAME=\"Gradient\"\tTOP=\"5\"\tLEFT=\"5\"\tWIDTH=\"175\"\tHEIGHT=\"40\"\tCOLUMNS=\"7\"\t"
    "PERCENTAGES=\"100,85,70,55,40,25,10\"\tLPARTS=\"100%,85%,70%,55%,40%,25%,10%\"\t>\t"
    "<FIELD\tNAME=\"Name\"\tTOP=\"48\"\tLEFT=\"5\"\tWIDTH=\"170\"\tHEIGHT=\"11\"\tFONT_NAME=\"Geneva\"\t"
    "FONT_SIZE=\"9\"\t>>";

// Reads the name into a local buffer and strips the byte order mark, so that callers can compare
// with plain literals.
std::string fieldName(const CLayoutFieldItem& f)
{
    char buffer[300];
    f.GetFieldName(buffer, sizeof buffer);
    return NString::RemoveBOMEncoding(buffer);
}

// Taking the text by value gives the layout a writable copy, so a load that changes its buffer
// cannot touch the constant or the case table. The length is passed along, and 0 means success.
int16_t load(CLayout& layout, std::string text)
{
    return layout.LoadFromStream(text.data(), long(text.size()), "");
}

// A controller whose blocks cannot be locked.
class UnlockableController : public CNewDataController {
public:
    // Returns null for every block, whatever the arguments, which forces the failure path in a
    // load that would otherwise succeed.
    char* Lock(char*, uint8_t) override { return nullptr; }
};

} // namespace

TEST(LayoutDocument, StandardGradientLoadsIntoItsBodyAndMeasuresItself)
{
    CNewDataController controller;
    CLayout layout(&controller, nullptr);
    ASSERT_EQ(load(layout, kStandardGradient), 0);

    char title[300];
    layout.GetTitle(title, sizeof title);
    EXPECT_EQ(std::string(title), "\xEF\xBB\xBFStandard gradient");
    EXPECT_FALSE(layout.HasHeader());
    EXPECT_FALSE(layout.HasRules());
    ASSERT_TRUE(layout.HasBody());
    CLayoutBody* body = layout.GetBody();
    EXPECT_EQ(body->GetWidthPt(1), 185);
    EXPECT_EQ(body->GetHeightPt(1), 60);
    ASSERT_EQ(body->CountItems(), 2);

    // The class ID must be asserted before the static_cast, which checks nothing itself. A failed
    // ASSERT leaves the test, so the cast is not reached with another item type.
    ASSERT_EQ(body->GetItem(0)->GetClassID(), layoutcodes::kGradientItem);
    auto* gradient = static_cast<CLayoutGradientItem*>(body->GetItem(0));
    EXPECT_EQ(fieldName(*gradient), "Gradient");
    EXPECT_EQ(gradient->GetVisbleColumns(), 7);
    EXPECT_EQ(gradient->GetWidthPt(1), 175);
    // The call below is given no size, so the buffer has to be large enough beforehand.
    uint8_t steps[256];
    gradient->GetVisblePercentages(steps);
    EXPECT_EQ(steps[0], 0);
    EXPECT_EQ(steps[1], 38); // 255 - round(85 * 2.55)
    // 10 percent gives 25.5, which rounds up to 26, and 255 - 26 = 229.
    EXPECT_EQ(steps[6], 229);
    unsigned char label[16];
    // The lookup takes the step value, here 38, and not the column index. The label comes back
    // with its length in the first byte and its text after it, hence label + 1 and label[0] when
    // the string is built.
    gradient->GetVisblePart(label, steps[1]);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(label + 1), label[0]), "85%");

    ASSERT_EQ(body->GetItem(1)->GetClassID(), layoutcodes::kFieldItem);
    auto* field = static_cast<CLayoutFieldItem*>(body->GetItem(1));
    EXPECT_EQ(fieldName(*field), "Name");
    EXPECT_EQ(field->GetTopPt(1), 48);
    EXPECT_EQ(field->GetFontSize(1), 9);

    qelTypes::DRect bodyRect{};
    // Two rows of 60 give the bottom 120 and three columns of 185 give the right edge 555. The
    // null arguments show that a caller may leave out part rectangles it does not need.
    const qelTypes::DRect bounds = layout.GetBoundsPt(true, 2, 3, 1, nullptr, nullptr, &bodyRect);
    EXPECT_EQ(bounds.bottom, 120);
    EXPECT_EQ(bounds.right, 555);
    EXPECT_EQ(bodyRect.top, 0);

    // It draws: 7 white columns with the name under them.
    NOffscreen o(185, 60, 0);
    NDrawer* d = o.BeginDrawer();
    layout.DrawSelf(d, 1);
    o.EndDrawer(d);
    layouttest::SavePng(o);
    EXPECT_EQ(layouttest::Pixel(o, 20, 20), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST(LayoutDocument, KeywordsDecideInTheirOrderWhereverTheyStand)
{
    CNewDataController controller;
    // The class is compared just when bodyChildren is above 0, so 0 there is a filler. The title
    // is compared byte for byte, with its byte order mark, and is empty when none was set.
    struct Case {
        const char* text;
        int bodyChildren;
        uint32_t firstClass;
        const char* title;
    };
    const Case cases[] = {
        // "ITEM" is tried before "TEXT" and stands in the value.
        {"<BODY <TEXT STRING=\"ITEM\">>", 1, layoutcodes::kItem, ""},
        {"<BODY <TEXT STRING=\"plain\">>", 1, layoutcodes::kTextItem, ""},
        // A body naming TITLE is a title scope: the title is the quoted text
        // after the first STRING= behind that word; without one nothing changes.
        {"<BODY <TEXT STRING=\"TITLE\"> <FIELD STRING=\"x\">>", 0, 0, "\xEF\xBB\xBFx"},
        {"<BODY <TEXT STRING=\"TITLE\">>", 0, 0, ""},
        {"<BODY TITLE <FIELD NAME=\"x\">>", 0, 0, ""},
        // An unknown child is blanked; the body's options outside it apply.
        {"<BODY WIDTH=\"50\" <UNKNOWN WIDTH=\"7\">>", 0, 0, ""},
        // Two bodies accumulate in file order.
        {"<BODY <FIELD NAME=\"a\">><BODY <TEXT STRING=\"b\">>", 2, layoutcodes::kFieldItem, ""},
        {"<BODY <FILTERCOLOR NAME=\"c\"><IMAGE PATH=\"none.png\">>", 2, layoutcodes::kFilterColorItem, ""},
        {"<BODY <REPEAT COUNT=\"2\" <FIELD NAME=\"n\">>>", 1, layoutcodes::kRepeat, ""},
        // An unclosed scope is not loaded.
        {"<BODY <FIELD NAME=\"a\">", 0, 0, ""},
    };
    for (const Case& c : cases) {
        // A fresh layout for each case keeps items and titles of one text out of the next.
        CLayout layout(&controller, nullptr);
        EXPECT_EQ(load(layout, c.text), 0) << c.text;
        // The body is dereferenced in every case, even for the unclosed scope, so GetBody has to
        // return an object when nothing was loaded.
        EXPECT_EQ(layout.GetBody()->CountItems(), c.bodyChildren) << c.text;
        if (c.bodyChildren > 0) {
            EXPECT_EQ(layout.GetBody()->GetItem(0)->GetClassID(), c.firstClass) << c.text;
        }
        char title[300];
        layout.GetTitle(title, sizeof title);
        EXPECT_EQ(std::string(title), c.title) << c.text;
    }
    // A width of 7 here would mean that the unknown child's option had leaked into the body.
    CLayout layout(&controller, nullptr);
    load(layout, "<BODY WIDTH=\"50\" <UNKNOWN WIDTH=\"7\">>");
    EXPECT_EQ(layout.GetBody()->GetWidthPt(1), 50);
}

TEST(LayoutDocument, BoundsOfRulesAndBodyInRowsAndColumns)
{
    CNewDataController controller;
    CLayout layout(&controller, nullptr);
    ASSERT_EQ(load(layout, "<RULES HEIGHT=\"10\" TOP=\"0\" <ITEM WIDTH=\"5\" HEIGHT=\"5\">>"
                           "<BODY WIDTH=\"100\" HEIGHT=\"20\" <ITEM WIDTH=\"5\" HEIGHT=\"5\">>"),
              0);
    qelTypes::DRect header{}, rules{}, body{};
    // Rules are counted once in height but span both columns: 10 high and 2 * 100 wide. The body
    // starts below them at 10 and ends at 10 + 3 * 20 = 70.
    const qelTypes::DRect bounds = layout.GetBoundsPt(false, 3, 2, 1, &header, &rules, &body);
    const auto same = [](const qelTypes::DRect& r, double t, double l, double b, double rt) {
        return r.top == t && r.left == l && r.bottom == b && r.right == rt;
    };
    EXPECT_TRUE(same(rules, 0, 0, 10, 200));
    EXPECT_TRUE(same(body, 10, 0, 70, 200));
    EXPECT_TRUE(same(bounds, 0, 0, 70, 200));
    qelTypes::VRect pix{};
    // At 144 pixels per inch a point of 1/72 inch is two pixels, so 70, 200 and 10 become 140, 400
    // and 20.
    const qelTypes::VRect all = layout.GetBoundsPix(false, 3, 2, 144, 1, nullptr, nullptr, &pix);
    EXPECT_EQ(all.bottom, 140);
    EXPECT_EQ(all.right, 400);
    EXPECT_EQ(pix.top, 20);

    CLayout copy(layout, nullptr);
    EXPECT_EQ(copy.GetBody()->CountItems(), 1);
    EXPECT_EQ(copy.GetRules()->GetHeightPt(1), 10);
}

TEST(LayoutDocument, ReadFileResults)
{
    qeltest::TempDir dir;
    // Declared outside the blocks, so that it outlives the layouts holding a pointer to it.
    CNewDataController controller;
    {
        CLayout layout(&controller, nullptr);
        const std::string path = dir.write("standard.lyt", kStandardGradient);
        EXPECT_EQ(ULayoutFile::ReadFile(&controller, &layout, path.c_str()), 0);
        EXPECT_EQ(layout.GetBody()->CountItems(), 2);
        char stored[600];
        layout.GetPath(stored, sizeof stored);
        EXPECT_EQ(NString::RemoveBOMEncoding(stored), path);
        // Reading again starts from an empty layout.
        EXPECT_EQ(layout.SetPath(NString(path.c_str(), 4), true), 0);
        // A count of 4 would mean that the second load had added its items to those of the first.
        EXPECT_EQ(layout.GetBody()->CountItems(), 2);
    }
    {
        CLayout layout(&controller, nullptr);
        const std::string path = dir.write("empty.lyt", "");
        // An empty file is a success without a body, and the path is still stored.
        EXPECT_EQ(ULayoutFile::ReadFile(&controller, &layout, path.c_str()), 0);
        EXPECT_FALSE(layout.HasBody());
        char stored[600];
        layout.GetPath(stored, sizeof stored);
        EXPECT_EQ(NString::RemoveBOMEncoding(stored), path);
    }
    {
        CLayout layout(&controller, nullptr);
        // A missing file has its own result, -1, while for a folder any nonzero code will do.
        EXPECT_EQ(ULayoutFile::ReadFile(&controller, &layout, (dir / "missing.lyt").c_str()), -1);
        EXPECT_FALSE(layout.HasBody());
        // A folder is no layout file.
        EXPECT_NE(ULayoutFile::ReadFile(&controller, &layout, dir.path().c_str()), 0);
        EXPECT_FALSE(layout.HasBody());
    }
    {
        // A block that cannot be locked is a failure, not an empty success.
        UnlockableController unlockable;
        // Declared after its controller, so the layout is destroyed first.
        CLayout layout(&unlockable, nullptr);
        const std::string path = dir.write("locked.lyt", kStandardGradient);
        // The text is the one that loads with 0 in the first block, so the error comes from the
        // refused lock and not from the content.
        EXPECT_EQ(ULayoutFile::ReadFile(&unlockable, &layout, path.c_str()), -108);
        EXPECT_FALSE(layout.HasBody());
    }
}

TEST(LayoutDocument, HeaderRulesAndBodyLoadTogetherAndDraw)
{
    CNewDataController controller;
    CLayout layout(&controller, nullptr);
    ASSERT_EQ(load(layout, "<TITLE STRING=\"Card\">"
                           "<HEADER WIDTH=\"60\" HEIGHT=\"10\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"60\" HEIGHT=\"10\" "
                           "BACKGROUND=\"#FF0000\">>"
                           "<RULES HEIGHT=\"5\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"60\" HEIGHT=\"5\" BACKGROUND=\"#00FF00\">>"
                           "<BODY WIDTH=\"60\" HEIGHT=\"20\" <ITEM TOP=\"0\" LEFT=\"0\" WIDTH=\"60\" HEIGHT=\"20\" "
                           "BACKGROUND=\"#0000FF\">>"),
              0);
    EXPECT_TRUE(layout.HasHeader());
    EXPECT_TRUE(layout.HasRules());
    // The header's 10 plus the rules' 5 put the body's top at 15.
    EXPECT_TRUE(layout.HasBody());
    // The body follows the header and the rules.
    EXPECT_EQ(layout.GetBody()->GetTopPt(1), 15);
    qelTypes::DRect header{}, rules{}, body{};
    // Header and rules count once and the body once per row: 10 + 5 + 2 * 20 = 55.
    const qelTypes::DRect bounds = layout.GetBoundsPt(true, 2, 1, 1, &header, &rules, &body);
    EXPECT_EQ(header.bottom, 10);
    EXPECT_EQ(rules.top, 10);
    EXPECT_EQ(rules.bottom, 15);
    EXPECT_EQ(body.bottom, 55);
    EXPECT_EQ(bounds.bottom, 55);
    EXPECT_EQ(bounds.right, 60);

    // The height 35 is 10 + 5 + 20, a single body without repeated rows.
    NOffscreen o(60, 35, 0);
    NDrawer* d = o.BeginDrawer();
    layout.DrawSelf(d, 1);
    o.EndDrawer(d);
    layouttest::SavePng(o);
    // The sampled rows 5, 12 and 25 fall in the bands 0 to 10, 10 to 15 and 15 to 35. Each item
    // has TOP 0, so its colour shows up in the right band just when positions count from the
    // item's own part.
    EXPECT_EQ(layouttest::Pixel(o, 30, 5), (std::array<int, 4>{255, 255, 0, 0}));
    EXPECT_EQ(layouttest::Pixel(o, 30, 12), (std::array<int, 4>{255, 0, 255, 0}));
    EXPECT_EQ(layouttest::Pixel(o, 30, 25), (std::array<int, 4>{255, 0, 0, 255}));

    // Filtering walks header, rules and body; an invisible document does nothing.
    layout.Hide();
    // The null arguments are passed while the layout is hidden, and the expected result is 0.
    EXPECT_EQ(layout.FilterSelf(nullptr, nullptr, 3, 0, 1, "", 0, 0, 0), 0);
    // Emptying drops the header but keeps the title, as the last check shows.
    layout.Empty();
    EXPECT_FALSE(layout.HasHeader());
    char title[32];
    layout.GetTitle(title, sizeof title);
    // The literal is split because C and a are hexadecimal digits and would otherwise be read as
    // part of the \xBF escape.
    EXPECT_STREQ(title, "\xEF\xBB\xBF" "Card");
}
