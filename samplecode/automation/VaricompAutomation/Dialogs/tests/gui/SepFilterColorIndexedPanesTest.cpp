// The indexed-colour filter's palette panes over a user item of a fixture
// dialog, bound to filters of a separation and a palette of swatches 16 to
// a row: the nearest palette colour, swatches added to and removed from the
// filter's colours (by the view, by key and by the eyedropper with its
// modifiers), the blink on the item's timer, the intensity pane's ticks,
// messages and updates with their undo steps, and its keys.
#include "SepFilterColorIndexedPanes.h"
#include "SepFilterViewGroups.h"

#include "CColorIndexed.h"
#include "CLayout.h"
#include "CLayoutFillFromSeparation.h"
#include "CNewDataController.h"
#include "CSepFilterColorIndexed.h"
#include "CSepFilterHSL.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CSeparationMarked.h"
#include "GlobalsADMItem.h"
#include "SepFilterSliderPanes.h"

#include "SepPaneTestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Colour = std::array<uint8_t, 3>;

// One swatch is 15 by 15; clickCell reckons with a pitch of 16 and an offset of 1, so a change of
// size here must be carried over there.
constexpr const char* kSwatch =
    "<BODY WIDTH=\"15\" HEIGHT=\"15\" "
    "<FILTERCOLOR NAME=\"ColorBase\" TOP=\"0\" LEFT=\"0\" WIDTH=\"15\" HEIGHT=\"15\">>";

// Reads the data by message number: 16671 carries a count, copied at once because the pointer may
// belong to the sender's local, and 16670 carries a palette entry, kept as a pointer.
class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        if (message == 16671)
            counts.push_back(*static_cast<int32_t*>(data));
        if (message == 16670)
            entries.push_back(static_cast<CColorIndexedItem*>(data));
    }
    void clear()
    {
        messages.clear();
        counts.clear();
        entries.clear();
    }
    std::vector<int32_t> messages;
    std::vector<int32_t> counts;
    std::vector<CColorIndexedItem*> entries;
};

// An eyedropper sample together with the buffer it points into. A copied Pick would still point at
// the first one's values, so the tests pass the address of the object they built.
struct Pick {
    Pick(Colour c, uint64_t modifiers = 0)
    {
        values[0] = c[0], values[1] = c[1], values[2] = c[2];
        sample.kind = 2;
        sample.values = values;
        sample.modifiers = modifiers;
        sample.map.composite = 0xF;
    }
    unsigned char values[64] = {};
    CPIEyedropperComponent::TSample sample{};
};

