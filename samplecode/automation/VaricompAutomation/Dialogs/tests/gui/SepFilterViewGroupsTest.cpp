// The filter editor groups, the tab menu and the separation dialog's option
// groups over items made in a fixture dialog: the intensity group following
// the selected filter's kind, the tab-menu actions (curve resets with one
// undo step, the level short form, the CMY reset as one step, the popup
// resets, entries without an action), moves by the frame's displacement,
// the tab menu's button following the tab pane, the options tab's kind and
// index rule, the preview options' messages, maps and keys, and the
// generate dialog's modes.
#include "PreviewSPRGroup.h"
#include "SepFilterViewGroups.h"
#include "SeparationPreviewGroups.h"
#include "VaricompGenerateDialog.h"

#include "ModalRun.h"

#include "CCurveKinds.h"
#include "CPILayerFilterCTNR.h"
#include "CPIPreviewComponentCTNR.h"
#include "CSepFilterCMY.h"
#include "CSepFilterChannel.h"
#include "CSepFilterHSB.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterLAB.h"
#include "CSepFilterMedian.h"
#include "CSepFilterW.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CStPrefFileXML.h"
#include "SepFilterColorProfilePane.h"
#include "SepFilterCurvePanes.h"
#include "SepFilterPopupPanes.h"
#include "SepFilterSliderPanes.h"
#include "SepGradientBasePanes.h"
#include "SepSpectrumPane.h"
#include "TabMenuPanes.h"
#include "TabPane.h"
#include "TogglePanes.h"
#include "ValuePanes.h"

#include "CListener.h"
#include "GuiItemSupport.h"
#include "qelADMTesting.h"

#include <wx/timer.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Keeps payloads as bare addresses. A sender may pass the address of a local, so they must not be
// read after the call has returned; the tests compare message numbers.
class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        payloads.push_back(data);
    }
    std::vector<int32_t> messages;
    std::vector<void*> payloads;
};

// One separation item with a filter for each group under test, plus makers for the many dialog
// items the group constructors take. Groups are built inside the tests, so they go away before the
// fixture's separation, filters and histogram do.
class EditorGroups : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
        set.InitSeparation();
        item = set.NewItem(nullptr);
        // The order of these calls fixes each filter's position in the item: HSL is 0, K is 1 and
        // CMY is 2. The CMY test fetches its filter by position 2 after an undo, so a filter
        // inserted earlier would break it.
        hsl = static_cast<CSepFilterHSL*>(item->NewFilter(QelFourCC("sHSL")));
        k = static_cast<CSepFilterK*>(item->NewFilter(QelFourCC("sK  ")));
        cmy = static_cast<CSepFilterCMY*>(item->NewFilter(QelFourCC("sCMY")));
        median = static_cast<CSepFilterMedian*>(item->NewFilter(QelFourCC("sMed")));
        channel = static_cast<CSepFilterChannel*>(item->NewFilter(QelFourCC("sChn")));
        ASSERT_TRUE(hsl && k && cmy && median && channel);
        // The setup's own undo states are removed, or the tests that expect exactly one step would
        // count them too.
        while (set.CanUndo())
            set.RemoveState();
    }
    wxControl* make(const char* type, short top = 250, short left = 10)
    {
        // Top comes before left, in the rectangle as in the parameters. An item is always 40 high
        // and 100 wide; tests that need another size set the bounds afterwards.
        const ADMRect r{top, left, short(top + 40), short(left + 100)};
        return dialogs.CreateItem(dialog, ++_next, type, &r, nullptr, nullptr, 0);
    }
    wxControl* user() { return make("ADM User Type"); }
    wxControl* text() { return make("ADM Text Static Type"); }
    wxControl* field() { return make("ADM Text Edit Type"); }
    wxControl* slider() { return make("ADM Slider Type"); }
    wxControl* popup() { return make("ADM Popup Menu Type"); }
    // Empties the undo stack while counting, so each call reports the steps since the last one. A
    // test that wants to undo must do so before calling it.
    int undoSteps()
    {
        int n = 0;
        while (set.CanUndo()) {
            set.RemoveState();
            ++n;
        }
        return n;
    }
    // Sends a tab-menu choice as the group receives it: 18201 with the address of the entry's
    // index. The index is a local copy, valid for the length of the call.
    void menu(ItemPane& group, int32_t entry) { group.ListenToMessage(18201, &entry); }

    // Selects the filter in the hue and second curve panes directly, not in the whole group, which
    // is enough for the curve resets. The one histogram serves both curves.
    std::unique_ptr<SepFilterHSLViewGroup> hslGroup()
    {
        auto g = std::make_unique<SepFilterHSLViewGroup>(items, user(), user(), user(), 16010, user(), user(),
                                                         text(), text(), text(), text(), text(), text(), text(),
                                                         text(), nullptr, nullptr, 10, histogram, histogram);
        g->Hue()->ListenToMessage(16163, hsl);
        g->Second()->ListenToMessage(16163, hsl);
        return g;
    }

    long _next = 40;
    // All zero and held by the fixture, so it outlives the groups that are given its address.
    long double histogram[256]{};
    CSeparation set{ItemPane::MemoryController()};
    CSeparationItem* item = nullptr;
    CSepFilterHSL* hsl = nullptr;
    CSepFilterK* k = nullptr;
    CSepFilterCMY* cmy = nullptr;
    CSepFilterMedian* median = nullptr;
    CSepFilterChannel* channel = nullptr;
};

