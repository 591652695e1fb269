// The buttons of the colorations view and edit groups over the main
// dialog's own resource: the menu button's enabling and keys, the page
// setup limits and messages, the card dialog's inputs and the preview's
// coloration given back, the play, preferences, sync and show-library
// buttons; and the two groups' sizes, messages, wiring and growth.
#include "ColorationsCardPlayBtnPaneUI.h"
#include "ColorationsEditGroup.h"
#include "ColorationsGlobals.h"
#include "ColorationsNewBtnPaneUI.h"
#include "ColorationsPagSetupBtnPaneUI.h"
#include "ColorationsPlayBtnPaneUI.h"
#include "ColorationsPreferencesBtnPaneUI.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsShowLibPaneUI.h"
#include "ColorationsSyncBtnPaneUI.h"
#include "ColorationsViewGroup.h"
#include "ColorationPagSetupDialog.h"
#include "ColorationsPreferencesDialog.h"
#include "TExportColorationConfigMsg.h"

#include "CListener.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CStPrefFileXML.h"
#include "EditLayoutTextPane.h"
#include "GlobalsADMItem.h"
#include "GuiItemSupport.h"
#include "NColoration.h"
#include "NColorations.h"
#include "NColorationsMarked.h"
#include "SliderPanes.h"
#include "UColorDelta.h"
#include "UColorGradient.h"
#include "qelADMTesting.h"

#include <wx/xrc/xmlres.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Adds nothing to BaseADMDialog but its inherited constructors, so the groups under test are
// handed a dialog that behaves as the base class does.
class TestDialog : public BaseADMDialog {
public:
    using BaseADMDialog::BaseADMDialog;
};

// Records every message it hears with the data the tests look at.
class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    // The number is recorded even when the data is null, but a typed field changes only when its
    // own message arrives with data. A field therefore keeps its value from an earlier message,
    // and clearing heard does not reset it. The tests check heard first and only then trust value.
    void ListenToMessage(int32_t message, void* data) override
    {
        // The values below are copied during the call, so a test can read them after the sender's
        // storage has gone. The pointer kept in last is fit for comparing only, not for reading
        // through.
        heard.push_back(message);
        last = data;
        // These three numbers carry an int32_t: the menu entry for 17111 and 17112, the preview
        // mode for 17701. Adding a number whose data has another type here would read it wrongly.
        if (data && (message == 17111 || message == 17112 || message == 17701))
            value = *static_cast<int32_t*>(data);
        if (data && message == 17650)
            record = *static_cast<TExportColorationConfigMsg*>(data);
        if (data && message == 17502) {
            const auto* c = static_cast<const uint16_t*>(data);
            color = {c[0], c[1], c[2]};
        }
        if (data && message == 17500)
            flag = *static_cast<uint8_t*>(data);
    }
    std::vector<int32_t> heard;
    void* last = nullptr;
    // The start values of value and flag are ones the senders under test do not send, so "nothing
    // heard yet" differs from a real 0, such as a guides switch that is off.
    int32_t value = -1;
    TExportColorationConfigMsg record{};
    std::array<uint16_t, 3> color{};
    int flag = -1;
};

using Box = std::array<int, 4>; // top, left, bottom, right

// Copies a pane's bounds into an array, which compares as a whole and which the tests index: 0 and
// 2 are the vertical edges, 1 and 3 the horizontal ones.
Box Of(ItemPane& pane)
{
    Rect r{};
    pane.GetBounds(&r);
    return {r.top, r.left, r.bottom, r.right};
}

// A button whose first drawing's set-up the test can run.
template <class Button> struct FirstDrawn : Button {
    using Button::Button;
    using Button::Init;
};

// Packs a key command as the buttons' ObeyCommand takes it: the character above the low 16 bits,
// the modifiers in them. Key('N', 0x40) gives 0x4E0040. The cast to uint8_t comes first so that a
// negative char cannot spread its sign over the upper bits.
int32_t Key(char key, uint16_t modifiers)
{
    return int32_t((uint32_t(uint8_t(key)) << 16) | modifiers);
}