class IndexedPanes : public septest::SeparationDialog {
protected:
    void SetUp() override
    {
        // Screen and layout are both at 72, so the swatch is not scaled between them and clickCell
        // can work in plain pixels.
        ItemADMPane::SetScreenResolution(72);
        SeparationDialog::SetUp();
        layout.LoadFromStream(kSwatch, long(std::strlen(kSwatch)), "");
        layout.SetResolution(72);
        // Red, green, blue, red again, grey, then 35 dark entries.
        for (const Colour& c :
             std::vector<Colour>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}, {128, 128, 128}})
            add(c);
        // These land at 5 to 39 and differ from one another and from the first five, so red is the
        // palette's only duplicate (0 and 3) and 39 is the last index.
        for (int i = 0; i < 35; ++i)
            add({uint8_t(i), uint8_t(i), uint8_t(40 + i)});
        indexed = static_cast<CSepFilterColorIndexed*>(own->NewFilter(QelFourCC("sCID")));
        hsl = static_cast<CSepFilterHSL*>(own->NewFilter(QelFourCC("sHSL")));
        ASSERT_TRUE(indexed && hsl);
        // Drops the undo steps left by the setup, so that a later CanUndo speaks for the action
        // under test alone.
        while (set.CanUndo())
            set.RemoveState();
    }
    void add(Colour c)
    {
        const uint8_t bytes[4] = {c[0], c[1], c[2], 0};
        palette.NewItem(nullptr)->SetColorBase(bytes);
    }
    // The view as the editor group sets it: 16 a row, several selected.
    template <class Pane> std::unique_ptr<Pane> pane()
    {
        // The rectangle runs top, left, bottom, right: 35 high, which shows about two rows of 16,
        // and 259 wide, which holds 16 columns of 16 with 3 to spare.
        wxControl* item = userItem(ADMRect{10, 10, 45, 10 + 3 + 16 * 16});
        auto p = std::make_unique<Pane>(items, item, &heap, &marked, &layout, &filler);
        p->SetColumns(16);
        p->SetDirHorizontal(1);
        p->SetSingleSelection(0);
        p->SetAllwaysSelection(1);
        p->EnableDrag(false);
        p->EnableDrop(false);
        p->AddListener(&heard);
        return p;
    }
    void listColours(const std::vector<Colour>& colours)
    {
        // Changes the filter's list directly, with no message to a pane. A pane already bound
        // therefore keeps its old marks until it is sent 16163 or 16661.
        CColorIndexed* list = indexed->GetColors();
        while (list->CountItems() > 0)
            list->DisposeItem(list->GetEntry(0));
        for (const Colour& c : colours) {
            // The fourth byte is 9 here and 0 in the palette, so a colour is matched to its swatch
            // only if the comparison stops at three bytes.
            const uint8_t bytes[4] = {c[0], c[1], c[2], 9};
            list->NewItem(nullptr)->SetColorBase(bytes);
        }
    }
    std::vector<Colour> listed()
    {
        std::vector<Colour> out;
        CColorIndexed* list = indexed->GetColors();
        for (int i = 0; i < list->CountItems(); ++i) {
            uint8_t c[4];
            list->GetEntry(i)->GetColorBase(c);
            out.push_back({c[0], c[1], c[2]});
        }
        return out;
    }
    // Bit 1 is a swatch's selection; bit 2 is the intensity pane's tick on a colour the filter
    // holds.
    std::vector<int> marked_(uint64_t bit)
    {
        std::vector<int> out;
        for (int i = 0; i < marked.CountItems(); ++i)
            if (marked.TestItemBit(i, bit))
                out.push_back(i);
        return out;
    }
    void clickCell(wxControl* at, int index, ADMModifiers modifiers = 0)
    {
        // Aims at the middle of a cell: index 17 is column 1, row 1, so both coordinates are 1 +
        // 16 + 8 = 25. No scroll offset is added, so the view must be at its origin.
        const int h = 1 + 16 * (index % 16) + 8, v = 1 + 16 * (index / 16) + 8;
        track(at, 2, h, v, modifiers);
        track(at, -2, h, v, modifiers);
    }

    // The editor groups' grids: the item at `left`, over the fixture's
    // palette, layout and filler.
    TViewContainerDDParams grid(short left)
    {
        return {userItem(ADMRect{10, left, 45, short(left + 90)}), &heap, &marked, &layout, &filler, nullptr};
    }
    wxControl* typed(const char* type)
    {
        // The items share one rectangle, as no test looks at their place; ++_next gives each its
        // own id.
        const ADMRect r{320, 10, 340, 110};
        return dialogs.CreateItem(dialog, ++_next, type, &r, nullptr, nullptr, 0);
    }
    std::unique_ptr<SepFilterColorIndexedIntensityViewGroup> intensityGroup(const TViewContainerDDParams& params)
    {
        return std::make_unique<SepFilterColorIndexedIntensityViewGroup>(
            items, params, typed("ADM User Type"), typed("ADM Slider Type"), typed("ADM Text Edit Type"),
            typed("ADM Text Static Type"), typed("ADM Text Static Type"));
    }

    // The order matters: the layout takes the heap's address, and the marks and the filler take
    // the palette's, so each is declared after what it points to and destroyed before it.
    CNewDataController heap;
    CLayout layout{&heap, nullptr};
    CColorIndexed palette{ItemPane::MemoryController()};
    CColorIndexedMarked marked{&palette};
    CLayoutFillFromColorIndexedList filler{&palette};
    CSepFilterColorIndexed* indexed = nullptr;
    CSepFilterHSL* hsl = nullptr;
    Heard heard;
};

