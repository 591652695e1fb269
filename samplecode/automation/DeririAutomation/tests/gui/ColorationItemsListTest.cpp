// The coloration items list on a fixture dialog: its renumbered messages,
// the coloration of 17116 and 17123 with the proofing's answer, the solo
// of the long press through the mouse and the list's own timer, the double
// click with its lock questions and dialogs, drops and the exchange within
// the list, the keys and the library colour command. Questions answer
// through the dialog manager's responder; the dialogs and pickers through
// the list's own steps, which get the dialog the list built.
#include "ColorationViewContainerPaneUI.h"

#include "ChannelChangeColor.h"
#include "ChannelOptionsDialog.h"
#include "ColorationHSLDialog.h"
#include "ColorationPreviewGroup.h"
#include "ColorationsPanelMessages.h"
#include "NColorationCommonMarked.h"
#include "NColorationUndoMarked.h"
#include "NColorationsUndo.h"

#include "CCommander.h"
#include "CDataContainer.h"
#include "CLayout.h"
#include "CLayoutFillFromNColoration.h"
#include "CListener.h"
#include "GuiItemSupport.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationSettings.h"
#include "NColorationSettingsFolder.h"
#include "NColorations.h"
#include "qelADMMessageDialog.h"
#include "qelADMTesting.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace msg = colorationspanels;

// Stands in for the panels that listen to the list. The tests compare its records as whole
// vectors, so one extra or missing message fails them, and the order counts as well.
class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    void ListenToMessage(int32_t message, void* data) override
    {
        if (message >= 18020 && message <= 18029)
            return; // the scroll bars' values
        // Both vectors grow together, so heard[i] and data_[i] belong to the same message. A null
        // payload is recorded too, which lets a test tell a message about no coloration from one
        // about a real one.
        heard.push_back(message);
        data_.push_back(data);
        // The index is copied out at once because the payload may point to a variable that lives
        // only as long as the broadcast. Clearing the selection arrives here as -1.
        if (message == msg::kMsgItemSelected && data)
            selected.push_back(*static_cast<int32_t*>(data));
        if (message == msg::kMsgColorationCommand && data)
            codes.push_back(*static_cast<int32_t*>(data));
    }
    // Leaves codes alone: command codes pile up over the whole test, whereas the other three start
    // afresh.
    void clear()
    {
        heard.clear();
        data_.clear();
        selected.clear();
    }
    std::vector<int32_t> heard;
    // Kept for comparing addresses; what they point to may be gone by the time a test looks, so
    // don't dereference them.
    std::vector<void*> data_;
    std::vector<int32_t> selected, codes;
};

// The list with its windowed steps answered by the test.
class List : public ColorationViewContainerPane {
public:
    using ColorationViewContainerPane::ColorationViewContainerPane;
    // Stands in for the password dialog. It records the stored form it was handed, and its result
    // decides the edit: 1 unlocks the coloration, 2 leaves it locked.
    long RunUnlockDialog(const NString& stored) override
    {
        unlockStored.push_back(stored.Data());
        return unlockResult;
    }
    // Copies what the tests need out of the dialog, since the list built it and the reference is
    // good only during the call. duringDialog runs while the dialog still exists, so a test can
    // broadcast from it. Returning 1 keeps the undo snapshot, 2 drops it.
    long RunChannelOptions(ChannelOptionsDialog& dialog, wxDialog* parent) override
    {
        ++optionsRuns;
        optionsParent = parent;
        optionsItems = dialog._items.size();
        optionsWidth = dialog._docWidth;
        if (duringDialog)
            duringDialog(dialog);
        return optionsResult;
    }
    // Both pickers log to one vector, so a test can check which one opened and in what order. They
    // share pickerResult, where 0 keeps the snapshot and -128 counts as cancelled.
    int RunTexturePicker(ChannelChangeTexture&, wxDialog*, uint16_t) override
    {
        pickers.push_back("texture");
        return pickerResult;
    }
    int RunColorPicker(ChannelChangeColor&, uint16_t) override
    {
        pickers.push_back("colour");
        return pickerResult;
    }
    // The selection is copied by value because the dialog does not outlive this step. A result of
    // 1 keeps the snapshot and 2 removes it.
    long RunHSLDialog(ColorationHSLDialog& dialog) override
    {
        hslSelection = dialog.selected;
        ++hslRuns;
        return hslResult;
    }

    std::vector<std::string> unlockStored;
    // The defaults differ: unlocking is refused and the channel options are cancelled (2), while
    // the pickers (0) and the HSL dialog (1) are accepted. A test that expects a committed channel
    // options edit must set optionsResult to 1 first.
    long unlockResult = 2;
    int optionsRuns = 0;
    wxDialog* optionsParent = nullptr;
    size_t optionsItems = 0;
    double optionsWidth = 0;
    long optionsResult = 2;
    // Empty by default, and then skipped. A test that sets it has to reset it before a second
    // double click, or its checks run again.
    std::function<void(ChannelOptionsDialog&)> duringDialog;
    std::vector<std::string> pickers;
    int pickerResult = 0;
    std::array<bool, ColorationHSLDialog::kSelectionSize> hslSelection{};
    int hslRuns = 0;
    long hslResult = 1;
};

