// The coverage list's model: the channel items, the marked list over them,
// the row layout and the filler that puts an item's values into a row.
#include "CChnlViewItem.h"
#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillFromChnlViewList.h"
#include "CLayoutFilterRectItem.h"
#include "CNewDataController.h"
#include "CPILayerSpandera.h"
#include "NVectorMarked.h"
#include "SpanderaLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

constexpr int32_t kSelected = 1;

// Channel items for a test. owned keeps them alive in the order of creation, while list holds
// plain pointers to them and is what the marked list and the filler work on. After a move the two
// orders differ: name(i) follows list, owned[i] does not.
struct Items {
    std::vector<std::unique_ptr<CChnlViewItem>> owned;
    std::vector<NBaseObject*> list;
    explicit Items(std::initializer_list<const char*> names)
    {
        int n = 0;
        for (const char* name : names) {
            owned.push_back(std::make_unique<CChnlViewItem>());
            owned.back()->SetName(NString(std::string(name)));
            // Numbers run from 0 in the order of the names, so at first an item's number equals
            // its row.
            owned.back()->SetNo(n++);
            list.push_back(owned.back().get());
        }
    }
    std::string name(int i)
    {
        char buffer[64];
        EXPECT_TRUE(static_cast<CChnlViewItem*>(list[size_t(i)])->GetName(buffer, sizeof buffer));
        return buffer + 3; // behind the byte-order mark
    }
};

TEST(ChannelItem, HandsItsNameOutOnlyWhenItFits)
{
    CChnlViewItem item;
    EXPECT_EQ(item.GetClassID(), 0x43686E6Cu);
    item.SetName(NString(std::string("Cyan")));
    // Eight bytes are an exact fit: three for the byte-order mark, four for "Cyan" and one for the
    // closing zero. The seven-byte buffer further down is one too short.
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_TRUE(item.GetName(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "\xEF\xBB\xBF" "Cyan");
    char small[7];
    std::memset(small, 'x', sizeof small);
    EXPECT_FALSE(item.GetName(small, sizeof small));
    // The first byte is still the filler, so the refused call did not start to write the name.
    EXPECT_EQ(small[0], 'x');
    // Without a stage the readings are those of an unmeasured channel.
    EXPECT_LT(item.GetCoverage(), 0);
}

TEST(VectorMarked, MovesItems)
{
    Items items{"A", "B", "C"};
    NVectorMarked vector(&items.list);
    EXPECT_EQ(vector.CountItems(), 3);
    EXPECT_EQ(vector.BaseItem(), 0);
    // The second argument is the item's place after the move: taking "A" from 0 to 2 gives "BCA",
    // and the opposite move restores "ABC". The list itself is reordered, which is why the names
    // are read back through it.
    EXPECT_TRUE(vector.MoveItems(0, 2));
    EXPECT_EQ(items.name(0) + items.name(1) + items.name(2), "BCA");
    EXPECT_TRUE(vector.MoveItems(2, 0));
    EXPECT_EQ(items.name(0) + items.name(1) + items.name(2), "ABC");
    EXPECT_THROW(vector.MoveItems(3, 0), std::out_of_range);
    // The vector creates no items of its own; both calls answer -1.
    EXPECT_EQ(vector.InsertItems(0), -1);
    EXPECT_EQ(vector.AddItems(), -1);
    EXPECT_EQ(NVectorMarked().CountItems(), 0);
}

TEST(VectorMarked, MarksOneOrAllItems)
{
    Items items{"A", "B", "C"};
    NVectorMarked vector(&items.list);
    EXPECT_EQ(vector.MarkItemBit(0, kSelected), 1);
    EXPECT_EQ(vector.MarkItemBit(2, kSelected), 1);
    EXPECT_TRUE(vector.TestItemBit(2, kSelected));
    EXPECT_FALSE(vector.TestItemBit(1, kSelected));
    EXPECT_EQ(vector.CountItemsBit(kSelected), 2);
    // The result counts the items whose mark changed, not those visited: items 0 and 2 were
    // marked, so clearing all three gives 2. Marking all of them below also gives 2, since item 1
    // already has the bit.
    EXPECT_EQ(vector.UnmarkItemBit(NVectorMarked::kAllItems, kSelected), 2);
    EXPECT_EQ(vector.CountItemsBit(kSelected), 0);
    EXPECT_EQ(vector.MarkItemBit(1, kSelected), 1);
    EXPECT_EQ(vector.MarkItemBit(NVectorMarked::kAllItems, kSelected), 2);
    EXPECT_THROW(vector.TestItemBit(3, kSelected), std::out_of_range);
    // A null item is not marked.
    items.list.push_back(nullptr);
    // Index 3 threw a moment ago and is valid now, because the vector looks at the caller's list
    // on each call and keeps no count of its own.
    EXPECT_EQ(vector.MarkItemBit(3, kSelected), 0);
    EXPECT_FALSE(vector.TestItemBit(3, kSelected));
}

// Builds the row layout over four channel items, with a filler on the same list. The helpers look
// a field up by name, read its text and run the filler over a whole row.
class RowLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout = std::make_unique<CLayout>(&controller, nullptr);
        ASSERT_EQ(spanderalayout::CreatePreviewLayout(*layout, &items.list, nullptr, 1, &thumbnail), 0);
        ASSERT_NE(thumbnail, nullptr);
    }
    // FieldElement gives null for a body item that is not a field, such as the thumbnail, and
    // those are passed over. The result is null when no field has the name.
    CLayoutFieldItem* field(const char* name)
    {
        CLayoutBody* body = layout->GetBody();
        for (int i = 0; i < body->CountItems(); ++i)
            if (CLayoutFieldItem* f = CLayoutFillData::FieldElement(body->GetItem(i))) {
                char buffer[64];
                f->GetFieldName(buffer, sizeof buffer);
                if (std::strcmp(buffer + 3, name) == 0)
                    return f;
            }
        return nullptr;
    }
    std::string text(CLayoutFieldItem* f)
    {
        char buffer[64] = {};
        f->GetFieldAsString(buffer, sizeof buffer);
        const std::string text = buffer;
        // The mark is cut off only if it is there, so a text without one comes back whole.
        return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
    }
    // Direction 0 puts the item's values into the row and 1 reads the row back into the item. It
    // stops at the first element that the filler refuses.
    bool fill(int row, int16_t direction = 0)
    {
        CLayoutBody* body = layout->GetBody();
        for (int i = 0; i < body->CountItems(); ++i)
            if (!filler.FillElement(row, body->GetItem(i), direction, 0))
                return false;
        return true;
    }

    // The controller and the items are declared before the layout and so destroyed after it, as
    // the layout is built on both.
    CNewDataController controller;
    Items items{"Cyan", "Magenta", "Yellow", "Black"};
    std::unique_ptr<CLayout> layout;
    CLayoutFilterRectItem* thumbnail = nullptr;
    CLayoutFillFromChnlViewList filler{&items.list};
};