TEST_F(IndexedPanes, TheNearestColourIsAnExactOneOrTheFirstOfTheSmallestDistance)
{
    CColorIndexed small(ItemPane::MemoryController());
    for (const Colour& c : std::vector<Colour>{{10, 0, 0}, {0, 10, 0}, {0, 0, 0}, {255, 255, 255}}) {
        const uint8_t bytes[4] = {c[0], c[1], c[2], 0};
        small.NewItem(nullptr)->SetColorBase(bytes);
    }
    struct Case {
        Colour query;
        int index;
    };
    // By squared distance (5, 5, 0) is 50 from each of the first three entries, so index 0 wins by
    // coming first. (6, 4, 0) is 32 from entry 0, 52 from entry 2 and 72 from entry 1. The first
    // query is repeated last to show that nothing is carried between calls.
    const std::vector<Case> cases = {{{0, 0, 0}, 2}, {{5, 5, 0}, 0}, // a tie: the first
                                     {{6, 4, 0}, 0}, {{4, 6, 0}, 1}, {{250, 255, 255}, 3}, {{0, 0, 0}, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(SepFilterColorIndexedPane::GetNearestColorIndex(c.query[0], c.query[1], c.query[2], &small),
                  c.index)
            << int(c.query[0]) << "," << int(c.query[1]) << "," << int(c.query[2]);
    // The farthest colour there is still qualifies.
    CColorIndexed white(ItemPane::MemoryController());
    // Black to white is the greatest distance possible, 3 * 255 * 255 = 195075 when squared. A
    // search whose starting limit were no higher than that, compared strictly, would find nothing
    // here.
    const uint8_t w[4] = {255, 255, 255, 0};
    white.NewItem(nullptr)->SetColorBase(w);
    EXPECT_EQ(SepFilterColorIndexedPane::GetNearestColorIndex(0, 0, 0, &white), 0);
    CColorIndexed empty(ItemPane::MemoryController());
    EXPECT_EQ(SepFilterColorIndexedPane::GetNearestColorIndex(0, 0, 0, &empty), -1);
    EXPECT_EQ(SepFilterColorIndexedPane::GetNearestColorIndex(0, 0, 0, nullptr), -1);
}

TEST_F(IndexedPanes, BothPanesStartWithTheirColours)
{
    auto a = pane<SepFilterColorIndexedPane>();
    auto b = pane<SepFilterColorIndexedIntensityPane>();
    for (ViewContainerPaneDD* p :
         {static_cast<ViewContainerPaneDD*>(a.get()), static_cast<ViewContainerPaneDD*>(b.get())}) {
        // A missing colour comes back as null, so this has to stop the test before the pointer is
        // used below.
        ASSERT_NE(p->Color(ViewContainerPaneDD::kSelectionColor), nullptr);
        EXPECT_EQ(p->Color(ViewContainerPaneDD::kSelectionColor)->green, 0x4000);
        EXPECT_EQ(p->Color(ViewContainerPaneDD::kBackColor)->blue, 0xFFFF);
        EXPECT_EQ(p->Color(ViewContainerPaneDD::kItemSeparatorColor)->red, 45000);
        EXPECT_TRUE(p->IsCommandAllways());
    }
    EXPECT_FALSE(a->ObeyCommand(CCommander::CompactCommand(30, 0), nullptr))
        << "the indexed pane takes no key";
}

TEST_F(IndexedPanes, SwatchesAddAndRemoveTheFiltersColours)
{
    auto p = pane<SepFilterColorIndexedPane>();
    listColours({{255, 0, 0}});
    // 16163 binds the pane to a filter and marks the palette from its list. Binding is not an
    // edit, so it leaves no undo step.
    p->ListenToMessage(16163, indexed);
    EXPECT_EQ(p->UndoSeparation(), &set);
    EXPECT_EQ(marked_(1), (std::vector<int>{0, 3})) << "both entries of the colour";

    heard.clear();
    // Entry 3 is the second red, whose colour the list already holds, so selecting it must add
    // nothing, make no undo step and send no message.
    p->NotifySelectMessage(3);
    EXPECT_EQ(listed().size(), 1u) << "a colour held already";
    EXPECT_FALSE(set.CanUndo());
    EXPECT_TRUE(heard.messages.empty());

    // A click with Command on green's swatch adds it beside red.
    clickCell(p->GetItemRef(), 1, 0x40);
    EXPECT_EQ(listed(), (std::vector<Colour>{{255, 0, 0}, {0, 255, 0}}));
    EXPECT_EQ(std::count(heard.messages.begin(), heard.messages.end(), 16661), 1);
    // undoSteps also clears the steps it counts, which is why the next checks can expect CanUndo
    // to be false again.
    EXPECT_EQ(undoSteps(), 1);

    heard.clear();
    p->NotifyDeselectMessage(2);
    EXPECT_FALSE(set.CanUndo()) << "blue is not held";
    EXPECT_TRUE(heard.messages.empty());
    // The match is by colour and not by index: either red swatch takes the filter's single red
    // out.
    p->NotifyDeselectMessage(3);
    EXPECT_EQ(listed(), (std::vector<Colour>{{0, 255, 0}}));
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16661}));
    EXPECT_EQ(undoSteps(), 1);

    // Emptying the list counts as one undo step for the whole action.
    p->DeselectAll();
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(marked_(1).empty());
    EXPECT_EQ(undoSteps(), 1);
    p->NotifyDeselectMessage(1);
    EXPECT_FALSE(set.CanUndo()) << "an empty list";

    // Another kind leaves the marks and changes no colours.
    marked.MarkItemBit(4, 1);
    // Binding a filter of another kind leaves the pane without a list, so Colors is null and the
    // select and deselect calls below, even with index -1, must do nothing.
    p->ListenToMessage(16163, hsl);
    EXPECT_EQ(p->Colors(), nullptr);
    EXPECT_EQ(marked_(1), (std::vector<int>{4}));
    p->NotifySelectMessage(4);
    p->NotifyDeselectMessage(-1);
    EXPECT_FALSE(set.CanUndo());

    // 16661 marks the colours of the filter again.
    p->ListenToMessage(16163, indexed);
    listColours({{0, 0, 255}});
    // The list was changed behind the pane's back, so the marks are stale until this message
    // arrives with the list as its data.
    p->ListenToMessage(16661, indexed->GetColors());
    EXPECT_EQ(marked_(1), (std::vector<int>{2}));
}

