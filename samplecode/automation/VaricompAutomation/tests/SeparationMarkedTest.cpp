// The marked containers of the separation model: mark bits, undo, drag
// flavours and drops of filters onto separations.
#include "CColorIndexed.h"
#include "CDataContainer.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSeparationMarked.h"
#include "SeparationFlavors.h"
#include "SeparationTestSupport.h"
#include "UFlavorObjects.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using septest::addItem;

// A tag has four characters, so the short one is padded with two blanks. Leaving them out would
// give another tag.
constexpr uint32_t kHSL = QelFourCC("sHSL"), kLAB = QelFourCC("sLAB"), kMed = QelFourCC("sMed"),
                   kK = QelFourCC("sK  ");
// Filters are taken from a drop only with the first modifier. The second does nothing by itself in
// these tests; it is combined with the first and makes the drop subtract.
constexpr uint16_t kTake = CSeparationMarked::kTakeModifier, kSub = CSeparationMarked::kSubtractModifier;

// Lists the tags of a container in the order in which they were added, which lets a test check
// kind, number and order of the entries in one comparison.
std::vector<uint32_t> tags(CDataContainer& data)
{
    std::vector<uint32_t> out;
    char* p = data.Lock();
    uint32_t tag = 0;
    int16_t id = 0;
    unsigned char name[256];
    int32_t size = 0;
    char* bytes = nullptr;
    // The return value is the distance to the next entry, and 0 ends the walk. The pointers refer
    // to the locked data, so only the tag, which is copied, is used after Unlock.
    while (int32_t step = data.GetNextItemPtr(p, &tag, &id, name, &size, &bytes)) {
        out.push_back(tag);
        p += step;
    }
    data.Unlock();
    return out;
}

// An HSL filter of a hue copied into the item.
CSepFilterHSL* hslOf(CSeparationItem* item, CNewDataController& mc, int32_t hue)
{
    // The model lives on the stack and is gone when the function returns. That works because
    // NewFilter makes a copy owned by the item, and the copy is what the caller gets. The cast
    // holds because the copy has the kind of the model.
    CSepFilterHSL model(&mc, hue, nullptr);
    return static_cast<CSepFilterHSL*>(item->NewFilter(&model));
}

class Marked : public ::testing::Test {
protected:
    // The set and the drag container are built with this address, so it has to be declared before
    // them and is destroyed after them.
    CNewDataController mc;
    CSeparation set{&mc};
    CDataContainer drag{&mc};
};

