// The colorations list on a fixture dialog: the current coloration of single
// selections, the keys, renaming in place, the double click with its unlock
// offer, "Binary" question and options dialog, drops, and new colorations
// from an information layout. Alerts and questions answer through the
// dialog manager's responders; the options and unlock dialogs, the
// synchronisation and the colorations commands through the list's own steps.
#include "ColorationsViewContainerPaneUI.h"

#include "CDataContainer.h"
#include "CLayout.h"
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

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    // The scroll bars' values (17100 to 17109) are left out.
    void ListenToMessage(int32_t message, void* data) override
    {
        if (message >= 17100 && message <= 17109)
            return;
        heard.push_back(message);
        last = data;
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
    long RunOptionsDialog(NColoration*, NString& password) override
    {
        ++optionsRuns;
        password = NString(optionsPassword);
        return optionsResult;
    }
    long RunUnlockDialog(const NString& stored) override
    {
        unlockStored.push_back(stored.Data());
        return unlockResult;
    }
    int16_t SynchronizeByName(NColoration*, unsigned int* mask) override
    {
        ++syncRuns;
        *mask = syncMissing;
        return syncCode;
    }
    void DoColorationCommand(int32_t code) override { commands.push_back(code); }
    int InitForTest() { return Init(); }

    int optionsRuns = 0;
    long optionsResult = 2;
    std::string optionsPassword;
    std::vector<std::string> unlockStored;
    long unlockResult = 2;
    int syncRuns = 0;
    int16_t syncCode = 0;
    unsigned syncMissing = 0;
    std::vector<int32_t> commands;
};

TViewItemInfo record(int index, const char* field, const char* text = "")
{
    TViewItemInfo info{};
    info.Clear();
    info.dataIndex = index;
    std::snprintf(info.item.fieldName, sizeof info.item.fieldName, "%s", field);
    std::snprintf(info.value.text, sizeof info.value.text, "%s", text);
    return info;
}

class ColorationsList : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        sColorationsUndo = &undo;
        for (const char* name : {"Blue", "Red", "Green"}) {
            auto* coloration = new NColoration();
            coloration->SetAttributeForKey("Name", name);
            coloration->PushBack(new NColorationItem(), false);
            colorations.PushBack(coloration, false);
        }
        list = make();
        list->AddListener(&ear);
        formerMessages = qeladm::SetMessageResponder([this](const wxString& text, const wxString&, long) {
            alerts.push_back(text.utf8_string());
            return int(wxOK);
        });
        formerQuestions = qelADMMessageDialogCocoa::SetResponder([this](wxMessageDialog& question) {
            questions.push_back(question.GetMessage().utf8_string());
            return answer;
        });
    }
    void TearDown() override
    {
        qeladm::SetMessageResponder(formerMessages);
        qelADMMessageDialogCocoa::SetResponder(formerQuestions);
        list.reset();
        sColorationsUndo = nullptr;
        ItemDialog::TearDown();
    }
    std::unique_ptr<List> make(const char* rgb = "sRGB", const char* cmyk = "Coated")
    {
        return std::make_unique<List>(items, nullptr, item(1), ItemPane::MemoryController(), &marked, nullptr,
                                      nullptr, "Colorway", "copy", "Channel", nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, rgb, cmyk, 0, nullptr);
    }
    NColoration* at(unsigned i) { return colorations.GetAt(i); }
    size_t depth(NColoration* c) { return undo.HasHistory(c) ? undo._getColorationUndo(c).UndoCount() : 0; }
    std::vector<int> selected()
    {
        std::vector<int> out;
        for (int i = 0; i < marked.CountItems(); ++i)
            if (marked.TestItemBit(i, 1))
                out.push_back(i);
        return out;
    }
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
    list->NotifySelectMessage(0); // several selected: nothing, the current one stays
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_EQ(list->CurrentColoration(), at(1));

    select({});
    list->NotifySelectMessage(-1);
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17116}));
    EXPECT_EQ(ear.last, nullptr);
    EXPECT_EQ(list->CurrentColoration(), nullptr);

    select({2}); // index -1 with one selected keeps the current coloration
    list->NotifySelectMessage(-1);
    EXPECT_EQ(ear.last, nullptr);
}