TEST_F(IndexedPanes, PicksAddWithShiftRemoveWithShiftOptionAndElseBlink)
{
    auto p = pane<SepFilterColorIndexedPane>();
    // The sample is not a palette colour. Its nearest entry is 1, and that entry's pure green goes
    // into the list, not the sampled 10, 240, 5. Bit 0x20 is Shift and 0x80 is Option.
    Pick nearGreen({10, 240, 5}, 0x20);
    p->ListenToMessage(16241, &nearGreen.sample);
    EXPECT_TRUE(listed().empty()) << "no filter";

    p->ListenToMessage(16163, indexed);
    p->ListenToMessage(16241, &nearGreen.sample);
    EXPECT_EQ(listed(), (std::vector<Colour>{{0, 255, 0}}));
    EXPECT_EQ(marked_(1), (std::vector<int>{1}));
    Pick remove({10, 240, 5}, 0x20 | 0x80);
    p->ListenToMessage(16242, &remove.sample);
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(marked_(1).empty());
    // One step for the added colour and one for the removed one; the pick before a filter was
    // bound left none.
    EXPECT_EQ(undoSteps(), 2);

    Pick plain({0, 0, 250});
    p->ListenToMessage(16241, &plain.sample);
    EXPECT_TRUE(listed().empty());
    ASSERT_NE(p->BlinkTimer(), nullptr);
    EXPECT_EQ(p->BlinkIndex(), 2);
    CColorIndexedItem* blue = palette.GetEntry(2);
    EXPECT_EQ(blue->GetInverted(), 1);
    // Kept to show by address that later picks reuse this timer and do not start a second one.
    wxTimer* timer = p->BlinkTimer();
    EXPECT_EQ(timer->GetInterval(), 250);
    std::vector<int> flags;
    // Calling Notify by hand plays four ticks without waiting 250 ms for each. The entry starts
    // inverted, so the first tick clears it and the flags read 0, 1, 0, 1.
    for (int i = 0; i < 4; ++i) {
        timer->Notify();
        flags.push_back(blue->GetInverted());
    }
    EXPECT_EQ(flags, (std::vector<int>{0, 1, 0, 1}));
    p->ListenToMessage(16242, &plain.sample);
    EXPECT_EQ(p->BlinkTimer(), timer) << "the same entry: nothing new";

    // Option without Shift edits nothing and only moves the blink. The nearest entry is the grey
    // at 4, and blue must lose its inversion or it would stay drawn inverted.
    Pick grey({120, 130, 128}, 0x80);
    p->ListenToMessage(16242, &grey.sample);
    EXPECT_EQ(p->BlinkTimer(), timer) << "another entry: the same timer";
    EXPECT_EQ(p->BlinkIndex(), 4);
    EXPECT_EQ(blue->GetInverted(), 0);
    EXPECT_EQ(palette.GetEntry(4)->GetInverted(), 1);

    // 16243 ends the blinking: the timer goes, the index returns to -1 and the entry is put back
    // to normal.
    p->ListenToMessage(16243, &grey.sample);
    EXPECT_EQ(p->BlinkTimer(), nullptr);
    EXPECT_EQ(p->BlinkIndex(), -1);
    EXPECT_EQ(palette.GetEntry(4)->GetInverted(), 0);
    EXPECT_FALSE(set.CanUndo());

    // A pane destroyed while blinking takes its timer along.
    p->ListenToMessage(16241, &plain.sample);
    // settle runs after the pane is gone, so a timer that had outlived it would get its chance to
    // fire into a destroyed object.
    p.reset();
    qeltest::settle();
}

