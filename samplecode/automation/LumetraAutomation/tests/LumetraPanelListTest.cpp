// What the panel list does with the panels: the current panel following
// the selection, new panels from the drawn lines (named after the
// document's channels or the default name), duplicates named by the suffix
// rule, deleting, the arrow keys, a sampled colour filling a group, joining
// a group of image panels with the file references kept right, and names
// cut into their fixed fields at a character.
#include "CLumetraData.h"
#include "CLumetraDataMarked.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "CPIFileSharedList.h"
#include "LumetraPanelList.h"
#include "TempDir.h"
#include "Utf8Marked.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps every message with its data pointer in the order heard. The pointers are not owned and are
// only compared, so a test must not follow one whose panel has been deleted.
struct Heard : CListener {
    explicit Heard(CMemoryController* c) : CListener(c) {}
    void ListenToMessage(int32_t message, void* data) override { got.emplace_back(message, data); }
    std::vector<int32_t> messages() const
    {
        std::vector<int32_t> m;
        for (auto& g : got)
            m.push_back(g.first);
        return m;
    }
    std::vector<std::pair<int32_t, void*>> got;
};

// Counts references by path.
struct Files : CPIFileSharedList {
    explicit Files(CMemoryController* c) : CPIFileSharedList(c) {}
    void SetProfileConversion(const char*, int, int, int, int) override {}
    void SetMaxSize(unsigned long, unsigned long) override {}
    CPIVipsFileShared* GetFileRef(const NString&) override { return nullptr; }
    // A path not seen before starts at 0, so releasing a reference that was never taken shows up
    // as -1.
    int16_t AddFileRef(const NString& path) override
    {
        ++refs[path.Data()];
        return 0;
    }
    int16_t RemoveFileRef(const NString& path) override
    {
        --refs[path.Data()];
        return 0;
    }
    int16_t GetFileItem(const NString&, TFileSharedItem*) override { return -1; }
    int16_t GetReadFileItem(const NString&, TFileSharedItem*) override { return -1; }
    std::map<std::string, int> refs;
};

// Scripted replies in place of the dialogs. The defaults accept a deletion and a new panel (1) but
// answer No to replacing the model (2); the counters and the error list show which questions and
// messages came up.
struct Answers : LumetraPanelList::Ask {
    int32_t deleteAnswer = 1, newPanelAnswer = 1;
    int informations = 0;
    int32_t DeleteQuestion() override { return deleteAnswer; }
    int32_t NewPanelDialog(CLumetraPanel&) override { return newPanelAnswer; }
    void NewPanelInformation() override { ++informations; }
    std::string open, saveTo, proposed;
    int32_t replace = 2;
    int reconciled = 0;
    std::vector<std::pair<int32_t, int32_t>> errors;
    // An empty path stands for a cancelled file dialog, which is also the state before a test sets
    // one.
    bool ChooseModelFile(std::string& path) override
    {
        path = open;
        return !open.empty();
    }
    bool ChooseSaveFile(const std::string& name, std::string& path) override
    {
        proposed = name;
        path = saveTo;
        return !saveTo.empty();
    }
    int32_t ReplaceQuestion() override { return replace; }
    void Reconcile() override { ++reconciled; }
    void ShowError(int32_t id, int32_t code) override { errors.emplace_back(id, code); }
};

// The order of the members matters: each is built from those above it and destroyed before them.
// The memory controller is therefore first and the list, which refers to nearly everything else,
// last.
struct PanelList : ::testing::Test {
    CNewDataController memory;
    CLumetraData data{&memory, 1000, 1000, 72.0};
    CLumetraDataMarked marks{&data};
    CBroadcaster announcer{&memory};
    Heard heard{&memory};
    Answers ask;
    Files files{&memory};
    std::vector<TChannelInfo> channels;
    LumetraPanelList list{announcer, data, marks, ask, &files, &channels};

