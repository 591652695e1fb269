// The filter editors' curve panes over user items of a fixture dialog,
// bound to filters of a separation: the curve each pane takes by kind, the
// base, pick and result marks, picks with modifiers passed over, the
// picked-hue reset with Shift and Command (one undo step, or none when the
// curve is locked), and mouse edits that leave an undo step only when the
// curve changed.
#include "SepFilterCurvePanes.h"

#include "CCurveKinds.h"
#include "CPIDrawerGW.h"
#include "CSepFilterCMY.h"
#include "CSepFilterHSB.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterLAB.h"
#include "CSepFilterMedian.h"
#include "CSepFilterW.h"
#include "CSeparation.h"
#include "CSeparationItem.h"

#include "CListener.h"
#include "GuiItemSupport.h"
#include "qelADMTesting.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Sample = CPIEyedropperComponent::TSample;
using sepfiltercurve::Quantity;

// Keeps the message numbers in order of arrival and leaves the data unread, so it can listen to
// messages with any payload.
class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void*) override { messages.push_back(message); }
    std::vector<int32_t> messages;
};

// A pick record of `count` channel values, the first of them the colour.
struct Pick {
    // The sample points into this object's own vector, so a copied Pick would still refer to the
    // bytes of the original.
    Pick(std::vector<unsigned char> bytes, uint64_t modifiers = 0, int channels = 4) : values(std::move(bytes))
    {
        // Pads the bytes with zeros to 64, one for each bit of the channel mask. It has to come
        // before data() is taken, since resizing can move the buffer.
        values.resize(64);
        sample.kind = 2;
        sample.values = values.data();
        sample.colorSpace = 0;
        sample.modifiers = modifiers;
        // One bit for each sampled channel, from bit 0 up: 4 channels give 0xF and 6 give 0x3F.
        // Shifting a 64-bit value by 64 is undefined, so a full set is written as all ones.
        sample.map.composite = channels >= 64 ? ~uint64_t(0) : (uint64_t(1) << channels) - 1;
    }
    std::vector<unsigned char> values;
    Sample sample{};
};

// The panes under test are bound to filters of one separation, the second of two, and the tests
// read curves, marks and undo states back from the model.
class FilterCurves : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
        set.InitSeparation();
        // This item comes first so that own has index 1. A pick's value for own then sits at byte
        // 4 + 1 = 5, after the four colour channels.
        first = set.NewItem(nullptr);
        own = set.NewItem(nullptr);
        hsl = static_cast<CSepFilterHSL*>(own->NewFilter(QelFourCC("sHSL")));
        hsb = static_cast<CSepFilterHSB*>(own->NewFilter(QelFourCC("sHSB")));
        k = static_cast<CSepFilterK*>(own->NewFilter(QelFourCC("sK  ")));
        w = static_cast<CSepFilterW*>(own->NewFilter(QelFourCC("sW  ")));
        cmy = static_cast<CSepFilterCMY*>(own->NewFilter(QelFourCC("sCMY")));
        lab = static_cast<CSepFilterLAB*>(own->NewFilter(QelFourCC("sLAB")));
        median = static_cast<CSepFilterMedian*>(own->NewFilter(QelFourCC("sMed")));
        // The static casts don't check the kind; this only stops the test when a filter was not
        // created.
        ASSERT_TRUE(hsl && hsb && k && w && cmy && lab && median);
        // Empties the undo stack after the setup, so the tests can take any step they find as the
        // pane's.
        while (set.CanUndo())
            set.RemoveState();
    }
    // A user item of 260 by 160 pixels: the curve area starts 2 pixels in.
    wxControl* area()
    {
        // The order is top, left, bottom, right: 170 - 10 gives the height and 270 - 10 the width.
        const ADMRect r{10, 10, 170, 270};
        return dialogs.CreateItem(dialog, ++_next, "ADM User Type", &r, nullptr, nullptr, 0);
    }
    // Takes h and v relative to the curve area and adds its 2-pixel margin. ADMPoint wants v
    // first, so h 120 and v 60 are sent as {62, 122}. The tests use action 2 to press, 1 to drag
    // and -2 to release.
    void event(wxControl* at, int32 action, int h, int v)
    {
        qeladm::TrackerEvent e;
        e.action = action;
        e.point = ADMPoint{short(v + 2), short(h + 2)};
        qeladm::SendTrackerEvent(items, at, e);
    }
    // Counting consumes the steps: each is removed as it is counted, so a second call returns 0
    // until something new is recorded. Checks that need the stack, such as CanRedo, belong before
    // it.
    int undoSteps()
    {
        int n = 0;
        while (set.CanUndo()) {
            set.RemoveState();
            ++n;
        }
        return n;
    }
    // Changes the base colour in the model only. A pane takes it up when the test sends 16113 or
    // 16122 with this item.
    void base(const std::vector<uint8_t>& rgb)
    {
        const uint8_t colour[4] = {rgb[0], rgb[1], rgb[2], 0};
        own->SetColorBase(colour, 0);
    }

    long _next = 40;
    long double histogram[256]{};
    CSeparation set{ItemPane::MemoryController()};
    CSeparationItem* first = nullptr;
    CSeparationItem* own = nullptr;
    CSepFilterHSL* hsl = nullptr;
    CSepFilterHSB* hsb = nullptr;
    CSepFilterK* k = nullptr;
    CSepFilterW* w = nullptr;
    CSepFilterCMY* cmy = nullptr;
    CSepFilterLAB* lab = nullptr;
    CSepFilterMedian* median = nullptr;
};

