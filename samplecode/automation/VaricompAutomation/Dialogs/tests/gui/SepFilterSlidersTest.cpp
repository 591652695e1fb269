// The filter editors' sliders and integer fields over the slider and text
// items of a fixture dialog, bound to filters of a separation: loading by
// kind and disabling for another, drags that only show, releases that write
// the slider's value with each kind's undo rule, the median that follows
// the thumb, the fuzziness shown truncated and stored as a float, the
// palette slider's percent, and a value typed into a field reaching the
// filter through its slider.
#include "SepFilterETextPanes.h"
#include "SepFilterSliderPanes.h"

#include "CColorIndexed.h"
#include "CSepFilterCMY.h"
#include "CSepFilterHSL.h"
#include "CSepFilterLAB.h"
#include "CSepFilterMedian.h"
#include "CSeparation.h"
#include "CSeparationItem.h"

#include "CListener.h"
#include "GuiItemSupport.h"
#include "qelADMTesting.h"

#include <functional>
#include <string>
#include <memory>
#include <vector>

namespace {

// Keeps the messages a pane announces, with their payloads turned into int32_t. The two lists can
// differ in length: a message other than 18030 or 18103 that arrives with null data adds to
// messages but not to values, so an index in one fits the other only while all the messages
// carried data.
class Heard : public CListener {
public:
    Heard() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        messages.push_back(message);
        // The message number decides how wide the payload is, since a void pointer can't tell:
        // four bytes for 18030, one for 18103, eight for the rest. Reading an 18030 payload as
        // int64_t would run past the sender's variable. Senders of the two named messages must
        // supply data.
        if (message == 18030)
            values.push_back(*static_cast<int32_t*>(data));
        else if (message == 18103)
            values.push_back(*static_cast<unsigned char*>(data));
        else if (data)
            values.push_back(int32_t(*static_cast<int64_t*>(data)));
    }
    void clear()
    {
        messages.clear();
        values.clear();
    }
    std::vector<int32_t> messages, values;
};

// One separation with one item and four filters of different kinds, so a test can hand a pane a
// filter it edits and then one it doesn't. The helpers play the user by setting an item's value
// and sending the notifier.
class FilterSliders : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        show();
        set.InitSeparation();
        CSeparationItem* item = set.NewItem(nullptr);
        hsl = static_cast<CSepFilterHSL*>(item->NewFilter(QelFourCC("sHSL")));
        cmy = static_cast<CSepFilterCMY*>(item->NewFilter(QelFourCC("sCMY")));
        lab = static_cast<CSepFilterLAB*>(item->NewFilter(QelFourCC("sLAB")));
        median = static_cast<CSepFilterMedian*>(item->NewFilter(QelFourCC("sMed")));
        // Drops whatever undo states the setup calls left, so that the first undoSteps() in a test
        // counts the test's own actions.
        while (set.CanUndo())
            set.RemoveState();
    }
    // A pane takes its item with it: each further pane gets a new one.
    wxControl* fresh(const char* type)
    {
        const ADMRect r{250, 10, 270, 110};
        // Ids are counted up from 40 before use, so the first new item is 41 and stays clear of
        // the fixture items 3, 9 and 14 that the tests name.
        return dialogs.CreateItem(dialog, ++_next, type, &r, nullptr, nullptr, 0);
    }
    wxControl* slider() { return fresh("ADM Slider Type"); }
    wxControl* field() { return fresh("ADM Text Edit Type"); }
    // Stands in for the list that announces the selected filter. The filter travels as a
    // CSeparationFilter pointer behind the void pointer, and null means that nothing is selected.
    void select(ItemPane& pane, CSeparationFilter* filter) { pane.ListenToMessage(16163, filter); }
    int32_t shown(long id) { return items.GetIntValue(item(id)); }
    // Value first, notifier second: the item must already hold the new position when the pane
    // hears of it, as it would under a moving thumb.
    void drag(long id, int32_t value)
    {
        items.SetIntValue(item(id), value);
        items.SendNotify(item(id), "ADM Intermediate Changed Notifier");
    }
    // Same order as drag(), but with the notifier that ends the gesture; the tests rely on the
    // panes telling the two notifiers apart.
    void release(long id, int32_t value)
    {
        items.SetIntValue(item(id), value);
        items.SendNotify(item(id), "ADM User Changed Notifier");
    }
    // Counts by removing, so the states are gone afterwards and a second call gives 0. A test can
    // therefore call it after each action and get that action's states alone, but can't undo
    // anything once it has called it.
    int undoSteps()
    {
        int n = 0;
        while (set.CanUndo()) {
            set.RemoveState();
            ++n;
        }
        return n;
    }

    long _next = 40;
    CSeparation set{ItemPane::MemoryController()};
    CSepFilterHSL* hsl = nullptr;
    CSepFilterCMY* cmy = nullptr;
    CSepFilterLAB* lab = nullptr;
    CSepFilterMedian* median = nullptr;
    Heard heard;
};