    void SetUp() override
    {
        announcer.AddListener(&heard);
        list.SetDefaultName("Panel");
        list.SetCopySuffix("copy");
    }
    // heard is destroyed before announcer, so it is taken off the listeners while both still
    // exist.
    void TearDown() override { announcer.RemoveListener(&heard); }
    // Adds straight to the data, past the list, so the panel is neither selected nor announced.
    // The data owns the returned panel.
    CLumetraPanel* add(const char* name)
    {
        CLumetraPanel* panel = data.NewItem(qelTypes::VRect{0, 0, 100, 100});
        panel->SetName(name);
        return panel;
    }
    std::string name(int i) { return NString::RemoveBOMEncoding(data.PanelAt(i)->Name().Data(NString::kEncodingUTF8)); }
    // Marks are numbered from BaseItem(), not from 0, so a panel's index has to be shifted before
    // its bit is read.
    bool selected(int i) { return marks.TestItemBit(marks.BaseItem() + i, LumetraPanelList::kSelected); }
    bool ticked(int i) { return marks.TestItemBit(marks.BaseItem() + i, LumetraPanelList::kTicked); }
    void channel(const char* n)
    {
        TChannelInfo c{};
        // Copying at most one byte less than the field into a zeroed struct leaves the last byte
        // as terminator.
        std::strncpy(c.name, n, sizeof c.name - 1);
        // The list holds the address of the vector and not of its elements, so channels added
        // after its construction are seen and growth does no harm.
        channels.push_back(c);
    }
};

// The four sides of a square as the grid creator hands them.
struct Lines {
    explicit Lines(CMemoryController* c) : top(c, sizeof(qelTypes::FPoint)), right(c, sizeof(qelTypes::FPoint)),
                                           bottom(c, sizeof(qelTypes::FPoint)), left(c, sizeof(qelTypes::FPoint))
    {
        // Points are vertical first: tr{10, 110} is at the top and to the right. Top and bottom
        // run left to right, right and left run downwards, so neighbouring sides share their
        // corner points exactly.
        const qelTypes::FPoint tl{10, 10}, tr{10, 110}, bl{110, 10}, br{110, 110};
        const qelTypes::FPoint t[2] = {tl, tr}, r[2] = {tr, br}, b[2] = {bl, br}, l[2] = {tl, bl};
        top.AddItems(t, 2);
        right.AddItems(r, 2);
        bottom.AddItems(b, 2);
        left.AddItems(l, 2);
    }
    // The record only points at the four lists, so the Lines object has to outlive every use of
    // it.
    CPIGridCreatorComponent::TCreation record(int16_t status) { return {status, &top, &right, &bottom, &left}; }
    CList top, right, bottom, left;
};

TEST_F(PanelList, NewPanelsAreNamedAfterTheChannelsOrTheDefaultName)
{
    channel("Red");
    channel("Sleeve");
    add("Front");
    Lines lines(&memory);

    // New only starts the creation: the user is informed and the messages go out, but no panel
    // exists until LinesDrawn brings the four sides.
    list.New();
    EXPECT_TRUE(list.NewPanelPending());
    EXPECT_EQ(ask.informations, 1);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17213, 17218}));
    auto made = lines.record(0);
    list.LinesDrawn(&made);
    EXPECT_FALSE(list.NewPanelPending());
    ASSERT_EQ(data.CountItems(), 2);
    EXPECT_EQ(name(1), "Sleeve"); // the second panel from the second channel
    // The new panel has index 1, so it takes channel 1 for both its name and its mask number.
    EXPECT_EQ(data.PanelAt(1)->GetMaskNo(), 1);
    EXPECT_TRUE(selected(1) && ticked(1));
    EXPECT_FALSE(selected(0));
    EXPECT_EQ(list.Current(), data.PanelAt(1));
    EXPECT_EQ(heard.got.back(), (std::pair<int32_t, void*>{17217, data.PanelAt(1)}));

    // No third channel: the default name, "-" and the number.
    list.LinesDrawn(&made);
    // Index 2 finds no entry among the two channels, and the number in the name is the index plus
    // one. No New came before this call, so LinesDrawn does not depend on a pending panel.
    EXPECT_EQ(name(2), "Panel-3");

    // A status other than 0, or Cancel in the new panel dialog, makes none.
    auto refused = lines.record(1);
    list.LinesDrawn(&refused);
    ask.newPanelAnswer = 2;
    list.LinesDrawn(&made);
    EXPECT_EQ(data.CountItems(), 3);

    // A selection change while pending abandons the new panel.
    list.New();
    heard.got.clear();
    list.SelectOnly(0);
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17213, 17219}));
    // 17219 without data is what marks the creation as abandoned.
    EXPECT_EQ(heard.got[1].second, nullptr);
    EXPECT_FALSE(list.NewPanelPending());
}

