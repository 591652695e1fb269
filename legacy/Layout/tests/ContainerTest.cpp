/*
 * Builds small trees of layout elements and checks the geometry, pixels and delimited text that
 * the containers derive from them. Sizes and positions that were not set are worked out on request
 * from the children or from the neighbouring parts, so a test arranges the tree first and asks
 * afterwards. Drawing goes through an offscreen's drawer, which is ended before pixels are read.
 * Saving and loading text walk the children in their order, so records and elements are matched by
 * position, not by name.
 */
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutItem.h"
#include "CLayoutRepeat.h"
#include "CLayoutTextItem.h"
#include "LayoutPixels.h"
#include "LayoutTestDocument.h"
#include "NDrawer.h"
#include "NOffscreen.h"

#include <gtest/gtest.h>

#include <string>

using layouttest::Options;
using layouttest::Pixel;
using layouttest::TestDocument;

namespace {

// The getters fill a length-prefixed buffer: byte 0 is the count and the characters follow, so
// "\r\n" arrives as 2, 13, 10. That is why the buffer has one byte more than the longest
// delimiter. The member pointer lets one helper serve the begin, end and separator characters.
std::string delimiter(const CLayoutContainer& c, void (CLayoutContainer::*get)(unsigned char*) const)
{
    unsigned char out[CLayoutContainer::kMaxDelimiter + 1];
    (c.*get)(out);
    return std::string(reinterpret_cast<char*>(out + 1), out[0]);
}

// The child shares its parent's memory controller and knows the parent from construction on;
// AddItem then puts it last among the children.
template <typename T> T* add(CLayoutContainer& parent)
{
    auto* item = new T(parent.GetMemoryController(), &parent);
    parent.AddItem(item);
    return item;
}

} // namespace

TEST(LayoutContainer, AutomaticSizeCountsTheFirstLeftTwice)
{
    CNewDataController heap;
    CLayoutContainer box(&heap, nullptr);
    EXPECT_EQ(box.GetWidthPt(1), 0);
    auto* a = add<CLayoutItem>(box);
    a->SetLeftPt(5, 1);
    a->SetWidthPt(10, 1);
    a->SetTopPt(2, 1);
    a->SetHeightPt(4, 1);
    auto* b = add<CLayoutItem>(box);
    b->SetLeftPt(20, 1);
    b->SetWidthPt(30, 1);
    b->SetTopPt(0, 1);
    b->SetHeightPt(10, 1);
    // The furthest right edge is 20 + 30 = 50, and twice the first item's left of 5 makes 60. The
    // height follows the same rule: bottom edge 10 plus twice the first top of 2 is 14. It is the
    // first top that counts, not the smallest, which would be 0.
    EXPECT_EQ(box.GetWidthPt(1), 60);
    EXPECT_EQ(box.GetHeightPt(1), 14);
    box.Scale(2);
    EXPECT_EQ(box.GetWidthPt(1), 120);
    EXPECT_EQ(box.CountItems(), 2);
    // An index past the last item gives null, so callers can test the result.
    EXPECT_EQ(box.GetItem(2), nullptr);

    // Copies are deep.
    std::unique_ptr<CLayoutElement> copy(box.Clone(nullptr));
    auto* c = static_cast<CLayoutContainer*>(copy.get());
    ASSERT_EQ(c->CountItems(), 2);
    EXPECT_NE(c->GetItem(0), box.GetItem(0));
    // The copied children must point to the copy as their parent; with the old parent they would
    // depend on a container that may be emptied or destroyed.
    EXPECT_EQ(c->GetItem(0)->GetSuper(), c);
    EXPECT_EQ(c->GetWidthPt(1), 120);
    box.Empty();
    EXPECT_EQ(box.CountItems(), 0);
}