TEST_F(FilterCurves, EachPaneTakesTheCurveOfItsQuantityByKind)
{
    using Panes = std::function<std::unique_ptr<ItemADMPane>(wxControl*)>;
    // The hue pane and the level panes offer GetCurve through different classes, so each is tried
    // by cast. The second cast is not checked: a pane passed here must be one of the two.
    auto curveOf = [](ItemADMPane* pane) -> CCurveBezier* {
        if (auto* hue = dynamic_cast<CurveHue256Pane*>(pane))
            return hue->GetCurve();
        return dynamic_cast<CurveLevelPane*>(pane)->GetCurve();
    };
    // A null curve in a pair means that the pane must hold no curve for that kind of filter.
    struct Case {
        const char* name;
        Panes make;
        std::vector<std::pair<CSeparationFilter*, CCurveBezier*>> curves;
    };
    // In each list a filter without a matching curve comes after filters that have one, so a pane
    // that kept its former curve would fail. Pointers are compared, so the pane must work on the
    // filter's own curve and not on a copy.
    const std::vector<Case> cases = {
        {"hue",
         [&](wxControl* at) { return std::make_unique<SepFilterCurveHuePane>(items, at, 10, histogram); },
         {{hsl, hsl->GetCurveHue()}, {hsb, hsb->GetCurveHue()}, {k, nullptr}, {median, nullptr}}},
        {"light",
         [&](wxControl* at) { return std::make_unique<SepFilterCurveLightPane>(items, at, 10, histogram); },
         {{hsl, hsl->GetCurveLightness()}, {k, k->GetCurveLightness()}, {w, w->GetCurveLightness()},
          {hsb, nullptr}}},
        {"saturation",
         [&](wxControl* at) { return std::make_unique<SepFilterCurveSaturationPane>(items, at, 10, histogram); },
         {{hsb, hsb->GetCurveSaturation()}, {hsl, hsl->GetCurveSaturation()}, {k, k->GetCurveSaturation()},
          {w, nullptr}}},
        {"bright",
         [&](wxControl* at) { return std::make_unique<SepFilterCurveBrightPane>(items, at, 10, histogram); },
         {{hsb, hsb->GetCurveBrightness()}, {hsl, nullptr}}},
        {"level", [&](wxControl* at) { return std::make_unique<SepFilterCurveLevelPane>(items, at); },
         {{hsl, hsl->GetCurveLevel()},
          {cmy, cmy->GetCurveLevel()},
          {lab, lab->GetCurveLevel()},
          {w, w->GetCurveLevel()},
          {median, nullptr}}},
    };
    for (const Case& c : cases) {
        // Each pane gets a fresh user item and is destroyed at the end of its turn.
        auto pane = c.make(area());
        for (const auto& [filter, curve] : c.curves) {
            // Message 16163 attaches a filter, and a null pointer detaches it.
            pane->ListenToMessage(16163, filter);
            EXPECT_EQ(curveOf(pane.get()), curve) << c.name << " " << filter->GetClassID();
        }
        pane->ListenToMessage(16163, nullptr);
        EXPECT_EQ(curveOf(pane.get()), nullptr) << c.name;
    }
}

