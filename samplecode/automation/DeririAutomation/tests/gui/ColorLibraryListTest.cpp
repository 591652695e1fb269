// The colour library list on a fixture dialog over libraries made in a
// temporary folder: showing a library, the keys over its grid, record
// editing through the shared clip container, the lock, the right-click
// menu, imports and exports of files the tests write, and profile, space,
// depth and kind conversions. Alerts, questions and file panels answer
// through the responders; the lock, profile dialogs and menu through the
// list's own steps.
#include "ColorLibraryViewContainerPaneUI.h"
#include "ColorLibraryTestSupport.h"

#include "../../../../../colour/tests/ColourTestSupport.h"

#include "CCommander.h"
#include "CDataContainer.h"
#include "CLayout.h"
#include "CLayoutFillFromVDB.h"
#include "CListener.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "CVDBColorManagementInfo.h"
#include "CVDBMarked.h"
#include "ColorationPasswordDialogs.h"
#include "GuiItemSupport.h"
#include "QelFilePanels.h"
#include "TProfileDesc.h"
#include "TempDir.h"
#include "UVDBArraySet_v3.h"
#include "UVDBDataBase_v3.h"
#include "UVDBTable_v3.h"
#include "qelADMMessage.h"
#include "qelADMMessageDialog.h"
#include "qelCMM.h"

#include <array>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// These are the modifier bits that CompactCommand packs beside a key; combined with | they give
// 0xA0, the value the applier test expects for Option-Shift-Enter.
constexpr uint16_t kOption = 0x80, kShift = 0x20;

// The defaulted comparison lets a test compare a whole sequence of messages and values with a
// single EXPECT_EQ, so order, number and payload are checked together.
struct Heard {
    int32_t message;
    int32_t value; // the pointed-to 32-bit value, INT_MIN for none
    bool operator==(const Heard&) const = default;
};

class Ear : public CListener {
public:
    Ear() : CListener(ItemPane::MemoryController()) {}
    // The scroll bars' values (17400 to 17409) are left out.
    void ListenToMessage(int32_t message, void* data) override
    {
        if (message >= 17400 && message <= 17409)
            return;
        // Just these message ranges are read as a 32-bit number. For any other message the data
        // pointer may be null or point to something else, so it is never dereferenced and INT_MIN
        // is stored. A new message that carries a number must be added here, or its value will be
        // recorded as INT_MIN.
        const bool number =
            data && ((message >= 17431 && message <= 17433) || (message >= 17440 && message <= 17445));
        heard.push_back({message, number ? *static_cast<int32_t*>(data) : INT_MIN});
    }
    // Drops the values and keeps the order, for tests that care about the sequence of
    // announcements but not their payload.
    std::vector<int32_t> messages() const
    {
        std::vector<int32_t> out;
        for (const Heard& h : heard)
            out.push_back(h.message);
        return out;
    }
    // INT_MIN works as a wildcard here: has(17440) matches whatever value came with the message,
    // while has(17440, 1) needs exactly 1. A message recorded without a value can therefore not be
    // asked for on its own; compare against heard for that.
    bool has(int32_t message, int32_t value = INT_MIN) const
    {
        for (const Heard& h : heard)
            if (h.message == message && (value == INT_MIN || h.value == value))
                return true;
        return false;
    }
    std::vector<Heard> heard;
};

// The list with its windowed steps answered by the test.
class List : public ColorLibraryViewContainerPane {
public:
    using ColorLibraryViewContainerPane::ColorLibraryViewContainerPane;
    // Makes the pane's own Init callable from a test, so that a second initialisation can be
    // observed after a library is already shown.
    int InitForTest() { return Init(); }
    bool Editable() const { return mEditEnabled; }

    // The list receives whatever the test put into lockPassword and lockResult. In these tests 1
    // stands for an accepted dialog and 2, the default, for a refused one.
    long RunLockDialog(NString& password) override
    {
        password = NString(lockPassword);
        return lockResult;
    }
    // Keeps the passwords the list handed to the dialog, so a test can prove that they are the
    // stored form, and counts the runs, so it can also prove that no dialog was needed.
    long RunUnlockDialog(ColorLibraryUnlockDialog& dialog) override
    {
        ++unlockRuns;
        for (const NString& stored : dialog._passwords)
            unlockStored.push_back(stored.Data(NString::kEncodingUTF8));
        return unlockResult;
    }
    // Records what was asked before answering, so a cancelled dialog still leaves its entry in
    // assignAsked.
    long RunAssignDialog(int16_t code, const NString& name, NString& chosen) override
    {
        assignAsked.push_back({code, name.Data(NString::kEncodingUTF8)});
        chosen = NString(assignChoice);
        return assignResult;
    }
    // Intent and compensation are handed back with the same values each time, so conversions in
    // these tests differ just by the chosen name, the chosen target and the result.
    long RunConvertDialog(int16_t source, const NString& name, int16_t target, NString& chosenName,
                          int16_t& chosenTarget, int16_t& intent, uint8_t& compensation) override
    {
        convertAsked.push_back({source, name.Data(NString::kEncodingUTF8)});
        (void)target;
        chosenName = NString(convertName);
        chosenTarget = convertTarget;
        intent = -1;
        compensation = 255;
        return convertResult;
    }
    // Notes which entries were enabled and returns menuChoice as a zero-based position among the
    // entries, the separator included; -1 chooses nothing. With realMenu set the call goes on to
    // the pane's own menu, which a menu responder must then answer.
    int RunContextMenu(const std::vector<MenuEntry>& entries, Point at) override
    {
        if (realMenu)
            return ColorLibraryViewContainerPane::RunContextMenu(entries, at);
        menu.clear();
        for (const MenuEntry& e : entries)
            menu.push_back(e.enabled);
        return menuChoice;
    }

    // The defaults make each windowed step answer as if cancelled, so a test changes something
    // only after it has set the matching result to 1.
    std::string lockPassword;
    long lockResult = 2;
    int unlockRuns = 0;
    std::vector<std::string> unlockStored;
    long unlockResult = 2;
    struct Asked {
        int16_t code;
        std::string name;
    };
    std::vector<Asked> assignAsked, convertAsked;
    std::string assignChoice, convertName;
    long assignResult = 2, convertResult = 2;
    int16_t convertTarget = 0;
    std::vector<bool> menu;
    int menuChoice = -1;
    bool realMenu = false;
};