// A commander further down the chain: what the list passes on.
class Chain : public CCommander {
public:
    // No test connects a Chain to the list by hand; constructing it is enough for it to receive
    // what the list passes on. Keep it local to a test, so that it is gone before the fixture is
    // torn down.
    Chain() : CCommander(ItemPane::MemoryController()) {}
    bool ObeyCommand(int32_t command, void* parameter) override
    {
        // Recorded before any decision, so commands that are then reported as unhandled show up
        // too.
        commands.push_back(command);
        if (CommandKey(command) == msg::kCmdSendFirstRecord) {
            // The parameter is the address of an item pointer, not the item itself, hence the
            // double indirection.
            asked = *static_cast<NColorationItem**>(parameter);
            // The answer goes out as a command of its own while the request is still running, so
            // the colour is applied before the right click that asked for it returns.
            if (answer)
                CCommander::ProcessCommand(CompactCommand(uint16_t(msg::kCmdApplyLibraryColor), 0), answer);
            return true;
        }
        return false;
    }
    std::vector<int32_t> commands;
    NColorationItem* asked = nullptr;
    CDataContainer* answer = nullptr;
};

constexpr int kCell = 15; // the item layout's 14 pixels and a separator

// Builds one list over a document with one coloration, "Blue", whose four items a to d are all
// visible, and wires it to an Ear, an undo store and scripted answers. The list shows nothing
// until a test calls show(coloration).
class ItemsList : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        // The undo store is reached through this global, so it has to point at the fixture's own
        // one before any edit; depth() reads the same object.
        sColorationsUndo = &undo;
        layout = std::make_unique<CLayout>(ItemPane::MemoryController(), nullptr);
        const char* text = ColorationPreviewGroup::kItemLayoutText;
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, with
        // list still null.
        ASSERT_EQ(layout->LoadFromStream(text, long(std::strlen(text)), ""), 0);
        coloration = new NColoration();
        coloration->SetAttributeForKey("Name", "Blue");
        // The coloration must sit in a document: the solo looks up UseCompositeChannels there, not
        // on the coloration.
        document.PushBack(coloration, false);
        for (const char* name : {"a", "b", "c", "d"})
            add(coloration, name);
        show();
        const ADMRect r{10, 10, 212, 40};
        listItem = dialogs.CreateItem(dialog, 90, "ADM User Type", &r, nullptr, nullptr, 0);
        ASSERT_NE(listItem, nullptr);
        // The list receives plain addresses of marked, layout and fill, so they must outlive it.
        // The 1000.0 turns up again as the document width of the channel options dialog.
        list = std::make_unique<List>(items, listItem, ItemPane::MemoryController(), &marked, layout.get(),
                                      &fill, 1000.0, 500.0, 72.0, nullptr, nullptr);
        list->AddListener(&ear);
        // The responder captures this fixture and is installed globally, so the former one is kept
        // and put back in TearDown. Each question is counted and answered with the current value
        // of answer, which a test may change between clicks.
        formerQuestions = qelADMMessageDialogCocoa::SetResponder([this](wxMessageDialog&) {
            ++questions;
            return answer;
        });
    }
    void TearDown() override
    {
        // Order matters: the responder goes first because it captures this fixture, then the list
        // while its dialog, its listener and the undo store still exist, then the undo pointer,
        // and last the dialog itself.
        qelADMMessageDialogCocoa::SetResponder(formerQuestions);
        list.reset();
        sColorationsUndo = nullptr;
        ItemDialog::TearDown();
    }
    // Appends a visible item and returns it, so that a caller can overwrite attributes, as the
    // test with 60 items does with Visible.
    static NColorationItem* add(NColoration* c, const char* name)
    {
        auto* item = new NColorationItem();
        item->SetAttributeForKey("Name", name);
        item->SetAttributeForKey("Visible", "Y");
        c->PushBack(item, false);
        return item;
    }
    using ItemDialog::show;
    // Goes through the message the panels use, then forgets what the list announced, so a test's
    // records begin with its own actions. The using line above is needed because this overload
    // would otherwise hide the show() without arguments that SetUp calls.
    void show(NColoration* c)
    {
        list->ListenToMessage(msg::kMsgCurrentColoration, c);
        ear.clear();
    }
    std::string attr(NColorBaseXML* x, const char* key)
    {
        NString n;
        x->AttributeForKey(key, n);
        return n.Data(NString::kEncodingUTF8);
    }
    // One value per item in list order, so four items with the second hidden read "YNYY". The case
    // of the stored letter is kept.
    std::string visibility()
    {
        std::string out;
        for (int i = 0; i < coloration->Size(); ++i)
            out += attr(coloration->GetAt(unsigned(i)), "Visible");
        return out;
    }
    // Mark bit 1 is the selection; the indices come out in ascending order whatever the order of
    // selecting.
    std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 0; i < marked.CountItems(); ++i)
            if (marked.TestItemBit(i, 1))
                out.push_back(i);
        return out;
    }
    // Sets the marks straight in the container instead of sending the list selection messages. The
    // INT_MAX index clears the mark on all items first, so the result is exactly the given set.
    void select(std::vector<int> which)
    {
        marked.UnmarkItemBit(INT_MAX, 1);
        for (int i : which)
            marked.MarkItemBit(i, 1);
    }
    // Sends a mouse event through the item's tracker, as the real dialog would. Action 2 is the
    // press and -2 the release; v is the vertical position, and the horizontal one stays at 10.
    bool track(int32 action, short v, unsigned short modifiers = 0)
    {
        qeladm::TrackerEvent event;
        event.action = action;
        event.point = ADMPoint{v, 10};
        event.modifiers = modifiers;
        return qeladm::SendTrackerEvent(items, listItem, event);
    }
    // The middle of a row, clear of the separators: index 2 gives 1 + 15 * 2 + 7 = 38, in a cell
    // that starts at 31.
    static short rowOf(int index) { return short(1 + kCell * index + 7); }
    // Number of undo states of the coloration. The history is tested for first, so a coloration
    // that has none counts as 0.
    size_t depth() { return undo.HasHistory(coloration) ? undo._getColorationUndo(coloration).UndoCount() : 0; }
    // Describes a click or drop target without any mouse position; an index of -1 means no item.
    TViewItemInfo at(int index, uint16_t modifiers = 0)
    {
        TViewItemInfo info{};
        info.Clear();
        info.dataIndex = index;
        info.modifiers = modifiers;
        return info;
    }
    // Packs key and modifiers the way the commander chain carries them and returns whether the
    // list handled the command.
    bool command(uint16_t key, uint16_t modifiers, void* parameter = nullptr)
    {
        return list->ObeyCommand(CCommander::CompactCommand(key, modifiers), parameter);
    }

    NColorationsUndo undo;
    NColorations document;
    NColoration* coloration = nullptr;
    NColorationUndoMarked marked;
    CLayoutFillFromNColoration fill{nullptr};
    std::unique_ptr<CLayout> layout;
    wxControl* listItem = nullptr;
    std::unique_ptr<List> list;
    Ear ear;
    int questions = 0;
    int answer = wxID_YES;
    qelADMMessageDialogCocoa::Responder formerQuestions;
};