TEST_F(FilterCurves, MarksFollowTheQuantitiesOfTheirColours)
{
    struct Case {
        std::vector<uint8_t> rgb;
        int64_t hue, light, saturation, bright, level;
    };
    // Traced for 200, 100, 50: the hue is 20 degrees, 14 on a scale of 255, and 14 + 128 = 142;
    // light is (200 + 50) / 2 = 125; saturation is 150 / 250 of 255 = 153; bright is the largest
    // channel, 200; level is 255 - 125 = 130. Halves are cut off, so red has light 127 and level
    // 128.
    const std::vector<Case> cases = {
        {{128, 128, 128}, 128, 128, 0, 128, 127}, // grey: hue mark at the centre
        {{255, 0, 0}, 128, 127, 255, 255, 128},   // red at the centre of the hue curve
        {{0, 0, 255}, 43, 127, 255, 255, 128},    // blue: (170 + 128) mod 255
        {{255, 255, 255}, 128, 255, 0, 255, 0},
        {{0, 0, 0}, 128, 0, 0, 0, 255},
        {{200, 100, 50}, 142, 125, 153, 200, 130},
    };
    for (const Case& c : cases) {
        const uint8_t* rgb = c.rgb.data();
        EXPECT_EQ(sepfiltercurve::MarkOf(Quantity::kHue, rgb), c.hue) << int(rgb[0]);
        EXPECT_EQ(sepfiltercurve::MarkOf(Quantity::kLight, rgb), c.light) << int(rgb[0]);
        EXPECT_EQ(sepfiltercurve::MarkOf(Quantity::kSaturation, rgb), c.saturation) << int(rgb[0]);
        EXPECT_EQ(sepfiltercurve::MarkOf(Quantity::kBright, rgb), c.bright) << int(rgb[0]);
        EXPECT_EQ(sepfiltercurve::MarkOf(Quantity::kLevel, rgb), c.level) << int(rgb[0]);
    }

    SepFilterCurveHuePane hue(items, area(), 10, histogram);
    base({0, 0, 255});
    hue.ListenToMessage(16113, own);
    // The pane keeps its values relative to the centre, so blue's mark 43 is held as -85 and 128
    // is added back for the comparison.
    EXPECT_EQ(hue.GetBaseValue() + 128, 43);
    hue.ListenToMessage(16113, nullptr);
    EXPECT_EQ(hue.GetBaseValue() + 128, 43) << "no separation changes nothing";
    Pick red({255, 0, 0});
    hue.ListenToMessage(16241, &red.sample);
    EXPECT_EQ(hue.GetMarkValue() + 128, 128);
    // Blue would move the mark to 43, so an unchanged 128 shows that the pick was ignored.
    Pick shifted({0, 0, 255}, 0x20);
    hue.ListenToMessage(16242, &shifted.sample);
    EXPECT_EQ(hue.GetMarkValue() + 128, 128) << "a pick with Shift moves no mark";

    SepFilterCurveLevelPane level(items, area());
    EXPECT_EQ(level.Mark(1), 0) << "the level pane starts its pick mark at 0";
    base({255, 255, 255});
    // This message carries an item as well and also makes it the selected one. White has level 0.
    level.ListenToMessage(16122, own);
    EXPECT_EQ(level.Mark(0), 0);
    EXPECT_EQ(level.SelectedItem(), own);
    // Black has level 255, as far as possible from the starting 0, so the same pick clearly tells
    // the pane without a filter from the one with it.
    Pick black({0, 0, 0});
    level.ListenToMessage(16241, &black.sample);
    EXPECT_EQ(level.Mark(1), 0) << "no filter, no pick";
    level.ListenToMessage(16163, hsl);
    level.ListenToMessage(16241, &black.sample);
    EXPECT_EQ(level.Mark(1), 255);
}