// The commander at the end of the chain that receives the list's 17900.
class Applier : public CCommander {
public:
    // The applier is not passed to the list anywhere: declaring one in a test is enough for it to
    // receive the list's command.
    Applier() : CCommander(ItemPane::MemoryController()) {}
    bool ObeyCommand(int32_t command, void* parameter) override
    {
        // The command carries its modifiers packed with the key, so the key is split off before
        // comparing. Returning false for other commands leaves them unhandled instead of
        // swallowing them.
        if (CommandKey(command) != 17900)
            return false;
        modifiers.push_back(CommandModifiers(command));
        auto* record = static_cast<CDataContainer*>(parameter);
        // Counts the clip records inside the container that came with the command. A null
        // parameter is stored as -1, which keeps it apart from a container that holds no record,
        // stored as 0.
        records.push_back(record ? record->CountItems(ColorLibraryViewContainerPane::kClipTag, 0) : -1);
        return true;
    }
    std::vector<uint16_t> modifiers;
    std::vector<int> records;
};

// The view group as far as the list sees it: who is its target.
class Group : public ItemPane {
public:
    ItemPane* Clone() override { return nullptr; }
    void GetBounds(Rect* bounds) override { *bounds = Rect{0, 0, 0, 0}; }
    void DoOffset(int, int) override {}
    void DoInflate(int, int) override {}
    void DoMove(int, int) override {}
    void DoSize(int, int) override {}
    void DoShow(unsigned char) override {}
    void DoHide() override {}
    bool Visible() override { return true; }
    // Stores the bare pointer and nothing else; GetTarget and IsTarget answer from it. Tests also
    // write target directly, to take the target away before a command and see whether the list
    // claims it again.
    void SetTarget(void* pane) override
    {
        target = pane;
        ++settings;
    }
    void* GetTarget() override { return target; }
    bool IsTarget(void* pane) override { return pane == target; }
    void* target = nullptr;
    int settings = 0;
};

// A clip container one of whose items cannot be read.
class UnreadableClip : public CDataContainer {
public:
    explicit UnreadableClip(int bad) : CDataContainer(ItemPane::MemoryController(), ""), _bad(bad) {}
    int16_t GetItemPtrIndexed(uint32_t tag, int16_t id, int32_t index, char** element, int32_t* size) override
    {
        // The index counts from 1: with a bad index of 2, the first of three items is still read
        // and the second gives the error. Counting and adding items are left to the base class, so
        // a copy into this container works normally.
        if (index == _bad)
            return -39;
        return CDataContainer::GetItemPtrIndexed(tag, id, index, element, size);
    }

private:
    int _bad;
};

// Builds a string with its length in front: "Import" becomes the byte 6 followed by its six
// letters. The length has to fit one byte, so the text may have at most 255 bytes.
std::string pascal(const std::string& text)
{
    return std::string(1, char(text.size())) + text;
}

