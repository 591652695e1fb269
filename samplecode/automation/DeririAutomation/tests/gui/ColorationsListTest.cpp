// The colorations list on a fixture dialog: the current coloration of single
// selections, the keys, renaming in place, the double click with its unlock
// offer, "Binary" question and options dialog, drops, and new colorations
// from an information layout. Alerts and questions answer through the
// dialog manager's responders; the options and unlock dialogs, the
// synchronisation and the colorations commands through the list's own steps.
#include "ColorationsViewContainerPaneUI.h"

#include "CServerActions.h"
#include "CStPrefFileXML.h"
#include "ColorationInfoDialog.h"
#include "ColorationsPrefKeys.h"
#include "QelFilePanels.h"
#include "StdContextualPopup.h"
#include "TDocumentInfo.h"
#include "TempDir.h"
#include "UPasswordHash.h"
#include "Utf8Path.h"
#include "qelADMList.h"

#include "CDataContainer.h"
#include "CLayout.h"
#include "CLayoutFillFromNColorations.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerNColoration.h"
#include "CListener.h"
#include "GuiItemSupport.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NColorationsMarked.h"
#include "NColorationsUndo.h"
#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"
#include "qelADMTesting.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Records what the list broadcasts: the message codes in order and the data pointer of the latest
// recorded one. The pointer is kept bare, so tests compare it by address or against null and don't
// read through it later.
class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    // The scroll bars' values (17100 to 17109) are left out.
    void ListenToMessage(int32_t message, void* data) override
    {
        // The tests compare whole vectors of codes, so a scroll bar moving during a selection
        // change would break them. The early return also leaves last untouched by these messages.
        if (message >= 17100 && message <= 17109)
            return;
        heard.push_back(message);
        last = data;
        // The flag is copied while the message is being delivered, because last may point at a
        // value that is gone once the sender returns. The sender has to pass a bool with this
        // message.
        if (message == 17448)
            reorder = *static_cast<bool*>(data);
    }
    std::vector<int32_t> heard;
    void* last = nullptr;
    bool reorder = false;
};

// The list with its windowed steps answered by the test.
class List : public ColorationsViewContainerPane {
public:
    using ColorationsViewContainerPane::ColorationsViewContainerPane;
    // The result decides how the double click goes on: the tests use 1 for a confirmed dialog and
    // 2 for a cancelled one. The password is handed over in both cases, so a cancelled run also
    // checks that it has no effect.
    long RunOptionsDialog(NColoration*, NString& password) override
    {
        ++optionsRuns;
        password = NString(optionsPassword);
        return optionsResult;
    }
    // Keeps the stored form the list passed in, so a test can tell that the dialog was opened and
    // with which password. It shares unlockResult with RunUnlockListDialog.
    long RunUnlockDialog(const NString& stored) override
    {
        unlockStored.push_back(stored.Data());
        return unlockResult;
    }
    // The mask is written even when syncCode reports a failure. A test can so set an error and
    // missing entries apart from each other; either of them makes the list alert. Both
    // synchronisation steps count in syncRuns, so the count doesn't tell which of them ran.
    int16_t SynchronizeByName(NColoration*, unsigned int* mask) override
    {
        ++syncRuns;
        *mask = syncMissing;
        return syncCode;
    }
    // The code is recorded before the real command runs. With runCommands off a test sees which
    // command was asked for while the collection stays as it was; ColorationCommands turns it on
    // to run the real work.
    void DoColorationCommand(int32_t code) override
    {
        commands.push_back(code);
        if (runCommands)
            ColorationsViewContainerPane::DoColorationCommand(code);
    }
    int16_t SynchronizeByColor(NColoration*, unsigned int* missing) override
    {
        ++syncRuns;
        *missing = syncMissing;
        return syncCode;
    }
    long RunInformationDialog(ColorationInfoDialog& dialog) override
    {
        infoColorations = dialog.colorations;
        infoColoration = dialog.coloration;
        return 1;
    }
    // The rename happens whatever syncResult is. That leaves a visible change on a cancelled
    // dialog, so the test can tell whether the list put its backup back. With syncApply on, the
    // working copy goes in first and the new name is set over it.
    long RunSyncDialog(int32_t kind, NColoration*, NColoration* working, NColoration* coloration,
                       unsigned int) override
    {
        syncKinds.push_back(kind);
        if (syncApply)
            *coloration = *working;
        coloration->SetAttributeForKey("Name", "Synchronised");
        return syncResult;
    }
    long RunLockDialog(NString& password) override
    {
        ++lockRuns;
        password = NString(lockPassword);
        return lockResult;
    }
    // Keeps just how many stored passwords were offered. The list itself has to match the typed
    // text against them, which is what the lock test checks.
    long RunUnlockListDialog(const std::vector<NString>& stored, NString& typed) override
    {
        unlockLists.push_back(stored.size());
        typed = NString(unlockTyped);
        return unlockResult;
    }
    // Takes down the menu as it stands at the moment of opening, then answers with the position in
    // menuChoice. The default of -1 is no entry's position, which lets a test look at a menu
    // without running anything.
    int ShowContextMenu(StdContextualPopup& popup, ADMPoint) override
    {
        menuTexts.clear();
        for (int i = 0; i < popup.CountItems(); ++i) {
            qelADMEntry* entry = popup.GetList()->IndexEntry(i);
            char text[300] = {};
            entry->GetText(text, sizeof text);
            // A separator is written as "-" so that it keeps its place in the list. Without it the
            // positions of the later entries would no longer agree with the choices the tests
            // return.
            menuTexts.push_back(entry->IsSeparator() ? std::string("-") : std::string(text));
            menuEnabled.push_back(entry->IsEnabled());
        }
        return menuChoice;
    }
    // Plays the server on the collection it is given: the first serverReturned colorations get new
    // names and the rest are removed. With three sent and serverReturned at 2, "Served 0" and
    // "Served 1" come back and the third is gone, so the list has to cope with a shorter reply.
    int16_t RunServerAction(int index, NColorations* sent, std::string* reply) override
    {
        // The size is taken before the collection is changed below, so the pair holds the action's
        // index and how many colorations were really sent.
        serverCalls.push_back({index, sent->Size(-1)});
        *reply = serverReply;
        for (int i = 0; i < serverReturned && i < sent->Size(-1); ++i)
            sent->GetAt(unsigned(i))->SetAttributeForKey("Name", ("Served " + std::to_string(i)).c_str());
        // Erasing from the end keeps the places of the colorations that stay, and the size is read
        // again on each round because it shrinks.
        while (sent->Size(-1) > serverReturned)
            sent->Erase(unsigned(sent->Size(-1) - 1));
        return serverCode;
    }
    // The page setup's window stands aside: the test sees its inputs.
    long RunMultiPageSetup(const TMultiPageSetupInputs&) override
    {
        // The hook runs at the moment the real window would be open. A test uses it to change
        // state behind the list's back and then checks what is restored afterwards.
        if (duringPageSetup)
            duringPageSetup();
        return 2;
    }
    // Construction through make doesn't go through this step, so a test that wants the messages of
    // the first display calls it itself.
    int InitForTest() { return Init(); }

    std::function<void()> duringPageSetup;
    bool runCommands = false;
    NColorations* infoColorations = nullptr;
    NColoration* infoColoration = nullptr;
    std::vector<int32_t> syncKinds;
    bool syncApply = false;
    long syncResult = 1;
    int lockRuns = 0;
    std::string lockPassword;
    long lockResult = 1;
    std::vector<size_t> unlockLists;
    std::string unlockTyped;
    int menuChoice = -1;
    std::vector<std::string> menuTexts;
    std::vector<bool> menuEnabled;
    std::vector<std::pair<int, int>> serverCalls;
    std::string serverReply;
    // More than any test sends, so unless a test lowers it the whole collection comes back.
    int serverReturned = 99;
    int16_t serverCode = 0;

    int optionsRuns = 0;
    // The same answer as a cancelled dialog. A test that wants an edit to last has to ask for it
    // by setting 1.
    long optionsResult = 2;
    std::string optionsPassword;
    std::vector<std::string> unlockStored;
    long unlockResult = 2;
    int syncRuns = 0;
    int16_t syncCode = 0;
    unsigned syncMissing = 0;
    std::vector<int32_t> commands;
};

