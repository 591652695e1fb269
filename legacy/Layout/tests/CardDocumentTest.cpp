// The card document: its defaults and class codes, its children in order
// and owned, copies and clones with and without the children's data
// indexes, the automatic size, hit tests, the title and the drawing passes
// with the colorations' marks.
#include "CCard.h"
#include "CCardColorations.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFilterRectItem.h"
#include "CNewDataController.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A filter rectangle that answers a scripted code and notes the marks of
// the document's first coloration when it is filtered.
class ScriptedRect : public CLayoutFilterRectItem {
public:
    // The log and the document are borrowed. They belong to the test and have to outlive the
    // copies that the card holds, since Clone passes the same pointers on.
    ScriptedRect(CMemoryController* controller, int16_t answer, std::vector<std::string>* log,
                 NColorations* document = nullptr)
        : CLayoutFilterRectItem(controller, nullptr, nullptr, nullptr, -1), answer(answer), log(log),
          document(document)
    {
    }
    // Keeps the scripted type and its answer in the copies a card makes. The parent is set last,
    // so that the copy ends up under the given one whatever the assignment has carried over.
    CLayoutElement* Clone(CLayoutElement* parent) const override
    {
        auto* copy = new ScriptedRect(GetMemoryController(), answer, log, document);
        *copy = *this;
        copy->SetSuper(parent);
        return copy;
    }
    int16_t FilterSelf(qelTypes::VRect*, qelTypes::TImageRect*, int, int, double, const char*, uint8_t, int,
                       char) override
    {
        // -1 stands for a rectangle without a document, which keeps it apart from a document whose
        // mark is 0.
        const int mark = document ? document->GetAt(0)->UserMark() : -1;
        // One line per call holds the answer, the mark seen during the call and the empty-area
        // setting, so the log shows both the order of the calls and the state they ran in.
        log->push_back("rect " + std::to_string(answer) + " mark " + std::to_string(mark) + " show " +
                       std::to_string(ShowsEmptyArea()));
        return answer;
    }
    int16_t answer;
    std::vector<std::string>* log;
    NColorations* document;
};

// The envelope's counterpart of ScriptedRect. It has no scripted answer and succeeds each time, so
// a failure in a pass can come from a rectangle alone.
class ScriptedLayout : public CLayoutFieldItem {
public:
    ScriptedLayout(CMemoryController* controller, std::vector<std::string>* log,
                   NColorations* document = nullptr)
        : CLayoutFieldItem(controller, nullptr), log(log), document(document)
    {
    }
    CLayoutElement* Clone(CLayoutElement* parent) const override
    {
        auto* copy = new ScriptedLayout(GetMemoryController(), log, document);
        // Carries over the layout element's own state; the log and the document have already been
        // given to the constructor.
        copy->CopyLayoutElement(*this, true);
        copy->SetSuper(parent);
        return copy;
    }
    int16_t FilterSelf(qelTypes::VRect*, qelTypes::TImageRect*, int, int, double, const char*, uint8_t, int,
                       char) override
    {
        const int mark = document ? document->GetAt(0)->UserMark() : -1;
        log->push_back("layout mark " + std::to_string(mark));
        return 0;
    }
    std::vector<std::string>* log;
    NColorations* document;
};

// Sets the box in points at scale 1, the scale at which the hit tests below are worked out.
void place(CLayoutElement& e, double left, double top, double width, double height)
{
    e.SetLeftPt(left, 1);
    e.SetTopPt(top, 1);
    e.SetWidthPt(width, 1);
    e.SetHeightPt(height, 1);
}

TEST(CardDocument, StartsEmptyWithItsDefaultsAndClassCodes)
{
    CNewDataController memory;
    CCard card(&memory, nullptr);
    // Starts non-empty, so the empty title below proves that GetTitle wrote to the buffer.
    char title[8] = "x";
    card.GetTitle(title, sizeof title);
    EXPECT_STREQ(title, "");
    EXPECT_EQ(card.GetResolution(), 72.0);
    EXPECT_FALSE(card.IsHorizontal());
    EXPECT_TRUE(card.GetFilterRects().empty());
    EXPECT_TRUE(card.GetLayouts().empty());
    EXPECT_EQ(card.IsEnableFilterRects(), 1);
    EXPECT_EQ(card.IsEnableLayouts(), 1);
    EXPECT_EQ(card.ShowsEmptyArea(), 0);
    EXPECT_EQ(card.GetClassID(), 0x43617264u); // 'Card'
    EXPECT_EQ(card.GetMaxOptions(), 6);
    char option[CLayoutElement::kOptionNameSize] = {};
    // Options count from 0, so 5 is the last of the six.
    ASSERT_TRUE(card.GetOptionName(5, option));
    EXPECT_STREQ(option, "STRING=");
    CCardColorations colorations(&memory, nullptr, nullptr);
    EXPECT_EQ(colorations.GetClassID(), 0x43726443u); // 'CrdC'
    // Automatic size and no children: nothing wide.
    EXPECT_EQ(card.GetWidthPt(1), 0);
    EXPECT_EQ(card.GetHeightPt(1), 0);
}