// Returns a pointer into the string's own storage, so the string must live on unchanged while the
// pointer is in use. The fixture keeps its texts as members for this reason instead of passing
// temporaries.
const unsigned char* p(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

using libraryfind::Library;

// Each test gets a temporary folder with one open library, a list that does not show it yet, an
// ear on that list, and responders that record and answer alerts, questions and file panels. A
// test normally fills the library, calls show and then sends commands.
class LibraryList : public qeltest::ItemDialog {
protected:
    static void SetUpTestSuite()
    {
        ItemDialog::SetUpTestSuite();
        // The database engine has to run before any Library is made, so it is started once for the
        // suite; it is shut down after the last test, when every TearDown has already released its
        // library.
        fbl::ValentinaInit(1 << 20);
    }
    static void TearDownTestSuite() { fbl::ValentinaShutDown(); }
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        library = std::make_unique<Library>(dir / "first.vdb");
        list = make(clip.get());
        // Setting a responder returns the one that was in place, which is kept so that TearDown
        // can put it back. The alert texts are collected and each alert is answered with OK.
        formerMessages = qeladm::SetMessageResponder([this](const wxString& text, const wxString&, long) {
            alerts.push_back(text.utf8_string());
            return int(wxOK);
        });
        // The answer is read when the question comes, not when the responder is set, so a test can
        // change it from one command to the next.
        formerQuestions = qelADMMessageDialogCocoa::SetResponder([this](wxMessageDialog& question) {
            questions.push_back(question.GetMessage().utf8_string());
            return answer;
        });
        formerPanels = qelmacui::SetFilePanelResponder(
            [this](const qelmacui::PanelRequest& request) -> std::optional<std::vector<std::string>> {
                // The request is recorded before the answer is chosen, so even a cancelled panel
                // can be examined. An empty panelAnswer stands for a cancelled panel.
                requests.push_back(request);
                if (panelAnswer.empty())
                    return std::nullopt;
                return std::vector<std::string>{panelAnswer};
            });
    }
    void TearDown() override
    {
        // The responders hold a pointer to this fixture, so they are taken out before it goes
        // away.
        qeladm::SetMessageResponder(formerMessages);
        qelADMMessageDialogCocoa::SetResponder(formerQuestions);
        qelmacui::SetFilePanelResponder(formerPanels);
        // The list goes first because it points to the library's marked set; the library follows,
        // and the dialog that the list's item belongs to is torn down last.
        list.reset();
        library.reset();
        ItemDialog::TearDown();
    }
    // Makes a further list on another dialog item. The clip container is handed over as a plain
    // pointer, so two lists can share one and the caller must keep it alive. The same ear listens
    // to every list made here.
    std::unique_ptr<List> make(CDataContainer* clipboard, int itemID = 1)
    {
        auto made =
            std::make_unique<List>(items, item(itemID), ItemPane::MemoryController(), nullptr, nullptr,
                                   nullptr, p(one), p(two), p(importText), p(exportText), clipboard, nullptr);
        made->AddListener(&ear);
        return made;
    }
    // Showing a library announces itself with several messages. They are cleared here, so that a
    // test hears just what its own steps cause.
    void show(Library& shown, List& on)
    {
        on.SetCTRL(shown.marked.get(), nullptr, nullptr);
        ear.heard.clear();
    }
    // The number travels by address and lives in this call's parameter, which is enough because
    // the list handles the message before ListenToMessage returns. Without a list given, the
    // fixture's own receives it.
    void command(int32_t number, List* on = nullptr)
    {
        (on ? on : list.get())->ListenToMessage(17411, &number);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be imported at once. Binary mode keeps line ends and zero bytes as given.
    void write(const fs::path& file, const std::string& bytes)
    {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Members are destroyed in reverse order, so with the folder declared first it outlives the
    // library file in it, and the clip container outlives the list that points to it.
    qeltest::TempDir dir;
    std::unique_ptr<CDataContainer> clip = std::make_unique<CDataContainer>(ItemPane::MemoryController(), "");
    std::unique_ptr<Library> library;
    std::unique_ptr<List> list;
    Ear ear;
    std::string one = pascal("Document colours"), two = pascal("Colorations"), importText = pascal("Import"),
                exportText = pascal("Export");
    // Nothing empties these during a test, so a size check counts from the start of the test and
    // not from the last command.
    std::vector<std::string> alerts, questions;
    int answer = wxID_YES;
    std::vector<qelmacui::PanelRequest> requests;
    std::string panelAnswer;
    qeladm::MessageResponder formerMessages;
    qelADMMessageDialogCocoa::Responder formerQuestions;
    qelmacui::PanelResponder formerPanels;
};

// ---- showing a library ----

TEST_F(LibraryList, ShowingALibrarySortsByCodeFindsInTheNameAndAnnouncesIt)
{
    // The codes are added as 3, 1, 2, so the order 1, 2, 3 checked below can come only from
    // sorting and not from the order of insertion.
    library->add(3, "Cyan");
    library->add(1, "Amber");
    library->add(2, "Blue");
    EXPECT_TRUE(list->IsEmptyView()); // no shown set yet, records or not
    list->SetCTRL(library->marked.get(), nullptr, nullptr);
    const std::vector<int32_t> heard = ear.messages();
    ASSERT_GE(heard.size(), 4u);
    // Only the last four messages are pinned down; what is announced before them may vary without
    // breaking the test.
    const std::vector<int32_t> tail(heard.end() - 4, heard.end());
    EXPECT_EQ(tail, (std::vector<int32_t>{17435, 17438, 17439, 17436}));
    EXPECT_EQ(library->codes(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(list->GetFieldFind(), library->name);
    EXPECT_FALSE(list->IsEmptyView());
    EXPECT_TRUE(list->Editable());

    library->select({2});
    ear.heard.clear();
    // Initialising again must end by announcing 17431 with -1, although a record was selected just
    // before.
    list->InitForTest();
    ASSERT_FALSE(ear.heard.empty());
    EXPECT_EQ(ear.heard.back(), (Heard{17431, -1}));

    // The selection, shown records only, in shown order; a caller-owned copy.
    library->select({3, 1});
    // The records were selected as 3, 1 but come back as 1, 3. Appending to the returned set then
    // leaves the library's own selection as it was, which proves that it is a copy.
    auto selected = list->GetSelectedItems();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->Ids(),
              (std::vector<fbl::REC_ID>{library->marked->GetRecID(1), library->marked->GetRecID(3)}));
    selected->Append(library->marked->GetRecID(2));
    EXPECT_EQ(library->selected(), (std::vector<int>{1, 3}));

    ear.heard.clear();
    // Of the selected records 1 and 3 just the first stays. The message with -1 comes before the
    // one with 1, so listeners hear the old selection go before the new one arrives.
    list->SelectedFirstItem(nullptr);
    EXPECT_EQ(library->selected(), (std::vector<int>{1}));
    EXPECT_EQ(ear.heard, (std::vector<Heard>{{17431, -1}, {17431, 1}, {17433, -1}}));
}

// Two different states are told apart: a list without any container, and one whose container has
// no table. In both, the command for a new record must leave the table alone.
TEST_F(LibraryList, MessagesGoToTheBaseWithoutAContainerAndAreIgnoredWithoutATable)
{
    command(0); // no container: the frame has no such message
    EXPECT_EQ(library->table->get_RecordCount(), 0u);

    // A marked set made from a null table: the list has a container but nothing behind it.
    CVDBMarked empty(nullptr);
    list->SetContainer(&empty);
    ear.heard.clear();
    command(0);
    int32_t offset[2] = {};
    list->ListenToMessage(18101, offset); // not even the frame's own messages
    EXPECT_TRUE(ear.heard.empty());
    // The set is a local and dies before the list does, so the list has to let go of it here.
    list->SetContainer(nullptr);
}

TEST_F(LibraryList, EveryCommandMakesTheListTheTargetAndKeysNeedIt)
{
    library->add(1, "Amber");
    show(*library, *list);
    Group group;
    list->SetGroup(&group);
    library->select({1});
    // The group starts with a null target, so the list is not the target and passes the key on by
    // returning false. The same key is sent again at the end, when the list is the target, and is
    // then accepted.
    EXPECT_FALSE(list->ObeyCommand(CCommander::CompactCommand(28, kOption), nullptr)); // not the target
    // The cast to ItemPane comes first because a class with several bases can have a different
    // address for each of them. As plain void pointers they compare equal only if both sides went
    // through the same base.
    void* self = static_cast<ItemPane*>(list.get());
    // The target is cleared before each number, so every command has to claim it anew and cannot
    // profit from the one before.
    for (int32_t number : {7, 10, 13, 16, 2, 40}) {
        group.target = nullptr;
        command(number);
        EXPECT_EQ(group.target, self) << number;
    }
    group.target = nullptr;
    int16_t space = 0;
    list->ListenToMessage(17950, &space); // a cancelled dialog too
    EXPECT_EQ(group.target, self);
    group.target = nullptr;
    list->ListenToMessage(17421, nullptr);
    EXPECT_EQ(group.target, self);
    group.target = nullptr;
    // The library holds 8-bit colours, so a request for 8 has nothing to convert and must not
    // claim the target, whereas 32 in the next step does.
    int16_t depth = 8;
    list->ListenToMessage(17953, &depth); // nothing converted: the target stays
    EXPECT_EQ(group.target, nullptr);
    depth = 32;
    list->ListenToMessage(17953, &depth);
    EXPECT_EQ(group.target, self);
    EXPECT_TRUE(list->ObeyCommand(CCommander::CompactCommand(28, kOption), nullptr));
    // The group is a local and would be destroyed before the list, so it is detached first.
    list->SetGroup(nullptr);
}

// ---- keys ----

TEST_F(LibraryList, OptionArrowsMoveOverTheGridAndStopAtItsEdges)
{
    for (uint32_t code = 1; code <= 12; ++code)
        library->add(code, "C" + std::to_string(code));
    // Cards 40 pixels wide in a pane of 205: five columns.
    CLayout layout(ItemPane::MemoryController(), nullptr);
    // Only the body's width matters for the grid: 205 / 40 gives five whole columns. Twelve
    // records then fill the rows 1 to 5, 6 to 10 and 11 to 12.
    const std::string text =
        "<BODY\tWIDTH=\"40\"\tHEIGHT=\"20\"\t<FIELD\tNAME=\"Name\"\tTOP=\"1\"\tLEFT=\"1\"\t"
        "WIDTH=\"30\"\tHEIGHT=\"10\"\t>>";
    ASSERT_EQ(layout.LoadFromStream(text.data(), long(text.size()), ""), 0);
    list->DoSize(205, 100);
    list->SetCTRL(library->marked.get(), &layout, nullptr);

    // Sideways moves change the position by 1 and vertical ones by 5, held within 1 to 12: down
    // from 11 would be 16 and becomes 12, up from 3 would be -2 and becomes 1. With nothing
    // selected, left gives 12, right 1, up 13 - 5 = 8 and down 1 + 5 = 6. With Shift the whole
    // range is selected, so down from 2 gives 2 to 7.
    struct Case {
        uint16_t key, modifiers;
        std::vector<int> before, after;
    } cases[] = {
        {28, kOption, {}, {12}},
        {29, kOption, {}, {1}},
        {30, kOption, {}, {8}},
        {31, kOption, {}, {6}},
        {31, kOption, {11}, {12}},
        {31, kOption, {12}, {12}},
        {28, kOption, {1}, {1}},
        {29, kOption, {12}, {12}},
        {30, kOption, {3}, {1}},
        {29, kOption, {4}, {5}},
        {31, kOption | kShift, {2}, {2, 3, 4, 5, 6, 7}},
        {28, kOption | kShift, {5}, {4, 5}},
    };
    for (const Case& c : cases) {
        library->select(c.before);
        // The key counts as handled even when the selection cannot move, as with left from 1;
        // otherwise it would travel on to another commander.
        EXPECT_TRUE(list->ObeyCommand(CCommander::CompactCommand(c.key, c.modifiers), nullptr)) << c.key;
        EXPECT_EQ(library->selected(), c.after) << c.key << " " << c.modifiers;
    }
    library->select({4});
    EXPECT_FALSE(list->ObeyCommand(CCommander::CompactCommand(31, 0), nullptr)); // plain arrows go on
    EXPECT_EQ(library->selected(), (std::vector<int>{4}));
    EXPECT_TRUE(list->ObeyCommand(CCommander::CompactCommand(5, kOption), nullptr));
    // The layout is a local, so the list must stop using it before the test ends.
    list->SetCTRL(nullptr, nullptr, nullptr);
}

TEST_F(LibraryList, OptionEnterAndTheItemsListsRequestApplyTheFirstSelectedRecord)
{
    library->add(1, "Amber");
    library->add(2, "Blue");
    show(*library, *list);
    Applier applier;
    library->select({2});
    // Three ways to apply a record: Option-Enter, Option-Shift-Enter and the command 17901. The
    // first two pass their modifiers on to the applier as 0x80 and 0xA0, the third passes 0.
    EXPECT_TRUE(list->ObeyCommand(CCommander::CompactCommand(3, kOption), nullptr));
    EXPECT_TRUE(list->ObeyCommand(CCommander::CompactCommand(3, kOption | kShift), nullptr));
    EXPECT_TRUE(list->ObeyCommand(CCommander::CompactCommand(17901, 0), nullptr));
    // Enter without Option is left to others and reaches no applier, which is why three entries
    // are expected and not four.
    EXPECT_FALSE(list->ObeyCommand(CCommander::CompactCommand(3, 0), nullptr));
    EXPECT_EQ(applier.modifiers, (std::vector<uint16_t>{0x80, 0xA0, 0}));
    EXPECT_EQ(applier.records, (std::vector<int>{1, 1, 1}));
    library->select({});
    // With an empty selection the key is still taken, but no command goes out to the applier.
    EXPECT_TRUE(list->ObeyCommand(CCommander::CompactCommand(3, kOption), nullptr));
    EXPECT_EQ(applier.modifiers.size(), 3u); // nothing selected: nothing applied
}

TEST_F(LibraryList, ADroppedRecordIsSelectedAndAnnounced)
{
    library->add(1, "Amber");
    library->add(2, "Blue");
    show(*library, *list);
    library->select({1});
    // The dropped record joins the selection that is already there instead of replacing it, so 1
    // stays selected. The two refresh messages come last and carry no number.
    list->NotifyInsertMessage(2);
    EXPECT_EQ(library->selected(), (std::vector<int>{1, 2}));
    EXPECT_EQ(ear.heard, (std::vector<Heard>{{17431, 2}, {17440, 2}, {17425, INT_MIN}, {17436, INT_MIN}}));
}

// ---- record editing ----

TEST_F(LibraryList, NewRecordsTakeTheCodeAfterTheHighestStatusOneAndTheSelection)
{
    show(*library, *list);
    // In an empty library the first new record gets code 1.
    command(0);
    EXPECT_EQ(library->codes(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(library->value<char>(1, UVDBTable_v3::GetStatusIndex(library->table)), 1);
    EXPECT_EQ(library->selected(), (std::vector<int>{1}));
    EXPECT_TRUE(ear.has(17440, 1));
    // Code 7 leaves a gap after 1. The next record must get 7 + 1 = 8, neither filling the gap
    // with 2 nor counting the records to get 3.
    library->add(7, "Seven");
    command(0);
    EXPECT_EQ(library->codes(), (std::vector<uint32_t>{1, 7, 8}));
    EXPECT_EQ(library->selected(), (std::vector<int>{3}));
}

TEST_F(LibraryList, RecordsTravelBetweenTwoLibrariesThroughTheClipContainer)
{
    library->add(1, "Amber");
    library->add(2, "Blue");
    library->add(3, "Cyan");
    show(*library, *list);
    Library second(dir / "second.vdb");
    second.add(5, "Zinc");
    // Both lists are given the same clip container, which is the whole path between the two
    // libraries: what one list copies, the other can paste.
    auto other = make(clip.get(), 2);
    show(second, *other);

    library->select({1, 3});
    command(2);
    EXPECT_EQ(clip->CountItems(ColorLibraryViewContainerPane::kClipTag, 0), 2);
    EXPECT_EQ(library->selected(), (std::vector<int>{1, 3})); // a copy changes nothing
    library->select({2});
    // The two records already in the container stay and the third goes behind them, so the
    // container now holds Amber, Cyan, Blue, in the order of copying and not of the codes.
    command(3); // copy adding appends
    EXPECT_EQ(clip->CountItems(ColorLibraryViewContainerPane::kClipTag, 0), 3);

    ear.heard.clear();
    // Pasted records lose their old codes 1, 3, 2 and take 6, 7, 8 after the target's highest code
    // 5. They become the selection, and the announcement carries 6, the first of the new codes.
    command(4, other.get());
    EXPECT_EQ(second.codes(), (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(second.names(), (std::vector<std::string>{"Zinc", "Amber", "Cyan", "Blue"}));
    EXPECT_EQ(second.selected(), (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(ear.has(17443, 6));

    library->select({1});
    command(2); // a plain copy replaces
    EXPECT_EQ(clip->CountItems(ColorLibraryViewContainerPane::kClipTag, 0), 1);

    library->select({2, 3});
    // Cutting replaces the container's single record with the two that were cut, and removes them
    // from the library only because the fixture's answer is yes.
    command(1); // cut, after the question
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Amber"}));
    EXPECT_EQ(clip->CountItems(ColorLibraryViewContainerPane::kClipTag, 0), 2);
    EXPECT_TRUE(ear.has(17441, -1));
    EXPECT_TRUE(alerts.empty());
    other.reset();
}

TEST_F(LibraryList, AClipItemThatCannotBeReadAddsNoHalfRecordAndStopsWithTheAlert)
{
    library->add(1, "Amber");
    library->add(2, "Blue");
    library->add(3, "Cyan");
    // This reader gets a container of its own, in which the second item cannot be read.
    UnreadableClip unreadable(2);
    auto reader = make(&unreadable, 2);
    show(*library, *reader);
    library->select({1, 2, 3});
    command(2, reader.get());
    ASSERT_EQ(unreadable.CountItems(ColorLibraryViewContainerPane::kClipTag, 0), 3);
    // The first item is added as record 4. The second fails before any record is made for it, and
    // the third is not tried, so the library grows by exactly one and a single alert names the
    // error.
    command(4, reader.get());
    EXPECT_EQ(library->codes(), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(library->names().back(), "Amber");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("-39"), std::string::npos);
    // The list holds a plain pointer to the local container, so it is released while the container
    // still exists.
    reader.reset();
}

TEST_F(LibraryList, DuplicateAndDeleteWorkOnTheShownSelection)
{
    library->add(1, "Amber");
    library->add(2, "Blue");
    library->add(4, "Dune");
    show(*library, *list);
    // The selection is given in shown positions, not codes: position 3 is the record with code 4.
    // The copies therefore are Amber and Dune, with the codes 5 and 6 at positions 4 and 5.
    library->select({1, 3});
    command(5);
    EXPECT_EQ(library->codes(), (std::vector<uint32_t>{1, 2, 4, 5, 6}));
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Amber", "Blue", "Dune", "Amber", "Dune"}));
    EXPECT_EQ(library->selected(), (std::vector<int>{4, 5}));
    EXPECT_TRUE(ear.has(17444, 5));

    // Duplicating left the copies selected, so the deletion aims at them. Refusing the question
    // keeps all five records; agreeing removes the two copies and leaves the originals.
    answer = wxID_NO;
    command(6);
    EXPECT_EQ(library->codes().size(), 5u);
    answer = wxID_YES;
    command(6);
    EXPECT_EQ(library->codes(), (std::vector<uint32_t>{1, 2, 4}));
    EXPECT_TRUE(ear.has(17445, -1));
    ear.heard.clear();
    command(6); // nothing selected: only the shown set is rebuilt
    EXPECT_EQ(library->codes().size(), 3u);
    EXPECT_TRUE(ear.has(17425));
}

TEST_F(LibraryList, TheLockKeepsOnlyTheHashedPasswordAndStopsEditing)
{
    library->add(1, "Amber");
    show(*library, *list);
    // The dialog is accepted but lockPassword is still empty, so no password may be stored.
    list->lockResult = 1; // an empty password changes nothing
    command(11);
    EXPECT_FALSE(UVDBDataBase_v3::HavePassword(library->db));

    list->lockPassword = "secret";
    command(11);
    ASSERT_TRUE(UVDBDataBase_v3::HavePassword(library->db));
    std::string stored;
    UVDBDataBase_v3::GetPassword(library->db, stored);
    // The stored form must not contain the typed text anywhere. What it looks like instead is left
    // open by this test.
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    EXPECT_FALSE(list->Editable());
    EXPECT_FALSE(list->IsEnableDropAdd());
    EXPECT_TRUE(ear.has(17435));

    ear.heard.clear();
    // Describes a double click on the first shown record. While the library is locked, the message
    // that would start the editor must not be sent.
    TViewItemInfo info{};
    info.Clear();
    info.dataIndex = 1;
    list->NotifyDBLClickMessage(&info); // a locked library's cards start no editor
    EXPECT_FALSE(ear.has(17434));

    command(12); // the dialog refuses
    EXPECT_EQ(list->unlockRuns, 1);
    // The dialog is handed exactly one password, the stored form, and never the text that was
    // typed.
    EXPECT_EQ(list->unlockStored, (std::vector<std::string>{stored}));
    EXPECT_TRUE(UVDBDataBase_v3::HavePassword(library->db));
    list->unlockResult = 1;
    command(12);
    EXPECT_FALSE(UVDBDataBase_v3::HavePassword(library->db));
    EXPECT_TRUE(list->Editable());
    EXPECT_TRUE(list->IsEnableDropAdd());

    ear.heard.clear();
    // The password is already gone, so the run count stays at 2, yet the list still announces its
    // state with 17435.
    command(12); // nothing to test: unlocked without the dialog
    EXPECT_EQ(list->unlockRuns, 2);
    EXPECT_TRUE(ear.has(17435));
}

TEST_F(LibraryList, TheRightClickMenuFollowsTheClickTheClipboardAndTheLock)
{
    library->add(1, "Amber");
    library->add(2, "Blue");
    library->add(3, "Cyan");
    CLayout layout(ItemPane::MemoryController(), nullptr);
    const std::string text = "<BODY\tWIDTH=\"40\"\tHEIGHT=\"20\"\t>";
    ASSERT_EQ(layout.LoadFromStream(text.data(), long(text.size()), ""), 0);
    // The fill reads the records of the same marked set the list shows. It and the layout are
    // locals, so the list has to drop both at the end of the test.
    CLayoutFillFromVDB fill(library->marked.get());
    list->SetCTRL(library->marked.get(), &layout, &fill);
    // Simulates a right click: a position from 1 up is a shown record, -1 is the empty space
    // outside the cards.
    auto click = [&](int position) {
        TViewItemInfo info{};
        info.Clear();
        info.dataIndex = position;
        list->NotifyRightClickMessage(&info);
    };
    using Flags = std::vector<bool>;
    library->select({1, 3});
    click(2); // an unselected record: only it stays selected
    EXPECT_EQ(library->selected(), (std::vector<int>{2}));
    // The flags follow the entries' positions 0 to 8. Position 7 is the separator, which is always
    // recorded as false, and 3 and 4 are off because the clip container is still empty.
    EXPECT_EQ(list->menu, (Flags{true, true, true, false, false, true, true, false, true}));
    click(-1); // outside the cards
    EXPECT_TRUE(library->selected().empty());
    EXPECT_EQ(list->menu, (Flags{true, false, false, false, false, false, false, false, false}));

    library->select({1, 3});
    list->menuChoice = 2; // copy, from a selected record: the selection stays
    click(3);
    EXPECT_EQ(library->selected(), (std::vector<int>{1, 3}));
    EXPECT_EQ(clip->CountItems(ColorLibraryViewContainerPane::kClipTag, 0), 2);
    // After the copy the container holds two records, so the entries at positions 3 and 4 are now
    // on. Choosing nothing lets the click record the flags without changing anything.
    list->menuChoice = -1;
    click(3);
    EXPECT_EQ(list->menu, (Flags{true, true, true, true, true, true, true, false, true}));

    // The menu as the dialog manager shows it: its entries and their state.
    list->realMenu = true;
    std::vector<std::string> shown;
    // The responder captures locals of this test, so the former one is put back right after the
    // click.
    auto formerMenus = qeladm::SetMenuResponder([&](wxMenu& menu) {
        for (wxMenuItem* entry : menu.GetMenuItems())
            shown.push_back(entry->IsSeparator() ? std::string("-")
                                                 : std::string(entry->IsEnabled() ? "+" : "x"));
        // The menu answers with the chosen entry's id and not its position, so this also checks
        // that the pane finds its way back from the id to the right command. Duplicating the
        // selected record 2 is what adds code 4.
        return int(menu.FindItemByPosition(5)->GetId()); // duplicate
    });
    library->select({2});
    click(2);
    qeladm::SetMenuResponder(formerMenus);
    list->realMenu = false;
    EXPECT_EQ(shown, (std::vector<std::string>{"+", "+", "+", "+", "+", "+", "+", "-", "+"}));
    EXPECT_EQ(library->codes(), (std::vector<uint32_t>{1, 2, 3, 4}));

    Applier applier;
    list->menuChoice = 8; // apply the clicked record
    click(1);
    EXPECT_EQ(applier.modifiers, (std::vector<uint16_t>{0}));
    EXPECT_EQ(applier.records, (std::vector<int>{1}));
    list->menuChoice = -1;

    list->lockResult = 1;
    list->lockPassword = "pw";
    // With the lock on, the entries that would change the library are off although the container
    // is full. Those at positions 2, 3 and 8, copy and apply among them, stay on.
    command(11);
    click(3);
    EXPECT_EQ(list->menu, (Flags{false, false, true, true, false, false, false, false, true}));
    list->SetCTRL(nullptr, nullptr, nullptr);
}

// ---- import and export ----

TEST_F(LibraryList, ImportsAppendColourListsAndSwatchesAndIgnoreOtherFiles)
{
    // The list has not been shown the fixture's first library, so that one can be replaced without
    // leaving the list a stale pointer.
    library = std::make_unique<Library>(dir / "deep.vdb", 117); // 16-bit Lab, as swatches are
    library->add(4, "Dune");
    show(*library, *list);
    // The upper-case ending is deliberate: the kind of a file is decided by its extension without
    // regard to case.
    write(dir / "colours.CSV", "NAME;L;A;B\r\nRed;50;60;40\r\n");
    write(dir / "colours.txt", "NAME;L;A;B\r\nGreen;60;-50;40\r\n");
    // One Lab swatch, version 1: L 5000, a and b 0.
    write(dir / "swatches.aco", std::string("\x00\x01\x00\x01\x00\x07\x13\x88\x00\x00\x00\x00\x00\x00", 14));
    // The content is a valid colour list, so only the unknown extension can be the reason why it
    // is ignored.
    write(dir / "colours.xyz", "NAME;L;A;B\r\nBlue;30;0;-40\r\n");

    panelAnswer = dir / "colours.CSV";
    command(8);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].types, (std::vector<std::string>{"csv", "aco", "txt"}));
    EXPECT_EQ(library->names(), (std::vector<std::string>{"Dune", "Red"}));
    // Imported records are appended behind the existing one and take the next code, 4 + 1 = 5.
    EXPECT_EQ(library->codes(), (std::vector<uint32_t>{4, 5}));
    EXPECT_TRUE(ear.has(17440) && ear.has(17435) && ear.has(17449));
    panelAnswer = dir / "colours.txt";
    command(8);
    panelAnswer = dir / "swatches.aco";
    command(8);
    // One record from the start and one from each of the three files make four.
    EXPECT_EQ(library->codes().size(), 4u);
    EXPECT_EQ(library->names()[2], "Green");

    ear.heard.clear();
    panelAnswer = dir / "colours.xyz";
    command(8);
    EXPECT_EQ(library->codes().size(), 4u);
    EXPECT_TRUE(ear.heard.empty());
    EXPECT_TRUE(alerts.empty());

    panelAnswer = dir / "missing.csv";
    // The extension is a known one but the file does not exist, so this time the failure is shown
    // in an alert, and the library stays as it was.
    command(8);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("-43"), std::string::npos);
    EXPECT_EQ(library->codes().size(), 4u);
}

TEST_F(LibraryList, AColourListImportsIntoATableOfMoreFieldsThanAListHasColumns)
{
    // Forty more fields are added before the library is shown, and the file fills just the last of
    // them, so the import has to match columns to fields by name and not by position.
    for (int i = 0; i < 40; ++i)
        UVDBTable_v3::AddField(library->table, ("Note " + std::to_string(i)).c_str(), 19, 0, 32);
    show(*library, *list);
    write(dir / "notes.csv", "NAME;L;A;B;Note 39\r\nRed;50;60;40;last\r\n");
    panelAnswer = dir / "notes.csv";
    command(8);
    EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? "" : alerts[0]);
    ASSERT_EQ(library->names(), (std::vector<std::string>{"Red"}));
    char note[32] = {};
    // The table reads from its current record, so the imported one is made current before its
    // field is fetched.
    library->table->put_RecID(library->marked->GetRecID(1));
    UVDBTable_v3::GetFieldValue(library->table, UVDBTable_v3::FindFieldByName(library->table, "Note 39", 0),
                                note, int(sizeof note));
    // A stored text may begin with a byte-order mark, so it is removed before comparing.
    EXPECT_EQ(NString::RemoveBOMEncoding(note), "last");
}

TEST_F(LibraryList, InkLibrariesImportThroughTheirInkSettingOrTheGenericOne)
{
    CStRipSettings settings; // its generic RGB ink set: cyan, magenta, yellow, black
    library = std::make_unique<Library>(dir / "inks.vdb", 100);
    show(*library, *list);
    auto* info = new CVDBColorManagementInfo(nullptr, nullptr, 0, nullptr, nullptr, nullptr, 1, "");
    // The database is given a function that deletes the info held in the slot. From SetXtra on,
    // the database owns the object: the test may go on using the pointer while the library is open
    // but must not delete it.
    UVDBDataBase_v3::PrepareXtra(library->db, [](fbl::I_ForeignPlugin* slot) {
        delete static_cast<CVDBColorManagementInfo*>(slot->get_Pointer());
    });
    UVDBDataBase_v3::SetXtra(library->db, info);
    write(dir / "plain.csv", "NAME;INKLEVELS\r\nPlain;C=100%\r\n");
    write(dir / "levels.csv", "NAME;INKLEVELS\r\nMix;C=100%\r\n");
    panelAnswer = dir / "plain.csv";
    // Both files hold the same ink level and the library is the same, so the switch between the
    // two imports is all that can make the colours differ.
    info->SetInkEnable(0); // no inks: the levels give no colour
    command(8);
    info->SetInkEnable(1); // no setting name: the generic set's inks
    panelAnswer = dir / "levels.csv";
    command(8);
    EXPECT_TRUE(alerts.empty()) << (alerts.empty() ? "" : alerts[0]);
    ASSERT_EQ(library->names(), (std::vector<std::string>{"Plain", "Mix"}));
    using Rgb = std::array<uint8_t, 4>;
    const Rgb plain = library->value<Rgb>(1, library->color), inked = library->value<Rgb>(2, library->color);
    EXPECT_NE(plain, inked);
    EXPECT_LT(inked[0], inked[2]); // towards the cyan ink
}

TEST_F(LibraryList, ExportsGoToTheForcedCsvNameAndAskBeforeReplacingAnotherFile)
{
    library->add(1, "Amber");
    show(*library, *list);
    // The proposed name comes from the library's path, with its ending exchanged: first.vdb gives
    // first.csv.
    const NPath libraryPath(dir / "first.vdb");
    list->SetFilePath(&libraryPath);
    panelAnswer = dir / "out.txt";
    command(9);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].name, "first.csv");
    EXPECT_TRUE(fs::exists(dir / "out.csv"));
    EXPECT_FALSE(fs::exists(dir / "out.txt"));
    EXPECT_TRUE(questions.empty()); // nothing stood in the way

    write(dir / "kept.csv", "keep me");
    // The panel returns kept.txt, which does not exist, but the export really goes to kept.csv,
    // which does. Only the list knows the final name, so it has to ask before replacing that file.
    panelAnswer = dir / "kept.txt";
    answer = wxID_NO;
    command(9);
    ASSERT_EQ(questions.size(), 1u);
    std::ifstream kept(dir / "kept.csv");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
    answer = wxID_YES;
    command(9);
    // "keep me" is 7 bytes long, so a larger file shows that the agreed export did replace it.
    EXPECT_GT(fs::file_size(dir / "kept.csv"), 7u);

    // The folder does not exist, so the file cannot be created and the error reaches the user as
    // an alert.
    panelAnswer = dir / "nofolder/x.csv";
    command(9);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("-43"), std::string::npos) << alerts[0];
}

// ---- profiles and colour spaces ----

TEST_F(LibraryList, DepthAndKindConversionsTouchOnlyColourAndGradientFields)
{
    library->add(1, "Amber", 200);
    show(*library, *list);
    const int text = library->name;
    const int16_t same = 8;
    list->ListenToMessage(17953, const_cast<int16_t*>(&same));
    EXPECT_TRUE(ear.heard.empty()); // the library's own depth: not even a refresh
    // Going from 8 to 16 bits changes the colour field's type from 103 to 117. The field is then
    // looked up by name again instead of relying on the index known from before the conversion.
    int16_t deeper = 16;
    list->ListenToMessage(17953, &deeper);
    const int colour = UVDBTable_v3::FindFieldByName(library->table, "Color", 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(library->table, colour), 117);
    EXPECT_EQ(ear.messages(), (std::vector<int32_t>{18208, 17435, 17436}));

    // Changing the kind also renames the field from "Color" to "Gradient", and the way back
    // restores name and type. It comes back as 117, so the 16-bit depth survives both steps, and
    // the name field keeps its type throughout.
    list->ListenToMessage(17421, nullptr);
    EXPECT_EQ(UVDBTable_v3::FindFieldByName(library->table, "Color", 0), 0);
    const int gradient = UVDBTable_v3::FindFieldByName(library->table, "Gradient", 0);
    ASSERT_NE(gradient, 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(library->table, gradient), 124);
    list->ListenToMessage(17422, nullptr);
    EXPECT_EQ(
        UVDBTable_v3::GetFieldType(library->table, UVDBTable_v3::FindFieldByName(library->table, "Color", 0)),
        117);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(library->table, text), 19);
}

TEST_F(LibraryList, AKindConversionThatFailsMovesOnToTheNextField)
{
    // The gradient name the colour field would take is in use: its
    // conversion fails, and the walk must still end.
    const int taken = UVDBTable_v3::AddField(library->table, "Gradient", 110, 0, 0);
    // A second colour field whose new name is free. It must become "Second Gradient" although the
    // field before it could not be converted, while the existing gradient field stays untouched.
    const int other = UVDBTable_v3::AddField(library->table, "Second Color", 103, 0, 0);
    library->add(1, "Amber");
    show(*library, *list);
    list->ListenToMessage(17421, nullptr);
    EXPECT_EQ(
        UVDBTable_v3::GetFieldType(library->table, UVDBTable_v3::FindFieldByName(library->table, "Color", 0)),
        103);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(library->table, taken), 110);
    EXPECT_EQ(UVDBTable_v3::FindFieldByName(library->table, "Second Color", 0), 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(library->table,
                                         UVDBTable_v3::FindFieldByName(library->table, "Second Gradient", 0)),
              110);
    (void)other;
}