// Builds the item information a click, an edit or a drop would carry: the coloration's index, the
// field name and, for an edit, the typed text. Both strings are cut to their arrays and terminated
// by snprintf.
TViewItemInfo record(int index, const char* field, const char* text = "")
{
    TViewItemInfo info{};
    info.Clear();
    info.dataIndex = index;
    std::snprintf(info.item.fieldName, sizeof info.item.fieldName, "%s", field);
    std::snprintf(info.value.text, sizeof info.value.text, "%s", text);
    return info;
}

// Holds three colorations, Blue, Red and Green at 0 to 2, and a list over them. The list, the
// marks and the undo histories work on the same objects the tests look at, so an effect can be
// checked directly on the collection. Alerts and questions are collected as text and answered
// without a window.
class ColorationsList : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        // Has to come first: items and item(1), which make passes to the list, come from the base
        // fixture.
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        // The list reaches its undo histories through this global. Pointing it at the fixture's
        // own object lets depth see the snapshots the list takes.
        sColorationsUndo = &undo;
        for (const char* name : {"Blue", "Red", "Green"}) {
            auto* coloration = new NColoration();
            coloration->SetAttributeForKey("Name", name);
            // One item each, so a field with item number 0 names an existing item and one with
            // number 5 does not. The chip tests rely on that.
            coloration->PushBack(new NColorationItem(), false);
            colorations.PushBack(coloration, false);
        }
        list = make();
        // Attached after construction, so heard starts empty and holds just what the test's own
        // steps cause.
        list->AddListener(&ear);
        formerMessages = qeladm::SetMessageResponder([this](const wxString& text, const wxString&, long) {
            alerts.push_back(text.utf8_string());
            return int(wxOK);
        });
        // The answer is read when the question comes up, not here, so a test can change it between
        // two questions.
        formerQuestions = qelADMMessageDialogCocoa::SetResponder([this](wxMessageDialog& question) {
            questions.push_back(question.GetMessage().utf8_string());
            return answer;
        });
    }
    void TearDown() override
    {
        // The responders capture this fixture, so the former ones go back before it ends. The list
        // is then released while the undo object and the dialog it sits on still exist, and the
        // base takes the dialog down last.
        qeladm::SetMessageResponder(formerMessages);
        qelADMMessageDialogCocoa::SetResponder(formerQuestions);
        list.reset();
        sColorationsUndo = nullptr;
        ItemDialog::TearDown();
    }
    // Makes a list over the shared marks, without a layout and its fill: the two nulls after the
    // marks are where ColorationsMenu passes them. "Colorway" is the base of new names and "copy"
    // the suffix of duplicates. The two profile names are parameters for the test of their length
    // limit.
    std::unique_ptr<List> make(const char* rgb = "sRGB", const char* cmyk = "Coated")
    {
        return std::make_unique<List>(items, nullptr, item(1), ItemPane::MemoryController(), &marked, nullptr,
                                      nullptr, "Colorway", "copy", "Channel", nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, rgb, cmyk, 0, nullptr);
    }
    NColoration* at(unsigned i) { return colorations.GetAt(i); }
    // Asks for a history first, so a coloration without one counts as 0 and is not looked up in
    // the undo object.
    size_t depth(NColoration* c) { return undo.HasHistory(c) ? undo._getColorationUndo(c).UndoCount() : 0; }
    // The indices come out in ascending order, whatever order they were marked in, so the tests
    // can compare them with a plain vector.
    std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 0; i < marked.CountItems(); ++i)
            if (marked.TestItemBit(i, 1))
                out.push_back(i);
        return out;
    }
    // Sets the marks directly and tells nobody. The list's current coloration stays behind until
    // NotifySelectMessage is called, which is why tests that need it call both.
    void select(std::vector<int> indices)
    {
        marked.UnmarkItemBit(NColorationsMarked::kAllItems, 1);
        for (int i : indices)
            marked.MarkItemBit(i, 1);
    }
    std::string name(NColoration* c)
    {
        NString n;
        c->AttributeForKey("Name", n);
        return n.Data(NString::kEncodingUTF8);
    }
    std::string attr(NColoration* c, const char* key)
    {
        NString n;
        c->AttributeForKey(key, n);
        return n.Data(NString::kEncodingUTF8);
    }

    NColorationsUndo undo;
    NColorations colorations;
    // Built on the collection, so it has to be declared after it. The list in turn uses the marks
    // and is declared after both.
    NColorationsMarked marked{&colorations};
    std::unique_ptr<List> list;
    Ear ear;
    std::vector<std::string> alerts, questions;
    int answer = wxID_YES;
    qeladm::MessageResponder formerMessages;
    qelADMMessageDialogCocoa::Responder formerQuestions;
};

TEST_F(ColorationsList, TheCurrentColorationFollowsSingleSelectionsOnly)
{
    select({1});
    list->NotifySelectMessage(1);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17116}));
    EXPECT_EQ(ear.last, at(1));
    EXPECT_EQ(list->CurrentColoration(), at(1));

    select({0, 1, 2});
    ear.heard.clear();
    // The index names a valid coloration, yet the number of marks decides: with three selected
    // there is no message and Red stays current.
    list->NotifySelectMessage(0); // several selected: nothing, the current one stays
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_EQ(list->CurrentColoration(), at(1));

    select({});
    // An empty selection is announced too, with null as the data, so listeners learn that there is
    // no current coloration any more.
    list->NotifySelectMessage(-1);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17116}));
    EXPECT_EQ(ear.last, nullptr);
    EXPECT_EQ(list->CurrentColoration(), nullptr);

    select({2}); // index -1 with one selected keeps the current coloration
    list->NotifySelectMessage(-1);
    // What is kept here is the null of the step before: one coloration is marked, but -1 doesn't
    // say which, so Green is not taken up.
    EXPECT_EQ(ear.last, nullptr);
}

TEST_F(ColorationsList, InitShowsTheCollectionAndRedrawMessagesAreNotPassedOn)
{
    // The base's container message is heard as well, so the test looks at the last message and its
    // data and not at the whole list.
    list->InitForTest(); // after the base's own container message
    ASSERT_FALSE(ear.heard.empty());
    EXPECT_EQ(ear.heard.back(), 17119);
    EXPECT_EQ(ear.last, &colorations);
    ear.heard.clear();
    // These reach the list from elsewhere and have to end there. The ear stays empty, which shows
    // that the list doesn't send them on to its own listeners.
    for (int32_t message : {17120, 17318, 17319, 17321, 17322, 18100})
        list->ListenToMessage(message, nullptr);
    // The command code travels as a pointer to an int32_t. With runCommands off the 4 is recorded
    // and no sorting takes place.
    int32_t code = 4;
    list->ListenToMessage(17111, &code);
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_EQ(list->commands, (std::vector<int32_t>{4}));
}