// Alternates filters that show the group with ones that hide it, so each step has to change the
// visible state and a leftover from the step before can't pass. HSL and K stand for the kinds that
// show it.
TEST_F(EditorGroups, TheIntensityGroupShowsForTheNineKindsAndHidesForMedianOrNone)
{
    wxControl* frame = user();
    SepFilterIntensityViewGroup group(items, frame, slider(), field(), text(), text(), popup(), text());
    EXPECT_FALSE(items.IsVisible(frame)) << "the frame is hidden at construction";
    ASSERT_EQ(group.Panes().size(), 3u);
    // Hidden explicitly, so that the first case, the HSL filter, is a change from hidden to shown.
    group.DoHide();
    struct Case {
        CSeparationFilter* filter;
        bool visible;
    };
    for (const Case& c : {Case{hsl, true}, Case{median, false}, Case{k, true}, Case{nullptr, false}}) {
        group.ListenToMessage(16163, c.filter);
        EXPECT_EQ(group.Visible(), c.visible);
        EXPECT_EQ(items.IsVisible(group.Slider()->GetItemRef()), c.visible);
    }
    EXPECT_FALSE(items.IsVisible(frame)) << "the frame is never shown";
    EXPECT_EQ(group.Clone(), nullptr);
}

// The expected curves are built separately with CCurveHue256 and compared as a whole. Menu entry 1
// corresponds to Reset kind 2 and entry 2 to kind 3 with a hue, so the entry number isn't the
// reset kind.
TEST_F(EditorGroups, HueCurveResetsAreOneUndoStepEachAndEntryFourDoesNothing)
{
    auto group = hslGroup();
    Heard heard;
    group->Hue()->AddListener(&heard);
    CCurveBezier* curve = hsl->GetCurveHue();
    // Starts in mode 1 so that the switch to mode 0 can be seen; with a curve already in mode 0
    // the check after the reset would prove nothing.
    curve->SetMode(1);

    // Entry 4 comes first, while the message list is still empty and the undo stack drained, so
    // any effect would show at once.
    menu(*group, 4);
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_TRUE(heard.messages.empty());

    menu(*group, 1);
    EXPECT_EQ(curve->GetMode(), 0) << "a curve in mode 1 is switched to 0 first";
    CCurveHue256 high(ItemPane::MemoryController());
    high.Reset(2, nullptr);
    EXPECT_TRUE(*curve == high);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16251}));
    EXPECT_EQ(undoSteps(), 1);

    // The base value is negative here: the reset takes it plus 255.
    const int64_t baseValue = group->Hue()->GetBaseValue();
    menu(*group, 2);
    CCurveHue256 around(ItemPane::MemoryController());
    const int32_t hue = int32_t(baseValue < 0 ? baseValue + 255 : baseValue);
    around.Reset(3, &hue);
    // 257 points, because positions 0 to 256 are counted at both ends of a box 256 wide. The
    // expected curve is calculated over them before the comparison.
    std::vector<qelTypes::VPoint> points(257);
    qelTypes::VRect bounds{};
    bounds.bottom = 100;
    bounds.right = 256;
    around.Calculate(points.data(), 257, uint8_t(1), bounds, 1.0f, 1.0f);
    EXPECT_TRUE(*curve == around) << "shaped around " << hue;
    EXPECT_EQ(undoSteps(), 1);
}

// The counterpart of the hue reset: here mode 1 must survive. Entry 0 changes the curve with one
// message and one undo step, and entry 1 leaves no undo step at all.
TEST_F(EditorGroups, TheLevelResetIsTheShortFormAndKeepsTheMode)
{
    SepFilterLevelViewGroup group(items, user(), user(), user(), 16011, user(), 16012, text(), text(), text(),
                                  text());
    // The level pane has a curve only after it has heard a filter, so the selection comes before
    // GetCurve().
    group.Level()->ListenToMessage(16163, hsl);
    CCurveBezier* curve = group.Level()->GetCurve();
    ASSERT_NE(curve, nullptr);
    curve->SetMode(1);
    Heard heard;
    group.Level()->AddListener(&heard);
    menu(group, 0);
    EXPECT_EQ(curve->GetMode(), 1);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16211}));
    EXPECT_EQ(undoSteps(), 1);
    menu(group, 1);
    EXPECT_EQ(undoSteps(), 0);
}