TEST_F(IndexedPanes, TheIntensityPaneTicksTheFirstEntryOfEachColourAndTellsTheSelection)
{
    auto p = pane<SepFilterColorIndexedIntensityPane>();
    listColours({{255, 0, 0}, {128, 128, 128}});
    // A selection left from before; binding the filter has to clear bit 1 and announce a count of
    // 0.
    marked.MarkItemBit(7, 1);
    p->ListenToMessage(16163, indexed);
    EXPECT_EQ(marked_(2), (std::vector<int>{0, 4})) << "only the first red";
    EXPECT_TRUE(marked_(1).empty());
    EXPECT_EQ(heard.counts, (std::vector<int32_t>{0}));

    heard.clear();
    // The plain click selects entry 3, and the one with Command (0x40) adds 17 to it. In this pane
    // a selection only chooses what later edits apply to, so the filter's list stays as it was.
    clickCell(p->GetItemRef(), 3);
    clickCell(p->GetItemRef(), 17, 0x40);
    EXPECT_EQ(marked_(1), (std::vector<int>{3, 17})) << "several swatches selected";
    ASSERT_FALSE(heard.entries.empty());
    EXPECT_EQ(heard.entries.back(), palette.GetEntry(17));
    EXPECT_EQ(listed().size(), 2u) << "selecting changes no filter";
    EXPECT_FALSE(set.CanUndo());

    heard.clear();
    p->DeselectAll();
    EXPECT_EQ(heard.counts, (std::vector<int32_t>{0}));
}