TEST_F(ItemsList, TheColorationOfMessagesIsAnsweredWithTheProofingsState)
{
    list->ListenToMessage(msg::kMsgCurrentColoration, coloration);
    EXPECT_EQ(marked.GetContainer(), coloration);
    // A change of coloration is announced twice: 17318 for the new data with no payload, then the
    // proofing state with the coloration as payload. The state is 17322 when proofing is off and
    // 17321 when it is on.
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17318, 17322}));
    EXPECT_EQ(ear.data_, (std::vector<void*>{nullptr, coloration}));

    ear.clear();
    list->ListenToMessage(msg::kMsgCurrentColoration, coloration); // already shown: nothing
    EXPECT_TRUE(ear.heard.empty());

    coloration->ProofingAddr()->SetActive(true);
    // kMsgCurrentColoration would be ignored here because the pointer is unchanged; the edited
    // message forces a fresh read, which is how the new proofing state gets out.
    list->ListenToMessage(msg::kMsgColorationEdited, coloration); // the same one is read again
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17318, 17321}));

    ear.clear();
    // Null is a valid payload: the list lets go of its coloration, reports proofing as off and
    // leaves the container empty.
    list->ListenToMessage(msg::kMsgColorationEdited, nullptr);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17318, 17322}));
    EXPECT_EQ(ear.data_, (std::vector<void*>{nullptr, nullptr}));
    EXPECT_EQ(marked.GetContainer(), nullptr);
}

TEST_F(ItemsList, SelectionMessagesAreRenumbered)
{
    show(coloration);
    int32_t index = 2;
    list->ListenToMessage(msg::kMsgSelectIndex, &index);
    index = 0;
    // The second index adds to the selection instead of replacing it, so 0 and 2 are both
    // selected, while the announcements keep the order of arrival.
    list->ListenToMessage(msg::kMsgSelectIndex, &index);
    EXPECT_EQ(selected(), (std::vector<int>{0, 2}));
    EXPECT_EQ(ear.selected, (std::vector<int32_t>{2, 0}));
    list->ListenToMessage(msg::kMsgDeselectItems, nullptr);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(ear.selected.back(), -1);
    // The view container's own numbers are the list's now.
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kSelect), 17312);
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kDeselect), 17313);
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kDoubleClick), 17314);
    EXPECT_EQ(list->Message(ViewContainerPaneDD::kDataChanges), 17318);
}