TEST_F(FilterSliders, TheSlidersStartDisabledWithTheirRangesAndParts)
{
    struct Case {
        // A factory rather than a ready pane, because the panes differ in type and each must be
        // built over a new item inside the loop.
        std::function<std::unique_ptr<SliderPartsPane>(wxControl*)> make;
        int32_t minimum, maximum, parts;
        int64_t message;
    };
    const std::vector<Case> cases = {
        {[&](wxControl* at) { return std::make_unique<SepFilterSliderIntensityPane>(items, at); }, -200, 200, 4, 16200},
        {[&](wxControl* at) { return std::make_unique<SepFilterSliderCianPane>(items, at); }, -200, 200, 4, 16301},
        {[&](wxControl* at) { return std::make_unique<SepFilterSliderMagentaPane>(items, at); }, -200, 200, 4, 16302},
        {[&](wxControl* at) { return std::make_unique<SepFilterSliderYellowPane>(items, at); }, -200, 200, 4, 16303},
        {[&](wxControl* at) { return std::make_unique<SepFilterSliderFuzzinessPane>(items, at); }, 0, 400, 1, 16691},
        {[&](wxControl* at) { return std::make_unique<SepFilterSliderMedianPane>(items, at); }, 0, 10, 1, 16685},
    };
    for (const Case& c : cases) {
        wxControl* at = slider();
        auto pane = c.make(at);
        EXPECT_FALSE(items.IsEnabled(at)) << c.message;
        EXPECT_EQ(items.GetMinIntValue(at), c.minimum);
        EXPECT_EQ(items.GetMaxIntValue(at), c.maximum);
        EXPECT_EQ(pane->GetParts(), c.parts);
        EXPECT_EQ(pane->AnnounceMessage(), c.message);
    }
    wxControl* at = slider();
    SepFilterPaletteSliderIntensPane palette(items, at);
    EXPECT_TRUE(items.IsEnabled(at)) << "its group enables the palette slider";
    EXPECT_EQ(items.GetMaxIntValue(at), 100);
}

// The value is put into the filter before the pane hears of it, so 150 on the slider can only have
// come from loading. The test then separates the two halves of a gesture: three drags that leave
// the filter at 150, and one release that stores 40.
TEST_F(FilterSliders, TheIntensityLoadsByKindAndAReleaseWritesOnceWithOneUndoState)
{
    SepFilterSliderIntensityPane slider(items, item(9));
    slider.AddListener(&heard);
    hsl->SetIntensity(150);
    select(slider, hsl);
    EXPECT_EQ(shown(9), 150);
    EXPECT_TRUE(items.IsEnabled(item(9)));
    select(slider, median);
    EXPECT_FALSE(items.IsEnabled(item(9)));
    EXPECT_EQ(shown(9), 150) << "the value shown stays";

    // The median filter took the slider out of use, so the intensity filter is selected again;
    // clearing afterwards keeps anything announced while loading out of the drag counts.
    select(slider, hsl);
    heard.clear();
    for (int v : {10, 20, 30})
        drag(9, v);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>(3, 18030)));
    EXPECT_EQ(heard.values, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(hsl->GetIntensity(), 150) << "nothing written while dragging";
    EXPECT_EQ(undoSteps(), 0);
    heard.clear();
    release(9, 40);
    EXPECT_EQ(hsl->GetIntensity(), 40);
    // The release sends the pane's own message and no further 18030, so a listener gets the final
    // value once.
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16200}));
    EXPECT_EQ(heard.values, (std::vector<int32_t>{40}));
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_TRUE(slider.IsListening());
}