TEST_F(IndexedPanes, TheIntensityPaneSetsIntensitiesAsOneUndoStep)
{
    auto p = pane<SepFilterColorIndexedIntensityPane>();
    listColours({{255, 0, 0}, {128, 128, 128}});
    p->ListenToMessage(16163, indexed);
    // Intensity runs against the percentage: 0 gives 255 and 100 gives 0. At 50 the exact value is
    // 127.5, which comes out as 127.
    EXPECT_EQ(SepFilterColorIndexedIntensityPane::IntensityOfPercent(50), 127);
    EXPECT_EQ(SepFilterColorIndexedIntensityPane::IntensityOfPercent(0), 255);
    EXPECT_EQ(SepFilterColorIndexedIntensityPane::IntensityOfPercent(100), 0);

    marked.MarkItemBit(3, 1); // the second red
    marked.MarkItemBit(2, 1); // blue, not the filter's
    heard.clear();
    int32_t percent = 50;
    // The palette changes by swatch and the filter by colour. Entry 3 is marked and entry 0 is
    // not, so only entry 3 changes in the palette, yet the filter's one red follows because its
    // colour is the same.
    p->ListenToMessage(16662, &percent);
    EXPECT_EQ(palette.GetEntry(3)->GetIntensity(), 127);
    EXPECT_EQ(palette.GetEntry(2)->GetIntensity(), 127);
    EXPECT_EQ(palette.GetEntry(0)->GetIntensity(), 255) << "not selected";
    EXPECT_EQ(indexed->GetColors()->GetEntry(0)->GetIntensity(), 127);
    EXPECT_EQ(indexed->GetColors()->GetEntry(1)->GetIntensity(), 255);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16661}));
    EXPECT_EQ(undoSteps(), 1);

    marked.UnmarkItemBit(3, 1);
    percent = 100;
    // Only blue is still marked. Its palette entry goes to 0, but the filter does not hold blue,
    // so there is nothing to undo.
    p->ListenToMessage(16662, &percent);
    EXPECT_EQ(palette.GetEntry(2)->GetIntensity(), 0);
    EXPECT_FALSE(set.CanUndo()) << "no colour of the filter changed";

    // The separation's options and the filter's intensity reach every entry.
    own->SetSpotColor(1);
    // Only the low byte reaches the entries: 0x1234 arrives as 0x34. The spot flag 1 arrives as
    // 255.
    own->SetContrast(0x1234);
    p->ListenToMessage(16123, own);
    // The first, a middle and the last entry stand for the whole palette; none of them is
    // selected, so the options do not depend on the marks.
    for (int i : {0, 20, 39}) {
        EXPECT_EQ(palette.GetEntry(i)->GetSpot(), 255);
        EXPECT_EQ(palette.GetEntry(i)->GetContrast(), 0x34);
    }
    int32_t intensity = 42;
    p->ListenToMessage(16200, &intensity);
    EXPECT_EQ(palette.GetEntry(39)->GetSeparationIntensity(), 42);

    // Reset: each colour's lightness, no undo step.
    while (set.CanUndo())
        set.RemoveState();
    heard.clear();
    p->ResetAll();
    // Red already stood at 127 from the 50 percent above, so it is the grey's move from 255 to 128
    // that shows the reset at work.
    EXPECT_EQ(indexed->GetColors()->GetEntry(0)->GetIntensity(), 127);
    EXPECT_EQ(indexed->GetColors()->GetEntry(1)->GetIntensity(), 128);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16661}));
    EXPECT_FALSE(set.CanUndo());
}