TEST_F(LibraryList, ConvertingToTheSameSpaceAndProfileChangesNoColourButRecordsTheProfile)
{
    library->add(1, "Amber", 200);
    show(*library, *list);
    list->convertResult = 1;
    list->convertTarget = 3;
    // The low 16 bits hold the source space and the high 16 bits the target, here 3 for both, so 3
    // | 3 << 16 is 196611.
    int32_t codes = 3 | (3 << 16);
    list->ListenToMessage(17951, &codes);
    ASSERT_EQ(list->convertAsked.size(), 1u);
    EXPECT_EQ(list->convertAsked[0].code, 3);
    using Lab = std::array<uint8_t, 4>;
    // The stored bytes must be exactly those the record was added with: a conversion to the same
    // space may not round them through another one.
    EXPECT_EQ((library->value<Lab>(1, library->color)), (Lab{200, 128, 128, 0}));
    EXPECT_EQ(UVDBTable_v3::GetFieldType(library->table, library->color), 103);
    EXPECT_TRUE(UVDBDataBase_v3::IsWorkingProfile(library->db));
    // The library had no colour management info of its own before; the conversion must have
    // attached one.
    auto* info = static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(library->db));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsWorkingProfile());
    EXPECT_TRUE(ear.has(17435) && ear.has(17449));

    // To the working profile of a space: never for an ink setting.
    ear.heard.clear();
    // The bit 0x4000 marks the code as an ink setting, so the request is dropped without any
    // message, although its lower bits name the same space as the accepted request below.
    int16_t ink = int16_t(0x4000 | 3);
    list->ListenToMessage(17420, &ink);
    EXPECT_TRUE(ear.heard.empty());
    int16_t lab = 3;
    list->ListenToMessage(17420, &lab);
    EXPECT_TRUE(ear.has(17435));
    EXPECT_EQ((library->value<Lab>(1, library->color)), (Lab{200, 128, 128, 0}));

    // A cancelled dialog converts nothing.
    list->convertResult = 2;
    list->convertTarget = 0;
    // Source 3 in the low half and target 0 in the high half. The same codes are sent twice: first
    // cancelled, leaving type 103, then accepted, giving type 100.
    codes = 3;
    list->ListenToMessage(17951, &codes);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(library->table, library->color), 103);

    // To RGB: the colour field takes the RGB type of its depth.
    list->convertResult = 1;
    list->ListenToMessage(17951, &codes);
    EXPECT_EQ(
        UVDBTable_v3::GetFieldType(library->table, UVDBTable_v3::FindFieldByName(library->table, "Color", 0)),
        100);
}