// The fixture builds a real dialog from the resource and a collection of five colorations for each
// test. Panes are made over its items by id. Member order matters in one place: marked takes the
// address of colorations and so must be declared after it.
class GroupButtons : public qeltest::ItemDialog {
protected:
    // The order counts: the resource has to be loaded and the dialog suite set before Create can
    // build dialog 16000, and own is only valid after that. When an assertion here fails, the test
    // body is skipped but TearDown still runs, which is why the members it resets may be null.
    void SetUp() override
    {
        ItemDialog::SetUp();
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(resources)));
        ItemADMPane::SetDialogSuite(&dialogs);
        wrapper = std::make_unique<TestDialog>(dialogs);
        ASSERT_NE(wrapper->Create(plugin, nullptr, 16000), nullptr);
        own = wrapper->GetDialogRef();
        // The tests address these by position, so coloration(0) is Blue and coloration(3) is
        // Ochre. Reordering or shortening the list changes what the marked indices 1 and 3 mean.
        for (const char* name : {"Blue", "Red", "Green", "Ochre", "Grey"}) {
            auto* coloration = new NColoration();
            coloration->SetAttributeForKey("Name", name);
            colorations.PushBack(coloration, false);
        }
        // The file lies in the test's own temporary directory, so no stored preferences carry
        // over. The card dialog test relies on the guides colour keys being absent at its start.
        prefs = std::make_unique<CStPrefFileXML>(NPath((scratch.path() / "prefs.xprf").string()));
    }
    // Undoes SetUp in reverse: the dialog goes before its resource is unloaded, and the base
    // fixture comes last. The matrix is static and outlives a test, so it returns to the identity
    // here; otherwise a test run at scale 1.5 would change the sizes in the next one.
    void TearDown() override
    {
        GlobalsADMItem::SetMatrix({1, 0, 0, 1, 0, 0});
        prefs.reset();
        wrapper.reset();
        qeltest::settle();
        wxXmlResource::Get()->Unload(wxString::FromUTF8(resources));
        ItemDialog::TearDown();
    }
    // Looks the item up anew at each call and gives null once a pane has taken the item with it.
    // It reads own, so a test that replaces the wrapper must set own again.
    wxControl* at(long id) { return dialogs.GetItem(own, id); }
    // Uses the same three picture ids for whichever item is asked for, since no test here looks at
    // the pictures.
    TPictureButtonParams button(long id, void* data = nullptr) { return {at(id), 16100, 16101, 16102, data}; }
    // Builds the group over the items of the current dialog: 5 for the list, 8 for play, 9 for the
    // menu and 16 for sync among them. The panes own these items, so once a group is destroyed a
    // second call on the same dialog passes null controls.
    std::unique_ptr<ColorationsViewGroup> viewGroup()
    {
        return std::make_unique<ColorationsViewGroup>(
            items, wrapper.get(), TViewContainerParams{at(5), nullptr, &marked, nullptr, nullptr, nullptr},
            at(6), button(8), true, button(9), button(16), button(17), at(7), TColorationsViewData{});
    }
    bool enabled(long id) { return items.IsEnabled(at(id)); }
    NColoration* coloration(int i) { return colorations.GetAt(unsigned(i)); }

    const std::string resources = std::string(QEL_DERIRI_RESOURCES) + "/ColorationsUI.xrc";
    qeltest::TempDir scratch;
    std::unique_ptr<CStPrefFileXML> prefs;
    std::unique_ptr<TestDialog> wrapper;
    wxDialog* own = nullptr;
    NColorations colorations;
    NColorationsMarked marked{&colorations};
    Ear ear;
};

// ---- the colorations menu button ----

TEST_F(GroupButtons, TheMenuFollowsTheSelectionItCountsItself)
{
    ColorationsNewBtnPane menu(items, at(9), 16103, 16104, 16105);
    NColorations empty;
    // Gathers the indices of the enabled entries, so one comparison covers the entries that must
    // be off as well as those that must be on.
    const auto entries = [&] {
        std::vector<int> on;
        for (int i = 0; i < ColorationsNewBtnPane::kEntryCount; ++i)
            if (menu.EntryEnabled(i))
                on.push_back(i);
        return on;
    };
    menu.ListenToMessage(17119, &empty);
    EXPECT_EQ(entries(), (std::vector<int>{0, 6, 10})) << "no coloration, empty collection";

    menu.ListenToMessage(17119, &colorations);
    // 17119 hands over the collection and 17116 the current coloration, which sets the count to 1.
    // Entries 4 and 11 to 14 need only a collection that is not empty; they stay on further down,
    // after the selection is gone.
    menu.ListenToMessage(17116, coloration(0));
    EXPECT_EQ(menu.SelectionCount(), 1);
    EXPECT_EQ(entries(), (std::vector<int>{0, 1, 2, 4, 6, 8, 10, 11, 12, 13, 14})) << "one unlocked";

    coloration(0)->SetAttributeForKey("LockEdit", "Y");
    // The message carries no data, so the lock is found through the coloration received earlier
    // with 17116. Locking takes away entries 2 and 8.
    menu.ListenToMessage(17315, nullptr);
    EXPECT_EQ(entries(), (std::vector<int>{0, 1, 4, 6, 10, 11, 12, 13, 14})) << "one locked";

    // 17117 carries how many colorations are added to the selection, not the new total: 1 + 2
    // gives 3. Entry 2 comes back although the current coloration is locked, while entry 6 goes
    // off with several selected.
    int32_t more = 2;
    menu.ListenToMessage(17117, &more);
    EXPECT_EQ(menu.SelectionCount(), 3);
    EXPECT_EQ(entries(), (std::vector<int>{0, 1, 2, 4, 10, 11, 12, 13, 14})) << "several, current locked";

    menu.ListenToMessage(17116, coloration(0)); // the same coloration: no change of the count
    EXPECT_EQ(menu.SelectionCount(), 3);
    // After 17121 the menu forgets both the count and the current coloration, so it keeps no
    // pointer to one that may have been deleted. Entries 1 and 2, which need a selection, go off.
    menu.ListenToMessage(17121, &colorations);
    EXPECT_EQ(menu.SelectionCount(), 0);
    EXPECT_EQ(menu.CurrentColoration(), nullptr);
    EXPECT_EQ(entries(), (std::vector<int>{0, 4, 6, 10, 11, 12, 13, 14})) << "after a deletion";

    // A null coloration means that nothing is selected: the count goes from 1 back to 0.
    menu.ListenToMessage(17116, coloration(1));
    menu.ListenToMessage(17116, nullptr);
    EXPECT_EQ(menu.SelectionCount(), 0);
}