TEST(LayoutContainer, DrawsChildrenClippedAtItsOrigin)
{
    CNewDataController heap;
    NOffscreen o(40, 40, 0);
    NDrawer* d = o.BeginDrawer();

    CLayoutContainer empty(&heap, nullptr);
    empty.SetTopPt(0, 1);
    empty.SetLeftPt(0, 1);
    // Height 0 leaves nothing to draw. The call must still leave the drawer's origin at the 1, 1
    // set below.
    empty.SetHeightPt(0, 1);
    empty.SetWidthPt(10, 1);
    d->SetOrigin(NPoint<long>{1, 1});
    empty.DrawSelf(d, 1);
    NPoint<long> origin;
    d->GetOrigin(origin);
    EXPECT_EQ(origin.v, 1);
    // Back to zero, so that the pixel positions below equal the box's own left and top.
    d->SetOrigin(NPoint<long>{0, 0});

    CLayoutContainer box(&heap, nullptr);
    box.SetTopPt(10, 1);
    box.SetLeftPt(5, 1);
    box.SetWidthPt(20, 1);
    box.SetHeightPt(10, 1);
    auto* item = add<CLayoutItem>(box);
    item->SetTopPt(0, 1);
    item->SetLeftPt(0, 1);
    item->SetWidthPt(100, 1); // cut by the container's clip
    item->SetHeightPt(5, 1);
    item->SetUseBackColor(true);
    item->SetBackColor(RGBColor{65535, 0, 0});
    box.DrawSelf(d, 1);
    o.EndDrawer(d);
    layouttest::SavePng(o);
    // Pixels are compared with alpha first, so red is 255, 255, 0, 0 and an untouched pixel is all
    // zero.
    const std::array<int, 4> red{255, 255, 0, 0}, clear{0, 0, 0, 0};
    // The box starts at 5, 10 and is 20 wide, which makes 24 the last red column. The item is only
    // 5 high, so row 14 is the last red row even though the box reaches to row 19. The clear
    // pixels lie just outside these edges.
    EXPECT_EQ(Pixel(o, 5, 10), red);
    EXPECT_EQ(Pixel(o, 24, 14), red);
    EXPECT_EQ(Pixel(o, 25, 14), clear);
    EXPECT_EQ(Pixel(o, 5, 15), clear);
    EXPECT_EQ(Pixel(o, 4, 10), clear);
}

TEST(LayoutBody, OptionsOrderAndDelimiters)
{
    CNewDataController heap;
    CLayoutBody body(&heap, nullptr);
    // Without an ORDER option each index maps to itself.
    EXPECT_EQ(body.GetIndexOrder(5), 5);
    EXPECT_EQ(delimiter(body, &CLayoutContainer::GetSeparatorChar), "\n");
    // The empty entry is skipped and takes no slot: 3 goes to index 0 and 1 to index 1, while
    // index 2 keeps its own number. Delimiters are given as character codes, so 13,10 is carriage
    // return and line feed.
    Options(body, R"(ORDER="3,,1" SEPARATORCHAR="13,10" MARGIN_TOP="4" MARGIN_LEFT="2")");
    EXPECT_EQ(body.GetIndexOrder(0), 3);
    EXPECT_EQ(body.GetIndexOrder(1), 1);
    EXPECT_EQ(body.GetIndexOrder(2), 2);
    EXPECT_EQ(body.GetIndexOrder(56), 56);
    EXPECT_EQ(body.GetMarginTop(1), 4);
    EXPECT_EQ(body.GetMarginLeft(1), 2);
    EXPECT_EQ(delimiter(body, &CLayoutContainer::GetSeparatorChar), "\r\n");

    // More values than the table or a delimiter holds are ignored.
    std::string many;
    // Gives the values 100 to 169, so index 55 must hold 155. As a delimiter the same list stops
    // at 15 characters.
    for (int i = 0; i < 70; ++i)
        many += std::to_string(100 + i) + ",";
    Options(body, "ORDER=\"" + many + "\" ENDCHAR=\"" + many + "\"");
    EXPECT_EQ(body.GetIndexOrder(55), 155);
    EXPECT_EQ(delimiter(body, &CLayoutContainer::GetEndChar).size(), 15u);

    // A nested container takes the body's delimiters until it sets its own;
    // an empty BEGINCHAR ends the inheritance with empty begin characters.
    auto* nested = add<CLayoutBody>(body);
    EXPECT_EQ(delimiter(*nested, &CLayoutContainer::GetSeparatorChar), "\r\n");
    Options(*nested, R"(BEGINCHAR="")");
    EXPECT_EQ(delimiter(*nested, &CLayoutContainer::GetBeginChar), "");
    // Setting only the begin characters also ends the inheritance of the separator, which falls
    // back to the default newline and not to the parent's "\r\n".
    EXPECT_EQ(delimiter(*nested, &CLayoutContainer::GetSeparatorChar), "\n");
    // GetOrder copies into the caller's array, so the table outlives ResetOrder and can be put
    // back with SetOrder.
    int32_t table[CLayoutBody::kOrderEntries];
    body.GetOrder(table);
    body.ResetOrder();
    EXPECT_EQ(body.GetIndexOrder(0), 0);
    body.SetOrder(table);
    EXPECT_EQ(body.GetIndexOrder(0), 100);
}

