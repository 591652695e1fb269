// The commander dialog's key strokes offered to the chain of command
// handlers, and the second-display dialog on one and on two displays of a
// test display list.
#include "CommanderDialog.h"
#include "ProgressDisplay2Dialog.h"

#include "CCommander.h"
#include "GuiItemSupport.h"
#include "ItemPane.h"
#include "QelDisplays.h"

#include <string>
#include <vector>

namespace {

// A command handler that notes every command offered and takes one.
class Handler : public CCommander {
public:
    // The handlers of one test share a log held by reference, so it shows the order in which they
    // were asked. The log must outlive them.
    Handler(std::string name, int32_t takes, std::vector<std::string>& log)
        : CCommander(ItemPane::MemoryController()), _name(std::move(name)), _takes(takes), _log(log)
    {
    }
    // Notes the command before deciding, so refused offers are in the log as well. A parameter
    // that is not null adds "+data", so the plain entries expected by the tests also check that
    // none was passed.
    bool ObeyCommand(int32_t command, void* parameter) override
    {
        _log.push_back(_name + ":" + std::to_string(command) + (parameter ? "+data" : ""));
        return command == _takes;
    }

private:
    std::string _name;
    int32_t _takes;
    std::vector<std::string>& _log;
};

// A commander dialog whose default tracking can be made to take events.
class Commander : public CommanderDialog {
public:
    using CommanderDialog::CommanderDialog;
    bool defaultTakes = false;

protected:
    // With the flag set the event counts as taken and the base class is not asked; otherwise the
    // base class decides.
    bool DefaultTrack(IADMTracker tracker) override
    {
        return defaultTakes || CommanderDialog::DefaultTrack(tracker);
    }
};

// Creates the dialog once for each test. Handlers are then declared as locals in the test body,
// and the order of their declaration sets the order in which they are asked.
class CommanderKeys : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so track() can rely on the
        // dialog.
        ASSERT_NE(commander.Create(plugin, nullptr, 17000), nullptr);
    }
    // Fills a tracker by hand and calls the dialog's track procedure directly, past the window
    // events. The key is set both as virtual key and as character. False means that there is no
    // procedure or that it did not answer 1.
    bool track(int32 action, uint16 key, ADMModifiers modifiers)
    {
        wxDialog* d = commander.GetDialogRef();
        const wxMouseState state;
        qelADMTracker tracker(nullptr, &state);
        tracker.action = action;
        tracker.virtualKey = key;
        tracker.character = key;
        tracker.modifiers = modifiers;
        ADMDialogTrackProc proc = dialogs.GetTrackProc(d);
        return proc && proc(d, &tracker) == 1;
    }
    Commander commander{dialogs};
    std::vector<std::string> log;
};