TEST_F(GroupButtons, TheMenuKeysAndEntriesSendTheirIndexAsColorationsCommands)
{
    ColorationsNewBtnPane menu(items, at(9), 16103, 16104, 16105);
    menu.AddListener(&ear);
    constexpr uint16_t cmd = 0x40, shift = 0x20, option = 0x80;
    const struct {
        int32_t command;
        int32_t sent; // -1: the key is not the button's
    } cases[] = {
        {Key('N', cmd), 0},          {Key('n', cmd | shift), 0}, {Key('D', cmd), 1}, {Key('i', cmd), 6},
        {Key(8, 0), 2},              {Key(127, option | shift), 2}, {Key(8, cmd), 2},
        {Key('N', 0), -1},           {Key('D', shift), -1},      {Key('I', option), -1}, {Key('K', cmd), -1},
    };
    for (const auto& c : cases) {
        ear.heard.clear();
        // The return value tells whether the key was taken, and it must agree with whether a
        // message went out. A key refused here remains free for another pane.
        EXPECT_EQ(menu.ObeyCommand(c.command, nullptr), c.sent >= 0) << std::hex << c.command;
        if (c.sent >= 0) {
            EXPECT_EQ(ear.heard, (std::vector<int32_t>{17111}));
            EXPECT_EQ(ear.value, c.sent);
        } else {
            EXPECT_TRUE(ear.heard.empty());
        }
    }
    ear.heard.clear();
    // A chosen menu entry goes out through the same message as a key, with its index as data, so a
    // listener need not know which of the two it was.
    menu.NotifyMenuMessage(13);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17111}));
    EXPECT_EQ(ear.value, 13);
}

// ---- page setup, card and play buttons ----

TEST_F(GroupButtons, PageSetupLimitsFollowTheRepeatPreviewMode)
{
    qelTypes::TVRapportInfo rapport{};
    // The rectangles are in the order top, left, bottom, right, so this one is 1200 wide and 800
    // high.
    rapport.rapportRect = {0, 0, 800, 1200};
    rapport.finalRect = {0, 0, 2400, 3600};
    // Mode 2 takes its limits from rapportRect and mode 1 from finalRect. Mode 0 and an unknown
    // mode such as 7 fall back to an origin within a million either way, with the third argument
    // as the largest width and height.
    const struct {
        int64_t mode;
        TPagSetupLimits limits;
    } cases[] = {
        {2, {0, 1200, 0, 800, 1200, 800}},
        {1, {0, 3600, 0, 2400, 3600, 2400}},
        {0, {-1000000, 1000000, -1000000, 1000000, 30000, 30000}},
        {7, {-1000000, 1000000, -1000000, 1000000, 30000, 30000}},
    };
    for (const auto& c : cases) {
        const TPagSetupLimits l = PagSetupLimitsByMode(c.mode, rapport, 30000);
        EXPECT_EQ((std::array<int32_t, 6>{l.left, l.right, l.top, l.bottom, l.width, l.height}),
                  (std::array<int32_t, 6>{c.limits.left, c.limits.right, c.limits.top, c.limits.bottom,
                                          c.limits.width, c.limits.height}))
            << "mode " << c.mode;
    }
    rapport.finalRect = {-100, -50, 300, 250}; // a preview rectangle as it stands
    // The edges are taken over unchanged, negative ones included, and the size is their
    // difference: width 250 - (-50) = 300, height 300 - (-100) = 400.
    const TPagSetupLimits l = PagSetupLimitsByMode(1, rapport, 30000);
    EXPECT_EQ((std::array<int32_t, 6>{l.left, l.right, l.top, l.bottom, l.width, l.height}),
              (std::array<int32_t, 6>{-50, 250, -100, 300, 300, 400}));
}

TEST_F(GroupButtons, PageSetupOKSendsTheConfigurationFrameColourAndSwitchInOrderCancelNothing)
{
    TExportColorationConfig config{};
    config.rate = 1.0;
    qelTypes::TVRapportInfo rapport{};
    rapport.rapportRect = {0, 0, 800, 1200};
    rapport.finalRect = {0, 0, 2400, 3600};
    // sImageMaxSize is a global that other tests share, so its value is kept and put back at the
    // end.
    const uint32_t formerMax = sImageMaxSize;
    // This value reappears as the largest width and height in the first run, which shows that the
    // button takes its free limits from the global.
    sImageMaxSize = 300000;
    // The button gets the address of config and writes the accepted configuration back through it,
    // so config must outlive the button. The final 0 is the preview mode it starts in.
    ColorationsPagSetupBtnPane pageSetup(items, at(11), 16503, 16504, 16505, &config, 150, 1000, 500, rapport, 0);
    pageSetup.AddListener(&ear);

    std::vector<std::array<int32_t, 6>> given;
    long answer = 2;
    // The step stands in for showing the dialog: it sees the dialog already filled in, edits it
    // and returns the answer, 1 for OK or 2 for cancel. It captures by reference, so changing
    // answer between two pushes changes the next result.
    pageSetup.SetDialogStep([&](ColorationPagSetupDialog& d) {
        given.push_back({d.originHMin, d.originHMax, d.originVMin, d.originVMax, d.largestWidth, d.largestHeight});
        EXPECT_EQ(d.resolution, 150);
        EXPECT_EQ(d.percentPixelsH, 1000);
        EXPECT_EQ(d.percentPixelsV, 500);
        // This holds in the second run too, so the 3.5 entered in the cancelled first run was
        // thrown away with that dialog.
        EXPECT_EQ(d.config.rate, 1.0);
        d.config.rate = 3.5;
        d.guidesColor = {1, 2, 3};
        d.guidesVisible = false;
        return answer;
    });
    pageSetup.NotifyPushMessage(); // cancelled
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_EQ(config.rate, 1.0);

    int32_t mode = 1; // from the preferences button
    pageSetup.ListenToMessage(17701, &mode);
    EXPECT_EQ(pageSetup.PreviewMode(), 1);
    answer = 1;
    pageSetup.NotifyPushMessage();
    // The order is part of the contract: the configuration first, then the guides colour, then the
    // guides switch.
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17650, 17502, 17500}));
    EXPECT_EQ(UExportColorationConfig::FromMessage(ear.record).rate, 3.5);
    EXPECT_EQ(config.rate, 3.5);
    EXPECT_EQ(ear.color, (std::array<uint16_t, 3>{1, 2, 3}));
    EXPECT_EQ(ear.flag, 0);
    // Checked as an assertion because the next lines index both entries.
    ASSERT_EQ(given.size(), 2u);
    // The first run was in mode 0 and the second in mode 1, after 17701. The limits are therefore
    // worked out at each push, not once when the button is built.
    EXPECT_EQ(given[0], (std::array<int32_t, 6>{-1000000, 1000000, -1000000, 1000000, 300000, 300000}));
    EXPECT_EQ(given[1], (std::array<int32_t, 6>{0, 3600, 0, 2400, 3600, 2400}));
    sImageMaxSize = formerMax;
}

