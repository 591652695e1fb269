#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutRepeat.h"
#include "CLayoutTextItem.h"
#include "CNewDataController.h"
#include "LayoutTestDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string utf8(const char* withBom)
{
    return NString::RemoveBOMEncoding(withBom);
}

std::string nameOf(const CLayoutElement* e)
{
    char buffer[300];
    static_cast<const CLayoutFieldItem*>(e)->GetFieldName(buffer, sizeof buffer);
    return utf8(buffer);
}

std::string captionOf(const CLayoutElement* e)
{
    char buffer[300];
    static_cast<const CLayoutFieldItem*>(e)->GetCaption(buffer, sizeof buffer);
    return utf8(buffer);
}

CLayoutRepeat* firstRepeat(CLayout& layout)
{
    return static_cast<CLayoutRepeat*>(layout.GetBody()->GetItem(0));
}

} // namespace

TEST(LayoutRepeat, CopiesAreNumberedAndStacked)
{
    CNewDataController controller;
    CLayoutRepeat repeat(&controller, nullptr);
    auto* field = new CLayoutFieldItem(&controller, &repeat);
    field->SetTopPt(0, 1);
    field->SetLeftPt(0, 1);
    field->SetWidthPt(40, 1);
    field->SetHeightPt(12, 1);
    field->SetFieldName(NString("Ink"));
    field->SetCaption(NString("Ink"));
    repeat.AddTemplateItem(field);
    auto* text = new CLayoutTextItem(&controller, &repeat);
    text->SetString(NString("label"));
    text->SetTopPt(0, 1);
    text->SetLeftPt(50, 1);
    repeat.AddTemplateItem(text);
    repeat.SetFieldName(NString("Col"));

    ASSERT_EQ(repeat.SetRepeatCount(3), 0);
    EXPECT_EQ(repeat.GetRepeatCount(), 3);
    ASSERT_EQ(repeat.CountItems(), 6);
    for (int d = 0; d < 3; ++d) {
        const CLayoutElement* copy = repeat.GetItem(2 * d);
        EXPECT_EQ(nameOf(copy), "Col" + std::to_string(d) + "_Ink");
        EXPECT_EQ(captionOf(copy), "Ink " + std::to_string(d + 1));
        EXPECT_EQ(copy->GetTopPt(1), 12.0 * d);
        // A text item is shifted but keeps its text.
        const auto* t = static_cast<const CLayoutTextItem*>(repeat.GetItem(2 * d + 1));
        EXPECT_EQ(t->StringUtf8(), "label");
        EXPECT_EQ(t->GetTopPt(1), 12.0 * d);
    }

    // The same count keeps the copies; another count rebuilds them.
    static_cast<CLayoutFieldItem*>(repeat.GetItem(0))->SetFieldName(NString("changed"));
    repeat.SetRepeatCount(3);
    EXPECT_EQ(nameOf(repeat.GetItem(0)), "changed");
    repeat.SetRepeatCount(2);
    EXPECT_EQ(nameOf(repeat.GetItem(0)), "Col0_Ink");
    EXPECT_EQ(repeat.CountItems(), 4);

    CLayoutRepeat copy(repeat, nullptr);
    EXPECT_EQ(copy.GetRepeatCount(), 2);
    EXPECT_EQ(copy.CountTemplateItems(), 2);
    repeat.SetRepeatCount(0);
    EXPECT_EQ(repeat.CountItems(), 0);
}

TEST(LayoutRepeat, EmptyTemplateHasNoCopies)
{
    CNewDataController controller;
    CLayoutRepeat repeat(&controller, nullptr);
    repeat.AddItem(new CLayoutItem(&controller, &repeat));
    EXPECT_EQ(repeat.GetRepeatCount(), 0);
    EXPECT_EQ(repeat.SetRepeatCount(4), 0);
    EXPECT_EQ(repeat.CountItems(), 0);
}

TEST(LayoutRepeat, LoadedCopiesUseTheArrangementBeforeTheOption)
{
    CNewDataController controller;
    CLayout layout(&controller, nullptr);
    std::string text = "<BODY <REPEAT NAME=\"Col\" ARRANGE=\"H\" COUNT=\"3\" "
                       "<FIELD NAME=\"Ink\" TOP=\"0\" LEFT=\"0\" WIDTH=\"30\" HEIGHT=\"10\">>>";
    ASSERT_EQ(layout.LoadFromStream(text.data(), long(text.size()), ""), 0);
    CLayoutRepeat* repeat = firstRepeat(layout);
    ASSERT_EQ(repeat->CountItems(), 3);
    EXPECT_EQ(repeat->GetItem(2)->GetTopPt(1), 20);
    EXPECT_EQ(repeat->GetItem(2)->GetLeftPt(1), 0);
    EXPECT_EQ(nameOf(repeat->GetItem(1)), "Col1_Ink");
    repeat->SetRepeatCount(4);
    EXPECT_EQ(repeat->GetItem(3)->GetLeftPt(1), 90);
    EXPECT_EQ(repeat->GetItem(3)->GetTopPt(1), 0);
}

TEST(LayoutRepeat, CountsFromFilesAreCapped)
{
    CNewDataController controller;
    struct Case {
        std::string text;
        int16_t result;
    };
    const Case cases[] = {
        {"<BODY <REPEAT COUNT=\"1000\" <ITEM WIDTH=\"1\">>>", 0},
        {"<BODY <REPEAT COUNT=\"1001\" <ITEM WIDTH=\"1\">>>", -108},
        {"<BODY <REPEAT COUNT=\"2000000000\" <ITEM WIDTH=\"1\">>>", -108},
        // Nested repeats multiply: 1000 copies of 1000 copies is refused.
        {"<BODY <REPEAT COUNT=\"1000\" <REPEAT COUNT=\"1000\" <ITEM WIDTH=\"1\">>>>", -108},
        {"<BODY <REPEAT COUNT=\"10\" <REPEAT COUNT=\"10\" <ITEM WIDTH=\"1\">>>>", 0},
    };
    for (const Case& c : cases) {
        CLayout layout(&controller, nullptr);
        std::string text = c.text;
        EXPECT_EQ(layout.LoadFromStream(text.data(), long(text.size()), ""), c.result) << c.text;
        if (c.result != 0) {
            EXPECT_EQ(layout.GetBody()->CountItems(), 0) << c.text;
        }
    }
    CLayoutRepeat repeat(&controller, nullptr);
    repeat.AddTemplateItem(new CLayoutItem(&controller, &repeat));
    ASSERT_EQ(repeat.SetRepeatCount(5), 0);
    EXPECT_EQ(repeat.SetRepeatCount(CLayoutRepeat::kMaxRepeatCount + 1), -108);
    EXPECT_EQ(repeat.GetRepeatCount(), 5);
}

TEST(LayoutRepeat, TakesTheBodysDelimitersUntilItSetsItsOwn)
{
    CNewDataController controller;
    layouttest::TestDocument document(&controller);
    auto* repeat = new CLayoutRepeat(&controller, &document.body);
    document.body.AddItem(repeat);
    layouttest::Options(document.body, "SEPARATORCHAR=\"13,10\"");
    unsigned char out[16];
    repeat->GetSeparatorChar(out);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 13);
    // The character options are the body's: a repeat ignores them.
    layouttest::Options(*repeat, "SEPARATORCHAR=\"65\"");
    repeat->GetSeparatorChar(out);
    EXPECT_EQ(out[1], 13);
}