TEST_F(ColorationsList, SelectIndexMarksItWithoutClearingOthers)
{
    select({});
    // The message carries a pointer to the index. The mark is added to those already there: first
    // {0}, then {0, 2}. The second call is silent because the current coloration follows single
    // selections alone.
    int32_t index = 0;
    list->ListenToMessage(17114, &index);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17116}));
    EXPECT_EQ(ear.last, at(0));
    index = 2;
    ear.heard.clear();
    list->ListenToMessage(17114, &index);
    EXPECT_EQ(selected(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(ear.heard.empty()); // two selected now
}

// Each case sets its own selection, sends one key and checks both the return value and the marks.
// A key at the edge of the list counts as handled although nothing moves, while Option
// combinations and other keys are reported as not handled.
TEST_F(ColorationsList, KeysMoveTheSelectionAndHandleTheEdgesWithoutChange)
{
    const uint16_t kShift = 0x20, kOption = 0x80;
    struct Case {
        std::vector<int> before;
        uint16_t key, modifiers;
        bool handled;
        std::vector<int> after;
    } cases[] = {
        {{}, 30, 0, true, {2}},          // Up with nothing selected: the last
        {{}, 31, 0, true, {0}},          // Down with nothing selected: the first
        {{0}, 30, 0, true, {0}},         // Up on the first: nothing changes
        {{2}, 31, 0, true, {2}},         // Down on the last: nothing changes
        {{1}, 30, 0, true, {0}},         // Up
        {{0, 1}, 31, 0, true, {2}},      // Down from the last selected, others cleared
        {{1}, 31, kShift, true, {1, 2}}, // Shift extends
        {{1}, 30, kShift, true, {0, 1}},
        {{1}, 30, kOption, false, {1}}, // Option: not handled
        {{1}, 31, kOption | kShift, false, {1}},
        {{1}, 4, 0, true, {1}}, // Home, End and the pages only scroll
        {{1}, 5, 0, true, {1}},
        {{1}, 6, 0, true, {1}},
        {{1}, 7, 0, true, {1}},
        {{1}, 65, 0, false, {1}}, // any other key
    };
    for (const Case& c : cases) {
        select(c.before);
        // Key and modifiers go in as one packed command, the form in which ObeyCommand receives
        // them, and there is no data with it.
        EXPECT_EQ(list->ObeyCommand(CCommander::CompactCommand(c.key, c.modifiers), nullptr), c.handled)
            << "key " << c.key << " modifiers " << c.modifiers;
        EXPECT_EQ(selected(), c.after) << "key " << c.key << " modifiers " << c.modifiers;
    }
}

// Follows an edit from the double click, which takes a snapshot before the editor opens, to the
// message that ends it. A name that is refused or unchanged has to take the snapshot away again,
// so undo doesn't gain a step that does nothing. A new name keeps it.
TEST_F(ColorationsList, RenamingRefusesEmptyAndTakenNamesAndKeepsTheUndoDepth)
{
    struct Case {
        const char* typed;
        bool refused;
        size_t depthChange; // after the double click's snapshot
    } cases[] = {
        {"bLUE", true, 0},  // another coloration's name, ignoring case
        {"", true, 0},      // empty
        {"Red", false, 0},  // unchanged: the snapshot goes
        {"Rose", false, 1}, // new: kept, redo cleared
    };
    for (const Case& c : cases) {
        NColoration* red = at(1);
        red->SetAttributeForKey("Name", "Red");
        // Saving and undoing leaves a state to redo. A rename that lasts has to clear it, since it
        // would otherwise lead back to a state from before the rename.
        undo.SaveState(red, false);
        ASSERT_TRUE(undo.DoUndo(red)); // a redo state to clear
        // The depth is compared with this value and not with a fixed number, so the cases don't
        // depend on what earlier ones left in the history.
        const size_t before = depth(red);
        alerts.clear();
        TViewItemInfo start = record(1, "name");
        list->NotifyDBLClickMessage(&start); // the snapshot before the editor
        EXPECT_EQ(depth(red), before + 1);
        // The double click used "name" and the edit "NAME", so the field has to be recognised
        // whatever its case.
        TViewItemInfo edited = record(1, "NAME", c.typed);
        list->ListenToMessage(17123, &edited);
        // A refused name leaves "Red" in place; otherwise the name is exactly what was typed.
        // "Red" itself is accepted without an alert, so the check for taken names must leave out
        // the coloration being edited.
        EXPECT_EQ(name(red), c.refused ? "Red" : c.typed) << c.typed;
        EXPECT_EQ(alerts.size(), c.refused ? 1u : 0u) << c.typed;
        EXPECT_EQ(depth(red), before + c.depthChange) << c.typed;
        if (c.depthChange) {
            EXPECT_FALSE(undo._getColorationUndo(red).CanRedo());
        }
    }
    EXPECT_EQ(list->optionsRuns, 0); // the name field never opens the options
}

// An edit is announced when the field has the item prefix, in any case, and names an item that
// exists. Blue has one item, so number 0 is announced and 5 is not, and the "__DOC_" field fails
// by its prefix although it holds "_0_".
TEST_F(ColorationsList, AnEditedItemChipAnnouncesTheItemsChange)
{
    for (const char* field :
         {"__CLR_ITM_0_Color", "__clr_itm_0_Name", "__CLR_ITM_5_Color", "__CLR_Name", "__DOC_ITM_0_Color"}) {
        ear.heard.clear();
        TViewItemInfo info = record(0, field);
        list->ListenToMessage(17123, &info);
        // Works out the expected result from the field's own text: the prefix without regard to
        // case, and "_0_" for the one item Blue has.
        const bool chip = std::strstr(field, "_0_") && strncasecmp(field, "__CLR_ITM_", 10) == 0;
        EXPECT_EQ(ear.heard, chip ? std::vector<int32_t>{17319} : std::vector<int32_t>{}) << field;
    }
}

TEST_F(ColorationsList, DoubleClickOffersToUnlockAndRunsTheOptions)
{
    NColoration* blue = at(0);
    // Locked without a password: the question unlocks; the options then run.
    blue->SetAttributeForKey("LockEdit", "Y");
    blue->SetAttributeForKey("Location", "Local");
    // This question is answered with OK, unlike the one for "Binary" colorations, which takes Yes,
    // No or Cancel.
    answer = wxID_OK;
    list->optionsResult = 1;
    list->optionsPassword = "";
    TViewItemInfo click = record(0, "__CLR_ITM_0_Color");
    list->NotifyDBLClickMessage(&click);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(attr(blue, "LockEdit"), "N");
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17315, 17315, 17448}));
    // The options dialog returned an empty password, and the flag sent with 17448 then allows
    // reordering. The later run with a password sends false.
    EXPECT_TRUE(ear.reorder);
    // One snapshot covers the unlocking and the options together, so a single undo takes both
    // back.
    EXPECT_EQ(depth(blue), 1u); // a kept edit keeps its snapshot

    // Locked with a password: the unlock dialog gets the stored form; Cancel
    // leaves it locked and the depth as it was.
    blue->SetAttributeForKey("LockEdit", "Y");
    blue->SetAttributeForKey("Password", "salted$hash");
    questions.clear();
    ear.heard.clear();
    list->NotifyDBLClickMessage(&click);
    EXPECT_EQ(list->unlockStored, (std::vector<std::string>{"salted$hash"}));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(attr(blue, "LockEdit"), "Y");
    EXPECT_EQ(depth(blue), 1u);
    // Still the run from the first part: cancelling the unlock dialog ends the double click before
    // the options open.
    EXPECT_EQ(list->optionsRuns, 1);

    // Unlocked by the dialog; the options with a settings password forbid reordering.
    list->unlockResult = 1;
    list->optionsPassword = "one-way";
    list->NotifyDBLClickMessage(&click);
    EXPECT_EQ(attr(blue, "Password"), "");
    // The ear was cleared before the cancelled attempt, so these three messages also show that the
    // cancel itself sent nothing.
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17315, 17315, 17448}));
    EXPECT_FALSE(ear.reorder);
    EXPECT_EQ(depth(blue), 2u);

    // Options cancelled: the depth as before.
    list->optionsResult = 2;
    list->NotifyDBLClickMessage(&click);
    // The double click takes its snapshot before the options open, and cancelling has to remove
    // it. The two kept edits remain.
    EXPECT_EQ(depth(blue), 2u);
}