TEST_F(GroupButtons, PlayAndCardButtonsFollowTheCurrentColorationThePlayButtonAsksForThePageSetup)
{
    ColorationsPlayBtnPane play(items, at(8), 16100, 16101, 16102);
    ColorationsCardPlayBtnPane card(items, at(20), 16509, 16510, 16511, nullptr);
    play.AddListener(&ear);
    // Null comes first and a coloration second, so each button has to be switched off and then on
    // again. The second round leaves coloration(1) current, which the check after the loop relies
    // on.
    for (NColoration* current : {static_cast<NColoration*>(nullptr), coloration(1)}) {
        play.ListenToMessage(17116, current);
        card.ListenToMessage(17116, current);
        EXPECT_EQ(enabled(8), current != nullptr);
        EXPECT_EQ(enabled(20), current != nullptr);
    }
    EXPECT_EQ(card.CurrentColoration(), coloration(1));
    EXPECT_TRUE(ear.heard.empty());
    play.NotifyPushMessage();
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17110}));
    // 17110 is a bare request without data; the receiver must find the coloration by itself.
    EXPECT_EQ(ear.last, nullptr);
}

TEST_F(GroupButtons, TheCardDialogGetsTheGuidesColourOrTheDefaultAndTheSelectedIndices)
{
    TCardPlayParams params;
    params.documentPath = "/docs/print.psd";
    params.colorations = &colorations;
    params.selection = &marked;
    params.colorationFilter = 3; // no filter container: nothing read or given back
    // These marks are what the button must turn into the list of selected indices, {1, 3}.
    for (int i : {1, 3})
        marked.MarkItemBit(i, 1);
    ColorationsCardPlayBtnPane card(items, at(20), 16509, 16510, 16511, &params);
    params.documentPath.clear(); // the button keeps its own copy
    card.AddListener(&ear);

    const std::vector<uint16_t> fallback(std::begin(colorationsprefs::kGuidesColorDefault),
                                         std::end(colorationsprefs::kGuidesColorDefault));
    // Runs() keeps the inputs of each push, and the last entry is the one just made. Its
    // guidesColor points at three components.
    const auto guides = [&] {
        const uint16_t* c = card.Runs().back().guidesColor;
        return std::vector<uint16_t>(c, c + 3);
    };
    card.NotifyPushMessage();
    EXPECT_EQ(guides(), fallback);
    CStPrefFileXML::SetUInt16("Interface.Guides.Color.red", 65535);
    card.NotifyPushMessage(); // only red: the default, whole
    EXPECT_EQ(guides(), fallback);
    // Zero is a valid stored component. The colour counts as set once all three keys exist, not
    // when the values are non-zero, so the result is 65535, 0, 0 rather than the default.
    CStPrefFileXML::SetUInt16("Interface.Guides.Color.green", 0);
    CStPrefFileXML::SetUInt16("Interface.Guides.Color.blue", 0);
    card.NotifyPushMessage();
    EXPECT_EQ(guides(), (std::vector<uint16_t>{65535, 0, 0}));

    const auto& run = card.Runs().back();
    EXPECT_EQ(run.selected, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(run.params.documentPath, "/docs/print.psd");
    EXPECT_EQ(run.params.colorations, &colorations);
    EXPECT_EQ(run.current, nullptr); // no 17116 reached it
    EXPECT_TRUE(ear.heard.empty()) << "the card button sends nothing";
}

TEST_F(GroupButtons, TheCardButtonGivesTheColorationFilterItsColorationBackAndLeavesOtherFiltersAlone)
{
    CMemoryController* memory = ItemPane::MemoryController();
    CPILayerNColoration colorationFilter(nullptr, memory, nullptr, nullptr, 1.0, 1.0, 72.0);
    CPILayerFilterCTNR otherFilter(nullptr, memory, nullptr, nullptr);
    CPILayerFilterCTNR filters(nullptr, memory, nullptr, nullptr);
    // The returned positions are the values that colorationFilter uses below: 0 finds the
    // coloration filter and 1 a filter of another kind.
    ASSERT_EQ(filters.AddFilter(&colorationFilter), 0);
    ASSERT_EQ(filters.AddFilter(&otherFilter), 1);
    for (int32_t index : {0, 1, 7, -1}) { // the coloration filter, another kind, none at all, none asked
        TCardPlayParams params;
        params.filters = &filters;
        params.colorationFilter = index;
        ColorationsCardPlayBtnPane card(items, at(20), 16509, 16510, 16511, &params);
        // The step changes the filter as a preview would and then answers 1, so for index 0 the
        // former coloration is given back even when the dialog is accepted.
        card.SetDialogStep([&](const ColorationsCardPlayBtnPane::TCardDialogInputs&) {
            colorationFilter.SetColoration(coloration(2)); // what the dialog previewed last
            return 1L;
        });
        // Set again in each round, because the rounds for 1, 7 and -1 leave coloration(2) in the
        // filter.
        colorationFilter.SetColoration(coloration(0));
        card.NotifyPushMessage();
        // Only index 0 names a coloration filter, so only there is coloration(0) restored. For the
        // other three the button must neither touch the filter nor fail on a position outside the
        // container.
        EXPECT_EQ(colorationFilter.GetColoration(), index == 0 ? coloration(0) : coloration(2)) << index;
    }
}

// ---- preferences, sync and show-library buttons ----

TEST_F(GroupButtons, PreferencesOKAppliesTheProcessValuesAndSendsTheModeOnlyWhenItChanged)
{
    // The three settings are global to the process, so they are kept here and restored at the end
    // of the test.
    const short formerMethod = UColorDelta::sMethod;
    const double formerGamma = UColorGradient::sGamma;
    const bool formerComposite = sUseCompositeChannelsNextCall;
    ColorationsPreferencesBtnPane preferences(items, at(18), 16506, 16507, 16508, &colorations, nullptr, 1);
    preferences.AddListener(&ear);
    int runs = 0;
    // The step returns this object by value but captures it by reference, so edits made between
    // pushes decide the next run. Its three values differ from the ones set below, which makes an
    // applied value visible.
    ColorationsPreferencesBtnPane::TOutcome outcome;
    outcome.colorDelta = 3;
    outcome.gamma = 2.2f;
    outcome.compositeChannels = false;
    preferences.SetDialogStep([&](ColorationsPreferencesDialog& dialog) {
        ++runs;
        EXPECT_EQ(dialog.mLocalFlag, 1u);
        return outcome;
    });

    UColorDelta::sMethod = 0;
    UColorGradient::sGamma = 1.0;
    sUseCompositeChannelsNextCall = true;
    // Result 2 cancels. The mode also differs from the opening mode here, so a button that
    // compared the modes without looking at the result would send 17701 and fail.
    outcome.result = 2;
    outcome.openingMode = 0;
    outcome.mode = 2;
    preferences.NotifyPushMessage(); // cancelled: nothing applied or sent
    EXPECT_EQ(UColorDelta::sMethod, 0);
    EXPECT_EQ(UColorGradient::sGamma, 1.0);
    EXPECT_TRUE(sUseCompositeChannelsNextCall);
    EXPECT_TRUE(ear.heard.empty());

    // With result 1 the process values are applied even though the mode stays 0. Only the message
    // depends on a change of mode.
    outcome.result = 1;
    outcome.mode = 0;
    preferences.NotifyPushMessage(); // the same mode
    EXPECT_EQ(UColorDelta::sMethod, 3);
    // The gamma comes as a float and is held in a double, where 2.2f is not equal to 2.2, so the
    // comparison is made in float.
    EXPECT_FLOAT_EQ(float(UColorGradient::sGamma), 2.2f);
    EXPECT_FALSE(sUseCompositeChannelsNextCall);
    EXPECT_TRUE(ear.heard.empty());

    outcome.mode = 2;
    // K without the command modifier and L with it are both refused, and runs staying at 2 shows
    // that the dialog did not open.
    EXPECT_FALSE(preferences.ObeyCommand(Key('K', 0), nullptr));
    EXPECT_FALSE(preferences.ObeyCommand(Key('L', 0x40), nullptr));
    EXPECT_EQ(runs, 2);
    // The accepted key takes the same way as a push: the dialog step runs once more, and since the
    // mode went from 0 to 2, 17701 follows with the new mode.
    EXPECT_TRUE(preferences.ObeyCommand(Key('k', 0x40), nullptr));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17701}));
    EXPECT_EQ(ear.value, 2);

    UColorDelta::sMethod = formerMethod;
    UColorGradient::sGamma = formerGamma;
    sUseCompositeChannelsNextCall = formerComposite;
}