// The three starting values all differ from 0, so a state saved after the first or second slider
// had been reset would give back a 0 in place of 30 or -40. Undoing once and finding all three
// proves that the state was taken first.
TEST_F(EditorGroups, TheCMYResetIsOneUndoStepTakenBeforeAnyValueChanged)
{
    // Written straight to the filter before the group exists, so these values are what the sliders
    // load and what the undo must bring back.
    cmy->SetCian(30);
    cmy->SetMagenta(-40);
    cmy->SetYellow(200);
    SepFilterCMYViewGroup group(items, user(), slider(), slider(), slider(), field(), field(), field(), text(),
                                text(), text(), text(), text(), text());
    for (int c = 0; c < 3; ++c)
        group.Slider(c)->ListenToMessage(16163, cmy);
    menu(group, 0);
    EXPECT_EQ(cmy->GetCian(), 0);
    EXPECT_EQ(cmy->GetMagenta(), 0);
    EXPECT_EQ(cmy->GetYellow(), 0);
    for (int c = 0; c < 3; ++c) {
        // The sliders and the fields have to show the reset too, not just the filter, or the next
        // release would start from a stale display.
        EXPECT_EQ(items.GetIntValue(group.Slider(c)->GetItemRef()), 0);
        EXPECT_EQ(items.GetIntValue(group.Text(c)->GetItemRef()), 0);
    }
    ASSERT_TRUE(set.CanUndo());
    // Undone here rather than counted with undoSteps(), which would throw the state away.
    ASSERT_EQ(set.DoUndo(), 0);
    // Fetched again by position instead of through cmy, because restoring a state may replace the
    // filter objects and leave the old pointer behind.
    auto* restored = static_cast<CSepFilterCMY*>(set.GetSeparationItem(0)->GetFilter(2));
    EXPECT_EQ(restored->GetCian(), 30);
    EXPECT_EQ(restored->GetMagenta(), -40);
    EXPECT_EQ(restored->GetYellow(), 200);
    EXPECT_FALSE(set.CanUndo()) << "one step for the whole reset";
}

TEST_F(EditorGroups, TheChannelResetChoosesNoChannel)
{
    // Declared before the group, which is given its address, so it is destroyed after it.
    std::vector<TChannelInfo> channels(2);
    SepFilterChannelViewGroup group(items, user(), popup(), text(), &channels, -1);
    // A real channel is chosen first; -1 after the reset is then a change and not the starting
    // value.
    channel->SetChannelNo(1);
    group.Popup()->ListenToMessage(16163, channel);
    Heard heard;
    group.Popup()->AddListener(&heard);
    menu(group, 0);
    EXPECT_EQ(channel->GetChannelNo(), -1);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16451}));
    // At least one step, not exactly one: the test leaves the number of states open as long as the
    // reset can be undone.
    EXPECT_GE(undoSteps(), 1);
}

// Both panes are given their filter first, so an entry with an action would have something to
// write. The absence of undo steps is then due to the entry and not to a missing filter.
TEST_F(EditorGroups, EntriesWithoutAnActionAndTheMedianTabChangeNothing)
{
    SepFilterMedianViewGroup group(items, user(), text(), slider(), field(), &set);
    group.Slider()->ListenToMessage(16163, median);
    auto k_ = std::make_unique<SepFilterKViewGroup>(items, user(), user(), user(), user(), user(), text(), text(),
                                                    text(), text(), text(), text(), text(), text(), nullptr,
                                                    nullptr, 10, histogram, histogram);
    k_->Light()->ListenToMessage(16163, k);
    menu(group, 0);
    menu(*k_, 2);
    EXPECT_EQ(undoSteps(), 0);
}

// The test doesn't assume where the frame ends up; it reads the frame's new place and asks that
// the slider moved by as much. If the frame's left went from 100 to 40, the slider's would have to
// go from 110 to 50.
TEST_F(EditorGroups, DoMoveMovesThePanesByTheFramesDisplacement)
{
    wxControl* frame = make("ADM User Type", 100, 100);
    wxControl* sliderItem = make("ADM Slider Type", 120, 110);
    wxControl* label = make("ADM Text Static Type", 150, 110);
    SepFilterMedianViewGroup group(items, frame, label, sliderItem, field(), &set);
    ADMRect before{}, after{}, frameAfter{};
    items.GetBoundsRect(sliderItem, &before);
    group.DoMove(40, 60);
    items.GetBoundsRect(frame, &frameAfter);
    items.GetBoundsRect(sliderItem, &after);
    EXPECT_EQ(after.left - before.left, frameAfter.left - 100);
    EXPECT_EQ(after.top - before.top, frameAfter.top - 100);
    Rect bounds{};
    group.GetBounds(&bounds);
    EXPECT_EQ(bounds.left, frameAfter.left);
    EXPECT_EQ(bounds.top, frameAfter.top);
    // A target far outside the window, near the end of the 16-bit range. The label started at 110
    // with the frame at 100, so the 10 between them must remain wherever the frame is put.
    group.DoMove(-30000, -30000);
    items.GetBoundsRect(label, &after);
    items.GetBoundsRect(frame, &frameAfter);
    EXPECT_EQ(after.left - frameAfter.left, 10) << "the label keeps its place relative to the frame";
}