TEST_F(ColorationsList, ARemoteLockedColorationOffersNothingAndLeavesNoSnapshot)
{
    NColoration* red = at(1);
    // Written in lower case and in full, where other tests use "Y"; both count as locked.
    red->SetAttributeForKey("LockEdit", "yes");
    red->SetAttributeForKey("Location", "Remote");
    // The name field is tried as well as a chip: a remote lock has to stop the renaming before its
    // snapshot, not just the options dialog.
    for (const char* field : {"Name", "__CLR_ITM_0_Color"}) {
        TViewItemInfo click = record(1, field);
        list->NotifyDBLClickMessage(&click);
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(list->unlockStored.empty());
    EXPECT_EQ(list->optionsRuns, 0);
    EXPECT_EQ(depth(red), 0u);
    EXPECT_TRUE(ear.heard.empty());
}

TEST_F(ColorationsList, TheBinaryQuestionConvertsDuplicatesOrGoesOnWithoutUnlocking)
{
    NColoration* green = at(2);
    // A conversion changes the name, the lock, the password and the location, so each part of the
    // test sets all four again and doesn't depend on the answer before it.
    auto binary = [&](const char* name) {
        green->SetAttributeForKey("Name", NString(std::string(name), NString::kEncodingUTF8));
        green->SetAttributeForKey("Location", "Binary");
        green->SetAttributeForKey("LockEdit", "Y");
        green->SetAttributeForKey("Password", "x");
    };
    TViewItemInfo click = record(2, "__CLR_ITM_0_Color");

    binary("Gr\xC3\xBC"); // the first answer converts; the last character is two bytes
    answer = wxID_YES;
    list->optionsResult = 2;
    list->NotifyDBLClickMessage(&click);
    // Converting takes the last character off the name. Here that is a character of two bytes, and
    // both have to go: taking one byte would leave a broken UTF-8 sequence behind "Gr".
    EXPECT_EQ(name(green), "Gr");
    EXPECT_EQ(attr(green, "LockEdit"), "N");
    EXPECT_EQ(attr(green, "Password"), "");
    // The spelling is part of the stored value, so code that compares locations has to use it
    // exactly.
    EXPECT_EQ(attr(green, "Location"), "Embeded");
    EXPECT_EQ(attr(green, "v80tov81"), "Y");
    EXPECT_EQ(list->optionsRuns, 1);
    // Cancelling the options removes the snapshot, but the conversion stays: the checks above see
    // the new name and location after the cancel.
    EXPECT_EQ(depth(green), 0u); // options cancelled

    binary("Green"); // the second answer duplicates and ends
    answer = wxID_NO;
    list->NotifyDBLClickMessage(&click);
    // The duplicate command is recorded and not run, since this fixture leaves runCommands off.
    // The options count stays at 1 because this answer ends the double click.
    EXPECT_EQ(list->commands, (std::vector<int32_t>{1}));
    EXPECT_EQ(name(green), "Green");
    EXPECT_EQ(list->optionsRuns, 1);
    EXPECT_EQ(depth(green), 0u);

    binary("Green"); // the third answer: no unlock offer, still locked, nothing lasting
    // The coloration stays binary and locked, so the options don't open. The stored password "x"
    // would otherwise lead to the unlock dialog, and the empty unlockStored shows that it did not.
    answer = wxID_CANCEL;
    list->NotifyDBLClickMessage(&click);
    EXPECT_TRUE(list->unlockStored.empty());
    EXPECT_EQ(attr(green, "Location"), "Binary");
    EXPECT_EQ(list->optionsRuns, 1);
    EXPECT_EQ(depth(green), 0u);
    EXPECT_EQ(questions.size(), 3u);
}

TEST_F(ColorationsList, DropsAreRefusedOnEmptyPlacesLockedColorationsAndWhenTheBaseRefuses)
{
    list->EnableDropChange(true);
    CDataContainer nothing(ItemPane::MemoryController(), reinterpret_cast<const unsigned char*>("\0"));
    at(1)->SetAttributeForKey("LockEdit", "Y");
    // The targets are no coloration, an index past the end, the locked Red, and Blue, which could
    // take a drop. Blue gets as far as the base, which finds nothing to take in the empty
    // container.
    for (int target : {-1, 7, 1, 0}) {
        TViewItemInfo info = record(target, "__CLR_ITM_0_Color");
        list->SetDropTargetForTesting(info, ViewContainerPaneDD::kDropChangeItem);
        EXPECT_FALSE(list->OnDrop(nullptr, &nothing, 0, Point{0, 0})) << target;
    }
    // The base refused the drop on Blue: its snapshot went again.
    EXPECT_EQ(depth(at(0)), 0u);
    // Red is turned away for its lock before any snapshot is taken, or the snapshot is gone again;
    // either way undo has nothing new to offer.
    EXPECT_EQ(depth(at(1)), 0u);
    EXPECT_TRUE(ear.heard.empty());
}

TEST_F(ColorationsList, ATakenDropKeepsItsSnapshotAndAnnouncesAChangedItemChip)
{
    list->EnableDropMove(true);
    CDataContainer drop(ItemPane::MemoryController(), reinterpret_cast<const unsigned char*>("\0"));
    // The list's own part of the drag, added to the outer container; the index of the dragged
    // coloration goes into it below, where OnDrop finds it.
    CDataContainer* dragged = list->DragAndDropAddContainer(&drop);
    ASSERT_NE(dragged, nullptr);
    int32_t index = 2, slot = 0; // Green, dropped between Blue and Red
    ASSERT_EQ(
        dragged->AddItem(ViewContainerPaneDD::kFlavorIndex, 0, "", &index, int32_t(sizeof index), &slot), 0);
    // The pointers are taken before the drop because the move changes the indices. Green goes from
    // 2 to 1 and the order becomes Blue, Green, Red.
    NColoration* blue = at(0);
    NColoration* green = at(2);
    TViewItemInfo target = record(0, "__CLR_ITM_0_Color");
    list->SetDropTargetForTesting(target, ViewContainerPaneDD::kDropMove, 0, 1);
    EXPECT_TRUE(list->OnDrop(nullptr, &drop, 0, Point{0, 0}));
    EXPECT_EQ(at(1), green);
    // The snapshot belongs to Blue, the coloration whose chip was the target, and not to Green,
    // which was moved.
    EXPECT_EQ(depth(blue), 1u);
    ASSERT_FALSE(ear.heard.empty());
    EXPECT_EQ(ear.heard.back(), 17319);
    // Takes out what DragAndDropAddContainer put into the drop, while both the list and the
    // container still exist.
    list->DragAndDropEmptyContainer(&drop);
}

TEST_F(ColorationsList, NewColorationsFromALayoutAreNamedUniquelyAndSelected)
{
    // Without a layout nothing is made, and the collection keeps its size.
    EXPECT_EQ(list->NewIDataColoration(nullptr), nullptr);
    EXPECT_EQ(colorations.Size(-1), 3);

    CLayout layout(ItemPane::MemoryController(), nullptr);
    NColoration* added = list->NewIDataColoration(&layout);
    ASSERT_NE(added, nullptr);
    // The number is the size before the new coloration is added, here 3. When that name is taken,
    // as further down, a second number is put after it: "Colorway-3-1".
    EXPECT_EQ(name(added), "Colorway-3");
    EXPECT_EQ(colorations.GetAt(3), added);
    EXPECT_EQ(selected(), (std::vector<int>{3}));
    // The order counts: the selection is announced first, then the change of the collection, so a
    // listener hears about the new current coloration before the list is shown again.
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17116, 17122, 17119}));
    EXPECT_EQ(list->syncRuns, 0); // no library attached

    colorations.Erase(3);
    at(2)->SetAttributeForKey("Name", "colorway-3"); // taken, ignoring case
    added = list->NewIDataColoration(&layout);
    EXPECT_EQ(name(added), "Colorway-3-1");
}

TEST_F(ColorationsList, ASynchronisationFailureAlertsAndKeepsTheColoration)
{
    // The database library has to be started before a database is made, and every reference has to
    // be dropped before it is shut down. The end of this test keeps to that order.
    fbl::ValentinaInit(0);
    auto database = fbl::CreateDatabase(1, true);
    // Stands in for the lookup from a group to its library and ignores which group it is given, so
    // any pointer that is not null attaches this database.
    list->SetLibraryOfGroup([&](void*) { return database; });
    int group = 0;
    list->ListenToMessage(17221, &group);
    ASSERT_TRUE(list->LibraryAttached());
    CLayout layout(ItemPane::MemoryController(), nullptr);
    struct Case {
        int16_t code;
        unsigned missing;
        size_t alerts;
    } cases[] = {{0, 0, 0}, {-50, 0, 1}, {0, 4, 1}};
    // An error code and a count of missing entries each lead to one alert, and neither stops the
    // coloration from being added. The size is read anew in each case because every round leaves
    // one more behind.
    for (const Case& c : cases) {
        alerts.clear();
        list->syncCode = c.code;
        list->syncMissing = c.missing;
        const int before = colorations.Size(-1);
        EXPECT_NE(list->NewIDataColoration(&layout), nullptr);
        EXPECT_EQ(colorations.Size(-1), before + 1);
        EXPECT_EQ(alerts.size(), c.alerts) << c.code << " " << c.missing;
    }
    // Null detaches, the reference stays until the next library.
    list->ListenToMessage(17221, nullptr);
    EXPECT_FALSE(list->LibraryAttached());
    EXPECT_TRUE(list->LibraryDatabase());
    database = fbl::smart_ptr<fbl::I_Database>();
    // The list may still hold the database after detaching, so it goes too before the shutdown.
    // The reset in TearDown then finds nothing left to release.
    list.reset();
    fbl::ValentinaShutDown();
}

TEST_F(ColorationsList, WorkingProfileNamesOfMoreThan255BytesAreNotCopied)
{
    // The two sides of the limit: 255 bytes are taken whole, and 256 give an empty name and not a
    // shortened one. A null name also ends up empty.
    const std::string longest(255, 'p'), tooLong(256, 'q');
    auto other = make(longest.c_str(), tooLong.c_str());
    EXPECT_EQ(std::string(other->WorkingRGBProfile()), longest);
    EXPECT_EQ(std::string(other->WorkingCMYKProfile()), "");
    auto none = make(nullptr, "Coated");
    EXPECT_EQ(std::string(none->WorkingRGBProfile()), "");
    EXPECT_EQ(std::string(none->WorkingCMYKProfile()), "Coated");
}

} // namespace

// ---- the list's commands, files and right-click menu ----