TEST_F(GroupButtons, TheSyncButtonIsEnabledOnlyWhileALibraryIsShownItsEntriesByTheCurrentColoration)
{
    ColorationsSyncBtnPane sync(items, at(16), 16121, 16122, 16123);
    // Only the addresses of these two matter; they serve as group pointers in 17221. The function
    // set below decides which group shows a library.
    int shownGroup = 0, emptyGroup = 0;
    sync.SetShowsLibrary([&](void* group) { return group == &shownGroup; });
    sync.AddListener(&ear);
    const auto entries = [&] { return std::array<bool, 2>{sync.EntryEnabled(0), sync.EntryEnabled(1)}; };

    sync.ListenToMessage(17116, coloration(0));
    EXPECT_FALSE(enabled(16)) << "no library group";
    sync.ListenToMessage(17221, &emptyGroup);
    EXPECT_FALSE(enabled(16)) << "a group without a library";
    EXPECT_FALSE(sync.EnabledAtStart());

    // Button and entries follow separate states: with a library shown but no coloration the button
    // is on and both entries are off.
    sync.ListenToMessage(17116, nullptr);
    sync.ListenToMessage(17221, &shownGroup);
    EXPECT_TRUE(enabled(16));
    EXPECT_TRUE(sync.EnabledAtStart());
    EXPECT_EQ(entries(), (std::array<bool, 2>{false, false}));
    sync.ListenToMessage(17116, coloration(0));
    EXPECT_EQ(entries(), (std::array<bool, 2>{true, true}));

    sync.ListenToMessage(17221, nullptr);
    EXPECT_FALSE(enabled(16));
    EXPECT_TRUE(ear.heard.empty());

    // The null group has just disabled the item, yet the call still sends 17112: NotifyMenuMessage
    // passes the index on without looking at the enabling.
    sync.NotifyMenuMessage(1);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17112}));
    EXPECT_EQ(ear.value, 1);
}