TEST(CardDocument, TheTitleThroughItsOptionAndABufferThatMustHoldIt)
{
    CNewDataController memory;
    CCard card(&memory, nullptr);
    // The length is in bytes: the title has 10 characters, but the accented one takes two bytes in
    // UTF-8, which makes 11.
    EXPECT_EQ(card.SetOptionValue("STRING=", "Crème card", 11, ""), 1);
    char fits[16] = {};
    card.GetTitle(fits, sizeof fits);
    EXPECT_STREQ(fits, "\xEF\xBB\xBF"
                       "Crème card");
    // The title needs 3 bytes for the byte order mark, 11 for the text and 1 for the end, 15 in
    // all. That fits the 16 above but not these 14, and a buffer too small is left as it was
    // instead of getting a cut title.
    char small[14] = "untouched";
    card.GetTitle(small, sizeof small);
    EXPECT_STREQ(small, "untouched");
    // The card passes on options that are not its own, so the position can be set through the same
    // call as the title.
    EXPECT_EQ(card.SetOptionValue("LEFT=", "12", 2, ""), 1);
    EXPECT_EQ(card.GetLeftPt(1), 12);
}

TEST(CardDocument, ChildrenAreOwnedInOrderAndCopiesDropOrKeepTheirIndexes)
{
    CNewDataController memory;
    std::vector<std::string> log;
    CCardColorations card(&memory, nullptr, nullptr);
    // These are patterns on the stack. The pointers returned by the New calls are the card's own
    // children and the ones to work with afterwards.
    ScriptedRect a(&memory, 1, &log), b(&memory, 2, &log);
    ScriptedLayout legend(&memory, &log);
    CLayoutFilterRectItem* first = card.NewFilterRect(a, 3);
    CLayoutFilterRectItem* second = card.NewFilterRect(b, 5);
    CLayoutElement* envelope = card.NewLayoutEnvelop(legend, 3);
    ASSERT_EQ(card.GetFilterRects(), (CCard::TFilterRects{first, second}));
    EXPECT_EQ(first->GetSuper(), &card);
    EXPECT_EQ(first->GetDataIndex(), 3);
    EXPECT_EQ(envelope->GetDataIndex(), 3);
    // Linked, setting one index sets the other.
    first->LinkDataIndex(envelope);
    first->SetDataIndex(7);
    EXPECT_EQ(envelope->GetDataIndex(), 7);

    // With true the copy keeps the indexes, here the 7 set through the link and the untouched 5.
    // Assignment and Clone below reset them to -1.
    CCard kept(card, true);
    ASSERT_EQ(kept.GetFilterRects().size(), 2u);
    EXPECT_EQ(kept.GetFilterRects()[0]->GetDataIndex(), 7);
    EXPECT_EQ(kept.GetFilterRects()[1]->GetDataIndex(), 5);
    // The cast holds only if the copy was made through ScriptedRect's Clone; the answer 2 shows
    // that the second child also kept its place.
    EXPECT_EQ(static_cast<ScriptedRect*>(kept.GetFilterRects()[1])->answer, 2);
    EXPECT_EQ(kept.GetFilterRects()[0]->GetSuper(), &kept);
    CCard assigned(&memory, nullptr);
    assigned = card;
    std::unique_ptr<CLayoutElement> clone(card.Clone(nullptr));
    // The clone has to be the derived card and not a plain CCard, which this cast tests.
    auto* cloned = dynamic_cast<CCardColorations*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    for (CCard* copy : {static_cast<CCard*>(&assigned), static_cast<CCard*>(cloned)}) {
        ASSERT_EQ(copy->GetFilterRects().size(), 2u);
        ASSERT_EQ(copy->GetLayouts().size(), 1u);
        EXPECT_EQ(copy->GetFilterRects()[0]->GetDataIndex(), -1);
        EXPECT_EQ(copy->GetLayouts()[0]->GetDataIndex(), -1);
    }

    // A null child is accepted and changes nothing: after both calls just first is gone from the
    // list. The pointer first must not be used from here on.
    card.DisposeFilterRect(nullptr);
    card.DisposeFilterRect(first);
    EXPECT_EQ(card.GetFilterRects(), (CCard::TFilterRects{second}));
    card.Empty();
    EXPECT_TRUE(card.GetFilterRects().empty());
    EXPECT_TRUE(card.GetLayouts().empty());
}