TEST_F(LibraryList, InkSettingsAddInkLevelsOnceAndNeedTheRegistry)
{
    library->add(1, "Amber");
    show(*library, *list);
    list->convertResult = 1;
    list->convertTarget = int16_t(0x4000);
    list->convertName = "Generic RGB Inkset";
    // The target half is 0x4000, an ink setting, and the source half is 3.
    int32_t codes = 3 | (0x4000 << 16);
    list->ListenToMessage(17951, &codes); // no registry: nothing at all
    EXPECT_EQ(UVDBTable_v3::FindFieldByName(library->table, "InkLevels", 0), 0);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(library->table, library->color), 103);

    // Creating the settings object makes the registry available; the message itself is the same
    // one that did nothing before.
    CStRipSettings settings;
    list->ListenToMessage(17951, &codes);
    // The second conversion has to find the ink level field made by the first. The count over all
    // fields, which are numbered from 1, would otherwise give 2.
    list->ListenToMessage(17951, &codes);
    int inkFields = 0;
    for (uint32_t i = 1; i <= library->table->get_FieldCount(); ++i)
        inkFields += UVDBTable_v3::GetFieldType(library->table, int(i)) == UVDBTable_v3::kTypeInkLevels;
    EXPECT_EQ(inkFields, 1);
    auto* info = static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(library->db));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->IsInkEnable());
    EXPECT_EQ(std::string(info->GetInkSettingName()), "Generic RGB Inkset");

    // Back to a profile: the field stays, the inks go off.
    list->convertTarget = 0;
    list->convertName = "";
    // The codes are now reversed: an ink setting as source and 0 as target. The earlier info
    // pointer is used again afterwards, so the test relies on the conversion updating that object
    // and not replacing it.
    codes = 0x4000;
    list->ListenToMessage(17951, &codes);
    EXPECT_NE(UVDBTable_v3::FindFieldByName(library->table, "InkLevels", 0), 0);
    EXPECT_FALSE(info->IsInkEnable());
    EXPECT_EQ(std::string(info->GetInkSettingName()), "");
}