TEST_F(IndexedPanes, TheIntensityPanesKeysMoveTheSelectionAndScroll)
{
    auto p = pane<SepFilterColorIndexedIntensityPane>();
    p->ListenToMessage(16163, indexed);
    auto key = [&](uint16_t k, uint16_t modifiers = 0) {
        return p->ObeyCommand(CCommander::CompactCommand(k, modifiers), nullptr);
    };
    // Codes 30 and 31 are Up and Down. The key counts as handled even where the selection cannot
    // move, so the result is true at both ends.
    EXPECT_TRUE(key(30));
    EXPECT_EQ(marked_(1), (std::vector<int>{39})) << "Up without a selection: the last";
    EXPECT_TRUE(key(31));
    EXPECT_EQ(marked_(1), (std::vector<int>{39})) << "Down at the last: nothing moves";
    p->DeselectAll();
    EXPECT_TRUE(key(31));
    EXPECT_EQ(marked_(1), (std::vector<int>{0})) << "Down without a selection: the first";
    EXPECT_TRUE(key(30));
    EXPECT_EQ(marked_(1), (std::vector<int>{0})) << "Up at the first";
    EXPECT_TRUE(key(31, 0x20));
    EXPECT_EQ(marked_(1), (std::vector<int>{0, 1})) << "Shift extends";
    // Without Shift the move starts from the entry reached last, 1, and replaces the whole
    // selection with 2.
    EXPECT_TRUE(key(31));
    EXPECT_EQ(marked_(1), (std::vector<int>{2}));
    // With Option the arrows are refused, as is a key the pane does not know; the selection stays
    // at 2, which the last announced entry confirms.
    EXPECT_FALSE(key(31, 0x80)) << "Option";
    EXPECT_FALSE(key(30, 0x80));
    EXPECT_FALSE(key(12));
    EXPECT_EQ(heard.entries.back(), palette.GetEntry(2));

    // The view shows two rows at a time of a palette of two and a half.
    EXPECT_TRUE(key(5));
    const int last = p->GetOriginV();
    EXPECT_GT(last, 0) << "End scrolls towards the last entry";
    EXPECT_TRUE(key(4));
    EXPECT_EQ(p->GetOriginV(), 0);
    // With two of the three rows in view, one step of key 7 already reaches the same origin as
    // End, and key 6 goes all the way back.
    EXPECT_TRUE(key(7));
    EXPECT_EQ(p->GetOriginV(), last);
    EXPECT_TRUE(key(6));
    EXPECT_EQ(p->GetOriginV(), 0);
}

} // namespace

// ---- the two palette grids inside their editor groups ----