TEST_F(GroupButtons, TheShowLibraryButtonActsOnEveryOtherUserChangeAndIsEnabledByAnEmptyRectangle)
{
    // The first rectangle has no extent in either direction, though it does not lie at the origin.
    // The other two each have one side of length 20, and that is enough to leave the button
    // disabled.
    int16_t empty[4] = {10, 10, 10, 10}, tall[4] = {0, 0, 0, 20}, wide[4] = {0, 0, 20, 0};
    EXPECT_TRUE(ColorationsShowLibPane::EnabledFor(empty));
    EXPECT_FALSE(ColorationsShowLibPane::EnabledFor(tall));
    EXPECT_FALSE(ColorationsShowLibPane::EnabledFor(wide));

    FirstDrawn<ColorationsShowLibPane> closed(items, at(11), 16500, 16501, 16502, tall);
    closed.Init(); // what the first drawing does
    EXPECT_FALSE(enabled(11));
    // Made over the same item that the pane above has just disabled, so Init must really enable it
    // rather than leave it as it was.
    FirstDrawn<ColorationsShowLibPane> open(items, at(11), 16500, 16501, 16502, empty);
    open.Init();
    EXPECT_TRUE(enabled(11));

    ColorationsShowLibPane button(items, at(10), 16500, 16501, 16502, empty);
    button.AddListener(&ear);
    items.SendNotify(at(10), "ADM Bounds Changed Notifier"); // not a user change
    EXPECT_TRUE(ear.heard.empty());
    // The first change is acted on, the second skipped and the third acted on, which gives two
    // messages. The next one would be skipped again, hence Skipping() at the end. The bounds
    // notification before the loop did not count as a turn.
    for (int i = 0; i < 3; ++i)
        items.SendNotify(at(10), "ADM User Changed Notifier");
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17226, 17226}));
    EXPECT_TRUE(button.Skipping());
}

// ---- the two groups ----

// The button row at a display scale: w by h pixels each, gap pixels under
// the list, overlapping by one pixel, ending under the list's right edge.
class ButtonRow : public GroupButtons, public ::testing::WithParamInterface<std::array<double, 4>> {};

TEST_P(ButtonRow, TheViewGroupSizesItsButtonsByScaleAndRowsThemUnderTheListsRightEdge)
{
    const std::array<double, 4> c = GetParam();
    // The scale must be set before the group is built, since the button sizes are derived from it.
    GlobalsADMItem::SetMatrix({float(c[0]), 0, 0, float(c[0]), 0, 0});
    auto group = viewGroup();
    // Inflating by nothing still lays the group out, so this call places the buttons before they
    // are measured.
    group->DoInflate(0, 0);
    const Box list = Of(*group->GetListPane());
    const int w = int(c[1]), h = int(c[2]), gap = int(c[3]);
    const Box newButton = Of(*group->GetNewButton());
    EXPECT_EQ(newButton, (Box{list[2] + gap, list[3] - w, list[2] + gap + h, list[3]}));
    // From right to left the row runs menu, layout, sync, play, and each button's right edge lies
    // one pixel inside its neighbour.
    EXPECT_EQ(Of(*group->GetLayoutButton())[3], newButton[1] + 1);
    EXPECT_EQ(Of(*group->GetSyncButton())[3], Of(*group->GetLayoutButton())[1] + 1);
    EXPECT_EQ(Of(*group->GetPlayButton())[3], Of(*group->GetSyncButton())[1] + 1);
    // Four widths less three overlaps: 4 * 29 - 3 = 113 pixels at scale 1, and 4 * 44 - 3 = 173 at
    // scale 1.5.
    EXPECT_EQ(newButton[3] - Of(*group->GetPlayButton())[1], 4 * w - 3);
    for (ItemPane* b : {static_cast<ItemPane*>(group->GetPlayButton()), static_cast<ItemPane*>(group->GetSyncButton()),
                        static_cast<ItemPane*>(group->GetLayoutButton())})
        EXPECT_EQ(Of(*b)[2] - Of(*b)[0], h);
    const Box bar = Of(*group->GetScrollBar());
    EXPECT_EQ(bar[0], list[0]);
    EXPECT_EQ(bar[1], list[3]);
    EXPECT_EQ(bar[2], list[2]);
}

// The second row is the first times 1.5, rounded to whole pixels: 29 becomes 43.5 and so 44, 16
// becomes 24, and 2 becomes 3.
INSTANTIATE_TEST_SUITE_P(Scales, ButtonRow,
                         ::testing::Values(std::array<double, 4>{1.0, 29, 16, 2},
                                           std::array<double, 4>{1.5, 44, 24, 3}));

