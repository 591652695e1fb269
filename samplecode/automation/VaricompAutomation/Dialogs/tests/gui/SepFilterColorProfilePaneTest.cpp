// The Lab editor's colour swatch over a user item of a fixture dialog,
// bound to filters of a separation: the colour stored as L*a*b* from sRGB,
// shown again through Lab bytes, the undo step of a picker session taken
// at its first live change, the Shift+Command pick, and the announcements
// that go out with or without a Lab filter.
#include "SepFilterColorProfilePane.h"

#include "CPIEyedropperComponent.h"
#include "CSepFilterHSL.h"
#include "CSepFilterLAB.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "ColorPixel.h"
#include "USepColor.h"

#include "PaneRecorder.h"
#include "SepPaneTestSupport.h"

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Colour = std::array<int, 3>;

// The picker played by the test: each colour of `moves` arrives as a live
// change, then the session ends with `result` (0 accepts the last move).
class Swatch : public SepFilterColorProfilePane {
public:
    using SepFilterColorProfilePane::SepFilterColorProfilePane;
    // Called by the pane in place of a real picker. Each move goes through the pane's own
    // ListenToMessage as message 18302 before the call returns, so live changes reach the filter
    // while the session is still open.
    short RunPicker(unsigned char* colour, short* space, char*, CListener* listener) override
    {
        // Read before the first move, so a count left over from an earlier session would show up
        // here as a number above 0.
        countAtOpen = LiveChanges();
        for (const Colour& c : moves) {
            unsigned char bytes[4] = {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), 0};
            TPixel pixel{};
            pixel.version = 2;
            // The record points at a buffer local to this turn of the loop, so it is valid only
            // until ListenToMessage returns.
            pixel.colour = bytes;
            pixel.space = 0;
            pixel.depth = 8;
            listener->ListenToMessage(18302, &pixel);
            // The caller's colour is written only for an accepted session. With another result it
            // stays as it was handed in, which the cancelling test relies on.
            if (result == 0)
                std::memcpy(colour, bytes, 4);
        }
        *space = 0;
        return result;
    }
    std::vector<Colour> moves;
    short result = 0;
    // Starts at -1, which no real count gives, so a check against 0 also proves that the picker
    // was opened.
    int countAtOpen = -1;
};

// Holds one Lab filter and one filter of another kind in the same separation, so a test can switch
// the pane between a filter it accepts and one it must ignore.
class ColourProfile : public septest::SeparationDialog {
protected:
    void SetUp() override
    {
        SeparationDialog::SetUp();
        lab = static_cast<CSepFilterLAB*>(own->NewFilter(QelFourCC("sLAB")));
        hsl = static_cast<CSepFilterHSL*>(own->NewFilter(QelFourCC("sHSL")));
        ASSERT_TRUE(lab && hsl);
        // Drops the undo states left by the setup, so that each step found later comes from the
        // pane under test.
        while (set.CanUndo())
            set.RemoveState();
    }
    wxControl* swatchItem() { return userItem(ADMRect{10, 10, 40, 60}); }
    // Reads the swatch rather than the filter. The buffer starts at zero and the first three bytes
    // are compared.
    static Colour shown(SepFilterColorProfilePane& pane)
    {
        unsigned char c[5] = {};
        short space = 0;
        pane.GetColor(c, &space, nullptr, 0);
        return {c[0], c[1], c[2]};
    }
    // Stores a colour through the pane under test, which every caller passes. A nonzero undo asks
    // for an undo step.
    void store(const Colour& c, unsigned char undo = 0, SepFilterColorProfilePane* pane = nullptr)
    {
        const uint8_t bytes[4] = {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), 0};
        pane->SetFilterColor(bytes, 0, "", undo);
    }

    CSepFilterLAB* lab = nullptr;
    CSepFilterHSL* hsl = nullptr;
};