TEST_F(PanelList, DuplicatesTakeTheSuffixRuleAndTheLastBecomesCurrent)
{
    add("Front copy");
    add("Front copy 1");
    add("Back");
    list.SelectOnly(0);
    list.Duplicate();
    ASSERT_EQ(data.CountItems(), 4);
    // The suffix is taken off before a new one is put on: "Front copy" has the stem "Front",
    // "Front copy" and "Front copy 1" are in use, and 2 is the next free number.
    EXPECT_EQ(name(3), "Front copy 2");

    // Two selected panels: two copies, both selected and ticked.
    marks.UnmarkItemBit(2147483647, LumetraPanelList::kSelected);
    marks.MarkItemBit(marks.BaseItem() + 1, LumetraPanelList::kSelected);
    marks.MarkItemBit(marks.BaseItem() + 2, LumetraPanelList::kSelected);
    list.Duplicate();
    ASSERT_EQ(data.CountItems(), 6);
    // Made from "Front copy 1": its stem is again "Front", and 2 was used up by the copy above.
    // "Back" has no copy yet, so its first one gets the suffix without a number.
    EXPECT_EQ(name(4), "Front copy 3");
    EXPECT_EQ(name(5), "Back copy");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(selected(i), i >= 4) << i;
    EXPECT_TRUE(ticked(4) && ticked(5));
}

TEST_F(PanelList, DeletingSelectsTheNextPanelAndNoneAtTheEnd)
{
    add("A");
    add("B");
    add("C");
    // Nothing selected: nothing deleted, the first selected.
    list.Delete();
    EXPECT_EQ(data.CountItems(), 3);
    EXPECT_TRUE(selected(0));

    // The first panel is selected by now, so it is the answer 2 that prevents this deletion and
    // not an empty selection.
    ask.deleteAnswer = 2;
    list.Delete();
    EXPECT_EQ(data.CountItems(), 3);

    ask.deleteAnswer = 1;
    list.SelectOnly(2);
    list.Delete();
    ASSERT_EQ(data.CountItems(), 2);
    // Index 2 was deleted and has no successor, so the selection falls back to index 1 and the
    // current panel follows it.
    EXPECT_TRUE(selected(1)); // the new last panel
    EXPECT_EQ(list.Current(), data.PanelAt(1));

    marks.MarkItemBit(2147483647, LumetraPanelList::kSelected);
    heard.got.clear();
    list.Delete();
    EXPECT_EQ(data.CountItems(), 0);
    // With no panels left, 17213 still goes out, carrying null, so that listeners can drop their
    // pointer to the old current panel.
    EXPECT_EQ(heard.got.back(), (std::pair<int32_t, void*>{17213, nullptr}));
    EXPECT_EQ(list.Current(), nullptr);
}

TEST_F(PanelList, ArrowsMoveTheSelectionAndAreTakenAtTheEnds)
{
    add("A");
    add("B");
    EXPECT_TRUE(list.Arrow(LumetraPanelList::kDownArrow));
    EXPECT_TRUE(selected(0));
    EXPECT_TRUE(list.Arrow(LumetraPanelList::kDownArrow));
    EXPECT_TRUE(selected(1) && !selected(0));
    // The key counts as taken even though nothing moves, so at the end of the list it is not
    // passed on to another handler.
    EXPECT_TRUE(list.Arrow(LumetraPanelList::kDownArrow)); // past the end: nothing changes
    EXPECT_TRUE(selected(1));
    marks.UnmarkItemBit(2147483647, LumetraPanelList::kSelected);
    EXPECT_TRUE(list.Arrow(LumetraPanelList::kUpArrow));
    EXPECT_TRUE(selected(1)); // up with nothing selected: the last
    // False tells the caller that the key is not one of the list's own and may be handled
    // elsewhere.
    EXPECT_FALSE(list.Arrow(uint16_t('x')));
}

TEST_F(PanelList, ASampledColourFillsTheCurrentPanelAndItsGroup)
{
    CLumetraPanel* a = add("A");
    CLumetraPanel* b = add("B");
    CLumetraPanel* c = add("C");
    // A and B share group 2 and C stays outside, so filling A must also reach B and must leave C
    // without a fill.
    a->SetGroupID(2);
    b->SetGroupID(2);
    unsigned char values[4] = {10, 20, 30, 40};
    CPIEyedropperComponent::TSample sample{};
    sample.kind = 2;
    sample.values = values;
    sample.colorSpace = 0;
    list.Sample(&sample); // no current panel: ignored
    EXPECT_EQ(a->GetFillMode(), CLumetraPanel::kFillNone);

    list.SelectOnly(0);
    heard.got.clear();
    list.Sample(&sample);
    for (CLumetraPanel* p : {a, b}) {
        uint8_t bytes[4] = {};
        int16_t space = -1;
        p->GetColor(bytes, &space);
        EXPECT_EQ(bytes[2], 30);
        EXPECT_EQ(p->GetFillMode(), CLumetraPanel::kFillColor);
    }
    EXPECT_EQ(c->GetFillMode(), CLumetraPanel::kFillNone);
    // One sample gives one 17400, although two panels were filled.
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17213, 17400}));

    // A record of a kind that carries other depths is not read.
    sample.kind = 5;
    // Changed so that a wrongly accepted sample would show: the panel would then read 99 in place
    // of the 30 from before.
    values[2] = 99;
    list.Sample(&sample);
    uint8_t bytes[4] = {};
    int16_t space = 0;
    a->GetColor(bytes, &space);
    EXPECT_EQ(bytes[2], 30);
}