// The same checks run over five groups: the strip is in the group's pane list, sits on the item
// passed at its constructor position, takes the right curve from the filter, and follows showing
// and hiding. A swapped constructor argument would show as a wrong item or curve.
TEST_F(EditorGroups, TheStripsAndTheLabSwatchArePanesOfTheirGroupsAndFollowTheSelectedFilter)
{
    // Added here and not in SetUp, as only this test needs them; they come after the five fixture
    // filters and so leave those positions alone.
    auto* hsb = static_cast<CSepFilterHSB*>(item->NewFilter(QelFourCC("sHSB")));
    auto* w = static_cast<CSepFilterW*>(item->NewFilter(QelFourCC("sW  ")));
    auto* lab = static_cast<CSepFilterLAB*>(item->NewFilter(QelFourCC("sLAB")));
    ASSERT_TRUE(hsb && w && lab);
    // The items in constructor order: the group's strips go over these.
    struct Strip {
        const char* name;
        wxControl* item;
        SepCurveLockPane* pane;
        CCurveBezier* curve; // of the group's filter
    };
    struct Case {
        std::unique_ptr<SepFilterViewGroup> group;
        CSeparationFilter* filter;
        std::vector<Strip> strips;
    };
    std::vector<Case> cases;
    {
        // These two items get names because the strips must be found on them again; the other
        // items are made in place.
        wxControl *spectrum = user(), *base = user();
        auto g = std::make_unique<SepFilterHSLViewGroup>(items, user(), user(), spectrum, 16010, user(), base, text(),
                                                         text(), text(), text(), text(), text(), text(), text(),
                                                         nullptr, nullptr, 10, histogram, histogram);
        std::vector<Strip> strips = {{"HSL spectrum", spectrum, g->Spectrum(), hsl->GetCurveHue()},
                                     {"HSL lightness base", base, g->SecondBase(), hsl->GetCurveLightness()}};
        EXPECT_EQ(g->Spectrum()->PictureID(), 16010);
        // Tells the base strip's class, which the base pointer hides: the lightness strip here,
        // the brightness one in the HSB group.
        EXPECT_NE(dynamic_cast<SepGradientBaseLightPane*>(g->SecondBase()), nullptr);
        // Moving the unique_ptr moves ownership but not the group, so the pane pointers already
        // stored in strips stay good.
        cases.push_back({std::move(g), hsl, strips});
    }
    {
        wxControl *spectrum = user(), *base = user();
        auto g = std::make_unique<SepFilterHSBViewGroup>(items, user(), user(), spectrum, 16010, user(), base, text(),
                                                         text(), text(), text(), text(), text(), text(), text(),
                                                         nullptr, nullptr, 10, histogram, histogram);
        std::vector<Strip> strips = {{"HSB spectrum", spectrum, g->Spectrum(), hsb->GetCurveHue()},
                                     {"HSB brightness base", base, g->SecondBase(), hsb->GetCurveBrightness()}};
        EXPECT_NE(dynamic_cast<SepGradientBaseBrightPane*>(g->SecondBase()), nullptr);
        cases.push_back({std::move(g), hsb, strips});
    }
    {
        wxControl *light = user(), *saturation = user();
        auto g = std::make_unique<SepFilterKViewGroup>(items, user(), user(), light, user(), saturation, text(),
                                                       text(), text(), text(), text(), text(), text(), text(),
                                                       nullptr, nullptr, 10, histogram, histogram);
        std::vector<Strip> strips = {{"K lightness base", light, g->LightBase(), k->GetCurveLightness()},
                                     {"K saturation base", saturation, g->SaturationBase(), k->GetCurveSaturation()}};
        EXPECT_NE(dynamic_cast<SepGradientBaseSaturaPane*>(g->SaturationBase()), nullptr);
        cases.push_back({std::move(g), k, strips});
    }
    {
        wxControl* light = user();
        auto g = std::make_unique<SepFilterWViewGroup>(items, user(), user(), light, text(), text(), text(), text(),
                                                       nullptr, nullptr, 10, histogram);
        // A single curve in this group, and so one strip and one histogram.
        std::vector<Strip> strips = {{"W lightness base", light, g->LightBase(), w->GetCurveLightness()}};
        cases.push_back({std::move(g), w, strips});
    }
    {
        wxControl* saturation = user();
        auto g = std::make_unique<SepFilterSaturationViewGroup>(items, user(), user(), saturation, text(), text(),
                                                                text(), text(), nullptr, nullptr, 10, histogram);
        // The saturation group has no filter kind of its own in this test; it is tried with the
        // HSL filter and takes its saturation curve.
        std::vector<Strip> strips = {{"saturation base", saturation, g->SaturationBase(), hsl->GetCurveSaturation()}};
        cases.push_back({std::move(g), hsl, strips});
    }
    for (Case& c : cases) {
        // What the separation-item list does: every pane of the group hears
        // the selected filter.
        for (ItemPane* pane : c.group->Panes())
            pane->ListenToMessage(16163, c.filter);
        for (const Strip& strip : c.strips) {
            const auto& panes = c.group->Panes();
            // The message above reached the strips through this list, so a strip left out of it
            // would never get its curve or be hidden with its group.
            EXPECT_NE(std::find(panes.begin(), panes.end(), strip.pane), panes.end()) << strip.name;
            EXPECT_EQ(strip.pane->GetItemRef(), strip.item) << strip.name;
            EXPECT_EQ(strip.pane->GetCurve(), strip.curve) << strip.name << ": the padlock's curve";
        }
        c.group->DoShow(1);
        for (const Strip& strip : c.strips)
            EXPECT_TRUE(items.IsVisible(strip.item)) << strip.name;
        c.group->DoHide();
        for (const Strip& strip : c.strips)
            EXPECT_FALSE(items.IsVisible(strip.item)) << strip.name;
        // A median filter has no curve to give, and the strips must let go of the old one instead
        // of keeping a pointer into the filter selected before.
        for (ItemPane* pane : c.group->Panes())
            pane->ListenToMessage(16163, median);
        for (const Strip& strip : c.strips)
            EXPECT_EQ(strip.pane->GetCurve(), nullptr) << strip.name << ": no curve for another kind";
    }

    // The Lab swatch is enabled for a Lab filter only and moves with its
    // group.
    wxControl* frame = make("ADM User Type", 100, 100);
    wxControl* swatch = make("ADM User Type", 120, 130);
    SepFilterLABViewGroup labGroup(items, frame, text(), slider(), field(), text(), swatch, &set);
    ASSERT_NE(labGroup.Colour(), nullptr);
    EXPECT_EQ(labGroup.Colour()->GetItemRef(), swatch);
    // The swatch is reached through the pane list again, so this also proves that it belongs to
    // the group.
    for (ItemPane* pane : labGroup.Panes())
        pane->ListenToMessage(16163, lab);
    EXPECT_TRUE(items.IsEnabled(swatch));
    EXPECT_EQ(labGroup.Colour()->Filter(), lab);
    for (ItemPane* pane : labGroup.Panes())
        pane->ListenToMessage(16163, hsl);
    EXPECT_FALSE(items.IsEnabled(swatch));
    labGroup.DoMove(40, 60);
    ADMRect r{};
    items.GetBoundsRect(swatch, &r);
    ADMRect f{};
    items.GetBoundsRect(frame, &f);
    // The distances from before the move: 130 - 100 across and 120 - 100 down, since make() takes
    // the top first.
    EXPECT_EQ(r.left - f.left, 30);
    EXPECT_EQ(r.top - f.top, 20);
}