TEST_F(CommanderKeys, AKeyStrokeGoesToTheNewestHandlerFirstUntilOneTakesIt)
{
    const int32_t commandK = CCommander::CompactCommand('K', 0x40);
    // The older handler takes the command and the newer one refuses it, so both appear in the log
    // and the newer one comes first.
    Handler older("older", commandK, log);
    Handler newer("newer", 0, log);
    // The high bits of the modifiers are not part of the command.
    EXPECT_TRUE(track(-15, 'K', 0x40 | 0x10000));
    const std::string k = std::to_string(commandK);
    EXPECT_EQ(log, (std::vector<std::string>{"newer:" + k, "older:" + k}));

    log.clear();
    // A command that no handler takes passes through the whole chain, and the procedure then
    // reports the event as not taken.
    EXPECT_FALSE(track(-15, 'J', 0x20));
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(CommanderKeys, OtherActionsAndWhatTheDefaultTrackingTakesNeverReachTheHandlers)
{
    Handler all("all", CCommander::CompactCommand('K', 0), log);
    // The handler would take this key, so the empty log shows that the action decides: 2 is not
    // offered, while -15 is.
    EXPECT_FALSE(track(2, 'K', 0));
    EXPECT_TRUE(log.empty());
    // Default tracking comes before the handlers. Once it takes the stroke the result is 1 and the
    // chain is not asked.
    commander.defaultTakes = true;
    EXPECT_TRUE(track(-15, 'K', 0));
    EXPECT_TRUE(log.empty());
    commander.defaultTakes = false;
    // The same stroke with the flag off reaches the handler, which shows that the flag alone kept
    // the log empty above.
    EXPECT_TRUE(track(-15, 'K', 0));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(CommanderKeys, AStrokeOnTheDialogReachesTheHandlersThroughTheDialogManager)
{
    const int32 key = qelADMVirtualKey('K');
    // The key is narrowed to 16 unsigned bits below, where a negative result would turn into some
    // other key.
    ASSERT_GE(key, 0);
    const int32_t commandK = CCommander::CompactCommand(uint16_t(key), 0);
    Handler handler("handler", commandK, log);
    // Unlike track(), this sends a real window event, so the translation from key event to tracker
    // is covered too. No modifier is set, hence the 0 in the command, and the single log entry
    // shows that the stroke is offered once.
    wxKeyEvent e(wxEVT_CHAR_HOOK);
    e.m_keyCode = 'K';
    e.SetEventObject(commander.GetDialogRef());
    commander.GetDialogRef()->GetEventHandler()->ProcessEvent(e);
    EXPECT_EQ(log, (std::vector<std::string>{"handler:" + std::to_string(commandK)}));
}

// A dialog with a picture and a text. The names are numbers because the dialog suite looks up the
// dialog and its items by ID.
inline const char* kSecondXrc = R"(<?xml version="1.0" encoding="UTF-8"?>
<resource xmlns="http://www.wxwidgets.org/wxxrc" version="2.5.3.0">
  <object class="wxDialog" name="19150">
    <title>Progress</title>
    <size>400,300</size>
    <object class="wxStaticBitmap" name="1"><pos>100,80</pos><size>200,100</size></object>
    <object class="wxStaticText" name="2"><label>Working</label><pos>150,200</pos></object>
  </object>
</resource>
)";

// Compares a placed dialog with a plain copy of the same resource. The expected positions are
// computed from the bounds measured on that copy, so they don't depend on how the platform lays
// out the dialog.
class SecondDisplay : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        second = dir.write("second.xrc", kSecondXrc);
        ASSERT_TRUE(wxXmlResource::Get()->Load(wxString::FromUTF8(second)));
    }
    void TearDown() override
    {
        // The display list is set through a free function and would otherwise outlast the fixture.
        qelmacui::SetTestDisplays(std::nullopt);
        wxXmlResource::Get()->Unload(wxString::FromUTF8(second));
        ItemDialog::TearDown();
    }
    void displays(bool two)
    {
        // Rectangles run top, left, bottom, right: the main display is 1920 wide and 1080 high,
        // and the second one adjoins it on the right, from x 1920 to 3840.
        std::vector<qelmacui::Display> list{{{0, 0, 1080, 1920}, {0, 0, 1080, 1920}, 508, 285.75, true}};
        if (two)
            list.push_back({{0, 1920, 1080, 3840}, {0, 1920, 1080, 3840}, 508, 285.75, false});
        qelmacui::SetTestDisplays(list);
    }
    static ADMRect rectOf(qelADMItemSuite& suite, wxControl* c)
    {
        ADMRect r{};
        suite.GetBoundsRect(c, &r);
        return r;
    }
    // The dialog's and its items' bounds as loaded, before any placement.
    void loaded(ADMRect& dialogBounds, ADMRect& picture, ADMRect& text)
    {
        // Created without any placement code. The results go out through references because an
        // ASSERT needs a function that returns void.
        wxDialog* plain = dialogs.Create(plugin, nullptr, 19150, 0, nullptr, nullptr, nullptr, 0);
        ASSERT_NE(plain, nullptr);
        dialogs.GetBoundsRect(plain, &dialogBounds);
        picture = rectOf(items, dialogs.GetItem(plain, 1));
        text = rectOf(items, dialogs.GetItem(plain, 2));
        // The plain copy is gone before the test creates its own dialog.
        dialogs.Destroy(plain);
        qeltest::settle();
    }
    std::string second;
};