namespace {

// Runs the list's real commands. The preferences file and the exported and imported files lie in a
// scratch folder, and file panels are recorded and answered from a queue.
class ColorationCommands : public ColorationsList {
protected:
    void SetUp() override
    {
        ColorationsList::SetUp();
        list->runCommands = true;
        // The file doesn't exist at this point, so a test starts from the defaults and sets just
        // the keys it is about.
        prefs = std::make_unique<CStPrefFileXML>(NPath(qeltest::Utf8(scratch.path() / "prefs.xprf")));
        formerPanels = qelmacui::SetFilePanelResponder([this](const qelmacui::PanelRequest& request)
                                                           -> std::optional<std::vector<std::string>> {
            panels.push_back(request);
            // With no answer left the panel counts as cancelled. The request is recorded before
            // that, so a test can check a panel it doesn't answer.
            if (panelAnswers.empty())
                return std::nullopt;
            // Copied before the erase, which would leave a reference to the first answer dangling.
            auto answer = panelAnswers.front();
            panelAnswers.erase(panelAnswers.begin());
            return answer;
        });
    }
    void TearDown() override
    {
        qelmacui::SetFilePanelResponder(formerPanels);
        prefs.reset();
        ColorationsList::TearDown();
    }
    // Goes in through the message and not straight to DoColorationCommand, so the way from the
    // message to the command is covered as well.
    void command(int32_t code) { list->ListenToMessage(17111, &code); }
    std::vector<std::string> names(NColorations& of)
    {
        std::vector<std::string> out;
        for (int i = 0; i < of.Size(-1); ++i)
            out.push_back(name(of.GetAt(unsigned(i))));
        return out;
    }
    std::vector<std::string> names() { return names(colorations); }
    // Only builds the path. The file doesn't have to exist, which the export tests use for their
    // targets.
    std::string file(const char* name) { return (scratch.path() / name).string(); }