// The result mark is 255 minus the sampled byte of the separation that holds the filter. It needs
// both the filter and a pick whose channel mask covers that byte.
TEST_F(FilterCurves, TheResultMarkReadsTheOwnSeparationsValueOnlyWhenItWasSampled)
{
    SepFilterCurveLevelPane level(items, area());
    level.ListenToMessage(16113, own);
    level.ListenToMessage(16163, hsl);
    // The filter's separation is the second: its value is the sixth byte.
    Pick six({1, 2, 3, 4, 10, 55}, 0, 6);
    // Byte 5 is 55, and 255 - 55 = 200.
    level.ListenToMessage(16246, &six.sample);
    EXPECT_EQ(level.Mark(2), 200);
    // Taken by mistake, this pick would move the mark to 255 - 5 = 250.
    Pick withOption({1, 2, 3, 4, 10, 5}, 0x80, 6);
    level.ListenToMessage(16247, &withOption.sample);
    EXPECT_EQ(level.Mark(2), 200) << "picks with modifiers are passed over";
    // Five channels sampled: the byte at 5 is none of the pick's.
    Pick five({1, 2, 3, 4, 10, 77}, 0, 5);
    // The mask for five channels is 0x1F, with bit 5 clear. Reading the byte regardless would give
    // 255 - 77 = 178.
    level.ListenToMessage(16247, &five.sample);
    EXPECT_EQ(level.Mark(2), 200) << "a separation past the sampled channels leaves the mark";
}

TEST_F(FilterCurves, AClickThatMovesNothingLeavesNoUndoStepAndADragLeavesOne)
{
    SepFilterCurveLevelPane level(items, area());
    wxControl* at = level.GetItemRef();
    level.ListenToMessage(16163, hsl);
    ASSERT_EQ(level.UndoSeparation(), &set);
    // A copy by value, since the pane edits the filter's curve in place and a pointer would
    // compare equal to itself.
    CCurveBezier before(*hsl->GetCurveLevel());
    items.SendNotify(at, "ADM Bounds Changed Notifier");
    // A press on the first point's handle that does not move it.
    TCB2Point first{};
    hsl->GetCurveLevel()->GetItem(0, &first);
    // The scales turn curve units into pixels, rounded to the nearest whole one, so the press
    // lands on the outgoing handle of the first point.
    const int h = int(std::lround(first.out.h * level.HScale())), v = int(std::lround(first.out.v * level.VScale()));
    event(at, 2, h, v);
    // Released on the same pixel: the handle was grabbed, but the curve must stay equal to the
    // copy, and so no step may remain.
    event(at, -2, h, v);
    EXPECT_TRUE(before == *hsl->GetCurveLevel());
    EXPECT_FALSE(set.CanUndo());

    // A complete gesture with a press, one drag of 20 across and 40 up, and a release where the
    // drag ended. The press and the drag together may leave one step.
    event(at, 2, 100, 100);
    event(at, 1, 120, 60);
    event(at, -2, 120, 60);
    EXPECT_FALSE(before == *hsl->GetCurveLevel());
    EXPECT_FALSE(set.CanRedo());
    EXPECT_EQ(undoSteps(), 1);

    // The median filter has no level curve, so the same clicks have nothing to edit and nothing to
    // save.
    level.ListenToMessage(16163, median);
    event(at, 2, 100, 100);
    event(at, -2, 100, 100);
    EXPECT_FALSE(set.CanUndo()) << "no curve, no snapshot";
}