TEST_F(Marked, BitsFollowVisibilityAndCountWithTheAllIndex)
{
    CSeparationItem* a = addItem(set, "a", 10, 20, 30);
    CSeparationItem* b = addItem(set, "b", 40, 50, 60);
    CSeparationItem* c = addItem(set, "c", 70, 80, 90);
    // Hiding an item clears its bit 2. Together with the next line this gives two items with a
    // clear bit, one hidden and one visible, and the container must tell them apart by the visible
    // flag.
    b->SetVisible(0);
    a->UnmarkBit(2); // out of step with its visible flag
    CSeparationMarked marked(&set);
    EXPECT_TRUE(marked.TestItemBit(0, 2));
    EXPECT_FALSE(marked.TestItemBit(1, 2)) << "the hidden item only";
    EXPECT_TRUE(marked.TestItemBit(2, 2));
    // Three items have the indices 0 to 2. Beyond them a test answers false and a mark answers 0
    // changed items, without an error.
    EXPECT_FALSE(marked.TestItemBit(3, 2));
    EXPECT_EQ(marked.MarkItemBit(5, 1), 0);

    c->MarkBit(1);
    // INT_MAX stands for all items, and the result counts only those that changed: c was marked
    // already, so 2 are new although 3 carry the bit afterwards.
    EXPECT_EQ(marked.MarkItemBit(INT_MAX, 1), 2);
    EXPECT_EQ(marked.CountItemsBit(1), 3);
    EXPECT_EQ(marked.UnmarkItemBit(1, 1), 1);
    // One item was unmarked by the line before, so 2 of the 3 are left to change.
    EXPECT_EQ(marked.UnmarkItemBit(INT_MAX, 1), 2);
    EXPECT_EQ(marked.FirstItemBit(1), -1);

    auto* f = a->NewFilter(kHSL);
    f->SetEnable(0);
    CSeparationFilterMarked filters(a);
    EXPECT_FALSE(filters.TestItemBit(0, 2)) << "a filter's check mark follows its enable flag";
    EXPECT_EQ(filters.MarkItemBit(0, 1), 1);
    EXPECT_TRUE(f->TestBit(1));

    CColorIndexed palette(&mc);
    palette.NewItem(nullptr);
    palette.NewItem(nullptr);
    CColorIndexedMarked entries(&palette);
    EXPECT_EQ(entries.MarkItemBit(INT_MAX, 2), 2);
    EXPECT_TRUE(palette.GetEntry(1)->TestBit(2));
    // Palette entries cannot be dragged: the call reports success and adds nothing, so the caller
    // has to look at the container and not at the result.
    EXPECT_EQ(entries.AddFlavors(0, &drag, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_TRUE(drag.IsEmpty());
}

TEST_F(Marked, UndoAndRedoForwardToTheSet)
{
    // Without a set the calls are harmless. Saving and removing a state return 0, while undo and
    // redo return 1, the same answer as for an empty history.
    CSeparationMarked none(nullptr);
    EXPECT_EQ(none.SaveState(1), 0);
    EXPECT_EQ(none.RemoveState(), 0);
    EXPECT_EQ(none.DoUndo(), 1);
    EXPECT_EQ(none.DoRedo(), 1);
    EXPECT_FALSE(none.TestItemBit(0, 1));

    addItem(set, "first", 1, 2, 3);
    CSeparationMarked marked(&set);
    // The state has to be saved before the change, because undo goes back to the saved snapshot.
    // Here that is the set with one item.
    ASSERT_EQ(marked.SaveState(1), 0);
    addItem(set, "second", 4, 5, 6);
    ASSERT_EQ(marked.DoUndo(), 0);
    EXPECT_EQ(set.CountItems(), 1);
    ASSERT_EQ(marked.DoRedo(), 0);
    EXPECT_EQ(set.CountItems(), 2);
    EXPECT_EQ(marked.DoRedo(), 1) << "nothing more to redo";

    // The filter container offers no undo of its own and does not hand the call on to the set, so
    // it answers 1.
    CSeparationFilterMarked filters(set.GetSeparationItem(0));
    EXPECT_EQ(filters.DoUndo(), 1);
}

TEST_F(Marked, FlavoursCarryRegistryTokensPerItemAndFilter)
{
    CSeparationItem* a = addItem(set, "a", 1, 2, 3);
    CSeparationFilter* f1 = a->NewFilter(kHSL);
    CSeparationFilter* f2 = a->NewFilter(kK);
    CSeparationMarked marked(&set);
    // Dragging a separation adds one entry for itself and then one for each filter in chain order,
    // so a target can take either the whole separation or its filters.
    ASSERT_EQ(marked.AddFlavors(0, &drag, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(tags(drag), (std::vector<uint32_t>{qelsep::kFlavorSeparation, qelsep::kFlavorFilter,
                                                 qelsep::kFlavorFilter}));
    const auto dropped = qelsep::DroppedFilters(&drag);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[0].filter, f1);
    EXPECT_EQ(dropped[1].filter, f2);
    uint64_t token = 0;
    int32_t size = sizeof token;
    ASSERT_EQ(drag.GetItemIndexed(qelsep::kFlavorFilter, 0, 1, &token, &size), 0);
    EXPECT_NE(token, reinterpret_cast<uint64_t>(f1)) << "a token, not the address";
    // An index past the end adds nothing and is still reported as 0, so the three entries from the
    // first call remain.
    EXPECT_EQ(marked.AddFlavors(7, &drag, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(drag.CountItems(), 3);

    CDataContainer one(&mc);
    CSeparationFilterMarked filters(a);
    // A drag from the filter list carries just the chosen filter, with no entry for the separation
    // it belongs to.
    ASSERT_EQ(filters.AddFlavors(1, &one, 0, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(tags(one), (std::vector<uint32_t>{qelsep::kFlavorFilter}));
    EXPECT_FALSE(filters.IsAvailableFlavor(0, &one, kTake));

    // The tokens die with the filter and with the container that gave them.
    a->DisposeFilter(f2);
    EXPECT_FALSE(qelsep::DroppedFilters(&drag)[1].readable);
    filters.SetContainer(nullptr);
    EXPECT_FALSE(qelsep::DroppedFilters(&one)[0].readable);
}

TEST_F(Marked, AvailabilityOfDrops)
{
    CSeparationItem* a = addItem(set, "a", 1, 2, 3);
    CSeparationItem* b = addItem(set, "b", 4, 5, 6);
    a->NewFilter(kHSL);
    b->NewFilter(kHSL);
    CSeparationMarked marked(&set);
    CSeparationFilterMarked chainA(a), chainB(b);
    ASSERT_EQ(chainA.AddFlavors(0, &drag, 0, nullptr, 0, nullptr, nullptr), 0);
    // The owner of the dragged filter decides: separation 0 owns it and refuses, separation 1
    // accepts the same data with the same modifier.
    EXPECT_FALSE(marked.IsAvailableFlavor(0, &drag, kTake)) << "its own filter";
    EXPECT_TRUE(marked.IsAvailableFlavor(1, &drag, kTake));
    EXPECT_FALSE(marked.IsAvailableFlavor(1, &drag, 0)) << "nothing without the modifier";

    CDataContainer colour(&mc);
    const float rgb[4] = {1, 0, 0, 0};
    ASSERT_EQ(colour.AddItem(qelsep::kFlavorRGB, 0, "Color", rgb, sizeof rgb, nullptr), 0);
    // A colour is accepted without a modifier, the opposite of a filter, so the two kinds of drop
    // do not get in each other's way.
    EXPECT_TRUE(marked.IsAvailableFlavor(0, &colour, 0));

    CDataContainer whole(&mc);
    ASSERT_EQ(marked.AddFlavors(0, &whole, 0, nullptr, 0, nullptr, nullptr), 0);
    // The entry of the separation counts even over the same separation it came from. Whether the
    // drop then changes anything is decided in ReciveFlavors.
    EXPECT_TRUE(marked.IsAvailableFlavor(0, &whole, kTake)) << "a dragged separation";

    // Entries that name no live filter: an address, a token of another
    // size, a token of another kind.
    CDataContainer forged(&mc);
    CSeparationFilter* bf = b->GetFilter(0);
    // This is the address of a filter that exists. It must still be refused, because the eight
    // bytes are looked up as a token and not used as a pointer.
    const uint64_t address = reinterpret_cast<uint64_t>(bf);
    const uint32_t shortToken = 1;
    // A valid token, but registered for an item. Under the filter flavour its kind does not match,
    // so it names no filter. The fixture is given as the owner so that Forget can release it at
    // the end.
    const uint64_t itemToken = UFlavorObjects::Register(UFlavorObjects::Kind::kSeparationItem, b, this);
    ASSERT_EQ(forged.AddItem(qelsep::kFlavorFilter, 0, "FilterData", &address, 8, nullptr), 0);
    ASSERT_EQ(forged.AddItem(qelsep::kFlavorFilter, 0, "FilterData", &shortToken, 4, nullptr), 0);
    ASSERT_EQ(forged.AddItem(qelsep::kFlavorFilter, 0, "FilterData", &itemToken, 8, nullptr), 0);
    EXPECT_FALSE(marked.IsAvailableFlavor(0, &forged, kTake));
    // An unusable drop is no error: the call returns 0, and only the unchanged number of filters
    // shows that nothing was taken.
    ASSERT_EQ(marked.ReciveFlavors(0, &forged, kTake, nullptr), 0);
    EXPECT_EQ(a->CountFilters(), 1) << "nothing is taken from a forged drop";
    UFlavorObjects::Forget(this);
}

// Merging needs one dropped filter, one filter in the target, the same kind and equal level
// curves. The test meets these conditions first and then changes the level curve to see a second
// filter appear.
TEST_F(Marked, OneFilterOfAnEqualLevelCurveMergesIntoTheOnlyFilter)
{
    CSeparationItem* target = addItem(set, "target", 1, 2, 3);
    CSeparationItem* source = addItem(set, "source", 4, 5, 6);
    CSepFilterHSL* f = hslOf(target, mc, 0);
    CSepFilterHSL* d = hslOf(source, mc, 128);
    const auto tableOf = [](CCurveBezier& c) {
        // The table is calculated on a copy, so the curves of both filters stay as they are. The
        // mode of the dragged filter is checked later and must not have been changed by the test
        // itself.
        CCurveBezier copy(c);
        qelTypes::VPoint samples[CCurveBezier::kTableSize];
        copy.Calculate(samples, 256, uint8_t(1), qelTypes::VRect{0, 0, 100, 256}, 1.0f, 1.0f);
        return std::vector<uint8_t>(copy.GetTable(), copy.GetTable() + 256);
    };
    const std::vector<uint8_t> before = tableOf(*f->GetCurveHue()), dropped = tableOf(*d->GetCurveHue());
    // Finds the place where the dropped table is highest. The check after the loop makes sure that
    // the target is lower there; with equal tables the merge could not be told from no change.
    int peak = 0;
    for (int i = 0; i < 256; ++i)
        if (dropped[size_t(i)] > dropped[size_t(peak)])
            peak = i;
    ASSERT_GT(int(dropped[size_t(peak)]), int(before[size_t(peak)])) << "the windows differ";
    CSeparationMarked marked(&set);
    CSeparationFilterMarked chain(source);

    ASSERT_EQ(chain.AddFlavors(0, &drag, 0, nullptr, 0, nullptr, nullptr), 0);
    ASSERT_EQ(marked.ReciveFlavors(0, &drag, 0, nullptr), 0);
    EXPECT_EQ(target->CountFilters(), 1) << "nothing without the take modifier";
    ASSERT_EQ(marked.ReciveFlavors(0, &drag, kTake, nullptr), 0);
    ASSERT_EQ(target->CountFilters(), 1) << "merged, not appended";
    EXPECT_EQ(f->GetCurveHue()->GetMode(), CCurve::kModeFree);
    const uint8_t* after = f->GetCurveHue()->GetTable();
    // The merged table is the sum of both, limited to 255: 100 + 50 gives 150, but 200 + 100 gives
    // 255 instead of wrapping to 44.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(int(after[i]), std::min(255, int(before[size_t(i)]) + int(dropped[size_t(i)]))) << i;
    EXPECT_EQ(d->GetCurveHue()->GetMode(), CCurve::kModeCurve) << "the dragged filter is left alone";

    // The modifier 0x80 narrows it again.
    ASSERT_EQ(marked.ReciveFlavors(0, &drag, kTake | kSub, nullptr), 0);
    EXPECT_EQ(target->CountFilters(), 1);
    // Only the peak is compared. Where a sum was cut at 255 a subtraction does not bring the old
    // value back: 200 + 100 is kept as 255, and 255 - 100 is 155.
    EXPECT_EQ(int(f->GetCurveHue()->GetTable()[peak]), int(before[size_t(peak)]))
        << "subtracting the same table undoes the widening";

    // Another level curve: a second filter.
    TCB2Point node{};
    ASSERT_TRUE(d->GetCurveLevel()->GetItem(0, &node));
    // The drag container holds a token and no copy of the filter, so the next drop sees this
    // change without a new AddFlavors call. Moving one node by 7 is enough to make the level
    // curves unequal.
    node.anchor.v += 7;
    ASSERT_TRUE(d->GetCurveLevel()->SetItem(0, &node));
    ASSERT_EQ(marked.ReciveFlavors(0, &drag, kTake, nullptr), 0);
    EXPECT_EQ(target->CountFilters(), 2);
    // The result is true when the curves differ, so false here means that the appended copy has
    // the same level curve as the dragged filter. A missing curve counts as different.
    EXPECT_FALSE(CSeparationMarked::CompareLevelCurve(
        d->GetCurveLevel(), static_cast<CSepFilterHSL*>(target->GetFilter(1))->GetCurveLevel()));
    EXPECT_TRUE(CSeparationMarked::CompareLevelCurve(d->GetCurveLevel(), nullptr));
}

TEST_F(Marked, DropsAppendCopiesByKind)
{
    // One drop onto a separation that starts with a single filter. Two dropped filters are
    // appended even when the kinds match, so the first row ends with 1 + 2 = 3; merging is kept
    // for a single one.
    struct Case {
        const char* what;
        uint32_t targetKind, droppedKind;
        int droppedCount;
        uint16_t modifiers;
        int filtersAfter;
        int32_t intensity; // of the last filter when it is HSL; 0: not checked
    } cases[] = {
        {"two filters append two copies", kHSL, kHSL, 2, kTake, 3, 100},
        {"with 0x80 the curve kinds start at -200", kHSL, kHSL, 2, kTake | kSub, 3, -200},
        {"Lab onto Lab appends", kLAB, kLAB, 1, kTake, 2, 0},
        {"median onto median changes nothing", kMed, kMed, 1, kTake, 1, 0},
        {"another kind appends", kK, kHSL, 1, kTake | kSub, 2, -200},
    };
    for (const Case& c : cases) {
        // A new set for each row, so filters appended by one case are not counted in the next.
        CSeparation s(&mc);
        CSeparationItem* target = addItem(s, "t", 1, 2, 3);
        CSeparationItem* source = addItem(s, "s", 4, 5, 6);
        target->NewFilter(c.targetKind);
        for (int i = 0; i < c.droppedCount; ++i)
            source->NewFilter(c.droppedKind);
        CSeparationMarked marked(&s);
        CDataContainer data(&mc);
        CSeparationFilterMarked chain(source);
        // The filters are added one by one from the filter list, so the data holds no entry for
        // the separation itself.
        for (int i = 0; i < c.droppedCount; ++i)
            ASSERT_EQ(chain.AddFlavors(i, &data, 0, nullptr, 0, nullptr, nullptr), 0);
        ASSERT_EQ(marked.ReciveFlavors(0, &data, c.modifiers, nullptr), 0) << c.what;
        EXPECT_EQ(target->CountFilters(), c.filtersAfter) << c.what;
        if (c.intensity) {
            // The cast is valid only for an HSL filter. Rows that drop another kind carry
            // intensity 0 and never get here, and a new row has to keep to that.
            auto* last = static_cast<CSepFilterHSL*>(target->GetFilter(target->CountFilters() - 1));
            EXPECT_EQ(last->GetIntensity(), c.intensity) << c.what;
        }
    }
}

TEST_F(Marked, DropsTakeNothingStaleOrOwn)
{
    CSeparationItem* a = addItem(set, "a", 1, 2, 3);
    CSeparationItem* b = addItem(set, "b", 4, 5, 6);
    a->NewFilter(kHSL);
    b->NewFilter(kLAB);
    b->NewFilter(kLAB);
    CSeparationMarked marked(&set);
    ASSERT_EQ(marked.AddFlavors(1, &drag, 0, nullptr, 0, nullptr, nullptr), 0);
    // The data holds separation 1 and its two filters. Taking them back would double the chain, so
    // the count has to stay at 2.
    ASSERT_EQ(marked.ReciveFlavors(1, &drag, kTake, nullptr), 0);
    EXPECT_EQ(b->CountFilters(), 2) << "a separation's own filters are not dropped onto it";

    // The dragged separation's filters are gone before the drop.
    b->DisposeAllFilters();
    EXPECT_FALSE(qelsep::DroppedFilters(&drag)[0].readable);
    EXPECT_TRUE(marked.IsAvailableFlavor(0, &drag, kTake)) << "the separation itself is still dragged";
    ASSERT_EQ(marked.ReciveFlavors(0, &drag, kTake, nullptr), 0);
    EXPECT_EQ(a->CountFilters(), 1);

    // The colour of a colour field recolours the separation on a drop
    // without the take modifier.
    CDataContainer both(&mc);
    CSeparationFilterMarked chain(a);
    ASSERT_EQ(chain.AddFlavors(0, &both, 0, nullptr, 0, nullptr, nullptr), 0);
    const float rgb[4] = {1.0f, 0.5f, 0.0f, 0};
    ASSERT_EQ(both.AddItem(qelsep::kFlavorRGB, 0, "Color", rgb, sizeof rgb, nullptr), 0);
    // The data offers both a filter and a colour, and the filter comes from another separation.
    // The modifier alone decides: with 0 the colour is used and the filter is ignored.
    ASSERT_EQ(marked.ReciveFlavors(1, &both, 0, nullptr), 0);
    uint8_t colour[4] = {};
    b->GetColorBase(colour);
    // Components from 0 to 1 are scaled to 255 and rounded: 0.5 * 255 = 127.5 becomes 128.
    EXPECT_EQ((std::vector<int>{colour[0], colour[1], colour[2]}), (std::vector<int>{255, 128, 0}));
    EXPECT_EQ(b->GetColorBaseSpace(), 0);

    // A colour alone does the same; with the take modifier it is not read.
    CDataContainer colourOnly(&mc);
    const float blue[4] = {0.0f, 0.0f, 0.2f, 0};
    ASSERT_EQ(colourOnly.AddItem(qelsep::kFlavorRGB, 0, "Color", blue, sizeof blue, nullptr), 0);
    // With the take modifier the call succeeds but does not look at the colour, so the red
    // component of 255 from the drop before is still there. The next call without the modifier
    // stores blue, 0.2 * 255 = 51.
    ASSERT_EQ(marked.ReciveFlavors(1, &colourOnly, kTake, nullptr), 0);
    b->GetColorBase(colour);
    EXPECT_EQ(colour[0], 255);
    ASSERT_EQ(marked.ReciveFlavors(1, &colourOnly, 0, nullptr), 0);
    b->GetColorBase(colour);
    EXPECT_EQ((std::vector<int>{colour[0], colour[1], colour[2]}), (std::vector<int>{0, 0, 51}));
}

} // namespace