    qeltest::TempDir scratch;
    std::unique_ptr<CStPrefFileXML> prefs;
    std::vector<qelmacui::PanelRequest> panels;
    std::vector<std::optional<std::vector<std::string>>> panelAnswers;
    qelmacui::PanelResponder formerPanels;
};

TEST_F(ColorationCommands, NewNamesCountFromTheSizeAndCopiesOnlyTheFirstSelected)
{
    command(0); // nothing selected: a fresh coloration
    EXPECT_EQ(names().back(), "Colorway-3");
    EXPECT_EQ(selected(), (std::vector<int>{3}));
    // The selection is announced before these, so the test looks at the last two messages alone.
    EXPECT_EQ(std::vector<int32_t>(ear.heard.end() - 2, ear.heard.end()), (std::vector<int32_t>{17122, 17119}));
    EXPECT_EQ(depth(at(3)), 0u); // no undo state is left behind

    at(3)->SetAttributeForKey("Name", "Colorway-4");
    command(0); // -3 is free again, but "-4" is taken: counting goes on from the size
    // The size is 4, so "Colorway-4" is tried first, found taken, and 5 comes next. This differs
    // from new colorations made from a layout, which put a second number behind a taken name.
    EXPECT_EQ(names().back(), "Colorway-5");

    NColoration* source = at(1);
    // Gives the source a lock, a password and a location, to show that the new coloration takes
    // over the items but can be edited at once.
    source->SetAttributeForKey("LockEdit", "Y");
    source->SetAttributeForKey("Password", "secret-form");
    source->SetAttributeForKey("Location", "Binary");
    auto* high = new NColorationItem();
    high->SetAttributeForKey("ChannelNo", 40.0);
    source->PushBack(high, false);
    select({1, 2});
    command(0);
    NColoration* copy = at(unsigned(colorations.Size(-1) - 1));
    EXPECT_EQ(name(copy), "Colorway-6");
    EXPECT_EQ(attr(copy, "LockEdit"), "N");
    EXPECT_EQ(attr(copy, "Password"), "");
    EXPECT_EQ(copy->Size(), source->Size()); // the copy is of the first selected only
    NString method;
    // Reads the item that was added last to the source. It was given no "Method" above, and the
    // new coloration's item has "Multiply".
    copy->GetAt(unsigned(copy->Size() - 1))->AttributeForKey("Method", method);
    EXPECT_EQ(method.Data(), "Multiply");
    EXPECT_EQ(colorations.Size(-1), 6);
}

TEST_F(ColorationCommands, NewOnAnEmptyListTakesTheNewNameAlone)
{
    while (colorations.Size(-1) > 0)
        colorations.Erase(0u);
    command(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Colorway"}));
}

// The copy's name is worked out from the original's: "Blue copy 2" loses its suffix and number,
// and as "Blue copy" is free, no new number is needed. "Green*" gives "Green copy" without the
// mark at its end.
TEST_F(ColorationCommands, DuplicatesFollowTheSuffixRulesAndLeaveRemoteAndBinary)
{
    at(0)->SetAttributeForKey("Name", "Blue copy 2");
    at(0)->SetAttributeForKey("LockEdit", "Y");
    at(1)->SetAttributeForKey("Location", "Remote");
    at(2)->SetAttributeForKey("Name", "Green*");
    at(2)->SetAttributeForKey("Location", "Binary");
    select({0, 1, 2});
    command(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Blue copy 2", "Red", "Green*", "Blue copy", "Red copy",
                                                 "Green copy"}));
    // The copies go to the end in the order of their originals and replace them as the selection.
    EXPECT_EQ(selected(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(attr(at(3), "LockEdit"), "N");
    EXPECT_EQ(attr(at(4), "Location"), "Embeded"); // the defaults' location (none set: embedded)
    EXPECT_EQ(attr(at(5), "Location"), "Embeded");

    select({3});
    command(1); // "Blue copy" is taken now
    // "Blue copy" is stripped to "Blue" again and so becomes a candidate for its own copy. It is
    // taken, and the first free number is 1, although "Blue copy 2" exists.
    EXPECT_EQ(names().back(), "Blue copy 1");
}

TEST_F(ColorationCommands, DeleteAsksOnceKeepsLockedOnesSelectedAndSelectsAfterTheLastErased)
{
    // The counter goes on across tests, so the beeps are compared with its value at the start.
    const int beeps = qeladm::BeepCount();
    select({});
    command(2);
    EXPECT_EQ(qeladm::BeepCount(), beeps + 1);
    EXPECT_TRUE(questions.empty());

    at(0)->SetAttributeForKey("LockEdit", "Y");
    select({0});
    command(2); // only locked ones: a beep, no question
    EXPECT_EQ(qeladm::BeepCount(), beeps + 2);
    EXPECT_TRUE(questions.empty());

    // Blue is locked and Red is not, so there is something to delete and the question comes. No
    // leaves both in place.
    answer = wxID_NO;
    select({0, 1});
    command(2);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(colorations.Size(-1), 3);

    answer = wxID_YES;
    // The selection is still {0, 1} after the refused question. Red goes, and the locked Blue
    // stays.
    command(2);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(names(), (std::vector<std::string>{"Blue", "Green"}));
    EXPECT_EQ(selected(), (std::vector<int>{0})); // the locked survivor, with a beep
    EXPECT_EQ(qeladm::BeepCount(), beeps + 3);

    at(0)->SetAttributeForKey("LockEdit", "N");
    select({0});
    command(2);
    EXPECT_EQ(selected(), (std::vector<int>{0})); // "Green" took the erased one's place

    select({0});
    ear.heard.clear();
    command(2);
    EXPECT_EQ(colorations.Size(-1), 0);
    EXPECT_TRUE(selected().empty());
    // The first message after the last coloration goes; the current coloration is null by then and
    // doesn't point at something erased.
    EXPECT_EQ(ear.heard.front(), 17121);
    EXPECT_EQ(list->CurrentColoration(), nullptr);
}

TEST_F(ColorationCommands, SortKeepsTheSelectionWithTheColorationsAndInformationGetsTheCurrentOne)
{
    select({0}); // "Blue"
    list->NotifySelectMessage(0);
    command(4);
    EXPECT_EQ(names(), (std::vector<std::string>{"Blue", "Green", "Red"}));
    select({2}); // "Red"
    command(4);
    // This second sort has nothing to move, so the mark has to stay at 2, where "Red" already is.
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    EXPECT_EQ(name(at(2)), "Red");

    // select sent no message, so the test compares with what the list holds as current and doesn't
    // assume that this is the marked one.
    command(6);
    EXPECT_EQ(list->infoColorations, &colorations);
    EXPECT_EQ(list->infoColoration, list->CurrentColoration());
    for (int32_t idle : {3, 5, 7, 9}) // codes that do nothing
        command(idle);
    EXPECT_EQ(colorations.Size(-1), 3);
}

TEST_F(ColorationCommands, PageSetupGetsItsInputsAndTheGuidesColourOrTheOneDefault)
{
    TDocumentInfo info{};
    list->mPageDocumentInfo = &info;
    list->mDocumentPath = "/docs/print.psd";
    list->mGroupColorations = &colorations;
    list->mColorationFilterIndex = 4; // no filter container: nothing to give back
    select({0, 2});
    list->ListenToMessage(17110, nullptr);
    ASSERT_EQ(list->PageSetupRuns().size(), 1u);
    const auto& run = list->PageSetupRuns().front();
    // The addresses are compared: page setup gets the document information and the group's
    // collection themselves, not copies.
    EXPECT_EQ(run.documentInfo, &info);
    EXPECT_EQ(run.documentPath, "/docs/print.psd");
    EXPECT_EQ(run.colorations, &colorations);
    EXPECT_EQ(run.colorationFilter, 4);
    EXPECT_EQ(run.selected, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(std::vector<uint16_t>(run.guidesColor, run.guidesColor + 3),
              std::vector<uint16_t>(std::begin(colorationsprefs::kGuidesColorDefault),
                                    std::end(colorationsprefs::kGuidesColorDefault)));

    // Red and green alone don't make a colour. A default that filled in just the missing part
    // would mix 1 and 2 with a default blue, so the list falls back to all three default values.
    CStPrefFileXML::SetUInt16("Interface.Guides.Color.red", 1);
    CStPrefFileXML::SetUInt16("Interface.Guides.Color.green", 2);
    list->ListenToMessage(17110, nullptr); // blue is missing: the default, whole
    EXPECT_EQ(list->PageSetupRuns().back().guidesColor[0], colorationsprefs::kGuidesColorDefault[0]);
    CStPrefFileXML::SetUInt16("Interface.Guides.Color.blue", 3);
    list->ListenToMessage(17110, nullptr);
    const uint16_t* colour = list->PageSetupRuns().back().guidesColor;
    EXPECT_EQ(std::vector<uint16_t>(colour, colour + 3), (std::vector<uint16_t>{1, 2, 3}));
}

TEST_F(ColorationCommands, PageSetupGivesTheColorationFilterItsColorationBackAndLeavesOtherFiltersAlone)
{
    CMemoryController* memory = ItemPane::MemoryController();
    CPILayerNColoration colorationFilter(nullptr, memory, nullptr, nullptr, 1.0, 1.0, 72.0);
    CPILayerFilterCTNR otherFilter(nullptr, memory, nullptr, nullptr);
    CPILayerFilterCTNR filters(nullptr, memory, nullptr, nullptr);
    // AddFilter returns the position, which is what mColorationFilterIndex refers to: 0 is the
    // coloration filter, 1 the other one, and 7 lies past the end.
    ASSERT_EQ(filters.AddFilter(&colorationFilter), 0);
    ASSERT_EQ(filters.AddFilter(&otherFilter), 1);
    colorationFilter.SetColoration(at(0));
    list->mLayerFilters = &filters;
    // Changes the filter's coloration while the window would be open. The list has to remember the
    // old one beforehand to give it back.
    list->duringPageSetup = [&] { colorationFilter.SetColoration(at(2)); };

    for (int32_t index : {0, 1, 7}) { // the coloration filter, another kind of filter, none at all
        colorationFilter.SetColoration(at(0));
        list->mColorationFilterIndex = index;
        list->ListenToMessage(17110, nullptr);
        // With index 0 the filter gets Blue back. With 1 or 7 the list must not touch the
        // coloration filter, so the change to Green made by the hook is still there.
        EXPECT_EQ(colorationFilter.GetColoration(), index == 0 ? at(0) : at(2)) << index;
    }
    EXPECT_EQ(list->PageSetupRuns().size(), 3u);
}

TEST_F(ColorationCommands, SynchronisationWorksOnACopyAndRestoresUnlessConfirmed)
{
    int32_t kind = 0;
    list->ListenToMessage(17112, &kind); // no library: nothing
    EXPECT_EQ(list->syncRuns, 0);

    fbl::ValentinaInit(0);
    auto database = fbl::CreateDatabase(1, true);
    list->SetLibraryOfGroup([&](void*) { return database; });
    int group = 0;
    list->ListenToMessage(17221, &group);
    list->ListenToMessage(17112, &kind); // no current coloration: nothing, no alert
    EXPECT_EQ(list->syncRuns, 0);
    EXPECT_TRUE(alerts.empty());

    // A synchronisation works on the current coloration and not on the marks, so the selection has
    // to be announced as well.
    select({1});
    list->NotifySelectMessage(1);
    // An error from the first step alerts and ends there: the dialog is not opened and Red gets no
    // snapshot.
    list->syncCode = -43;
    list->ListenToMessage(17112, &kind);
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(list->syncKinds.empty());
    EXPECT_EQ(depth(at(1)), 0u); // no undo state on a failure

    list->syncCode = 0;
    list->syncResult = 2;
    kind = 1;
    list->ListenToMessage(17112, &kind);
    EXPECT_EQ(list->syncKinds, (std::vector<int32_t>{1}));
    // RunSyncDialog had already renamed the coloration to "Synchronised", so "Red" can come only
    // from the backup. The snapshot goes with it.
    EXPECT_EQ(name(at(1)), "Red"); // restored from the backup
    EXPECT_EQ(depth(at(1)), 0u);

    list->syncResult = 1;
    kind = 0;
    list->ListenToMessage(17112, &kind);
    EXPECT_EQ(name(at(1)), "Synchronised");
    // The confirmed run keeps its snapshot, so the synchronisation can be undone.
    EXPECT_EQ(depth(at(1)), 1u);
    EXPECT_EQ(ear.heard.back(), 17123);
}

TEST_F(ColorationCommands, ImportOffersXcmAndXclAndMakesNamesUniqueAgainstTheGrowingList)
{
    NColorations source;
    for (const char* n : {"Blue", "Blue", "Pink"}) {
        auto* c = new NColoration();
        c->SetAttributeForKey("Name", n);
        c->SetAttributeForKey("LockEdit", "Y");
        c->SetAttributeForKey("Password", "form");
        c->SetAttributeForKey("Location", "Remote");
        source.PushBack(c, false);
    }
    // The extension is in upper case while the panel's types are in lower case, so the import has
    // to compare it without regard to case.
    ASSERT_EQ(source.Data(NPath(qeltest::Utf8(file("in.XCM"))), -1, 0), 0);

    panelAnswers = {std::vector<std::string>{file("in.XCM")}};
    command(10);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].types, (std::vector<std::string>{"xcm", "xcl"}));
    // Each name is checked against the list as it has grown so far. The first "Blue" becomes
    // "Blue-1", the second finds that taken and becomes "Blue-2", and "Pink" is free.
    EXPECT_EQ(names(), (std::vector<std::string>{"Blue", "Red", "Green", "Blue-1", "Blue-2", "Pink"}));
    // Locks, passwords and locations from the file are not carried over; otherwise an imported
    // coloration could not be edited without the password of the one who saved it.
    for (unsigned i = 3; i < 6; ++i) {
        EXPECT_EQ(attr(at(i), "LockEdit"), "N");
        EXPECT_EQ(attr(at(i), "Password"), "");
        EXPECT_EQ(attr(at(i), "Location"), "Embeded");
    }
    EXPECT_EQ(selected(), (std::vector<int>{5}));

    // A file of another kind imports nothing and reports nothing.
    std::ofstream(file("old.ccl")) << "x";
    panelAnswers = {std::vector<std::string>{file("old.ccl")}};
    command(10);
    EXPECT_EQ(colorations.Size(-1), 6);
    EXPECT_TRUE(alerts.empty());

    // An unreadable file alerts and changes nothing.
    std::ofstream(file("bad.xcm")) << "not xml";
    panelAnswers = {std::vector<std::string>{file("bad.xcm")}};
    command(10);
    EXPECT_EQ(colorations.Size(-1), 6);
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(ColorationCommands, ImportReadsOlderBinaryFiles)
{
    std::filesystem::copy_file(std::string(QEL_FUZZ_CORPUS) + "/colorations_xcl/full.xcl", file("old.XCL"));
    panelAnswers = {std::vector<std::string>{file("old.XCL")}};
    command(10);
    EXPECT_TRUE(alerts.empty());
    // The exact number depends on the sample file, so the test asks for at least one new
    // coloration and checks that the last one is selected.
    ASSERT_GT(colorations.Size(-1), 3);
    EXPECT_EQ(selected(), (std::vector<int>{colorations.Size(-1) - 1}));
    EXPECT_EQ(attr(at(3), "LockEdit"), "N");
}

// The answers are kept outside any one list until ClearProfileLocations is called, and a cancel is
// kept as well as a chosen file. A file with many colorations that use the same profile so asks a
// single time.
TEST_F(ColorationCommands, AMissingProfileIsAskedForOncePerImport)
{
    char* resolved = nullptr;
    panelAnswers = {std::nullopt};
    // Answers kept from an earlier import would make the first call succeed or fail without a
    // panel, so they are cleared first.
    ColorationsViewContainerPane::ClearProfileLocations();
    EXPECT_EQ(ColorationsViewContainerPane::_loadColorations("/gone/a.icc", "/gone/a.icc", &resolved, list.get()),
              0);
    EXPECT_EQ(ColorationsViewContainerPane::_loadColorations("/gone/a.icc", "/gone/a.icc", &resolved, list.get()),
              0); // the cancel is remembered
    EXPECT_EQ(panels.size(), 1u);
    // The question names the file alone and not its whole path.
    EXPECT_NE(panels[0].message.find("'a.icc'"), std::string::npos);

    panelAnswers = {std::vector<std::string>{file("b.icc")}};
    EXPECT_EQ(ColorationsViewContainerPane::_loadColorations("/gone/b.icc", "/gone/b.icc", &resolved, list.get()),
              1);
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(std::string(resolved), file("b.icc"));
    // Each successful call hands over a new string that the caller has to free, also when the
    // location comes from memory.
    std::free(resolved);
    resolved = nullptr;
    EXPECT_EQ(ColorationsViewContainerPane::_loadColorations("/gone/b.icc", "/gone/b.icc", &resolved, list.get()),
              1);
    std::free(resolved);
    // One panel for each of the two profiles, although each was asked for twice.
    EXPECT_EQ(panels.size(), 2u);

    ColorationsViewContainerPane::ClearProfileLocations(); // the next import asks again
    panelAnswers = {std::nullopt};
    ColorationsViewContainerPane::_loadColorations("/gone/a.icc", "/gone/a.icc", &resolved, list.get());
    EXPECT_EQ(panels.size(), 3u);
}

// The proposed name starts with the collection's name. One selected coloration adds its own, and a
// selection of all gives the plain name. Codes 11 and 12 write changed copies of the selected
// colorations; 13 writes the whole collection with its locks and passwords.
TEST_F(ColorationCommands, ExportsNameTheirFilesAndWriteCopiesOrTheCollectionAsItIs)
{
    colorations.SetAttributeForKey("Name", "Doc");
    at(0)->SetAttributeForKey("LockEdit", "Y");
    at(0)->SetAttributeForKey("Password", "form");
    at(0)->SetAttributeForKey("Location", "Remote");
    const struct {
        int32_t code;
        std::vector<int> selection;
        const char* proposed;
    } cases[] = {
        {11, {0}, "Doc_Blue.xcm"},
        {12, {0, 1}, "Doc_.xcm"}, // part of several: string 16072, empty without the plug-in's strings
        {11, {0, 1, 2}, "Doc.xcm"},
        {13, {}, "Doc.xcm"},
    };
    for (const auto& c : cases) {
        select(c.selection);
        panels.clear();
        // The answer has no extension and the file is read back as "out.xcm", so the export has to
        // add it.
        panelAnswers = {std::vector<std::string>{file("out")}};
        // A file left by the case before would bring up the question about replacing it, or could
        // be read back in place of one that was not written.
        std::filesystem::remove(file("out.xcm"));
        command(c.code);
        ASSERT_EQ(panels.size(), 1u) << c.code;
        EXPECT_EQ(panels[0].name, c.proposed) << c.code;
        NColorations back;
        ASSERT_EQ(back.SetData(NPath(qeltest::Utf8(file("out.xcm"))), -1, nullptr, nullptr, 0), 0) << c.code;
        const bool copies = c.code < 13;
        EXPECT_EQ(back.Size(-1), copies ? int(c.selection.size()) : 3) << c.code;
        EXPECT_EQ(attr(back.GetAt(0), "LockEdit"), copies ? "N" : "Y") << c.code;
        EXPECT_EQ(attr(back.GetAt(0), "Password"), copies ? "" : "form") << c.code;
        EXPECT_EQ(attr(back.GetAt(0), "Location"), copies ? "Local" : "Remote") << c.code;
    }
    // The copies were unlocked for the file; had the export changed the colorations themselves,
    // Blue would have lost its lock here.
    EXPECT_EQ(attr(at(0), "LockEdit"), "Y"); // the list's own are untouched
    EXPECT_TRUE(alerts.empty());

    select({});
    panels.clear();
    command(11); // nothing selected: no panel
    EXPECT_TRUE(panels.empty());
}

TEST_F(ColorationCommands, TheExportAsksBeforeReplacingAFileItsExtensionLandsOn)
{
    colorations.SetAttributeForKey("Name", "Doc");
    std::ofstream(file("keep.xcm")) << "older";
    answer = wxID_NO;
    // The panel could ask about "keep.txt" only. The changed extension leads to "keep.xcm", which
    // exists, so the list itself has to ask before writing over it.
    panelAnswers = {std::vector<std::string>{file("keep.txt")}};
    command(13);
    EXPECT_EQ(questions.size(), 1u);
    std::ifstream kept(file("keep.xcm"));
    std::string text((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(text, "older");

    // The same choice answered with Yes. That the file can be read back as a collection shows that
    // the old text is gone.
    answer = wxID_YES;
    panelAnswers = {std::vector<std::string>{file("keep.txt")}};
    command(13);
    NColorations back;
    EXPECT_EQ(back.SetData(NPath(qeltest::Utf8(file("keep.xcm"))), -1, nullptr, nullptr, 0), 0);

    // The name the panel confirmed is replaced without a second question.
    panelAnswers = {std::vector<std::string>{file("keep.xcm")}};
    command(13);
    // One question for each of the two runs with "keep.txt" and none for the last, where the
    // chosen name and the written one are the same.
    EXPECT_EQ(questions.size(), 2u);
}

TEST_F(ColorationCommands, SaveFormatZeroWritesNothingAndReportsMinusOne)
{
    CStPrefFileXML::SetInt32("Colorations.Preferences.SaveFormat", 0);
    colorations.SetAttributeForKey("Name", "Doc");
    panelAnswers = {std::vector<std::string>{file("old")}};
    command(14);
    // The panel still opens and proposes a name; the setting takes effect at the writing, which
    // then fails with the code shown in the alert.
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].name, "Doc.xcl");
    EXPECT_FALSE(std::filesystem::exists(file("old.xcl")));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("-1"), std::string::npos);
}

// The right-click menu over a list with a layout, so that it opens.
class ColorationsMenu : public ColorationCommands {
protected:
    void SetUp() override
    {
        ColorationCommands::SetUp();
        // A second list on another dialog item over the same marks, so select, at and depth serve
        // it as well. Unlike the first it has a layout and a fill, and it reports to the same ear.
        menuList = std::make_unique<List>(items, nullptr, item(2), ItemPane::MemoryController(), &marked, &layout,
                                          &fill, "Colorway", "copy", "Channel", nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr, nullptr, nullptr, "sRGB", "Coated", kLocalFolder,
                                          nullptr);
        menuList->AddListener(&ear);
        menuList->runCommands = true;
        // The server actions come from a global, so it is replaced by an empty set for the test
        // and put back in TearDown. Otherwise the number of menu entries would depend on what was
        // set before.
        formerActions = CStServerActions::mLocalSettings;
        CStServerActions::mLocalSettings = &actions;
    }
    void TearDown() override
    {
        CStServerActions::mLocalSettings = formerActions;
        menuList.reset();
        ColorationCommands::TearDown();
    }
    // Both lists are cleared here because ShowContextMenu empties only the texts; the enabled
    // flags of two menus would otherwise run together and the positions would be wrong. The choice
    // is a position in the menu, separators included.
    void rightClick(int index, int choice = -1)
    {
        menuList->menuChoice = choice;
        menuList->menuTexts.clear();
        menuList->menuEnabled.clear();
        TViewItemInfo info = record(index, "Name");
        menuList->NotifyRightClickMessage(&info);
    }
    static constexpr int kLocalFolder = ColorationsViewContainerPane::kLocalFolder;