TEST_F(FilterCurves, ShiftCommandRecentresTheHueCurveAsOneUndoStepUnlessItIsLocked)
{
    SepFilterCurveHuePane hue(items, area(), 10, histogram);
    // Makes the pane send 16251 where it would send 18260, which is why the listener is checked
    // for 16251 at the end.
    hue.ChangeMessage(18260, 16251);
    Heard heard;
    hue.AddListener(&heard);
    CCurveBezier* curve = hsl->GetCurveHue();
    CCurveBezier before(*curve);
    // Both modifier bits are set, 0x20 for Shift and 0x40 for Command. The pick with Shift alone,
    // further down, has to be refused.
    Pick green({0, 255, 0}, 0x20 | 0x40);

    hue.ListenToMessage(16243, &green.sample);
    EXPECT_TRUE(heard.messages.empty()) << "no filter";
    hue.ListenToMessage(16163, median);
    hue.ListenToMessage(16243, &green.sample);
    EXPECT_TRUE(heard.messages.empty()) << "a kind without a hue curve";

    hue.ListenToMessage(16163, hsl);
    Pick shiftOnly({0, 255, 0}, 0x20);
    hue.ListenToMessage(16243, &shiftOnly.sample);
    EXPECT_TRUE(heard.messages.empty()) << "Shift alone";
    EXPECT_FALSE(set.CanUndo());

    // The pick is now valid in kind and modifiers, so the lock is the only thing left that can
    // stop the reset. It is lifted again before the pick that must work.
    curve->LockAdd();
    hue.ListenToMessage(16243, &green.sample);
    EXPECT_TRUE(before == *curve);
    EXPECT_FALSE(set.CanUndo()) << "a locked curve leaves no undo step";
    curve->UnLockAdd();

    const int64_t pick = hue.GetMarkValue();
    hue.ListenToMessage(16243, &green.sample);
    EXPECT_FALSE(before == *curve);
    // The expected curve is built apart from the pane with the same kind of reset. Green lies at
    // 120 of 360 degrees, and 120 * 255 / 360 = 85.
    CCurveHue256 expected(ItemPane::MemoryController());
    const int32_t greenHue = 85;
    expected.Reset(3, &greenHue);
    EXPECT_TRUE(*curve == expected) << "shaped around the green hue 85";
    EXPECT_EQ(hue.GetMarkValue(), pick) << "the pick mark is not changed";
    // The list was never cleared, so a single entry also proves that the pick on the locked curve
    // was not announced.
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16251}));
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(FilterCurves, TheBackgroundsAreDrawnByTheSkin)
{
    SepFilterCurveBrightPane bright(items, area(), 10, histogram);
    SepFilterCurveLevelPane level(items, area());
    bright.ListenToMessage(16163, hsb);
    level.ListenToMessage(16163, hsb);
    items.SendNotify(bright.GetItemRef(), "ADM Bounds Changed Notifier");
    qeltest::settle();
    // An event with action 0 at the corner of the curve area, item point (2, 2), is sent to each
    // pane before its drawer is looked at.
    event(bright.GetItemRef(), 0, 0, 0);
    event(level.GetItemRef(), 0, 0, 0);
    // Asserted rather than expected, because the checks below call through these pointers.
    ASSERT_NE(bright.BackgroundDrawer(), nullptr);
    ASSERT_NE(level.BackgroundDrawer(), nullptr);
    // The pane must hand out the drawer's own offscreen, the same object and not a copy of its
    // picture.
    EXPECT_EQ(bright.GetBackGW(), bright.BackgroundDrawer()->GetOffscreen());
    EXPECT_EQ(level.GetBackGW(), level.BackgroundDrawer()->GetOffscreen());
}

} // namespace