TEST_F(ItemsList, HoldingTheButtonShowsTheItemAloneAndTheReleaseRestoresExactly)
{
    show(coloration);
    // A lower case "n" counts as hidden. After the solo it comes back as "N", so what is restored
    // is the state, not the original spelling.
    coloration->GetAt(1)->SetAttributeForKey("Visible", "n"); // hidden before, in any case
    coloration->SetAttributeForKey("CopySource", "Y");
    // With composite channels in use, the solo also switches CopySource off, and the release has
    // to bring it back.
    document.SetAttributeForKey("UseCompositeChannels", "Y");

    track(2, rowOf(2));
    ASSERT_NE(list->MouseDownTimer(), nullptr);
    // Fires the timer by hand, so the test doesn't wait and doesn't depend on the clock.
    list->MouseDownTimer()->Notify(); // the 480 ms have passed
    EXPECT_EQ(visibility(), "NNYN");
    EXPECT_EQ(attr(coloration, "CopySource"), "N");
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17318}));

    ear.clear();
    track(-2, rowOf(2));
    // Item 1 was hidden before the press and stays hidden: the release restores the saved states
    // and does not simply show every item.
    EXPECT_EQ(visibility(), "YNYY");
    EXPECT_EQ(attr(coloration, "CopySource"), "Y");
    ASSERT_FALSE(ear.heard.empty());
    EXPECT_EQ(ear.heard.front(), 17318);
}

TEST_F(ItemsList, ASoloWithoutCompositeChannelsNeverTouchesCopySource)
{
    show(coloration);
    document.SetAttributeForKey("UseCompositeChannels", "N");
    coloration->SetAttributeForKey("CopySource", "Y");
    // Calls the timer and abort steps directly, without the mouse, since only their effect on the
    // attributes is of interest here.
    list->NotifyMouseDownTimerMessage(0);
    EXPECT_EQ(visibility(), "YNNN");
    EXPECT_EQ(attr(coloration, "CopySource"), "Y");
    list->NotifyMouseDownAbortMessage(0);
    EXPECT_EQ(visibility(), "YYYY");
    EXPECT_EQ(attr(coloration, "CopySource"), "Y");
}

// The saved visibility has 56 places: items past them keep theirs through
// the solo, and the end of the solo restores every other one.
TEST_F(ItemsList, ItemsPastTheSavedPlacesKeepTheirVisibilityThroughASolo)
{
    // Even items are visible and odd ones hidden, so items 56 to 59 read "YNYN". With a uniform
    // pattern, a solo that wrote past its saved places could go unnoticed.
    for (int i = 4; i < 60; ++i)
        add(coloration, "more")->SetAttributeForKey("Visible", i % 2 ? "N" : "Y");
    show(coloration);
    const std::string before = visibility();
    list->NotifyMouseDownTimerMessage(3);
    const std::string during = visibility();
    // Item 3 is shown alone: three hidden, one visible, 52 hidden, which makes the 56 saved
    // places.
    EXPECT_EQ(during.substr(0, 56), std::string(3, 'N') + "Y" + std::string(52, 'N'));
    EXPECT_EQ(during.substr(56), before.substr(56));
    list->NotifyMouseDownAbortMessage(3);
    EXPECT_EQ(visibility(), before);
}

TEST_F(ItemsList, ADoubleClickOpensTheChannelOptionsOverThePanelsDialogAndFollowsIt)
{
    show(coloration);
    list->duringDialog = [&](ChannelOptionsDialog& dialog) {
        // The dialog's announcements reach the list while it runs.
        ear.clear();
        // The coloration is the one already shown, yet the list reads it again and announces it:
        // the dialog may have changed its contents.
        dialog.BroadcastMessage(ChannelOptionsDialog::kMsgColorationChanged, coloration);
        EXPECT_EQ(ear.heard, (std::vector<int32_t>{17318, 17322}));
        int32_t index = 3;
        dialog.BroadcastMessage(ChannelOptionsDialog::kMsgSelectChannel, &index);
        EXPECT_EQ(selected(), (std::vector<int>{3}));
    };
    TViewItemInfo info = at(1);
    list->optionsResult = 1;
    list->NotifyDBLClickMessage(&info);
    EXPECT_EQ(list->optionsRuns, 1);
    // This is the fixture's dialog that holds the list, not the lambda's parameter of the same
    // name.
    EXPECT_EQ(list->optionsParent, dialog);
    EXPECT_EQ(list->optionsItems, 4u);
    EXPECT_EQ(list->optionsWidth, 1000.0);
    // The snapshot is taken before the dialog opens and stays because the dialog returned 1. The
    // second run returns 2, so its snapshot is removed and the depth remains 1.
    EXPECT_EQ(depth(), 1u); // committed

    list->duringDialog = nullptr;
    list->optionsResult = 2;
    list->NotifyDBLClickMessage(&info);
    EXPECT_EQ(depth(), 1u); // cancelled: the snapshot went again
    EXPECT_EQ(questions, 0);
}

TEST_F(ItemsList, CommandDoubleClicksOpenTheTextureOrTheColourPicker)
{
    show(coloration);
    coloration->GetAt(0)->SetAttributeForKey("Method", "Texture");
    // 0x40 is the Command modifier. The item's Method then chooses the picker: "Texture" opens the
    // texture picker, and item 1, which has no Method set, gets the colour picker.
    TViewItemInfo texture = at(0, 0x40), colour = at(1, 0x40);
    list->NotifyDBLClickMessage(&texture);
    list->pickerResult = -128;
    list->NotifyDBLClickMessage(&colour);
    EXPECT_EQ(list->pickers, (std::vector<std::string>{"texture", "colour"}));
    EXPECT_EQ(list->optionsRuns, 0);
    // The texture picker returned 0 and left one state; the colour picker returned -128 and its
    // snapshot was dropped.
    EXPECT_EQ(depth(), 1u); // the cancelled picker left no state
}