TEST(LayoutBody, DelimitedValuesSaveAndLoad)
{
    CNewDataController heap;
    CLayoutBody body(&heap, nullptr);
    Options(body, R"(SEPARATORCHAR="13,10")");
    auto* text = add<CLayoutTextItem>(body);
    text->SetString(NString("caf\xC3\xA9", 4));
    add<CLayoutItem>(body); // writes nothing
    auto* field = add<CLayoutFieldItem>(body);
    field->SetMaxLength(4);
    field->SetFieldAsString(NString("ab", 4));
    auto* nested = add<CLayoutBody>(body);
    // The nested text would show up in the output if a plain nested body were saved.
    nested->AddItem(new CLayoutTextItem(&heap, nested));
    static_cast<CLayoutTextItem*>(nested->GetItem(0))->SetString(NString("x", 4));
    // The accented word takes 5 bytes in UTF-8, so a maximum of 6 leaves room for one blank of
    // padding.
    text->SetMaxLength(6);

    const long size = body.GetStreamSizeASCII();
    // The announced size is filled with question marks, so the comparison fails if saving writes
    // fewer bytes than announced.
    std::string out(size_t(size), '?');
    EXPECT_EQ(body.SaveToStreamASCII(out.data()), 0);
    // The text is padded with blanks to its maximum length (bytes of UTF-8).
    EXPECT_EQ(out, "\"caf\xC3\xA9 \"\r\n\"ab  \"\r\n");
    // Only text and field items write; a nested body is no repeat.

    CLayoutBody other(body, nullptr);
    // Items 0 and 2 are the two that were saved. Their texts are replaced first so that whatever
    // is found afterwards came from the stream.
    static_cast<CLayoutTextItem*>(other.GetItem(0))->SetString(NString("old", 4));
    static_cast<CLayoutTextItem*>(other.GetItem(2))->SetString(NString("old", 4));
    EXPECT_EQ(other.LoadFromStreamASCII(out.data(), long(out.size())), 0);
    char buffer[64];
    // The cropped text comes without the padding blank that was added on saving.
    static_cast<CLayoutTextItem*>(other.GetItem(0))->GetStringCroped(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "caf\xC3\xA9");
    static_cast<CLayoutTextItem*>(other.GetItem(2))->GetStringCroped(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "ab");

    // A value without its end within the bytes given keeps the old text;
    // nothing past the length is read.
    const std::string cut = "\"new";
    static_cast<CLayoutTextItem*>(other.GetItem(0))->SetString(NString("old", 4));
    // Starts at -1 to show that the call sets it. The result 0 means that no byte of the
    // unfinished record counts as read.
    long used = -1;
    other.LoadFromStreamASCII(cut.data(), long(cut.size()), &used);
    static_cast<CLayoutTextItem*>(other.GetItem(0))->GetStringCroped(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "old");
    EXPECT_EQ(used, 0);
}