    CLayout layout{ItemPane::MemoryController(), nullptr};
    CLayoutFillFromNColorations fill{&colorations};
    std::unique_ptr<List> menuList;
    CServerActions actions;
    CServerActions* formerActions = nullptr;
};

TEST_F(ColorationsMenu, ARightClickSelectsAnUnselectedColorationAndEnablesByTheRules)
{
    select({0, 1});
    rightClick(2);
    // The clicked coloration was not part of the selection, so it replaces it. A click on a
    // selected one leaves the others marked, which the tests with several colorations rely on.
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    ASSERT_EQ(menuList->menuTexts.size(), 24u); // no server actions listed
    EXPECT_EQ(menuList->menuTexts[2], "-");
    EXPECT_TRUE(menuList->menuEnabled[5]); // delete, one unlocked
    // The first entry is undo, and no snapshot has been taken yet.
    EXPECT_FALSE(menuList->menuEnabled[0]);

    select({0, 1});
    rightClick(-1); // an empty place keeps the selection
    EXPECT_EQ(selected(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(menuList->menuEnabled[9]); // information wants one at most

    // The list without a layout opens no menu.
    TViewItemInfo info = record(0, "Name");
    list->menuTexts.clear();
    list->NotifyRightClickMessage(&info);
    EXPECT_TRUE(list->menuTexts.empty());
}

TEST_F(ColorationsMenu, CommandsUndoAndRedoRunFromTheMenu)
{
    select({1});
    // The positions count from 0 with separators included, so adding an entry to the menu moves
    // the numbers used in these tests.
    rightClick(1, 4); // duplicate
    EXPECT_EQ(names().back(), "Red copy");
    rightClick(1, 16); // export all: the panel opens
    EXPECT_EQ(panels.size(), 1u);

    select({0});
    // The snapshot is taken before the name changes, so undo brings back "Blue" and redo
    // "Changed".
    undo.SaveState(at(0), true);
    at(0)->SetAttributeForKey("Name", "Changed");
    rightClick(0);
    EXPECT_TRUE(menuList->menuEnabled[0]);
    rightClick(0, 0);
    EXPECT_EQ(name(at(0)), "Blue");
    EXPECT_EQ(ear.heard.back(), 17319);
    rightClick(0, 1);
    EXPECT_EQ(name(at(0)), "Changed");

    ear.heard.clear();
    rightClick(0, 11); // the HSL dialog belongs to the items list: broadcast
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17111}));
}