TEST_F(ItemsList, LockedItemsAndColorationsAskBeforeEditing)
{
    show(coloration);
    TViewItemInfo info = at(2);
    coloration->GetAt(2)->SetAttributeForKey("LockEdit", "Y");
    answer = wxID_NO;
    // Answering no stops the edit before a snapshot is taken, so the depth is still 0.
    list->NotifyDBLClickMessage(&info);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(list->optionsRuns, 0);
    EXPECT_EQ(depth(), 0u);

    answer = wxID_YES; // the locked item of an unlocked coloration, answered yes
    list->NotifyDBLClickMessage(&info);
    // The lock stays off even though optionsResult is still 2 here: cancelling the dialog does not
    // bring it back.
    EXPECT_EQ(attr(coloration->GetAt(2), "LockEdit"), "N");
    EXPECT_EQ(list->optionsRuns, 1);

    // A locked coloration with a password: the unlock dialog over its stored form.
    coloration->SetAttributeForKey("LockEdit", "Y");
    coloration->SetAttributeForKey("Password", "stored-form");
    // Item 0 is not locked itself, so the lock of the coloration alone decides what follows.
    info = at(0);
    ear.clear();
    list->NotifyDBLClickMessage(&info);
    EXPECT_EQ(list->unlockStored, (std::vector<std::string>{"stored-form"}));
    EXPECT_EQ(list->optionsRuns, 1); // refused: stays locked, nothing edited
    list->unlockResult = 1;
    list->NotifyDBLClickMessage(&info);
    EXPECT_EQ(attr(coloration, "LockEdit"), "N");
    EXPECT_EQ(attr(coloration, "Password"), "");
    EXPECT_EQ(list->optionsRuns, 2);
    // Removing the lock is itself an edit, so the list announces it with 17120 among its messages.
    EXPECT_NE(std::find(ear.heard.begin(), ear.heard.end(), 17120), ear.heard.end());
}

TEST_F(ItemsList, ARemoteColorationIsNeverUnlockedHere)
{
    show(coloration);
    coloration->SetAttributeForKey("Location", "Remote");
    coloration->SetAttributeForKey("LockEdit", "Y");
    // Item 0 is reached through the lock of the coloration alone, item 1 with a lock of its own on
    // top. Both end without a question, a dialog or a snapshot.
    for (int index : {0, 1}) {
        if (index == 1)
            coloration->GetAt(1)->SetAttributeForKey("LockEdit", "Y");
        TViewItemInfo info = at(index);
        list->NotifyDBLClickMessage(&info);
    }
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(list->optionsRuns, 0);
    EXPECT_TRUE(list->unlockStored.empty());
    EXPECT_EQ(depth(), 0u);
}

TEST_F(ItemsList, TheBinaryQuestionConvertsOrDuplicates)
{
    show(coloration);
    coloration->SetAttributeForKey("Location", "Binary");
    coloration->SetAttributeForKey("LockEdit", "Y");
    coloration->SetAttributeForKey("Name", "Blue*");
    TViewItemInfo info = at(0);

    answer = wxID_NO; // the second button: duplicate, nothing edited
    list->NotifyDBLClickMessage(&info);
    // The list only sends the duplicate command to its listeners and leaves the binary coloration
    // as it is.
    EXPECT_EQ(ear.codes, (std::vector<int32_t>{msg::kCommandDuplicate}));
    EXPECT_EQ(list->optionsRuns, 0);
    EXPECT_EQ(attr(coloration, "Location"), "Binary");
    EXPECT_EQ(depth(), 0u);

    // Converted without a settings folder: the settings' own default.
    answer = wxID_YES;
    list->optionsResult = 1;
    list->NotifyDBLClickMessage(&info);
    // Conversion takes the trailing asterisk off the name, removes the lock, marks the coloration
    // as converted and gives it a new location; after that the edit goes on as usual.
    EXPECT_EQ(attr(coloration, "Name"), "Blue");
    EXPECT_EQ(attr(coloration, "LockEdit"), "N");
    EXPECT_EQ(attr(coloration, "v80tov81"), "Y");
    // The value is spelled this way in the data, so it must be compared letter for letter.
    EXPECT_EQ(attr(coloration, "Location"), "Embeded");
    EXPECT_EQ(list->optionsRuns, 1);
}

TEST_F(ItemsList, TheConversionTakesTheSettingsFoldersLocation)
{
    show(coloration);
    NColorationSettingsFolder folder;
    folder.DefaultSettings()->SetAttributeForKey("Location", "Local");
    list->SetSettingsFolder(&folder);
    // There is no lock this time: being binary is enough to bring up the question, which the
    // default answer accepts.
    coloration->SetAttributeForKey("Location", "Binary");
    TViewItemInfo info = at(0);
    list->NotifyDBLClickMessage(&info);
    // The new location survives although the dialog is cancelled by the default optionsResult of
    // 2, because the conversion happens before the edit.
    EXPECT_EQ(attr(coloration, "Location"), "Local");
}