TEST_F(LibraryList, AssigningAProfileInstallsOneHeldInMemoryAndMovesAnOlderFileAside)
{
    qeltest::TempDir root;
    // The platform root points to a temporary folder before the profile list is made. The folder
    // is declared first, so it still exists when the variable is put back.
    qeltest::ScopedEnv rootEnv("QEL_PLATFORM_ROOT", root.path().string());
    CStProfileList profiles;
    // A gamma of 1.8: a profile of its own checksum, unlike the built-in sRGB.
    const std::string bytes = colourtest::RgbProfileBytes("Library Embedded RGB", 1.8);
    TProfileDesc described;
    ASSERT_TRUE(CStProfileList::OpenProfileFromMem(bytes.data(), uint32_t(bytes.size()), &described));
    // The descriptor takes its own copy of the bytes, so the profile in the list does not depend
    // on a file on disk.
    described.TakeCopyOf(bytes.data(), uint32_t(bytes.size()));
    ASSERT_TRUE(CStProfileList::AddProfileDescriptor(described, false));
    TProfileDesc held;
    ASSERT_TRUE(
        CStProfileList::GetProfileItemByName("Library Embedded RGB", held, false, CStProfileList::kAllLists));
    // The test makes sense only for a profile held as raw data: assigning it has to write the file
    // that does not exist yet.
    ASSERT_TRUE(held.hasRawData);
    char folder[512] = {};
    ASSERT_EQ(qelCMM_GetSystemProfilesFolder(folder, sizeof folder, qelCMM_DomainUser), 0);
    const fs::path icc = fs::path(folder) / "Library Embedded RGB.icc";
    // An unrelated file of 5 bytes already has the name the installed profile needs, which forces
    // the list to move it aside.
    write(icc, "older");

    library->add(1, "Amber");
    show(*library, *list);
    list->assignResult = 1;
    list->assignChoice = "Library Embedded RGB";
    int16_t code = 0;
    list->ListenToMessage(17950, &code);
    ASSERT_TRUE(fs::exists(icc));
    // The size tells the two files apart: the profile's full length here, 5 bytes for the one that
    // was moved.
    EXPECT_EQ(fs::file_size(icc), bytes.size());
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("Library Embedded RGB (", 0) == 0) {
            ++aside;
            EXPECT_EQ(entry.path().extension(), ".icc");
            EXPECT_EQ(fs::file_size(entry.path()), 5u);
        }
    EXPECT_EQ(aside, 1);
    EXPECT_FALSE(UVDBDataBase_v3::IsWorkingProfile(library->db));
    char stored[256] = {};
    // The length goes in as the size of the buffer, so it has to be set before the call.
    int length = sizeof stored;
    ASSERT_TRUE(UVDBDataBase_v3::GetEmbededNameProfile(library->db, stored, &length));
    EXPECT_NE(std::string(stored).find("Library Embedded RGB"), std::string::npos);
    EXPECT_EQ(UVDBTable_v3::GetFieldType(library->table, library->color), 103); // no record converted
    EXPECT_TRUE(ear.has(17435));
    EXPECT_TRUE(alerts.empty());
}

} // namespace