TEST_F(GroupButtons, TheViewGroupGivesTheListItsOptionsAndStartsTheSyncButtonDisabled)
{
    auto group = viewGroup();
    ColorationsViewContainerPane* list = group->GetListPane();
    EXPECT_TRUE(list->IsAllwaysSelection());
    EXPECT_TRUE(list->IsEnableDrag());
    EXPECT_TRUE(list->IsEnableDropMove());
    EXPECT_FALSE(list->IsEnableDropInsert());
    EXPECT_FALSE(list->IsEnableDropAdd());
    EXPECT_TRUE(list->IsEnableDropChange());
    EXPECT_FALSE(list->IsSingleSelection());
    EXPECT_EQ(list->GetColumns(), 1);
    EXPECT_FALSE(group->GetSyncButton()->EnabledAtStart());
    // The group's own sync pane does not offer Init to the test, so a second pane over the same
    // item runs the set-up of the first drawing.
    FirstDrawn<ColorationsSyncBtnPane> sync(items, at(16), 16121, 16122, 16123);
    sync.Init();
    EXPECT_FALSE(enabled(16));
    EXPECT_EQ(group->GetLayoutButton()->PushMessage(), 17113);
}

TEST_F(GroupButtons, TheViewGroupWiresTheListWithItsPanesOnTheRenumberedMessages)
{
    auto group = viewGroup();
    ColorationsViewContainerPane* list = group->GetListPane();
    for (CListener* pane :
         {static_cast<CListener*>(group->GetScrollBar()), static_cast<CListener*>(group->GetPlayButton()),
          static_cast<CListener*>(group->GetNewButton()), static_cast<CListener*>(group->GetSyncButton()),
          static_cast<CListener*>(group->GetEditor())})
        EXPECT_TRUE(list->HasListener(pane));
    // The wiring has to run both ways: above, the panes hear the list; here, the list hears the
    // panes.
    for (CBroadcaster* pane :
         {static_cast<CBroadcaster*>(group->GetScrollBar()), static_cast<CBroadcaster*>(group->GetPlayButton()),
          static_cast<CBroadcaster*>(group->GetNewButton()), static_cast<CBroadcaster*>(group->GetSyncButton()),
          static_cast<CBroadcaster*>(group->GetEditor())})
        EXPECT_TRUE(pane->HasListener(list));

    // The list's current coloration reaches the buttons.
    list->ListenToMessage(17114, nullptr);
    // 17114 carries an index into the collection, not a coloration. The list looks it up and
    // passes the coloration on, so index 1 arrives at the buttons as coloration(1).
    int32_t index = 1;
    list->ListenToMessage(17114, &index);
    EXPECT_EQ(group->GetNewButton()->CurrentColoration(), coloration(1));
    EXPECT_EQ(group->GetSyncButton()->CurrentColoration(), coloration(1));

    // The buttons' own numbers.
    group->GetPlayButton()->AddListener(&ear);
    group->GetPlayButton()->NotifyPushMessage();
    group->GetNewButton()->AddListener(&ear);
    group->GetNewButton()->NotifyMenuMessage(0);
    group->GetSyncButton()->AddListener(&ear);
    group->GetSyncButton()->NotifyMenuMessage(0);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17110, 17111, 17112}));
}

TEST_F(GroupButtons, TheViewGroupGrowsTheListAndScrollBarAndMovesTheButtonsButNotTheEditor)
{
    auto group = viewGroup();
    group->DoInflate(0, 0);
    const Box list = Of(*group->GetListPane()), bar = Of(*group->GetScrollBar()), play = Of(*group->GetPlayButton()),
              editor = Of(*group->GetEditor());
    // The 40 pixels go to the bottom edge of the list and scroll bar, while the play button keeps
    // its height and shifts down by the same amount.
    group->DoInflate(0, 40);
    EXPECT_EQ(Of(*group->GetListPane()), (Box{list[0], list[1], list[2] + 40, list[3]}));
    EXPECT_EQ(Of(*group->GetScrollBar()), (Box{bar[0], bar[1], bar[2] + 40, bar[3]}));
    EXPECT_EQ(Of(*group->GetPlayButton()), (Box{play[0] + 40, play[1], play[2] + 40, play[3]}));
    EXPECT_EQ(Of(*group->GetEditor()), editor);

    int16_t point[2] = {5, 10}; // vertical first
    const Box before = Of(*group->GetListPane());
    // 18101 moves the group: both edges in each direction shift, by 5 vertically and 10
    // horizontally.
    group->ListenToMessage(18101, point);
    EXPECT_EQ(Of(*group->GetListPane()), (Box{before[0] + 5, before[1] + 10, before[2] + 5, before[3] + 10}));
    // 18102 grows it instead: top and left stay where the move put them, while bottom goes from 5
    // to 10 and right from 10 to 20 beyond the first position.
    group->ListenToMessage(18102, point);
    EXPECT_EQ(Of(*group->GetListPane()), (Box{before[0] + 5, before[1] + 10, before[2] + 10, before[3] + 20}));

    const Box still = Of(*group);
    group->ListenToMessage(17116, coloration(0));
    EXPECT_EQ(Of(*group), still);
    EXPECT_EQ(group->GetNewButton()->CurrentColoration(), nullptr) << "the group passes nothing on";
}