TEST_F(ItemsList, DropsOnALockedColorationOrItemBeepAndAreRefused)
{
    show(coloration);
    CDataContainer drop(ItemPane::MemoryController());
    // The counter runs on across tests, so the checks compare against this starting value.
    const int beeps = qeladm::BeepCount();
    coloration->SetAttributeForKey("LockEdit", "Y");
    for (int kind : {ViewContainerPaneDD::kDropChangeItem, ViewContainerPaneDD::kDropMove}) {
        list->SetDropTargetForTesting(at(1), kind);
        // Both kinds are refused, each with a beep of its own, hence the two added below.
        EXPECT_FALSE(list->OnDrop(nullptr, &drop, 0, Point{0, 0})) << kind;
    }
    EXPECT_EQ(qeladm::BeepCount(), beeps + 2);

    coloration->SetAttributeForKey("LockEdit", "N");
    coloration->GetAt(1)->SetAttributeForKey("LockEdit", "Y");
    list->SetDropTargetForTesting(at(1), ViewContainerPaneDD::kDropChangeItem);
    EXPECT_FALSE(list->OnDrop(nullptr, &drop, 0, Point{0, 0}));
    EXPECT_EQ(qeladm::BeepCount(), beeps + 3);
    // Without a target item the drop is refused silently: the count stays at three above the
    // start.
    list->SetDropTargetForTesting(at(-1), ViewContainerPaneDD::kDropChangeItem);
    EXPECT_FALSE(list->OnDrop(nullptr, &drop, 0, Point{0, 0}));
    EXPECT_EQ(qeladm::BeepCount(), beeps + 3);
}

// Adds a real drag to the fixture, so that the drops carry data the list has registered itself.
class ItemsExchange : public ItemsList {
protected:
    // The drag of the item as the list makes it: a container of flavours
    // registered with the live objects, named by the drop data's 'sREG'.
    void drag(int index)
    {
        // Empties the container first, so that a second drag does not carry the objects of an
        // earlier one.
        list->DragAndDropEmptyContainer(&drop);
        CDataContainer* object = list->DragAndDropAddContainer(&drop);
        ASSERT_NE(object, nullptr);
        TViewItemInfo info = at(index);
        ASSERT_EQ(list->AddFlavors(object, 0, Point{0, 0}, 0, &info, nullptr), 0);
    }
    void TearDown() override
    {
        // Must happen while the list still exists, since the list takes its own objects out of the
        // drop data. The check covers a SetUp that failed before the list was built.
        if (list)
            list->DragAndDropEmptyContainer(&drop);
        ItemsList::TearDown();
    }
    std::string name(int i) { return attr(coloration->GetAt(unsigned(i)), "Name"); }
    CDataContainer drop{ItemPane::MemoryController()};
};

TEST_F(ItemsExchange, CommandDropsWithinTheListExchangeTwoItemsAsOneUndoState)
{
    show(coloration);
    coloration->GetAt(0)->SetAttributeForKey("Opacity", "40");
    coloration->GetAt(2)->SetAttributeForKey("Opacity", "90");
    drag(0);
    list->SetDropTargetForTesting(at(2), ViewContainerPaneDD::kDropChangeItem);
    // Source and receiver are the same list and 0x40 is Command; together they make the drop an
    // exchange. Opacity 40 and 90 change places, and the two writes count as one undo state.
    ASSERT_TRUE(list->OnDrop(list.get(), &drop, 0x40, Point{0, 0}));
    EXPECT_EQ(attr(coloration->GetAt(2), "Opacity"), "40");
    EXPECT_EQ(attr(coloration->GetAt(0), "Opacity"), "90");
    EXPECT_EQ(depth(), 1u);
    ASSERT_FALSE(ear.heard.empty());
    EXPECT_EQ(ear.heard.back(), 17318);
    // The last announcement names the drop target, not the item the drag started from.
    EXPECT_EQ(ear.data_.back(), coloration->GetAt(2));
}

// The main dialog's container keeps no undo of its own: the exchange is one
// snapshot of the coloration all the same.
TEST_F(ItemsExchange, OverAContainerWithoutUndoTheExchangeIsOneSnapshot)
{
    // Built directly on the coloration, so no message is needed to show it. It is declared before
    // the list that uses it and therefore destroyed after it.
    NColorationCommonMarked common(ItemPane::MemoryController(), coloration);
    const ADMRect r{10, 50, 212, 80};
    wxControl* other = dialogs.CreateItem(dialog, 91, "ADM User Type", &r, nullptr, nullptr, 0);
    List own(items, other, ItemPane::MemoryController(), &common, layout.get(), &fill, 1, 1, 72, nullptr,
             nullptr);
    coloration->GetAt(0)->SetAttributeForKey("Opacity", "40");
    coloration->GetAt(2)->SetAttributeForKey("Opacity", "90");
    CDataContainer* object = own.DragAndDropAddContainer(&drop);
    ASSERT_NE(object, nullptr);
    TViewItemInfo info = at(0);
    ASSERT_EQ(own.AddFlavors(object, 0, Point{0, 0}, 0, &info, nullptr), 0);
    own.SetDropTargetForTesting(at(2), ViewContainerPaneDD::kDropChangeItem);
    ASSERT_TRUE(own.OnDrop(&own, &drop, 0x40, Point{0, 0}));
    EXPECT_EQ(attr(coloration->GetAt(0), "Opacity"), "90");
    EXPECT_EQ(attr(coloration->GetAt(2), "Opacity"), "40");
    EXPECT_EQ(depth(), 1u);
    // Done through the list that made the container, before that list goes out of scope at the end
    // of the test.
    own.DragAndDropEmptyContainer(&drop);
}