TEST_F(PanelList, JoiningAnImageGroupMovesTheFileReference)
{
    CLumetraPanel* member = add("Member");
    CLumetraPanel* joiner = add("Joiner");
    member->SetGroupID(3);
    member->SetImageFile(NString("/textures/silk.tif"));
    member->SetFillMode(CLumetraPanel::kFillImage);
    joiner->SetImageFile(NString("/textures/old.tif"));
    // The counts are set by hand because setting a panel's image file directly does not go through
    // the shared list. Each file starts with the one panel that holds it.
    files.refs["/textures/silk.tif"] = 1;
    files.refs["/textures/old.tif"] = 1;

    list.JoinGroup(*joiner, 3);
    NString path;
    ASSERT_EQ(joiner->GetImageFile(&path), 0);
    EXPECT_EQ(path.Data(), "/textures/silk.tif");
    EXPECT_EQ(joiner->GetFillMode(), CLumetraPanel::kFillImage);
    EXPECT_EQ(files.refs["/textures/silk.tif"], 2); // both panels hold it
    // The joiner gives up its old file, 1 - 1 = 0, and takes one more reference to the group's
    // file, 1 + 1 = 2.
    EXPECT_EQ(files.refs["/textures/old.tif"], 0);
    EXPECT_EQ(heard.messages().back(), 17215);

    // The group it already has changes nothing.
    heard.got.clear();
    // Without this early end, joining the same group again would shift the counts although no
    // panel changed hands.
    list.JoinGroup(*joiner, 3);
    EXPECT_TRUE(heard.got.empty());
}

TEST_F(PanelList, ModelsAreSavedAndLoadedWholeOrNotAtAll)
{
    qeltest::TempDir temp;
    add("Front");
    add("Back");
    list.SetTitle("model.tif");
    const std::string model = (temp.path() / "model.xlm").string();
    // The dialogs deliver paths with the byte order mark, while the file streams below need the
    // plain path; both forms are therefore kept.
    ask.saveTo = qeltest::Utf8Marked(model);
    // Command 5 saves and command 4 loads. The proposed name is the document's title with its
    // extension exchanged for ".xlm".
    list.Command(5);
    EXPECT_EQ(ask.proposed, "model.xlm");
    EXPECT_TRUE(ask.errors.empty());

    // Loaded beside the panels there are (No), then in their place (Yes).
    ask.open = ask.saveTo;
    list.Command(4);
    // Two panels were there and two were loaded behind them, so index 3 is the loaded "Back".
    ASSERT_EQ(data.CountItems(), 4);
    EXPECT_EQ(name(3), "Back");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(ticked(i)) << i;
    EXPECT_EQ(ask.reconciled, 1);
    // Both messages come from the load; saving announced nothing.
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17217, 17300}));
    ask.replace = 1;
    list.Command(4);
    ASSERT_EQ(data.CountItems(), 2);
    EXPECT_EQ(name(0), "Front");

    // A model that fails half way changes nothing and tells the code.
    const std::string broken = (temp.path() / "broken.xlm").string();
    {
        // The saved model with its last grid made impossible (no rows).
        std::ifstream in(model);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Searching from the end picks the last panel's grid. The first panel can then still be
        // read, so the load fails only after part of the model has been taken in.
        const size_t at = text.rfind("Rows=\"");
        ASSERT_NE(at, std::string::npos);
        // The 6 is the length of Rows=" and moves the position to the number itself, which is
        // replaced up to its closing quote.
        text.replace(at + 6, text.find('"', at + 6) - (at + 6), "0");
        std::ofstream(broken) << text;
    }
    ask.open = qeltest::Utf8Marked(broken);
    ask.replace = 2;
    heard.got.clear();
    list.Command(4);
    // Replace is 2 here, so the panels would have been appended. A count of 2 shows that the one
    // already read was not left behind.
    EXPECT_EQ(data.CountItems(), 2);
    ASSERT_EQ(ask.errors.size(), 1u);
    EXPECT_EQ(ask.errors[0].first, 16003);
    EXPECT_NE(ask.errors[0].second, 0);
    EXPECT_TRUE(heard.got.empty());

    // A file that cannot be written is told with 16004.
    ask.saveTo = qeltest::Utf8Marked(temp.path() / "missing" / "model.xlm");
    list.Command(5);
    ASSERT_EQ(ask.errors.size(), 2u);
    EXPECT_EQ(ask.errors[1].first, 16004);
}