// ---- the tab menu and the options tab ----

class Page : public SepFilterMedianViewGroup {
public:
    using SepFilterMedianViewGroup::SepFilterMedianViewGroup;
    void ListenToMessage(int32_t message, void* data) override
    {
        heard.push_back(message);
        SepFilterMedianViewGroup::ListenToMessage(message, data);
    }
    std::vector<int32_t> heard;
};

// Goes through the button's two inputs: 18266 decides whether it is seen, by the packed menu value
// with 0 for an empty menu, and 18264 decides which group gets the choices.
TEST_F(EditorGroups, TheTabMenuButtonFollowsTheCurrentEntryAndHidesWhenEmpty)
{
    TabMenuGroup group(items, make("ADM User Type", 10, 10), make("ADM User Type", 10, 200), 16300, 16301,
                       16302, true);
    TabMenuButtonPane* button = group.Button();
    EXPECT_FALSE(items.IsVisible(button->GetItemRef())) << "hide-if-empty starts hidden";
    int32_t range = PictureMenuButtonPane::PackMenuStrID(16300, 16306);
    button->ListenToMessage(18266, &range);
    EXPECT_TRUE(items.IsVisible(button->GetItemRef()));
    range = 0;
    button->ListenToMessage(18266, &range);
    EXPECT_FALSE(items.IsVisible(button->GetItemRef()));

    Page page(items, user(), text(), slider(), field(), &set);
    button->ListenToMessage(18264, &page);
    EXPECT_EQ(button->Target(), &page);
    // A choice reaches the target as 18201, the message the other tests send through menu().
    button->NotifyMenuMessage(0);
    EXPECT_EQ(page.heard, (std::vector<int32_t>{18201}));
    button->ListenToMessage(18264, nullptr);
    EXPECT_EQ(button->Target(), nullptr);
    button->NotifyMenuMessage(0);
    EXPECT_EQ(page.heard.size(), 1u) << "without a target a choice reaches no group";

    {
        // A page that goes away while it is the target leaves the button
        // without one; retargeting afterwards touches nothing freed.
        Page gone(items, user(), text(), slider(), field(), &set);
        // The target is destroyed at the end of this block, with the button still pointing at it;
        // the page's end has to clear the button's target.
        button->ListenToMessage(18264, &gone);
    }
    EXPECT_EQ(button->Target(), nullptr);
    button->ListenToMessage(18264, &page);
    EXPECT_EQ(button->Target(), &page);

    ADMRect before{}, after{};
    items.GetBoundsRect(button->GetItemRef(), &before);
    // Growth in height moves the button down and growth in width leaves it, so the second
    // inflation can be measured against the same starting rectangle: 12 down.
    group.DoInflate(30, 0);
    items.GetBoundsRect(button->GetItemRef(), &after);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.left, before.left) << "growing in width does not move the button";
    group.DoInflate(0, 12);
    items.GetBoundsRect(button->GetItemRef(), &after);
    EXPECT_EQ(after.top, before.top + 12);
}