// Unlike the intensity test, this one keeps the messages of loading: selecting the filter already
// sends 18030 with -30, which lets a paired field show the value without a drag.
TEST_F(FilterSliders, TheCMYSlidersEchoTheirValueAndKeepUndoThroughTheirTarget)
{
    SepFilterSliderCianPane cyan(items, item(9));
    cyan.AddListener(&heard);
    cmy->SetCian(-30);
    select(cyan, cmy);
    EXPECT_EQ(shown(9), -30);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{18030}));
    EXPECT_EQ(heard.values, (std::vector<int32_t>{-30}));
    EXPECT_EQ(cyan.UndoTarget(), &set);

    heard.clear();
    for (int v : {0, 25, 50})
        drag(9, v);
    EXPECT_EQ(cmy->GetCian(), -30);
    release(9, 50);
    EXPECT_EQ(cmy->GetCian(), 50);
    // Counts 16301 alone, since the list also holds what the drags sent. One is expected for the
    // one release, however many drags came before.
    EXPECT_EQ(std::count(heard.messages.begin(), heard.messages.end(), 16301), 1);
    EXPECT_EQ(undoSteps(), 1);

    // The item is disabled, but the notifier is sent directly and still reaches the pane. The undo
    // state is taken through the separation of the selected filter, and the write is then skipped
    // for the wrong kind.
    select(cyan, hsl);
    EXPECT_FALSE(items.IsEnabled(item(9)));
    release(9, 10);
    EXPECT_EQ(undoSteps(), 1) << "the undo state is the pane's, written or not";
    EXPECT_EQ(cmy->GetCian(), 50) << "another kind is never written";
    // With no filter there is no separation to save a state in, so the target is null and
    // SaveState() reports 0.
    select(cyan, nullptr);
    EXPECT_EQ(cyan.UndoTarget(), nullptr);
    EXPECT_EQ(cyan.SaveState(1), 0);
}

TEST_F(FilterSliders, TheMedianFollowsTheThumbWithoutUndo)
{
    SepFilterSliderMedianPane slider(items, item(9));
    median->SetKernelRadius(2);
    select(slider, median);
    EXPECT_EQ(shown(9), 2);
    std::vector<int32_t> radii;
    for (int v : {3, 4, 5}) {
        drag(9, v);
        // Read inside the loop, because a look at the radius after the last drag would give 5 even
        // if the first two had not been written.
        radii.push_back(median->GetKernelRadius());
    }
    EXPECT_EQ(radii, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(undoSteps(), 0);
}

// 150.7 must show as 150, where rounding would give 151. Releasing at 151 then moves the stored
// value as well, which shows that the whole number replaces the fraction.
TEST_F(FilterSliders, FuzzinessIsShownTruncatedAndStoredAsAFloat)
{
    SepFilterSliderFuzzinessPane slider(items, item(9));
    lab->SetTolerance(150.7f);
    select(slider, lab);
    EXPECT_EQ(shown(9), 150);
    release(9, 151);
    EXPECT_FLOAT_EQ(lab->GetTolerance(), 151.0f);
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(FilterSliders, ThePaletteSliderShowsPercentAndPassesItsEnablingOn)
{
    SepFilterPaletteSliderIntensPane slider(items, item(9));
    slider.AddListener(&heard);
    // The scale is inverted: intensity 0 is 100 percent and 255 is 0. For 128 the share is 128 /
    // 255, or 50.2 percent, which leaves 49.8 and is expected as 50; 64 leaves 74.9, expected as
    // 75.
    for (auto [intensity, percent] : std::vector<std::pair<int, int>>{{0, 100}, {255, 0}, {128, 50}, {64, 75}})
        EXPECT_EQ(SepFilterPaletteSliderIntensPane::PercentOf(intensity), percent) << intensity;

    int32_t off = 0;
    // The state comes in as a four-byte integer and goes out again as a single byte under 18103,
    // which is why Heard reads that message differently.
    slider.ListenToMessage(16671, &off);
    EXPECT_FALSE(items.IsEnabled(item(9)));
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{18103}));
    EXPECT_EQ(heard.values, (std::vector<int32_t>{0}));

    CColorIndexedItem colour(ItemPane::MemoryController(), nullptr);
    heard.clear();
    slider.ListenToMessage(16670, &colour);
    EXPECT_TRUE(items.IsEnabled(item(9)));
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16662, 18103}));
    // Index 1 belongs to 18103, because 16662 is announced first and both carry data.
    EXPECT_EQ(heard.values[1], 1);
    EXPECT_EQ(shown(9), SepFilterPaletteSliderIntensPane::PercentOf(colour.GetIntensity()));
    slider.ListenToMessage(16670, nullptr);
    EXPECT_EQ(heard.messages.size(), 2u) << "no colour: nothing";
    heard.clear();
    // The announced 30 is the percentage on the slider, not an intensity; a listener has to
    // convert it.
    release(9, 30);
    EXPECT_EQ(heard.messages, (std::vector<int32_t>{16662}));
    EXPECT_EQ(heard.values, (std::vector<int32_t>{30}));
}