TEST_F(ColourProfile, ColoursAreStoredAsLabAndShownThroughLabBytes)
{
    Swatch pane(items, swatchItem());
    EXPECT_FALSE(items.IsEnabled(pane.GetItemRef())) << "disabled until a Lab filter is selected";

    struct Case {
        Colour rgb;
        float L, a, b;
        Colour back; // shown after selecting the filter again
    };
    // The stored floats are exact to the tolerance, but the way back goes through bytes. For red,
    // L 53.23 * 255 / 100 gives 136, a 80.11 + 128 gives 208 and b 67.22 + 128 gives 195; that
    // rounding turns 255, 0, 0 into 255, 2, 1.
    const std::vector<Case> cases = {
        {{255, 0, 0}, 53.23f, 80.11f, 67.22f, {255, 2, 1}}, // bytes 136, 208, 195: near red
        {{255, 255, 255}, 100.0f, 0.0f, 0.0f, {255, 255, 255}},
        {{0, 0, 0}, 0.0f, 0.0f, 0.0f, {0, 0, 0}},
        {{30, 120, 200}, 49.35f, 3.73f, -48.67f, {30, 120, 201}},
    };
    for (const Case& c : cases) {
        pane.ListenToMessage(16163, lab);
        store(c.rgb, 0, &pane);
        EXPECT_NEAR(lab->GetL(), c.L, 0.02) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
        EXPECT_NEAR(lab->GetA(), c.a, 0.02) << c.rgb[0];
        EXPECT_NEAR(lab->GetB(), c.b, 0.02) << c.rgb[0];
        // Detaching and attaching again makes the swatch reload its colour from the filter.
        // Without it the check could read back the colour just stored and miss the trip through
        // Lab bytes.
        pane.ListenToMessage(16163, nullptr);
        pane.ListenToMessage(16163, lab);
        EXPECT_EQ(shown(pane), c.back) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
    }
    EXPECT_TRUE(items.IsEnabled(pane.GetItemRef()));
    // The loop leaves the Lab filter attached, so the pane must now be enabled and name the
    // separation set as the place for its undo steps.
    EXPECT_EQ(pane.UndoSeparation(), &set);
    EXPECT_FALSE(set.CanUndo()) << "no step was asked for";

    pane.ListenToMessage(16163, hsl);
    EXPECT_FALSE(items.IsEnabled(pane.GetItemRef())) << "another kind";
    // L is about 49.35 here, from the last case. Red would make it about 53.23, so a store that
    // still reached the detached filter would be noticed.
    const float L = lab->GetL();
    store({255, 0, 0}, 1, &pane);
    EXPECT_EQ(lab->GetL(), L) << "no Lab filter attached: nothing stored";
    EXPECT_FALSE(set.CanUndo());
    pane.ListenToMessage(16163, nullptr);
    EXPECT_FALSE(items.IsEnabled(pane.GetItemRef()));
    EXPECT_EQ(pane.UndoSeparation(), nullptr);
}

TEST_F(ColourProfile, AStepIsRecordedOnlyWhenAskedAndTheValuesDiffer)
{
    Swatch pane(items, swatchItem());
    pane.ListenToMessage(16163, lab);
    store({10, 200, 30}, 1, &pane);
    EXPECT_EQ(undoSteps(), 1);
    // The count above must have used up the first step, so CanUndo can be true here only if this
    // second store added one.
    store({10, 200, 30}, 1, &pane);
    EXPECT_FALSE(set.CanUndo()) << "the same colour again";
    // One channel differs by 1, so the values do change; the undo argument of 0 is what keeps a
    // step from being recorded.
    store({10, 200, 31}, 0, &pane);
    EXPECT_FALSE(set.CanUndo()) << "no step asked for";
}