TEST_F(ColorationsMenu, LockStoresTheOneWayFormAndUnlockOpensMatchingOnes)
{
    select({0, 1});
    at(1)->SetAttributeForKey("LockEdit", "Y");
    at(1)->SetAttributeForKey("Password", "");
    menuList->lockPassword = "open sesame";
    rightClick(0, 19);
    EXPECT_EQ(attr(at(0), "LockEdit"), "Y");
    // The stored form can't be turned back into the typed text, so it is checked with Matches and
    // not compared as a string.
    EXPECT_TRUE(UPasswordHash::Matches("open sesame", attr(at(0), "Password")));
    EXPECT_EQ(attr(at(1), "Password"), ""); // already locked: skipped
    EXPECT_EQ(depth(at(0)), 1u);
    EXPECT_EQ(depth(at(1)), 0u);

    menuList->unlockTyped = "open sesame";
    menuList->unlockResult = 1;
    rightClick(0, 20);
    // Both stored passwords are offered in one dialog, the empty one included. The typed text then
    // opens those it matches: Blue does, Red does not.
    ASSERT_EQ(menuList->unlockLists, (std::vector<size_t>{2}));
    EXPECT_EQ(attr(at(0), "LockEdit"), "N");
    EXPECT_EQ(attr(at(1), "LockEdit"), "Y"); // an empty password does not match a typed one

    menuList->lockResult = 2;
    rightClick(0, 19); // cancelled: nothing
    EXPECT_EQ(attr(at(0), "LockEdit"), "N");

    select({1}); // only an empty password: no dialog, it opens
    rightClick(1, 20);
    // Still the one dialog from before. When no selected coloration has a password there is
    // nothing to type, and Red is unlocked directly.
    EXPECT_EQ(menuList->unlockLists.size(), 1u);
    EXPECT_EQ(attr(at(1), "LockEdit"), "N");
}

TEST_F(ColorationsMenu, UnlockingOnlyBinaryColorationsAsksTheConversionQuestion)
{
    for (unsigned i : {0u, 1u}) {
        at(i)->SetAttributeForKey("Location", "Binary");
        at(i)->SetAttributeForKey("LockEdit", "Y");
    }
    select({0, 1});
    answer = wxID_YES;
    rightClick(0, 20);
    // One question stands for both colorations, and the answer applies to each. The password
    // dialog is left out because nothing but binary ones is selected.
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(menuList->unlockLists.empty());
    // The conversion takes one character off each name, as it does after a double click; Green was
    // not selected and keeps its name.
    EXPECT_EQ(names(), (std::vector<std::string>{"Blu", "Re", "Green"}));
    EXPECT_EQ(attr(at(0), "LockEdit"), "N");
    EXPECT_EQ(attr(at(1), "v80tov81"), "Y");
}

TEST_F(ColorationsMenu, EmbedAndMakeLocalSkipLockedOnes)
{
    at(0)->SetAttributeForKey("Location", "Local");
    at(1)->SetAttributeForKey("Location", "Local");
    at(1)->SetAttributeForKey("LockEdit", "Y");
    at(2)->SetAttributeForKey("Location", "Elsewhere");
    select({0, 1, 2});
    rightClick(0, 22);
    EXPECT_EQ(attr(at(0), "Location"), "Embeded");
    // Red is locked, so its location stays while Blue's changes beside it.
    EXPECT_EQ(attr(at(1), "Location"), "Local");
    // Embedding changes only what is local. An unknown location already counts as embedded and is
    // left as it stands, but making it local below does rewrite it.
    EXPECT_EQ(attr(at(2), "Location"), "Elsewhere");
    rightClick(0, 23);
    EXPECT_EQ(attr(at(0), "Location"), "Local");
    EXPECT_EQ(attr(at(2), "Location"), "Local"); // an unknown location counts as embedded
    EXPECT_EQ(ear.heard.back(), 17315);
}

TEST_F(ColorationsMenu, ServerActionsFollowASeparatorAndAMultipleOneRunsOnce)
{
    actions.AddServerCommand("Check", "check", "", "", false, false);
    // Set with the last flag, this action is not offered in the menu, yet it keeps its place among
    // the commands.
    actions.AddServerCommand("Auto", "auto", "", "", false, true);
    actions.AddServerCommand("Batch", "batch", "", "", true, false);
    select({0, 1, 2});
    rightClick(0);
    ASSERT_EQ(menuList->menuTexts.size(), 27u);
    EXPECT_EQ(menuList->menuTexts[24], "-");
    EXPECT_NE(menuList->menuTexts[25].find("Check"), std::string::npos);
    EXPECT_NE(menuList->menuTexts[26].find("Batch"), std::string::npos);
    // Maps the menu back to the commands: entry 25 is command 0 and entry 26 is command 2, since
    // the one between them is left out. Taking the menu's own order as the index would run the
    // wrong command.
    EXPECT_EQ(menuList->LastMenuServerCommands(), (std::vector<int>{0, 2}));

    menuList->serverReturned = 2; // fewer than were sent
    rightClick(0, 26);
    // One call for command 2 with all three colorations, because this action was added as a
    // multiple one.
    EXPECT_EQ(menuList->serverCalls, (std::vector<std::pair<int, int>>{{2, 3}}));
    // Two came back, so the first two take their new names. Green has no counterpart, keeps its
    // name and loses its snapshot.
    EXPECT_EQ(names(), (std::vector<std::string>{"Served 0", "Served 1", "Green"}));
    EXPECT_EQ(depth(at(2)), 0u);

    menuList->serverCalls.clear();
    menuList->serverReturned = 1;
    menuList->serverCode = -3;
    menuList->serverReply = "refused";
    // "Check" is not a multiple action, so each coloration is sent alone, and a failure of one
    // doesn't stop the next.
    rightClick(0, 25); // one call a coloration, each failing
    EXPECT_EQ(menuList->serverCalls.size(), 3u);
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0], "refused Served 0 Err: -3");
    EXPECT_EQ(names(), (std::vector<std::string>{"Served 0", "Served 1", "Green"}));
    EXPECT_EQ(depth(at(2)), 0u);
}

} // namespace