TEST_F(ColorationsList, InitShowsTheCollectionAndRedrawMessagesAreNotPassedOn)
{
    list->InitForTest(); // after the base's own container message
    ASSERT_FALSE(ear.heard.empty());
    EXPECT_EQ(ear.heard.back(), 17119);
    EXPECT_EQ(ear.last, &colorations);
    ear.heard.clear();
    for (int32_t message : {17120, 17318, 17319, 17321, 17322, 18100})
        list->ListenToMessage(message, nullptr);
    int32_t code = 4;
    list->ListenToMessage(17111, &code);
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_EQ(list->commands, (std::vector<int32_t>{4}));
}

TEST_F(ColorationsList, SelectIndexMarksItWithoutClearingOthers)
{
    select({});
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
        EXPECT_EQ(list->ObeyCommand(CCommander::CompactCommand(c.key, c.modifiers), nullptr), c.handled)
            << "key " << c.key << " modifiers " << c.modifiers;
        EXPECT_EQ(selected(), c.after) << "key " << c.key << " modifiers " << c.modifiers;
    }
}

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
        undo.SaveState(red, false);
        ASSERT_TRUE(undo.DoUndo(red)); // a redo state to clear
        const size_t before = depth(red);
        alerts.clear();
        TViewItemInfo start = record(1, "name");
        list->NotifyDBLClickMessage(&start); // the snapshot before the editor
        EXPECT_EQ(depth(red), before + 1);
        TViewItemInfo edited = record(1, "NAME", c.typed);
        list->ListenToMessage(17123, &edited);
        EXPECT_EQ(name(red), c.refused ? "Red" : c.typed) << c.typed;
        EXPECT_EQ(alerts.size(), c.refused ? 1u : 0u) << c.typed;
        EXPECT_EQ(depth(red), before + c.depthChange) << c.typed;
        if (c.depthChange) {
            EXPECT_FALSE(undo._getColorationUndo(red).CanRedo());
        }
    }
    EXPECT_EQ(list->optionsRuns, 0); // the name field never opens the options
}

TEST_F(ColorationsList, AnEditedItemChipAnnouncesTheItemsChange)
{
    for (const char* field :
         {"__CLR_ITM_0_Color", "__clr_itm_0_Name", "__CLR_ITM_5_Color", "__CLR_Name", "__DOC_ITM_0_Color"}) {
        ear.heard.clear();
        TViewItemInfo info = record(0, field);
        list->ListenToMessage(17123, &info);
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
    answer = wxID_OK;
    list->optionsResult = 1;
    list->optionsPassword = "";
    TViewItemInfo click = record(0, "__CLR_ITM_0_Color");
    list->NotifyDBLClickMessage(&click);
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(attr(blue, "LockEdit"), "N");
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17315, 17315, 17448}));
    EXPECT_TRUE(ear.reorder);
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
    EXPECT_EQ(list->optionsRuns, 1);

    // Unlocked by the dialog; the options with a settings password forbid reordering.
    list->unlockResult = 1;
    list->optionsPassword = "one-way";
    list->NotifyDBLClickMessage(&click);
    EXPECT_EQ(attr(blue, "Password"), "");
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17315, 17315, 17448}));
    EXPECT_FALSE(ear.reorder);
    EXPECT_EQ(depth(blue), 2u);

    // Options cancelled: the depth as before.
    list->optionsResult = 2;
    list->NotifyDBLClickMessage(&click);
    EXPECT_EQ(depth(blue), 2u);
}