TEST_F(ItemsExchange, WithoutCommandTheDraggedDataIsAppliedToTheTarget)
{
    show(coloration);
    coloration->GetAt(0)->SetAttributeForKey("Opacity", "40");
    coloration->GetAt(2)->SetAttributeForKey("Opacity", "90");
    drag(0);
    list->SetDropTargetForTesting(at(2), ViewContainerPaneDD::kDropChangeItem);
    EXPECT_TRUE(list->OnDrop(list.get(), &drop, 0, Point{0, 0}));
    EXPECT_EQ(attr(coloration->GetAt(2), "Opacity"), "40");
    // The source keeps its value: this is a copy, where Command would have given it the target's
    // 90. The last message is accordingly 17120 instead of 17318.
    EXPECT_EQ(attr(coloration->GetAt(0), "Opacity"), "40");
    ASSERT_FALSE(ear.heard.empty());
    EXPECT_EQ(ear.heard.back(), 17120);
}

// The drop data names the dragged container only through the live objects:
// an 'sREG' entry holding an address, or a token nobody registered, is
// refused and nothing changes.
TEST_F(ItemsExchange, ADropWhoseSREGNamesNoLiveContainerIsRefused)
{
    show(coloration);
    coloration->GetAt(2)->SetAttributeForKey("Opacity", "90");
    CDataContainer forged(ItemPane::MemoryController());
    // The entry holds the bytes of this pointer. The container really exists, but it was never
    // registered, and only registration makes it acceptable.
    CDataContainer* address = &forged;
    CDataContainer data(ItemPane::MemoryController());
    ASSERT_EQ(data.AddItem(DragAndDropADMPane::kFlavorREG, 0, DragAndDropADMPane::kContainerName, &address,
                           int32_t(sizeof address), nullptr),
              0);
    list->SetDropTargetForTesting(at(2), ViewContainerPaneDD::kDropChangeItem);
    ear.clear();
    // Uses Command and the list as its own source, so nothing but the unknown container can be the
    // cause of the refusal.
    EXPECT_FALSE(list->OnDrop(list.get(), &data, 0x40, Point{0, 0}));
    EXPECT_EQ(attr(coloration->GetAt(2), "Opacity"), "90");
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_EQ(depth(), 0u);
}

TEST_F(ItemsExchange, ALockedDraggedItemBeepsAndIsNotExchanged)
{
    show(coloration);
    coloration->GetAt(0)->SetAttributeForKey("LockEdit", "Y");
    // A locked item can still be dragged, as drag() succeeds here; the refusal comes at the drop,
    // with one beep, although the target is unlocked.
    drag(0);
    const int beeps = qeladm::BeepCount();
    list->SetDropTargetForTesting(at(2), ViewContainerPaneDD::kDropChangeItem);
    EXPECT_FALSE(list->OnDrop(list.get(), &drop, 0x40, Point{0, 0}));
    EXPECT_EQ(qeladm::BeepCount(), beeps + 1);
}

TEST_F(ItemsList, ArrowKeysMoveTheSelectionAndStopAtTheEnds)
{
    show(coloration);
    struct Case {
        uint16_t key, modifiers;
        std::vector<int> before, after;
        bool handled;
    };
    // 28 steps back and 29 forward. At an end the selection stays but the key still counts as
    // handled; with nothing selected, 28 starts at the last item and 29 at the first. Shift (0x20)
    // extends: 29 from {1} gives {1, 2}. With Option (0x80) the list leaves the key to others.
    const Case cases[] = {
        {28, 0, {2}, {1}, true},         {28, 0, {0}, {0}, true},       {28, 0, {}, {3}, true},
        {29, 0, {1}, {2}, true},         {29, 0, {3}, {3}, true},       {29, 0, {}, {0}, true},
        {29, 0x20, {1}, {1, 2}, true},   {28, 0x20, {2}, {1, 2}, true}, {29, 0x80, {1}, {1}, false},
        {28, 0x80, {1}, {1}, false},
    };
    for (const Case& c : cases) {
        select(c.before);
        EXPECT_EQ(command(c.key, c.modifiers), c.handled) << c.key << " " << c.modifiers;
        EXPECT_EQ(selected(), c.after) << c.key << " " << c.modifiers;
    }
}