// The kept tab is limited by what the new kind offers. Kind 3 is the K filter, and there a third
// tab, index 2, falls back to index 1, while kind 0 keeps index 2.
TEST_F(EditorGroups, TheOptionsTabShowsTheFiltersKindKeepingTheTabByTheIndexRule)
{
    EXPECT_EQ(SepOptionsTabPane::KindIndex(QelFourCC("sK  ")), 3);
    EXPECT_EQ(SepOptionsTabPane::KindIndex(QelFourCC("xxxx")), -1);
    EXPECT_EQ(SepOptionsTabPane::TabIndexFor(0, 2), 2);
    EXPECT_EQ(SepOptionsTabPane::TabIndexFor(3, 2), 1) << "the K set's second tab for a third tab";
    EXPECT_EQ(SepOptionsTabPane::TabIndexFor(3, 1), 1);

    // Owns the pages, while the tab data holds bare pointers to them. It is declared before the
    // pane, so the pages are still there when the pane is destroyed.
    std::vector<std::unique_ptr<Page>> pages;
    TTabData tabs[SepOptionsTabPane::kKinds];
    for (int kind = 0; kind < SepOptionsTabPane::kKinds; ++kind) {
        // The structure is initialised first and filled afterwards; in the other order the count
        // and the pages would be wiped.
        TabPane::InitTabData(&tabs[kind]);
        tabs[kind].count = 3;
        for (int t = 0; t < 3; ++t) {
            pages.push_back(std::make_unique<Page>(items, user(), text(), slider(), field(), &set));
            tabs[kind].pages[t] = pages.back().get();
        }
    }
    SepOptionsTabPane pane(items, make("ADM User Type", 10, 10), make("ADM User Type", 10, 300), tabs,
                           16300, 16301, 16302, true);
    for (auto& page : pages)
        EXPECT_FALSE(page->Visible()) << "every listed page is hidden";
    pane.ListenToMessage(16163, hsl);
    // Tab 2 is chosen under HSL so that the change to K has to apply the rule; from tab 0 or 1 the
    // index would simply stay.
    pane.Tabs()->SetTabIndex(2);
    pane.ListenToMessage(16163, k);
    EXPECT_EQ(pane.Tabs()->GetTabIndex(), 1);
    // The page comes from entry 3 of the table, the index KindIndex() gives for K, which links the
    // filter kind to its set of tabs.
    EXPECT_EQ(pane.Tabs()->TabData().pages[0], tabs[3].pages[0]);
    // No filter means an empty set of tabs, not the last one kept.
    pane.ListenToMessage(16163, nullptr);
    EXPECT_EQ(pane.Tabs()->TabData().count, 0);
}

// ---- the preview group and the editing column ----

TEST_F(EditorGroups, ThePreviewGroupLaysItsControlsOutAndMovesThePreviewForTheRules)
{
    wxControl* preview = make("ADM User Type", 40, 40);
    items.SetBoundsRect(preview, ADMRect{40, 40, 240, 340});
    wxControl* scrollH = make("ADM Scrollbar Type", 240, 100);
    wxControl* scrollV = make("ADM Scrollbar Type", 40, 340);
    wxControl* zoom = make("ADM Text Edit Type", 240, 40);
    wxControl* ruleH = make("ADM User Type", 23, 40);
    // make() gives 40 by 100, so the rules need their real bounds: 23 to 40 is 17 high, and the
    // vertical rule's 19 to 40 is 21 wide.
    items.SetBoundsRect(ruleH, ADMRect{23, 40, 40, 340});
    wxControl* ruleV = make("ADM User Type", 40, 19);
    items.SetBoundsRect(ruleV, ADMRect{40, 19, 240, 40});
    wxControl* origin = make("ADM User Type", 23, 19);
    qelTypes::TChannelMap map{};
    const qelTypes::VRect layer{0, 0, 30, 40};
    // Both containers are passed by address and stand before the group, so they outlive it.
    CPILayerFilterCTNR filters(nullptr, ItemPane::MemoryController(), nullptr, nullptr);
    CPIPreviewComponentCTNR components(ItemPane::MemoryController());
    PreviewSPRGroup group(items, preview, scrollH, scrollV, zoom, ruleH, ruleV, origin, layer, &map, 3, "", 40, 30,
                          72, &map, nullptr, 0, &filters, &components);
    // The rule sizes are one less than the items, 17 - 1 and 21 - 1, so one pixel isn't counted.
    EXPECT_EQ(group.RuleHeight(), 16) << "a rule 17 pixels high";
    EXPECT_EQ(group.RuleWidth(), 20) << "a rule 21 pixels wide";
    auto bounds = [&](wxControl* c) {
        ADMRect r{};
        items.GetBoundsRect(c, &r);
        return r;
    };
    const ADMRect before = bounds(preview);
    // The preview takes over the room of the rules: its left goes from 40 to 20 and its top from
    // 40 to 24, while the right and bottom edges stay. It grows rather than moves.
    group.DoHideRules();
    ADMRect hidden = bounds(preview);
    EXPECT_EQ(hidden.left, before.left - 20);
    EXPECT_EQ(hidden.top, before.top - 16);
    EXPECT_EQ(hidden.right, before.right);
    EXPECT_EQ(hidden.bottom, before.bottom);
    EXPECT_FALSE(items.IsVisible(ruleH));
    // Hiding must not depend on being called once; a second shift by 20 would leave the preview in
    // the wrong place when the rules come back.
    group.DoHideRules();
    EXPECT_EQ(bounds(preview).left, hidden.left) << "hiding twice moves nothing";
    group.DoShowRules(1);
    EXPECT_EQ(bounds(preview).left, before.left);
    EXPECT_EQ(bounds(preview).top, before.top);

    const ADMRect barH = bounds(scrollH), barV = bounds(scrollV), field = bounds(zoom);
    // Each control takes the part of the growth that keeps it at its edge: the horizontal bar
    // moves down and gets wider, the vertical one moves right and gets taller, and the zoom field
    // just moves down.
    group.DoInflate(10, 6);
    EXPECT_EQ(bounds(preview).right, before.right + 10);
    EXPECT_EQ(bounds(preview).bottom, before.bottom + 6);
    EXPECT_EQ(bounds(scrollH).top, barH.top + 6);
    EXPECT_EQ(bounds(scrollH).right, barH.right + 10);
    EXPECT_EQ(bounds(scrollV).left, barV.left + 10);
    EXPECT_EQ(bounds(scrollV).bottom, barV.bottom + 6);
    EXPECT_EQ(bounds(zoom).top, field.top + 6);
    EXPECT_EQ(bounds(zoom).left, field.left);
    // Absolute coordinates for the preview's corner, unlike the amounts of DoInflate(). The origin
    // keeps its distance of 40 - 19 = 21 across and 40 - 23 = 17 down, so it lands at 79 and 63.
    group.DoMove(100, 80);
    EXPECT_EQ(bounds(preview).left, 100);
    EXPECT_EQ(bounds(origin).left, 100 - 21) << "the rest follows the preview";
    EXPECT_EQ(bounds(origin).top, 80 - 17);
}