TEST_F(RowLayout, HoldsTheThumbnailAndTheThreeFields)
{
    char title[64];
    layout->GetTitle(title, sizeof title);
    EXPECT_STREQ(title, "\xEF\xBB\xBF" "Spandera.lyt");
    EXPECT_EQ(layout->GetBody()->CountItems(), 4);
    ASSERT_NE(field("Name"), nullptr);
    ASSERT_NE(field("AmountOfGray"), nullptr);
    ASSERT_NE(field("Coverage"), nullptr);
    EXPECT_EQ(field("Name")->GetFieldType(), CLayoutFieldItem::kText);
    EXPECT_EQ(field("Coverage")->GetLeftPix(72, 1), 265);
    EXPECT_EQ(field("Coverage")->GetWidthPix(72, 1, 0), 50);
    char suffix[8];
    field("Coverage")->GetSufix(suffix, sizeof suffix);
    EXPECT_STREQ(suffix, "\xEF\xBB\xBF%");
    EXPECT_EQ(thumbnail->GetClassID(), CLayoutFilterRectItem::kClassID);
    EXPECT_EQ(thumbnail->GetLeftPix(72, 1), 5);
    EXPECT_EQ(thumbnail->GetTopPix(72, 1), 5);
    EXPECT_EQ(thumbnail->GetWidthPix(72, 1, 0), 80);
    EXPECT_EQ(thumbnail->GetFilterRateType(), 3);
    EXPECT_FALSE(thumbnail->GetFilterFillRepeat());
    EXPECT_EQ(thumbnail->GetFilterIndex(), 1);
}

TEST_F(RowLayout, UnmeasuredReadingsShowDashesAndMeasuredOnesNumbers)
{
    // One stage serves all four items, and each picks its own channel by its number. Nothing is
    // counted yet, so the readings are negative and show as dashes.
    CPILayerSpandera stage(nullptr, &controller);
    for (auto& item : items.owned)
        item->SetSpanderaLayerFilter(&stage);
    ASSERT_TRUE(fill(2));
    EXPECT_EQ(text(field("Name")), "Yellow");
    EXPECT_EQ(text(field("AmountOfGray")), "---");
    EXPECT_EQ(text(field("Coverage")), "---");
    // The thumbnail of row 3 shows channel number 3.
    ASSERT_TRUE(fill(3));
    EXPECT_EQ(thumbnail->GetDataIndex(), 3);

    // One channel all paper: a coverage of 0.00 is a number.
    auto* data = reinterpret_cast<CSpanderaIF::TData*>(stage.GetSpanderaFilter()->GetFilterDataAddr());
    data->pixels = 4;
    // Counts lie 256 to a channel, so channel 3 at value 255 is entry 3 * 256 + 255 = 1023. All
    // four pixels are there, which leaves none with ink.
    data->counts[3 * 256 + 255] = 4;
    ASSERT_TRUE(fill(3));
    EXPECT_DOUBLE_EQ(field("Coverage")->GetFieldAsDouble(), 0.0);
    EXPECT_NE(text(field("Coverage")), "---");
    char format[16];
    field("Coverage")->GetFormat(format, sizeof format);
    EXPECT_STREQ(format, "%.2f");
}

TEST_F(RowLayout, ReadingBackChangesOnlyTheName)
{
    ASSERT_TRUE(fill(1));
    field("Name")->SetFieldAsString(NString(std::string("Rubine")));
    // This value must not reach the item: its coverage comes from a stage, and as none is set here
    // it stays negative after the read-back.
    field("Coverage")->SetFieldAsDouble(12.5);
    ASSERT_TRUE(fill(1, 1));
    EXPECT_EQ(items.name(1), "Rubine");
    EXPECT_LT(items.owned[1]->GetCoverage(), 0);
    EXPECT_EQ(thumbnail->GetDataIndex(), 1);
}

TEST_F(RowLayout, ANullItemOrNoListFillsNothing)
{
    items.list.push_back(nullptr);
    // Row 4 exists but holds null, which is refused with false; row 5 is past the end of the list
    // and throws.
    EXPECT_FALSE(filler.FillElement(4, field("Name"), 0, 0));
    EXPECT_THROW(filler.FillElement(5, field("Name"), 0, 0), std::out_of_range);
    CLayoutFillFromChnlViewList empty;
    EXPECT_FALSE(empty.FillElement(0, field("Name"), 0, 0));
}

} // namespace