TEST_F(ColorationsList, ARemoteLockedColorationOffersNothingAndLeavesNoSnapshot)
{
    NColoration* red = at(1);
    red->SetAttributeForKey("LockEdit", "yes");
    red->SetAttributeForKey("Location", "Remote");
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
    EXPECT_EQ(name(green), "Gr");
    EXPECT_EQ(attr(green, "LockEdit"), "N");
    EXPECT_EQ(attr(green, "Password"), "");
    EXPECT_EQ(attr(green, "Location"), "Embeded");
    EXPECT_EQ(attr(green, "v80tov81"), "Y");
    EXPECT_EQ(list->optionsRuns, 1);
    EXPECT_EQ(depth(green), 0u); // options cancelled

    binary("Green"); // the second answer duplicates and ends
    answer = wxID_NO;
    list->NotifyDBLClickMessage(&click);
    EXPECT_EQ(list->commands, (std::vector<int32_t>{1}));
    EXPECT_EQ(name(green), "Green");
    EXPECT_EQ(list->optionsRuns, 1);
    EXPECT_EQ(depth(green), 0u);

    binary("Green"); // the third answer: no unlock offer, still locked, nothing lasting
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
    for (int target : {-1, 7, 1, 0}) {
        TViewItemInfo info = record(target, "__CLR_ITM_0_Color");
        list->SetDropTargetForTesting(info, ViewContainerPaneDD::kDropChangeItem);
        EXPECT_FALSE(list->OnDrop(nullptr, &nothing, 0, Point{0, 0})) << target;
    }
    // The base refused the drop on Blue: its snapshot went again.
    EXPECT_EQ(depth(at(0)), 0u);
    EXPECT_EQ(depth(at(1)), 0u);
    EXPECT_TRUE(ear.heard.empty());
}

TEST_F(ColorationsList, ATakenDropKeepsItsSnapshotAndAnnouncesAChangedItemChip)
{
    list->EnableDropMove(true);
    CDataContainer drop(ItemPane::MemoryController(), reinterpret_cast<const unsigned char*>("\0"));
    CDataContainer* dragged = list->DragAndDropAddContainer(&drop);
    ASSERT_NE(dragged, nullptr);
    int32_t index = 2, slot = 0; // Green, dropped between Blue and Red
    ASSERT_EQ(
        dragged->AddItem(ViewContainerPaneDD::kFlavorIndex, 0, "", &index, int32_t(sizeof index), &slot), 0);
    NColoration* blue = at(0);
    NColoration* green = at(2);
    TViewItemInfo target = record(0, "__CLR_ITM_0_Color");
    list->SetDropTargetForTesting(target, ViewContainerPaneDD::kDropMove, 0, 1);
    EXPECT_TRUE(list->OnDrop(nullptr, &drop, 0, Point{0, 0}));
    EXPECT_EQ(at(1), green);
    EXPECT_EQ(depth(blue), 1u);
    ASSERT_FALSE(ear.heard.empty());
    EXPECT_EQ(ear.heard.back(), 17319);
    list->DragAndDropEmptyContainer(&drop);
}

TEST_F(ColorationsList, NewColorationsFromALayoutAreNamedUniquelyAndSelected)
{
    EXPECT_EQ(list->NewIDataColoration(nullptr), nullptr);
    EXPECT_EQ(colorations.Size(-1), 3);

    CLayout layout(ItemPane::MemoryController(), nullptr);
    NColoration* added = list->NewIDataColoration(&layout);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(name(added), "Colorway-3");
    EXPECT_EQ(colorations.GetAt(3), added);
    EXPECT_EQ(selected(), (std::vector<int>{3}));
    EXPECT_EQ(ear.heard, (std::vector<int32_t>{17116, 17122, 17119}));
    EXPECT_EQ(list->syncRuns, 0); // no library attached

    colorations.Erase(3);
    at(2)->SetAttributeForKey("Name", "colorway-3"); // taken, ignoring case
    added = list->NewIDataColoration(&layout);
    EXPECT_EQ(name(added), "Colorway-3-1");
}

TEST_F(ColorationsList, ASynchronisationFailureAlertsAndKeepsTheColoration)
{
    fbl::ValentinaInit(0);
    auto database = fbl::CreateDatabase(1, true);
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
    list.reset();
    fbl::ValentinaShutDown();
}

TEST_F(ColorationsList, WorkingProfileNamesOfMoreThan255BytesAreNotCopied)
{
    const std::string longest(255, 'p'), tooLong(256, 'q');
    auto other = make(longest.c_str(), tooLong.c_str());
    EXPECT_EQ(std::string(other->WorkingRGBProfile()), longest);
    EXPECT_EQ(std::string(other->WorkingCMYKProfile()), "");
    auto none = make(nullptr, "Coated");
    EXPECT_EQ(std::string(none->WorkingRGBProfile()), "");
    EXPECT_EQ(std::string(none->WorkingCMYKProfile()), "Coated");
}

} // namespace