TEST_F(EditorGroups, TheEditingColumnGrowsOnlyInHeight)
{
    // A pane without an item that adds up the vertical amounts it is given. Growing and moving are
    // kept apart, since the test is about which of the two a member gets.
    struct Sized : ItemPane {
        int grown = 0, moved = 0;
        ItemPane* Clone() override { return nullptr; }
        void GetBounds(Rect* r) override { *r = Rect{}; }
        void DoOffset(int, int dv) override { moved += dv; }
        void DoInflate(int, int dv) override { grown += dv; }
        void DoMove(int, int) override {}
        void DoSize(int, int) override {}
        void DoShow(unsigned char) override {}
        void DoHide() override {}
        bool Visible() override { return true; }
    } members[7];
    // The items of the ids belong to the dialog; without one only the panes move.
    const int ids[7] = {3, 4, 1, 2, 36, 72, 73};
    ItemPane* const list[7] = {&members[0], &members[1], &members[2], &members[3], &members[4], &members[5], &members[6]};
    // The dialog is null, so the ids in the list find no items and the result rests on the seven
    // panes alone.
    SeparationEditGroup column(items, nullptr, -1, ids, list);
    column.DoInflate(50, 12);
    // Members 4 and 5 take up the growth and the rest shift by the same 12. A member that did
    // both, or neither, would fail one of the two loops.
    for (int i : {4, 5}) {
        EXPECT_EQ(members[i].grown, 12) << i;
        EXPECT_EQ(members[i].moved, 0) << i;
    }
    for (int i : {0, 1, 2, 3, 6}) {
        EXPECT_EQ(members[i].moved, 12) << i;
        EXPECT_EQ(members[i].grown, 0) << i;
    }
}

// ---- the preview options ----

TEST_F(EditorGroups, ThePreviewOptionsAnnounceTheirEntriesAndToggleEntryNine)
{
    SeparationPrewOptionsPane options(items, user(), 4, nullptr, "Profile");
    Heard heard;
    options.AddListener(&heard);
    EXPECT_EQ(options.MessageOf(0), 16125);
    EXPECT_EQ(options.MessageOf(1), 16127);
    EXPECT_EQ(options.MessageOf(2), 16126);
    EXPECT_EQ(options.MessageOf(3), 0);
    EXPECT_EQ(options.MessageOf(7), 16131);
    EXPECT_EQ(options.MessageOf(9), 16132);
    const qelTypes::TChannelMap all = SeparationPrewOptionsPane::LayerMapOf(0);
    EXPECT_EQ(all.mode, -1);
    EXPECT_EQ(all.composite, 0x01FFFFFFFFFFFFFFull);
    EXPECT_EQ(all.transparency, 0x01FFFFFFFFFFFFFFull);
    EXPECT_EQ(SeparationPrewOptionsPane::LayerMapOf(1).transparency, 1u);
    EXPECT_EQ(SeparationPrewOptionsPane::LayerMapOf(5).transparency, 0u);
    EXPECT_EQ(SeparationPrewOptionsPane::LayerMapOf(5).extra, 0u);

    options.Choose(4);
    EXPECT_TRUE(heard.messages.empty()) << "choosing the current entry sends nothing";
    options.Choose(1);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16127}));
    EXPECT_TRUE(options.Checked(1));
    EXPECT_FALSE(options.Checked(4));
    // The command is acted on although false is returned: the toggle is on afterwards, and the
    // caller is still free to pass the key along.
    EXPECT_FALSE(options.ObeyCommand(CCommander::CompactCommand('y', 0x40), nullptr))
        << "Command-Y is passed on";
    EXPECT_TRUE(options.Toggle());
    EXPECT_TRUE(options.Checked(9));
    EXPECT_EQ(options.Current(), 1) << "entry 9 is a toggle, not an entry";
    options.ObeyCommand(CCommander::CompactCommand('Y', 0x40), nullptr);
    EXPECT_FALSE(options.Toggle());
    // The letter alone, without the 0x40 modifier, must do nothing; the list below therefore has
    // two toggles and not three.
    options.ObeyCommand(CCommander::CompactCommand('Y', 0), nullptr);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16127, 16132, 16132}));
}