TEST_F(IndexedPanes, TheEditorGroupsSetTheirGridsUpAndTheSkinColoursOnTheFirstOnly)
{
    TViewContainerDDParams params = grid(10);
    SepFilterColorIndexedViewGroup colours(items, params, typed("ADM User Type"));
    params = grid(300);
    auto intensities = intensityGroup(params);
    EXPECT_EQ(colours.Panes().front(), colours.Grid());
    EXPECT_EQ(intensities->Panes().front(), intensities->Grid());
    // 257 is 16 cells of 16 plus one closing pixel, scaled for the screen. The items were made 90
    // by 35, so the group must have resized them to a full 16 by 16 grid.
    const long side = std::lround(257.0 * GlobalsADMItem::ScaleX());
    for (ViewContainerPaneDD* view :
         {static_cast<ViewContainerPaneDD*>(colours.Grid()), static_cast<ViewContainerPaneDD*>(intensities->Grid())}) {
        ADMRect r{};
        items.GetBoundsRect(view->GetItemRef(), &r);
        EXPECT_EQ(r.right - r.left, side);
        EXPECT_EQ(r.bottom - r.top, std::lround(257.0 * GlobalsADMItem::ScaleY()));
        EXPECT_EQ(view->GetColumns(), 16);
        EXPECT_TRUE(view->IsDirHorizontal());
        EXPECT_FALSE(view->IsSingleSelection());
        EXPECT_TRUE(view->IsAllwaysSelection());
        EXPECT_FALSE(view->IsEnableDrag());
        EXPECT_FALSE(view->IsEnableDropMove());
        EXPECT_FALSE(view->IsEnableDropChange());
    }
    const ADMRGBColor* back = GlobalsADMItem::ColorPart(18);
    const NRGBColor* colour = colours.Grid()->Color(ViewContainerPaneDD::kBackColor);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->red, back->red);
    EXPECT_EQ(colour->blue, back->blue);
    // The ~ operator works on a promoted int, so the cast brings the result back to 16 bits:
    // 0x4000 becomes 0xBFFF and not a negative number.
    EXPECT_EQ(colours.Grid()->Color(ViewContainerPaneDD::kSelectionColor)->green, uint16_t(~back->green))
        << "the selection is the complement of the background";
    EXPECT_EQ(colours.Grid()->Color(ViewContainerPaneDD::kTextColor)->red, GlobalsADMItem::ColorPart(29)->red);
    EXPECT_EQ(intensities->Grid()->Color(ViewContainerPaneDD::kSelectionColor)->green, 0x4000)
        << "the intensity grid keeps its own colours";
}

TEST_F(IndexedPanes, TheTabMenuDeselectsEveryColourOrResetsTheIntensities)
{
    TViewContainerDDParams params = grid(10);
    SepFilterColorIndexedViewGroup colours(items, params, typed("ADM User Type"));
    listColours({{255, 0, 0}, {0, 0, 255}});
    colours.Grid()->ListenToMessage(16163, indexed);
    ASSERT_EQ(marked_(1), (std::vector<int>{0, 2, 3}));
    // 18201 carries the index of the chosen menu entry by pointer. The variable is left at 0 after
    // the second send and used again for the intensity group.
    int32_t entry = 1;
    colours.ListenToMessage(18201, &entry);
    EXPECT_EQ(listed().size(), 2u) << "entry 1 has no action";
    EXPECT_FALSE(set.CanUndo());
    entry = 0;
    colours.ListenToMessage(18201, &entry);
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(marked_(1).empty()) << "no swatch stays selected";
    ASSERT_TRUE(set.CanUndo());
    set.DoUndo();
    // Undo may bring back a different filter object, so the old pointer is not used again. The
    // filter is fetched from the set, at index 0 because it was added first, and the fixture's
    // pointer is moved to it.
    CSepFilterColorIndexed* restored =
        static_cast<CSepFilterColorIndexed*>(set.GetSeparationItem(0)->GetFilter(0));
    EXPECT_EQ(restored->GetColors()->CountItems(), 2) << "undo brings the colours back";
    undoSteps();
    indexed = restored;

    // The intensity grid's entry 0 gives every colour its lightness as
    // intensity, with no undo step.
    params = grid(300);
    auto intensities = intensityGroup(params);
    listColours({{255, 0, 0}, {200, 100, 0}});
    // 7 and 9 are far from the expected results, so both colours must really be rewritten for the
    // test to pass.
    indexed->GetColors()->GetEntry(0)->SetIntensity(7);
    indexed->GetColors()->GetEntry(1)->SetIntensity(9);
    intensities->Grid()->ListenToMessage(16163, indexed);
    undoSteps();
    intensities->ListenToMessage(18201, &entry);
    // Lightness is half the sum of the largest and smallest channel: red gives 255 / 2 = 127, and
    // 200, 100, 0 gives 200 / 2 = 100.
    EXPECT_EQ(indexed->GetColors()->GetEntry(0)->GetIntensity(), 127);
    EXPECT_EQ(indexed->GetColors()->GetEntry(1)->GetIntensity(), 100);
    EXPECT_EQ(undoSteps(), 0);
}