TEST(CardDocument, AutomaticSizeAndHitTestsWithStrictEdgesEnvelopesFirst)
{
    CNewDataController memory;
    std::vector<std::string> log;
    CCard card(&memory, nullptr);
    card.SetLeftPt(10, 1);
    card.SetTopPt(5, 1);
    ScriptedRect rect(&memory, 0, &log);
    ScriptedLayout legend(&memory, &log);
    // The rectangle spans 20 to 120 across and 20 to 70 down, the envelope 60 to 160 and 40 to
    // 100. They overlap from (60, 40) to (120, 70), where (70, 50) lies.
    place(rect, 20, 20, 100, 50);
    place(legend, 60, 40, 100, 60);
    CLayoutFilterRectItem* r = card.NewFilterRect(rect, 0);
    CLayoutElement* l = card.NewLayoutEnvelop(legend, 0);
    // The automatic size runs from the card's own corner to the farthest edge of its children: 160
    // is the envelope's right edge and 10 the card's left, which gives 150.
    EXPECT_DOUBLE_EQ(card.GetWidthPt(1), 160 - 10);
    EXPECT_DOUBLE_EQ(card.GetHeightPt(1), 100 - 5);
    // A width set by hand takes the place of the automatic one.
    card.SetWidthPt(300, 1);
    EXPECT_DOUBLE_EQ(card.GetWidthPt(1), 300);

    EXPECT_EQ(card.GetElementByPosition(20, 30, 1), nullptr); // the left edge
    EXPECT_EQ(card.GetElementByPosition(30, 20, 1), nullptr); // the top edge
    EXPECT_EQ(card.GetElementByPosition(30, 30, 1), r);
    EXPECT_EQ(card.GetElementByPosition(70, 50, 1), l); // both: the envelope
    // A disabled envelope no longer catches the point, so the rectangle below it is found.
    l->Enable(false);
    EXPECT_EQ(card.GetElementByPosition(70, 50, 1), r);
    // Switches the rectangles off as a group. The envelope is still disabled, so nothing is left
    // to hit.
    card.EnableFilterRects(0);
    EXPECT_EQ(card.GetElementByPosition(70, 50, 1), nullptr);
    // At twice the scale the rectangle spans 40 to 240.
    card.EnableFilterRects(1);
    // The right edge is 120 points, 240 at scale 2. Like the left and top edges it does not belong
    // to the element, so 239 hits and 240 does not.
    EXPECT_EQ(card.GetElementByPosition(239, 60, 2), r);
    EXPECT_EQ(card.GetElementByPosition(240, 60, 2), nullptr);
}

TEST(CardDocument, FilteringTreatsNothingToRenderAsSuccessAndStopsAtAFailure)
{
    CNewDataController memory;
    NColorations document(0);
    NColoration coloration(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    document.PushBack(&coloration, true);
    std::vector<std::string> log;
    CCardColorations card(&memory, &document, nullptr);
    card.ShowEmptyArea(1);
    // In this pass -50 is the answer for nothing to render, which the card passes over, while -108
    // is a real failure. The last one is there to show up in the log if the card went on after
    // that failure.
    ScriptedRect empty(&memory, -50, &log, &document), fine(&memory, 0, &log, &document),
        failing(&memory, -108, &log, &document), never(&memory, 0, &log, &document);
    ScriptedLayout legend(&memory, &log, &document);
    card.NewFilterRect(empty, 0);
    card.NewFilterRect(fine, 0);
    card.NewLayoutEnvelop(legend, 0);
    // The null rectangles do no harm here, because the scripted children do not look at them.
    EXPECT_EQ(card.FilterSelf(nullptr, nullptr, 3, 0, 1, "", 0, 0, 0), 0);
    // Rectangles run before envelopes. The mark is 16 (0x10) during the first pass and 32 (0x20)
    // during the second.
    EXPECT_EQ(log, (std::vector<std::string>{"rect -50 mark 16 show 1", "rect 0 mark 16 show 1",
                                             "layout mark 32"}));
    EXPECT_EQ(document.GetAt(0)->UserMark(), 0);

    log.clear();
    card.NewFilterRect(failing, 0);
    card.NewFilterRect(never, 0);
    EXPECT_EQ(card.FilterSelf(nullptr, nullptr, 3, 0, 1, "", 0, 0, 0), -108);
    // Three entries are the two good rectangles and the failing one: neither the fourth rectangle
    // nor the envelope was called.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), "rect -108 mark 16 show 1");
    // The mark is taken off on the failing path as well; left on, it would change what later reads
    // of the item bits give.
    EXPECT_EQ(document.GetAt(0)->UserMark(), 0);
}

} // namespace