TEST_F(EditorGroups, ThePreviewModesStartAtTheirDefaultsAndAreKeptInThePreferences)
{
    qeltest::TempDir scratch;
    // The preferences go into a temporary folder, declared first so that it outlives the object
    // using it. The file is new, so the entries read next are the defaults.
    auto prefs = std::make_unique<CStPrefFileXML>(NPath(NString((scratch.path() / "prefs.xprf").string())));
    EXPECT_EQ(SeparationPreviewGroup::StoredEntry(0), 0);
    EXPECT_EQ(SeparationPreviewGroup::StoredEntry(1), 4);
    EXPECT_EQ(SeparationPreviewGroup::StoredEntry(2), 0);
    // Group 2 has no key and so nothing is stored for it; its entry stays at the default 0.
    EXPECT_EQ(SeparationPreviewGroup::KeyOf(2), nullptr);
    // Written by key and read back by group number, which ties this key to group 1, whose default
    // was 4.
    CStPrefFileXML::SetUInt32("Interface.SeparationPreviewMode", 6);
    EXPECT_EQ(SeparationPreviewGroup::StoredEntry(1), 6);
}

// ---- the generate dialog ----

class GenerateDialog : public EditorGroups {
protected:
    void SetUp() override
    {
        EditorGroups::SetUp();
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(resources)));
        prefs = std::make_unique<CStPrefFileXML>(NPath(NString((scratch.path() / "prefs.xprf").string())));
    }
    void TearDown() override
    {
        // Taken down in the reverse order of the setup: the preferences first, then the resources,
        // and the base fixture with its dialogs last.
        prefs.reset();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(resources));
        EditorGroups::TearDown();
    }
    // Runs the dialog modally and calls answer once it is shown. The mode is passed by reference
    // because the dialog writes the choice back. The dialog is destroyed on return, so its items
    // can be read only inside answer.
    long run(uint32_t& mode, std::function<void(varicomptest::ItemAt)> answer)
    {
        VaricompGenerateDialog generate(dialogs, items, plugin, mode);
        return varicomptest::RunWhenShown(dialogs, generate, answer);
    }
    // Calls the dialog's notifier procedure directly instead of simulating a click. The item's
    // top-level window must be a wxDialog with a procedure registered for it.
    void press(wxControl* at)
    {
        auto* shown = dynamic_cast<wxDialog*>(wxGetTopLevelParent(at));
        qelADMNotifier notifier{at, shown, "ADM User Changed Notifier"};
        dialogs.GetNotifyProc(shown)(shown, &notifier);
    }

    const std::string resources = std::string(QEL_VARICOMP_RESOURCES) + "/VaricompAutoUI.xrc";
    qeltest::TempDir scratch;
    std::unique_ptr<CStPrefFileXML> prefs;
};

// The item numbers don't follow IndexOf(): item 3 is the choice for separations, but item 5
// belongs to index 1 and item 4 to index 2. Items 1 and 2 are OK and Cancel, and run() returns the
// number of the one pressed.
TEST_F(GenerateDialog, TheModeIsSetOnlyOnOKAndAnUnknownOneOpensAsSeparations)
{
    constexpr uint32_t kSep = 0x4D536570, kCol = 0x4D436F6C, kHyb = 0x4D487962;
    EXPECT_EQ(VaricompGenerateDialog::IndexOf(kSep), 0);
    EXPECT_EQ(VaricompGenerateDialog::IndexOf(kCol), 1);
    EXPECT_EQ(VaricompGenerateDialog::IndexOf(kHyb), 2);

    uint32_t mode = kHyb;
    bool hybridOn = false;
    long result = run(mode, [&](auto at) {
        hybridOn = items.GetBooleanValue(at(4));
        // Another choice is made before Cancel, so an unchanged mode shows that the choice is held
        // back until OK and not written when pressed.
        press(at(5));
        press(at(2));
    });
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(hybridOn);
    EXPECT_EQ(mode, kHyb) << "Cancel keeps the mode after another choice";

    // A value that is none of the three modes. It opens with separations chosen, and OK then
    // replaces it with the real code for that choice.
    mode = 0x12345678;
    bool separationsOn = false;
    result = run(mode, [&](auto at) {
        separationsOn = items.GetBooleanValue(at(3));
        press(at(1));
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(separationsOn);
    EXPECT_EQ(mode, kSep);

    result = run(mode, [&](auto at) {
        press(at(5));
        press(at(1));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(mode, kCol);
}

} // namespace