TEST_F(SecondDisplay, WithOneDisplayTheDialogWaitsOutOfSightWithItsItemsInPlace)
{
    displays(false);
    ADMRect before{}, picture{}, text{};
    loaded(before, picture, text);
    ProgressDisplay2Dialog progress(dialogs, items);
    // Set before Create, because the dialog is already placed when Create returns.
    progress.SetFillDisplay(true);
    wxDialog* d = progress.Create(plugin, nullptr, ProgressDisplay2Dialog::kDialogID);
    ASSERT_NE(d, nullptr);
    ADMRect r{};
    dialogs.GetBoundsRect(d, &r);
    EXPECT_EQ(r.left, 30000);
    EXPECT_EQ(r.top, 30000);
    // The fill flag is on, but without a second display there is no growth to spread, so the items
    // keep their loaded positions.
    EXPECT_EQ(rectOf(items, dialogs.GetItem(d, 1)).left, picture.left);
    EXPECT_EQ(rectOf(items, dialogs.GetItem(d, 2)).top, text.top);
    EXPECT_EQ(items.GetFont(dialogs.GetItem(d, 2)), 2);
}

TEST_F(SecondDisplay, FillingTheSecondDisplayMovesEveryItemByHalfTheGrowth)
{
    displays(true);
    ADMRect before{}, picture{}, text{};
    loaded(before, picture, text);
    ProgressDisplay2Dialog progress(dialogs, items);
    progress.SetFillDisplay(true);
    wxDialog* d = progress.Create(plugin, nullptr, ProgressDisplay2Dialog::kDialogID);
    ASSERT_NE(d, nullptr);
    ADMRect r{};
    dialogs.GetBoundsRect(d, &r);
    EXPECT_EQ(r.left, 1920);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right - r.left, 1920);
    EXPECT_EQ(r.bottom - r.top, 1080);
    // Half of the growth goes to each side, which keeps the group of items centred. The picture at
    // 100, 80 in a dialog of 400 x 300 ends at 860, 470.
    const int dx = (1920 - (before.right - before.left)) / 2;
    const int dy = (1080 - (before.bottom - before.top)) / 2;
    // 760 and 390 for a dialog of 400 x 300.
    if (before.right - before.left == 400 && before.bottom - before.top == 300) {
        EXPECT_EQ(dx, 760);
        EXPECT_EQ(dy, 390);
    }
    const ADMRect p = rectOf(items, dialogs.GetItem(d, 1));
    const ADMRect t = rectOf(items, dialogs.GetItem(d, 2));
    EXPECT_EQ(p.left - picture.left, dx);
    EXPECT_EQ(p.top - picture.top, dy);
    EXPECT_EQ(t.left - text.left, dx);
    EXPECT_EQ(t.top - text.top, dy);
}

TEST_F(SecondDisplay, WithoutTheFillFlagTheDialogIsCentredOnTheSecondDisplayAtItsSize)
{
    displays(true);
    ADMRect before{}, picture{}, text{};
    loaded(before, picture, text);
    ProgressDisplay2Dialog progress(dialogs, items);
    wxDialog* d = progress.Create(plugin, nullptr, ProgressDisplay2Dialog::kDialogID);
    ASSERT_NE(d, nullptr);
    ADMRect r{};
    dialogs.GetBoundsRect(d, &r);
    EXPECT_EQ(r.right - r.left, before.right - before.left);
    EXPECT_EQ(r.bottom - r.top, before.bottom - before.top);
    // The second display begins at 1920 and is 1920 wide, so its middle is at 2880, 540. A dialog
    // of 400 x 300 would run from 2680 to 3080. The tolerance of 1 allows for halving odd sizes.
    EXPECT_NEAR((r.left + r.right) / 2, 1920 + 960, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, 540, 1);
    EXPECT_EQ(rectOf(items, dialogs.GetItem(d, 1)).left, picture.left);
}

} // namespace