TEST_F(PanelList, TheContextMenuOffersWhatTheClickAllows)
{
    CLumetraPanel* a = add("A");
    CLumetraPanel* b = add("B");
    b->SetGroupID(7);

    // Over the empty part: new, delete, load and save only.
    std::vector<TLumetraMenuEntry> menu = list.ContextMenu(-1);
    // Eleven fixed entries come first, then the groups up to one past the highest in use: B has
    // group 7, so 1 to 8 are offered and 11 + 8 = 19.
    ASSERT_EQ(menu.size(), 11u + 8u); // groups 1 to 8
    for (size_t i = 0; i < menu.size(); ++i)
        EXPECT_EQ(menu[i].enabled, i == 3 || i == 5 || i == 7 || i == 8) << i;
    EXPECT_EQ(menu.back().group, 8);

    // Over a row not selected: it becomes the selection; its group checked.
    list.SelectOnly(1);
    menu = list.ContextMenu(0);
    EXPECT_TRUE(selected(0) && !selected(1));
    // Entry 10 stands for no group, which is A's state. Group n sits at index 10 + n, so entry 12
    // below is group 2 and entry 17 is group 7.
    EXPECT_TRUE(menu[10].checked);
    EXPECT_FALSE(menu[0].enabled) << "nothing to undo";
    EXPECT_TRUE(menu[4].enabled && menu[12].enabled);

    // Choosing group 7: A takes B's colour; choosing it again changes nothing.
    const uint8_t red[4] = {200, 0, 0, 0};
    b->SetColor(red, 0);
    b->SetFillMode(CLumetraPanel::kFillColor);
    heard.got.clear();
    list.ChooseMenuEntry(0, 17);
    EXPECT_EQ(a->GetGroupID(), 7);
    EXPECT_EQ(a->GetFillMode(), CLumetraPanel::kFillColor);
    // Joining takes over B's fill and is told with 17215 last, after the two colour messages, so
    // whoever hears it finds the new fill in place.
    EXPECT_EQ(heard.messages(), (std::vector<int32_t>{17400, 17400, 17215}));
    heard.got.clear();
    list.ChooseMenuEntry(0, 17);
    EXPECT_TRUE(heard.got.empty());
    EXPECT_TRUE(list.ContextMenu(0)[17].checked);

    // Duplicate from the menu.
    list.ChooseMenuEntry(0, 4);
    EXPECT_EQ(data.CountItems(), 3);
}

TEST(PanelListText, FieldsAreCutAtACharacterAndTerminated)
{
    char field[6];
    // Filled with a visible character so that a missing terminator makes the comparisons fail.
    std::memset(field, 'x', sizeof field);
    // Six bytes leave room for five and the terminator. A cut after five would split the second
    // "é", so the copy stops after four bytes.
    LumetraPanelList::CopyText(field, sizeof field, "ab\xC3\xA9\xC3\xA9"); // "abéé": 6 bytes
    EXPECT_STREQ(field, "ab\xC3\xA9");
    LumetraPanelList::CopyText(field, sizeof field, "abc");
    EXPECT_STREQ(field, "abc");
    // A field of one byte has room for the terminator alone.
    LumetraPanelList::CopyText(field, 1, "abc");
    EXPECT_STREQ(field, "");

    CNewDataController memory;
    CLumetraData data(&memory, 10, 10, 72.0);
    CLumetraDataMarked marks(&data);
    CBroadcaster announcer(&memory);
    struct : LumetraPanelList::Ask {
        int32_t DeleteQuestion() override { return 1; }
        int32_t NewPanelDialog(CLumetraPanel&) override { return 1; }
        void NewPanelInformation() override {}
    } ask;
    // Neither a file list nor channels are given: the list can be built and hold a title without
    // them.
    LumetraPanelList list(announcer, data, marks, ask, nullptr, nullptr);
    list.SetTitle(std::string(200, 'T').c_str());
    // The title is a fixed field as well: of the 200 characters 70 are kept.
    EXPECT_EQ(std::strlen(list.Title()), 70u);
}

} // namespace