TEST_F(FilterSliders, TheFieldsShowTheirKindAndAreEmptyAndDisabledOtherwise)
{
    SepFilterETextIntensPane intensity(items, item(3));
    SepFilterETextMedianPane radius(items, item(14));
    EXPECT_FALSE(items.IsEnabled(item(3)));
    median->SetKernelRadius(4);
    select(intensity, median);
    select(radius, median);
    char text[32] = {};
    items.GetText(item(3), text, sizeof text);
    // A cleared field may still give back the three-byte UTF-8 mark, so both forms count as empty.
    EXPECT_TRUE(std::string(text).empty() || std::string(text) == "\xEF\xBB\xBF") << "empty, as marked text";
    EXPECT_FALSE(items.IsEnabled(item(3)));
    EXPECT_TRUE(items.IsEnabled(item(14)));
    EXPECT_EQ(shown(14), 4);

    wxControl* third = field();
    SepFilterETextFuzzinessPane fuzziness(items, third);
    lab->SetTolerance(200.9f);
    select(fuzziness, lab);
    EXPECT_EQ(items.GetIntValue(third), 200);
    EXPECT_EQ(fuzziness.AnnounceMessage(), 16691);
}

// The typed value takes the path field, message, slider, filter: the field has no write of its own
// here. The undo count then follows the slider's kind, none for the median and one for the
// intensity. Both typed values lie inside their slider's range, 7 in 0 to 10 and -150 in -200 to
// 200.
TEST_F(FilterSliders, AValueTypedIntoAFieldReachesTheFilterThroughItsSlider)
{
    struct Case {
        bool median;
        int32_t typed;
        int undoSteps;
    };
    for (const Case& c : std::vector<Case>{{true, 7, 0}, {false, -150, 1}}) {
        wxControl* thumb = slider();
        wxControl* text = field();
        std::unique_ptr<SepFilterSliderPane> bar;
        std::unique_ptr<SepFilterETextPane> entry;
        if (c.median) {
            bar = std::make_unique<SepFilterSliderMedianPane>(items, thumb);
            entry = std::make_unique<SepFilterETextMedianPane>(items, text);
        } else {
            bar = std::make_unique<SepFilterSliderIntensityPane>(items, thumb);
            entry = std::make_unique<SepFilterETextIntensPane>(items, text);
        }
        // The two listen to each other, one direction for typing and the other for dragging. Both
        // links are made before the filter is selected, so loading already runs with the pair
        // connected.
        bar->AddListener(entry.get());
        entry->AddListener(bar.get());
        // The two filter classes have no common pointer type that the conditional operator could
        // find by itself, so one side is cast to the base.
        CSeparationFilter* filter = c.median ? static_cast<CSeparationFilter*>(median) : hsl;
        select(*bar, filter);
        select(*entry, filter);
        items.SetIntValue(text, c.typed);
        items.SendNotify(text, "ADM User Changed Notifier");
        EXPECT_EQ(items.GetIntValue(thumb), c.typed);
        if (c.median)
            EXPECT_EQ(median->GetKernelRadius(), c.typed);
        else
            EXPECT_EQ(hsl->GetIntensity(), c.typed);
        EXPECT_EQ(undoSteps(), c.undoSteps);

        // A drag shows every value in the field; the release the last.
        if (!c.median) {
            items.SetIntValue(thumb, 12);
            items.SendNotify(thumb, "ADM Intermediate Changed Notifier");
            EXPECT_EQ(items.GetIntValue(text), 12);
            items.SetIntValue(thumb, 13);
            items.SendNotify(thumb, "ADM User Changed Notifier");
            EXPECT_EQ(items.GetIntValue(text), 13);
            EXPECT_EQ(hsl->GetIntensity(), 13);
        }
    }
}

} // namespace