TEST_F(ItemsList, DigitsPlusAndMinusNeedCommandAndWrap)
{
    show(coloration);
    struct Case {
        uint16_t key, modifiers;
        std::vector<int> before, after;
        bool handled;
    };
    // A digit is the index itself, and 226 acts like '2'. With several items selected the first
    // one moves: '1' turns {0, 3} into {1, 3}. '7' is beyond the four items, so it changes nothing
    // but is still handled. 237 and 236 step forward and back, need Shift along with Command, and
    // wrap: 3 goes to 0 and 0 to 3.
    const Case cases[] = {
        {'2', 0x40, {0}, {2}, true},         {226, 0x40, {0}, {2}, true},      {'7', 0x40, {1}, {1}, true},
        {'2', 0, {0}, {0}, false},           {237, 0x60, {3}, {0}, true},      {237, 0x60, {1}, {2}, true},
        {236, 0x60, {0}, {3}, true},         {236, 0x60, {2}, {1}, true},      {237, 0x40, {1}, {1}, false},
        {'1', 0x40, {0, 3}, {1, 3}, true},
    };
    for (const Case& c : cases) {
        select(c.before);
        EXPECT_EQ(command(c.key, c.modifiers), c.handled) << c.key << " " << c.modifiers;
        EXPECT_EQ(selected(), c.after) << c.key << " " << c.modifiers;
    }
}

TEST_F(ItemsList, TheLibraryColourWritesOnlyUnlockedSelectedItems)
{
    show(coloration);
    CDataContainer colour(ItemPane::MemoryController());
    Chain chain;

    select({});
    // True means the command was meant for the list, not that anything was written.
    EXPECT_TRUE(command(msg::kCmdApplyLibraryColor, 0, &colour));
    EXPECT_EQ(depth(), 0u); // nothing written: the snapshot went again

    coloration->GetAt(1)->SetAttributeForKey("LockEdit", "Y");
    select({1});
    EXPECT_TRUE(command(msg::kCmdApplyLibraryColor, 0, &colour));
    EXPECT_EQ(depth(), 0u);

    select({0, 1, 3});
    ear.clear();
    EXPECT_TRUE(command(msg::kCmdApplyLibraryColor, 0, &colour));
    EXPECT_EQ(depth(), 1u);
    // Each written item is announced by itself and the locked item 1 is passed over, yet the whole
    // command makes one undo state.
    EXPECT_EQ(ear.data_, (std::vector<void*>{coloration->GetAt(0), coloration->GetAt(3)}));

    // With Option the next target follows: right, or down with Shift too.
    chain.commands.clear();
    // The step to the next target goes out without modifiers: 0x80 yields key 29 and 0xA0, Option
    // with Shift, key 31.
    command(msg::kCmdApplyLibraryColor, 0x80, &colour);
    command(msg::kCmdApplyLibraryColor, 0xA0, &colour);
    EXPECT_EQ(chain.commands, (std::vector<int32_t>{CCommander::CompactCommand(29, 0),
                                                   CCommander::CompactCommand(31, 0)}));

    // A locked coloration beeps; the command is handled all the same.
    coloration->SetAttributeForKey("LockEdit", "Y");
    const int beeps = qeladm::BeepCount();
    EXPECT_TRUE(command(msg::kCmdApplyLibraryColor, 0, &colour));
    EXPECT_EQ(qeladm::BeepCount(), beeps + 1);
    // Without a coloration it is not handled.
    show(nullptr);
    // The one case here that is left for others in the chain; an empty selection or a lock still
    // counts as handled.
    EXPECT_FALSE(command(msg::kCmdApplyLibraryColor, 0, &colour));
}

TEST_F(ItemsList, ARightClickSelectsTheItemAndAsksTheLibraryForItsColour)
{
    show(coloration);
    select({0, 3});
    Chain chain;
    CDataContainer colour(ItemPane::MemoryController());
    chain.answer = &colour;
    TViewItemInfo info = at(2);
    list->NotifyRightClickMessage(&info);
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    // The old selection of 0 and 3 is dropped first, reported as -1, before item 2 is reported.
    // The library is asked about the item clicked, not about the earlier selection.
    EXPECT_EQ(ear.selected, (std::vector<int32_t>{-1, 2}));
    EXPECT_EQ(chain.asked, coloration->GetAt(2));
    EXPECT_EQ(depth(), 1u); // the colour the library answered was applied
    EXPECT_EQ(ear.heard.back(), 17318);
}

TEST_F(ItemsList, TheHSLDialogGetsTheSelectionOfTheFirst56Items)
{
    for (int i = 4; i < 60; ++i)
        add(coloration, "more");
    show(coloration);
    // Index 55 is the last that fits the dialog's 56 places and 57 lies beyond them, so two
    // entries are set although three items are selected.
    select({1, 55, 57});
    int32_t code = msg::kCommandHueSaturation;
    list->ListenToMessage(msg::kMsgColorationCommand, &code);
    EXPECT_EQ(list->hslRuns, 1);
    EXPECT_TRUE(list->hslSelection[1]);
    EXPECT_TRUE(list->hslSelection[55]);
    EXPECT_EQ(std::count(list->hslSelection.begin(), list->hslSelection.end(), true), 2);
    EXPECT_EQ(depth(), 1u);
    list->hslResult = 2;
    list->ListenToMessage(msg::kMsgColorationCommand, &code);
    // The second run returned 2, so its snapshot was taken back and the state of the first run
    // remains.
    EXPECT_EQ(depth(), 1u);
    code = 6; // another code: nothing
    list->ListenToMessage(msg::kMsgColorationCommand, &code);
    EXPECT_EQ(list->hslRuns, 2);
}

} // namespace