TEST_F(ColourProfile, APickerSessionIsOneUndoStepTakenAtItsFirstLiveChange)
{
    Swatch pane(items, swatchItem());
    panetest::Recorder heard(panetest::Recorder::Data::None);
    pane.AddListener(&heard);
    pane.ListenToMessage(16163, lab);
    // The filter and the swatch both start at white, and neither the store nor SetColor may leave
    // a step that would be counted with the session's own.
    store({255, 255, 255}, 0, &pane);
    const unsigned char start[4] = {255, 255, 255, 0};
    pane.SetColor(const_cast<unsigned char*>(start), 0, nullptr, nullptr, nullptr);

    pane.moves = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // The notification stands for a click on the swatch and runs the whole session, with all its
    // moves, before it returns.
    items.SendNotify(pane.GetItemRef(), "ADM User Changed Notifier");
    EXPECT_EQ(pane.countAtOpen, 0);
    EXPECT_EQ(pane.LiveChanges(), 0) << "reset when the picker closed";
    EXPECT_EQ(shown(pane), (Colour{0, 0, 255}));
    float L = 0, a = 0, b = 0;
    const uint8_t blue[3] = {0, 0, 255};
    // The expected values come from the same conversion on the pure blue bytes, so the filter must
    // hold the unrounded result and not one that passed through Lab bytes.
    USepColor::Lab(blue, L, a, b);
    EXPECT_FLOAT_EQ(lab->GetL(), L);
    EXPECT_FLOAT_EQ(lab->GetB(), b);
    EXPECT_EQ(heard.heard.size(), 4u) << "three live colours and the push";
    for (const auto& m : heard.heard)
        EXPECT_EQ(m.id, 16692);
    // Four colour messages still make a single step, because only the first live change records
    // one. The reset of the counter lets the next session record its own.
    EXPECT_EQ(undoSteps(), 1);

    // Cancelled after moving: the step of the first change stays, and the
    // push puts back the colour the swatch holds.
    pane.result = -128;
    pane.moves = {{255, 0, 0}, {0, 255, 0}};
    items.SendNotify(pane.GetItemRef(), "ADM User Changed Notifier");
    // The moves had set the filter to red and then green, while the swatch's colour was never
    // overwritten. L and b must therefore equal the blue values computed above.
    EXPECT_FLOAT_EQ(lab->GetL(), L);
    EXPECT_FLOAT_EQ(lab->GetB(), b);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(ColourProfile, ShiftCommandPicksSetTheColourOfALabFilterOnly)
{
    Swatch pane(items, swatchItem());
    panetest::Recorder heard(panetest::Recorder::Data::None);
    pane.AddListener(&heard);
    unsigned char values[64] = {0, 128, 255, 0};
    CPIEyedropperComponent::TSample pick{};
    pick.kind = 2;
    pick.values = values;
    // The low four bits mark channels 0 to 3 as sampled; the colour itself is in the first three
    // bytes of values.
    pick.map.composite = 0xF;
    std::strcpy(pick.profile, "sRGB");

    struct Case {
        CSeparationFilter* filter;
        uint64_t modifiers;
        bool taken;
    };
    // Both 0x20 and 0x40 must be set, and further bits do no harm: 0xE0 is 0x60 plus 0x80 and is
    // still taken.
    const std::vector<Case> cases = {{nullptr, 0x60, false}, {hsl, 0x60, false}, {lab, 0x20, false},
                                     {lab, 0x40, false},     {lab, 0x60, true},  {lab, 0xE0, true}};
    for (const Case& c : cases) {
        pane.ListenToMessage(16163, c.filter);
        // Puts the Lab filter back to white without a step, so each accepted pick is a real
        // change. For the null and HSL rows the store reaches no filter.
        store({255, 255, 255}, 0, &pane);
        // Cleared after the attach and the store, so what is counted below comes from the pick
        // alone.
        heard.heard.clear();
        pick.modifiers = c.modifiers;
        pane.ListenToMessage(16243, &pick);
        EXPECT_EQ(heard.heard.size(), c.taken ? 1u : 0u) << c.modifiers;
        EXPECT_EQ(undoSteps(), c.taken ? 1 : 0) << c.modifiers;
        if (c.taken) {
            EXPECT_EQ(shown(pane), (Colour{0, 128, 255}));
            // White has L 100, so a value below 99 proves that the filter changed and not just the
            // swatch.
            EXPECT_LT(lab->GetL(), 99.0f);
        }
    }
}

TEST_F(ColourProfile, LiveColoursAreAnnouncedAlsoWithoutALabFilter)
{
    Swatch pane(items, swatchItem());
    panetest::Recorder heard(panetest::Recorder::Data::None);
    pane.AddListener(&heard);
    // The casts give both entries one pointer type, which the braced list needs to be deduced.
    for (CSeparationFilter* filter :
         {static_cast<CSeparationFilter*>(nullptr), static_cast<CSeparationFilter*>(hsl)}) {
        heard.heard.clear();
        pane.ListenToMessage(16163, filter);
        pane.moves = {{1, 2, 3}, {4, 5, 6}};
        items.SendNotify(pane.GetItemRef(), "ADM User Changed Notifier");
        // Two live colours and the closing push make three. The list was cleared before the
        // attach, so attaching must not announce a colour itself.
        EXPECT_EQ(heard.heard.size(), 3u);
        EXPECT_FALSE(set.CanUndo());
    }
}

} // namespace