TEST_F(GroupButtons, TheEditGroupGrowsTheViewGroupAndMovesWhatLiesBelowIt)
{
    auto view = viewGroup();
    // The view group is laid out before the positions are recorded, so the differences measured
    // later come from the edit group alone.
    view->DoInflate(0, 0);
    ColorationsEditGroup group(items, wrapper.get(), 30, 3, 4, 1, 2, 19, view.get(), 14, nullptr, nullptr, 15,
                               button(10), button(11), button(18), button(20), true, nullptr, &colorations,
                               nullptr, 3, 72, 1000, 500, qelTypes::TVRapportInfo{}, 0);
    // Reads the bounds through the item suite, because the test has no pane for these items, only
    // their ids.
    const auto item = [&](long id) {
        ADMRect r{};
        items.GetBoundsRect(at(id), &r);
        return Box{r.top, r.left, r.bottom, r.right};
    };
    const auto down = [](Box b, int d) { return Box{b[0] + d, b[1], b[2] + d, b[3]}; };
    const Box frame = item(30), list = Of(*view->GetListPane()), play = Of(*view->GetPlayButton());
    // Both lists are read by position later. In moving, 0 and 1 are items 14 and 15, followed by
    // the show-library, page setup, preferences and card buttons at 2 to 5.
    std::vector<Box> fixed, moving;
    for (long id : {3L, 4L, 1L, 2L, 19L})
        fixed.push_back(item(id));
    for (long id : {14L, 15L})
        moving.push_back(item(id));
    for (ItemPane* b : {static_cast<ItemPane*>(group.GetShowLibraryButton()),
                        static_cast<ItemPane*>(group.GetPageSetupButton()),
                        static_cast<ItemPane*>(group.GetPreferencesButton()),
                        static_cast<ItemPane*>(group.GetCardButton())})
        moving.push_back(Of(*b));

    // Growing by 30 and then shrinking by 30 must end exactly at the start. That is why total is
    // measured from the first layout: 30 after the first round, 0 after the second.
    for (int dv : {30, -30}) {
        const int total = dv == 30 ? 30 : 0;
        group.DoInflate(0, dv);
        EXPECT_EQ(Of(*view->GetListPane()), (Box{list[0], list[1], list[2] + total, list[3]})) << dv;
        EXPECT_EQ(Of(*view->GetPlayButton()), down(play, total)) << dv;
        EXPECT_EQ(item(14), down(moving[0], total)) << dv;
        EXPECT_EQ(item(15), down(moving[1], total)) << dv;
        EXPECT_EQ(Of(*group.GetShowLibraryButton()), down(moving[2], total)) << dv;
        EXPECT_EQ(Of(*group.GetCardButton()), down(moving[5], total)) << dv;
        size_t i = 0;
        for (long id : {3L, 4L, 1L, 2L, 19L})
            EXPECT_EQ(item(id), fixed[i++]) << "item " << id;
        EXPECT_EQ(item(30), (Box{frame[0], frame[1], frame[2] + total, frame[3]})) << dv;
    }
    // The extra width goes to the frame's right edge only. The heights are back at their start by
    // now, so the recorded boxes still serve for comparison.
    group.DoInflate(20, 0);
    EXPECT_EQ(item(30), (Box{frame[0], frame[1], frame[2], frame[3] + 20}));
    EXPECT_EQ(Of(*view->GetListPane()), list);
    EXPECT_EQ(item(14), moving[0]);
}

} // namespace

namespace {

// A pane owns its item: a view group that goes takes its list, scroll bar
// and buttons with it. Two view groups one after the other each over their
// own dialog both work; one built over items already gone builds, lays out
// and answers without touching a missing item.
TEST_F(GroupButtons, TwoViewGroupsOneAfterTheOtherEachWorkAndOneOverGoneItemsTouchesNothing)
{
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        GlobalsADMItem::SetMatrix({float(scale), 0, 0, float(scale), 0, 0});
        // The first round's group has taken the items of the first dialog with it, so the second
        // round needs a new dialog, and own must follow it or at() would look in the old one.
        if (scale != 1.0) {
            wrapper = std::make_unique<TestDialog>(dialogs);
            ASSERT_NE(wrapper->Create(plugin, nullptr, 16000), nullptr);
            own = wrapper->GetDialogRef();
        }
        ASSERT_NE(at(5), nullptr);
        auto group = viewGroup();
        group->DoInflate(0, 0);
        ColorationsViewContainerPane* list = group->GetListPane();
        int32_t index = 2;
        list->ListenToMessage(17114, &index);
        EXPECT_EQ(group->GetNewButton()->CurrentColoration(), coloration(2));
        const Box before = Of(*list);
        group->DoInflate(0, 20);
        EXPECT_EQ(Of(*list), (Box{before[0], before[1], before[2] + 20, before[3]}));
        // The gap under the list scales as well: 2 pixels at scale 1, 3 at 1.5. It must also still
        // hold after the list has grown by 20.
        EXPECT_EQ(Of(*group->GetPlayButton())[0], Of(*list)[2] + (scale == 1.0 ? 2 : 3));
    }

    // The group above took its items with it.
    ASSERT_EQ(at(5), nullptr);
    // Here at() yields null for the items, so the panes are built over missing controls.
    auto orphan = viewGroup();
    orphan->DoInflate(0, 20);
    // The growth of 20 must not show either: without an item the bounds stay all zero instead of
    // becoming 20 high.
    EXPECT_EQ(Of(*orphan->GetListPane()), (Box{0, 0, 0, 0}));
    int32_t index = 1;
    // The message path between list and buttons does not depend on the items, so the coloration
    // still arrives.
    orphan->GetListPane()->ListenToMessage(17114, &index);
    EXPECT_EQ(orphan->GetNewButton()->CurrentColoration(), coloration(1));
}

} // namespace