// A text of 256 bytes or more comes back cut at 255 bytes, never inside a
// character, and the reading goes on after its end; a record without its
// end marker ends the reading, every element from it on keeping its text.
TEST(LayoutBody, DelimitedValuesLongAndUnendedRecords)
{
    CNewDataController heap;
    CLayoutBody body(&heap, nullptr);
    auto* first = add<CLayoutTextItem>(body);
    auto* second = add<CLayoutTextItem>(body);
    // A repeat takes part in loading, unlike the plain nested body of the previous test, so the
    // text within it receives the third record.
    auto* nested = add<CLayoutRepeat>(body);
    nested->AddItem(new CLayoutTextItem(&heap, nested));
    auto* third = static_cast<CLayoutTextItem*>(nested->GetItem(0));
    const auto text = [](CLayoutTextItem* item) {
        // Larger than the longest text in the cases, so a cut at 255 can only come from loading.
        char buffer[600];
        item->GetStringCroped(buffer, sizeof buffer);
        return std::string(buffer);
    };
    // Every case starts from "old", so "old" in an expected result means that the element was not
    // written.
    const auto reset = [&] {
        for (CLayoutTextItem* item : {first, second, third})
            item->SetString(NString("old", 4));
    };

    struct Case {
        const char* name;
        std::string bytes;
        std::string first, second, third;
    };
    // 254 ASCII bytes and a two-byte character: the character would end at
    // byte 256, so the cut leaves it out.
    const std::string accented = std::string(254, 'a') + "\xC3\xA9" + "tail";
    // In the long cases the second record still arrives as "B", which shows that the cut limits
    // what is kept, not how far the record is read. In the unended cases the elements before the
    // broken record keep what they had loaded.
    const Case cases[] = {
        {"long ascii", "\"" + std::string(300, 'x') + "\"\n\"B\"\n\"C\"\n", std::string(255, 'x'), "B", "C"},
        {"long utf-8", "\"" + accented + "\"\n\"B\"\n", std::string(254, 'a'), "B", "old"},
        {"exactly 255", "\"" + std::string(255, 'y') + "\"\n", std::string(255, 'y'), "old", "old"},
        {"unended first", "\"AAA", "old", "old", "old"},
        {"unended second", "\"A\"\n\"B", "A", "old", "old"},
        {"unended in the repeat", "\"A\"\n\"B\"\n\"C", "A", "B", "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        long used = -1;
        // The result is 0 for unended records too, so it doesn't tell a caller that reading
        // stopped early.
        EXPECT_EQ(body.LoadFromStreamASCII(c.bytes.data(), long(c.bytes.size()), &used), 0);
        EXPECT_EQ(text(first), c.first);
        EXPECT_EQ(text(second), c.second);
        EXPECT_EQ(text(third), c.third);
        EXPECT_LE(used, long(c.bytes.size()));
    }
}

TEST(LayoutParts, RulesAndBodyFollowTheHeader)
{
    CNewDataController heap;
    TestDocument doc(&heap);
    doc.header.SetTopPt(10, 1);
    doc.header.SetLeftPt(3, 1);
    doc.header.SetHeightPt(30, 1);
    auto* rule = add<CLayoutItem>(doc.rules);
    rule->SetTopPt(0, 1);
    rule->SetHeightPt(5, 1);
    auto* cell = add<CLayoutItem>(doc.body);
    cell->SetLeftPt(0, 1);
    cell->SetWidthPt(80, 1);
    // Each part starts where the one before it ends: the rules at 10 + 30 = 40 and the body at 40
    // + 5 = 45. Both take their left from the header, and the rules take their width of 80 from
    // the body's cell.
    EXPECT_EQ(doc.rules.GetTopPt(1), 40);
    EXPECT_EQ(doc.rules.GetLeftPt(1), 3);
    EXPECT_EQ(doc.rules.GetWidthPt(1), 80);
    EXPECT_EQ(doc.body.GetTopPt(1), 45);
    EXPECT_EQ(doc.body.GetLeftPt(1), 3);
    // The header inherits nothing: its parent is the document.
    Options(doc.header, R"(MARGIN_TOP="12pt" SEPARATORCHAR="65")");
    // The margin is taken with its unit, while the separator stays the default newline although
    // the options give code 65.
    EXPECT_EQ(doc.header.GetMarginTop(1), 12);
    EXPECT_EQ(delimiter(doc.header, &CLayoutContainer::GetSeparatorChar), "\n");
    // Outside a document the automatic positions are 0.
    CLayoutRules loose(&heap, nullptr);
    EXPECT_EQ(loose.GetTopPt(1), 0);
    EXPECT_EQ(loose.GetWidthPt(1), 0);
}

TEST(LayoutParts, ASmallCardRendersHeaderRulesAndBody)
{
    CNewDataController heap;
    TestDocument doc(&heap);
    const std::array<int, 4> red{255, 255, 0, 0}, green{255, 0, 255, 0}, blue{255, 0, 0, 255};
    const std::array<int, 4> clear{0, 0, 0, 0};
    doc.header.SetTopPt(0, 1);
    doc.header.SetLeftPt(0, 1);
    auto* band = add<CLayoutItem>(doc.header);
    Options(*band, R"(TOP="0" LEFT="0" WIDTH="60" HEIGHT="10" BACKGROUND="#FF0000")");
    auto* rule = add<CLayoutItem>(doc.rules);
    Options(*rule, R"(TOP="0" LEFT="0" WIDTH="60" HEIGHT="2" BACKGROUND="#00FF00")");
    for (int i = 0; i < 2; ++i) {
        auto* field = add<CLayoutFieldItem>(doc.body);
        Options(*field, R"(LEFT="0" WIDTH="30" HEIGHT="8" BORDER_WIDTH="1" BORDER_COLOR="#0000FF" TYPE="8")");
        // The tops are 0 and 8 within the body, so the second field starts right below the first.
        field->SetTopPt(8 * i, 1);
        field->SetFieldAsLong(i);
    }
    NOffscreen o(60, 40, 0);
    NDrawer* d = o.BeginDrawer();
    doc.DrawSelf(d, 1);
    o.EndDrawer(d);
    layouttest::SavePng(o);
    // No part below the header has a top of its own: 10 is the band's height, and 12 adds the
    // rule's 2.
    EXPECT_EQ(doc.rules.GetTopPt(1), 10);
    EXPECT_EQ(doc.body.GetTopPt(1), 12);
    EXPECT_EQ(Pixel(o, 30, 0), red);
    EXPECT_EQ(Pixel(o, 30, 9), red);
    // The rules are as wide as the body (30).
    EXPECT_EQ(Pixel(o, 20, 10), green);
    EXPECT_EQ(Pixel(o, 20, 11), green);
    // The rule itself is 60 wide, but the clip of its container ends at the body's width, so
    // column 30 is the first clear one.
    EXPECT_EQ(Pixel(o, 30, 10), clear);
    // The two fields lie from the body's top: their outlines' top rows are
    // 12 and 20, the bottom rows 19 and 27.
    for (long row : {12L, 19L, 20L, 27L})
        EXPECT_EQ(Pixel(o, 20, row), blue) << row;
    // Column 45 lies right of the 30 wide body, and row 28 is the first below it: 12 + 2 * 8.
    EXPECT_EQ(Pixel(o, 45, 15), clear);
    EXPECT_EQ(Pixel(o, 20, 28), clear);
    // Drawing the parts left the drawer's origin and transform as they were.
    d = o.BeginDrawer();
    NDrawerTransform t;
    d->GetTransform(t);
    // The body is drawn at 12, so a shift left behind by a part could show up here as a value
    // other than 0.
    EXPECT_EQ(t.ty, 0);
    o.EndDrawer(d);
}
